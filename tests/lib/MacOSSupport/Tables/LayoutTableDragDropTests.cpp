/*
 * These tests drive a layout table with hand-made drag, mouse, key and menu events and check what
 * reaches its data source and delegate. Most build a fixture window whose source records each drop
 * it is asked about and each it performs. A drag passes from the view to the source's validation,
 * whose answer decides the action and the indicator; a drop or an accepted paste then ends in the
 * perform call. Drag runner, beep hook and clipboard are shared by the whole process, so tests
 * that replace the first two restore them.
 */
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "MacOSSupport/Tables/ORVMLayoutTableViewDropIndicator.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A type of the tests' own, which lets them tell data the table accepts from plain text it does
// not.
const QString LayoutTableDragDropTestsType = QStringLiteral("application/x-test-payee");

// Rows of one section with a fixed height; payees travel as text and as their own type.
class LayoutTableDragDropTestsSource : public ORVCLayoutTablePrimitiveDataSource,
                                       public ORVCLayoutTablePrimitiveDelegate,
                                       public ORVMLayoutTablePrimitiveDragging {
public:
    struct Drop {
        ORVCLayoutRowIndexPath path;
        quint64 location = 0;
        QList<ORVMPasteboardItem> items;
        bool fromPasteboard = false;
    };

    qint64 rows = 12;
    double rowHeight = 30;
    // What validation returns for each drop; a test sets it to Qt::IgnoreAction to make the source
    // refuse.
    Qt::DropAction answer = Qt::CopyAction;
    QList<Drop> validated;
    QList<Drop> performed;

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return rows; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("Payee %1").arg(path.row);
    }
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath&, double) override
    {
        return rowHeight;
    }
    // Naming a type here is what makes the table view accept drops, and data without this type is
    // turned away before validation.
    QStringList draggedTypesForTablePrimitive(ORVCLayoutTablePrimitive*) override { return {LayoutTableDragDropTestsType}; }
    std::optional<ORVMPasteboardItem> tablePrimitivePasteboardItemForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                    const ORVCLayoutRowIndexPath& path) override
    {
        if (path.row == 7)
            return std::nullopt; // a row that cannot be dragged
        const QByteArray name = QStringLiteral("Payee %1").arg(path.row).toUtf8();
        // The same name under two types: the text serves other applications, the own type serves
        // the table.
        return ORVMPasteboardItem{{QStringLiteral("text/plain"), name}, {LayoutTableDragDropTestsType, name}};
    }
    Qt::DropAction tablePrimitiveValidateDrop(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                              const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        // Recorded whatever the answer is, so the length of the list also shows whether the source
        // was asked at all.
        validated.append(Drop{path, location, info.items, info.fromPasteboard});
        return answer;
    }
    bool tablePrimitivePerformDragOperation(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                            const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        performed.append(Drop{path, location, info.items, info.fromPasteboard});
        return true;
    }
};

class LayoutTableDragDropTestsPlainSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 3; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath&) override
    {
        return {};
    }
};

// A window with a table in a scroll area 200 points high.
struct LayoutTableDragDropTestsWindow {
    explicit LayoutTableDragDropTestsWindow(qint64 rows = 12, double rowHeight = 30)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scrollArea = qobject_cast<QScrollArea*>(ORVMLayoutRootView::makeScrollArea(&view));
        layout->addWidget(scrollArea);
        // Set before the source is attached to the table, so the first layout already works with
        // these rows and heights.
        source->rows = rows;
        source->rowHeight = rowHeight;
        auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
        row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
        // Rows as the application lays them out: the text padded off the row's edges.
        ORVCLayoutInsetMetrics padding;
        padding.leftOffset = 6;
        padding.rightOffset = 6;
        padding.topOffset = 7;
        padding.bottomOffset = 7;
        row->setInsetMetrics(padding);
        table->setTemplatePrimitive(row);
        // One object serves as delegate and data source; a test that wants its drag support gone
        // has to replace it in both roles.
        table->setDelegate(source);
        table->setDataSource(source);
        table->setContextualMenu(&menu);
        menu.addAction(QStringLiteral("Delete Payee"));
        view->setRootPrimitive(table);
        window.resize(300, 200);
        // The result is kept because a constructor cannot use ASSERT_TRUE, which returns a
        // value-less return; each test checks it first.
        active = MacOSSupportTest::showActive(&window);
        view->updatePrimitiveLayoutIfNeeded();
        // Fetched after the layout, which is what gives the table its view.
        tableView = table->tableView();
    }

    // A point in the table view's coordinates, 40 to the right of the row's left edge and the
    // given offset below its top. The row's frame must exist, so this does not suit a table
    // without rows.
    QPoint at(quint64 row, double offset) const
    {
        return table->frameForRowIndex(row).toQRectF().topLeft().toPoint() + QPoint(40, int(offset));
    }
    // Moves are delivered only to the widget that took the drag's entry, so a new drag enters first.
    Qt::DropAction dragTo(QPoint point, const QMimeData* data)
    {
        // Drags are told apart by the address of their data. Calling this again with the same
        // object continues the drag, so a test that starts a second drag with it has to clear
        // `entered` first.
        if (data != entered) {
            enter(point, data);
            entered = data;
        }
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(tableView, &move);
        // A move that was not accepted is reported as IgnoreAction, so callers can check for
        // refusal with a single value.
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    void enter(QPoint point, const QMimeData* data)
    {
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(tableView, &enter);
    }

    QWidget window;
    QMenu menu;
    // The raw pointers refer to objects inside the window or the table; they are filled in by the
    // constructor and hold only as long as the fixture does.
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* scrollArea = nullptr;
    std::shared_ptr<ORVMLayoutTablePrimitive> table = std::make_shared<ORVMLayoutTablePrimitive>();
    std::shared_ptr<LayoutTableDragDropTestsSource> source = std::make_shared<LayoutTableDragDropTestsSource>();
    ORVMLayoutTableView* tableView = nullptr;
    const QMimeData* entered = nullptr;
    bool active = false;
};

// Builds drag data with one separate item per name, carrying the tests' own type and no text. The
// caller owns the result.
QMimeData* LayoutTableDragDropTestsPayees(std::initializer_list<const char*> names)
{
    QList<ORVMPasteboardItem> items;
    for (const char* name : names)
        items.append(ORVMPasteboardItem{{LayoutTableDragDropTestsType, QByteArray(name)}});
    return ORVMLayoutTablePasteboard::mimeDataForItems(items);
}

// Row frames are in the table view's coordinates, but the drop indicator is a sibling of that
// view. Shifting by the view's position brings both into their common parent's coordinates.
QRectF LayoutTableDragDropTestsInParent(const ORVMLayoutTableView* view, const ORVCLayoutRect& frame)
{
    return frame.toQRectF().translated(view->pos());
}

} // namespace

TEST(LayoutTableDragDrop, TheDropLocationFollowsThePointerWithinTallRowsAndTheIndicatorShowsIt)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    ASSERT_TRUE(fixture.tableView);
    EXPECT_TRUE(fixture.tableView->acceptDrops()) << "the data source names dragged types";
    std::unique_ptr<QMimeData> data(LayoutTableDragDropTestsPayees({"Acme"}));

    struct Case {
        quint64 row;
        double offset;
        quint64 expectedRow;
        quint64 expectedLocation;
    };
    // Location 1 means the line above the row, 0 means on the row. In rows 30 high, offset 3 of
    // row 2 gives the line above row 2, offset 26 the line above row 3, and offset 15 row 2
    // itself.
    for (const Case& test : QList<Case>{{2, 3, 2, 1}, {2, 26, 3, 1}, {2, 15, 2, 0}, {0, 1, 0, 1}}) {
        EXPECT_EQ(fixture.dragTo(fixture.at(test.row, test.offset), data.get()), Qt::CopyAction);
        EXPECT_EQ(fixture.tableView->dropRowIndex(), test.expectedRow) << test.row << "+" << test.offset;
        EXPECT_EQ(fixture.tableView->dropLocation(), test.expectedLocation) << test.row << "+" << test.offset;
        ASSERT_FALSE(fixture.source->validated.isEmpty());
        EXPECT_EQ(fixture.source->validated.last().path.row, test.expectedRow);
        EXPECT_EQ(fixture.source->validated.last().items.size(), 1);
        ASSERT_TRUE(fixture.tableView->isDropIndicatorShown());
        ORVMLayoutTableViewDropIndicator* indicator = fixture.tableView->dropIndicator();
        EXPECT_EQ(indicator->separatorStyle(), test.expectedLocation == 1);
        EXPECT_EQ(indicator->parentWidget(), fixture.tableView->parentWidget());
        ASSERT_EQ(indicator->frameRects().size(), 1);
        // Uses the expected row, not the one under the pointer: for offset 26 in row 2 the line
        // has to lie on the top edge of row 3.
        const QRectF row = LayoutTableDragDropTestsInParent(fixture.tableView, fixture.table->frameForRowIndex(test.expectedRow));
        if (test.expectedLocation == 0) {
            EXPECT_EQ(indicator->frameRects().first(), row) << "the row is outlined";
            // The outline goes round the row's text, not through it.
            const ORVCLayoutPrimitivePtr shown = fixture.table->primitiveForRowIndex(test.expectedRow);
            ASSERT_TRUE(shown);
            const QRectF text = LayoutTableDragDropTestsInParent(fixture.tableView, shown->contentRect());
            EXPECT_TRUE(indicator->geometry().contains(text.toAlignedRect())) << "text inside the outline";
        } else
            EXPECT_DOUBLE_EQ(indicator->frameRects().first().center().y(), row.top()) << "the line lies on the row's top edge";
    }
    // The last case left a line at the top of the table; this brings back the outline round row 2
    // for the screenshot.
    fixture.dragTo(fixture.at(2, 15), data.get());
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&fixture.window, QStringLiteral("layout-table-drop-indicator.png")));

    // The lowest points of the last row ask for a drop after it: (last section, its row count).
    fixture.table->scrollRowIndexToVisible(11);
    // Offset 28 is near the bottom of row 11, the last of 12. The resulting path has row 12, which
    // equals the row count and names no existing row, so a data source must accept it as "at the
    // end".
    fixture.dragTo(fixture.at(11, 28), data.get());
    EXPECT_EQ(fixture.source->validated.last().path, (ORVCLayoutRowIndexPath{0, 12}));
    EXPECT_EQ(fixture.source->validated.last().location, 1);

    fixture.source->answer = Qt::IgnoreAction;
    EXPECT_EQ(fixture.dragTo(fixture.at(11, 15), data.get()), Qt::IgnoreAction) << "the data source refuses";
    EXPECT_FALSE(fixture.tableView->isDropIndicatorShown());

    QMimeData other;
    other.setText(QStringLiteral("plain text only"));
    fixture.source->answer = Qt::CopyAction;
    // The count is taken before the foreign data arrives; if it stays the same, the type was
    // rejected without asking the source, which would now say yes.
    const qsizetype asked = fixture.source->validated.size();
    EXPECT_EQ(fixture.dragTo(fixture.at(11, 15), &other), Qt::IgnoreAction) << "a type the table does not take";
    EXPECT_EQ(fixture.source->validated.size(), asked);
}

TEST(LayoutTableDragDrop, ShortRowsTakeDropsOnlyOnThemAndATableWithoutRowsRefusesDrops)
{
    // With rows 20 high there is no room for separate line zones, so offsets 1 and 19, near the
    // edges, still mean the row itself.
    LayoutTableDragDropTestsWindow fixture(12, 20);
    ASSERT_TRUE(fixture.active);
    std::unique_ptr<QMimeData> data(LayoutTableDragDropTestsPayees({"Acme"}));
    for (const double offset : {1.0, 10.0, 19.0}) {
        fixture.dragTo(fixture.at(3, offset), data.get());
        EXPECT_EQ(fixture.tableView->dropRowIndex(), 3);
        EXPECT_EQ(fixture.tableView->dropLocation(), 0) << offset;
    }

    LayoutTableDragDropTestsWindow empty(0);
    ASSERT_TRUE(empty.tableView);
    // The point is given directly, since there is no row to take a frame from.
    EXPECT_EQ(empty.dragTo(QPoint(40, 10), data.get()), Qt::IgnoreAction);
    EXPECT_FALSE(empty.tableView->isDropIndicatorShown());
    EXPECT_TRUE(empty.source->validated.isEmpty()) << "no row: the data source is not asked";
}

TEST(LayoutTableDragDrop, TheInsertionLineBetweenTwoSelectedRowsUsesTheTextBackgroundColour)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    fixture.table->setSelectedRowIndexes({2, 3});
    std::unique_ptr<QMimeData> data(LayoutTableDragDropTestsPayees({"Acme"}));
    // Offset 2 in row 3 puts the line between rows 2 and 3, both selected. A line in the highlight
    // colour would not show against them, so it takes the Base colour.
    fixture.dragTo(fixture.at(3, 2), data.get());
    ORVMLayoutTableViewDropIndicator* indicator = fixture.tableView->dropIndicator();
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(indicator->selectedBackground());
    EXPECT_EQ(indicator->markColor(), indicator->palette().color(QPalette::Base));
    // Now the line lies between rows 1 and 2, and one selected neighbour is not enough for the
    // other colour.
    fixture.dragTo(fixture.at(2, 2), data.get());
    EXPECT_FALSE(indicator->selectedBackground()) << "row 1 above the line is not selected";
    EXPECT_EQ(indicator->markColor(), indicator->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST(LayoutTableDragDrop, ADropGoesToTheDataSourceAndEndsTheDrag)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    std::unique_ptr<QMimeData> data(LayoutTableDragDropTestsPayees({"Acme", "Bolt & Co"}));
    fixture.dragTo(fixture.at(4, 15), data.get());
    ASSERT_TRUE(fixture.tableView->isDropIndicatorShown());
    // The drop is sent at the same point as the last move, as it would be in a real drag, so it
    // lands on the target already validated.
    QDropEvent drop(fixture.at(4, 15), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(fixture.tableView, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(fixture.source->performed.size(), 1);
    EXPECT_EQ(fixture.source->performed.first().path, (ORVCLayoutRowIndexPath{0, 4}));
    EXPECT_EQ(fixture.source->performed.first().location, 0);
    ASSERT_EQ(fixture.source->performed.first().items.size(), 2) << "each dragged item arrives apart";
    EXPECT_EQ(fixture.source->performed.first().items.at(1).value(LayoutTableDragDropTestsType), QByteArray("Bolt & Co"));
    // After the drop the target is back to "no row" with location 1, the state between drags.
    EXPECT_EQ(fixture.tableView->dropRowIndex(), ORVCLayoutNotFound);
    EXPECT_EQ(fixture.tableView->dropLocation(), 1);
    EXPECT_EQ(fixture.tableView->dropIndicator(), nullptr) << "the indicator goes with the drag";

    // Leaving hides the indicator and keeps the target.
    fixture.entered = nullptr; // a new drag
    // With `entered` cleared the enter event is sent again, although the data object is the one
    // from the finished drag.
    fixture.dragTo(fixture.at(5, 15), data.get());
    QDragLeaveEvent leave;
    QApplication::sendEvent(fixture.tableView, &leave);
    EXPECT_FALSE(fixture.tableView->isDropIndicatorShown());
    // Unlike a drop, leaving does not reset the target row; it is still row 5 with the indicator
    // hidden.
    EXPECT_EQ(fixture.tableView->dropRowIndex(), 5);

    // The application retargets a drop through the table.
    fixture.table->setDropRowIndexPath(ORVCLayoutRowIndexPath{0, 9}, 1);
    EXPECT_EQ(fixture.tableView->dropRowIndex(), 9);
    EXPECT_EQ(fixture.tableView->dropLocation(), 1);
    // Without a path there is no row to be above, so the location becomes 0 although 1 was passed.
    fixture.table->setDropRowIndexPath(std::nullopt, 1);
    EXPECT_EQ(fixture.tableView->dropRowIndex(), ORVCLayoutNotFound);
    EXPECT_EQ(fixture.tableView->dropLocation(), 0);
}

TEST(LayoutTableDragDrop, MovingSidewaysFromASelectedRowDragsTheSelectionAndMovingDownSelectsARange)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    QList<QList<ORVMPasteboardItem>> dragged;
    QPixmap image;
    // The runner takes the place of running the drag, which would otherwise wait for a real
    // pointer. It notes the items and the picture and reports a move. It refers to local
    // variables, so it must be replaced before the test ends.
    const auto previous = ORVMLayoutTableView::setDragRunner([&](QDrag* drag) {
        dragged.append(ORVMLayoutTablePasteboard::itemsFromMimeData(drag->mimeData()));
        image = drag->pixmap();
        return Qt::MoveAction;
    });
    ORVMLayoutTableView* view = fixture.tableView;
    const auto moveTo = [&](QPoint point) {
        // A move event has no button of its own; the left button goes in as held down, which marks
        // the move as part of a press.
        QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
    };

    fixture.table->setSelectedRowIndexes({1, 2, 3});
    QTest::mousePress(view, Qt::LeftButton, {}, fixture.at(2, 15));
    // Four points sideways are still taken as an unsteady click, nine start the drag.
    moveTo(fixture.at(2, 15) + QPoint(4, 0));
    EXPECT_TRUE(dragged.isEmpty()) << "not far enough yet";
    moveTo(fixture.at(2, 15) + QPoint(9, 1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, fixture.at(2, 15) + QPoint(9, 1));
    ASSERT_EQ(dragged.size(), 1);
    ASSERT_EQ(dragged.first().size(), 3) << "every selected row";
    EXPECT_EQ(dragged.first().at(0).value(QStringLiteral("text/plain")), QByteArray("Payee 1"));
    // Three rows of 30 each.
    EXPECT_EQ(image.height(), 90) << "a picture of the three rows";
    // A press that turned into a drag does not count as a click on the row.
    EXPECT_EQ(view->clickedRow(), ORVCLayoutNotFound);
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{1, 2, 3})) << "a drag keeps the selection";

    // A press on an unselected row moving down over three rows selects the range and never drags.
    QTest::mousePress(view, Qt::LeftButton, {}, fixture.at(4, 15));
    // The moves go through rows 5 and 6 in turn, mostly downwards with just 3 points sideways,
    // which makes this a range selection from row 4 and not a drag.
    for (quint64 row = 5; row <= 6; ++row)
        moveTo(fixture.at(row, 15) + QPoint(3, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, fixture.at(6, 15));
    EXPECT_EQ(dragged.size(), 1);
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{4, 5, 6}));

    // Control-pressing a selected row deselects it at once; moving then neither drags nor selects.
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, fixture.at(5, 15));
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{4, 6}));
    // Twenty points sideways would start a drag from a selected row, but row 5 has just lost its
    // selection.
    moveTo(fixture.at(5, 15) + QPoint(20, 0));
    moveTo(fixture.at(1, 15));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, fixture.at(1, 15));
    EXPECT_EQ(dragged.size(), 1);
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{4, 6}));

    // A row without an item does not drag.
    fixture.table->setSelectedRowIndexes({7});
    // Row 7 is the one for which the source gives no pasteboard item, so nothing is left to drag
    // and the call reports false.
    EXPECT_FALSE(view->beginDragOfLineItemsForRow(7));
    // Puts the earlier runner back, as this one refers to `dragged` and `image`, which end with
    // the test.
    ORVMLayoutTableView::setDragRunner(previous);
}

TEST(LayoutTableDragDrop, WhileTheDragImageIsMadeSelectedRowsLoseTheirSelectionColour)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    fixture.table->setSelectedRowIndexes({2});
    ORVCLayoutPrimitive* row = fixture.table->primitiveForRowIndex(2).get();
    EXPECT_EQ(fixture.table->stackIndexColorForPrimitive(row), fixture.tableView->rowSelectionColor());
    // The flag changes just the colour the table reports for the row; the selection itself stays,
    // so nothing has to be selected again afterwards.
    fixture.table->setBuildingDragImage(true);
    EXPECT_EQ(fixture.table->stackIndexColorForPrimitive(row), QColor(Qt::transparent));
    fixture.table->setBuildingDragImage(false);

    // The drag is made without being run, so the test owns it and can look at its picture.
    std::unique_ptr<QDrag> drag(fixture.tableView->makeDragForRow(2, fixture.at(2, 5)));
    ASSERT_TRUE(drag);
    const QImage picture = drag->pixmap().toImage();
    const QColor selection = fixture.tableView->rowSelectionColor();
    int selectionPixels = 0;
    // Counts the pixels that have exactly the selection colour. One would be enough to show that
    // the row was painted as selected.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            selectionPixels += picture.pixelColor(x, y).rgb() == selection.rgb();
    EXPECT_EQ(selectionPixels, 0) << "the row is pictured unselected";
    // The hot spot is the pointer's place within the picture: 40 across, as at() puts it, and 5
    // down from the top of the row.
    EXPECT_EQ(drag->hotSpot(), QPoint(40, 5));
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{2}));
    // Making the drag sets the flag for the picture and must clear it again, otherwise the row
    // would go on looking unselected on the screen.
    EXPECT_FALSE(fixture.table->buildingDragImage());
}

TEST(LayoutTableDragDrop, TheRowMenuOutlinesTheRowsItAppliesTo)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTableView* view = fixture.tableView;
    EXPECT_EQ(view->contextualMenu(), &fixture.menu);
    // Rows 1 and 2 are selected first, so the click on row 4 lands outside the selection and the
    // later one on row 2 inside it.
    fixture.table->setSelectedRowIndexes({1, 2});

    QContextMenuEvent onOther(QContextMenuEvent::Mouse, fixture.at(4, 15), view->mapToGlobal(fixture.at(4, 15)));
    QApplication::sendEvent(view, &onOther);
    EXPECT_TRUE(onOther.isAccepted());
    EXPECT_TRUE(fixture.menu.isVisible());
    // The clicked row is available while the menu is open, which is how a menu action learns the
    // row it is meant for.
    EXPECT_EQ(fixture.table->clickedRowIndexPath(), (ORVCLayoutOptionalIndexPath{ORVCLayoutRowIndexPath{0, 4}}));
    ASSERT_TRUE(view->isDropIndicatorShown());
    ASSERT_EQ(view->dropIndicator()->frameRects().size(), 1);
    EXPECT_EQ(view->dropIndicator()->frameRects().first(), LayoutTableDragDropTestsInParent(view, fixture.table->frameForRowIndex(4)))
        << "a row outside the selection: just that row";
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{4})) << "the right-clicked row is selected first";
    fixture.menu.hide();
    EXPECT_FALSE(view->isDropIndicatorShown()) << "closing the menu hides the outline";
    EXPECT_EQ(view->clickedRow(), 4) << "the clicked row stays until the next press";

    fixture.table->setSelectedRowIndexes({1, 2});
    QContextMenuEvent onSelected(QContextMenuEvent::Mouse, fixture.at(2, 15), view->mapToGlobal(fixture.at(2, 15)));
    QApplication::sendEvent(view, &onSelected);
    ASSERT_TRUE(view->isDropIndicatorShown());
    ASSERT_EQ(view->dropIndicator()->frameRects().size(), 1) << "consecutive rows share one outline";
    // The expected outline is the union of both row frames, a single rectangle 60 high for two
    // rows of 30.
    const QRectF both = LayoutTableDragDropTestsInParent(view, fixture.table->frameForRowIndex(1))
                            .united(LayoutTableDragDropTestsInParent(view, fixture.table->frameForRowIndex(2)));
    EXPECT_EQ(view->dropIndicator()->frameRects().first(), both);
    EXPECT_EQ(fixture.table->selectedRowIndexes(), (ORVCLayoutIndexSet{1, 2})) << "a click inside the selection keeps it";
    fixture.menu.hide();

    fixture.table->setContextualMenu(nullptr);
    QContextMenuEvent withoutMenu(QContextMenuEvent::Mouse, fixture.at(2, 15), view->mapToGlobal(fixture.at(2, 15)));
    QApplication::sendEvent(view, &withoutMenu);
    // Without a menu the event stays unaccepted, so a parent widget may handle it.
    EXPECT_FALSE(withoutMenu.isAccepted());
    EXPECT_FALSE(fixture.menu.isVisible());
}

TEST(LayoutTableDragDrop, CopyAndPasteRoundTripThroughTheClipboard)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTableView* view = fixture.tableView;
    int beeps = 0;
    // The hook counts beeps instead of sounding them. It refers to a local variable, so the old
    // hook is put back at the end.
    const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
    view->setFocus();
    fixture.table->setSelectedRowIndexes({1, 3});
    QTest::keySequence(view, QKeySequence::Copy);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), QStringLiteral("Payee 1\nPayee 3")) << "other applications read the rows as lines";
    EXPECT_EQ(ORVMLayoutTablePasteboard::itemsFromMimeData(copied).size(), 2);

    // The selection moves to row 5 so that the place of the paste can be told from the copied rows
    // 1 and 3.
    fixture.table->setSelectedRowIndexes({5});
    QTest::keySequence(view, QKeySequence::Paste);
    ASSERT_EQ(fixture.source->performed.size(), 1);
    // A reference into the source's list, usable as long as nothing is added to it; the checks
    // further down read just the size of the list.
    const LayoutTableDragDropTestsSource::Drop& pasted = fixture.source->performed.first();
    EXPECT_TRUE(pasted.fromPasteboard);
    // A paste is put to the source as a drop on the line above row 6, which is the line below the
    // selected row 5.
    EXPECT_EQ(pasted.path, (ORVCLayoutRowIndexPath{0, 6})) << "below the selection";
    EXPECT_EQ(pasted.location, 1);
    ASSERT_EQ(pasted.items.size(), 2);
    EXPECT_EQ(pasted.items.at(1).value(LayoutTableDragDropTestsType), QByteArray("Payee 3"));
    EXPECT_EQ(beeps, 0);

    fixture.source->answer = Qt::IgnoreAction;
    // The source now refuses, so the paste reports failure and beeps once without reaching the
    // perform call.
    EXPECT_FALSE(view->pasteFromClipboard());
    EXPECT_EQ(fixture.source->performed.size(), 1) << "a refused paste takes nothing";
    EXPECT_EQ(beeps, 1);
    fixture.table->setSelectedRowIndexes({7});
    EXPECT_FALSE(view->copySelectedRows()) << "a row without an item writes nothing";
    // A copy that yields no item leaves the earlier clipboard contents alone, and unlike the
    // refused paste it does not beep.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Payee 1\nPayee 3"));
    EXPECT_EQ(beeps, 1);

    // A table whose data source does not take part leaves the keys to others.
    auto plain = std::make_shared<LayoutTableDragDropTestsPlainSource>();
    // The new source has no drag support. The delegate goes as well, because the old source filled
    // that role too.
    fixture.table->setDataSource(plain);
    fixture.table->setDelegate(nullptr);
    // The event is built by hand, since QTest::keySequence gives no way to see whether it was
    // accepted.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(view, &copy);
    EXPECT_FALSE(copy.isAccepted());
    EXPECT_EQ(beeps, 1);
    ORVMSetBeepHook(previous);
}

TEST(LayoutTableDragDrop, DamagedItemDataFromOutsideIsReadAsWhatTheDataOffers)
{
    // The lengths are given explicitly because one array starts with a zero byte, and without a
    // length QByteArray would stop there and be empty.
    for (const QByteArray& damaged : {QByteArray("\xff\xff\xff\xff", 4), QByteArray("\x00\x00\x00\x02\x7f\xff\xff\xff", 8), QByteArray()}) {
        QMimeData data;
        data.setData(ORVMLayoutTablePasteboard::itemsMimeType(), damaged);
        data.setData(LayoutTableDragDropTestsType, "Acme");
        const QList<ORVMPasteboardItem> items = ORVMLayoutTablePasteboard::itemsFromMimeData(&data);
        // When the item list cannot be read, the formats offered next to it make up one item. The
        // unreadable format is left out of that item, so it is not passed on to a data source.
        ASSERT_EQ(items.size(), 1) << damaged.toHex().constData();
        EXPECT_EQ(items.first().value(LayoutTableDragDropTestsType), QByteArray("Acme"));
        EXPECT_FALSE(items.first().contains(ORVMLayoutTablePasteboard::itemsMimeType()));
    }
}

TEST(LayoutTableDragDrop, NearTheScrollAreasEdgeADragScrollsStepByStep)
{
    // Sixty rows of 30 are 1800 high, far more than the 200 of the scroll area.
    LayoutTableDragDropTestsWindow fixture(60);
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTableView* view = fixture.tableView;
    QScrollBar* bar = fixture.scrollArea->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    std::unique_ptr<QMimeData> data(LayoutTableDragDropTestsPayees({"Acme"}));
    const QWidget* viewport = fixture.scrollArea->viewport();
    // Turns a height within the visible part into a point of the table. It has to be worked out
    // anew after each scroll, because the table moves under the viewport and an old result would
    // point somewhere else.
    const auto inTable = [&](int viewportY) { return view->mapFromGlobal(viewport->mapToGlobal(QPoint(40, viewportY))); };

    fixture.dragTo(inTable(100), data.get());
    EXPECT_FALSE(view->isAutoScrolling()) << "away from the edges";
    fixture.dragTo(inTable(viewport->height() - 5), data.get());
    EXPECT_TRUE(view->isAutoScrolling());
    // Kept from before the first step, to show that the target moves on even though no further
    // move event arrives.
    const quint64 firstTarget = view->dropRowIndex();
    // The steps are called directly, so the test does not have to wait for the timer.
    EXPECT_TRUE(view->autoScrollStep());
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(view->autoScrollStep());
    EXPECT_GT(view->dropRowIndex(), firstTarget) << "the drop target follows the scrolling";
    // The source is asked again for the row that scrolled under the pointer, so its answer does
    // not belong to a row that has moved away.
    EXPECT_EQ(fixture.source->validated.last().path.row, view->dropRowIndex());

    fixture.dragTo(inTable(100), data.get());
    EXPECT_FALSE(view->isAutoScrolling()) << "back from the edge";
    fixture.dragTo(inTable(2), data.get());
    EXPECT_TRUE(view->isAutoScrolling()) << "the top edge scrolls back";
    const int scrolled = bar->value();
    EXPECT_TRUE(view->autoScrollStep());
    EXPECT_LT(bar->value(), scrolled);
    // Sent while scrolling is on; without a stop here the table would go on scrolling after the
    // drag had gone elsewhere.
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->isAutoScrolling()) << "the drag left";

    // At the very top nothing scrolls, so no timer runs.
    bar->setValue(0);
    // The pointer is as near the edge as before, but with the bar at 0 there is nothing left to
    // scroll to.
    fixture.dragTo(inTable(2), data.get());
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FALSE(view->autoScrollStep());
}

TEST(LayoutTableDragDrop, NearTheEdgeARangeSelectionScrollsAndGrows)
{
    LayoutTableDragDropTestsWindow fixture(60);
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTableView* view = fixture.tableView;
    QScrollBar* bar = fixture.scrollArea->verticalScrollBar();
    const QWidget* viewport = fixture.scrollArea->viewport();
    const auto inTable = [&](int viewportY) { return view->mapFromGlobal(viewport->mapToGlobal(QPoint(40, viewportY))); };
    // The bar is still at 0, so height 15 is the middle of row 0, and the range starts there.
    QTest::mousePress(view, Qt::LeftButton, {}, inTable(15));
    const QPoint edge = inTable(viewport->height() - 3);
    QMouseEvent move(QEvent::MouseMove, edge, view->mapToGlobal(edge), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(view->isAutoScrolling());
    // The last index in the set is the lower end of the range, the first is its start, which must
    // stay at row 0 while the range grows.
    const quint64 before = *fixture.table->selectedRowIndexes().rbegin();
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(view->autoScrollStep());
    EXPECT_GT(bar->value(), 0);
    EXPECT_GT(*fixture.table->selectedRowIndexes().rbegin(), before) << "the range grows with the scrolling";
    EXPECT_EQ(*fixture.table->selectedRowIndexes().begin(), 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, edge);
    // Letting go of the button must end the scrolling, or the range would go on growing without a
    // press.
    EXPECT_FALSE(view->isAutoScrolling());
}

namespace {

// A row showing a push button that counts its clicks.
class LayoutTableDragDropTestsButtonRow : public ORVCLayoutPrimitive {
public:
    // The view info marks the primitive as one that shows a native view; the button itself is made
    // later, when the view is asked for.
    LayoutTableDragDropTestsButtonRow() { setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>()); }
    QString className() const override { return QStringLiteral("LayoutTableDragDropTestsButtonRow"); }
    QSizeF canonicalSize() const override { return QSizeF(120, 30); }
    ORVCLayoutNativeViewPtr useNSViewFromCache() override
    {
        auto* button = new QPushButton(QStringLiteral("Reconcile"));
        // The handler captures nothing and counts in a static member, so it does not depend on the
        // primitive that made the button.
        QObject::connect(button, &QPushButton::clicked, [] { ++clicks; });
        return std::make_shared<ORVMLayoutWidgetView>(button);
    }
    // Nothing is pooled: each request makes a new button, and a returned one is dropped along with
    // its last reference.
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr&) override {}
    // One count for all rows, so it also carries over between tests; a test sets it to 0 before it
    // starts.
    static inline int clicks = 0;

protected:
    // Copies have to be of this class, as its constructor is what gives them the view info and so
    // a button.
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<LayoutTableDragDropTestsButtonRow>(); }
};

class LayoutTableDragDropTestsTracking : public LayoutTableDragDropTestsSource {
public:
    bool tracks = false;
    // Gives a definite yes or no each time, never an empty answer, and reads `tracks` anew so that
    // a test can change it midway.
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive*,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        return tracks;
    }
};

// The widget shown for a row, or null when the row has no primitive, the primitive no view info,
// or the view is missing or of another kind.
QWidget* LayoutTableDragDropTestsRowWidget(ORVMLayoutTablePrimitive& table, quint64 row)
{
    const ORVCLayoutPrimitivePtr primitive = table.primitiveForRowIndex(row);
    auto* view =
        primitive && primitive->viewInfo() ? dynamic_cast<ORVMLayoutWidgetView*>(primitive->viewInfo()->nativeView().get()) : nullptr;
    return view ? view->widget() : nullptr;
}

} // namespace

TEST(LayoutTableDragDrop, APressOnARowsControlSelectsTheRowUnlessItIsTheOnlySelectedRow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    ORVMLayoutRootView* view = nullptr;
    layout->addWidget(ORVMLayoutRootView::makeScrollArea(&view));
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    table->setTemplatePrimitive(std::make_shared<LayoutTableDragDropTestsButtonRow>());
    auto source = std::make_shared<LayoutTableDragDropTestsTracking>();
    table->setDelegate(source);
    table->setDataSource(source);
    view->setRootPrimitive(table);
    window.resize(300, 300);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    view->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(table->tableView());
    LayoutTableDragDropTestsButtonRow::clicks = 0;
    // The button is looked up for each click, since a row may show another one by then. The ASSERT
    // leaves just this lambda, not the test, so a missing button is reported and the test goes on.
    const auto click = [&](quint64 row, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* button = LayoutTableDragDropTestsRowWidget(*table, row);
        ASSERT_TRUE(button) << row;
        QTest::mouseClick(button, Qt::LeftButton, modifiers, button->rect().center());
    };

    click(3);
    EXPECT_EQ(table->selectedRowIndexes(), (ORVCLayoutIndexSet{3})) << "the press selects the row";
    EXPECT_EQ(LayoutTableDragDropTestsButtonRow::clicks, 0) << "and does not reach the button";
    EXPECT_TRUE(table->tableView()->isInFirstResponderChain());
    click(3);
    EXPECT_EQ(LayoutTableDragDropTestsButtonRow::clicks, 1) << "the only selected row's controls get their clicks";
    // Shift extends the selection from row 3 to row 5. The press is used up by that, so the count
    // stays at 1.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (ORVCLayoutIndexSet{3, 4, 5}));
    EXPECT_EQ(LayoutTableDragDropTestsButtonRow::clicks, 1);

    source->tracks = true;
    // Row 8 is not selected, yet its button gets the click, because the delegate now answers yes;
    // the selection stays at 3 to 5.
    click(8);
    EXPECT_EQ(LayoutTableDragDropTestsButtonRow::clicks, 2) << "the delegate lets the control track the press";
    EXPECT_EQ(table->selectedRowIndexes(), (ORVCLayoutIndexSet{3, 4, 5}));
}

namespace {

// A delegate that takes "deletePayee:" from the row menu and reads the row it was opened for.
class LayoutTableDragDropTestsMenuDelegate : public ORVCLayoutTablePrimitiveDelegate, public ORVMResponder {
public:
    // The action keeps plain pointers to the table and to this delegate, so the table must still
    // exist whenever the action is sent.
    explicit LayoutTableDragDropTestsMenuDelegate(ORVMLayoutTablePrimitive* table)
    {
        // The clicked row is read when the action runs, not when the delegate is made, so it is
        // the row of the latest right-click.
        addAction(QStringLiteral("deletePayee:"), [this, table](QObject*) { deleted.append(table->clickedRowIndexPath()); });
    }
    QList<ORVCLayoutOptionalIndexPath> deleted;
};

} // namespace

TEST(LayoutTableDragDrop, TheRowMenusActionsReachTheTablesDelegate)
{
    LayoutTableDragDropTestsWindow fixture;
    ASSERT_TRUE(fixture.active);
    // Takes over from the fixture's source as delegate; the source goes on supplying the rows.
    auto delegate = std::make_shared<LayoutTableDragDropTestsMenuDelegate>(fixture.table.get());
    fixture.table->setDelegate(delegate);
    QMenu menu;
    QAction* remove = ORVMActionRouter::makeAction(QStringLiteral("deletePayee:"), QStringLiteral("Delete Payee"), &menu);
    menu.addAction(remove);
    // Has the actions validated each time the menu is shown, which is why `remove` can be checked
    // as soon as the menu is open.
    ORVMActionRouter::validateOnShow(&menu);
    fixture.table->setContextualMenu(&menu);
    ORVMLayoutTableView* view = fixture.tableView;
    // The table view gets the focus so that an action without a fixed target finds its way to the
    // table and on to its delegate.
    view->setFocus();

    QContextMenuEvent event(QContextMenuEvent::Mouse, fixture.at(6, 15), view->mapToGlobal(fixture.at(6, 15)));
    QApplication::sendEvent(view, &event);
    ASSERT_TRUE(menu.isVisible());
    EXPECT_TRUE(remove->isEnabled()) << "the delegate takes the action";
    // Triggered while the menu is still open, as when a user picks the entry.
    remove->trigger();
    menu.hide();
    ASSERT_EQ(delegate->deleted.size(), 1);
    EXPECT_EQ(delegate->deleted.first(), (ORVCLayoutOptionalIndexPath{ORVCLayoutRowIndexPath{0, 6}}));

    // A delegate that is gone is simply not asked.
    fixture.table->setDelegate(nullptr);
    delegate.reset();
    // Both calls start at the table view. With the delegate gone nothing there takes the action,
    // so validation and sending report false.
    EXPECT_FALSE(ORVMActionRouter::validateAction(QStringLiteral("deletePayee:"), nullptr, nullptr, view));
    EXPECT_FALSE(ORVMActionRouter::sendAction(QStringLiteral("deletePayee:"), nullptr, {}, view));
}
