#pragma once
// What one field of a sync record class holds: a plain value (ORVCSyncFieldDescription), a nested
// record (ORVCSyncRecordDescription) or a collection (ORVCSyncCollectionDescription). A
// description writes the field's XML element, supplies the bodies of the class's typed accessors
// and tells the merge how to combine values. Descriptions learned from another device's XML are
// marked inferred. Descriptions are shared and immutable (only an inferred collection gains item
// descriptions while it is being read), so any thread may read them.

#include "SyncServices/ORVSyncServicesExport.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ORVCSyncObject;
class ORVFXMLWriter;

class ORVCSyncPropertyDescription;
using ORVCSyncPropertyDescriptionRef = std::shared_ptr<const ORVCSyncPropertyDescription>;

// The declared C++ type of a typed accessor.
enum class ORVCSyncValueKind {
    Bool,
    Int8,
    UInt8,
    Int32,
    UInt32,
    Long,
    ULong,
    Int64,
    UInt64,
    Object
};

// Accessor bodies. A getter of an integer kind answers a qint64 (signed kinds) or a quint64
// (unsigned kinds) already narrowed to the kind's width, a bool for the boolean kind, and the
// stored value (none for absent or null) for the object kind.
using ORVCSyncGetterBody = std::function<QVariant(const ORVCSyncObject& object)>;
using ORVCSyncSetterBody = std::function<void(ORVCSyncObject& object, const QVariant& value)>;

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncPropertyDescription {
public:
    enum class Kind {
        Field,
        Record,
        Collection
    };

    ORVCSyncPropertyDescription(const QString& name, bool inferred);
    virtual ~ORVCSyncPropertyDescription() = default;

    const QString& name() const { return m_name; }
    bool inferred() const { return m_inferred; }
    virtual Kind kind() const = 0;

    // Writes the field's element for a stored value (the null marker included).
    [[nodiscard]] virtual bool writeValue(const QVariant& value, ORVFXMLWriter& writer, orv::Error* error) const;

    // The generic bodies: read dataValueForKey, store with setDataValue.
    virtual ORVCSyncGetterBody implementationBlockForGetterOfType(ORVCSyncValueKind kind) const;
    virtual ORVCSyncSetterBody implementationBlockForSetterOfType(ORVCSyncValueKind kind) const;

private:
    QString m_name;
    bool m_inferred = false;
};

// Text as the record format writes it: tabs, line feeds and carriage returns are not written
// (the XML writer deletes every other control character and escapes markup).
QString orvcSyncWritableText(const QString& text);

// Narrows a number to an integer kind (see ORVCSyncGetterBody); a bool for the boolean kind.
QVariant orvcSyncNumberOfKind(const QVariant& number, ORVCSyncValueKind kind);
