#include "Layout/Xml/ORVCLayoutXMLRowCellSeparatorBuilder.h"

QVariant ORVCLayoutXMLRowCellSeparatorBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto separator = std::make_shared<ORVCLayoutRowCellSeparator>();
    if (const auto width = readNumber(QStringLiteral("width"), attributes))
        separator->setWidth(*width);
    return orv::variantFromObject(separator);
}

void ORVCLayoutXMLRowCellSeparatorBuilder::builtObjectFinishedForElement(const QString&)
{
    if (parent())
        (void)parent()->addRowCellSeparator(std::static_pointer_cast<ORVCLayoutRowCellSeparator>(builtKeyValueObject())); // as cells
}
