#include "MacOSSupport/Controls/ORVMLayoutXMLMenuButtonBuilder.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

namespace {
std::shared_ptr<ORVMLayoutMenuButtonPrimitive> ORVMLayoutXMLMenuButtonBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<ORVMLayoutMenuButtonPrimitive>(builder.builtPrimitive());
}
} // namespace

QVariant ORVMLayoutXMLMenuButtonBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutMenuButtonPrimitive>());
}

void ORVMLayoutXMLMenuButtonBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    const auto button = ORVMLayoutXMLMenuButtonBuilt(*this);
    if (button && style)
        button->setFont(style->font());
}

void ORVMLayoutXMLMenuButtonBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto button = ORVMLayoutXMLMenuButtonBuilt(*this);
    if (!button)
        return;
    button->buttonAction = attributes.value(QStringLiteral("buttonAction"));
    if (attributes.contains(QStringLiteral("type")))
        button->setButtonType(attributes.value(QStringLiteral("type")) == QLatin1String("recessed-pushonpushoff")
                                  ? ORVMMenuButton::RecessedPushOnPushOff
                                  : ORVMMenuButton::RoundedMomentary);
    if (attributes.contains(QStringLiteral("image-name")))
        button->setImage(ORVMAssets::imageNamed(attributes.value(QStringLiteral("image-name"))));
    if (const std::optional<double> length = readNumber(QStringLiteral("preferredLength"), attributes))
        button->setPreferredLength(quint64(std::max(0.0, *length)));
    if (const std::optional<bool> multiple = readBool(QStringLiteral("multiple-selection"), attributes))
        button->setAllowsMultipleSelection(*multiple);
}

void ORVMLayoutXMLMenuButtonBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    if (const auto button = ORVMLayoutXMLMenuButtonBuilt(*this))
        button->setText(characters().value_or(QString()).trimmed());
}
