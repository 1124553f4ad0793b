/*
 * Checks how the span, dynamic row and span map containers size and place simple boxes. A test
 * builds its container, sets the constraining size and reads the content metrics before it looks
 * at positions or child widths, since measuring is what yields them. Expected positions are
 * relative to the container, and child frames appear once a layout point is given. The last test
 * instead runs whole layout passes through a recording host, to see that added and removed
 * children repack the row.
 */
#include "Layout/Containers/ORVCLayoutSpanMapPrimitive.h"
#include "Layout/Rows/ORVCLayoutDynamicRowPrimitive.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

// Builds a container with one box per size, named c0, c1 and so on. The alignment lists may be
// shorter than the sizes: a child without an entry gets horizontal code 0 and vertical top, so a
// test lists just the codes it cares about.
template <typename Container>
std::shared_ptr<Container> holding(const QList<QSizeF>& sizes, const QList<qint32>& horizontal = {}, const QList<qint32>& vertical = {})
{
    auto container = std::make_shared<Container>();
    QList<ORVCLayoutPrimitivePtr> children;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        auto box = Box::make(QStringLiteral("c%1").arg(i), sizes[i]);
        box->setHorizontalAligment(i < horizontal.size() ? horizontal[i] : 0);
        box->setVerticalAligment(i < vertical.size() ? vertical[i] : ORVCLayoutVerticalAlignmentTop);
        children.append(box);
    }
    container->setPrimitives(children);
    return container;
}

// Reads the width each child ended up with, which can be less than the size it was made with.
// Callers measure the container first, so that any squeezing has taken place.
QList<double> widthsOf(ORVCLayoutContainerPrimitive& container)
{
    QList<double> widths;
    for (const auto& child : container.primitives())
        widths.append(child->frameSizeMetrics().width());
    return widths;
}

} // namespace

TEST(LayoutSpan, WrapsLikeWords)
{
    // Two boxes use 80 of the 100 units and a third would need 120, so it starts a second line at
    // y 10. The content is as wide as the longest line, 80, and two lines high.
    auto span = holding<ORVCLayoutSpanPrimitive>({{40, 10}, {40, 10}, {40, 10}});
    span->setConstrainingFrameSize(QSizeF(100, 100));
    EXPECT_EQ(span->contentSizeMetrics().size, QSizeF(80, 20));
    EXPECT_EQ(span->primitivePositions(), (QList<QPointF>{{0, 0}, {40, 0}, {0, 10}}));
    // Positions are relative while frames are absolute: the third child's (0, 10) moved by (5, 5)
    // gives (5, 15).
    span->layoutAtFramePoint(QPointF(5, 5));
    EXPECT_EQ(span->primitives()[2]->frame().origin(), QPointF(5, 15));

    auto wide = holding<ORVCLayoutSpanPrimitive>({{150, 10}, {10, 10}});
    // The rigid box is expected to keep its 150 units even though the constraint is 100.
    std::static_pointer_cast<Box>(wide->primitives()[0])->rigid = true;
    wide->setConstrainingFrameSize(QSizeF(100, 100));
    EXPECT_EQ(wide->contentSizeMetrics().width(), 150) << "and makes the span wider than its constraint";
    ASSERT_EQ(wide->primitivePositions().size(), 2);
    EXPECT_EQ(wide->primitivePositions().first(), QPointF(0, 0)) << "a line takes at least one child";
}

TEST(LayoutSpan, LineLimitSqueezesTheRest)
{
    auto span = holding<ORVCLayoutSpanPrimitive>({{40, 10}, {40, 10}, {40, 10}});
    // With one line allowed, the third child can't wrap and gets what is left over: 100 − 40 − 40
    // = 20.
    span->setMaxLineCount(1);
    span->setConstrainingFrameSize(QSizeF(100, 100));
    EXPECT_EQ(span->contentSizeMetrics().height(), 10);
    EXPECT_EQ(widthsOf(*span), (QList<double>{40, 40, 20}));
}

TEST(LayoutSpan, VerticalAlignmentWithinALineAndAWrappingChildsHeight)
{
    auto span = holding<ORVCLayoutSpanPrimitive>(
        {{10, 20}, {10, 10}, {10, 10}}, {},
        {ORVCLayoutVerticalAlignmentTop, ORVCLayoutVerticalAlignmentCenter, ORVCLayoutVerticalAlignmentBottom});
    span->setConstrainingFrameSize(QSizeF(100, 100));
    EXPECT_EQ(span->contentSizeMetrics().height(), 20);
    EXPECT_EQ(span->primitivePositions(), (QList<QPointF>{{0, 0}, {10, 5}, {20, 10}}));
    // Together the boxes need 120 of 100 units, so the second wraps. The first line still becomes
    // 30 high, which puts the second at y 30 and makes the total 30 + 30 = 60, not 10 + 30 = 40.
    auto wrapping = holding<ORVCLayoutSpanPrimitive>({{60, 10}, {60, 30}});
    wrapping->setConstrainingFrameSize(QSizeF(100, 100));
    EXPECT_EQ(wrapping->contentSizeMetrics().height(), 60);
    ASSERT_EQ(wrapping->primitivePositions().size(), 2);
    EXPECT_EQ(wrapping->primitivePositions()[1], QPointF(0, 30)) << "the wrapping child raised the line it did not join";
}

TEST(LayoutDynamicRow, PacksAndNarrows)
{
    struct NarrowCase {
        double width;
        QList<QSizeF> sizes;
        QList<qint32> align;
        QList<double> widths;
        QList<double> xs;
    };
    // Code 1 packs from the left edge and 3 from the right. In the second case 370 units exceed
    // the row by 70: the right child keeps its 120, less than half the row, and the two left
    // children give up 35 each. In the last three cases both sides want at least half, and each
    // gets exactly half.
    const NarrowCase cases[] = {
        {300, {{100, 10}, {50, 10}}, {1, 3}, {100, 50}, {0, 250}},
        {300, {{150, 10}, {100, 10}, {120, 10}}, {1, 1, 3}, {115, 65, 120}, {0, 115, 180}},
        {200, {{150, 10}, {150, 10}}, {1, 3}, {100, 100}, {0, 100}},
        {200, {{300, 10}, {100, 10}}, {1, 3}, {100, 100}, {0, 100}},
        {100, {{300, 10}, {100, 10}}, {1, 3}, {50, 50}, {0, 50}},
    };
    for (const NarrowCase& c : cases) {
        auto row = holding<ORVCLayoutDynamicRowPrimitive>(c.sizes, c.align);
        row->setConstrainingFrameSize(QSizeF(c.width, 100));
        // The row takes the full constraint width even when its children leave a gap, as in the
        // first case with 150 of 300 units used.
        EXPECT_EQ(row->contentSizeMetrics().width(), c.width);
        EXPECT_EQ(widthsOf(*row), c.widths) << c.width;
        QList<double> xs;
        for (const QPointF& p : row->primitivePositions())
            xs.append(p.x());
        EXPECT_EQ(xs, c.xs) << c.width;
    }
}

TEST(LayoutDynamicRow, CentredChildrenAlignVerticallyAndUnsupportedOnesGetNoPlace)
{
    auto row = holding<ORVCLayoutDynamicRowPrimitive>({{10, 40}, {10, 20}}, {1, 1},
                                                      {ORVCLayoutVerticalAlignmentCenter, ORVCLayoutVerticalAlignmentCenter});
    row->setConstrainingFrameSize(QSizeF(100, 100));
    EXPECT_EQ(row->contentSizeMetrics().height(), 40);
    EXPECT_EQ(row->primitivePositions(), (QList<QPointF>{{0, 0}, {10, 10}}));

    // Horizontal code 2 gets no entry, so two children yield a single position, 100 − 10 = 90,
    // from the right aligned one.
    auto broken = holding<ORVCLayoutDynamicRowPrimitive>({{10, 10}, {10, 10}}, {2, 3});
    broken->setConstrainingFrameSize(QSizeF(100, 100));
    (void)broken->contentSizeMetrics();
    EXPECT_EQ(broken->primitivePositions().size(), 1);
    broken->layoutAtFramePoint(QPointF(0, 0)); // must not fail
    EXPECT_EQ(broken->primitives()[0]->frame().x, 90);
}

TEST(LayoutSpanMap, KeepsChildrenOfObjectsThatStay)
{
    auto map = std::make_shared<ORVCLayoutSpanMapPrimitive>();
    map->setTemplatePrimitive(Box::make(QStringLiteral("chip"), QSizeF(30, 10)));
    map->setArrangedObjects({1, 2, 3});
    // This is a copy of the list, so children that the map drops stay alive and can still be
    // inspected below.
    const auto before = map->primitives();
    map->setArrangedObjects({3, 4});
    ASSERT_EQ(map->primitives().size(), 2);
    EXPECT_EQ(map->primitives()[0], before[2]);
    EXPECT_EQ(map->primitives()[1]->representedObject().toInt(), 4);
    EXPECT_FALSE(before[0]->representedObject().isValid());
    // Two chips need 60 of 50 units, so they take two lines of 10.
    map->setConstrainingFrameSize(QSizeF(50, 100));
    EXPECT_EQ(map->contentSizeMetrics().height(), 20);
}

TEST(LayoutDynamicRow, ChildrenAppearingAndDisappearingRepack)
{
    auto host = LayoutTest::RecordingHost::make();
    auto row = holding<ORVCLayoutDynamicRowPrimitive>({{100, 10}, {50, 10}}, {1, 3});
    host->setRootPrimitive(row);
    host->layoutRootInSize(QSizeF(300, 100));
    EXPECT_EQ(row->primitives()[1]->frame().x, 250);
    auto extra = Box::make(QStringLiteral("extra"), QSizeF(80, 30));
    extra->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight);
    // The right side keeps child order: the new last child ends at the edge, 300 − 80 = 220, and
    // pushes the 50 wide one to 220 − 50 = 170.
    row->addPrimitive(extra);
    EXPECT_TRUE(row->needsContentSizeMetricsCalculated()) << "a new child marks the row for measuring";
    host->layoutRootInSize(QSizeF(300, 100));
    EXPECT_EQ(row->frame().height, 30);
    EXPECT_EQ(row->primitives()[1]->frame().x, 170);
    EXPECT_EQ(extra->frame().x, 220);
    // The removed child stood to the left of the extra one, so the extra child stays flush with
    // the right edge at 220.
    row->removePrimitive(row->primitives()[1]);
    host->layoutRootInSize(QSizeF(300, 100));
    EXPECT_EQ(extra->frame().x, 220);
    EXPECT_EQ(row->primitivePositions().size(), 2);
}
