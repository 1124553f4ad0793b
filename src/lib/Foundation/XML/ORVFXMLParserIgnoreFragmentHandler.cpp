/*
 * Stands in for a skipped element and forwards its text to the nearest real handler above. Child
 * elements either go back to that handler or are skipped as well, depending on
 * m_ignoreElementOnly. beginFragmentWithParent() must come first, since it finds the handler that
 * text and child lookups use.
 */
#include "Foundation/XML/ORVFXMLParserIgnoreFragmentHandler.h"

ORVFXMLParserIgnoreFragmentHandler::ORVFXMLParserIgnoreFragmentHandler(bool ignoreElementOnly) : m_ignoreElementOnly(ignoreElementOnly) {}

ORVFXMLParserFragmentHandlerRef ORVFXMLParserIgnoreFragmentHandler::subFragmentHandlerForElementName(const QString& elementName)
{
    // Null here means the logical parent does not take the child either, or there is none.
    if (m_ignoreElementOnly)
        return m_logicalParent ? m_logicalParent->subFragmentHandlerForElementName(elementName) : nullptr;
    return std::make_shared<ORVFXMLParserIgnoreFragmentHandler>(false);
}

void ORVFXMLParserIgnoreFragmentHandler::beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser*)
{
    const auto* ignoredParent = dynamic_cast<const ORVFXMLParserIgnoreFragmentHandler*>(parent.get());
    // Skips over enclosing ignore handlers in one step: if A holds skipped x and x holds skipped
    // y, y copies x's link and reports to A.
    m_logicalParent = ignoredParent ? ignoredParent->logicalParent() : parent;
}

void ORVFXMLParserIgnoreFragmentHandler::endFragment()
{
    m_elementName.clear();
}

orv::Error ORVFXMLParserIgnoreFragmentHandler::willStartSubElement(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserIgnoreFragmentHandler::didFinishSubElement(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserIgnoreFragmentHandler::startElement(const QString& elementName, const ORVFXMLAttributes&)
{
    m_elementName = elementName;
    return {};
}

orv::Error ORVFXMLParserIgnoreFragmentHandler::endElement(const QString&)
{
    return {};
}

orv::Error ORVFXMLParserIgnoreFragmentHandler::foundCharacters(const QString& text)
{
    if (m_logicalParent)
        m_logicalParent->unhandledSubElementFoundCharacters(m_elementName, text);
    return {};
}

orv::Error ORVFXMLParserIgnoreFragmentHandler::foundIgnorableWhitespace(const QString& whitespace)
{
    if (m_logicalParent)
        m_logicalParent->unhandledSubElementFoundIgnorableWhitespace(m_elementName, whitespace);
    return {};
}
