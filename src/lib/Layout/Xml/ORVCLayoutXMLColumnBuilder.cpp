#include "Layout/Xml/ORVCLayoutXMLColumnBuilder.h"

QVariant ORVCLayoutXMLColumnBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto column = std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::typeForName(attributes.value(QStringLiteral("type"))),
                                                     readNumber(QStringLiteral("width"), attributes).value_or(0));
    if (const auto minimum = readNumber(QStringLiteral("min"), attributes))
        column->setMinWidth(*minimum);
    if (const auto maximum = readNumber(QStringLiteral("max"), attributes))
        column->setMaxWidth(*maximum);
    return QVariant::fromValue(ORVCLayoutColumnPtr(column));
}

void ORVCLayoutXMLColumnBuilder::builtObjectFinishedForElement(const QString&)
{
    if (parent())
        (void)parent()->addLayoutColumn(builtObject().value<ORVCLayoutColumnPtr>()); // dropped outside a group
}
