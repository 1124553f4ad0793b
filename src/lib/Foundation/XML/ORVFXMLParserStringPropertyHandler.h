#pragma once
// Sets its element's text on the parent handler under `propertyName` (key-value coding; an
// object builder or property builder passes it on to the object it builds).

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLParserContentHandler.h"

class ORV_FOUNDATION_TESTS_EXPORT ORVFXMLParserStringPropertyHandler : public ORVFXMLParserContentHandler {
public:
    ORVFXMLParserStringPropertyHandler() = default;
    explicit ORVFXMLParserStringPropertyHandler(const QString& propertyName) : m_propertyName(propertyName) {}

    const QString& propertyName() const { return m_propertyName; }
    void setPropertyName(const QString& propertyName) { m_propertyName = propertyName; }

    QString className() const override { return QStringLiteral("ORVFXMLParserStringPropertyHandler"); }

protected:
    // False when the parent refuses the key, which fails the parse.
    bool finalizeContent(const QString& content, const QString& elementName) override;

private:
    QString m_propertyName;
};
