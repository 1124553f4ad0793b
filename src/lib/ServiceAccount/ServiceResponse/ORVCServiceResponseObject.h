#pragma once
// The base of every object that the schema-driven parser builds from a service's answer: all
// values live in one `data` dictionary under keys made from element names. A key the class does
// not declare reads and writes that dictionary; subclasses in the client libraries add typed
// accessors over fixed keys and override className() and makeInstance().
//
// Archived as the dictionary under "data"; copies share the values; equal when of exactly the
// same class with an equal dictionary.

#include "Foundation/XML/ORVFSerializableObject.h"
#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QString>

// The domain of the errors that service clients make from service responses; the parser itself
// makes none.
inline const QString ORVCServiceResponseErrorDomain = QStringLiteral("ORVCServiceResponseErrorDomain");

class ORV_SERVICE_ACCOUNT_EXPORT ORVCServiceResponseObject : public ORVFSerializableObject {
public:
    using ORVFSerializableObject::ORVFSerializableObject;

    QString className() const override { return QStringLiteral("ORVCServiceResponseObject"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
