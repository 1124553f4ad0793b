#include "Layout/Rows/ORVCLayoutIndependentColumnsRowPrimitive.h"

void ORVCLayoutIndependentColumnsRowPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutRowPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<ORVCLayoutIndependentColumnsRowPrimitive&>(copy);
    if (columnGroup())
        target.setColumnGroup(ORVCLayoutColumnGroup::newColumnGroupFromColumnGroup(*columnGroup()));
}
