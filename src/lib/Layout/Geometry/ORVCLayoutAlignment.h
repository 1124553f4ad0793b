#pragma once
// Where a box goes inside another by an alignment code: the one placement rule that switches,
// stacks and rows share.

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "Layout/ORVLayoutExport.h"

// Offset from the left edge of a box `width` wide: centre, right, or its centre on the child's
// weighted centre; 0 for left and unset codes.
ORV_LAYOUT_TESTS_EXPORT double ORVCLayoutAlignedX(qint32 horizontalCode, double width, const ORVCLayoutSizeMetrics& child);
// Offset from the top edge of `box`: centre, bottom, the box's top or bottom baseline on the
// child's, or weighted centre on weighted centre; 0 for top and unset codes.
ORV_LAYOUT_TESTS_EXPORT double ORVCLayoutAlignedY(qint32 verticalCode, const ORVCLayoutSizeMetrics& box,
                                                  const ORVCLayoutSizeMetrics& child);
