#include "Layout/Geometry/ORVCLayoutAlignment.h"

double ORVCLayoutAlignedX(qint32 horizontalCode, double width, const ORVCLayoutSizeMetrics& child)
{
    switch (horizontalCode) {
    case ORVCLayoutHorizontalAlignmentCenter:
        return (width - child.width()) / 2;
    case ORVCLayoutHorizontalAlignmentRight:
        return width - child.width();
    case ORVCLayoutHorizontalAlignmentWeighted:
        return width / 2 - child.weightedHorizontalCenter;
    default:
        return 0;
    }
}

double ORVCLayoutAlignedY(qint32 verticalCode, const ORVCLayoutSizeMetrics& box, const ORVCLayoutSizeMetrics& child)
{
    switch (verticalCode) {
    case ORVCLayoutVerticalAlignmentCenter:
        return (box.height() - child.height()) / 2;
    case ORVCLayoutVerticalAlignmentBottom:
        return box.height() - child.height();
    case ORVCLayoutVerticalAlignmentTopBaseline:
        return box.topBaseline - child.topBaseline;
    case ORVCLayoutVerticalAlignmentBottomBaseline:
        return box.bottomBaseline - child.bottomBaseline;
    case ORVCLayoutVerticalAlignmentWeighted:
        return box.weightedVerticalCenter - child.weightedVerticalCenter;
    default:
        return 0;
    }
}
