/*
 * Gathers the text of one element in a single buffer that lives from beginFragmentWithParent() to
 * endFragment(). Text events append to it, checkpointContent() may cut it when a child starts, and
 * finalizeContent() receives what is left when the element ends. Two flags decide whether
 * ignorable whitespace and text of skipped children count.
 */
#include "Foundation/XML/ORVFXMLParserContentHandler.h"

#include "Foundation/XML/ORVFXMLParser.h"

void ORVFXMLParserContentHandler::beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser)
{
    ORVFXMLParserFragmentHandlerBase::beginFragmentWithParent(parent, parser);
    m_content = QStringLiteral("");
}

void ORVFXMLParserContentHandler::endFragment()
{
    ORVFXMLParserFragmentHandlerBase::endFragment();
    m_content = QString();
}

orv::Error ORVFXMLParserContentHandler::willStartSubElement(const QString& elementName)
{
    // The hook sees the text before it is emptied. For "a", a child, then "c", a true answer
    // leaves "c" for finalizeContent(); false leaves "ac".
    if (checkpointContent(m_content, elementName))
        m_content = QStringLiteral("");
    return {};
}

orv::Error ORVFXMLParserContentHandler::endElement(const QString& elementName)
{
    if (orv::Error error = ORVFXMLParserFragmentHandlerBase::endElement(elementName))
        return error;
    // Must run before endFragment(), which discards the buffer.
    if (!finalizeContent(m_content, elementName))
        return ORVFXMLParser::fragmentError();
    return {};
}

orv::Error ORVFXMLParserContentHandler::foundCharacters(const QString& text)
{
    m_content.append(text);
    return {};
}

orv::Error ORVFXMLParserContentHandler::foundIgnorableWhitespace(const QString& whitespace)
{
    if (m_includeIgnorableWhitespace)
        m_content.append(whitespace);
    return {};
}

void ORVFXMLParserContentHandler::unhandledSubElementFoundCharacters(const QString&, const QString& text)
{
    if (m_includeUnhandledSubElementContent)
        m_content.append(text);
}

void ORVFXMLParserContentHandler::unhandledSubElementFoundIgnorableWhitespace(const QString&, const QString& whitespace)
{
    if (m_includeUnhandledSubElementContent && m_includeIgnorableWhitespace)
        m_content.append(whitespace);
}

bool ORVFXMLParserContentHandler::checkpointContent(const QString&, const QString&)
{
    return false;
}

bool ORVFXMLParserContentHandler::finalizeContent(const QString&, const QString&)
{
    return true;
}
