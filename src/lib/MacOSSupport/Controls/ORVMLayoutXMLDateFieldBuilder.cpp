#include "MacOSSupport/Controls/ORVMLayoutXMLDateFieldBuilder.h"

#include "MacOSSupport/Controls/ORVMLayoutDateField.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

QVariant ORVMLayoutXMLDateFieldBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutDatePrimitive>());
}

void ORVMLayoutXMLDateFieldBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    ORVMLayoutXMLTextFieldBuilder::applyAttributesToBuiltObject(attributes);
    const auto field = std::dynamic_pointer_cast<ORVMLayoutDatePrimitive>(builtPrimitive());
    if (!field)
        return;
    if (const std::optional<double> position = readNumber(QStringLiteral("calendarPosition"), attributes))
        field->setCalendarPosition(int(*position));
}

void ORVMLayoutXMLDateFieldBuilder::builtObjectFinishedForElement(const QString& element)
{
    // The element's text is a date in the formatter's form, not a string value.
    const QString text = characters().value_or(QString()).trimmed();
    clearCharacters();
    ORVMLayoutXMLTextFieldBuilder::builtObjectFinishedForElement(element);
    const auto field = std::dynamic_pointer_cast<ORVMLayoutDatePrimitive>(builtPrimitive());
    if (!field || text.isEmpty())
        return;
    QVariant date;
    orv::Error error;
    if (field->formatter() && field->formatter()->getObjectValue(&date, text, &error))
        field->setValue(date);
    else if (builder())
        builder()->failParse(QStringLiteral("The datefield \"%1\" holds \"%2\", which is no date").arg(field->identifier(), text));
}
