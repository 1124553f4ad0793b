/*
 * Runs a layout table in a real window and checks how keyboard focus, row selection, scrolling and
 * the row menu act on one another. A shared fixture puts a line edit above the table's scroll
 * area, so a test can park the focus outside the table and then send it in by key-view order,
 * click or context event. Row factories supply either plain labels, where the table's own view
 * gets the mouse, or panels with nested controls, where a child widget gets it first. Menu
 * lifetime is watched through guarded pointers, which turn null once the menu is deleted.
 */
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Answers the same count whatever section is asked for. The field can be changed while a table
// uses the source, but the test that does so calls reloadData() afterwards to make the table ask
// again.
class LayoutTableFocusTestsSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 rows = 40;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return rows; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // The text carries the row number, so row 4 reads "Payee 4"; the label rows show it
        // through their binding to representedObject.
        return QStringLiteral("Payee %1").arg(path.row);
    }
};

// A delegate that takes "deletePayee:" from the row menu.
class LayoutTableFocusTestsMenuDelegate : public ORVCLayoutTablePrimitiveDelegate, public ORVMResponder {
public:
    explicit LayoutTableFocusTestsMenuDelegate(ORVMLayoutTablePrimitive* table)
    {
        // The clicked row is read when the action fires, not when the menu opens, so the table
        // must still remember it then. The lambda keeps a bare table pointer: the action must not
        // fire once the table is gone. No other action is registered, which is what leaves
        // "renamePayee:" without a taker.
        addAction(QStringLiteral("deletePayee:"), [this, table](QObject*) { deleted.append(table->clickedRowIndexPath()); });
    }
    QList<ORVCLayoutOptionalIndexPath> deleted;
};

// A window with a line edit above a layout table in a scroll area.
struct LayoutTableFocusTestsWindow {
    explicit LayoutTableFocusTestsWindow(const ORVCLayoutPrimitivePtr& row, int height = 300)
    {
        // Installing the layout on the window hands it the widgets added below, so the line edit
        // and the scroll area are deleted with the window and need no deletion here.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        // The call also fills in view through its pointer argument, so it must come before
        // anything that uses view.
        scrollArea = qobject_cast<QScrollArea*>(ORVMLayoutRootView::makeScrollArea(&view));
        layout->addWidget(scrollArea);
        table->setTemplatePrimitive(row);
        table->setDataSource(source);
        view->setRootPrimitive(table);
        window.resize(360, height);
        active = MacOSSupportTest::showActive(&window);
        // Lays out at once instead of waiting for the event loop, so tests can read row frames and
        // row widgets straight after construction.
        view->updatePrimitiveLayoutIfNeeded();
    }
    // Whether the row lies wholly inside the scroll area's viewport.
    bool rowIsInSight(quint64 row) const
    {
        // Rounds outward to whole pixels, so a row cut off by even a fraction of a pixel does not
        // count as in sight. A frame from 10.4 to 30.2 is tested as 10 to 31.
        const QRect frame = table->frameForRowIndex(row).toQRectF().toAlignedRect();
        // Row frames are in the table view's coordinates. Mapping through the widget tree takes in
        // both the scroll offset and any inset of the table view; mapTo() needs the viewport to be
        // an ancestor of that view.
        const QRect inViewport(table->tableView()->mapTo(scrollArea->viewport(), frame.topLeft()), frame.size());
        return scrollArea->viewport()->rect().contains(inViewport);
    }

    // Declared first and so destroyed last: the fixture's references to the table and its source
    // are dropped while the widgets still exist.
    QWidget window;
    QLineEdit* before = new QLineEdit;
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* scrollArea = nullptr;
    std::shared_ptr<ORVMLayoutTablePrimitive> table = std::make_shared<ORVMLayoutTablePrimitive>();
    std::shared_ptr<LayoutTableFocusTestsSource> source = std::make_shared<LayoutTableFocusTestsSource>();
    bool active = false;
};

std::shared_ptr<ORVMLayoutLabelPrimitive> LayoutTableFocusTestsLabelRow()
{
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    return row;
}

// A row's panel: the payee as a label, a memo field and a check box, each control inside the
// panel's widget.
std::shared_ptr<ORVMLayoutPanelPrimitive> LayoutTableFocusTestsPanelRow()
{
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto memo = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    memo->setLength(10);
    auto cleared = std::make_shared<ORVMLayoutCheckboxPrimitive>();
    cleared->setText(QStringLiteral("Cleared"));
    panel->setPrimitives({LayoutTableFocusTestsLabelRow(), memo, cleared});
    return panel;
}

QWidget* LayoutTableFocusTestsPanelWidget(ORVMLayoutTablePrimitive& table, quint64 row)
{
    // Gives null both when the row has no primitive and when it is not a panel, as with label
    // rows, so callers check the result before clicking on it.
    auto panel = std::dynamic_pointer_cast<ORVMLayoutPanelPrimitive>(table.primitiveForRowIndex(row));
    return panel ? panel->panelWidget() : nullptr;
}

// A point of the row's panel that no control covers.
QPoint LayoutTableFocusTestsBarePoint(QWidget* panel)
{
    // Walks along the panel's middle line in steps of two pixels until childAt() finds no child.
    // With a control covering x 0 to 9, the probes at 2, 4, 6 and 8 hit it and x = 10 is returned.
    // If the whole line is covered the result is (0, 0).
    for (int x = 2; x < panel->width(); x += 2) {
        const QPoint point(x, panel->height() / 2);
        if (!panel->childAt(point))
            return point;
    }
    return {};
}

} // namespace

TEST(LayoutTableFocus, ALayoutFilesMenuBecomesTheTablesRowMenuAndLivesWithTheTable)
{
    ORVMLayoutElements::initializeMacLayout();
    orv::Error error;
    // The reader lives only inside this lambda, so the objects it returns have to stand on their
    // own once it is destroyed.
    std::optional<QHash<QString, QVariant>> keyed = [&error] {
        ORVCLayoutXMLBuilder reader;
        return reader.parseData(R"(<layout>
            <table id="payees">
              <template><label><bind field="value" keypath="representedObject"/></label></template>
              <menu title="Payee">
                <menu-item title="Delete Payee" action="deletePayee:"/>
                <menu-separator/>
                <menu-item title="Rename Payee" action="renamePayee:"/>
              </menu>
            </table>
          </layout>)",
                                QStringLiteral("payees.layout"), &error);
    }();
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    // Objects in the result are looked up by the id given in the XML.
    auto table = std::dynamic_pointer_cast<ORVMLayoutTablePrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("payees"))));
    ASSERT_TRUE(table);
    // A guarded pointer owns nothing and clears itself when the menu is deleted, which is how the
    // rest of the test follows the menu's lifetime.
    QPointer<QMenu> menu = table->contextualMenu();
    ASSERT_TRUE(menu) << "the menu child is the table's row menu";
    EXPECT_EQ(menu->title(), QStringLiteral("Payee"));
    // The separator is an action too, so Delete is at index 0 and Rename at index 2.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());

    // On screen the row menu opens over a row and its items reach the table's delegate.
    {
        LayoutTableFocusTestsWindow fixture(LayoutTableFocusTestsLabelRow());
        ASSERT_TRUE(fixture.active);
        auto shown = std::dynamic_pointer_cast<ORVMLayoutTablePrimitive>(table->copy());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->contextualMenu(), menu.data()) << "a copy keeps the menu";
        auto delegate = std::make_shared<LayoutTableFocusTestsMenuDelegate>(shown.get());
        shown->setDelegate(delegate);
        shown->setDataSource(fixture.source);
        // Takes the place of the fixture's own table; only its window, view and data source are
        // used from here on.
        fixture.view->setRootPrimitive(shown);
        fixture.view->updatePrimitiveLayoutIfNeeded();
        ORVMLayoutTableView* tableView = shown->tableView();
        ASSERT_TRUE(tableView);
        EXPECT_EQ(tableView->contextualMenu(), menu.data());
        tableView->setFocus();
        const QPoint onRow = shown->frameForRowIndex(4).toQRectF().center().toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, onRow, tableView->mapToGlobal(onRow));
        // sendEvent() returns after the handler has run, and the menu must still be open then. A
        // handler that ran the menu in a nested event loop would hold the test here until the menu
        // closed.
        QApplication::sendEvent(tableView, &event);
        ASSERT_TRUE(menu->isVisible());
        QAction* remove = menu->actions().at(0);
        EXPECT_TRUE(remove->isEnabled()) << "the delegate takes the action";
        EXPECT_FALSE(menu->actions().at(2)->isEnabled()) << "nobody takes renaming";
        remove->trigger();
        menu->hide();
        ASSERT_EQ(delegate->deleted.size(), 1);
        // Section 0, row 4: the row under the context click, carried through the menu to the
        // delegate.
        EXPECT_EQ(delegate->deleted.first(), (ORVCLayoutOptionalIndexPath{ORVCLayoutRowIndexPath{0, 4}}));

        // The read table goes; the copy on screen still shows the menu.
        keyed.reset();
        // The parsed result and this local each hold a reference to the read table, so both have
        // to go before the copy is the only table using the menu.
        table.reset();
        EXPECT_TRUE(menu) << "the copy keeps it alive";
        fixture.view->setRootPrimitive(nullptr);
        // The delegate holds a bare pointer to the table, so the two are parted while both still
        // exist. The last reference held here, shown, then ends with this scope, and only after it
        // can the menu be expected gone.
        shown->setDelegate(nullptr);
    }
    EXPECT_FALSE(menu) << "the menu goes with the last table that uses it";
}

TEST(LayoutTableFocus, ATableReplacingItsMenuLetsGoOfTheOneItTook)
{
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    QPointer<QMenu> first = new QMenu;
    // Adopting passes ownership to the table, whereas setContextualMenu() below only borrows.
    table->adoptContextualMenu(first);
    table->adoptContextualMenu(first); // taken once, deleted once
    EXPECT_EQ(table->contextualMenu(), first.data());
    auto mine = std::make_unique<QMenu>();
    const QPointer<QMenu> watched = mine.get();
    table->setContextualMenu(mine.get());
    // No events are processed between the call and this check, so the old menu has to be deleted
    // at once; a deferred deletion would leave the pointer set.
    EXPECT_FALSE(first) << "a menu set in code replaces the taken one, which is deleted";
    EXPECT_EQ(table->contextualMenu(), mine.get());
    table.reset();
    EXPECT_TRUE(watched) << "a menu set in code is not the table's to delete";
}

TEST(LayoutTableFocus, TheFocusKeepsTheLastSelectedRowInSight)
{
    // The low window cannot show all 40 rows, which puts row 30 out of sight at first.
    LayoutTableFocusTestsWindow fixture(LayoutTableFocusTestsLabelRow(), 220);
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTablePrimitive& table = *fixture.table;
    ASSERT_TRUE(table.tableView());
    EXPECT_EQ(table.fristResponderFrame(), table.frameForRowIndex(0)) << "without a selection, the first row";

    table.selectRowIndex(30, 0);
    EXPECT_EQ(table.fristResponderFrame(), table.frameForRowIndex(30));
    ORVCLayoutPrimitive& asPrimitive = table;
    // Repeating the call through a base reference shows that it is dispatched virtually. A method
    // that merely hid the base's would pass the check above and fail here.
    EXPECT_EQ(asPrimitive.fristResponderFrame(), table.frameForRowIndex(30)) << "the root view asks through the base";
    // Selecting alone must not scroll; otherwise the later check could not credit the scrolling to
    // the focus.
    ASSERT_FALSE(fixture.rowIsInSight(30));
    // Starts with the focus outside the table, so that moving to the next primitive really brings
    // it in.
    fixture.before->setFocus();
    ASSERT_TRUE(fixture.view->selectPrimitiveAfter(true, nullptr));
    EXPECT_EQ(QApplication::focusWidget(), table.tableView());
    EXPECT_TRUE(fixture.rowIsInSight(30)) << "the focus scrolled the selected row into sight";
    EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{30}));

    fixture.source->rows = 0;
    // The selected row 30 no longer exists after this, so the frame asked for must fall back to
    // the table's own bounds and not to a stale row.
    table.reloadData();
    EXPECT_EQ(table.fristResponderFrame(), table.contentBounds()) << "a table without rows keeps itself in sight";
}

TEST(LayoutTableFocus, TheSelectedRowComesFullyIntoSightWhenTheTableHasInsets)
{
    LayoutTableFocusTestsWindow fixture(LayoutTableFocusTestsLabelRow(), 220);
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTablePrimitive& table = *fixture.table;
    // The rows' widget sits inside the insets, so its rows start 60 points below the table's frame.
    table.setInsetMetrics(ORVCLayoutInsetMetrics{60, 20, 0, 0});
    fixture.view->setNeedsPrimitiveLayout();
    fixture.view->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(table.tableView());
    EXPECT_EQ(table.tableView()->geometry().topLeft(), table.contentRect().toQRectF().topLeft().toPoint());

    // The order forces scrolling down, back up, and down to the last of the 40 rows. Row frames
    // leave the inset out: a row at 600 in the rows' widget is 660 below the table's top, so
    // scrolling by the bare frame would miss by 60.
    for (const quint64 row : {30u, 2u, 39u}) {
        table.selectRowIndex(row, 0);
        fixture.before->setFocus();
        ASSERT_TRUE(fixture.view->selectPrimitiveAfter(true, nullptr));
        EXPECT_EQ(QApplication::focusWidget(), table.tableView());
        EXPECT_TRUE(fixture.rowIsInSight(row)) << "row " << row << " lies wholly in the viewport";
    }
    // The keys scroll the same way.
    QTest::keyClick(table.tableView(), Qt::Key_Home);
    EXPECT_TRUE(fixture.rowIsInSight(0));
    QTest::keyClick(table.tableView(), Qt::Key_End);
    EXPECT_TRUE(fixture.rowIsInSight(39));
}

TEST(LayoutTableFocus, AControlBeingEditedInARowKeepsTheFocusWhileThePressesSelectRows)
{
    LayoutTableFocusTestsWindow fixture(LayoutTableFocusTestsPanelRow(), 500);
    ASSERT_TRUE(fixture.active);
    ORVMLayoutTablePrimitive& table = *fixture.table;
    ORVMLayoutTableView* tableView = table.tableView();
    ASSERT_TRUE(tableView);
    // Searches the row's panel at any depth and gives null if the row has no panel. A panel row
    // holds one text field, so the first line edit found is its memo.
    const auto memoOf = [&](quint64 row) {
        QWidget* panel = LayoutTableFocusTestsPanelWidget(table, row);
        return panel ? panel->findChild<QLineEdit*>() : nullptr;
    };
    QLineEdit* memo1 = memoOf(1);
    ASSERT_TRUE(memo1);
    ASSERT_NE(memo1->parentWidget(), tableView) << "the field lies inside the row's panel";

    // Nested in a row's panel the field's press selects the row, as a row's own widget's would.
    QTest::mouseClick(memo1, Qt::LeftButton, {}, memo1->rect().center());
    EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{1}));
    EXPECT_EQ(QApplication::focusWidget(), tableView) << "nothing was being edited, so the table takes the focus";
    QTest::mouseClick(memo1, Qt::LeftButton, {}, memo1->rect().center());
    EXPECT_EQ(QApplication::focusWidget(), memo1) << "in the only selected row the field gets the press";
    QTest::keyClicks(memo1, QStringLiteral("Groceries"));

    // While it is edited, presses elsewhere in the table select rows and leave the focus with it.
    QWidget* panel0 = LayoutTableFocusTestsPanelWidget(table, 0);
    ASSERT_TRUE(panel0);
    // Clicks between the controls, so the press lands on the panel itself and no control can claim
    // it.
    QTest::mouseClick(panel0, Qt::LeftButton, {}, LayoutTableFocusTestsBarePoint(panel0));
    EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{0}));
    EXPECT_EQ(QApplication::focusWidget(), memo1);
    QLineEdit* memo2 = memoOf(2);
    ASSERT_TRUE(memo2);
    QTest::mouseClick(memo2, Qt::LeftButton, {}, memo2->rect().center());
    EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{2}));
    EXPECT_EQ(QApplication::focusWidget(), memo1) << "the press that Qt gave the other field's focus is the table's";
    EXPECT_EQ(memo1->text(), QStringLiteral("Groceries"));
    // The view counts as in the chain although a field nested in one of its rows, not the view,
    // holds the focus.
    EXPECT_TRUE(tableView->isInFirstResponderChain());
    QTest::mouseClick(memo1, Qt::LeftButton, {}, memo1->rect().center());
    EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{1})) << "its row is not the only selected one, so the table takes the press";
    EXPECT_EQ(QApplication::focusWidget(), memo1) << "and the field goes on being edited";

    // A check box holding the focus edits nothing: the table takes the focus back.
    QCheckBox* cleared2 = LayoutTableFocusTestsPanelWidget(table, 2)->findChild<QCheckBox*>();
    ASSERT_TRUE(cleared2);
    // Moves the focus off the memo, which ends the editing that had kept the table from taking it.
    cleared2->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(panel0, Qt::LeftButton, {}, LayoutTableFocusTestsBarePoint(panel0));
    EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{0}));
    EXPECT_EQ(QApplication::focusWidget(), tableView);
}

TEST(LayoutTableFocus, AContextClickOpensTheRowMenuWithoutTakingTheFocus)
{
    // With label rows the table's view receives the mouse events itself; with panel rows the panel
    // widget inside it does. Both routes must behave alike.
    for (const bool panelRows : {false, true}) {
        SCOPED_TRACE(panelRows ? "panel rows" : "label rows");
        LayoutTableFocusTestsWindow fixture(panelRows ? ORVCLayoutPrimitivePtr(LayoutTableFocusTestsPanelRow())
                                                      : ORVCLayoutPrimitivePtr(LayoutTableFocusTestsLabelRow()),
                                            500);
        ASSERT_TRUE(fixture.active);
        ORVMLayoutTablePrimitive& table = *fixture.table;
        ORVMLayoutTableView* tableView = table.tableView();
        ASSERT_TRUE(tableView);
        QMenu menu;
        menu.addAction(QStringLiteral("Delete Payee"));
        table.setContextualMenu(&menu);
        // Selects another row first, so finding row 2 selected later proves that the context click
        // changed the selection.
        table.selectRowIndex(0, 0);

        fixture.before->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), fixture.before);
        QWidget* target = panelRows ? LayoutTableFocusTestsPanelWidget(table, 2) : tableView;
        ASSERT_TRUE(target);
        // The point is in the target's own coordinates: the panel's for panel rows, the table
        // view's for label rows.
        const QPoint point = panelRows ? LayoutTableFocusTestsBarePoint(target) : table.frameForRowIndex(2).toQRectF().center().toPoint();
        // The press as the window delivers it (Qt gives the focus first), then the context
        // menu event the window makes of it.
        QTest::mousePress(target, Qt::RightButton, {}, point);
        // QTest's press does not produce a context menu event, so one is sent by hand, between
        // press and release.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
        QApplication::sendEvent(target, &event);
        QTest::mouseRelease(target, Qt::RightButton, {}, point);
        EXPECT_TRUE(menu.isVisible()) << "the row menu opens";
        EXPECT_EQ(table.selectedRowIndexes(), (ORVCLayoutIndexSet{2}))
            << "a context click selects the row it is on, as the menu acts on it";
        menu.hide();
        EXPECT_EQ(QApplication::focusWidget(), fixture.before) << "the focus stays where it was";
        EXPECT_FALSE(tableView->isInFirstResponderChain());

        // A plain click still takes the focus.
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        // The line edit that had the focus lies outside the table, so the rule that spares a field
        // being edited in a row does not apply to it.
        EXPECT_EQ(QApplication::focusWidget(), tableView);
        // The menu is a local declared after the fixture and is destroyed before it, so the table
        // has to let go of its borrowed pointer first.
        table.setContextualMenu(nullptr);
    }
}
