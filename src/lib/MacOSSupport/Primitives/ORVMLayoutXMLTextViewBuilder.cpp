/*
 * Makes a text view primitive for an element and fills it in stages: font from the style, line
 * limits from the attributes, and the text once the element has ended. The stages share nothing
 * but the built primitive, which each fetches anew.
 */
#include "MacOSSupport/Primitives/ORVMLayoutXMLTextViewBuilder.h"

#include "MacOSSupport/Primitives/ORVMLayoutTextViewPrimitive.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

namespace {
// Null when the built object is not a text view; callers then leave it alone.
std::shared_ptr<ORVMLayoutTextViewPrimitive> ORVMLayoutXMLTextViewBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<ORVMLayoutTextViewPrimitive>(builder.builtPrimitive());
}
} // namespace

QVariant ORVMLayoutXMLTextViewBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutTextViewPrimitive>());
}

void ORVMLayoutXMLTextViewBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    // The style's font becomes the explicit font.
    const auto textView = ORVMLayoutXMLTextViewBuilt(*this);
    // The font is set only if the style states some part of it. Otherwise the label would get an
    // explicit font and stop following the application's.
    const bool hasFont = style
        && (style->fontFamily().isValid() || style->fontSize().isValid() || style->fontBold().isValid() || style->fontItalic().isValid()
            || style->fontWeightNumber().isValid());
    if (textView && hasFont)
        textView->setFont(style->font());
}

void ORVMLayoutXMLTextViewBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto textView = ORVMLayoutXMLTextViewBuilt(*this);
    if (!textView)
        return;
    // Clamped before the cast, since a negative number has no defined conversion to an unsigned
    // one. -1 becomes 0, 2.9 becomes 2; a missing attribute keeps the present count.
    if (const std::optional<double> lines = readNumber(QStringLiteral("maxlines"), attributes))
        textView->setMaxLineCount(quint64(std::max(0.0, *lines)));
    if (const std::optional<double> lines = readNumber(QStringLiteral("minlines"), attributes))
        textView->setMinLineCount(quint64(std::max(0.0, *lines)));
}

void ORVMLayoutXMLTextViewBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    const auto textView = ORVMLayoutXMLTextViewBuilt(*this);
    // An element without characters keeps the value it has.
    if (textView && characters())
        textView->setValue(characters()->trimmed());
}
