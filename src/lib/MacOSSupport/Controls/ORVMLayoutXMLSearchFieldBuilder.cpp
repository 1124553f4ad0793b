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
    // A search field is always plain: "secure" would make it a password field that keeps its text
    // to itself and takes no value binding.
    field->secureTextEntry = false;
    if (const std::optional<bool> wants = readBool(QStringLiteral("wantsFirstResponder"), attributes))
        field->setWantsFirstResponder(*wants);
}
