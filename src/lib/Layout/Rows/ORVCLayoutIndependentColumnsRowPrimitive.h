#pragma once
// A row whose every copy gets a column group of its own, so its fit and percent columns follow its
// own content only.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutIndependentColumnsRowPrimitive : public ORVCLayoutRowPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutIndependentColumnsRowPrimitive"); }

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutIndependentColumnsRowPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;
};
