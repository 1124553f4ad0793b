#include "Layout/Geometry/ORVCLayoutAlignment.h"
#include "Layout/Geometry/ORVCLayoutGeometry.h"

#include <gtest/gtest.h>

TEST(LayoutRect, NullIsNotTheEmptyRectangle)
{
    const ORVCLayoutRect null = ORVCLayoutRect::nullRect();
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(ORVCLayoutRect().isNull());
    EXPECT_FALSE(null == ORVCLayoutRect());
    EXPECT_TRUE(null == ORVCLayoutRect::nullRect());
    EXPECT_FALSE(null.intersects(ORVCLayoutRect(-1e9, -1e9, 2e9, 2e9)));
    EXPECT_TRUE(ORVCLayoutRect(0, 0, 10, 10).intersected(null).isNull());
}

TEST(LayoutRect, ContainmentIsHalfOpen)
{
    const ORVCLayoutRect rect(10, 20, 30, 40);
    struct ContainsCase {
        QPointF point;
        bool inside;
    };
    const ContainsCase cases[] = {
        {{10, 20}, true}, {{39.99, 59.99}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.99, 30}, false},
    };
    for (const ContainsCase& c : cases)
        EXPECT_EQ(rect.containsPoint(c.point), c.inside) << c.point.x() << "," << c.point.y();
    EXPECT_FALSE(ORVCLayoutRect(0, 0, 0, 10).containsPoint({0, 5})) << "a rectangle without area contains nothing";
    EXPECT_TRUE(ORVCLayoutRect(10, 10, -5, -5).containsPoint({6, 6})) << "negative sizes are standardised";
}

TEST(LayoutRect, IntersectionOfApartTouchingAndOverlappingRectangles)
{
    const ORVCLayoutRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersected(ORVCLayoutRect(11, 0, 5, 5)).isNull());
    const ORVCLayoutRect touching = a.intersected(ORVCLayoutRect(10, 0, 5, 5));
    EXPECT_FALSE(touching.isNull()) << "touching edges meet in a rectangle without area";
    EXPECT_EQ(touching.width, 0);
    EXPECT_TRUE(a.intersected(ORVCLayoutRect(5, 5, 10, 10)) == ORVCLayoutRect(5, 5, 5, 5));
}

TEST(LayoutAlignment, OffsetsForEveryCode)
{
    ORVCLayoutSizeMetrics box;
    box.size = QSizeF(100, 40);
    box.topBaseline = 30;
    box.bottomBaseline = 35;
    box.weightedVerticalCenter = 25;
    ORVCLayoutSizeMetrics child;
    child.size = QSizeF(60, 20);
    child.topBaseline = 15;
    child.bottomBaseline = 18;
    child.weightedHorizontalCenter = 10;
    child.weightedVerticalCenter = 5;
    const double xs[] = {0, 0, 20, 40, 40};
    for (qint32 code = 0; code <= 4; ++code)
        EXPECT_DOUBLE_EQ(ORVCLayoutAlignedX(code, 100, child), xs[code]) << "horizontal code " << code;
    const double ys[] = {0, 0, 10, 20, 15, 17, 20};
    for (qint32 code = 0; code <= 6; ++code)
        EXPECT_DOUBLE_EQ(ORVCLayoutAlignedY(code, box, child), ys[code]) << "vertical code " << code;
    EXPECT_DOUBLE_EQ(orvcLayoutSafeDivide(5, 0), 0);
}
