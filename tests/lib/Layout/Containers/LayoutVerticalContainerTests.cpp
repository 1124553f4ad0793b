/*
 * Checks what a vertical container does with its rows beyond stacking them: floating headers, row
 * lookups, selection by click and keyboard, header and footer templates, row colours and
 * scrolling. Most tests work on a plain stack whose rows are already laid out. Small subclasses
 * fix the section positions, record the chrome inset, veto selection changes or shift the origin
 * of the content space. Tests that depend on scrolling or view positioning attach the container to
 * a recording host first, because the results are read from that host or from the positioned rows.
 */
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutVerticalContainerPrimitive.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

// Three sections of 500 units whose headers sit at the top of each section.
class SectionedContainer : public ORVCLayoutVerticalContainerPrimitive {
public:
    // The size is fixed whatever the children or the constraint, so the header positions depend on
    // the sections alone.
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF) override { metrics.size = QSizeF(300, 1500); }
    void updateHeaderPositions() override
    {
        // Passing false looks a header up without making one, hence the null check. Header i goes
        // to i × 500, its resting place before any floating.
        for (quint64 i = 0; i < 3; ++i)
            if (const auto header = headerPrimitiveForIndex(i, false))
                header->setFrameLocation(QPointF(0, double(i) * 500));
    }
};

// A row that records the top chrome inset it was positioned with.
class ChromeRecordingRow : public Box {
public:
    // The start value differs from an inset of 0, so a row that was never positioned can't pass
    // for one with no header over it.
    double chromeTop = -1;
    bool positionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible, const ORVCLayoutRect& visibleRect,
                                         ORVCLayoutInsetMetrics chromeInsets) override
    {
        chromeTop = chromeInsets.topOffset;
        return Box::positionPlatformViewInSuperview(superview, possiblyVisible, visibleRect, chromeInsets);
    }
};

// The rows are laid out from y 100, not 0, so there is space above the first row to test. Row i
// starts at 100 + i × height.
std::shared_ptr<ORVCLayoutStackPrimitive> stackOfRows(int count, double height)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    QList<ORVCLayoutPrimitivePtr> rows;
    for (int i = 0; i < count; ++i)
        rows.append(Box::make(QStringLiteral("row%1").arg(i), QSizeF(100, height)));
    stack->setPrimitives(rows);
    stack->setConstrainingFrameSize(QSizeF(100, 10000));
    stack->layoutAtFramePoint(QPointF(0, 100));
    return stack;
}

// The parentheses of this call keep the commas of a list such as {1, 2} from splitting the
// argument of a test macro, which braces alone would not.
ORVCLayoutIndexSet rows(std::initializer_list<quint64> list)
{
    return ORVCLayoutIndexSet(list);
}

} // namespace

TEST(LayoutVerticalContainer, FloatingHeaderSticksAndIsPushedByTheNextSection)
{
    struct FloatCase {
        double visibleTop;
        double headerY;
        double chromeTop;
        qsizetype header;
    };
    // At 620 the second section's header sticks to the visible top and covers 30 units. At 980 the
    // next header, resting at 1000, pushes it up to 1000 − 30 = 970, and 970 + 30 − 980 = 20 units
    // stay covered. At 0 the first header is at its resting place and no inset is reported.
    const FloatCase cases[] = {{620, 620, 30, 1}, {980, 970, 20, 1}, {0, 0, 0, 0}};
    for (const FloatCase& c : cases) {
        auto host = LayoutTest::RecordingHost::make();
        auto container = std::make_shared<SectionedContainer>();
        container->setFloatHeader(true);
        auto header = Box::make(QStringLiteral("header"), QSizeF(300, 30));
        header->setConstrainingFrameSize(QSizeF(300, 100));
        container->setHeaderPrimitive(header);
        auto row = std::make_shared<ChromeRecordingRow>();
        row->setCanonicalSize(QSizeF(300, 1500));
        container->addPrimitive(row);
        // The headers are made up front, since placing them only looks up those that exist.
        for (quint64 i = 0; i < 3; ++i)
            (void)container->headerPrimitiveForIndex(i, true);
        host->setRootPrimitive(container);
        host->layoutRootInSize(QSizeF(300, 2000));
        EXPECT_EQ(container->headerContainer()->level(), 1) << "floating headers go in front";
        const ORVCLayoutRect visible(0, c.visibleTop, 300, 200);
        // Layout puts the headers at their resting places, and this call then moves the current
        // one for the visible rectangle.
        host->positionPrimitiveViews(visible);
        const auto headers = container->headerContainer()->primitives();
        EXPECT_EQ(headers[c.header]->frame().y, c.headerY) << "visible top " << c.visibleTop;
        EXPECT_EQ(row->chromeTop, c.chromeTop) << "the band the floating header covers";
        if (c.header == 1) {
            EXPECT_EQ(headers[0]->frame().y, 0) << "only the current header moves";
            EXPECT_EQ(headers[2]->frame().y, 1000);
        }
    }
}

TEST(LayoutVerticalContainer, RowLookups)
{
    auto stack = stackOfRows(4, 20); // rows at 100, 120, 140, 160
    // The two ends differ: a point above the first row finds nothing, while one below the last row
    // answers the last row.
    EXPECT_EQ(stack->rowIndexForPoint(QPointF(0, 99)), ORVCLayoutNotFound);
    EXPECT_EQ(stack->rowIndexForPoint(QPointF(0, 100)), 0u);
    // Row 1 covers 120 up to but not including 140, so 139 still belongs to it.
    EXPECT_EQ(stack->rowIndexForPoint(QPointF(0, 139)), 1u);
    EXPECT_EQ(stack->rowIndexForPoint(QPointF(0, 5000)), 3u) << "below every row: the last row";
    // The rectangle spans 125 to 145 and so touches row 1, which ends at 140, and row 2, which
    // starts there.
    EXPECT_EQ(stack->rowIndexesForRect(ORVCLayoutRect(0, 125, 10, 20)), rows({1, 2}));
    EXPECT_EQ(stack->rowIndexesForRect(ORVCLayoutRect(0, 0, 10, 50)), ORVCLayoutIndexSet())
        << "a rectangle above the first row does not answer every row";
    EXPECT_EQ(stack->rowIndexesForRect(ORVCLayoutRect(0, 0, 10, 110)), rows({0}));
    EXPECT_TRUE(stack->frameForRowIndex(9).isNull());
    auto inner = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto deep = Box::make(QStringLiteral("deep"), QSizeF(1, 1));
    inner->addPrimitive(deep);
    // The box is not a row itself but sits inside one. The lookup climbs to the row that holds it,
    // now at index 2.
    stack->insertObjectInPrimitivesAtIndex(inner, 2);
    EXPECT_EQ(stack->rowIndexForPrimitve(deep.get()), 2u);
    stack->setSeparatorPrimitive(Box::make(QStringLiteral("sep"), QSizeF(100, 1)));
    // A separator is part of the stack but belongs to no row.
    EXPECT_EQ(stack->rowIndexForPrimitve(stack->separatorPrimitiveForIndex(0, true).get()), ORVCLayoutNotFound);
    EXPECT_EQ(stack->rowIndexForPrimitve(nullptr), ORVCLayoutNotFound);
}

TEST(LayoutVerticalContainer, ClickRulesExtendAndShrinkFromTheAnchor)
{
    auto stack = stackOfRows(10, 10);
    stack->setRowHilightStyle(5);
    // With no anchor before, the first selected row becomes the anchor, here 3.
    stack->setSelectedRowIndexes(rows({3, 4, 5}));
    EXPECT_EQ(stack->lastSelectedRowIndex(), 3u);
    // Mode 1 on an unselected row extends from the anchor: 3 to 7 are selected and the anchor
    // moves to 7.
    stack->toggleSelectedRowsToIndex(7, 1);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({3, 4, 5, 6, 7}));
    EXPECT_EQ(stack->lastSelectedRowIndex(), 7u);
    EXPECT_EQ(stack->primitiveForRowIndex(7)->highlightStyle(), 5);
    // Row 4 is already selected, so mode 1 shrinks the selection instead: the rows past it up to
    // the anchor, 5 to 7, are dropped and 4 becomes the anchor.
    stack->toggleSelectedRowsToIndex(4, 1);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({3, 4}));
    EXPECT_EQ(stack->lastSelectedRowIndex(), 4u);
    EXPECT_EQ(stack->primitiveForRowIndex(7)->highlightStyle(), 0) << "deselected rows lose their highlight";
    stack->toggleSelectedRowsToIndex(3, 2);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({4})) << "mode 2 on a selected row deselects just that row";
}

TEST(LayoutVerticalContainer, SelectingWithoutAnchorAndKeyboardMoves)
{
    auto stack = stackOfRows(3, 10);
    auto host = LayoutTest::RecordingHost::make();
    host->setRootPrimitive(stack);
    stack->selectRowIndex(2, 1);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({2})) << "mode 1 without an anchor behaves like mode 0";
    // Selection and anchor are both cleared, so the next move has nothing to start from.
    stack->setSelectedRowIndexes({});
    stack->setLastSelectedRowIndex(ORVCLayoutNotFound);
    stack->moveSelection(1, 0);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({0})) << "no anchor, nothing selected: row 0";
    // A keyboard move also scrolls its row into view. The check is fatal because last() needs a
    // non-empty list.
    ASSERT_FALSE(host->scrolledTo.isEmpty());
    EXPECT_TRUE(host->scrolledTo.last() == stack->frameForRowIndex(0));
    stack->moveSelection(0, 0);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({0})) << "up from row 0 does nothing";
    // Direction 3 jumps to the last row, while 1 goes one row down and 0 one row up.
    stack->moveSelection(3, 0);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({2}));
    stack->moveSelection(1, 0);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({2})) << "down from the last row does nothing";
    // The second argument is the selection mode: 0 replaces the selection, and 1 extends it, so
    // moving up from row 2 keeps 2 and adds 1.
    stack->moveSelection(0, 1);
    EXPECT_EQ(stack->selectedRowIndexes(), rows({1, 2}));
}

namespace {
class VetoingStack : public ORVCLayoutStackPrimitive {
public:
    bool selectionShouldChange() override { return false; }
};
} // namespace

TEST(LayoutVerticalContainer, AVetoLeavesSelectionAndAnchor)
{
    auto stack = std::make_shared<VetoingStack>();
    stack->setPrimitives({Box::make(QStringLiteral("a"), QSizeF(1, 1)), Box::make(QStringLiteral("b"), QSizeF(1, 1))});
    // Setting the anchor directly doesn't ask for permission, so there is a known value that the
    // refused selection must leave as it is.
    stack->setLastSelectedRowIndex(0);
    stack->selectRowIndex(1, 0);
    EXPECT_TRUE(stack->selectedRowIndexes().empty());
    EXPECT_EQ(stack->lastSelectedRowIndex(), 0u);
}

TEST(LayoutVerticalContainer, TemplatesAreCopiedAndReplaced)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto header = Box::make(QStringLiteral("header"), QSizeF(10, 5));
    stack->setHeaderPrimitive(header);
    EXPECT_NE(stack->headerPrimitive().get(), header.get()) << "the template is a copy";
    // Asking for index 2 also makes the headers before it, which gives three.
    ASSERT_TRUE(stack->headerPrimitiveForIndex(2, true));
    EXPECT_EQ(stack->headerContainer()->primitives().size(), 3);
    EXPECT_FALSE(stack->representedObjectForPrimitive(stack->headerPrimitive().get()).isValid());
    // The given index is removed as well: of three headers, 1 leaves just header 0.
    stack->removeHeadersAfterIndex(1);
    EXPECT_EQ(stack->headerContainer()->primitives().size(), 1);
    stack->setHeaderPrimitive(Box::make(QStringLiteral("other"), QSizeF(10, 5)));
    EXPECT_TRUE(stack->headerContainer()->primitives().isEmpty()) << "a new template drops the old copies";
    // Without a template no header can be made, even when the caller asks for one to be created.
    stack->setHeaderPrimitive(nullptr);
    EXPECT_FALSE(stack->headerPrimitiveForIndex(0, true));

    stack->setFooterPrimitive(Box::make(QStringLiteral("footer"), QSizeF(10, 5)));
    // The copy has a footer container and template of its own, so changing its footer leaves the
    // original's in place.
    const auto copy = std::static_pointer_cast<ORVCLayoutStackPrimitive>(stack->copy());
    ASSERT_TRUE(copy->footerContainer());
    EXPECT_NE(copy->footerContainer(), stack->footerContainer());
    copy->setFooterPrimitive(Box::make(QStringLiteral("changed"), QSizeF(1, 1)));
    EXPECT_EQ(stack->footerPrimitive()->identifier(), QStringLiteral("footer"));
}

TEST(LayoutVerticalContainer, RowColoursAlternateAndReachNestedPrimitives)
{
    auto stack = stackOfRows(3, 10);
    auto inner = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto nested = Box::make(QStringLiteral("nested"), QSizeF(1, 1));
    inner->addPrimitive(nested);
    // The container becomes row 3, after the three boxes. Colours go by row index modulo their
    // number, and 3 % 2 = 1 is gray, which the box inside it must get too.
    stack->addPrimitive(inner);
    EXPECT_FALSE(stack->stackIndexColorForPrimitive(stack->primitiveForRowIndex(0).get()));
    stack->setStackIndexColors(QList<QColor>{Qt::white, Qt::gray});
    EXPECT_EQ(stack->primitiveForRowIndex(1)->stackIndexColorForPrimitive(nullptr), QColor(Qt::gray));
    EXPECT_EQ(nested->stackIndexColorForPrimitive(nullptr), QColor(Qt::gray)) << "row 3 of two colours";
    // An empty list takes the colours away again, as before any were set.
    stack->setStackIndexColors(QList<QColor>{});
    EXPECT_FALSE(nested->stackIndexColorForPrimitive(nullptr));
}

namespace {
// A stack whose own space starts at its content corner, as a primitive that shows its rows in a
// view of its own placed inside its insets.
class LayoutVerticalContainerTestsOwnSpaceStack : public ORVCLayoutStackPrimitive {
public:
    ORVCLayoutRect contentBounds() override
    {
        const ORVCLayoutRect content = contentRect();
        return ORVCLayoutRect(0, 0, content.width, content.height);
    }
};
} // namespace

TEST(LayoutVerticalContainer, ScrollingToARectMovesItByTheContentCornerOfTheStacksOwnSpace)
{
    struct Case {
        bool ownSpace;
        ORVCLayoutInsetMetrics insets;
        QPointF expectedOffset;
    };
    // Insets are top, bottom, left, right.
    for (const Case& test : QList<Case>{{false, {40, 0, 15, 0}, {0, 0}}, {true, {0, 0, 0, 0}, {5, 7}}, {true, {40, 6, 15, 9}, {20, 47}}}) {
        std::shared_ptr<ORVCLayoutStackPrimitive> stack =
            test.ownSpace ? std::make_shared<LayoutVerticalContainerTestsOwnSpaceStack>() : std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives({Box::make(QStringLiteral("a"), QSizeF(100, 20)), Box::make(QStringLiteral("b"), QSizeF(100, 20))});
        stack->setInsetMetrics(test.insets);
        stack->setConstrainingFrameSize(QSizeF(200, 1000));
        auto host = LayoutTest::RecordingHost::make();
        host->setRootPrimitive(stack);
        // This point sets where the stack's frame starts and so supplies the (5, 7) in the
        // expected offsets. It has to come before the scroll, which uses the frame.
        stack->layoutAtFramePoint(QPointF(5, 7));

        const ORVCLayoutRect row(0, 20, 100, 20);
        stack->scrollPrimitiveRectToVisible(row);
        ASSERT_EQ(host->scrolledTo.size(), 1);
        EXPECT_TRUE(host->scrolledTo.last() == row.offsetBy(test.expectedOffset.x(), test.expectedOffset.y()))
            << "own space " << test.ownSpace << ", top inset " << test.insets.topOffset << ": " << host->scrolledTo.last().x << ","
            << host->scrolledTo.last().y;
    }
}
