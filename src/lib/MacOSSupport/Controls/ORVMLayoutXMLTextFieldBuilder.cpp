#include "MacOSSupport/Controls/ORVMLayoutXMLTextFieldBuilder.h"

#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

namespace {
std::shared_ptr<ORVMLayoutTextFieldPrimitive> ORVMLayoutXMLTextFieldBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<ORVMLayoutTextFieldPrimitive>(builder.builtPrimitive());
}
} // namespace

QVariant ORVMLayoutXMLTextFieldBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutTextFieldPrimitive>());
}

void ORVMLayoutXMLTextFieldBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    const auto field = ORVMLayoutXMLTextFieldBuilt(*this);
    if (field && style)
        field->setFont(style->font());
}

void ORVMLayoutXMLTextFieldBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto field = ORVMLayoutXMLTextFieldBuilt(*this);
    if (!field)
        return;
    field->setPlaceholder(attributes.value(QStringLiteral("placeholder")));
    if (const std::optional<double> length = readNumber(QStringLiteral("length"), attributes))
        field->setLength(quint64(std::max(0.0, *length)));
    if (const std::optional<bool> secure = readBool(QStringLiteral("secure"), attributes))
        field->secureTextEntry = *secure;
    field->setEditable(readBool(QStringLiteral("editable"), attributes).value_or(true));
    field->setEnabled(readBool(QStringLiteral("enabled"), attributes).value_or(true));
    field->updatesContinuously = readBool(QStringLiteral("updatesContinuously"), attributes).value_or(true);
    const QString border = attributes.value(QStringLiteral("border"));
    if (border == QLatin1String("plain"))
        field->setBorderStyle(ORVMLayoutTextFieldPrimitive::Plain);
    else if (border == QLatin1String("square"))
        field->setBorderStyle(ORVMLayoutTextFieldPrimitive::Square);
    else if (border == QLatin1String("rounded"))
        field->setBorderStyle(ORVMLayoutTextFieldPrimitive::Rounded);
    const QString alignment = attributes.value(QStringLiteral("textAlignment"));
    if (alignment == QLatin1String("left"))
        field->setTextAlignment(Qt::AlignLeft);
    else if (alignment == QLatin1String("center"))
        field->setTextAlignment(Qt::AlignHCenter);
    else if (alignment == QLatin1String("right"))
        field->setTextAlignment(Qt::AlignRight);
}

void ORVMLayoutXMLTextFieldBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    const auto field = ORVMLayoutXMLTextFieldBuilt(*this);
    const QString text = characters().value_or(QString()).trimmed();
    if (field)
        field->setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

bool ORVMLayoutXMLTextFieldBuilder::bindObjectValue(const QString& name, const QString& keyPath, const QString& transformer)
{
    const auto field = ORVMLayoutXMLTextFieldBuilt(*this);
    if (field && field->secureTextEntry && name == QLatin1String("value")) {
        // The key path is named, never a value: nothing of a password reaches the message.
        if (builder())
            builder()->failParse(QStringLiteral("The secure textfield \"%1\" cannot bind its value to \"%2\": a password field "
                                                "takes no value binding; its owner reads the text when it acts")
                                     .arg(field->identifier(), keyPath));
        return true;
    }
    return ORVCLayoutXMLPrimitiveBuilder::bindObjectValue(name, keyPath, transformer);
}
