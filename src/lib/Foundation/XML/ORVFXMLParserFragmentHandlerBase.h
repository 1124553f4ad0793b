#pragma once
// The usual base of fragment handlers: remembers its parser and parent while it owns an
// element; every operation does nothing and lets the parse go on.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandler.h"

class ORV_FOUNDATION_EXPORT ORVFXMLParserFragmentHandlerBase : public ORVFXMLParserFragmentHandler {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) override;
    void beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser) override;
    void endFragment() override;
    orv::Error willStartSubElement(const QString& elementName) override;
    orv::Error didFinishSubElement(const QString& elementName) override;
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;
    orv::Error foundCharacters(const QString& text) override;
    orv::Error foundIgnorableWhitespace(const QString& whitespace) override;

    ORVFXMLParser* parser() const { return m_parser; }
    ORVFXMLParserFragmentHandlerRef parent() const { return m_parent.lock(); }
    // The nearest object under construction above this handler: the built object of the closest
    // object builder among its ancestors, or nothing.
    QVariant parentObject() const;

    QString className() const override { return QStringLiteral("ORVFXMLParserFragmentHandlerBase"); }

private:
    ORVFXMLParser* m_parser = nullptr;
    std::weak_ptr<ORVFXMLParserFragmentHandler> m_parent;
};
