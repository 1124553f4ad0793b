#include "MacOSSupport/Controls/ORVMLayoutXMLSearchFieldBuilder.h"

#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"

QVariant ORVMLayoutXMLSearchFieldBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutSearchFieldPrimitive>());
}

void ORVMLayoutXMLSearchFieldBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    ORVMLayoutXMLTextFieldBuilder::applyAttributesToBuiltObject(attributes);
    const auto field = std::dynamic_pointer_cast<ORVMLayoutSearchFieldPrimitive>(builtPrimitive());
    if (!field)
        return;
    if (const std::optional<bool> wants = readBool(QStringLiteral("wantsFirstResponder"), attributes))
        field->setWantsFirstResponder(*wants);
}
