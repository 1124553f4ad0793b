#include "Layout/Xml/ORVCLayoutXMLInlineStyleBuilder.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

ORVCLayoutXMLStylePtr ORVCLayoutXMLInlineStyleBuilder::styleForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes)
{
    const ORVCLayoutXMLStylePtr named = ORVCLayoutXMLObjectBuilder::styleForElement(element, attributes);
    const ORVCLayoutXMLMutableStylePtr style = named ? named->mutableCopy() : ORVCLayoutXMLMutableStyle::layoutStyle();
    if (m_kind == Kind::Bold)
        style->setFontBold(true);
    else if (m_kind == Kind::Italic)
        style->setFontItalic(true);
    return style->copy();
}

void ORVCLayoutXMLInlineStyleBuilder::handOverCharacters()
{
    if (const auto collected = characters()) {
        if (parent())
            (void)parent()->addAttributedString(attributedStringFromString(*collected)); // text builders take runs
        clearCharacters();
    }
}

void ORVCLayoutXMLInlineStyleBuilder::checkPointCharactersForStartElement(const QString&)
{
    handOverCharacters();
}

void ORVCLayoutXMLInlineStyleBuilder::endElement(const QString& element)
{
    handOverCharacters();
    ORVCLayoutXMLObjectBuilder::endElement(element);
}

bool ORVCLayoutXMLInlineStyleBuilder::addAttributedString(const ORVCLayoutAttributedText& text)
{
    handOverCharacters();
    return parent() && parent()->addAttributedString(text);
}
