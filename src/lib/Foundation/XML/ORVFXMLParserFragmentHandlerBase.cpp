/*
 * Gives a fragment handler neutral answers to the reader's events, so a subclass overrides just
 * those it needs. The links to parser and parent hold between beginFragmentWithParent() and
 * endFragment(), and parentObject() follows the parent links upward.
 */
#include "Foundation/XML/ORVFXMLParserFragmentHandlerBase.h"

#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"

ORVFXMLParserFragmentHandlerRef ORVFXMLParserFragmentHandlerBase::subFragmentHandlerForElementName(const QString&)
{
    return nullptr;
}

void ORVFXMLParserFragmentHandlerBase::beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser)
{
    m_parser = parser;
    // Held weakly, so a child does not keep its parent alive; parent() answers null once the
    // parent is gone.
    m_parent = parent;
}

void ORVFXMLParserFragmentHandlerBase::endFragment()
{
    m_parser = nullptr;
    m_parent.reset();
}

orv::Error ORVFXMLParserFragmentHandlerBase::willStartSubElement(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserFragmentHandlerBase::didFinishSubElement(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserFragmentHandlerBase::startElement(const QString&, const ORVFXMLAttributes&)
{
    return {};
}

orv::Error ORVFXMLParserFragmentHandlerBase::endElement(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserFragmentHandlerBase::foundCharacters(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserFragmentHandlerBase::foundIgnorableWhitespace(const QString&)
{
    return {};
}

QVariant ORVFXMLParserFragmentHandlerBase::parentObject() const
{
    // Walks up iteratively: documents may nest deeply.
    ORVFXMLParserFragmentHandlerRef ancestor = parent();
    while (ancestor) {
        // The closest builder decides, even if its object is still invalid.
        if (const auto* builder = dynamic_cast<const ORVFXMLParserObjectBuilder*>(ancestor.get()))
            return builder->builtObject();
        // Other handler kinds offer no parent() to follow, so they end the walk.
        const auto* base = dynamic_cast<const ORVFXMLParserFragmentHandlerBase*>(ancestor.get());
        if (!base)
            return {};
        ancestor = base->parent();
    }
    return {};
}
