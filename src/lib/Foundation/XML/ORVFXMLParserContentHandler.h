#pragma once
// Collects the text of its element. Subclasses convert and store it in finalizeContent().

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandlerBase.h"

class ORV_FOUNDATION_EXPORT ORVFXMLParserContentHandler : public ORVFXMLParserFragmentHandlerBase {
public:
    void beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser) override;
    void endFragment() override;
    orv::Error willStartSubElement(const QString& elementName) override;
    orv::Error endElement(const QString& elementName) override;
    orv::Error foundCharacters(const QString& text) override;
    orv::Error foundIgnorableWhitespace(const QString& whitespace) override;
    void unhandledSubElementFoundCharacters(const QString& elementName, const QString& text) override;
    void unhandledSubElementFoundIgnorableWhitespace(const QString& elementName, const QString& whitespace) override;

    bool includeIgnorableWhitespace() const { return m_includeIgnorableWhitespace; }
    void setIncludeIgnorableWhitespace(bool include) { m_includeIgnorableWhitespace = include; }
    bool includeUnhandledSubElementContent() const { return m_includeUnhandledSubElementContent; }
    void setIncludeUnhandledSubElementContent(bool include) { m_includeUnhandledSubElementContent = include; }
    // The text so far: empty (not null) from the element's start, null after its end.
    const QString& content() const { return m_content; }
    void setContent(const QString& content) { m_content = content; }

    QString className() const override { return QStringLiteral("ORVFXMLParserContentHandler"); }

protected:
    // True empties the text before a child element starts; by default text accumulates across
    // children.
    virtual bool checkpointContent(const QString& content, const QString& subElementName);
    // Converts and stores the finished text; false fails the parse.
    virtual bool finalizeContent(const QString& content, const QString& elementName);

private:
    bool m_includeIgnorableWhitespace = false;
    bool m_includeUnhandledSubElementContent = false;
    QString m_content;
};
