#pragma once
// Swallows an element that no handler takes. Its text is offered to the handler that would
// have owned the element (its logical parent) as text of an unhandled sub-element.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandler.h"

class ORV_FOUNDATION_TESTS_EXPORT ORVFXMLParserIgnoreFragmentHandler : public ORVFXMLParserFragmentHandler {
public:
    explicit ORVFXMLParserIgnoreFragmentHandler(bool ignoreElementOnly = false);

    // With ignoreElementOnly, the logical parent's handler for the child; otherwise a new
    // handler that skips the child and everything under it.
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) override;
    void beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser) override;
    void endFragment() override;
    orv::Error willStartSubElement(const QString& elementName) override;
    orv::Error didFinishSubElement(const QString& elementName) override;
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;
    orv::Error foundCharacters(const QString& text) override;
    orv::Error foundIgnorableWhitespace(const QString& whitespace) override;

    bool ignoreElementOnly() const { return m_ignoreElementOnly; }
    void setIgnoreElementOnly(bool ignoreElementOnly) { m_ignoreElementOnly = ignoreElementOnly; }
    // The nearest enclosing handler that is not an ignore handler.
    const ORVFXMLParserFragmentHandlerRef& logicalParent() const { return m_logicalParent; }
    // The skipped element's name while it is open.
    const QString& elementName() const { return m_elementName; }

    QString className() const override { return QStringLiteral("ORVFXMLParserIgnoreFragmentHandler"); }

private:
    bool m_ignoreElementOnly = false;
    ORVFXMLParserFragmentHandlerRef m_logicalParent;
    QString m_elementName;
};
