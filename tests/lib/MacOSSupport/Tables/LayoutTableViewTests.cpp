/*
 * Drives a table through its widget with simulated clicks, keys, focus changes and scrolling, then
 * reads the outcome back from the table primitive, the delegate's counters and the widget's
 * children. A data source with an adjustable row count feeds the tables. Each test shows its
 * window and runs a layout pass before it asks for the table's widget, since events and row frames
 * depend on both.
 */
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class LayoutTableViewTestsSource : public ORVCLayoutTablePrimitiveDataSource {
public:
    // Read afresh on each call. A test that wants another count sets it before handing the source
    // to the table, so the table never sees the default of 30.
    qint64 rows = 30;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return rows; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("Payee %1").arg(path.row);
    }
};

// Serves as both the table's delegate and its action handler, so one setDelegate() call is enough
// for the double click and Return counters to be reached.
class LayoutTableViewTestsDelegate : public ORVCLayoutTablePrimitiveDelegate, public ORVMLayoutTablePrimitiveActions {
public:
    int doubleClicks = 0;
    int returns = 0;
    // The increment comes before the comparison, so the first call already compares 1 with 0 and
    // reports the action as handled.
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) override { return ++doubleClicks > 0; }
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) override { return ++returns > 0; }
};

std::set<quint64> LayoutTableViewTestsRows(std::initializer_list<quint64> rows)
{
    return std::set<quint64>(rows);
}

} // namespace

// The steps build on one another: each click or key starts from the selection the previous one
// left, so reordering them changes the expected sets.
TEST(LayoutTableView, ClicksAndKeysSelectRowsAndTheHighlightFollowsTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    ORVMLayoutRootView* view = nullptr;
    layout->addWidget(ORVMLayoutRootView::makeScrollArea(&view));
    layout->addWidget(other);

    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    auto source = std::make_shared<LayoutTableViewTestsSource>();
    auto delegate = std::make_shared<LayoutTableViewTestsDelegate>();
    table->setDelegate(delegate);
    table->setDataSource(source);
    view->setRootPrimitive(table);
    window.resize(300, 300);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    view->updatePrimitiveLayoutIfNeeded();

    ORVMLayoutTableView* tableView = table->tableView();
    ASSERT_TRUE(tableView);
    EXPECT_EQ(tableView->parentWidget(), view);
    const ORVCLayoutRect second = table->frameForRowIndex(2);
    EXPECT_EQ(second.x, 0) << "rows are placed in the table widget's own space";
    // Computes the point anew on each use. Row frames are in the widget's own coordinates, which
    // are also what QTest expects for a position, so no mapping is needed.
    const auto centre = [&](quint64 index) { return table->frameForRowIndex(index).toQRectF().center().toPoint(); };

    QTest::mouseClick(tableView, Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(table->selectedRowIndexes(), LayoutTableViewTestsRows({2}));
    // Shift extends from the row clicked before, 2, to the one clicked now, 5, with both ends
    // included.
    QTest::mouseClick(tableView, Qt::LeftButton, Qt::ShiftModifier, centre(5));
    EXPECT_EQ(table->selectedRowIndexes(), LayoutTableViewTestsRows({2, 3, 4, 5}));
    // Control toggles a single row: 3 leaves {2, 3, 4, 5} and the selection is no longer
    // contiguous.
    QTest::mouseClick(tableView, Qt::LeftButton, Qt::ControlModifier, centre(3));
    EXPECT_EQ(table->selectedRowIndexes(), LayoutTableViewTestsRows({2, 4, 5}));
    QTest::mouseClick(tableView, Qt::LeftButton, {}, centre(4));
    EXPECT_EQ(table->selectedRowIndexes(), LayoutTableViewTestsRows({4})) << "a plain click on a selected row keeps just it";

    // Down moves on from row 4, the only one selected, to row 5, which the double click and the
    // colour check below also use.
    QTest::keyClick(tableView, Qt::Key_Down);
    EXPECT_EQ(table->selectedRowIndexes(), LayoutTableViewTestsRows({5}));
    QTest::keyClick(tableView, Qt::Key_Return);
    EXPECT_EQ(delegate->returns, 1);
    QTest::mouseDClick(tableView, Qt::LeftButton, {}, centre(5));
    EXPECT_EQ(delegate->doubleClicks, 1);

    EXPECT_TRUE(tableView->hasFocus());
    EXPECT_EQ(tableView->highlightStyle(), 1);
    EXPECT_EQ(table->rowHilightStyle(), 1);
    // Kept before the focus moves, because the same call has to give a different colour
    // afterwards.
    const QColor focused = tableView->rowSelectionColor();
    EXPECT_EQ(table->stackIndexColorForPrimitive(table->primitiveForRowIndex(5).get()), focused);
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&window, QStringLiteral("layout-table.png")));

    other->setFocus();
    EXPECT_EQ(tableView->highlightStyle(), 2) << "the focus left the table";
    EXPECT_EQ(table->rowHilightStyle(), 2);
    EXPECT_NE(tableView->rowSelectionColor(), focused);
}

// Calls the root view's own step to the next primitive rather than sending a Tab key. The focus is
// first put in the line edit, so finding it in the table afterwards is the work of that call, as
// is the selection of row 0.
TEST(LayoutTableView, TabIntoATableWithoutSelectionSelectsTheFirstRow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    ORVMLayoutRootView* view = nullptr;
    layout->addWidget(before);
    layout->addWidget(ORVMLayoutRootView::makeScrollArea(&view));
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    table->setTemplatePrimitive(std::make_shared<ORVMLayoutLabelPrimitive>());
    auto source = std::make_shared<LayoutTableViewTestsSource>();
    source->rows = 3;
    table->setDataSource(source);
    view->setRootPrimitive(table);
    window.resize(300, 300);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    view->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(table->tableView());
    EXPECT_TRUE(table->wantsFirstResponder());
    before->setFocus();
    EXPECT_TRUE(view->selectPrimitiveAfter(true, nullptr));
    EXPECT_EQ(QApplication::focusWidget(), table->tableView());
    EXPECT_EQ(table->selectedRowIndexes(), LayoutTableViewTestsRows({0}));
}

// Compares two orders of the same row widgets: the one the table's child host keeps and the one Qt
// stacks them in. They could drift apart when rows scrolled in at the top are added after the rows
// already there.
TEST(LayoutTableView, RowWidgetsStayInTheHostsOrderAsRowsComeAndGo)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&view);
    layout->addWidget(area);
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutButtonPrimitive>();
    row->bindLayoutProperty(QStringLiteral("title"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    auto source = std::make_shared<LayoutTableViewTestsSource>();
    // Far more rows than a window 200 pixels high can show, so scrolling has to bring rows in and
    // drop others.
    source->rows = 200;
    table->setDataSource(source);
    view->setRootPrimitive(table);
    window.resize(300, 200);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    view->updatePrimitiveLayoutIfNeeded();
    ORVMLayoutTableView* tableView = table->tableView();
    ASSERT_TRUE(tableView);

    // The host's widgets, back to front, as the host orders its views and as the widget stacks them.
    const auto hostOrder = [&] {
        QList<QWidget*> widgets;
        // Subviews that are not widget views, or that have no widget at the moment, are passed
        // over, so both lists hold real widgets only.
        for (const ORVCLayoutNativeViewPtr& shown : tableView->childHost().subviews())
            if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(shown.get()); widgetView && widgetView->widget())
                widgets.append(widgetView->widget());
        return widgets;
    };
    const auto stackOrder = [&] {
        QList<QWidget*> widgets;
        const QList<QWidget*> host = hostOrder();
        // Qt keeps a widget's children in stacking order, with a raised child moved to the end, so
        // this walk goes from back to front. Children the host does not list are left out, or the
        // lists could never match.
        for (QObject* child : tableView->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && host.contains(widget))
                widgets.append(widget);
        return widgets;
    };
    // Two empty lists would compare equal, so the order checks mean something only with several
    // widgets present.
    ASSERT_GT(hostOrder().size(), 3);
    EXPECT_EQ(stackOrder(), hostOrder());
    // Down (rows come in after the others), back up (rows come in before them), and a jump.
    for (const int value : {120, 400, 260, 30, 0, 2000, 1700}) {
        // Values past the end are cut to the maximum: with a maximum of 1500, both 2000 and 1700
        // would end at 1500. The layout pass that follows brings the rows up to date before the
        // orders are compared.
        area->verticalScrollBar()->setValue(std::min(value, area->verticalScrollBar()->maximum()));
        view->updatePrimitiveLayoutIfNeeded();
        EXPECT_EQ(stackOrder(), hostOrder()) << "after scrolling to " << value;
    }
}
