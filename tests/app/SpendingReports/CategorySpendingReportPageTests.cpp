// The Income & Expense page in a window of the spending book's engine, with its real calculation:
// the rows, totals, tags, bars and pie of the book worked out by hand (spendingtest::SpendingBook),
// sorting and expanding (Alt as the Option key), the drill-downs as recorded navigation, runs that
// were superseded or cancelled, the export's three sections, printing, the keyboard and pictures.
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategorySpendingPieSlices.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Reports/Public/ORVReportTimelineController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using spendingtest::midnight;

namespace {

using Page = ORVCategorySpendingReportViewController;
using RowRef = Page::RowRef;

// Stands at the end of every chain and records where the page asked to go.
class SpendingNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // The recorder is the application delegate for as long as it lives and then puts back the one
    // it found. Recorders must therefore be destroyed in the reverse order of their creation,
    // which a local variable in a test does by itself.
    SpendingNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~SpendingNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    // Nothing is opened here. Items are kept in order of arrival, so a test addresses a navigation
    // by its index: the first request is 0, the next 1. Answering true reports the request as
    // handled.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }
    // Null covers several cases: an index past the end (value() then gives a default item), an
    // item without a report definition, and a configuration of another type. A test has to assert
    // the result before reading from it.
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> spending(qsizetype index) const
    {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
        return std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition ? definition->configuration()
                                                                                                       : nullptr);
    }
    // An index without a report gives an empty string, so a comparison with an expected type fails
    // instead of crashing.
    QString reportType(qsizetype index) const
    {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
        return definition ? definition->reportType() : QString();
    }

private:
    // Borrowed, not owned: the earlier delegate has to outlive the recorder.
    ORVMResponder* m_previous;
};

// Keeps "no set" apart from "an empty set": no set reads "all", an empty one reads as an empty
// string. The IDs are sorted because a set has no fixed order, so {b, a} and {a, b} both give
// "a+b".
QString spendingTestIDs(const ORVCAccountingReportIDSet& ids)
{
    if (!ids)
        return QStringLiteral("all");
    QStringList sorted(ids->cbegin(), ids->cend());
    sorted.sort();
    return sorted.join(QLatin1Char('+'));
}

// Joins expected IDs in the same form as spendingTestIDs, so the two strings can be compared
// directly and a failure prints both sets.
QString spendingTestSorted(QStringList ids)
{
    ids.sort();
    return ids.join(QLatin1Char('+'));
}

// One book with one window and one page on it. The order of the members matters: the window works
// on the engine of the book's document, and members are destroyed from the last to the first, so
// the book outlives the window.
struct SpendingReportWindow {
    spendingtest::SpendingBook spending;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Created before the constructor body runs, and so before the modules are registered there.
    // The window then receives it as its content view controller.
    Page* page = new Page;
    // Counts the page's resultsPublished signals since construction. The waiting methods compare
    // against it, and tests use it to show that a run published nothing.
    int publishes = 0;
    // Stands in for the keys held down. The page asks for it through the source set in the
    // constructor, so a test changes this field instead of sending key events.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    SpendingReportWindow()
    {
        // The chart colour table and the page's maker, as the program registers them.
        ORVApplicationEnvironment environment;
        ORVReportsModule::registerModule(environment);
        ORVSpendingReportsModule::registerModule(environment);
        // The engine comes from the book's document, so operations started by the page calculate
        // on the very data the test has booked.
        window = std::make_unique<reporttest::EngineWindow>(spending.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        page->setKeyboardModifiersSource([this] { return modifiers; });
        // The page is also the context object of the connection, so the connection ends when the
        // page is destroyed and cannot count into a fixture that is going away.
        QObject::connect(page, &Page::resultsPublished, page, [this] { ++publishes; });
    }
    ~SpendingReportWindow()
    {
        // Some tests leave the window at another size. Going back to the starting size and letting
        // the queued events run finishes that work while the page and the book are still there;
        // the window is then destroyed explicitly, ahead of the other members. EXPECT is used
        // because ASSERT needs a function returning void and does not work in a destructor.
        window->window()->resize(900, 700);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // Loads the report through a displayable item, the same form in which the drill-downs are
    // recorded, then waits for the first result. Meant to be called once for each fixture: after a
    // first publish the wait could be met by that older result.
    bool show(const ORVCAccountingReportDefinitionRef& definition)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        return published(1);
    }
    // The number is a total since construction, not since this call. The second condition waits
    // until the engine window has no operation pending, so a test does not go on while a
    // calculation is still running.
    bool published(int times)
    {
        return processEventsUntil([&] { return publishes >= times && window->pendingOperations() == 0; });
    }
    bool refresh()
    {
        // The count is taken before the request, so a result published earlier cannot satisfy the
        // wait. At least one new publish is needed, whatever the total was.
        const int before = publishes;
        page->refreshDataForReportRootConfiguration(page->reportDefinition());
        return processEventsUntil([&] { return publishes > before && window->pendingOperations() == 0; });
    }
    bool showWholePage()
    {
        window->window()->resize(900, 1500);
        return processEventsUntil([&] { return !buttons(money("3000")).isEmpty(); });
    }
    // Shows the hierarchy in one line of text: two dots for each level in front of the name. Home
    // at level 0 stays "Home", Utilities at level 1 is "..Utilities" and Water at level 2 is
    // "....Water".
    static QString names(const QList<RowRef>& rows)
    {
        QStringList text;
        for (const auto& row : rows)
            text << QString(int(row->level) * 2, QLatin1Char('.')) + row->name;
        return text.join(QStringLiteral(", "));
    }
    // Finds a row at any depth, whether its parents are expanded or not, because it walks the
    // children and not the visible rows. Expenses are searched before income, so an expense row
    // wins if a name occurs in both. A missing name gives null, which tests also use to show that
    // a row does not exist.
    RowRef row(const QString& name) const
    {
        // A named std::function is needed because the lambda calls itself through the captured
        // reference; with auto it could not refer to its own name.
        std::function<RowRef(const QList<RowRef>&)> find = [&](const QList<RowRef>& rows) -> RowRef {
            for (const auto& row : rows) {
                if (row->name == name)
                    return row;
                if (auto child = find(row->children))
                    return child;
            }
            return nullptr;
        };
        if (auto found = find(page->topLevelExpenseAccounts()))
            return found;
        return find(page->topLevelIncomeAccounts());
    }
    // Matches the whole text of buttons that are not hidden. The list is a snapshot: after a click
    // that changes the layout, tests ask for the buttons again instead of keeping old pointers.
    QList<QPushButton*> buttons(const QString& text) const
    {
        QList<QPushButton*> found;
        for (auto* button : window->window()->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible())
                found.append(button);
        // findChildren follows the object tree, which need not agree with what is seen on the
        // page. Sorting by position gives first() and last() a meaning: the upper table comes
        // before the lower one.
        QWidget* top = window->window();
        // From the top of the page down, left to right on one line.
        std::stable_sort(found.begin(), found.end(), [top](QPushButton* left, QPushButton* right) {
            // Buttons may have different parents, so their own coordinates cannot be compared;
            // both are mapped to the window first.
            const QPoint a = left->mapTo(top, QPoint());
            const QPoint b = right->mapTo(top, QPoint());
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        });
        return found;
    }
    // Expected amounts are written by the page's own formatter, so the tests check which figure is
    // shown and do not depend on how the current locale writes it.
    QString money(const char* amount) const { return page->textForAmount(dec(amount)); }
    // One exported line of the cells, as the writer encodes them.
    static QString line(const QStringList& cells, qint64 type = 0)
    {
        // Separators and quoting come from a writer of the same type as the export: type 0
        // separates cells by commas, type 1 by tabs. An amount whose text contains a comma is thus
        // expected exactly as the export encodes it.
        ORVFTabularDataWriter writer(type);
        for (const QString& cell : cells)
            writer.writeColumnValue(cell, 1);
        return writer.string().value_or(QString());
    }
    // Pictures of the page for review at a size the screen holds: its top (period, bars, pie and
    // legend) as "<name>", and scrolled down to the tables as "<name>-tables"; the dump of the
    // second is answered (the tables' controls).
    apptest::RenderedFiles picture(const QString& name) const
    {
        // The window has to be laid out at the new size before it is scrolled, because the scroll
        // bar's maximum follows from that layout. For the same reason the events are run again
        // after each scroll, before the picture is taken.
        window->window()->resize(900, 860);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        auto* area = window->window()->findChild<QScrollArea*>();
        if (area)
            area->verticalScrollBar()->setValue(0);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        const auto top = apptest::renderWidget(window->window(), name);
        // Without a scroll area, or when the first picture failed, the first result is returned. A
        // caller that checks for an empty picture therefore notices the failure of the upper half
        // too.
        if (!area || top.picture.isEmpty())
            return top;
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return apptest::renderWidget(window->window(), name + QStringLiteral("-tables"));
    }
    // Each call writes one section into a fresh writer and splits it into lines. A section that
    // writes nothing gives a list with one empty string, not an empty list, since splitting an
    // empty string yields one part.
    QStringList exported(const char* section, qint64 type = 0) const
    {
        ORVFTabularDataWriter writer(type);
        page->fileExportControllerWriteSection(nullptr, QString::fromUtf8(section), type, writer);
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    }
};

// Tells a missing amount from a zero one in failure messages, where the comparisons themselves
// treat both as zero.
std::string spendingTestAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString().toStdString() : std::string("none");
}

} // namespace

TEST(CategorySpendingReportPageTests, RowsAndTotalsOfBothPeriodsAsWorkedOutByHand)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Untitled Spending Report"));
    EXPECT_TRUE(page->calculateComparisonAmounts());
    // The amounts are the row's own, that of its descendants, and the sum of both; the last column
    // is the sum in the comparison period. Home has -10 of its own and -50 below it, from
    // Utilities (-20) and Water (-30), which makes -60.
    const struct {
        const char* name;
        const char* amount;
        const char* children;
        const char* total;
        const char* comparisonTotal;
    } rows[] = {
        {"Home", "-10", "-50", "-60", "0"},   {"Utilities", "-20", "-30", "-50", "0"},           {"Water", "-30", "0", "-30", "0"},
        {"Food", "0", "-100", "-100", "-80"}, {"Uncategorized Expense", "-25", "0", "-25", "0"}, {"Salary", "3000", "0", "3000", "2900"},
        {"Interest", "0", "0", "0", "15"},
    };
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.name);
        const RowRef row = report.row(QString::fromUtf8(expected.name));
        ASSERT_TRUE(row);
        // A row may have no amount at all where nothing was booked, and value_or lets that count
        // as the expected 0. The message then says "none" or the number, so a failure shows which
        // of the two it was.
        EXPECT_EQ(row->amount.value_or(orv::Decimal()), dec(expected.amount)) << spendingTestAmount(row->amount);
        EXPECT_EQ(row->childrenAmount.value_or(orv::Decimal()), dec(expected.children)) << spendingTestAmount(row->childrenAmount);
        EXPECT_EQ(row->totalAmount().value_or(orv::Decimal()), dec(expected.total));
        EXPECT_EQ(row->comparisonTotalAmount().value_or(orv::Decimal()), dec(expected.comparisonTotal));
    }
    // Only top-level rows are added, since their totals already hold the descendants: -60 for
    // Home, -100 for Food and -25 uncategorised make -185. In the comparison period only Food
    // contributes, with -80.
    EXPECT_EQ(page->totalExpenses().amount, dec("-185"));
    EXPECT_EQ(page->comparisonTotalExpenses().amount, dec("-80"));
    EXPECT_EQ(page->totalIncome().amount, dec("3000"));
    EXPECT_EQ(page->comparisonTotalIncome().amount, dec("2915"));
    // Expenses are negative, so the net amount is a plain sum: 3000 - 185 = 2815, and 2915 - 80 =
    // 2835 for the comparison, where income is 2900 + 15.
    EXPECT_EQ(page->netAmount().amount, dec("2815"));
    EXPECT_EQ(page->comparisonNetAmount().amount, dec("2835"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("netAmountText")).toString(), report.money("2815"));

    // The tag rows of the report period under Groceries, once per tag set.
    const RowRef groceries = report.row(QStringLiteral("Groceries"));
    ASSERT_TRUE(groceries && groceries->tagSummaries());
    // The tag amounts are not a split of the category. Groceries comes to -100 while its tag rows
    // come to -160 together, because the same spending can stand under more than one tag. The
    // texts are sorted, so the test does not depend on the order of the tag rows.
    QStringList tags;
    for (const auto& tag : *groceries->tagSummaries())
        tags << QStringLiteral("%1 %2").arg(tag->title, tag->amount ? tag->amount->toString() : QStringLiteral("none"));
    tags.sort();
    EXPECT_EQ(tags.join(QStringLiteral(", ")), QStringLiteral("#Travel -100, #Work -60"));
}

TEST(CategorySpendingReportPageTests, WithoutComparisonACategoryOnlyComparedIsNotShown)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(false)));
    auto* page = report.page;
    EXPECT_FALSE(page->calculateComparisonAmounts());
    // Interest has 15 in the comparison period and nothing in the report period. Without a
    // comparison it has no figure to show, so its row is left out.
    EXPECT_EQ(report.names(page->visibleIncomeAccounts()), QStringLiteral("Salary"));
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, Uncategorized Expense"));
    // Either is enough: no comparison bars were collected, or the controller was told to suppress
    // them. The number of bars in a group, checked next, is what the chart sees.
    EXPECT_TRUE(page->timelineController()->comparisonTimelineData().isEmpty() || page->timelineController()->suppressComparisonData());
    EXPECT_EQ(page->timelineController()->numberOfBarsPerBarGroup(nullptr), 1) << "no comparison bar";
    const QStringList income = report.exported("incomeData");
    // Without a comparison the section has two columns, the name and the report period, where the
    // compared export has three.
    EXPECT_EQ(income.value(0), QStringLiteral("Income,%1").arg(page->shortDateRangeString()));
    EXPECT_EQ(income.value(1), report.line({QStringLiteral("Salary"), report.money("3000")}));
    // The header and Salary, nothing more: Interest is left out here as well, and no line break
    // follows the last row.
    EXPECT_EQ(income.size(), 2);
    EXPECT_FALSE(report.picture(QStringLiteral("SpendingReports/income-expense-no-comparison")).picture.isEmpty());
}

TEST(CategorySpendingReportPageTests, SortingAndExpandingTheTables)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, Uncategorized Expense"))
        << "expenses by total ascending: the largest spending first";
    // Income is sorted by total descending, 3000 before 0, while expenses are ascending. Expenses
    // are negative, so both tables begin with the largest sum of money.
    EXPECT_EQ(report.names(page->visibleIncomeAccounts()), QStringLiteral("Salary, Interest"));

    // A plain click expands one row; the parent then shows its own amount.
    const RowRef home = report.row(QStringLiteral("Home"));
    page->toggleSubAccountsOfRow(home, false);
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, Uncategorized Expense"));
    // Expanded, Home shows only its own -10, because its child now has a row of its own. Utilities
    // is still collapsed and so shows its whole -50, with Water's -30 inside.
    EXPECT_EQ(home->valueForKey(QStringLiteral("displayAmountText")).toString(), report.money("-10"));
    EXPECT_EQ(report.row(QStringLiteral("Utilities"))->valueForKey(QStringLiteral("displayAmountText")).toString(), report.money("-50"));
    // Collapses Home again, so the Alt click that follows starts from a table with nothing
    // expanded.
    page->toggleSubAccountsOfRow(home, false);

    // Alt on a top-level row: every category of both tables, all the way down.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Food")), true);
    QStringList expanded(page->expandedAccountIDs().begin(), page->expandedAccountIDs().end());
    const auto& b = report.spending;
    // Rows without children, such as Water and Salary, are marked as expanded too, and the income
    // table is included although the click was on an expense row.
    EXPECT_EQ(spendingTestSorted(expanded),
              spendingTestSorted({b.foodID, b.book.groceriesID, b.homeID, b.utilitiesID, b.waterID, b.book.salaryID, b.interestID}));
    // The uncategorised row is the exception: the Alt click does not mark it.
    EXPECT_FALSE(report.row(QStringLiteral("Uncategorized Expense"))->showChildren);
    // The same Alt click again collapses everything, in both tables.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Food")), true);
    EXPECT_TRUE(page->expandedAccountIDs().isEmpty());
    // Alt on a lower row: its subtree only.
    page->toggleSubAccountsOfRow(home, false);
    // Home was expanded first by a plain click because Utilities is only visible below it. The Alt
    // click then adds Utilities and Water, and Food stays collapsed.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Utilities")), true);
    expanded = QStringList(page->expandedAccountIDs().begin(), page->expandedAccountIDs().end());
    EXPECT_EQ(spendingTestSorted(expanded), spendingTestSorted({b.homeID, b.utilitiesID, b.waterID}));
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, ....Water, Uncategorized Expense"));

    // A refresh (as a period step makes) keeps the expanded rows.
    ASSERT_TRUE(report.refresh());
    // The expanded state is held as account IDs, so it can be applied to the rows of a new run.
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, ....Water, Uncategorized Expense"));

    // Name twice: ascending, then descending; then the total ascending.
    page->toggleSortAccounts(true, QStringLiteral("name"));
    // In this book the order by name is the same as the order by total, so the names alone would
    // not show that the column changed. The key read next settles it.
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, ....Water, Uncategorized Expense"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("expensesSortedByName")).toBool());
    page->toggleSortAccounts(true, QStringLiteral("name"));
    // Sorting works within each level: the top-level rows are reversed, while Utilities and Water
    // stay below Home.
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Uncategorized Expense, Home, ..Utilities, ....Water, Food"));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("expensesSortedAscending")).toBool());
    // Choosing another column starts ascending again and does not carry over the descending order
    // of the name column.
    page->toggleSortAccounts(true, QStringLiteral("totalAmount"));
    EXPECT_TRUE(page->expenseSortDescriptor().ascending);
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, ..Utilities, ....Water, Uncategorized Expense"));
    // The income table keeps its own order.
    EXPECT_EQ(page->incomeSortDescriptor(), (Page::SortDescriptor{QStringLiteral("totalAmount"), false}));
}

TEST(CategorySpendingReportPageTests, BarsOfBothPeriodsWithTheComparisonBarFirst)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    const auto& timeline = report.page->timelineController();
    ASSERT_TRUE(timeline);
    // Writes each bar as month, income and expense, such as "Jan 1000/-60". The month is read in
    // UTC because a local time zone west of it would move midnight on 1 January into December.
    const auto bars = [](const QList<ORVCategorySpendingReportTimelineItem>& items) {
        QStringList text;
        for (const auto& item : items)
            text << QStringLiteral("%1 %2/%3")
                        .arg(item.startDate.toQDateTime().toUTC().date().toString(QStringLiteral("MMM")),
                             item.income ? item.income->toString() : QStringLiteral("none"),
                             item.expense ? item.expense->toString() : QStringLiteral("none"));
        return text.join(QStringLiteral(", "));
    };
    // The bars have to add up to the totals of the tables: 3 times 1000 is 3000, and -60 - 55 - 70
    // is -185. For the comparison, 1000 + 1015 + 900 is 2915, with -80 of expense in December
    // alone.
    EXPECT_EQ(bars(timeline->timelineData()), QStringLiteral("Jan 1000/-60, Feb 1000/-55, Mar 1000/-70"));
    EXPECT_EQ(bars(timeline->comparisonTimelineData()), QStringLiteral("Oct 1000/0, Nov 1015/0, Dec 900/-80"));
    EXPECT_EQ(timeline->numberOfBarsPerBarGroup(nullptr), 2);
    // The first number is the group, here the month, and the second the bar within it. With a
    // comparison, bar 1 and not bar 0 belongs to the report period.
    const auto first = report.page->barChartItem(0, 0);
    ASSERT_TRUE(first);
    // first() must not be called on an empty list, so both sizes are asserted before the bars are
    // compared.
    ASSERT_EQ(timeline->comparisonTimelineData().size(), 3);
    ASSERT_EQ(timeline->timelineData().size(), 3);
    EXPECT_EQ(first->startDate, timeline->comparisonTimelineData().first().startDate) << "bar 0 of a group is the comparison bar";
    EXPECT_EQ(report.page->barChartItem(0, 1)->startDate, timeline->timelineData().first().startDate);
    // The groups are 0 to 2, so group 3 has no bar and the answer is empty. The calls that
    // dereference a bar rely on a valid index.
    EXPECT_FALSE(report.page->barChartItem(3, 1));
}

TEST(CategorySpendingReportPageTests, ThePieChoosesItsItemsColoursAndTooltips)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    // The pie runs from the smallest slice to the largest, -25, -60, -100, which is the reverse of
    // the expense table.
    EXPECT_EQ(report.names(page->expensePieChartAccounts()), QStringLiteral("Uncategorized Expense, Home, Food"));
    // Interest has a total of zero in this period and gets no slice, although its row is in the
    // table.
    EXPECT_EQ(report.names(page->incomePieChartAccounts()), QStringLiteral("Salary"));
    namespace Pie = ORVCategorySpendingPieSlices;
    // Colour numbers count from the largest category, slice indexes from the smallest: Food has
    // colour 1 but is the last slice, index 2.
    EXPECT_EQ(report.row(QStringLiteral("Food"))->color, Pie::assetColor(Pie::colorName(true, 1)));
    EXPECT_EQ(report.row(QStringLiteral("Groceries"))->color, Pie::assetColor(Pie::colorName(true, 1))) << "the subtree takes its colour";
    EXPECT_EQ(report.row(QStringLiteral("Home"))->color, Pie::assetColor(Pie::colorName(true, 2)));
    EXPECT_EQ(report.row(QStringLiteral("Uncategorized Expense"))->color, Pie::assetColor(Pie::colorName(true, 3)));
    EXPECT_EQ(report.row(QStringLiteral("Interest"))->color, QColor(Qt::white)) << "no candidate: its total is zero";

    const auto answers = page->pieChartAnswers();
    // With true as the last argument the answers concern the expenses. The indexes are those of
    // the pie order: 0 uncategorised, 1 Home, 2 Food.
    ASSERT_EQ(answers->numberOfItems(nullptr, true), 3);
    // The value keeps its sign; an expense slice is handed over as a negative number.
    EXPECT_DOUBLE_EQ(answers->valueForItem(nullptr, 2, true), -100.0);
    EXPECT_EQ(answers->labelForItemIndexes(nullptr, {0, 2}, true), QStringLiteral("Food"));
    const QStringList food = answers->toolTipForSlice(nullptr, 2, true).value_or(QString()).split(QLatin1Char('\n'));
    ASSERT_EQ(food.size(), 3);
    EXPECT_EQ(food.at(0), QStringLiteral("Food"));
    EXPECT_EQ(food.at(1), report.money("-100"));
    // The tooltip has three lines: name, amount and share. Food's share is 100 of 185, which is
    // 54.05 and rounds to 54.1.
    EXPECT_TRUE(food.at(2).startsWith(QStringLiteral("54.1"))) << food.at(2).toStdString();
    // Home has 60 of 185, which is 32.4 percent; the uncategorised slice has 25 of 185, or 13.5.
    EXPECT_TRUE(answers->toolTipForSlice(nullptr, 1, true).value_or(QString()).endsWith(QStringLiteral("%"))
                && answers->toolTipForSlice(nullptr, 1, true)->contains(QStringLiteral("32.4")));
    EXPECT_TRUE(answers->toolTipForSlice(nullptr, 0, true)->contains(QStringLiteral("13.5")));
    // Expanded, Home's slice keeps its total while its tooltip tells its own amount.
    page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), false);
    EXPECT_DOUBLE_EQ(answers->valueForItem(nullptr, 1, true), -60.0);
    // Home's own 10 of 185 is 5.4 percent. The size of the slice still comes from the total, so
    // the ring does not change when a row is expanded.
    EXPECT_TRUE(answers->toolTipForSlice(nullptr, 1, true)->contains(QStringLiteral("5.4")))
        << answers->toolTipForSlice(nullptr, 1, true)->toStdString();
}

TEST(CategorySpendingReportPageTests, DrillDownsOpenTheNarrowerReports)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    const auto& b = report.spending;
    // Created after the report is shown, so it records just the requests of this test. The indexes
    // used below follow the order of the clicks.
    SpendingNavigationRecorder recorder;
    int beeps = 0;
    // The hook counts beeps in place of the sound. Setting it answers the earlier hook, which is
    // put back at the end of the test.
    const auto previousBeep = ORVMSetBeepHook([&beeps] { ++beeps; });

    // A category row: its details over it and its descendants, with the report's dates and tags.
    page->navigateToDestinationAccountSummary(report.row(QStringLiteral("Food")));
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.reportType(0), ORVCAccountingCategorySpendingDetailsReportType);
    auto opened = recorder.spending(0);
    ASSERT_TRUE(opened);
    // Groceries belongs to the set although Food is collapsed: the set follows the tree of
    // categories, not what is expanded.
    EXPECT_EQ(spendingTestIDs(opened->destinationAccounts()->includedAccountIDs()), spendingTestSorted({b.foodID, b.book.groceriesID}));
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedIncome());
    // The pointers are dereferenced to compare the contents. The expected range comes from a newly
    // built configuration, so comparing addresses would tell nothing.
    EXPECT_EQ(*opened->reportDateRange(), *b.configuration(true)->reportDateRange());
    EXPECT_EQ(opened->currencyID(), b.book.usdID);
    // The source accounts are carried over unchanged; only the categories are narrowed.
    EXPECT_EQ(spendingTestIDs(opened->sourceAccounts()->includedAccountIDs()), spendingTestSorted({b.book.checkingID, b.visaID}));

    // The uncategorised row: an empty set, not none, and the expense side only.
    page->navigateToDestinationAccountSummary(report.row(QStringLiteral("Uncategorized Expense")));
    opened = recorder.spending(1);
    ASSERT_TRUE(opened);
    // An empty string here means an empty set. If the set were missing, the text would be "all"
    // and the details would cover every category.
    EXPECT_EQ(spendingTestIDs(opened->destinationAccounts()->includedAccountIDs()), QString());
    EXPECT_TRUE(opened->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedIncome());

    // January's bar: exactly January with daily bars; the comparison bar of that group: October.
    const auto openedDays = [&](qsizetype index) {
        // Missing parts are written as 0 days, an empty date or bars -1, so a wrong configuration
        // fails with a readable text and not with a crash.
        const auto configuration = recorder.spending(index);
        if (!configuration || !configuration->reportDateRange())
            return QString();
        // A period is stored as a number of days back from its reference date, and that date is
        // the first day after the period.
        const auto range = configuration->reportDateRange();
        const auto rule = range->recurrenceRule();
        const auto bars = configuration->barDateRange() ? configuration->barDateRange()->recurrenceRule() : std::nullopt;
        return QStringLiteral("%1 days to %2, bars %3")
            .arg(rule ? rule->interval() : 0)
            .arg(range->referenceDate() ? range->referenceDate()->toQDateTime().toUTC().date().toString(Qt::ISODate) : QString())
            .arg(bars ? bars->frequency() : -1);
    };
    page->navigateToBarChartItem(*page->barChartItem(0, 1));
    EXPECT_EQ(recorder.reportType(2), ORVCAccountingCategorySpendingReportType);
    // 31 days back from 1 February is exactly 1 to 31 January. The bars change from monthly to
    // daily, so the opened report shows the days of the clicked month.
    EXPECT_EQ(openedDays(2), QStringLiteral("31 days to 2026-02-01, bars %1").arg(qint64(orv::CalendarUnitDay)));
    page->navigateToBarChartItem(*page->barChartItem(0, 0));
    // The comparison bar opens its own dates, not those of the month it stands beside: 31 days up
    // to 1 November is October.
    EXPECT_EQ(openedDays(3), QStringLiteral("31 days to 2025-11-01, bars %1").arg(qint64(orv::CalendarUnitDay)));

    // The merged slice of a ring opens an Income & Expense report; from the legend the details.
    auto merged = std::make_shared<ORVCategorySpendingReportDestinationAccountSummary>(ORVCategorySpendingPieSlices::mergedSliceID);
    // This book has too few categories for a merged slice, so one is built by hand. The page knows
    // it by its ID, and the expense flag says which ring it belongs to.
    merged->expense = false;
    page->clickedPieItem(merged, false);
    EXPECT_EQ(recorder.reportType(4), ORVCAccountingCategorySpendingReportType);
    opened = recorder.spending(4);
    ASSERT_TRUE(opened);
    // Interest is the one income category without a slice of its own, as its total is zero. The
    // merged slice stands for what the ring does not show, so it opens just that.
    EXPECT_EQ(spendingTestIDs(opened->destinationAccounts()->includedAccountIDs()), b.interestID) << "Interest is behind the income ring";
    EXPECT_TRUE(opened->destinationAccounts()->includeUncategorizedIncome());
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedExpense());
    // The second argument tells a click in the legend from one in the ring. For the same merged
    // item it decides between the details and a new Income & Expense report.
    page->clickedPieItem(merged, true);
    EXPECT_EQ(recorder.reportType(5), ORVCAccountingCategorySpendingDetailsReportType);
    // A slice of a category: its details.
    page->clickedPieItem(report.row(QStringLiteral("Home")), false);
    EXPECT_EQ(recorder.reportType(6), ORVCAccountingCategorySpendingDetailsReportType);
    EXPECT_EQ(spendingTestIDs(recorder.spending(6)->destinationAccounts()->includedAccountIDs()),
              spendingTestSorted({b.homeID, b.utilitiesID, b.waterID}));

    // A tag row: the tag details over its tags.
    const RowRef groceries = report.row(QStringLiteral("Groceries"));
    ORVCategorySpendingReportTagSummary::Ref travel;
    for (const auto& tag : groceries->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
        if (tag->title == QStringLiteral("#Travel"))
            travel = tag;
    ASSERT_TRUE(travel);
    page->showTagSpendingForTag(travel);
    // Food, uncategorised, two bars, the merged slice twice, Home and now the tag: eight requests,
    // so the tag's report has index 7.
    ASSERT_EQ(recorder.items.size(), 8);
    const auto tagDefinition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.at(7));
    ASSERT_TRUE(tagDefinition);
    EXPECT_EQ(tagDefinition->reportType(), ORVCAccountingTagSpendingDetailsReportType);
    // Tag details have a configuration type of their own, so the recorder's spending() is not used
    // here and the cast is made directly.
    const auto tagConfiguration = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(tagDefinition->configuration());
    ASSERT_TRUE(tagConfiguration && tagConfiguration->tagConfiguration());
    EXPECT_EQ(spendingTestIDs(tagConfiguration->tagConfiguration()->includedTagIDs()), b.travelID);
    // Each of the eight requests had a report to open. A beep would mean that the page refused one
    // of them.
    EXPECT_EQ(beeps, 0);
    ORVMSetBeepHook(previousBeep);
}

TEST(CategorySpendingReportPageTests, BarsOfAFixedPeriodOpenTheirOwnDaysAndAOneDayBarBeeps)
{
    SpendingReportWindow report;
    auto configuration = report.spending.configuration(false);
    // 15 January to 14 March as the date editor gives fixed dates.
    auto fixed = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // 59 days back from 15 March 2026 is 15 January: 28 days to 15 February and 31 more. The
    // reference date itself lies outside the period.
    fixed->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 59));
    fixed->setReferenceDate(midnight(2026, 3, 15));
    fixed->setUseFixedStartEndDates(true);
    configuration->setReportDateRange(fixed);
    auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    periods->setPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(periods);
    ASSERT_TRUE(
        report.show(ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration)));
    auto* page = report.page;
    const auto& bars = page->timelineController()->timelineData();
    // Both first() and last() are used below, and with fewer than two bars they would be missing
    // or the same bar.
    ASSERT_GE(bars.size(), 2);
    EXPECT_EQ(bars.first().startDate.toQDateTime().toUTC().date(), QDate(2026, 1, 15));
    SpendingNavigationRecorder recorder;
    int beeps = 0;
    const auto previousBeep = ORVMSetBeepHook([&beeps] { ++beeps; });
    page->navigateToBarChartItem(bars.first());
    page->navigateToBarChartItem(bars.last());
    ASSERT_EQ(recorder.items.size(), 2);
    // Reads the opened dates without checks for null; the number of recorded requests is asserted
    // before it is used.
    const auto range = [&](qsizetype index) {
        const auto opened = recorder.spending(index);
        const auto dates = opened->reportDateRange();
        return QStringLiteral("%1 days to %2")
            .arg(dates->recurrenceRule()->interval())
            .arg(dates->referenceDate()->toQDateTime().toUTC().date().toString(Qt::ISODate));
    };
    // The bars run from the period's first day; each opens exactly its own days.
    EXPECT_EQ(bars.first().endDate.toQDateTime().toUTC().date(), QDate(2026, 2, 15));
    // The bars are months counted from the first day of the period, not calendar months. 15
    // January to 15 February is 31 days, 15 February to 15 March is 28, and together they are the
    // 59 days of the period.
    EXPECT_EQ(range(0), QStringLiteral("31 days to 2026-02-15")) << "15 January to 14 February";
    EXPECT_EQ(bars.last().startDate.toQDateTime().toUTC().date(), QDate(2026, 2, 15));
    EXPECT_EQ(range(1), QStringLiteral("28 days to 2026-03-15")) << "15 February to 14 March";

    // A one-day report with its one daily bar: the same dates again, so a beep and nothing opened.
    SpendingReportWindow oneDay;
    // A second book and window stand beside the first. The recorder and the beep hook are global,
    // so they catch what this page does too, and the counts below go on from the two requests made
    // before.
    auto day = oneDay.spending.configuration(false);
    auto single = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    single->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
    // One day back from 11 January: the period is 10 January alone.
    single->setReferenceDate(midnight(2026, 1, 11));
    single->setRoundReferenceDateToNextDay(false);
    single->setUseFixedStartEndDates(true);
    day->setReportDateRange(single);
    auto dailyBars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // The bar is as long as the period, so the single bar has the same dates as the report.
    // Opening it would show the same report again.
    dailyBars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
    day->setBarDateRange(dailyBars);
    day->setDatePeriodIndexConfiguration(periods);
    ASSERT_TRUE(oneDay.show(ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(day)));
    ASSERT_EQ(oneDay.page->timelineController()->timelineData().size(), 1);
    oneDay.page->navigateToBarChartItem(oneDay.page->timelineController()->timelineData().first());
    // The beep belongs to the one-day page: the two bars opened before left the count at zero, and
    // the number of recorded requests stays at two.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(recorder.items.size(), 2);
    ORVMSetBeepHook(previousBeep);
}

TEST(CategorySpendingReportPageTests, ASupersededOrCancelledRunChangesNothingShown)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    // Keeping the run lets the test call it after the page has moved on to the next one, as an
    // operation that finishes late would do.
    const auto shownRun = page->currentRun();
    ASSERT_TRUE(shownRun);
    // A new refresh; the old run's late calls reach nothing.
    ASSERT_TRUE(report.refresh());
    ASSERT_NE(page->currentRun(), shownRun);
    const int publishes = report.publishes;
    // These are the calls an operation makes: begin, one for each category, finish. The year 2020,
    // the amount 5 and the name "Late" occur nowhere in the book, so a leak would show in the
    // totals or the rows.
    shownRun->categorySpendingReportOperationDidBegin(nullptr, midnight(2020, 1, 1), midnight(2020, 2, 1), false, nullptr);
    shownRun->categorySpendingReportOperationProcessDestinationAccount(nullptr, QStringLiteral("late"), QStringLiteral("Late"),
                                                                       ORVReportAmount{dec("5"), {}}, ORVReportAmount{dec("0"), {}}, true,
                                                                       QString(), false);
    // It finishes with true, as a successful run. It is ignored because it is no longer the
    // current run, not because it failed.
    shownRun->categorySpendingReportOperationDidFinishProcessing(nullptr, true);
    // Lets anything the late calls may have queued arrive, so the checks below do not pass merely
    // because they came too early.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_EQ(page->totalExpenses().amount, dec("-185"));
    EXPECT_FALSE(report.row(QStringLiteral("Late")));

    // The current run cancelled after some calls: what is shown stays.
    const auto current = page->currentRun();
    // This run is the current one, so its calls are accepted. They must collect apart from what is
    // shown, since the outcome is known only at the end.
    current->categorySpendingReportOperationDidBegin(nullptr, midnight(2020, 1, 1), midnight(2020, 2, 1), false, nullptr);
    current->categorySpendingReportOperationProcessDestinationAccount(nullptr, QStringLiteral("partial"), QStringLiteral("Partial"),
                                                                      ORVReportAmount{dec("5"), {}}, ORVReportAmount{dec("0"), {}}, true,
                                                                      QString(), false);
    // False ends the run without success, so the collected rows are dropped and nothing is
    // published.
    current->categorySpendingReportOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, Uncategorized Expense"));
    EXPECT_EQ(report.names(page->expensePieChartAccounts()), QStringLiteral("Uncategorized Expense, Home, Food"));
    // Starting the run with dates in 2020 has not cleared the timeline: the three months are still
    // there.
    EXPECT_EQ(page->timelineController()->timelineData().size(), 3);

    // Two refreshes in quick succession: only the second run shows.
    page->refreshDataForReportRootConfiguration(page->reportDefinition());
    // No events are run between the two requests, so the first has not published yet and is not in
    // this count. The superseded run must stay silent, which leaves exactly one new publish.
    const int before = report.publishes;
    ASSERT_TRUE(report.refresh());
    EXPECT_EQ(report.publishes, before + 1);
}

TEST(CategorySpendingReportPageTests, TheExportWritesItsThreeSections)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    // The order of this list is the order of the sections in the exported file.
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0),
              (QVariantList{QStringLiteral("barChart"), QStringLiteral("incomeData"), QStringLiteral("expenseData")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("incomeData")), QStringLiteral("Income Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("unknown")), QString(QLatin1String("")));
    const auto date = [](int year, int month, int day) {
        return ORVFDateFormatter::localizedStringFromDate(midnight(year, month, day), ORVFDateFormatter::Style::Short,
                                                          ORVFDateFormatter::Style::None);
    };
    const QStringList bars = report.exported("barChart");
    // A header and three months. The comparison bars are not part of this section, although the
    // report has them.
    ASSERT_EQ(bars.size(), 4);
    EXPECT_EQ(bars.at(0), QStringLiteral("Start Date,End Date,Income,Expense"));
    EXPECT_EQ(bars.at(1), report.line({date(2026, 1, 1), date(2026, 2, 1), report.money("1000"), report.money("-60")}))
        << "the end is the first day after the bar";
    const QString comparison = page->shortComparisonDateRangeString();
    const QString shown = page->shortDateRangeString();
    const QStringList expenses = report.exported("expenseData");
    // The columns are name, comparison period, report period. The amounts are the row's own, not
    // its total: Home is written with -10 and Food with 0. The name carries the nearest parent
    // only, so Water is "Utilities:Water" without Home.
    const auto row = [&](const char* name, const char* compared, const char* amount) {
        return report.line({QString::fromUtf8(name), report.money(compared), report.money(amount)});
    };
    // Each top-level row in the order first met, followed by its subtree.
    const QHash<QString, QStringList> blocks = {
        {QStringLiteral("Home"), {row("Home", "0", "-10"), row("Home:Utilities", "0", "-20"), row("Utilities:Water", "0", "-30")}},
        {QStringLiteral("Food"), {row("Food", "0", "0"), row("Food:Groceries", "-80", "-100")}},
        {QStringLiteral("Uncategorized Expense"), {row("Uncategorized Expense", "0", "-25")}},
    };
    QStringList wanted = {report.line({QStringLiteral("Expense"), comparison, shown})};
    // The order of the top-level rows is taken from the page, as it is not fixed here; what is
    // tested is that each is followed directly by its subtree.
    for (const auto& top : page->topLevelExpenseAccounts())
        wanted += blocks.value(top->name);
    // A header, three lines for Home, two for Food and one uncategorised. A name missing from the
    // table would add nothing without a sign, and this count would reveal it.
    EXPECT_EQ(wanted.size(), 7);
    EXPECT_EQ(expenses.join(QLatin1Char('\n')), wanted.join(QLatin1Char('\n')));
    // Sections one after the other, with one empty line between them; the same tab-delimited.
    ORVFTabularDataWriter writer(1);
    // Both sections go into the same writer, so the separation between them is tested as well; the
    // helper exported() starts a new writer each time.
    for (const char* section : {"incomeData", "expenseData"})
        page->fileExportControllerWriteSection(nullptr, QString::fromUtf8(section), 1, writer);
    const QStringList both = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    EXPECT_EQ(both.value(0), report.line({QStringLiteral("Income"), comparison, shown}, 1));
    EXPECT_TRUE(both.mid(1, 2).contains(report.line({QStringLiteral("Salary"), report.money("2900"), report.money("3000")}, 1)))
        << both.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(both.mid(1, 2).contains(report.line({QStringLiteral("Interest"), report.money("15"), report.money("0")}, 1)));
    EXPECT_EQ(both.value(3), QString()) << "one empty line between the sections";
    // value() also gives an empty string past the end, so this line proves that the empty line
    // before it stands between two sections.
    EXPECT_EQ(both.value(4), report.line({QStringLiteral("Expense"), comparison, shown}, 1));
    ORVFTabularDataWriter nothing(0);
    page->fileExportControllerWriteSection(nullptr, QStringLiteral("unknown"), 0, nothing);
    // No string at all, which is different from an empty one: an unknown section leaves the writer
    // untouched.
    EXPECT_FALSE(nothing.string());
}

TEST(CategorySpendingReportPageTests, TheExportCommandWritesThroughThePanel)
{
    // Answers file panels from a queue instead of showing them, and collects the errors that would
    // have been presented.
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        // The report lives in an inner block, so its page and window are gone before the earlier
        // presenter is put back.
        SpendingReportWindow report;
        ASSERT_TRUE(report.show(report.spending.definition(true)));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString csv = folder.filePath(QStringLiteral("spending.csv"));
        // The answer has to be queued before the command runs, because the panel takes it from
        // there.
        presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
        ASSERT_TRUE(report.page->performAction(ORVReportsActions::exportData));
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(csv); }));
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QStringLiteral("Start Date,End Date,Income,Expense"));
        // The bars head the file and the income rows follow in it: one command writes all the
        // sections into one file.
        EXPECT_TRUE(lines.contains(report.line({QStringLiteral("Salary"), report.money("2900"), report.money("3000")})));

        // A cancelled panel writes nothing.
        QFile::remove(csv);
        // An empty URL is the scripted form of Cancel. The file was removed first, so its
        // existence would prove a new write.
        presenter->panelAnswers.push_back(QUrl());
        ASSERT_TRUE(report.page->performAction(ORVReportsActions::exportData));
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(QFile::exists(csv));
        // Cancelling is no failure and must not bring up an error.
        EXPECT_TRUE(presenter->errors.isEmpty());
    }
    ORVMSheetPresenter::setShared(previous);
}

TEST(CategorySpendingReportPageTests, PictureWithComparisonAndHomeExpanded)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    report.page->toggleSubAccountsOfRow(report.row(QStringLiteral("Home")), false);
    const auto picture = report.picture(QStringLiteral("SpendingReports/income-expense-comparison"));
    ASSERT_FALSE(picture.picture.isEmpty());
    // Beside the picture there is a text dump of the controls, which can be checked without
    // comparing pixels.
    QFile dumpFile(picture.dump);
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(dumpFile.readAll());
    // The amounts are the rows' buttons: Home's own amount once expanded, Utilities' with Water.
    for (const QString& amount : {report.money("-10"), report.money("-50"), report.money("-100"), report.money("3000")})
        EXPECT_TRUE(dump.contains(QStringLiteral("\"%1\"").arg(amount))) << amount.toStdString();
    // The arrow pointing down marks an expanded row. Just one may be there, since only Home was
    // expanded.
    EXPECT_EQ(dump.count(QStringLiteral("\"\u25BE\"")), 1) << "Home's arrow points down";
}

TEST(CategorySpendingReportPageTests, TheLayoutsControlsSendTheirActionsWithTheirRows)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    auto* page = report.page;
    SpendingNavigationRecorder recorder;
    // The tables scrolled into view.
    report.window->window()->resize(900, 860);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    auto* area = report.window->window()->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The text is that of Food's total. Waiting for the button makes sure the tables are laid out
    // before anything is clicked.
    ASSERT_TRUE(processEventsUntil([&] { return !report.buttons(report.money("-100")).isEmpty(); }));
    const auto food = report.buttons(report.money("-100"));
    ASSERT_FALSE(food.isEmpty());
    food.first()->click();
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.reportType(0), ORVCAccountingCategorySpendingDetailsReportType);
    // The expense table's name header sorts by name.
    const auto headers = report.buttons(QStringLiteral("Category"));
    // One header for each table; the income table lies above the expense table, so last() is the
    // one for expenses.
    ASSERT_EQ(headers.size(), 2);
    headers.last()->click();
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, Home, Uncategorized Expense"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("expensesSortedByName")).toBool());
    // Clicking one table's header must leave the other table's sorting alone.
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("incomeSortedByName")).toBool());
    // An arrow expands its row alone; Alt held on it expands every category.
    const auto arrows = report.buttons(QStringLiteral("\u25B8"));
    ASSERT_EQ(arrows.size(), 2) << "Food and Home; rows without children have none";
    // The arrows are sorted from the top, and Food is the first row with children.
    arrows.first()->click();
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()), QStringLiteral("Food, ..Groceries, Home, Uncategorized Expense"));
    report.modifiers = Qt::AltModifier;
    // After the first click Home's arrow is the only one still pointing right. The buttons are
    // looked up again, because the layout may have replaced those found before the click.
    ASSERT_TRUE(processEventsUntil([&] { return report.buttons(QStringLiteral("\u25B8")).size() == 1; }));
    report.buttons(QStringLiteral("\u25B8")).first()->click();
    // Utilities and Water appear although the click was on Home, and Food remains expanded: Alt
    // sets the whole table and does not toggle each row.
    EXPECT_EQ(report.names(page->visibleExpenseAccounts()),
              QStringLiteral("Food, ..Groceries, Home, ..Utilities, ....Water, Uncategorized Expense"));

    // A legend entry's arrow opens the details of its row (the first expense entry: uncategorised).
    report.modifiers = Qt::NoModifier;
    const auto legend = report.buttons(QStringLiteral("→"));
    // Interest has no slice and therefore no legend entry, which makes three and one.
    ASSERT_EQ(legend.size(), 4) << "three expense entries and Salary";
    legend.first()->click();
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.reportType(1), ORVCAccountingCategorySpendingDetailsReportType);
    // The legend follows the order of the pie, smallest first, so its first arrow belongs to the
    // uncategorised row.
    EXPECT_TRUE(recorder.spending(1)->destinationAccounts()->includeUncategorizedExpense());
}

TEST(CategorySpendingReportPageTests, TabGoesRoundThePagesControls)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    QWidget* window = report.window->window();
    // A widget gets the keyboard focus only in an active window. Activation may take effect later,
    // so the test waits below until the focus has arrived.
    window->activateWindow();
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_FALSE(previous.isEmpty());
    previous.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == previous.first(); }));
    apptest::expectTabRoundsWithin(window);
}

TEST(CategorySpendingReportPageTests, ThePrintedReportDrawsItsOwnChartsAsVectorPaths)
{
    SpendingReportWindow report;
    ASSERT_TRUE(report.show(report.spending.definition(true)));
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("income-expense.pdf")));
    // A Letter page in points, with margins of 36 points or half an inch, which leaves 540 by 720
    // for the report. Fixed sizes keep the result independent of the default paper of the machine.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // The caller owns the operation, so it goes into a unique_ptr at once. If none can be made,
    // the error says why.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    QList<QWidget*> charts;
    // The charts are widgets held by placeholders in the printed layout. Walking all primitives
    // finds them in layout order, the bars before the pie; placeholders without a view are
    // skipped.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive); placeholder && placeholder->view())
            charts.append(placeholder->view());
    });
    ASSERT_EQ(charts.size(), 2);
    auto* printedBars = qobject_cast<ORVBarChartView*>(charts.at(0));
    auto* printedPie = qobject_cast<ORVPieChartView*>(charts.at(1));
    ASSERT_TRUE(printedBars && printedPie);
    // The print layout must have charts of its own: a widget has one parent, so placing the
    // screen's charts there would take them out of the page. Sharing the data source is what makes
    // both draw the same figures.
    EXPECT_NE(printedBars, report.page->barChartView());
    EXPECT_NE(printedPie, report.page->expensePieChartView());
    EXPECT_EQ(printedBars->dataSource(), report.page->barChartView()->dataSource());
    // Without the panel the operation runs unattended and writes straight to the PDF file.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    // The callback sets a local variable by reference, and the result is read as soon as the call
    // returns.
    ASSERT_TRUE(printed);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // An embedded picture is marked in a PDF by this entry. Charts drawn as paths do not produce
    // it and stay sharp at any resolution.
    EXPECT_FALSE(pdf.readAll().contains("/Subtype /Image")) << "no chart reached the page as a picture of pixels";
    // The print copy draws what the screen's charts draw.
    ASSERT_TRUE(report.page->expensePieChartView() && report.page->barChartView());
    // grab() makes the screen's charts paint now, so that their shapes can be compared with those
    // of the printed copies.
    report.page->expensePieChartView()->grab();
    report.page->barChartView()->grab();
    EXPECT_FALSE(printedPie->slicePaths().isEmpty());
    EXPECT_EQ(printedPie->slicePaths().size(), report.page->expensePieChartView()->slicePaths().size());
    // One entry for each month, not for each bar: with a comparison bar beside each, single bars
    // would make six.
    EXPECT_EQ(printedBars->barRectValues().size(), 3) << "the three months";
    EXPECT_EQ(printedBars->barRectValues().size(), report.page->barChartView()->barRectValues().size());

    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty()) << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QProcess drawer;
    // Draws the first page alone, at 72 dots per inch, so that one point becomes one pixel. With
    // -singlefile the tool adds no page number, and the file is called exactly first-page.png.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SpendingReports")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    // The picture is copied under a temporary name and then renamed, so a half-written file never
    // stands under the final name. Neither QFile::copy nor QFile::rename overwrites, which is why
    // both names are removed first.
    const QString partial = artefacts.filePath(QStringLiteral("income-expense-printed-page.png.part"));
    QFile::remove(partial);
    ASSERT_TRUE(QFile::copy(output.filePath(QStringLiteral("first-page.png")), partial));
    QFile::remove(artefacts.filePath(QStringLiteral("income-expense-printed-page.png")));
    EXPECT_TRUE(QFile::rename(partial, artefacts.filePath(QStringLiteral("income-expense-printed-page.png"))));
}

TEST(CategorySpendingReportPageTests, NineExpenseCategoriesMakeSixSlicesAndAMergedOne)
{
    SpendingReportWindow report;
    auto& b = report.spending;
    QList<ORVCAccountingAccountBaseRef> costs;
    QStringList costIDs;
    b.book.perform([&] {
        for (int rank = 1; rank <= 9; ++rank) {
            // The temporary byte array behind constData() lives until the end of the whole
            // statement, long enough for the call.
            costs << b.category(ORVCAccountClassExpenseCategory, QStringLiteral("Cost %1").arg(rank).toUtf8().constData(), nullptr);
            costIDs << costs.last()->uniqueID();
        }
    });
    const QSet<QString> ids(costIDs.begin(), costIDs.end());
    // Cost 1 spends 90, Cost 2 80, ..., Cost 9 10.
    for (int rank = 1; rank <= 9; ++rank)
        b.book.book(b.book.checking, costs.at(rank - 1), QByteArray::number(-10 * (10 - rank)).constData(),
                    spendingtest::noon(2026, 2, rank), QStringLiteral("Cost"));
    ASSERT_TRUE(b.book.save());
    auto configuration = b.configuration(false);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // The nine new categories alone are included, and both uncategorised rows are switched off, so
    // the book's own spending does not take part in the ranking.
    destinations->setIncludedAccountIDs(ids);
    destinations->setIncludeUncategorizedExpense(false);
    destinations->setIncludeUncategorizedIncome(false);
    configuration->setDestinationAccounts(destinations);
    ASSERT_TRUE(
        report.show(ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration)));
    auto* page = report.page;
    // The six largest keep their own slices and the rest become one, which comes first. After it
    // the usual order holds, from Cost 6 with 40 up to Cost 1 with 90.
    ASSERT_EQ(report.names(page->expensePieChartAccounts()), QStringLiteral("Other..., Cost 6, Cost 5, Cost 4, Cost 3, Cost 2, Cost 1"));
    const RowRef merged = page->expensePieChartAccounts().first();
    EXPECT_EQ(merged->accountID, ORVCategorySpendingPieSlices::mergedSliceID);
    // Cost 7, 8 and 9 spent 30, 20 and 10, which makes 60.
    EXPECT_EQ(merged->amount.value_or(orv::Decimal()), dec("-60"));
    EXPECT_EQ(merged->color, ORVCategorySpendingPieSlices::mergeColor(true));
    QStringList behind = report.names(page->expenseAccountSummariesForOtherSlice()).split(QStringLiteral(", "));
    behind.sort();
    EXPECT_EQ(behind.join(QStringLiteral(", ")), QStringLiteral("Cost 7, Cost 8, Cost 9"));
    // The tooltip names how many categories are behind the slice, not the title shown in the pie.
    EXPECT_TRUE(page->pieToolTip(merged, true).startsWith(QStringLiteral("3 Other Expense Categories\n")));
    EXPECT_TRUE(page->incomePieChartAccounts().isEmpty()) << "a report without income has no outer ring";
    // The merged slice opens a new Income & Expense report over the three categories behind it.
    SpendingNavigationRecorder recorder;
    page->clickedPieItem(merged, false);
    ASSERT_EQ(recorder.items.size(), 1);
    // The list starts at 0, so the indexes 6, 7 and 8 are Cost 7, 8 and 9.
    EXPECT_EQ(spendingTestIDs(recorder.spending(0)->destinationAccounts()->includedAccountIDs()),
              spendingTestSorted({costIDs.at(6), costIDs.at(7), costIDs.at(8)}));
    // Opening from the expense ring turns uncategorised expenses on, although this report had left
    // them out.
    EXPECT_TRUE(recorder.spending(0)->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(report.picture(QStringLiteral("SpendingReports/income-expense-nine-categories")).picture.isEmpty());
}

TEST(CategorySpendingReportPageTests, AFigureWithoutAnExchangeRateIsUnavailableAndSaysWhy)
{
    // Each round has a book of its own, so the rate stored in the second cannot affect the first.
    // The same purchase in euros is booked in both.
    for (const bool storedRate : {false, true}) {
        SCOPED_TRACE(storedRate ? "with a stored rate of 1.1" : "without a rate");
        SpendingReportWindow report;
        auto& b = report.spending;
        if (storedRate)
            b.book.perform([&] {
                const auto rates = orvcExchangeRateContextExtension(*b.book.context);
                EXPECT_TRUE(rates
                            && rates->setExchangeRate(dec("1.1"), b.book.eurID, b.book.usdID, std::nullopt, 0, true, midnight(2026, 1, 1)));
            });
        // Groceries bought for 50 euros from the euro account.
        b.book.book(b.book.euros, b.book.groceries, "-50", spendingtest::noon(2026, 3, 10), QStringLiteral("Marché"));
        ASSERT_TRUE(b.book.save());
        auto configuration = b.configuration(false);
        // The book's usual report covers the dollar accounts only. Without the euro account among
        // the sources the purchase would not be counted at all.
        configuration->sourceAccounts()->setIncludedAccountIDs(QSet<QString>{b.book.checkingID, b.visaID, b.book.eurosID});
        ASSERT_TRUE(
            report.show(ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration)));
        auto* page = report.page;
        const RowRef groceries = report.row(QStringLiteral("Groceries"));
        const RowRef food = report.row(QStringLiteral("Food"));
        ASSERT_TRUE(groceries && food);
        // The bars are January, February and March, so index 2 is the month of the purchase.
        const auto& march = page->timelineController()->timelineData().value(2);
        if (!storedRate) {
            EXPECT_EQ(groceries->valueForKey(QStringLiteral("displayAmountText")).toString(), QStringLiteral("Unavailable"));
            // One amount that cannot be converted makes each sum above it unavailable: Groceries,
            // then Food, then the total and the net amount. A partial sum is not shown, as it
            // would look like a complete one.
            EXPECT_EQ(food->valueForKey(QStringLiteral("displayAmountText")).toString(), QStringLiteral("Unavailable"));
            EXPECT_FALSE(page->totalExpenses().isAvailable());
            EXPECT_FALSE(page->netAmount().isAvailable());
            // Income has no euros in it and keeps its figure; only sums that contain the missing
            // amount are affected.
            EXPECT_TRUE(page->totalIncome().isAvailable());
            EXPECT_EQ(page->ownerValueForKey(QStringLiteral("totalExpensesText")).toString(), QStringLiteral("Unavailable"));
            EXPECT_EQ(page->ownerValueForKey(QStringLiteral("netAmountText")).toString(), QStringLiteral("Unavailable"));
            EXPECT_EQ(page->ownerValueForKey(QStringLiteral("unavailableReason")).toString(),
                      QStringLiteral("No exchange rate from EUR to USD"));
            // The bars follow the same rule one by one: March loses its expense but keeps its
            // income, and January is untouched.
            EXPECT_FALSE(march.expense) << "March's expense bar holds the euros";
            EXPECT_TRUE(march.income);
            EXPECT_TRUE(page->timelineController()->timelineData().value(0).expense) << "January's bar has no euros";
            const auto picture = report.picture(QStringLiteral("SpendingReports/income-expense-unavailable"));
            ASSERT_FALSE(picture.picture.isEmpty());
            QFile dump(picture.dump);
            ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(dump.readAll()).contains(QStringLiteral("Unavailable"))) << "the rows' amounts say so";
        } else {
            // 50 euros at 1.1 are 55 dollars, and with the 100 booked in dollars that makes 155.
            EXPECT_EQ(groceries->amount, dec("-155")) << "100 in dollars and 50 euros at 1.1";
            EXPECT_EQ(food->totalAmount(), dec("-155"));
            // The 55 is added to the usual 185, and below to March's 70, which gives 125.
            EXPECT_EQ(page->totalExpenses().amount, dec("-240"));
            EXPECT_EQ(march.expense, dec("-125"));
            // With all amounts converted there is no reason to tell, and the key answers an
            // invalid value, not an empty text.
            EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("unavailableReason")).isValid());
        }
    }
}
