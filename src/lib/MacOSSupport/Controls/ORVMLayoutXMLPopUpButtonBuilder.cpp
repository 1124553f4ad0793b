#include "MacOSSupport/Controls/ORVMLayoutXMLPopUpButtonBuilder.h"

#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

namespace {
std::shared_ptr<ORVMLayoutPopUpButtonPrimitive> ORVMLayoutXMLPopUpButtonBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<ORVMLayoutPopUpButtonPrimitive>(builder.builtPrimitive());
}
} // namespace

QVariant ORVMLayoutXMLPopUpButtonBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutPopUpButtonPrimitive>());
}

void ORVMLayoutXMLPopUpButtonBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    const auto popUp = ORVMLayoutXMLPopUpButtonBuilt(*this);
    if (popUp && style)
        popUp->setFont(style->font());
}

void ORVMLayoutXMLPopUpButtonBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto popUp = ORVMLayoutXMLPopUpButtonBuilt(*this);
    if (!popUp)
        return;
    popUp->buttonAction = attributes.value(QStringLiteral("buttonAction"));
    if (const std::optional<double> length = readNumber(QStringLiteral("preferredLength"), attributes))
        popUp->setPreferredLength(quint64(std::max(0.0, *length)));
    if (attributes.contains(QStringLiteral("titleKeyPath")))
        popUp->titleKeyPath = attributes.value(QStringLiteral("titleKeyPath"));
    if (const std::optional<bool> enabled = readBool(QStringLiteral("enabled"), attributes))
        popUp->setEnabled(*enabled);
}
