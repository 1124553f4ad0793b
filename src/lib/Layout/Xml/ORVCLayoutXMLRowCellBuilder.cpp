#include "Layout/Xml/ORVCLayoutXMLRowCellBuilder.h"

#include <QLocale>

QVariant ORVCLayoutXMLRowCellBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto cell = std::make_shared<ORVCLayoutRowCell>();
    cell->setHorizontalAligment(horizontalAlignmentForName(attributes.value(QStringLiteral("halign"))));
    cell->setVerticalAligment(verticalAlignmentForName(attributes.value(QStringLiteral("valign"))));
    bool ok = false;
    const int span = QLocale::c().toInt(attributes.value(QStringLiteral("colspan")).trimmed(), &ok);
    cell->setColumnRange({0, quint64(ok && span >= 1 ? span : 1)});
    if (const auto draws = readBool(QStringLiteral("draws-background"), attributes))
        cell->setDrawsBackground(*draws);
    return orv::variantFromObject(cell);
}

bool ORVCLayoutXMLRowCellBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    std::static_pointer_cast<ORVCLayoutRowCell>(builtKeyValueObject())->setPrimitive(primitive);
    return true;
}

void ORVCLayoutXMLRowCellBuilder::builtObjectFinishedForElement(const QString&)
{
    if (parent())
        (void)parent()->addRowCell(std::static_pointer_cast<ORVCLayoutRowCell>(builtKeyValueObject())); // dropped outside a row
}
