#pragma once
// A spacer that, in paged layout, always continues on the next page.

#include "Layout/ORVLayoutExport.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"

class ORV_LAYOUT_EXPORT ORVCLayoutPageBreakPrimitive : public ORVCLayoutSpacerPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutPageBreakPrimitive"); }
    bool contentCanCrossContainers() const override { return true; }
    ORVCLayoutContainerPtr layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutPageBreakPrimitive>(); }
};
