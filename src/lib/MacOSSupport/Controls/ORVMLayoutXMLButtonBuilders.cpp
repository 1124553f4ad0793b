#include "MacOSSupport/Controls/ORVMLayoutXMLButtonBuilders.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

namespace {
template <typename Primitive>
std::shared_ptr<Primitive> ORVMLayoutXMLButtonBuildersBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<Primitive>(builder.builtPrimitive());
}
} // namespace

// ---- button ----

QVariant ORVMLayoutXMLButtonBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutButtonPrimitive>());
}

void ORVMLayoutXMLButtonBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto button = ORVMLayoutXMLButtonBuildersBuilt<ORVMLayoutButtonPrimitive>(*this);
    if (!button)
        return;
    button->buttonAction = attributes.value(QStringLiteral("buttonAction"));
    button->response = attributes.value(QStringLiteral("response"));
    if (attributes.contains(QStringLiteral("image-name")))
        button->image = ORVMAssets::imageNamed(attributes.value(QStringLiteral("image-name")));
    button->borderStyle = attributes.value(QStringLiteral("borderStyle"));
    button->textAlignment = attributes.value(QStringLiteral("textAlignment"));
    button->imagePosition = attributes.value(QStringLiteral("image-position"));
    const QStringList size = attributes.value(QStringLiteral("min-size")).split(QLatin1Char(':'));
    if (size.size() == 2)
        button->minimumSize = QSizeF(leadingNumber(size[0]), leadingNumber(size[1]));
}

void ORVMLayoutXMLButtonBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    if (const auto button = ORVMLayoutXMLButtonBuildersBuilt<ORVMLayoutButtonPrimitive>(*this))
        button->setText(characters().value_or(QString()).trimmed());
}

// ---- radio ----

QVariant ORVMLayoutXMLRadioButtonBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutRadioButtonPrimitive>());
}

void ORVMLayoutXMLRadioButtonBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    const auto radio = ORVMLayoutXMLButtonBuildersBuilt<ORVMLayoutRadioButtonPrimitive>(*this);
    if (radio && style)
        radio->setFont(style->font());
}

void ORVMLayoutXMLRadioButtonBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto radio = ORVMLayoutXMLButtonBuildersBuilt<ORVMLayoutRadioButtonPrimitive>(*this);
    if (!radio)
        return;
    radio->buttonAction = attributes.value(QStringLiteral("buttonAction"));
    radio->setEnabled(readBool(QStringLiteral("enabled"), attributes).value_or(true));
}

void ORVMLayoutXMLRadioButtonBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    const auto radio = ORVMLayoutXMLButtonBuildersBuilt<ORVMLayoutRadioButtonPrimitive>(*this);
    const QString text = characters().value_or(QString()).trimmed();
    if (radio && !text.isEmpty())
        radio->setText(text);
}

bool ORVMLayoutXMLRadioButtonBuilder::bindTextObjectValue(const QString& field, const QString& keyPath, const QString& formatterKeyPath)
{
    const auto radio = ORVMLayoutXMLButtonBuildersBuilt<ORVMLayoutRadioButtonPrimitive>(*this);
    if (!radio)
        return false;
    radio->setTextReplacementEnabled(true);
    radio->bindLayoutProperty(ORVCLayoutTextReplacementEngine::replacementValueKeyForFieldName(field), keyPath);
    if (!formatterKeyPath.isEmpty())
        radio->bindLayoutProperty(ORVCLayoutTextReplacementEngine::replacementFormatterKeyForFieldName(field), formatterKeyPath);
    return true;
}

// ---- activity ----

QVariant ORVMLayoutXMLActivityBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutActivityPrimitive>());
}
