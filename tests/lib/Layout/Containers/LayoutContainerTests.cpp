/*
 * Checks how container primitives manage their children: linking and inherited settings, list
 * changes, walking, searching, hit testing, drawing and placement on pages. Trees are built from
 * small boxes of fixed size, whose identifiers make the order readable and which record the
 * rectangles they are asked to draw. Where attachment or paging matters, a recording host owns the
 * root, and its list of events or its page containers are compared. Layout has to run before hit
 * testing or drawing, since both work on the rectangles it sets.
 */
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

QStringList walkNames(ORVCLayoutPrimitive& root, quint64 options, const QString& stopAt = {})
{
    QStringList names;
    // Each visit is noted as name@path, with the path relative to the starting primitive, which
    // itself has an empty path. Without a stop name, stopAt is a null string, and Qt treats that
    // as equal to an empty one. A primitive with an empty identifier would then set the stop flag,
    // so trees walked here name their containers as well.
    root.enumeratePrimitives(options, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath& path, bool* stop) {
        QStringList indexes;
        for (quint64 i : path)
            indexes.append(QString::number(i));
        names.append(LayoutTest::nameOf(primitive) + QLatin1Char('@') + indexes.join(QLatin1Char('.')));
        if (primitive->identifier() == stopAt)
            *stop = true;
    });
    return names;
}

} // namespace

TEST(LayoutContainer, ChildrenTakeTheContainersLevelAndLink)
{
    auto container = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto inner = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto grandchild = Box::make(QStringLiteral("g"), QSizeF(1, 1));
    inner->addPrimitive(grandchild);
    // The level reaches the grandchild at once. Adding inner to another container then overrides
    // it: both go back to the 0 of their new parent, so a level set before insertion does not
    // last.
    inner->setLevel(2);
    EXPECT_EQ(grandchild->level(), 2);
    container->addPrimitive(inner);
    EXPECT_EQ(inner->level(), 0);
    EXPECT_EQ(grandchild->level(), 0);
    // container() hands out the base class of containers, so the other side is converted to that
    // type before the addresses are compared.
    EXPECT_EQ(inner->container().get(), static_cast<ORVCLayoutPrimitiveContainer*>(container.get()));
    container->setHighlightStyle(3);
    EXPECT_EQ(grandchild->highlightStyle(), 3);
}

TEST(LayoutContainer, PrimitivesCacheIsNewAfterEveryChange)
{
    auto container = std::make_shared<ORVCLayoutContainerPrimitive>();
    container->addPrimitive(Box::make(QStringLiteral("a"), QSizeF(1, 1)));
    // Copies of a QList share their storage, so equal data addresses mean that no new list was
    // built. Holding on to first also keeps its storage alive, so the later list cannot happen to
    // get the same address.
    const QList<ORVCLayoutPrimitivePtr> first = container->primitives();
    EXPECT_EQ(container->primitives().constData(), first.constData()) << "no change, the same list";
    container->addPrimitive(Box::make(QStringLiteral("b"), QSizeF(1, 1)));
    const QList<ORVCLayoutPrimitivePtr> second = container->primitives();
    EXPECT_NE(second.constData(), first.constData());
    EXPECT_EQ(first.size(), 1) << "a list handed out earlier does not change";
}

TEST(LayoutContainer, ChangesOfChildrenInOrder)
{
    auto container = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto a = Box::make(QStringLiteral("a"), QSizeF(1, 1));
    auto b = Box::make(QStringLiteral("b"), QSizeF(1, 1));
    auto c = Box::make(QStringLiteral("c"), QSizeF(1, 1));
    auto d = Box::make(QStringLiteral("d"), QSizeF(1, 1));
    const auto names = [&] {
        QStringList list;
        for (const auto& p : container->primitives())
            list.append(p->identifier());
        return list.join(QString());
    };
    container->setPrimitives({a, b});
    // Insertion indexes count in the finished list: c at 0 and d at 3 turn ab into cabd.
    container->insertPrimitivesAtIndexes({c, d}, {0, 3});
    EXPECT_EQ(names(), QStringLiteral("cabd"));
    // Removal indexes count in the list as it was before the call: 0 and 2 in cabd are c and b,
    // which leaves ad. Taking them out one by one from the front would hit d instead, as b moves
    // to index 1 once c is gone.
    container->removePrimitivesAtIndexes({0, 2});
    EXPECT_EQ(names(), QStringLiteral("ad"));
    EXPECT_FALSE(c->container());
    // b was removed just above and is free to be used again. The replaced primitive loses its link
    // to the container.
    container->replacePrimitive(d, b);
    EXPECT_EQ(names(), QStringLiteral("ab"));
    EXPECT_FALSE(d->container());
    container->replacePrimitive(d, c);
    EXPECT_EQ(names(), QStringLiteral("ab")) << "replacing a primitive that is not a child changes nothing";
    container->removeObjectFromPrimitivesAtIndex(7);
    container->removePrimitive(c);
    EXPECT_EQ(names(), QStringLiteral("ab")) << "missing children and indexes are ignored";
}

TEST(LayoutContainer, SetPrimitivesDetachesAndReattachesAKeptChild)
{
    auto host = LayoutTest::RecordingHost::make();
    auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto kept = Box::make(QStringLiteral("kept"), QSizeF(1, 1));
    auto gone = Box::make(QStringLiteral("gone"), QSizeF(1, 1));
    root->setPrimitives({kept, gone});
    host->setRootPrimitive(root);
    // Drops the events recorded while the tree was set up, so the comparison below sees only those
    // of the second setPrimitives call.
    host->take();
    // The old and new lists are not compared: both children are taken out of the layout, and kept
    // is then announced for adding again. Code that relies on these events must cope with a child
    // that leaves and returns.
    root->setPrimitives({kept});
    EXPECT_EQ(host->take(),
              (QStringList{QStringLiteral("remove-from-layout kept"), QStringLiteral("remove-from-layout gone"),
                           QStringLiteral("needs-add kept")}));
}

TEST(LayoutContainer, WalkOrderPathsOptionsAndStop)
{
    auto root = std::make_shared<ORVCLayoutStackPrimitive>();
    root->setIdentifier(QStringLiteral("root"));
    auto inner = std::make_shared<ORVCLayoutContainerPrimitive>();
    inner->setIdentifier(QStringLiteral("inner"));
    inner->setPrimitives({Box::make(QStringLiteral("x"), QSizeF(1, 1)), Box::make(QStringLiteral("y"), QSizeF(1, 1))});
    auto sw = std::make_shared<ORVCLayoutSwitchPrimitive>();
    sw->setIdentifier(QStringLiteral("switch"));
    sw->setPrimitives({Box::make(QStringLiteral("s0"), QSizeF(1, 1)), Box::make(QStringLiteral("s1"), QSizeF(1, 1))});
    // Makes s1 the current child, so the walk limited to included primitives has to leave out s0,
    // the first one.
    sw->setCurrentPrimitiveIndex(1);
    root->setPrimitives({inner, sw});
    root->setHeaderPrimitive(Box::make(QStringLiteral("header"), QSizeF(1, 1)));
    (void)root->headerPrimitiveForIndex(0, true);

    EXPECT_EQ(walkNames(*root, 0).join(QLatin1Char(' ')), QStringLiteral("root@ inner@0 x@0.0 y@0.1 switch@1 s0@1.0 s1@1.1 header@0"));
    // The switch now offers only its current child, and the path counts among the included
    // children: s1 is at 1.0 here, but at 1.1 in the full walk.
    EXPECT_EQ(walkNames(*root, ORVCLayoutEnumerationIncludedPrimitivesOnly).join(QLatin1Char(' ')),
              QStringLiteral("root@ inner@0 x@0.0 y@0.1 switch@1 s1@1.0 header@0"));
    // Reversal applies to the children at each level, but a parent still comes before its own
    // children. Paths keep the forward indexes, and the header stays last.
    EXPECT_EQ(walkNames(*root, ORVCLayoutEnumerationReverse).join(QLatin1Char(' ')),
              QStringLiteral("root@ switch@1 s1@1.1 s0@1.0 inner@0 y@0.1 x@0.0 header@0"));
    EXPECT_EQ(walkNames(*root, 0, QStringLiteral("x")).join(QLatin1Char(' ')), QStringLiteral("root@ inner@0 x@0.0"))
        << "a stop ends the walk: no later child, no transient primitive";
}

TEST(LayoutContainer, IdentifierSearchIsDepthFirstAndOuterWins)
{
    auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto outer = std::make_shared<ORVCLayoutContainerPrimitive>();
    outer->setIdentifier(QStringLiteral("same"));
    auto innerSame = Box::make(QStringLiteral("same"), QSizeF(1, 1));
    outer->addPrimitive(innerSame);
    auto other = Box::make(QStringLiteral("other"), QSizeF(1, 1));
    root->setPrimitives({outer, other});
    // The outer container and the box inside it share an identifier. A parent is tested before its
    // children are searched, so the container is found and the box stays hidden behind it.
    EXPECT_EQ(root->primitiveWithIdentifier(QStringLiteral("same")), outer.get());
    EXPECT_EQ(root->primitiveWithIdentifier(QStringLiteral("other")), other.get());
    EXPECT_EQ(root->primitiveWithIdentifier(QStringLiteral("none")), nullptr);
    EXPECT_EQ(root->primitiveWithIdentifier(QString()), nullptr);
}

TEST(LayoutContainer, HitTestingAndDrawingUseContentRectangles)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto a = Box::make(QStringLiteral("a"), QSizeF(50, 20));
    auto b = Box::make(QStringLiteral("b"), QSizeF(100, 20));
    stack->setPrimitives({a, b});
    stack->setConstrainingFrameSize(QSizeF(100, 100));
    // The boxes are stacked from the top: a covers y 0 to 20 and x 0 to 50, b covers y 20 to 40
    // over the full width. The point (80, 10) is therefore beside a, and (10, 45) is below
    // everything.
    stack->layoutAtFramePoint(QPointF(0, 0));
    EXPECT_EQ(stack->primitiveForFramePoint(QPointF(10, 10)), a.get());
    EXPECT_EQ(stack->primitiveForFramePoint(QPointF(80, 10)), stack.get()) << "inside the container, on no child";
    EXPECT_EQ(stack->primitiveForFramePoint(QPointF(10, 30)), b.get());
    EXPECT_EQ(stack->primitiveForFramePoint(QPointF(10, 45)), nullptr);

    // The dirty band runs from y 15 to 25 and crosses both boxes. Each gets only its own part: a
    // the lower 5 units, cut to its width of 50, and b the upper 5.
    stack->drawRect(ORVCLayoutRect(0, 15, 100, 10), nullptr, {});
    ASSERT_EQ(a->drawnRects.size(), 1);
    EXPECT_TRUE(a->drawnRects[0] == ORVCLayoutRect(0, 15, 50, 5)) << qPrintable(a->drawnRects[0].description());
    ASSERT_EQ(b->drawnRects.size(), 1);
    EXPECT_TRUE(b->drawnRects[0] == ORVCLayoutRect(0, 20, 100, 5));
    // The recorded rectangles add up over calls, so a total that stays at 2 shows that this second
    // call drew neither box.
    stack->drawRect(ORVCLayoutRect(0, 50, 10, 10), nullptr, {});
    EXPECT_EQ(a->drawnRects.size() + b->drawnRects.size(), 2) << "children outside the dirty rectangle are not drawn";
}

TEST(LayoutContainer, PagedPlacementSplitsOnlyWhatDoesNotFit)
{
    struct SplitCase {
        double startY;
        bool split;
    };
    // The stack is 80 high on a page of 800. From y 10 it ends at 90 and stays whole; from 750, a
    // ends at 790 but b would reach 830, so the stack has to be split.
    for (const SplitCase& c : {SplitCase{10, false}, SplitCase{750, true}}) {
        auto host = LayoutTest::RecordingHost::make();
        auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives({Box::make(QStringLiteral("a"), QSizeF(10, 40)), Box::make(QStringLiteral("b"), QSizeF(10, 40))});
        root->addPrimitive(stack);
        host->setRootPrimitive(root);
        host->setImageablePageSize(QSizeF(600, 800));
        // Each case has its own host, so this first page has index 0. After placement, page has
        // index 1 if the stack ran on to a second page.
        ORVCLayoutContainerPtr page = host->addLayoutContainer();
        stack->setConstrainingFrameSize(QSizeF(600, 800));
        QPointF point(0, c.startY);
        (void)stack->layoutAtFramePointInContainer(point, page);
        EXPECT_EQ(stack->usingContainerLayout(), c.split) << c.startY;
        // The probe lies far away from both boxes. A stack in one piece answers from its frame and
        // says no, while a split one says yes even here, so a true result does not prove that
        // there is content at that spot.
        EXPECT_EQ(stack->hasContentInFrame(ORVCLayoutRect(5000, 5000, 1, 1)), c.split);
        EXPECT_EQ(page->index(), c.split ? 1u : 0u);
    }
}
