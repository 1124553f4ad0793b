#pragma once
// Builds one object per element. Values set on the builder under keys it does not have itself
// (by child handlers) go to the built object, which stays set after the element ended so that
// the parent or the parser subclass can collect it.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLParserContentHandler.h"

class ORV_FOUNDATION_EXPORT ORVFXMLParserObjectBuilder : public ORVFXMLParserContentHandler {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;

    // An orv::ObjectRef or a QVariantMap take keys; any other value is kept as it is.
    const QVariant& builtObject() const { return m_builtObject; }
    void setBuiltObject(const QVariant& builtObject) { m_builtObject = builtObject; }

    // Keys go to the built object; without one, the usual undefined-key behaviour.
    QVariant valueForUndefinedKey(const QString& key) const override;
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error) override;

    QString className() const override { return QStringLiteral("ORVFXMLParserObjectBuilder"); }

protected:
    // The object for the element; nothing (an invalid QVariant) fails the parse under
    // ORVFXMLParserUnhandledElementFail.
    virtual QVariant makeBuiltObjectForElement(const QString& elementName, const ORVFXMLAttributes& attributes);
    // Completes the object when its element ends; false fails the parse.
    virtual bool finalizeBuiltObject(const QVariant& builtObject, const QString& elementName);

private:
    QVariant m_builtObject;
};

// Key-value coding on a value that may be set by key: an object (orv::ObjectRef) or a
// dictionary (QVariantMap, changed in place; an invalid value removes the key). False for any
// other value, with the undefined-key error.
[[nodiscard]] bool ORVFXMLSetValueOnTarget(QVariant& target, const QVariant& value, const QString& key, orv::Error* error);
