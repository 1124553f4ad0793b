#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"

#include "Layout/Primitives/ORVCLayoutContainer.h"

ORVCLayoutContainerPtr ORVCLayoutPageBreakPrimitive::layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page)
{
    const auto holder = container();
    const ORVCLayoutContainerPtr next = holder ? holder->layoutContainerAfter(page) : nullptr;
    const ORVCLayoutRect nextFrame = holder ? holder->layoutFrameForLayoutContainer(next) : ORVCLayoutRect();
    const double x = next ? next->convertPointFromContainer(point, page.get()).x() : point.x();
    const double y = nextFrame.minY();
    layoutAtFramePoint(QPointF(x, y));
    if (next)
        next->setNextLayoutPoint(QPointF(x, y));
    point = QPointF(x, y);
    page = next;
    return next;
}
