/*
 * The tests drive a placement panel, mostly through synthetic mouse and key events on its view,
 * and check cell frames, selection, hit testing, copying and undo. PlacementTestsPanel builds the
 * panel, lays it out in a shown root view and wraps user actions in undo groups, while the
 * recording delegate links panels and logs what they report. Cell frames are in the view's
 * coordinates, margins included, whereas frameX and frameY count from the margins. During a drag
 * the new position exists only as an offset in the view; the cells' own frames change at mouse-up.
 */
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Placement/ORVMWindowUndoManager.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Relates panels as a check layout editor would and records what the panels tell it.
class PlacementTestsDelegate : public ORVMLayoutPlacementPanelPrimitiveDelegate {
public:
    // Empty by default, so a panel stands alone. The linked-panel test puts the asking panel
    // itself in the list too, so the panel has to cope with meeting itself there.
    QList<ORVMLayoutPlacementPanelPrimitivePtr> siblings;
    ORVMLayoutPlacementPanelPrimitivePtr mirrored;
    // One log for both kinds of report, "+" for select and "-" for deselect, so that a test can
    // check their relative order and repeated reports as well as the final selection.
    QStringList selections;
    int dragReports = 0;

    QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelSiblingsOfPanel(ORVMLayoutPlacementPanelPrimitive*) override
    {
        // The argument is ignored: the same list answers any panel that uses this delegate.
        return siblings;
    }
    ORVMLayoutPlacementPanelPrimitivePtr placementPanelMirroredByPanel(ORVMLayoutPlacementPanelPrimitive*) override { return mirrored; }
    QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelMirrorsOfPanel(ORVMLayoutPlacementPanelPrimitive*) override { return {}; }
    void placementPanelDidSelectCell(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell* cell) override
    {
        selections.append(QStringLiteral("+") + cell->cellIdentifier);
    }
    void placementPanelDidDeselectCell(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell* cell) override
    {
        selections.append(QStringLiteral("-") + cell->cellIdentifier);
    }
    void placementPanelDidChangeCellFrame(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell* cell, const QRectF&) override
    {
        // A null cell marks the report about a drag in progress, as opposed to one about a single
        // cell's frame. Only the former is counted.
        if (!cell)
            ++dragReports;
    }
};

// Builds a cell around a fixed-size box, or around a label when text is given. The frame is set
// last on purpose: a cell without flexible height takes its height from its content, so
// flexibleHeight has to be true before setFrame for the requested height to be kept.
ORVMLayoutPlacementPanelCellPtr PlacementTestsCell(const QString& identifier, const QRectF& frame, const QString& text = {})
{
    ORVMLayoutPlacementPanelCellPtr cell = ORVMLayoutPlacementPanelCell::cellWithIdentifier(identifier);
    cell->flexibleHeight = true;
    if (text.isEmpty()) {
        cell->primitive = MacOSSupportTest::FieldBox::make(identifier, frame.size(), false);
    } else {
        auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
        label->setValue(text);
        cell->primitive = label;
    }
    cell->setFrame(frame);
    return cell;
}

// A 300 x 200 panel with margins of 10, shown in a root view whose window has an undo manager;
// "payee" at (20, 20, 60, 20), "amount" at (120, 20, 50, 20), "memo" at (20, 80, 100, 20).
struct PlacementTestsPanel {
    // Fills the panel before the undo manager is attached to the root, so the tests start with an
    // empty history. The view pointer is fetched only after the root has been shown and laid out,
    // which puts the view in place at 320 x 220, inside the 340 x 240 root.
    explicit PlacementTestsPanel(bool withLabels = false)
    {
        panel->setSize(QSizeF(300, 200));
        panel->setMargin(QMarginsF(10, 10, 10, 10));
        panel->addPlacementPanelCell(
            PlacementTestsCell(QStringLiteral("payee"), QRectF(20, 20, 60, 20), withLabels ? QStringLiteral("Pay to") : QString()));
        panel->addPlacementPanelCell(
            PlacementTestsCell(QStringLiteral("amount"), QRectF(120, 20, 50, 20), withLabels ? QStringLiteral("$ 125.00") : QString()));
        panel->addPlacementPanelCell(
            PlacementTestsCell(QStringLiteral("memo"), QRectF(20, 80, 100, 20), withLabels ? QStringLiteral("Memo") : QString()));
        panel->setDelegate(delegate);
        // Without this the manager would group by event; here userStep opens and closes the groups
        // itself, so the tests decide what one undo takes back.
        undo->setGroupsByEvent(false);
        orvmSetUndoManagerForWindow(&root, undo);
        root.setBackgroundColor(QColor(Qt::white));
        root.setRootPrimitive(panel);
        root.resize(340, 240);
        root.show();
        root.updatePrimitiveLayoutIfNeeded();
        view = panel->placementPanelView();
    }
    ORVMLayoutPlacementPanelCell* cell(const QString& identifier) const { return panel->cellWithIdentifier(identifier).get(); }
    // A whole press: down at `from`, dragged to `to`, up (with the modifiers held at the press).
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Press, a single move and release share one undo group. The view receives the whole
        // distance in one move event, so a drag from (30, 30) to (45, 50) is one offset of (15,
        // 20).
        userStep([&] {
            QTest::mousePress(view, Qt::LeftButton, modifiers, from);
            QTest::mouseMove(view, to);
            QTest::mouseRelease(view, Qt::LeftButton, modifiers, to);
        });
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        userStep([&] { QTest::mouseClick(view, Qt::LeftButton, modifiers, at); });
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        userStep([&] { QTest::keyClick(view, key, modifiers); });
    }
    // One user action makes one undo step, as one event does in the running application.
    void userStep(const std::function<void()>& action)
    {
        // Begin and end must stay paired: a group left open would swallow the next step and leave
        // undo() with the wrong unit to revert.
        undo->beginUndoGrouping();
        action();
        undo->endUndoGrouping();
    }
    QStringList selected() const
    {
        QStringList names;
        for (const ORVMLayoutPlacementPanelCellPtr& cell : view->selectedCells())
            names.append(cell->cellIdentifier);
        // Sorted so that the expected lists do not depend on the order in which the view keeps its
        // selected cells; tests write the names alphabetically.
        names.sort();
        return names;
    }

    // The panel, delegate and undo manager are declared before root. Members are destroyed in
    // reverse order, so the root goes first, while these are still held here.
    std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> panel = std::make_shared<ORVMLayoutPlacementPanelPrimitive>();
    std::shared_ptr<PlacementTestsDelegate> delegate = std::make_shared<PlacementTestsDelegate>();
    std::shared_ptr<orv::UndoManager> undo = std::make_shared<orv::UndoManager>();
    ORVMLayoutRootView root;
    // Borrowed pointer to a child widget of root, null until the end of the constructor. It must
    // not be deleted here or used after the fixture is gone.
    ORVMLayoutPlacementPanelView* view = nullptr;
};

} // namespace

// The margins add to the panel's size: 300 + 10 + 10 by 200 + 10 + 10 gives 320 x 220, and the
// view takes just that size. It also ties the two coordinate systems together: payee's frame
// starts at x 20 in the view, which is frameX 10 behind the left margin of 10.
TEST(PlacementPanel, MeasuresItsSizePlusMarginsAndHostsItsViewInTheRootView)
{
    PlacementTestsPanel fixture;
    EXPECT_EQ(fixture.panel->canonicalSize(), QSizeF(320, 220));
    EXPECT_EQ(fixture.view->parentWidget(), &fixture.root);
    EXPECT_EQ(fixture.view->size(), QSize(320, 220));
    EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->hostView(), fixture.view);
    EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->frameX(), 10) << "positions count from the margins";
    // The children sit at their cells in the view's space, padded off the side handles.
    EXPECT_EQ(fixture.cell(QStringLiteral("amount"))->primitive->frame().origin(), QPointF(120 + 4, 20));
}

// Runs one fixture through a chain of clicks, each starting from the selection the previous one
// left, so the steps cannot be reordered. The press points lie well inside the cells, away from
// the edges where a press would take a handle and resize.
TEST(PlacementPanel, ClicksSelectExtendAndClearTheSelection)
{
    PlacementTestsPanel fixture;
    fixture.click(QPoint(30, 30));
    EXPECT_EQ(fixture.selected(), QStringList{"payee"});
    fixture.click(QPoint(130, 30));
    EXPECT_EQ(fixture.selected(), QStringList{"amount"});
    fixture.click(QPoint(30, 90), Qt::ShiftModifier);
    EXPECT_EQ(fixture.selected(), (QStringList{"amount", "memo"}));
    // A plain click on a selected cell keeps the whole selection.
    fixture.click(QPoint(130, 30));
    EXPECT_EQ(fixture.selected(), (QStringList{"amount", "memo"}));
    // Shift-click on a selected cell deselects it and starts no drag.
    fixture.drag(QPoint(130, 30), QPoint(160, 60), Qt::ShiftModifier);
    EXPECT_EQ(fixture.selected(), QStringList{"memo"});
    // The press deselected amount, so the following move of (30, 30) must leave its frame alone.
    EXPECT_EQ(fixture.cell(QStringLiteral("amount"))->frame(), QRectF(120, 20, 50, 20));
    // A click on empty space clears the selection and makes the drag inert.
    fixture.drag(QPoint(250, 150), QPoint(200, 100));
    EXPECT_TRUE(fixture.selected().isEmpty());
    EXPECT_EQ(fixture.view->dragAction(), ORVMLayoutPlacementPanelView::DragNothing);
    EXPECT_EQ(fixture.view->dragOffset(), QPointF(0, 0));
    // The log in order: a plain click on another cell deselects before it selects ("-payee",
    // "+amount"). The second "+amount" comes from the plain click on the already selected cell,
    // which is reported again although the selection does not change.
    EXPECT_EQ(fixture.delegate->selections, (QStringList{"+payee", "-payee", "+amount", "+memo", "+amount", "-amount", "-memo"}));
}

// The same point is probed twice, and only the selection differs: unselected, the hidden cell is
// not found; selected, it is hit on its body.
TEST(PlacementPanel, AHiddenCellCanBeClickedOnlyWhileSelected)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* payee = fixture.cell(QStringLiteral("payee"));
    payee->setHidden(true);
    qint64 edge = -1;
    EXPECT_EQ(fixture.view->cellAtPoint(QPointF(30, 30), &edge), nullptr);
    // Selecting through the panel is the way in here, since a click cannot reach a hidden cell
    // that is not selected yet.
    fixture.panel->setSelectedCell(payee);
    EXPECT_EQ(fixture.view->cellAtPoint(QPointF(30, 30), &edge).get(), payee);
    EXPECT_EQ(edge, ORVMLayoutPlacementPanelView::Body);
}

// The handles straddle the frame's edges: payee ends at x 80, yet a point at 82 still hits its
// right handle. Without flexible height the point at y 18 misses the cell, as the frame starts at
// 20, and y 21 falls to the body.
TEST(PlacementPanel, HandlesAreFoundOnTheEdgesAndOnlyCellsOfFlexibleHeightHaveTopAndBottomOnes)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* payee = fixture.cell(QStringLiteral("payee")); // (20, 20, 60, 20)
    struct PlacementTestsHit {
        QPointF point;
        bool flexible;
        qint64 edge;
        bool hit;
    };
    const PlacementTestsHit cases[] = {
        {{18, 30}, true, ORVMLayoutPlacementPanelView::LeftHandle, true},
        {{82, 30}, true, ORVMLayoutPlacementPanelView::RightHandle, true},
        {{50, 18}, true, ORVMLayoutPlacementPanelView::TopHandle, true},
        {{50, 42}, true, ORVMLayoutPlacementPanelView::BottomHandle, true},
        {{50, 30}, true, ORVMLayoutPlacementPanelView::Body, true},
        {{50, 18}, false, ORVMLayoutPlacementPanelView::Body, false}, // no top handle: outside the frame
        {{50, 21}, false, ORVMLayoutPlacementPanelView::Body, true}, // where the top handle would be: the body
    };
    for (const PlacementTestsHit& test : cases) {
        // The cases share one cell, so each has to set the flexibility for itself.
        payee->flexibleHeight = test.flexible;
        // Starts at a value that no case expects, so the check below also proves that cellAtPoint
        // wrote the edge. On a miss it still reports Body, which means callers have to test the
        // returned cell and not the edge.
        qint64 edge = -1;
        const ORVMLayoutPlacementPanelCellPtr found = fixture.view->cellAtPoint(test.point, &edge);
        EXPECT_EQ(found.get() == payee, test.hit) << test.point.x() << "," << test.point.y();
        EXPECT_EQ(edge, test.edge) << test.point.x() << "," << test.point.y();
    }
}

// Calls the view's mouse methods directly because QTest takes whole-point positions, and the
// rounding needs fractions: (30, 30) to (42.4, 26.4) is an offset of (12.4, -3.6), which must
// become (12, -4). Cutting off the decimals would give -3.
TEST(PlacementPanel, ADragShowsTheMoveAndCommitsItAtMouseUpAsOneUndoableMove)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* payee = fixture.cell(QStringLiteral("payee"));
    fixture.view->mouseDown(QPointF(30, 30), Qt::NoModifier);
    fixture.view->mouseDragged(QPointF(42.4, 26.4));
    EXPECT_EQ(fixture.view->dragAction(), ORVMLayoutPlacementPanelView::DragMove);
    EXPECT_EQ(fixture.view->dragOffset(), QPointF(12, -4)) << "whole points";
    // offsetRectForCell is the frame plus the drag offset, 20 + 12 and 20 - 4. It is where the
    // cell is shown, while frame() still gives the committed place.
    EXPECT_EQ(fixture.view->offsetRectForCell(payee), QRectF(32, 16, 60, 20));
    EXPECT_EQ(payee->frame(), QRectF(20, 20, 60, 20)) << "nothing is committed while dragging";
    EXPECT_EQ(fixture.delegate->dragReports, 1);
    fixture.view->mouseUp();
    EXPECT_EQ(payee->frame(), QRectF(32, 16, 60, 20));
    // The offset has to return to zero together with the commit; otherwise the cell would be shown
    // moved twice, at 32 + 12.
    EXPECT_EQ(fixture.view->dragOffset(), QPointF(0, 0));
    EXPECT_EQ(fixture.view->clickedCell(), nullptr);
    EXPECT_EQ(fixture.undo->undoActionName(), QStringLiteral("Move"));

    fixture.undo->undo();
    EXPECT_EQ(payee->frame(), QRectF(20, 20, 60, 20));
    fixture.undo->redo();
    EXPECT_EQ(payee->frame(), QRectF(32, 16, 60, 20));
}

// Clamping works per cell and not on the selection as a block, so the distance between selected
// cells may change. Amount would land at 320 and is held at 310 - 50 = 260, while payee moves the
// full 200 to 220.
TEST(PlacementPanel, MovingCellsStopAtTheMarginsEachOnItsOwn)
{
    PlacementTestsPanel fixture;
    fixture.click(QPoint(30, 30));
    fixture.click(QPoint(130, 30), Qt::ShiftModifier);
    // 200 to the right: the content area ends at 310.
    fixture.drag(QPoint(130, 30), QPoint(330, 30));
    EXPECT_EQ(fixture.cell(QStringLiteral("amount"))->frame(), QRectF(260, 20, 50, 20)) << "its right edge on the margin";
    EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->frame(), QRectF(220, 20, 60, 20)) << "moved by the whole offset";
    // Up and left beyond the margins.
    fixture.drag(QPoint(270, 30), QPoint(2, 2));
    // The second offset is (-268, -28). Amount would reach (-8, -8) and payee (-48, -8); both are
    // held at the margin corner and end up on top of each other. The press at (270, 30) lies in
    // both cells, but both are selected, so either one keeps the selection and drags the pair.
    EXPECT_EQ(fixture.cell(QStringLiteral("amount"))->frame().topLeft(), QPointF(10, 10));
    EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->frame().topLeft(), QPointF(10, 10));
    EXPECT_EQ(fixture.cell(QStringLiteral("memo"))->frame(), QRectF(20, 80, 100, 20)) << "unselected cells stay";
}

// A resize by a handle moves one edge and keeps the opposite one. With payee's right edge at 80
// and a minimum width of 16, the left edge can go no further than 64. Toward the margins the
// limits are 10 and 310 across and 10 and 210 down, hence 310 - 20 = 290 wide and 210 - 20 = 190
// high.
TEST(PlacementPanel, ResizingByTheHandlesKeepsTheMinimumAndStopsAtTheMargins)
{
    struct PlacementTestsResize {
        QPoint from;
        QPoint to;
        QRectF expected;
    };
    // payee is (20, 20, 60, 20), flexible; the view is 320 x 220 with margins of 10.
    const PlacementTestsResize cases[] = {
        {{20, 30}, {120, 30}, QRectF(64, 20, 16, 20)}, // left handle past the right edge: 16 wide, right edge kept
        {{20, 30}, {-50, 30}, QRectF(10, 20, 70, 20)}, // left handle past the margin: on the margin
        {{80, 30}, {400, 30}, QRectF(20, 20, 290, 20)}, // right handle past the view: width − right margin
        {{80, 30}, {30, 30}, QRectF(20, 20, 16, 20)}, // right handle past the left edge: 16 wide
        {{50, 40}, {50, 300}, QRectF(20, 20, 60, 190)}, // bottom handle past the view
        {{50, 20}, {50, 0}, QRectF(20, 10, 60, 30)}, // top handle past the margin
    };
    for (const PlacementTestsResize& test : cases) {
        // A new fixture for each case, so that the selection, drag state and undo history of one
        // cannot reach the next.
        PlacementTestsPanel fixture;
        fixture.drag(test.from, test.to);
        // Read after the release: unlike the offset, the drag action keeps its value until a later
        // press sets another.
        EXPECT_EQ(fixture.view->dragAction(), ORVMLayoutPlacementPanelView::DragResize);
        EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->frame(), test.expected) << test.to.x() << "," << test.to.y();
        EXPECT_EQ(fixture.undo->undoActionName(), QStringLiteral("Resize"));
        fixture.undo->undo();
        EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->frame(), QRectF(20, 20, 60, 20));
    }
}

// A plain arrow goes to the next multiple of 9 in its direction and does not add 9: from 10 right
// to 18, from 18 left to 9, from 21 up to 18. With Shift or Control held the cell moves by one
// point, from 9 to 10 and from 20 to 21.
TEST(PlacementPanel, ArrowKeysNudgeSnappedToTheGridOrByOnePointAndStayInTheView)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* payee = fixture.cell(QStringLiteral("payee"));
    payee->setFrame(QRectF(10, 20, 60, 20));
    fixture.panel->setSelectedCell(payee);
    fixture.view->setFocus();
    fixture.key(Qt::Key_Right);
    EXPECT_EQ(payee->frame().x(), 18);
    fixture.key(Qt::Key_Left);
    EXPECT_EQ(payee->frame().x(), 9);
    fixture.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(payee->frame().x(), 10);
    fixture.key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(payee->frame().y(), 21);
    fixture.key(Qt::Key_Up);
    EXPECT_EQ(payee->frame().y(), 18);
    // Near an edge a keyboard move stops at the view's bounds, even inside the margins.
    payee->setFrame(QRectF(1, 1, 60, 20));
    fixture.key(Qt::Key_Left, Qt::ShiftModifier);
    fixture.key(Qt::Key_Left, Qt::ShiftModifier);
    // The first key press takes x from 1 to 0 and the second has no room left. The limit is the
    // view's edge at 0 and not the margin at 10 that stops a mouse drag.
    EXPECT_EQ(payee->frame().topLeft(), QPointF(0, 1));
    payee->setFrame(QRectF(259, 1, 60, 20));
    fixture.key(Qt::Key_Right);
    // The next multiple after 259 is 261, but 320 - 60 = 260 is the last x that fits, so the
    // bounds win over the grid.
    EXPECT_EQ(payee->frame().x(), 260) << "snapping to 261 would stick out of the 320-wide view";
    fixture.undo->undo();
    // One undo reverts just the last key press, because key() runs as its own user step.
    EXPECT_EQ(payee->frame().x(), 259);
}

// When snapping, only the sign of the offset shows in the result: +1 takes the width from 60 to
// 63, -1 takes it from 63 to 54 and the height from 20 to 18. An axis with offset 0 is left as it
// is, so the height of 20 stays off the grid in the first call. Unsnapped, -50 is applied as
// given, and 54 - 50 = 4 passes below the 16 that limits a handle drag.
TEST(PlacementPanel, ResizingByAnOffsetSnapsTheSizeAndHasNoMinimum)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* payee = fixture.cell(QStringLiteral("payee"));
    fixture.panel->resizeCell(payee, QPointF(1, 0), true);
    EXPECT_EQ(payee->frame().size(), QSizeF(63, 20));
    fixture.panel->resizeCell(payee, QPointF(-1, -1), true);
    EXPECT_EQ(payee->frame().size(), QSizeF(54, 18));
    fixture.panel->resizeCell(payee, QPointF(-50, 0), false);
    EXPECT_EQ(payee->frame().size(), QSizeF(4, 18));
}

TEST(PlacementPanel, LinkedPanelsLoseTheirSelectionTogetherAndMoveTogether)
{
    PlacementTestsPanel front;
    PlacementTestsPanel back;
    // Each delegate needs both panels, as either panel may be the one that is pressed and asks for
    // its siblings.
    front.delegate->siblings = {front.panel, back.panel};
    back.delegate->siblings = {front.panel, back.panel};

    front.click(QPoint(30, 30));
    back.click(QPoint(130, 30), Qt::ShiftModifier); // extending: the front keeps its selection
    EXPECT_EQ(front.selected(), QStringList{"payee"});
    EXPECT_EQ(back.selected(), QStringList{"amount"});

    // Dragging the front's selected cell moves the back's selected cell by the same offset.
    front.drag(QPoint(30, 30), QPoint(45, 50));
    // The offset is (15, 20): 20 + 15 and 20 + 20 here, 120 + 15 and 20 + 20 in the back panel,
    // which received no mouse event for this drag.
    EXPECT_EQ(front.cell(QStringLiteral("payee"))->frame(), QRectF(35, 40, 60, 20));
    EXPECT_EQ(back.cell(QStringLiteral("amount"))->frame(), QRectF(135, 40, 50, 20));
    EXPECT_EQ(back.view->dragOffset(), QPointF(0, 0));
    // The links last only for the drag. Both sides must drop them at mouse-up, or a later drag
    // would start with the panels of this one.
    EXPECT_TRUE(back.view->linkedPanels().isEmpty());
    EXPECT_TRUE(front.view->linkedPanels().isEmpty());

    // A click on empty space in one clears both.
    front.click(QPoint(250, 150));
    EXPECT_TRUE(front.selected().isEmpty());
    EXPECT_TRUE(back.selected().isEmpty());
    // The back panel tells its own delegate about the deselection, even though the click went to
    // the front.
    EXPECT_EQ(back.delegate->selections.last(), QStringLiteral("-amount"));
}

// Shrinking the panel pushes cells left until their right edges are inside, and puts the size and
// the cell positions in one undo step. Payee ends at 80, within the new limit of 100, and does not
// move.
TEST(PlacementPanel, ResizingThePanelIsUndoableAndMovesCellsBackInside)
{
    PlacementTestsPanel fixture;
    fixture.panel->setSize(QSizeF(300, 200)); // the same size: nothing recorded
    // Holds only if building the fixture recorded nothing either.
    EXPECT_FALSE(fixture.undo->canUndo());
    fixture.userStep([&] { fixture.panel->setSize(QSizeF(90, 200)); });
    EXPECT_EQ(fixture.view->width(), 110);
    // Content area x 10..100: amount (50 wide) ends on the right edge; memo (100 wide) sticks out left.
    EXPECT_EQ(fixture.cell(QStringLiteral("amount"))->frame().topLeft(), QPointF(50, 20));
    // Only the right edge is enforced: 100 - 100 = 0, so a cell as wide as this one starts left of
    // the margin at 10.
    EXPECT_EQ(fixture.cell(QStringLiteral("memo"))->frame().topLeft(), QPointF(0, 80));
    EXPECT_EQ(fixture.cell(QStringLiteral("payee"))->frame().topLeft(), QPointF(20, 20));
    fixture.undo->undo();
    EXPECT_EQ(fixture.panel->size(), QSizeF(300, 200));
    EXPECT_EQ(fixture.cell(QStringLiteral("amount"))->frame().topLeft(), QPointF(120, 20));
    EXPECT_EQ(fixture.cell(QStringLiteral("memo"))->frame().topLeft(), QPointF(20, 80));
}

// Positions are clamped to the content area, the width to the whole view. An x of 1000 is held at
// 310 - 50 = 260; -40 becomes -30 in the view and is held at 10, which reads back as frameX 0. A
// width of 500 is cut to 320, and only x 0 leaves room for that.
TEST(PlacementPanel, OwnerEditsOfThePositionAndSizeAreClamped)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* amount = fixture.cell(QStringLiteral("amount"));
    amount->setFrameX(1000);
    EXPECT_EQ(amount->frame().x(), 260) << "against the content's right edge";
    amount->setFrameX(-40);
    EXPECT_EQ(amount->frame().x(), 10);
    EXPECT_EQ(amount->frameX(), 0);
    amount->setFrameY(50);
    EXPECT_EQ(amount->frame().y(), 60);
    amount->setFrameWidth(500);
    EXPECT_EQ(amount->frame(), QRectF(0, 60, 320, 20)) << "cut to the view and moved to its left edge";
    EXPECT_EQ(amount->valueForKey(QStringLiteral("frameWidth")).toDouble(), 320);
    // Access by key name has to act on the same property as the setter and getter above, and the
    // call reports whether the key was accepted.
    ASSERT_TRUE(amount->setValueForKey(50.0, QStringLiteral("frameWidth")));
    EXPECT_EQ(amount->frame().width(), 50);
}

TEST(PlacementPanel, ACellWithoutFlexibleHeightTakesItsContentsHeight)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* memo = fixture.cell(QStringLiteral("memo")); // content 100 x 20
    // Switched off before setFrame, so the requested height of 70 gives way to the content's 20.
    memo->flexibleHeight = false;
    memo->setFrame(QRectF(30, 90, 100, 70));
    EXPECT_EQ(memo->frame(), QRectF(30, 90, 100, 20));
    memo->setFrameWidth(80);
    EXPECT_EQ(memo->frame().height(), 20);
    // The panel is given the child, finds the cell that holds it and measures the height again;
    // position and width stay.
    fixture.panel->primitiveNeedsViewResizing(memo->primitive.get());
    EXPECT_EQ(memo->frame(), QRectF(30, 90, 80, 20)) << "a height of the largest double is recomputed";
}

// The probe has an identifier but no primitive, and then the identifier alone decides. Once both
// cells have a primitive, these must match as well, which sets the twin from copy() apart.
// Equality has to be symmetric, and equal cells need equal hashes, or lookups in hashed containers
// would miss them.
TEST(PlacementPanel, CellsAreEqualByIdentifierAndABareProbeMatchesEitherWayRound)
{
    PlacementTestsPanel fixture;
    const ORVMLayoutPlacementPanelCellPtr probe = ORVMLayoutPlacementPanelCell::cellWithIdentifier(QStringLiteral("payee"));
    ORVMLayoutPlacementPanelCell* payee = fixture.cell(QStringLiteral("payee"));
    ASSERT_NE(payee, nullptr);
    EXPECT_TRUE(payee->isEqual(probe.get()));
    EXPECT_TRUE(probe->isEqual(payee));
    EXPECT_EQ(probe->hash(), payee->hash());
    const ORVMLayoutPlacementPanelCellPtr twin = payee->copy();
    EXPECT_FALSE(twin->isEqual(payee)) << "another primitive under the same identifier";
    EXPECT_FALSE(payee->isEqual(twin.get()));
    EXPECT_EQ(fixture.panel->cellWithIdentifier(QStringLiteral("unknown")), nullptr);
    // Adding an equal cell again keeps one.
    fixture.panel->addPlacementPanelCell(fixture.panel->cellWithIdentifier(QStringLiteral("payee")));
    EXPECT_EQ(fixture.panel->cells().size(), 3);
}

// The copy must share no child with the original, or laying out one panel would move the contents
// of the other.
TEST(PlacementPanel, ACopyHasItsOwnCellsAndChildren)
{
    PlacementTestsPanel fixture;
    const auto copy = std::static_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(fixture.panel->copy());
    EXPECT_EQ(copy->size(), QSizeF(300, 200));
    EXPECT_EQ(copy->margin(), QMarginsF(10, 10, 10, 10));
    ASSERT_EQ(copy->cells().size(), 3);
    const ORVMLayoutPlacementPanelCellPtr payee = copy->cellWithIdentifier(QStringLiteral("payee"));
    ASSERT_TRUE(payee);
    EXPECT_NE(payee->primitive, fixture.cell(QStringLiteral("payee"))->primitive);
    EXPECT_EQ(payee->frame(), QRectF(20, 20, 60, 20));
    EXPECT_EQ(copy->primitives().size(), 3);
    // The copied cells and the copied child list have to refer to the same objects; two separate
    // copies of a child would leave the cell pointing at one that the panel does not lay out.
    EXPECT_TRUE(copy->primitives().contains(payee->primitive));
    // Asks for the existing view, which a fresh copy does not have: the original's view is not
    // carried over.
    EXPECT_EQ(copy->existingPlacementPanelView(), nullptr);
}

TEST(PlacementPanel, ChildrenAreAlignedInTheirCells)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCell* memo = fixture.cell(QStringLiteral("memo"));
    memo->primitive = MacOSSupportTest::FieldBox::make(QStringLiteral("memo"), QSizeF(40, 20), false);
    memo->primitive->setHorizontalAligment(2);
    // The memo cell has just been given another child, so the panel's child list has to be set
    // again to contain it.
    fixture.panel->setPrimitives(
        {fixture.cell(QStringLiteral("payee"))->primitive, fixture.cell(QStringLiteral("amount"))->primitive, memo->primitive});
    // Set by hand because the test calls the child layout directly instead of running a full
    // layout pass. The 40-wide child leaves 60 of the 100 points free, 30 on either side, so it
    // starts at 20 + 30 = 50.
    memo->primitive->setConstrainingFrameSize(QSizeF(100, DBL_MAX));
    fixture.panel->subPrimtivesLayoutAtFramePoint(QPointF(10, 10));
    EXPECT_EQ(memo->primitive->frame().origin(), QPointF(50, 80)) << "30 right of the cell's left edge";
}

// Uses the labelled cells and selects two of them, so that selected and unselected cells appear in
// one picture.
TEST(PlacementPanel, AScreenshotShowsCellsSelectionAndHandles)
{
    PlacementTestsPanel fixture(true);
    fixture.click(QPoint(30, 30));
    fixture.click(QPoint(130, 30), Qt::ShiftModifier);
    fixture.root.updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&fixture.root, QStringLiteral("placement-panel.png")));
}

// Follows a child with a real widget through layout, press, drag and release. The widget must be
// transparent for mouse events, or it would take the press that should select and drag its cell.
TEST(PlacementPanel, ChildWidgetsLiveInThePanelViewTakeNoClicksAndFollowADrag)
{
    PlacementTestsPanel fixture;
    ORVMLayoutPlacementPanelCellPtr field = ORVMLayoutPlacementPanelCell::cellWithIdentifier(QStringLiteral("field"));
    field->flexibleHeight = true;
    field->primitive = MacOSSupportTest::FieldBox::make(QStringLiteral("field"), QSizeF(80, 20), true);
    fixture.panel->addPlacementPanelCell(field);
    // The cell is added after the fixture's layout pass, so its host view is set here, before the
    // frame; the layout that follows then gives the widget its geometry.
    field->setHostView(fixture.view);
    field->setFrame(QRectF(150, 120, 80, 20));
    fixture.root.updatePrimitiveLayoutIfNeeded();
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(field->primitive->viewInfo()->nativeView().get());
    ASSERT_NE(widgetView, nullptr);
    QWidget* widget = widgetView->widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), fixture.view);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(widget->geometry(), QRect(150 + 4, 120, 80 - 8, 20)) << "the cell less its side padding";

    // Pressing on the widget presses the cell; while dragging, the widget follows the cell.
    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::NoModifier, QPoint(160, 130));
    EXPECT_EQ(fixture.selected(), QStringList{"field"});
    QTest::mouseMove(fixture.view, QPoint(170, 100));
    // The widget is moved by the layout and not by the mouse event itself, so a pass is needed
    // before its geometry can be read. The offset of (10, -30) puts the cell at (160, 90), and the
    // padding of 4 puts the widget at 164.
    fixture.root.updatePrimitiveLayoutIfNeeded();
    EXPECT_EQ(widget->geometry().topLeft(), QPoint(160 + 4, 90));
    EXPECT_EQ(field->frame().topLeft(), QPointF(150, 120)) << "committed only at mouse-up";
    QTest::mouseRelease(fixture.view, Qt::LeftButton, Qt::NoModifier, QPoint(170, 100));
    fixture.root.updatePrimitiveLayoutIfNeeded();
    EXPECT_EQ(field->frame().topLeft(), QPointF(160, 90));
    // Same place as during the drag: the commit replaces the offset by the new frame without a
    // visible jump.
    EXPECT_EQ(widget->geometry().topLeft(), QPoint(160 + 4, 90));
}

// Complements the hit tests: the padding inside a cell has to be wide enough that the part of a
// side handle lying within the frame does not cover the child.
TEST(PlacementPanel, TheSideHandlesStayOffTheCellsContent)
{
    PlacementTestsPanel fixture(true);
    fixture.root.updatePrimitiveLayoutIfNeeded();
    for (const QString& identifier : {QStringLiteral("payee"), QStringLiteral("amount"), QStringLiteral("memo")}) {
        SCOPED_TRACE(qPrintable(identifier));
        ORVMLayoutPlacementPanelCell* cell = fixture.cell(identifier);
        ASSERT_TRUE(cell && cell->primitive);
        const QRectF content = cell->primitive->frame().toQRectF();
        // The shown rectangle is used because handles belong to where the cell appears; with no
        // drag in progress it equals the frame.
        const QRectF shown = fixture.view->offsetRectForCell(cell);
        EXPECT_TRUE(shown.contains(content)) << "inside its cell";
        for (const auto& handle : ORVMLayoutPlacementPanelView::handlesOfRect(shown, false))
            EXPECT_FALSE(handle.second.intersects(content)) << "handle " << handle.first << " covers the content";
    }
}
