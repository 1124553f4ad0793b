#pragma once
// A spacer that, in paged layout, always continues on the next page.

#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"

class ORVCLayoutPageBreakPrimitive : public ORVCLayoutSpacerPrimitive {
public:
    QString className() const override { return QStringLiteral("ORVCLayoutPageBreakPrimitive"); }
    bool contentCanCrossContainers() const override { return true; }
    ORVCLayoutContainerPtr layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVCLayoutPageBreakPrimitive>(); }
};
