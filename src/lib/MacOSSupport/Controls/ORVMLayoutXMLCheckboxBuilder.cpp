#include "MacOSSupport/Controls/ORVMLayoutXMLCheckboxBuilder.h"

#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

namespace {
std::shared_ptr<ORVMLayoutCheckboxPrimitive> ORVMLayoutXMLCheckboxBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<ORVMLayoutCheckboxPrimitive>(builder.builtPrimitive());
}
} // namespace

QVariant ORVMLayoutXMLCheckboxBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutCheckboxPrimitive>());
}

void ORVMLayoutXMLCheckboxBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    const auto checkbox = ORVMLayoutXMLCheckboxBuilt(*this);
    if (checkbox && style)
        checkbox->setFont(style->font());
}

void ORVMLayoutXMLCheckboxBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto checkbox = ORVMLayoutXMLCheckboxBuilt(*this);
    if (!checkbox)
        return;
    if (attributes.contains(QStringLiteral("buttonAction")))
        checkbox->buttonAction = attributes.value(QStringLiteral("buttonAction"));
    checkbox->setEnabled(readBool(QStringLiteral("enabled"), attributes).value_or(true));
}

void ORVMLayoutXMLCheckboxBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    const auto checkbox = ORVMLayoutXMLCheckboxBuilt(*this);
    const QString text = characters().value_or(QString()).trimmed();
    if (checkbox && !text.isEmpty())
        checkbox->setText(text);
}

bool ORVMLayoutXMLCheckboxBuilder::bindTextObjectValue(const QString& field, const QString& keyPath, const QString& formatterKeyPath)
{
    const auto checkbox = ORVMLayoutXMLCheckboxBuilt(*this);
    if (!checkbox)
        return false;
    checkbox->setTextReplacementEnabled(true);
    checkbox->bindLayoutProperty(ORVCLayoutTextReplacementEngine::replacementValueKeyForFieldName(field), keyPath);
    if (!formatterKeyPath.isEmpty())
        checkbox->bindLayoutProperty(ORVCLayoutTextReplacementEngine::replacementFormatterKeyForFieldName(field), formatterKeyPath);
    return true;
}
