#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

TEST(LayoutSpacer, MeasuresItsSizeWithinTheConstraint)
{
    auto spacer = ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(10, 300));
    spacer->setConstrainingFrameSize(QSizeF(200, 100));
    const ORVCLayoutSizeMetrics metrics = spacer->frameSizeMetrics();
    EXPECT_EQ(metrics.size, QSizeF(10, 100));
    EXPECT_EQ(metrics.topBaseline, 100);
    EXPECT_EQ(metrics.weightedHorizontalCenter, 5);
}

TEST(LayoutSpacer, SizeChangesAndNil)
{
    auto host = LayoutTest::RecordingHost::make();
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto spacer = ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(1, 1));
    stack->addPrimitive(spacer);
    host->setRootPrimitive(stack);
    host->layoutRootInSize(QSizeF(100, 100));
    const int passes = host->layoutPassRequests();
    spacer->setSize(QSizeF(10, 20));
    host->layoutRootInSize(QSizeF(100, 100));
    spacer->setSize(QSizeF(10, 20));
    EXPECT_EQ(host->layoutPassRequests(), passes + 1) << "the same size again marks nothing";
    EXPECT_TRUE(spacer->setValueForKey(QVariant(), QStringLiteral("size")));
    EXPECT_EQ(spacer->size(), QSizeF(0, 0));
    EXPECT_FALSE(spacer->needsContentSizeMetricsCalculated()) << "nil keeps the cached measurement";
    EXPECT_EQ(spacer->frame().height, 20);
    EXPECT_EQ(std::static_pointer_cast<ORVCLayoutSpacerPrimitive>(spacer->copy())->size(), QSizeF(0, 0));
}

TEST(LayoutPageBreak, EachBreakStartsANewPage)
{
    auto host = LayoutTest::RecordingHost::make();
    host->setImageablePageSize(QSizeF(500, 700));
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto before = LayoutTest::Box::make(QStringLiteral("before"), QSizeF(100, 40));
    auto after = LayoutTest::Box::make(QStringLiteral("after"), QSizeF(100, 40));
    stack->setPrimitives(
        {before, std::make_shared<ORVCLayoutPageBreakPrimitive>(), std::make_shared<ORVCLayoutPageBreakPrimitive>(), after});
    host->setRootPrimitive(stack);
    stack->setConstrainingFrameSize(QSizeF(500, 10000));
    ORVCLayoutContainerPtr page = host->addLayoutContainer();
    QPointF point(0, 0);
    // The stack fits by height, so it is split only because its breaks can cross pages.
    (void)stack->subPrimtivesLayoutAtFramePointInContainer(point, page);
    EXPECT_EQ(page->index(), 2u) << "two breaks in a row leave one empty page";
    EXPECT_EQ(host->pages().size(), 3);
    EXPECT_EQ(before->frame().y, 0);
    EXPECT_EQ(after->frame().y, host->pages()[2]->layoutFrame().y);

    auto lone = std::make_shared<ORVCLayoutPageBreakPrimitive>();
    auto holder = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto other = LayoutTest::RecordingHost::make();
    holder->addPrimitive(lone);
    other->setRootPrimitive(holder);
    ORVCLayoutContainerPtr first = other->addLayoutContainer();
    QPointF at(0, 40);
    ORVCLayoutContainerPtr used = first;
    (void)lone->layoutAtFramePointInContainer(at, used);
    EXPECT_EQ(used->index(), 1u);
    const ORVCLayoutRect next = other->pages()[1]->layoutFrame();
    EXPECT_EQ(at, QPointF(next.x, next.y)) << "the point handed back is the next page's top, moved into its space";
}
