#include "Layout/Xml/ORVCLayoutXMLRowBuilder.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Layout/Rows/ORVCLayoutIndependentColumnsRowPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

QVariant ORVCLayoutXMLRowBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutColumnGroupPtr group;
    if (!attributes.contains(QStringLiteral("columngroup")))
        ORVFLog(QStringLiteral("Column group is a required attribute on row primitives"));
    else if (builder())
        group = builder()->valueForKey(attributes.value(QStringLiteral("columngroup"))).value<ORVCLayoutColumnGroupPtr>();
    ORVCLayoutRowPrimitivePtr row;
    if (readBool(QStringLiteral("independent-columns"), attributes).value_or(false)) {
        row = std::make_shared<ORVCLayoutIndependentColumnsRowPrimitive>();
        if (group)
            group = ORVCLayoutColumnGroup::newColumnGroupFromColumnGroup(*group);
    } else {
        row = std::make_shared<ORVCLayoutRowPrimitive>();
    }
    row->setColumnGroup(group);
    if (const auto top = readNumber(QStringLiteral("top-padding"), attributes))
        row->setTopPadding(*top);
    if (const auto bottom = readNumber(QStringLiteral("bottom-padding"), attributes))
        row->setBottomPadding(*bottom);
    if (const auto minimum = readNumber(QStringLiteral("min-height"), attributes))
        row->setMinHeight(*minimum);
    return orv::variantFromObject(row);
}

bool ORVCLayoutXMLRowBuilder::addRowCell(const ORVCLayoutRowCellPtr& cell)
{
    const quint64 span = cell->columnRange().length;
    cell->setColumnRange({m_columnIndex, span});
    m_columnIndex += span;
    static_cast<ORVCLayoutRowPrimitive*>(builtPrimitive().get())->insertRowCell(cell);
    return true;
}

bool ORVCLayoutXMLRowBuilder::addRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator)
{
    separator->setColumnIndex(m_columnIndex);
    static_cast<ORVCLayoutRowPrimitive*>(builtPrimitive().get())->insertRowCellSeparator(separator);
    return true;
}

bool ORVCLayoutXMLRowBuilder::addLayoutColumnGroup(const ORVCLayoutColumnGroupPtr& group)
{
    static_cast<ORVCLayoutRowPrimitive*>(builtPrimitive().get())->setColumnGroup(group);
    return true;
}
