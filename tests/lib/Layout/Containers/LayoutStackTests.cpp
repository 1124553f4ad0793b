/*
 * Checks how a stack piles its children up vertically, alone and across pages, and how a stack map
 * keeps its children in step with a list of objects. The first tests cover heights, baselines,
 * separators and horizontal alignment. The page tests set a page size on a recording host, add a
 * first page and then lay out from a point in that page, so that the stack has to ask for a second
 * one. The map test follows one map through successive changes of its objects and ends with a
 * copy.
 */
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

TEST(LayoutStack, HeightsAddUpWithSeparatorsAfterTheBaselines)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto first = Box::make(QStringLiteral("a"), QSizeF(40, 20));
    auto second = Box::make(QStringLiteral("b"), QSizeF(70, 30));
    // Insets are top, bottom, left, right, so this child's frame is 2 + 30 = 32 high.
    second->setInsetMetrics({2, 0, 0, 0});
    stack->setPrimitives({first, second});
    stack->setSeparatorPrimitive(Box::make(QStringLiteral("sep"), QSizeF(500, 1)));
    stack->setConstrainingFrameSize(QSizeF(200, 1000));
    // The separator adds 1 to the height but nothing to the bottom baseline, and its width of 500
    // doesn't widen the stack, which stays as wide as its widest child, 70.
    const ORVCLayoutSizeMetrics metrics = stack->contentSizeMetrics();
    EXPECT_EQ(metrics.size, QSizeF(70, 20 + 32 + 1));
    EXPECT_EQ(metrics.topBaseline, 20);
    EXPECT_EQ(metrics.bottomBaseline, 20 + 32) << "the second child's bottom baseline below the first";
    stack->setGreedyWidth(true);
    // The stack has already been measured at width 70, so it is marked for resizing before the
    // greedy width of 200 is read.
    stack->setNeedsResizing(true);
    EXPECT_EQ(stack->contentSizeMetrics().width(), 200);
    stack->layoutAtFramePoint(QPointF(0, 0));
    EXPECT_EQ(stack->separatorContainer()->primitives().size(), 1);
    // The separator starts where the first child ends, at 20, and its height of 1 moves the second
    // child to 21.
    EXPECT_EQ(stack->separatorContainer()->primitives()[0]->frame().y, 20);
    EXPECT_EQ(second->frame().y, 21);

    // The same stack is reused on purpose: the separator made for two children has to go when only
    // one is left.
    stack->setPrimitives({first});
    stack->setConstrainingFrameSize(QSizeF(200, 1000));
    stack->layoutAtFramePoint(QPointF(0, 0));
    EXPECT_EQ(stack->contentSizeMetrics().height(), 20) << "one child, no separator";
    EXPECT_TRUE(stack->separatorContainer()->primitives().isEmpty());
}

TEST(LayoutStack, ChildrenArePlacedByAlignment)
{
    struct AlignCase {
        qint32 childCode;
        qint32 stackCode;
        double x;
    };
    // A child's own code wins over the stack's, and child code 0 falls back on it. So {0, 2}
    // centres through the stack at (200 − 50) / 2 = 75, {2, 3} is centred at 75 although the stack
    // says right, and {3, 0} ends at the right edge at 200 − 50 = 150.
    const AlignCase cases[] = {{3, 0, 150}, {0, 2, 75}, {2, 3, 75}, {4, 0, 65}, {1, 3, 0}};
    for (const AlignCase& c : cases) {
        auto host = LayoutTest::RecordingHost::make();
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        // Greedy width stretches the stack to 200. At its content width of 50 the alignments would
        // all give the same place.
        stack->setGreedyWidth(true);
        stack->setHorizontalAligment(c.stackCode);
        auto child = Box::make(QStringLiteral("child"), QSizeF(50, 10));
        child->setInsetMetrics({0, 0, 0, 0});
        child->setHorizontalAligment(c.childCode);
        if (c.childCode == 4)
            child->setInsetMetrics({0, 0, 10, 0}); // weighted centre 35 from the frame's left edge: 100 − 35
        stack->addPrimitive(child);
        host->setRootPrimitive(stack);
        host->layoutRootInSize(QSizeF(200, 100));
        EXPECT_EQ(child->frame().x, c.x) << "child " << c.childCode << " stack " << c.stackCode;
    }
}

TEST(LayoutStack, AcrossPagesRepeatsHeaderAndFooter)
{
    for (bool floatFooter : {false, true}) {
        auto host = LayoutTest::RecordingHost::make();
        // A page of 200 holds the header, two rows and the footer: 20 + 80 + 80 + 10 = 190. A
        // third row would need 270, so it goes to the second page.
        host->setImageablePageSize(QSizeF(400, 200));
        auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setFloatFooter(floatFooter);
        stack->setHeaderPrimitive(Box::make(QStringLiteral("header"), QSizeF(400, 20)));
        stack->setFooterPrimitive(Box::make(QStringLiteral("footer"), QSizeF(400, 10)));
        QList<ORVCLayoutPrimitivePtr> rows;
        for (int i = 0; i < 3; ++i)
            rows.append(Box::make(QStringLiteral("row%1").arg(i), QSizeF(400, 80)));
        stack->setPrimitives(rows);
        root->addPrimitive(stack);
        host->setRootPrimitive(root);
        // The height limit is far beyond the content, so the page size alone decides where the
        // stack breaks.
        stack->setConstrainingFrameSize(QSizeF(400, 10000));
        ORVCLayoutContainerPtr page = host->addLayoutContainer();
        QPointF point(0, 0);
        (void)stack->layoutAtFramePointInContainer(point, page);
        // Fatal, because the lines below index the second page, header and footer.
        ASSERT_EQ(host->pages().size(), 2);
        const double secondTop = host->pages()[1]->layoutFrame().y;
        const auto headers = stack->headerContainer()->primitives();
        const auto footers = stack->footerContainer()->primitives();
        ASSERT_EQ(headers.size(), 2);
        ASSERT_EQ(footers.size(), 2);
        EXPECT_EQ(headers[0]->frame().y, 0);
        EXPECT_EQ(rows[0]->frame().y, 20);
        EXPECT_EQ(rows[1]->frame().y, 100);
        EXPECT_EQ(footers[0]->frame().y, floatFooter ? 190 : 180) << "after the last row of the page, or at its bottom";
        EXPECT_EQ(headers[1]->frame().y, secondTop);
        EXPECT_EQ(rows[2]->frame().y, secondTop + 20);
        // On the last page the footer follows the last row in both modes, at 20 + 80 = 100 below
        // the page top. Floating changes the footer of the full page alone.
        EXPECT_EQ(footers[1]->frame().y, secondTop + 100);
        // The call moves the caller's page pointer on, so it ends at the page where the stack
        // finished.
        EXPECT_EQ(page->index(), 1u);
    }
}

TEST(LayoutStack, WithoutHeaderAChildMovesOnByItself)
{
    auto host = LayoutTest::RecordingHost::make();
    host->setImageablePageSize(QSizeF(400, 200));
    auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    // The two need 250 of 200 units. The second child isn't split but starts at the top of the
    // next page.
    auto a = Box::make(QStringLiteral("a"), QSizeF(400, 150));
    auto b = Box::make(QStringLiteral("b"), QSizeF(400, 100));
    stack->setPrimitives({a, b});
    root->addPrimitive(stack);
    host->setRootPrimitive(root);
    stack->setConstrainingFrameSize(QSizeF(400, 10000));
    ORVCLayoutContainerPtr page = host->addLayoutContainer();
    QPointF point(0, 0);
    (void)stack->layoutAtFramePointInContainer(point, page);
    EXPECT_EQ(a->frame().y, 0);
    EXPECT_EQ(b->frame().y, host->pages()[1]->layoutFrame().y);
    EXPECT_EQ(point.y() + stack->frameSizeMetrics().height(), b->frame().maxY()) << "the caller's next free point";
}

TEST(LayoutStackMap, ReconcilesChildrenWithArrangedObjects)
{
    auto map = std::make_shared<ORVCLayoutStackMapPrimitive>();
    auto model = Box::make(QStringLiteral("item"), QSizeF(10, 10));
    map->setTemplatePrimitive(model);
    // The map gets an object of its own so that the template check further down means something:
    // the template must not answer with its owner's object.
    map->setRepresentedObject(QStringLiteral("owner-object"));
    map->setArrangedObjects({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const QList<ORVCLayoutPrimitivePtr> first = map->primitives();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[1]->representedObject().toString(), QStringLiteral("b"));
    // The children follow the new order of the objects: c comes first with its old child, a keeps
    // its own, and the child of b is dropped.
    map->setArrangedObjects({QStringLiteral("c"), QStringLiteral("a")});
    const QList<ORVCLayoutPrimitivePtr> second = map->primitives();
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0].get(), first[2].get()) << "the child of c is kept";
    EXPECT_EQ(second[1].get(), first[0].get());
    EXPECT_FALSE(first[1]->representedObject().isValid()) << "the removed child's object is cleared";
    EXPECT_FALSE(first[1]->container());

    // The objects go from c, a to c, new, a. Removing index 0 leaves new, a, and replacing index 1
    // leaves new, z. The children are checked along the way because each edit has to reach them
    // too.
    map->insertObjectInArrangedObjectsAtIndex(QStringLiteral("new"), 1);
    ASSERT_EQ(map->primitives().size(), 3);
    EXPECT_EQ(map->primitives()[1]->representedObject().toString(), QStringLiteral("new"));
    EXPECT_EQ(map->arrangedObjects().size(), 3);
    map->removeObjectFromArrangedObjectsAtIndex(0);
    EXPECT_EQ(map->primitives()[0]->representedObject().toString(), QStringLiteral("new"));
    map->replaceArrangedObjectsAtIndexes({1}, {QStringLiteral("z")});
    EXPECT_EQ(map->primitives()[1]->representedObject().toString(), QStringLiteral("z"));
    EXPECT_FALSE(map->representedObjectForPrimitive(map->templatePrimitive().get()).isValid());

    map->setArrangedObjects({QStringLiteral("d"), QStringLiteral("d")});
    ASSERT_EQ(map->primitives().size(), 2);
    EXPECT_NE(map->primitives()[0].get(), map->primitives()[1].get()) << "duplicates get distinct children";
    // A copy takes the template along but starts without objects and children, so it has to be
    // given its own objects.
    const auto copy = std::static_pointer_cast<ORVCLayoutStackMapPrimitive>(map->copy());
    EXPECT_TRUE(copy->primitives().isEmpty());
    EXPECT_TRUE(copy->arrangedObjects().isEmpty());
    EXPECT_TRUE(copy->templatePrimitive());
}
