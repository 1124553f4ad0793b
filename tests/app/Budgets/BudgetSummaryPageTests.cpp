// The budget page over the budget book in a window on the book's engine ("now" 16 March 2026,
// 12:00): the March page of "Household" collapsed and expanded, "Envelopes", the quarter through
// the period menu, stepping, Groceries' details page, a total that cannot be converted, the
// expansion kept in the document (and its failure in words), superseded runs, restoring from an
// item, and the page following a change of the document; with pictures of each.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutFaults.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Budgets/Controllers/ORVBudgetEnvelopeCashSheets.h"
#include "Budgets/Controllers/ORVBudgetSummaryGraphDataSource.h"
#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/ORVBudgetsModule.h"
#include "Budgets/Presenters/ORVBudgetSummaryPresenter.h"
#include "Budgets/Presenters/ORVBudgetSummaryRun.h"
#include "Budgets/Presenters/ORVBudgetSummarySections.h"
#include "Budgets/Views/ORVBudgetBarPrimitive.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "ImportExport/Public/ORVFileExportController.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Public/ORVApplication.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Support/ORVMStyledText.h"
#include "Reports/Charts/ORVBudgetComparisonLineGraphView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace budgettest {

namespace {

// Writes a sub-category as "Electricity@1", its level after the name, and a top-level row as its
// name alone. One expected string thus checks the order, the visibility and the nesting of a
// section.
QString budgetPageNames(const QList<ORVBudgetDestinationAccountSummaryRef>& rows)
{
    QStringList names;
    for (const auto& row : rows)
        names << (row->level ? QStringLiteral("%1@%2").arg(row->name).arg(row->level) : row->name);
    return names.join(QStringLiteral(", "));
}

// Stands at the end of every chain and records where the page asked to go.
class BudgetNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Installs itself as the application's delegate for as long as it lives and puts the former
    // one back at the end. A test declares it before the page acts, so that no request to go
    // elsewhere is missed.
    BudgetNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~BudgetNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        // The item is only noted, and the answer true reports the request as handled. Nothing is
        // opened, so the page under test stays where it is.
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

} // namespace

// Runs the real page controller against the book's document. A test opens an item, acts on the
// page, and waits for results with waitForResults before it reads a figure; rows, values and
// buttons are then looked up by name, key or identifier. Sheets and alerts go to a scripted
// presenter whose lists the tests read.
class BudgetSummaryPageTests : public Book {
protected:
    void SetUp() override
    {
        Book::SetUp();
        // The page's layouts use the bar elements, which the module registers at start-up.
        ORVBudgetBars::registerBarElements();
        // The shared presenter is global, so the one replaced is kept and put back in TearDown.
        // With the scripted one in place an error becomes an entry in a list instead of a dialog
        // that would wait for a click.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
    }
    void TearDown() override
    {
        // The window goes first because it works on the engine of the document that the base class
        // owns. The presenter follows once no page can use it any more, and the book comes last.
        window.reset();
        ORVMSheetPresenter::setShared(previousPresenter);
        Book::TearDown();
    }

    // A page in a window on the book's engine, shown for the item and waited for.
    ORVBudgetSummaryViewController* open(const ORVDisplayableItem& item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A test may open several pages in turn: the earlier window is dropped before the next is
        // made, and `page` then means the newest one only.
        window.reset();
        window = std::make_unique<reporttest::EngineWindow>(document.accountingEngine());
        page = new ORVBudgetSummaryViewController;
        // The clock is set before the item is loaded, since the page works out its period from
        // "now". Fixed at the book's time, the same month, week and marker come out on any day the
        // tests run.
        page->setClock([] { return bookNow; });
        // The modifiers are asked for when needed, not copied here, so the assignment on the next
        // line still takes effect and a toggle sees whatever `keyboard` holds at that moment.
        page->setKeyboardModifiers([this] { return keyboard; });
        keyboard = modifiers;
        page->loadDataForDisplayableItem(item);
        window->setContentViewController(page);
        window->window()->resize(860, 820);
        window->window()->show();
        // EXPECT and not ASSERT, because an ASSERT can return only from a function without a
        // result. The page is returned even after a timeout, and the test carries on with the
        // failure recorded.
        EXPECT_TRUE(waitForResults(1));
        return page;
    }
    ORVDisplayableItem itemOf(const QString& budgetID)
    {
        // The item is made inside perform because it reads a model object of the document's
        // context, and copied out for use on the page. An id other than Household's means
        // "Envelopes".
        ORVDisplayableItem item;
        perform([&] {
            const auto budget = budgetID == householdID ? household : envelopes;
            item = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(budget.get());
        });
        return item;
    }
    bool waitForResults(int count)
    {
        // Counting starts anew at each call, so this must be called right after the action that
        // starts a refresh and before events are processed. Results published earlier do not
        // count.
        published = 0;
        // Cuts every connection of this signal on the page, the one from the last wait included.
        // Otherwise each further wait would add a counter, and one publication would count several
        // times.
        QObject::disconnect(page, &ORVBudgetSummaryViewController::resultsPublished, nullptr, nullptr);
        QObject::connect(page, &ORVBudgetSummaryViewController::resultsPublished, page, [this] { ++published; });
        return apptest::processEventsUntil(
            [&] { return published >= count && !page->refreshInProgress() && window->pendingOperations() == 0; });
    }
    bool refreshed()
    {
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return waitForResults(1);
    }
    ORVBudgetDestinationAccountSummaryRef row(const char* name)
    {
        // Searches every row of the results, so Electricity is found while Home is still
        // collapsed. A missing name records a failure and yields an empty row instead of null,
        // which lets callers go straight on with the arrow operator.
        for (const auto& each : page->page().results().allRows)
            if (each->name == QLatin1String(name))
                return each;
        ADD_FAILURE() << "no row " << name;
        return std::make_shared<ORVBudgetDestinationAccountSummary>();
    }
    // Reads the value the layout binds to under that key. A missing value turns into an empty
    // string, so tests of flags ask ownerValueForKey themselves and convert to a bool.
    QString value(const char* key) { return page->ownerValueForKey(QString::fromLatin1(key)).toString(); }
    QString names(ORVBudgetSummaryPage::Section section) { return budgetPageNames(page->page().visible(section)); }
    QPushButton* button(const char* identifier)
    {
        const auto root = page->rootPrimitive();
        // Null means that there is no such element, or that it is not a button or has no widget
        // yet. An identifier repeated in each row, such as a disclosure, needs a search within its
        // row instead.
        auto* primitive =
            root ? dynamic_cast<ORVMLayoutButtonPrimitive*>(root->primitiveWithIdentifier(QString::fromLatin1(identifier))) : nullptr;
        return primitive ? primitive->buttonWidget() : nullptr;
    }
    QStringList snapshotLines() { return page->view()->property(ORVWindowSnapshotLinesProperty).toStringList(); }
    void picture(const char* name)
    {
        // Draws the window as it stands into a file named after the test's subject. Only the
        // existence of a picture is checked here; its contents are not compared, so figures need
        // checks of their own.
        const auto files = apptest::renderWidget(window->window(), QStringLiteral("Budgets/%1").arg(QLatin1String(name)));
        EXPECT_FALSE(files.picture.isEmpty());
    }

    // A sheet is a window of its own: the window's picture does not draw it.
    void sheetPicture(QWidget* sheet, const char* name)
    {
        const auto files = apptest::renderWidget(sheet, QStringLiteral("Budgets/%1").arg(QLatin1String(name)));
        EXPECT_FALSE(files.picture.isEmpty());
    }

    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVBudgetSummaryViewController* page = nullptr;
    Qt::KeyboardModifiers keyboard = Qt::NoModifier;
    int published = 0;
};

TEST_F(BudgetSummaryPageTests, HouseholdInMarchShowsItsSectionsTotalsAndBills)
{
    open(itemOf(householdID));
    EXPECT_EQ(page->primtiveFileName(), QStringLiteral("ORVBudget"));
    EXPECT_EQ(value("detailsTitle"), QStringLiteral("Household"));
    EXPECT_EQ(value("periodTitle"), QStringLiteral("Month - March 2026"));
    EXPECT_EQ(page->page().state().startDate, march(1));
    EXPECT_EQ(page->page().endDate(), day(2026, 4, 1));
    // Fifteen days have passed since 1 March, and 30 days lie between the first and the last day
    // of the month, which gives 0.5. Bills use the same scale: one due on the 15th stands at
    // 14/30.
    EXPECT_DOUBLE_EQ(page->page().fractionComplete(), 15.0 / 30.0) << "16 March 00:00 in a month of 31 days";

    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedExpenses), QStringLiteral("Dining, Gifts, Groceries, Home, Rent")) << "Car is absent";
    EXPECT_EQ(names(ORVBudgetSummaryPage::UnbudgetedExpenses), QStringLiteral("Uncategorized Expense"));
    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedIncome), QStringLiteral("Salary"));
    EXPECT_EQ(names(ORVBudgetSummaryPage::UnbudgetedIncome), QString());
    // Expected and actual in one text, "$100.00/$45.00", read through the keys the layout uses, so
    // the formatting is checked along with the sums.
    const auto texts = [&](const char* name) -> QString {
        const auto shown = row(name);
        return shown->valueForKey(QStringLiteral("displayExpectedAmountText")).toString() + QStringLiteral("/")
            + shown->valueForKey(QStringLiteral("displayActualAmountText")).toString();
    };
    EXPECT_EQ(texts("Dining"), QStringLiteral("$100.00/$45.00"));
    EXPECT_EQ(texts("Groceries"), QStringLiteral("$400.00/$215.50"));
    EXPECT_EQ(texts("Home"), QStringLiteral("$80.00/$92.00")) << "collapsed: with Electricity";
    EXPECT_EQ(texts("Rent"), QStringLiteral("$1,200.00/$1,200.00"));
    EXPECT_EQ(texts("Salary"), QStringLiteral("$3,000.00/$3,000.00"));
    EXPECT_EQ(row("Gifts")->valueForKey(QStringLiteral("futureText")).toString(), QStringLiteral("Jun $150.00"));
    EXPECT_EQ(row("Uncategorized Expense")->valueForKey(QStringLiteral("displayActualAmountText")).toString(), QStringLiteral("$30.00"));

    // 100 for Dining, 400 for Groceries, 80 for Home and 1,200 for Rent make 1,780. Gifts adds
    // nothing in March; its 150 lies ahead in June.
    EXPECT_EQ(value("totalBudgetedExpensesText"), QStringLiteral("$1,780.00"));
    // 45, 215.50, 92 and 1,200 make 1,552.50. The uncategorized 30 is kept apart and enters only
    // the grand total of 1,582.50, and what is left is taken from that one: 1,780 less 1,582.50 is
    // 197.50.
    EXPECT_EQ(value("totalActualExpensesText"), QStringLiteral("$1,552.50"));
    EXPECT_EQ(value("totalUnbudgetedExpensesText"), QStringLiteral("$30.00"));
    EXPECT_EQ(value("grandTotalActualExpensesText"), QStringLiteral("$1,582.50"));
    EXPECT_EQ(value("budgetedMinusActualExpensesText"), QStringLiteral("$197.50"));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("expenseIsOverBudget")).toBool());
    EXPECT_EQ(value("totalBudgetedIncomeText"), QStringLiteral("$3,000.00"));
    EXPECT_EQ(value("totalActualIncomeText"), QStringLiteral("$3,000.00"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("incomeIsOverBudget")).toBool()) << "income at its budget counts as reached";
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("showExpensesTotal")).toBool());
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("showIncomeTotal")).toBool()) << "one row without children";
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("hasUnavailableTotals")).toBool());

    // Bills: Rent's paid at the start; Electricity's (shown on the collapsed Home) due on the 15th, paid and over.
    ASSERT_EQ(row("Rent")->displayBillInfos().size(), 1);
    EXPECT_TRUE(row("Rent")->displayBillInfos().first()->paid());
    EXPECT_DOUBLE_EQ(row("Rent")->displayBillInfos().first()->fractionalDate(), 0.0);
    const auto electricityBill = row("Electricity")->billInfos;
    ASSERT_EQ(electricityBill.size(), 1);
    // Due on the 15th, fourteen days after the first, on the scale of 30. The status says over
    // budget because 92 was paid where 80 was scheduled.
    EXPECT_DOUBLE_EQ(electricityBill.first()->fractionalDate(), 14.0 / 30.0);
    EXPECT_EQ(electricityBill.first()->valueForKey(QStringLiteral("statusText")).toString(), QStringLiteral("Paid, over budget"));

    // Only the export and edit-budget items: no envelopes.
    ASSERT_EQ(page->trailingBarItems().size(), 2);
    EXPECT_EQ(page->trailingBarItems().at(0), page->exportBudgetBarItem());
    EXPECT_EQ(page->trailingBarItems().at(1), page->editBudgetBarItem());
    EXPECT_TRUE(page->exportBudgetBarItem()->view()->isEnabled()) << "on, as File > Export Selection is";

    const QStringList lines = snapshotLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("period: Month - March 2026"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("budgeted expenses: Groceries budgeted $400.00 actual $215.50")));
    picture("household-march");

    // Home expanded by its disclosure, as a click sends it: its own figures, Electricity beneath
    // it; the totals stay.
    QPushButton* disclosure = nullptr;
    const auto root = page->rootPrimitive();
    auto* shownRows =
        root ? dynamic_cast<ORVCLayoutStackMapPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("budgeted-expenses"))) : nullptr;
    ASSERT_TRUE(shownRows);
    for (const auto& child : shownRows->primitives()) {
        // Each row repeats the same disclosure identifier, so the search runs within one row's
        // primitive at a time, and the name of the row's represented object tells Home's from the
        // others.
        auto* found =
            dynamic_cast<ORVMLayoutButtonPrimitive*>(child->primitiveWithIdentifier(QStringLiteral("budgeted-expenses-disclosure")));
        if (found && orv::valueForKey(child->representedObject(), QStringLiteral("name")).toString() == QStringLiteral("Home"))
            disclosure = found->buttonWidget();
    }
    ASSERT_TRUE(disclosure) << "Home's disclosure";
    QTest::mouseClick(disclosure, Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return row("Home")->showChildren; }));
    // Expanding only moves figures: Home falls back to its own 0 and 0, Electricity shows its 80
    // and 92 a level below. Since nothing is counted twice or dropped, the section's totals stay
    // as they were.
    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedExpenses), QStringLiteral("Dining, Gifts, Groceries, Home, Electricity@1, Rent"));
    EXPECT_EQ(texts("Home"), QStringLiteral("$0.00/$0.00"));
    EXPECT_EQ(texts("Electricity"), QStringLiteral("$80.00/$92.00"));
    EXPECT_EQ(value("totalBudgetedExpensesText"), QStringLiteral("$1,780.00"));
    EXPECT_EQ(value("grandTotalActualExpensesText"), QStringLiteral("$1,582.50"));
    // The row's flag changes before the layout has placed the new row; the posted events must run
    // first, or the picture could show the old arrangement.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    picture("household-march-home-expanded");
}

TEST_F(BudgetSummaryPageTests, EnvelopesShowTheirBalancesAndAllFiveBarItems)
{
    open(itemOf(envelopesID));
    EXPECT_EQ(page->primtiveFileName(), QStringLiteral("ORVBudgetEnvelope"));
    EXPECT_TRUE(page->page().showEnvelopes());
    // The order is part of the check, since the lists are compared whole. The last three items
    // belong to a budget with envelopes; Household has just the first two.
    const QList<ORVDisplayableItemBarItem*> expected{page->exportBudgetBarItem(), page->editBudgetBarItem(),
                                                     page->moveEnvelopeCashBarItem(), page->adjustEnvelopeCashBarItem(),
                                                     page->fillEnvelopesBarItem()};
    EXPECT_EQ(page->trailingBarItems(), expected);
    EXPECT_TRUE(page->page().canAdjustEnvelopes());
    EXPECT_FALSE(page->page().effectiveDateBeforeDateRange());
    EXPECT_EQ(value("totalBudgetedExpensesText"), QStringLiteral("$1,780.00"));
    ASSERT_EQ(page->page().results().goalSummaries.size(), 1);
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasGoalsSummary")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("goalsSummaryDescription")).isValid());
    picture("envelopes-march");
}

// A category that never got an envelope or a budget holds no envelope cash: its spending lists it
// among the unbudgeted expenses, not as budgeted with a balance worked back from what it spent.
TEST_F(BudgetSummaryPageTests, ACategoryWithoutAnEnvelopeOrABudgetIsUnbudgetedWhatItSpent)
{
    // Car has neither a budget item nor an envelope. The 120 spent on it must not turn into an
    // envelope balance of -120, which would lift the row into the budgeted section.
    perform([&] { book(march(10, 12), "Tyres", {{visa, "-120.00"}, {car, "120.00"}}); });
    // The page's engine reads what is stored, so a booking made in the test's context has to be
    // saved before the page is opened or refreshed.
    save();
    open(itemOf(envelopesID));
    ASSERT_TRUE(page->page().showEnvelopes());
    // The list is split into whole names before the search, so that a longer name containing "Car"
    // could not pass for it.
    EXPECT_FALSE(names(ORVBudgetSummaryPage::BudgetedExpenses).split(QStringLiteral(", ")).contains(QStringLiteral("Car")))
        << names(ORVBudgetSummaryPage::BudgetedExpenses).toStdString();
    EXPECT_TRUE(names(ORVBudgetSummaryPage::UnbudgetedExpenses).split(QStringLiteral(", ")).contains(QStringLiteral("Car")))
        << names(ORVBudgetSummaryPage::UnbudgetedExpenses).toStdString();
    ASSERT_TRUE(row("Car"));
    // A missing balance and a balance of zero are both accepted; only real cash in the envelope
    // would be wrong.
    EXPECT_FALSE(row("Car")->envelopeAmount && !row("Car")->envelopeAmount->isZero()) << text(row("Car")->envelopeAmount).toStdString();
    // Groceries, funded, keeps its balance: 400 in February and March less what it spent.
    ASSERT_TRUE(row("Groceries"));
    // Twice 400 makes 800, and 800 less the 215.50 spent leaves 584.50. The balance reaches back
    // over February although the page shows March alone.
    EXPECT_EQ(text(row("Groceries")->envelopeAmount), QStringLiteral("584.5"));
    // The same holds a week at a time.
    page->setDisplayIntervalIndex(0);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_FALSE(names(ORVBudgetSummaryPage::BudgetedExpenses).split(QStringLiteral(", ")).contains(QStringLiteral("Car")))
        << names(ORVBudgetSummaryPage::BudgetedExpenses).toStdString();
    picture("envelopes-week");
}

TEST_F(BudgetSummaryPageTests, ThePeriodMenuSwitchesToTheQuarterAndTheArrowsStep)
{
    open(itemOf(householdID));
    // The place of a title is also the interval's index, used throughout these tests: 0 for the
    // week, 1 for the month, 2 for the quarter, 3 for the year.
    EXPECT_EQ(page->page().dateIntervalTitles(),
              (QStringList{"Week - 3/15/26 to 3/21/26", "Month - March 2026", "1st Quarter - Jan to Mar", "Year - Jan to Dec 2026"}))
        << "the week holding today, not the one holding the first of the month";
    page->showPeriodMenu(button("period-menu"));
    ASSERT_TRUE(page->periodMenuPopover());
    ASSERT_TRUE(apptest::waitForPostedEvents());
    picture("household-period-menu");

    auto* picker = qobject_cast<ORVReportItemsPickerViewController*>(page->periodMenuPopover()->contentViewController());
    ASSERT_TRUE(picker);
    // Choosing a row is the whole action: the page switches to the quarter, starts a refresh and
    // closes the popover, with no confirming step. The wait that follows is for that refresh.
    picker->listWidget()->setCurrentRow(2);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_FALSE(page->periodMenuPopover());
    EXPECT_EQ(page->displayIntervalIndex(), 2);
    EXPECT_EQ(page->page().state().startDate, day(2026, 1, 1));
    EXPECT_EQ(page->page().endDate(), day(2026, 4, 1));
    // Switching moves the start of the period but not the day it was chosen around. With the
    // reference day lost, going back to a shorter interval could land on the start of the quarter
    // instead of today.
    EXPECT_EQ(page->page().state().referenceDate, bookNow) << "the reference date (today) is kept";
    EXPECT_EQ(value("periodTitle"), QStringLiteral("1st Quarter - Jan to Mar"));
    EXPECT_EQ(page->page().spendingGraphCalendarUnit(), orv::CalendarUnitMonth);
    // Three times March's 1,780 is 5,340. Gifts' 150 for June lies outside this quarter.
    EXPECT_EQ(value("totalBudgetedExpensesText"), QStringLiteral("$5,340.00")) << "three months of items and schedules";
    picture("household-quarter");

    // The arrows: the next quarter, then back twice.
    page->incrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(page->page().state().startDate, day(2026, 4, 1));
    EXPECT_EQ(value("periodTitle"), QStringLiteral("2nd Quarter - Apr to Jun"));
    page->decrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    page->decrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    // Two steps back from April 2026 pass the turn of the year. The title names no year, so the
    // start date is what proves that it is the quarter of 2025.
    EXPECT_EQ(page->page().state().startDate, day(2025, 10, 1));
    EXPECT_EQ(value("periodTitle"), QStringLiteral("4th Quarter - Oct to Dec"));

    // Coming back shows the period left: the item carries it.
    const ORVDisplayableItem kept = page->displayableItem();
    EXPECT_EQ(kept.identifier(), householdID);
    open(kept);
    EXPECT_EQ(page->displayIntervalIndex(), 2);
    EXPECT_EQ(page->page().state().startDate, day(2025, 10, 1));
}

TEST_F(BudgetSummaryPageTests, TheWeekOfAPageOpenedOnNoDateIsThisWeek)
{
    open(itemOf(householdID));
    page->setDisplayIntervalIndex(0);
    ASSERT_TRUE(waitForResults(1));
    // 16 March 2026 is a Monday and the week starts on Sunday the 15th. The end date is the first
    // day no longer in the week, the 22nd, while the title names the last day in it, the 21st.
    EXPECT_EQ(page->page().state().startDate, march(15)) << "the week holding 16 March";
    EXPECT_EQ(page->page().endDate(), march(22));
    EXPECT_EQ(value("periodTitle"), QStringLiteral("Week - 3/15/26 to 3/21/26"));
}

TEST_F(BudgetSummaryPageTests, GroceriesDetailsCountOnlyGroceriesAndListItsHistory)
{
    // A rule of one month makes the details page cover the same period as the month page it would
    // be opened from.
    ORVFDateRecurrenceRule rule(orv::CalendarUnitMonth, 1);
    QString groceriesID;
    perform([&] { groceriesID = groceries->uniqueID(); });
    const auto item = ORVBudgetPresenterFactory::makeDisplayableItemForBudgetDetails(householdID, groceriesID, march(10), march(1), rule);
    open(item);
    EXPECT_EQ(page->primtiveFileName(), QStringLiteral("ORVBudgetDetails"));
    EXPECT_EQ(value("detailsTitle"), QStringLiteral("Groceries"));
    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedExpenses), QStringLiteral("Groceries"));
    EXPECT_EQ(value("totalBudgetedExpensesText"), QStringLiteral("$400.00"));
    EXPECT_EQ(value("totalActualExpensesText"), QStringLiteral("$215.50"));
    const auto history = page->page().history();
    // The purchase of 17 March is listed although "now" is the 16th: the history covers the whole
    // period, and so does the 215.50 spent.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.at(0)->title, QStringLiteral("Corner Market"));
    EXPECT_EQ(history.at(0)->date, march(3, 12));
    EXPECT_EQ(history.at(1)->date, march(17, 12));
    ASSERT_TRUE(page->historyTable());
    // The details page narrows its sections to Groceries, but the list of available rows stays
    // complete, so another category can still be chosen from it.
    EXPECT_GE(page->page().results().availableEnvelopeExpenses.size(), 5) << "every top-level row is still offered";
    EXPECT_TRUE(page->page().results().billInfos.isEmpty()) << "Groceries has no bill";
    // The graph draws Groceries' own month: a point a day, ending at its plan and its spending.
    const auto& graph = page->page().results();
    ASSERT_EQ(graph.expectedLineGraphItems.size(), 31);
    ASSERT_EQ(graph.actualLineGraphItems.size(), 31);
    ASSERT_TRUE(graph.expectedLineGraphItems.last()->amount);
    // The plan of 400 is spread over 31 days, so the last running total is compared with a
    // tolerance. The spending beneath is a sum of booked amounts and must match exactly.
    EXPECT_NEAR(graph.expectedLineGraphItems.last()->amount->toDouble(), 400, 0.5) << "the month's plan, spread by day";
    EXPECT_EQ(text(graph.actualLineGraphItems.last()->amount), QStringLiteral("215.5"));
    // Toggling here is not saved.
    page->toggleSubAccounts(row("Groceries"));
    // An empty list of errors shows that the toggle on a details page ended without a complaint to
    // the user.
    EXPECT_TRUE(presenter->errors.isEmpty());
    ASSERT_TRUE(apptest::waitForPostedEvents());
    picture("groceries-details");
}

TEST_F(BudgetSummaryPageTests, GroceriesDetailsOnEnvelopesListTheBalancesAroundItsPurchases)
{
    QString groceriesID;
    perform([&] { groceriesID = groceries->uniqueID(); });
    open(ORVBudgetPresenterFactory::makeDisplayableItemForBudgetDetails(envelopesID, groceriesID, march(10), march(1),
                                                                        ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)));
    EXPECT_EQ(page->primtiveFileName(), QStringLiteral("ORVBudgetDetails"));
    EXPECT_TRUE(page->page().showEnvelopes());
    const auto history = page->page().history();
    QStringList lines;
    for (const auto& line : history)
        lines << QStringLiteral("%1 %2").arg(line->title, line->valueForKey(QStringLiteral("runningBalanceText")).toString());
    // 400 put in on 1 February and 1 March, 215.50 spent in March: 584.50 at the end.
    ASSERT_GE(history.size(), 4) << lines.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(history.first()->title, QStringLiteral("Start balance"));
    EXPECT_EQ(history.last()->title, QStringLiteral("End balance"));
    // The end line is no movement, so it repeats the balance of the line before it. That balance
    // is 800 put in less 215.50 spent, 584.50.
    EXPECT_EQ(history.last()->runningBalance, history.at(history.size() - 2)->runningBalance) << "the end line keeps the balance";
    EXPECT_EQ(history.last()->valueForKey(QStringLiteral("runningBalanceText")).toString(), QStringLiteral("$584.50"))
        << lines.join(QStringLiteral("; ")).toStdString();
    // The goals' line of a budget with envelopes: what the goals' envelopes still need.
    const QVariant goals = page->ownerValueForKey(QStringLiteral("shownGoalsSummaryDescription"));
    // The shown sentence must be the one for envelopes, and must differ from the one for budgets
    // without them. Without the second comparison the test would also pass if both sentences read
    // alike.
    ASSERT_TRUE(goals.canConvert<ORVMStyledText>());
    EXPECT_EQ(ORVMStyledTexts::plainText(goals.value<ORVMStyledText>()),
              ORVMStyledTexts::plainText(page->ownerValueForKey(QStringLiteral("goalsSummaryDescription")).value<ORVMStyledText>()));
    EXPECT_NE(
        ORVMStyledTexts::plainText(goals.value<ORVMStyledText>()),
        ORVMStyledTexts::plainText(page->ownerValueForKey(QStringLiteral("noEnvelopesGoalsSummaryDescription")).value<ORVMStyledText>()));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    picture("groceries-details-envelopes");
}

TEST_F(BudgetSummaryPageTests, ATotalThatCannotBeConvertedReadsUnavailableWithTheMissingRate)
{
    perform([&] {
        // A purchase of 60 euros in Dining, and the book has no rate from EUR to USD. A sum that
        // left it out would look complete, so the whole actual total reads "Unavailable" and the
        // footnote names the missing rate. The budgeted total needs no conversion and stays.
        const auto euroCard = account(ORVCAccountClassCreditCard, "Euro Visa", eur);
        book(march(10, 12), "Trattoria", {{euroCard, "-60.00"}, {dining, "60.00"}}, eur);
    });
    save();
    open(itemOf(householdID));
    EXPECT_EQ(value("totalActualExpensesText"), QStringLiteral("Unavailable"));
    EXPECT_EQ(value("unavailableTotalsFootnote"), QStringLiteral("No exchange rate from EUR to USD"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("hasUnavailableTotals")).toBool());
    EXPECT_EQ(value("totalBudgetedExpensesText"), QStringLiteral("$1,780.00"));
    picture("household-unavailable-total");
}

TEST_F(BudgetSummaryPageTests, TheExpansionIsKeptPerBudgetAndAFailedSaveIsShownInWords)
{
    open(itemOf(householdID), Qt::AltModifier);
    // Alt on a top-level row: every top-level row of the four sections, deeply.
    page->toggleSubAccounts(row("Dining"));
    EXPECT_TRUE(row("Home")->showChildren);
    EXPECT_TRUE(row("Salary")->showChildren);
    EXPECT_TRUE(row("Electricity")->showChildren);
    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedExpenses), QStringLiteral("Dining, Gifts, Groceries, Home, Electricity@1, Rent"));
    // Alt on a sub-category: that row and its descendants only.
    page->toggleSubAccounts(row("Electricity"));
    EXPECT_FALSE(row("Electricity")->showChildren);
    EXPECT_TRUE(row("Home")->showChildren);
    EXPECT_TRUE(presenter->errors.isEmpty());

    // A new page reads what was kept: Home is expanded again.
    open(itemOf(householdID));
    EXPECT_TRUE(row("Home")->showChildren);
    EXPECT_FALSE(row("Electricity")->showChildren);
    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedExpenses), QStringLiteral("Dining, Gifts, Groceries, Home, Electricity@1, Rent"));

    // A store that refuses: the sheet says so, the expansion stays in memory.
    window->refuseCommits = true;
    page->toggleSubAccounts(row("Home"));
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_FALSE(presenter->errors.first().trimmed().isEmpty());
    EXPECT_FALSE(row("Home")->showChildren);
    QString homeID;
    perform([&] { homeID = home->uniqueID(); });
    EXPECT_FALSE(page->page().expandedAccountIDs().contains(homeID));
}

TEST_F(BudgetSummaryPageTests, OnlyTheLatestOfTwoRefreshesIsShown)
{
    open(itemOf(householdID));
    // The run is held by the test, so it can still be called after the page has let go of it. The
    // refresh on the next line makes a second run the current one while the first has not been
    // told anything.
    const auto first = page->page().currentRun();
    page->refreshDataForView();
    const auto second = page->page().currentRun();
    ASSERT_NE(first, second);
    EXPECT_TRUE(page->refreshInProgress());
    // The first run's late calls reach nothing of the page.
    first->beginProcessDestinationAccountID(nullptr, QStringLiteral("late"), QStringLiteral("Late"), QStringLiteral("Late"), true);
    first->didFinshProcessing(nullptr, true);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_FALSE(page->refreshInProgress());
    EXPECT_EQ(names(ORVBudgetSummaryPage::BudgetedExpenses), QStringLiteral("Dining, Gifts, Groceries, Home, Rent"));
    // Goes through every row, not just the visible ones, so a late row cannot hide in a section
    // that the names above do not cover.
    for (const auto& shown : page->page().results().allRows)
        EXPECT_NE(shown->name, QStringLiteral("Late"));
}

TEST_F(BudgetSummaryPageTests, ThePageFollowsAChangeOfTheDocument)
{
    open(itemOf(householdID));
    // Booked on 20 March, after "now" but within the period. Dining goes from 45 to 100 and the
    // total from 1,552.50 to 1,607.50, both by the same 55.
    perform([&] { book(march(20, 12), "Bistro", {{visa, "-55.00"}, {dining, "55.00"}}); });
    save();
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(row("Dining")->valueForKey(QStringLiteral("displayActualAmountText")).toString(), QStringLiteral("$100.00"));
    EXPECT_EQ(value("totalActualExpensesText"), QStringLiteral("$1,607.50"));
}

TEST_F(BudgetSummaryPageTests, ABudgetThatIsGoneShowsAnEmptyPageInWords)
{
    // The id matches no budget, neither as the item's identifier nor in its properties. The page
    // must still come up with words and an empty state; the export and edit items stay, and none
    // of the envelope items appears.
    open(ORVDisplayableItem(ORVBudgetSummaryDisplayableItemType, QStringLiteral("gone"),
                            QVariantMap{{ORVDisplayableItemBudgetDetailsBudgetIDKey, QStringLiteral("gone")}}));
    EXPECT_EQ(value("detailsTitle"), QStringLiteral("Unknown Budget"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("isEmpty")).toBool());
    EXPECT_FALSE(page->page().showEnvelopes());
    EXPECT_TRUE(page->page().dateIntervalTitles().isEmpty()) << "no boundary, no titles";
    EXPECT_EQ(page->trailingBarItems().size(), 2);
}

TEST_F(BudgetSummaryPageTests, RestoringTakesTheKeptPeriodAndDropsForeignRuleData)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> ruleData;
        qint64 index;
    };
    // Only a readable rule counts. A quarter's rule gives index 2; a missing one and bytes that
    // are no archived rule both fall back to the month, index 1, without an error.
    const Case cases[] = {
        {"a quarter's rule", ORVBudgetPageState::archivedRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1)), 2},
        {"no rule", std::nullopt, 1},
        {"data of another class", QByteArray("bplist00garbage"), 1},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ORVDisplayableItem restored = itemOf(householdID);
        // The item's own properties are kept and the rule is added only where the case has one, so
        // that "no rule" really means an absent key and not an empty value.
        QVariantMap properties = restored.properties().value_or(QVariantMap());
        if (item.ruleData)
            properties.insert(ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey, *item.ruleData);
        restored.setProperties(properties);
        open(restored);
        EXPECT_EQ(page->displayIntervalIndex(), item.index);
        EXPECT_EQ(page->displayableItem().properties()->value(ORVDisplayableItemBudgetDetailsBudgetIDKey).toString(), householdID);
        // Whatever came in, the page's item goes out with a rule: the interval actually shown is
        // written back, so unreadable data does not survive a second restore.
        EXPECT_TRUE(page->displayableItem().properties()->contains(ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey));
    }
}

// The comparison graph's answers in the current month, a past month, the quarter and a week, and
// the graph drawn in its place on the page.
TEST_F(BudgetSummaryPageTests, TheComparisonGraphFollowsThePeriodAndStopsAtToday)
{
    open(itemOf(householdID));
    ASSERT_TRUE(page->lineGraphView());
    auto* progress =
        dynamic_cast<ORVBudgetBarProgressPrimitive*>(page->rootPrimitive()->primitiveWithIdentifier(QStringLiteral("budget-progress")));
    ASSERT_TRUE(progress) << "the header's progress element";
    EXPECT_DOUBLE_EQ(progress->markerFraction(), 0.5);
    EXPECT_EQ(progress->date(), std::optional<orv::Date>(march(16)));
    EXPECT_EQ(page->lineGraphView()->dataSource(), page->graphDataSource());
    // The data source stays the same object while the period changes, so this reference is good
    // for the whole test and each later block asks it again after its refresh.
    ORVBudgetSummaryGraphDataSource& graph = *page->graphDataSource();
    const auto labels = [&graph] {
        QStringList texts;
        for (qint64 index = 0; index < graph.numberOfXAxisLabels(nullptr); ++index) {
            // Starts at -1, a place no label can have, so an answer that leaves x untouched fails
            // the comparison. The labels stand at 0, 1, 2 and so on, the same units as the points.
            double x = -1;
            texts << graph.xAxisLabel(nullptr, index, &x);
            EXPECT_EQ(x, double(index));
        }
        return texts;
    };

    EXPECT_EQ(graph.title(nullptr), QStringLiteral("Budget progress for Month - March 2026"));
    EXPECT_EQ(graph.seriesCount(nullptr), 2);
    EXPECT_EQ(graph.pointsInSeries(nullptr, 0).size(), 31);
    const QList<QPointF> actual = graph.pointsInSeries(nullptr, 1);
    // One point a day from 1 to 16 March makes 16, and today's place counted from zero is 15. The
    // budgeted line goes on to the 31st.
    ASSERT_EQ(actual.size(), 16) << "the actual line stops at today, 16 March";
    EXPECT_EQ(graph.markerLocation(nullptr), std::optional<qint64>(15));
    EXPECT_EQ(labels().mid(0, 7), (QStringList{"S", "M", "T", "W", "T", "F", "S"})) << "1 March 2026 is a Sunday";
    for (const QPointF& point : actual)
        EXPECT_GE(point.y(), 0);
    EXPECT_GE(actual.last().y(), actual.first().y()) << "running totals";
    EXPECT_EQ(graph.label1ForSeries(nullptr, 0), QStringLiteral("BUDGETED"));
    EXPECT_EQ(graph.label2ForSeries(nullptr, 0), QStringLiteral("$1,780.00"));
    EXPECT_EQ(graph.label1ForSeries(nullptr, 1), QStringLiteral("ACTUAL"));
    // What the budgeted categories spent, as the Budgeted Expenses section totals it: the
    // uncategorized $30.00 cash is not spending over any budget.
    EXPECT_EQ(graph.label2ForSeries(nullptr, 1), value("totalActualExpensesText"));
    EXPECT_EQ(graph.label2ForSeries(nullptr, 1), QStringLiteral("$1,552.50"));
    EXPECT_EQ(graph.summaryLabel1(nullptr), QStringLiteral("UNDER BUDGET"));
    // 1,780 less 1,552.50 is 227.50. The header's 197.50 is lower by the uncategorized 30, which
    // counts there but belongs to no budgeted category and so not to this graph.
    EXPECT_EQ(graph.summaryLabel2(nullptr), QStringLiteral("$227.50"));
    ASSERT_FALSE(page->page().results().actualLineGraphItems.isEmpty());
    EXPECT_EQ(text(page->page().results().actualLineGraphItems.last()->amount), QStringLiteral("1552.5"))
        << "the actual line adds up to the same";
    picture("household-graph-march");

    // A past month: both lines whole, no marker.
    page->decrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    // February 2026 has 28 days, and with all of them past the actual line is as long as the
    // budgeted one. Today lies outside the period, so there is no marker.
    EXPECT_EQ(graph.pointsInSeries(nullptr, 0).size(), 28);
    EXPECT_EQ(graph.pointsInSeries(nullptr, 1).size(), 28);
    EXPECT_EQ(graph.markerLocation(nullptr), std::nullopt);
    picture("household-graph-february");

    // The quarter: one point a month, narrow month names, today in its third month.
    page->setDisplayIntervalIndex(2);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(labels(), (QStringList{"J", "F", "M"}));
    // With a point a month, January is 0 and March is 2. The month holding today already has its
    // point, so the actual line has all three.
    EXPECT_EQ(graph.markerLocation(nullptr), std::optional<qint64>(2));
    EXPECT_EQ(graph.pointsInSeries(nullptr, 1).size(), 3);
    picture("household-graph-quarter");

    page->setDisplayIntervalIndex(0);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(labels(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
}

// March's days are named by weekday letters under the graph. In a narrow window the days stand
// closer than their letters are wide: every stride-th letter is drawn, so that none touch.
TEST_F(BudgetSummaryPageTests, TheGraphsDayLettersNeverTouchInANarrowWindow)
{
    open(itemOf(householdID));
    ORVBudgetComparisonLineGraphView* graphView = page->lineGraphView();
    ASSERT_TRUE(graphView);
    ORVBudgetSummaryGraphDataSource& graph = *page->graphDataSource();
    ASSERT_EQ(graph.numberOfXAxisLabels(nullptr), 31);
    // Gathers the few distinct weekday letters, to pick the axis labels out of everything the
    // graph draws. Passing null for x is allowed when only the text is wanted.
    QSet<QString> letters;
    for (qint64 index = 0; index < graph.numberOfXAxisLabels(nullptr); ++index)
        letters.insert(graph.xAxisLabel(nullptr, index, nullptr));
    QWidget* shown = window->window();
    // 790 wide, and the page's part of a 790-wide program window beside the sidebar.
    const QList<std::pair<QSize, const char*>> sizes{{QSize(790, 820), "household-graph-790"}, {QSize(536, 820), "household-graph-536"}};
    for (const auto& [size, name] : sizes) {
        SCOPED_TRACE(size.width());
        shown->resize(size);
        // A resize takes effect through events. Measuring before the window has its new size and
        // the graph a width would test the layout of the previous round.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return shown->size() == size && graphView->width() > 0; }));
        ASSERT_TRUE(apptest::waitForPostedEvents());
        QList<QRectF> drawn;
        for (const apptest::DrawnText& text : apptest::drawnTexts(graphView))
            if (letters.contains(text.text.trimmed()) && text.rect.top() >= graphView->graphRect().bottom() - 1)
                drawn.append(text.rect);
        // Neighbours are compared by position, and texts are not promised in drawing order from
        // left to right. After sorting, each box must end strictly before the next begins.
        std::sort(drawn.begin(), drawn.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        ASSERT_GE(drawn.size(), 2) << "the days are named";
        for (qsizetype index = 1; index < drawn.size(); ++index)
            EXPECT_LT(drawn.at(index - 1).right(), drawn.at(index).left()) << "letters " << index << " and " << index + 1 << " touch";
        if (name)
            picture(name);
    }
}

// The page's rows in the page's part of a 790-wide program window beside the sidebar (536) fit
// it whole; in the smallest program window (480 × 340, the page alone or beside the sidebar) the
// page scrolls sideways where its rows cannot fit. The layout check finds nothing and no text is
// shortened at either end of the page, scrolled down or sideways.
TEST_F(BudgetSummaryPageTests, TheRowsFitBesideTheSidebarAndScrollSidewaysInTheSmallestWindow)
{
    enum Page {
        Household,
        Envelopes,
        GroceriesDetails
    };
    const auto itemFor = [&](Page shown) {
        if (shown != GroceriesDetails)
            return itemOf(shown == Envelopes ? envelopesID : householdID);
        QString groceriesID;
        perform([&] { groceriesID = groceries->uniqueID(); });
        return ORVBudgetPresenterFactory::makeDisplayableItemForBudgetDetails(householdID, groceriesID, march(10), march(1),
                                                                              ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    };
    // Each page is tried at a width where its rows fit and at 296, where they cannot. Household
    // also runs at 480 by 340, where the height is short but the rows still fit across.
    const struct {
        Page shown;
        QSize size;
        bool scrollsSideways;
        const char* picture;
    } cases[] = {
        {Household, QSize(536, 820), false, "household-march-536"},
        {Household, QSize(480, 340), false, "household-march-480"},
        {Household, QSize(296, 340), true, "household-march-296"},
        {Envelopes, QSize(536, 820), false, "envelopes-march-536"},
        {Envelopes, QSize(296, 340), true, "envelopes-march-296"},
        {GroceriesDetails, QSize(536, 820), false, "groceries-details-536"},
        {GroceriesDetails, QSize(296, 340), true, "groceries-details-296"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        open(itemFor(c.shown));
        QWidget* shown = window->window();
        shown->resize(c.size);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return shown->size() == c.size; }));
        ASSERT_TRUE(apptest::waitForPostedEvents());
        auto* area = qobject_cast<QScrollArea*>(page->view());
        ASSERT_TRUE(area);
        ORVMLayoutRootView* root = page->layoutRootView();
        ASSERT_TRUE(root);
        QScrollBar* sideways = area->horizontalScrollBar();
        // A scroll bar's maximum of 0 means there is nowhere to scroll, so the content is no wider
        // than the page. At 296 it must be above 0, or the ends of the rows could not be reached.
        if (c.scrollsSideways)
            EXPECT_GT(sideways->maximum(), 0) << "the rest of the rows is reached by scrolling sideways";
        else
            EXPECT_EQ(sideways->maximum(), 0) << "the rows fit the page";
        // Both ends are visited, and at each the top, the middle and the bottom. Where the rows
        // fit, both ends are 0 and the same place is merely checked twice.
        for (const int across : {sideways->minimum(), sideways->maximum()}) {
            sideways->setValue(across);
            for (const double down : {0.0, 0.5, 1.0}) {
                apptest::scrollPageTo(root, down);
                const QStringList faults = apptest::layoutFaults(shown);
                EXPECT_TRUE(faults.isEmpty()) << "scrolled to " << across << " across and " << down << " down:\n"
                                              << faults.join(QLatin1Char('\n')).toStdString();
                // A long name or heading takes a second line rather than losing its end.
                for (const apptest::DrawnText& text : apptest::drawnTexts(shown))
                    EXPECT_FALSE(text.text.contains(QChar(0x2026))) << "\"" << text.text.toStdString() << "\" is shortened";
            }
        }
        // Goes back to the top left corner, so that the picture shows the start of the page and
        // not wherever the checks ended.
        sideways->setValue(sideways->minimum());
        apptest::scrollPageTo(root, 0);
        picture(c.picture);
    }
}

// The export's table: the header, each section's title alone on its row, a parent's figures
// (its children's included while collapsed) and then each child named after it.
TEST_F(BudgetSummaryPageTests, TheExportWritesTheRowsAsCommaAndTabSeparatedText)
{
    open(itemOf(householdID));
    EXPECT_EQ(page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0), (QVariantList{QStringLiteral("budget")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("budget")), QStringLiteral("Budget Data"));
    // Writes the section into a fresh writer of the same type as the call. Type 0 separates by
    // commas and type 1 by tabs; the page passes texts and leaves the quoting to the writer.
    const auto written = [this](qint64 type) {
        ORVFTabularDataWriter writer(type);
        page->fileExportControllerWriteSection(nullptr, QStringLiteral("budget"), type, writer);
        return writer.string().value_or(QString());
    };
    const QString csv = written(0);
    EXPECT_FALSE(csv.endsWith(QLatin1Char('\n')));
    const QStringList lines = csv.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 8) << csv.toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("Name,Budgeted,Actual"));
    EXPECT_EQ(lines.at(1), QStringLiteral("BUDGETED EXPENSES"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Groceries,$400.00,$215.50"))) << csv.toStdString();
    // The collapsed parent has its child's figures, 80 and 92, and the child follows on the very
    // next line with its parent's name in front. Both carry the same numbers, so the rows of an
    // export must not simply be added up.
    const qsizetype home = lines.indexOf(QStringLiteral("Home,$80.00,$92.00"));
    ASSERT_GE(home, 0) << csv.toStdString();
    EXPECT_EQ(lines.value(home + 1), QStringLiteral("Home:Electricity,$80.00,$92.00"));
    const qsizetype income = lines.indexOf(QStringLiteral("BUDGETED INCOME"));
    ASSERT_GT(income, home);
    // "$3,000.00" contains the separator and is therefore put in quotes, while "$400.00" is not.
    // In the tab-separated form the comma needs no quotes, as the last check on Salary shows.
    EXPECT_EQ(lines.value(income + 1), QStringLiteral("Salary,\"$3,000.00\",\"$3,000.00\""));
    const qsizetype unbudgeted = lines.indexOf(QStringLiteral("UNBUDGETED EXPENSES"));
    ASSERT_GT(unbudgeted, income);
    EXPECT_TRUE(lines.value(unbudgeted + 1).startsWith(QStringLiteral("Uncategorized Expense,$0.00,$30.00")))
        << lines.value(unbudgeted + 1).toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("UNBUDGETED INCOME"));

    const QString tabs = written(1);
    EXPECT_TRUE(tabs.split(QLatin1Char('\n')).contains(QStringLiteral("Salary\t$3,000.00\t$3,000.00"))) << tabs.toStdString();

    // With envelopes a fourth column, "Envelope".
    open(itemOf(envelopesID));
    EXPECT_EQ(written(0).split(QLatin1Char('\n')).first(), QStringLiteral("Name,Budgeted,Actual,Envelope"));
}

TEST_F(BudgetSummaryPageTests, TheSuggestedExportNameIsAPlainFileName)
{
    struct Case {
        const char* name;
        std::optional<QString> suggested;
    };
    // Separators and control characters become spaces, runs of them shrink to one, and dots at the
    // start go. "../Home/Car" thus ends as "Home Car", and ".." has nothing left, which is
    // answered with no name at all instead of an empty one.
    const Case cases[] = {
        {"Household", QStringLiteral("Household")},
        {"../Home/Car", QStringLiteral("Home Car")},
        {"..", std::nullopt},
        {"  .hidden\tname\n", QStringLiteral("hidden name")},
        {"a\\b", QStringLiteral("a b")},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ORVFileExportController::plainFileName(QString::fromUtf8(each.name)), each.suggested) << each.name;
}

// A category row opens its details on the same period; from inside its own details nothing.
TEST_F(BudgetSummaryPageTests, ACategoryRowOpensItsDetailsOnTheSamePeriod)
{
    open(itemOf(householdID));
    QString groceriesID;
    perform([&] { groceriesID = groceries->uniqueID(); });
    // The call both asks to go to the details and returns the item it asked for, which lets the
    // test read it directly. A null row, and the category whose details are already open, give a
    // null item.
    const ORVDisplayableItem details = page->showDestinationBudgetDetails(row("Groceries"));
    ASSERT_FALSE(details.isNull());
    const auto properties = details.properties();
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->value(ORVDisplayableItemBudgetDetailsBudgetIDKey).toString(), householdID);
    EXPECT_EQ(properties->value(ORVDisplayableItemBudgetDetailsAccountIDKey).toString(), groceriesID);
    EXPECT_TRUE(properties->contains(ORVDisplayableItemBudgetDetailsStartDateKey));
    EXPECT_TRUE(properties->contains(ORVDisplayableItemBudgetDetailsReferenceDateKey));
    EXPECT_TRUE(properties->contains(ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey));
    EXPECT_TRUE(page->showDestinationBudgetDetails(nullptr).isNull());

    open(details);
    EXPECT_EQ(value("detailsTitle"), QStringLiteral("Groceries"));
    EXPECT_EQ(page->page().state().startDate, march(1)) << "the same period";
    EXPECT_TRUE(page->showDestinationBudgetDetails(row("Groceries")).isNull()) << "already shown";
}

// Where rows, history lines and bills lead: an uncategorized row to a transaction report of the
// period, a history line to its transaction in the register (a balance line beeps), a bill to the
// scheduled transactions (with its template selected when the item editor names the schedule).
TEST_F(BudgetSummaryPageTests, RowsLinesAndBillsOpenTheirReportRegisterAndScheduledTransactions)
{
    // Declared before the page is opened and alive for the whole test, so it also collects the
    // requests of the two pages opened later. Counts further down are therefore taken relative to
    // a remembered size.
    BudgetNavigationRecorder recorder;
    open(itemOf(householdID));

    // The uncategorized expense row: a report over 1 to 31 March from the budget's sources.
    const ORVDisplayableItem report = page->showDestinationBudgetDetails(row("Uncategorized Expense"));
    ASSERT_FALSE(report.isNull());
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(report);
    ASSERT_TRUE(definition);
    const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(definition->configuration());
    ASSERT_TRUE(configuration) << "a transaction report";
    const auto range = configuration->reportDateRange();
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->useFixedStartEndDates());
    EXPECT_EQ(range->referenceDate(), std::optional<orv::Date>(march(1)));
    // The range gives its start and the first day after its end. The pair 1 March and 1 April
    // therefore covers 1 to 31 March.
    const QList<orv::Date> dates = range->reportDatesForStartIndex(0, 1, page->page().calendar());
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dayText(dates.at(0)), QStringLiteral("2026-03-01"));
    EXPECT_EQ(dayText(dates.at(1)), QStringLiteral("2026-04-01")) << "the period ends with 31 March";
    QSet<QString> sources;
    // Ids are read inside perform, on the context the accounts belong to, and only the plain
    // strings leave it. The same pattern returns wherever a test needs an id.
    perform([&] { sources = {checking->uniqueID(), savings->uniqueID(), visa->uniqueID()}; });
    ASSERT_TRUE(configuration->sourceAccounts());
    EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(sources));
    EXPECT_FALSE(configuration->sourceAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(configuration->sourceAccounts()->includeUncategorizedIncome());
    ASSERT_TRUE(configuration->destinationAccounts());
    // The report is narrowed to uncategorized expenses: no account is named, yet the set of ids is
    // present and empty. A missing set would be another answer than an empty one, and the
    // comparison tells them apart.
    EXPECT_TRUE(configuration->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(configuration->destinationAccounts()->includeUncategorizedIncome());
    EXPECT_EQ(configuration->destinationAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>()));
    ASSERT_FALSE(recorder.items.isEmpty());
    EXPECT_EQ(recorder.items.last().type(), report.type()) << "the page went to the report";

    // A bill chosen in the item editor: the settings page with Electricity's template selected.
    QString scheduleID, electricityTemplateID;
    // Takes Electricity's bill from Home's own list if it is there. Otherwise the loop over the
    // children supplies the first one found, and an id already set is not overwritten.
    for (const auto& bill : row("Home")->billInfos)
        scheduleID = bill->title == QLatin1String("Electricity") ? bill->scheduleTemplateID : scheduleID;
    const auto& children = row("Home")->children;
    for (const auto& child : children)
        for (const auto& bill : child->billInfos)
            scheduleID = scheduleID.isEmpty() ? bill->scheduleTemplateID : scheduleID;
    ASSERT_FALSE(scheduleID.isEmpty()) << "Electricity's bill";
    perform([&] {
        // The bill knows its schedule, but the settings page selects templates, so the expected
        // template id is looked up by title. The page has to make the same step from the schedule
        // to its template.
        for (const auto& each : templateContextExtension(*context)->orderedTransactionTemplates())
            if (each->title() == QLatin1String("Electricity"))
                electricityTemplateID = each->uniqueID();
    });
    const ORVDisplayableItem chosen = page->budgetAccountItemEditorDidSelectScheduledSelectorWithID(scheduleID);
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(chosen.properties().value_or(QVariantMap()).value(ORVDisplayableItemSelectedTransactionTemplateIDsKey).toStringList(),
              QStringList{electricityTemplateID});
    const ORVDisplayableItem settings = page->showScheduledTransaction();
    EXPECT_EQ(settings.type(), chosen.type());
    EXPECT_FALSE(settings.properties().value_or(QVariantMap()).contains(ORVDisplayableItemSelectedTransactionTemplateIDsKey))
        << "nothing selected";

    // Groceries' details on "Envelopes": the 3 March purchase opens Visa's register on its line;
    // a balance line beeps and goes nowhere.
    open(itemOf(envelopesID));
    // The details item is worked out on the page now open before open() starts, and only then is
    // that page's window dropped.
    open(page->showDestinationBudgetDetails(row("Groceries")));
    ORVBudgetCashFlowDetailsSummaryRef purchase, balance;
    for (const auto& line : page->page().history()) {
        if (line->rowType == ORVBudgetCashFlowDetailsSummary::BalanceRow && !balance)
            balance = line;
        // Of the history lines only purchases carry a line item id, so the day alone then settles
        // which one is meant. The first balance line is kept for the second half of the test.
        if (!line->lineItemID.isEmpty() && dayText(line->date) == QStringLiteral("2026-03-03"))
            purchase = line;
    }
    ASSERT_TRUE(purchase && balance);
    QString visaID, visaLineID;
    perform([&] {
        visaID = visa->uniqueID();
        // The history line belongs to Groceries, but a register shows the account's side of a
        // transaction. The line expected to be selected is therefore Visa's line in the same
        // transaction, not the purchase's own id.
        for (const auto& each : lineItemForId(*context, purchase->lineItemID)->transaction()->orderedLineItems())
            if (each->account() && each->account()->uniqueID() == visaID)
                visaLineID = each->uniqueID();
    });
    const qsizetype before = recorder.items.size();
    QSignalSpy beeps(page, &ORVBudgetSummaryViewController::beeped);
    const ORVDisplayableItem visaRegister = page->showLineItemAccountDetails(purchase);
    ASSERT_FALSE(visaRegister.isNull());
    EXPECT_EQ(visaRegister.identifier(), visaID);
    const QVariantMap properties = visaRegister.properties().value_or(QVariantMap());
    EXPECT_EQ(properties.value(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), ORVPrimaryAccountPresenterFactory::RegisterMode);
    EXPECT_EQ(properties.value(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey)
                  .toMap()
                  .value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey)
                  .toStringList(),
              QStringList{visaLineID});
    EXPECT_EQ(beeps.count(), 0);
    // A balance line stands for no transaction, so the answer is a null item and a beep. The
    // recorder's count must have grown by one in all, for the purchase alone.
    EXPECT_TRUE(page->showLineItemAccountDetails(balance).isNull());
    EXPECT_EQ(beeps.count(), 1) << "a balance line has no transaction";
    EXPECT_EQ(recorder.items.size(), before + 1) << "only the purchase went anywhere";
}

// The arrow beside a row is a button a person clicks: it opens the row's details.
TEST_F(BudgetSummaryPageTests, ClickingARowsArrowOpensItsDetails)
{
    BudgetNavigationRecorder recorder;
    open(itemOf(householdID));
    QPushButton* groceriesArrow = nullptr;
    // The arrows of all rows share one identifier, so the tree is walked and the represented
    // object's name picks Groceries'. Buttons that have no widget yet are passed over, since there
    // would be nothing to click.
    page->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        auto* button = dynamic_cast<ORVMLayoutButtonPrimitive*>(primitive);
        if (!button || button->identifier() != QLatin1String("row-details") || !button->buttonWidget())
            return;
        const auto shown =
            std::dynamic_pointer_cast<ORVBudgetDestinationAccountSummary>(orv::objectFromVariant(button->representedObject()));
        if (shown && shown->name == QLatin1String("Groceries"))
            groceriesArrow = button->buttonWidget();
    });
    ASSERT_TRUE(groceriesArrow) << "Groceries' arrow";
    EXPECT_TRUE(groceriesArrow->isVisible());
    // A real mouse event on the widget, so the button's action and its way to the page are tested
    // as well. The request may arrive through the event loop, hence the wait before the item is
    // read.
    QTest::mouseClick(groceriesArrow, Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !recorder.items.isEmpty(); }));
    QString groceriesID;
    perform([&] { groceriesID = groceries->uniqueID(); });
    EXPECT_EQ(recorder.items.last().properties().value_or(QVariantMap()).value(ORVDisplayableItemBudgetDetailsAccountIDKey).toString(),
              groceriesID);
}

// The graph's edges: spending past the budget reads "OVER BUDGET"; a running total below zero is
// drawn at 0; a calculation that delivered fewer actual points than days so far is drawn as far
// as it goes.
TEST_F(BudgetSummaryPageTests, TheGraphShowsOverspendingAndStaysWithinWhatWasDelivered)
{
    open(itemOf(householdID));
    ORVBudgetSummaryGraphDataSource& graph = *page->graphDataSource();

    // A copy of the published results is altered and handed back to the page, which avoids having
    // to provoke such a calculation. The check for 16 points shows that the book alone would have
    // delivered up to today.
    ORVBudgetSummaryPublished published = page->page().results();
    ASSERT_GE(published.actualLineGraphItems.size(), 16);
    published.actualLineGraphItems = published.actualLineGraphItems.mid(0, 5);
    // The lists hold shared pointers, so the copied results still point at the page's own items.
    // The point is duplicated before its amount changes; writing through the old pointer would
    // alter the original results too.
    auto refund = std::make_shared<ORVBudgetComparisonLineGraphItem>(*published.actualLineGraphItems.at(2));
    refund->amount = dec("-40");
    published.actualLineGraphItems[2] = refund;
    page->page().takeResults(published);
    const QList<QPointF> actual = graph.pointsInSeries(nullptr, 1);
    // Today is at place 15, but the list ends at 4. The line has to stop with the shorter of the
    // two and must not read past the five points.
    EXPECT_EQ(actual.size(), 5) << "no point beyond the five delivered";
    ASSERT_GE(actual.size(), 3);
    EXPECT_EQ(actual.at(2).y(), 0.0) << "below zero stands on the bottom line";

    perform([&] { book(march(10, 12), "Caterer", {{visa, "-2000.00"}, {dining, "2000.00"}}); });
    save();
    // A new calculation replaces the altered results, so the figures are the book's again:
    // 1,552.50 and 2,000 make 3,552.50, which is 1,772.50 over the 1,780 budgeted.
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(graph.summaryLabel1(nullptr), QStringLiteral("OVER BUDGET"));
    EXPECT_EQ(graph.label2ForSeries(nullptr, 1), QStringLiteral("$3,552.50"));
    EXPECT_TRUE(graph.summaryLabel2(nullptr).contains(QStringLiteral("1,772.50"))) << graph.summaryLabel2(nullptr).toStdString();
    picture("household-graph-over-budget");
}

// The printed page draws a graph of its own, as paths, over the same answers; it is gone again
// when the print is over.
TEST_F(BudgetSummaryPageTests, ThePrintedPageCarriesItsOwnGraphDrawnAsPaths)
{
    open(itemOf(householdID));
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("budget.pdf")));
    // A page of 612 by 792 points with margins of 36 leaves 540 by 720 for the content. Fixing
    // both keeps the print independent of the machine's default paper.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    // A guarded pointer, which turns null by itself when the view is destroyed. The printed graph
    // belongs to the print tree and must not be kept alive or deleted by the test.
    QPointer<ORVBudgetComparisonLineGraphView> printedGraph;
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive); placeholder && placeholder->view())
            printedGraph = qobject_cast<ORVBudgetComparisonLineGraphView*>(placeholder->view());
    });
    ASSERT_TRUE(printedGraph) << "the print tree's placeholder holds a graph";
    // Two views over one data source: the print has a graph of its own, so that laying it out for
    // paper cannot disturb the one on screen, while both show the same answers.
    EXPECT_NE(printedGraph.data(), page->lineGraphView());
    EXPECT_EQ(printedGraph->dataSource(), page->graphDataSource());
    // Without this the operation would stop at a print dialog and wait for a person.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The graph's labels and amounts come back as text: drawn, not pasted as a picture.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    reader.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(), QStringLiteral("-")});
    // Waits without a time limit and then looks at the exit code, since a tool that ran to its end
    // may still have failed to read the file.
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    // Runs of spaces and line breaks shrink to single spaces, so a label that the tool splits over
    // two lines is still found as one phrase.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    for (const char* expected : {"Budget progress for Month - March 2026", "BUDGETED", "ACTUAL", "UNDER BUDGET", "$197.50", "Groceries"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in: " << text.toStdString();
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty()) << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QProcess drawer;
    // Draws the first page alone, at 72 dots an inch, which makes one pixel a point: 612 by 792.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Budgets")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    for (const auto& [from, to] :
         {std::pair{printer.outputFileName(), QStringLiteral("household-printed.pdf")},
          std::pair{output.filePath(QStringLiteral("first-page.png")), QStringLiteral("household-printed-page.png")}}) {
        // QFile::copy refuses to overwrite, so the file of an earlier run has to go first. The
        // copies are needed because the temporary directory disappears at the end of the test.
        QFile::remove(artefacts.filePath(to));
        EXPECT_TRUE(QFile::copy(from, artefacts.filePath(to)));
    }
}

// The day envelope cash is dated on: today in March, the last day of February; April is in the
// future, and the envelope actions say so in words.
TEST_F(BudgetSummaryPageTests, EnvelopeCashIsDatedTodayOrOnThePeriodsLastDayAndNeverInTheFuture)
{
    open(itemOf(envelopesID));
    // The current month takes today, the 16th, and not its last day, which would lie ahead. A past
    // period is dated on its own last day, here 28 February and not 1 March, where the period
    // ends.
    EXPECT_EQ(page->page().cashDate(), std::optional<orv::Date>(march(16)));
    EXPECT_TRUE(page->envelopesCanBeAdjusted());
    page->decrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(page->page().cashDate(), std::optional<orv::Date>(day(2026, 2, 28)));
    EXPECT_TRUE(page->envelopesCanBeAdjusted());
    EXPECT_TRUE(presenter->alerts.isEmpty());
    page->incrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    page->incrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    // From February two steps forward lead to April, which starts after "now". The question itself
    // raises the alert, and the empty list checked earlier shows that an allowed period raises
    // none.
    EXPECT_FALSE(page->envelopesCanBeAdjusted()) << "April";
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Invalid Date Range")});
}

} // namespace budgettest

namespace budgettest {

// The two cash sheets from the page's bar on "Envelopes" in March: what OK writes reaches the
// store on the cash date; a budget that lost its envelopes meanwhile is refused in words.
class BudgetPageEnvelopeSheetTests : public BudgetSummaryPageTests {
protected:
    // The lines of the stored transactions on 16 March, one bracket a transaction.
    QString storedLinesOnSixteenth()
    {
        const QString groceriesID = idOf(groceries);
        // Reads through a context of its own, so only what has reached the store is seen, not
        // changes still held by the sheet or by the test's context.
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QStringList found;
        reader->performBlockAndWait([&] {
            const auto budget = ORVCAccountingBudget::budgetForId(envelopesID, *reader->managedObjectContext());
            const auto cashFlow = budget ? budget->cashFlowBudget() : nullptr;
            // A budget without envelopes gives an empty text, which is what the test of the lost
            // envelopes compares with.
            if (!cashFlow)
                return;
            for (const auto& transaction : cashFlow->orderedCashFlowTransactions()) {
                if (transaction->date() != march(16))
                    continue;
                QStringList lines;
                for (const auto& line : transaction->orderedCashFlowLineItems()) {
                    const auto envelope = line->cashFlowCategory();
                    const QString id = envelope ? envelope->accountID() : QString();
                    // Two labels are enough here: a line of Groceries' envelope gets its name and
                    // every other line reads Dining, so the helper suits tests that move cash
                    // between these two only.
                    lines << (id == groceriesID ? QStringLiteral("Groceries ") : QStringLiteral("Dining ")) + text(line->amount());
                }
                // Sorting the lines makes the text independent of which side of a move was written
                // first. The transactions keep their stored order.
                lines.sort();
                found << QStringLiteral("[%1]").arg(lines.join(QStringLiteral(", ")));
            }
        });
        return found.join(QStringLiteral(" "));
    }
    QString idOf(const AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueID(); });
        return id;
    }
    ORVBudgetDestinationAccountSummaryRef envelopeRow(const AccountRef& account)
    {
        const QString id = idOf(account);
        // Looks among the expense rows the sheets offer and compares ids, since a refresh may have
        // replaced the row objects. Unlike row(), it answers null after recording the failure.
        for (const auto& each : page->page().envelopeRows(true))
            if (each->accountID == id)
                return each;
        ADD_FAILURE() << "no envelope row";
        return nullptr;
    }
};

TEST_F(BudgetPageEnvelopeSheetTests, MoveAndAdjustCashWriteOnTheCashDate)
{
    open(itemOf(envelopesID));
    const auto expenseRows = page->page().envelopeRows(true);
    // A move needs an envelope on both ends, and an envelope belongs to an account, so a row
    // without one must not be on offer on either the expense or the income side.
    for (const auto& each : expenseRows + page->page().envelopeRows(false))
        EXPECT_TRUE(each->hasAccount()) << "no uncategorized row is offered";
    ASSERT_TRUE(page->moveEnvelopeCashBarItem()->view()->isEnabled());
    ASSERT_TRUE(page->adjustEnvelopeCashBarItem()->view()->isEnabled());

    page->moveEnvelopeCash();
    auto* move = page->moveEnvelopeCashWindowController();
    ASSERT_TRUE(move && move->isVisible());
    EXPECT_EQ(move->allDestinationSummaries().size(), expenseRows.size() + page->page().envelopeRows(false).size());
    move->setSelectedSourceAccount(envelopeRow(groceries));
    move->setSelectedDestinationAccount(envelopeRow(dining));
    move->amountField()->setText(QStringLiteral("50"));
    sheetPicture(move, "move-cash-sheet-on-the-page");
    // OK writes and closes the sheet, after which the page no longer has a window controller for
    // it. Moving 50 is one transaction with two lines that cancel out, Dining 50 and Groceries
    // -50.
    move->okPressed();
    EXPECT_FALSE(page->moveEnvelopeCashWindowController());
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 50, Groceries -50]"));

    // An adjustment on a day whose transaction holds two envelopes: a transaction of its own.
    page->adjustEnvelopeCash();
    auto* adjust = page->adjustEnvelopeCashWindowController();
    ASSERT_TRUE(adjust && adjust->isVisible());
    EXPECT_EQ(adjust->transactionDate(), std::optional<orv::Date>(march(16)));
    adjust->setSelectedAccount(envelopeRow(groceries));
    adjust->amountField()->setText(QStringLiteral("25"));
    sheetPicture(adjust, "adjust-cash-sheet-on-the-page");
    adjust->okPressed();
    EXPECT_FALSE(page->adjustEnvelopeCashWindowController());
    // The adjustment has the same date as the move but is not merged into it: the first bracket is
    // unchanged and a second one holds the 25 alone. Mixing them would leave a move whose two
    // sides no longer cancel.
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 50, Groceries -50] [Groceries 25]"));

    // Cancel writes nothing.
    page->moveEnvelopeCash();
    ASSERT_TRUE(page->moveEnvelopeCashWindowController());
    page->moveEnvelopeCashWindowController()->cancelPressed();
    // The same text as before the sheet was opened, so neither opening nor cancelling left
    // anything in the store.
    EXPECT_EQ(storedLinesOnSixteenth(), QStringLiteral("[Dining 50, Groceries -50] [Groceries 25]"));
}

TEST_F(BudgetPageEnvelopeSheetTests, ABudgetThatLostItsEnvelopesMeanwhileIsRefusedInWords)
{
    open(itemOf(envelopesID));
    page->adjustEnvelopeCash();
    auto* adjust = page->adjustEnvelopeCashWindowController();
    ASSERT_TRUE(adjust);
    // The sheet is filled in while the envelopes still exist, so what has to catch the change is
    // the check made when OK is pressed, not the one made on opening.
    adjust->setSelectedAccount(envelopeRow(groceries));
    adjust->amountField()->setText(QStringLiteral("25"));
    // Another window removes the envelope budget while the sheet is open.
    perform([&] { moc()->deleteObject(envelopes->cashFlowBudget()); });
    save();
    adjust->okPressed();
    ASSERT_EQ(presenter->errors.size(), 1);
    // The refusal comes once and in words the user can follow. The stored text below is empty
    // because the envelope budget is gone and nothing has brought it back.
    EXPECT_TRUE(presenter->errors.front().contains(QStringLiteral("no longer has envelopes"))) << presenter->errors.front().toStdString();
    EXPECT_EQ(storedLinesOnSixteenth(), QString());
}

TEST_F(BudgetPageEnvelopeSheetTests, AFuturePeriodOpensNoSheet)
{
    open(itemOf(envelopesID));
    page->incrementReportPeriod();
    ASSERT_TRUE(waitForResults(1));
    page->moveEnvelopeCash();
    page->adjustEnvelopeCash();
    EXPECT_FALSE(page->moveEnvelopeCashWindowController());
    EXPECT_FALSE(page->adjustEnvelopeCashWindowController());
    // One alert for each of the two actions, and no sheet behind either. The check runs before a
    // sheet is made, so there is nothing to close afterwards.
    EXPECT_EQ(presenter->alerts, (QStringList{QStringLiteral("Invalid Date Range"), QStringLiteral("Invalid Date Range")}));
}

} // namespace budgettest

namespace budgettest {

// The export byte for byte on a book of its own: the budget "Small" without envelopes (Groceries 400
// a month with 215.50 spent in March, Home with its child Electricity scheduled at 80 on the 15th and
// 92 paid, Salary 3,000 received).
class BudgetExportTests : public Book {
protected:
    // Only what "Small" needs: no other category has spending, so the unbudgeted sections stay empty.
    void SetUp() override
    {
        // Does not call the base class's SetUp, which would fill in the larger book; the document
        // and its context are set up here instead. Members of Book that are not assigned here,
        // such as visa or dining, must not be used in these tests.
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        context = document.accountingContext();
        perform([&] {
            usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                            QString(), moc(), &error);
            ASSERT_TRUE(usd) << error.debugDescription().toStdString();
            checking = account(ORVCAccountClassChecking, "Checking", usd);
            salary = account(ORVCAccountClassIncomeCategory, "Salary", nullptr);
            groceries = account(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
            // The parent is made before its child, because Electricity takes Home as an argument.
            // The two together give the export its "Home:Electricity" line.
            home = account(ORVCAccountClassExpenseCategory, "Home", nullptr);
            electricity = account(ORVCAccountClassExpenseCategory, "Electricity", nullptr, home);
        });
        // The accounts are stored before the schedule and the bookings refer to them. The second
        // save below does the same for the bookings and the budget, which the page's engine reads
        // from the store.
        save();
        schedule(checking, electricity, "80", day(2026, 1, 15, 12), QStringLiteral("Electricity"));
        perform([&] {
            // Groceries comes to 120 and 95.50, 215.50 in all, and the amounts in each transaction
            // add up to zero. The 92 paid for Electricity differs from the scheduled 80, so the
            // two columns of its row cannot be mixed up unnoticed.
            book(march(3, 12), "Corner Market", {{checking, "-120.00"}, {groceries, "120.00"}});
            book(march(16, 12), "Electricity", {{checking, "-92.00"}, {electricity, "92.00"}});
            book(march(17, 12), "Corner Market", {{checking, "-95.50"}, {groceries, "95.50"}});
            book(march(25, 12), "Employer", {{checking, "3000"}, {salary, "-3000"}});
            small = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Small"), false, usd, ORVCAccountingFiscalBoundary(),
                                                                  QString(), moc(), &error);
            ASSERT_TRUE(small) << error.debugDescription().toStdString();
            // An expense is budgeted with a negative amount and an income with a positive one; the
            // export shows both without a sign, as $400.00 and $3,000.00. Both items start in
            // January, so March is an ordinary month within them.
            ASSERT_TRUE(small->setBudgetItemWithAccountID(groceries->uniqueID(), dec("-400"), std::nullopt,
                                                          ORVCAccountingBudgetIntervalMonth, day(2026, 1, 1), std::nullopt, &error));
            ASSERT_TRUE(small->setBudgetItemWithAccountID(salary->uniqueID(), dec("3000"), std::nullopt, ORVCAccountingBudgetIntervalMonth,
                                                          day(2026, 1, 1), std::nullopt, &error));
        });
        save();
        ORVBudgetBars::registerBarElements();
    }
    void TearDown() override
    {
        window.reset();
        // The budget is let go inside perform, on the context it belongs to, and before the base
        // class takes the document down.
        perform([&] { small = nullptr; });
        Book::TearDown();
    }
    QString exported(qint64 type)
    {
        ORVFTabularDataWriter writer(type);
        page->fileExportControllerWriteSection(nullptr, QStringLiteral("budget"), type, writer);
        return writer.string().value_or(QString());
    }

    ORVCAccountingBudgetRef small;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Belongs to this fixture and is set by the test itself, which has to happen before exported()
    // is called.
    ORVBudgetSummaryViewController* page = nullptr;
};

TEST_F(BudgetExportTests, SmallIsWrittenExactlyAsCommaAndTabSeparatedText)
{
    ORVDisplayableItem item;
    perform([&] { item = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(small.get()); });
    window = std::make_unique<reporttest::EngineWindow>(document.accountingEngine());
    page = new ORVBudgetSummaryViewController;
    page->setClock([] { return bookNow; });
    page->loadDataForDisplayableItem(item);
    int published = 0;
    // Connected before the page is put in a window and shown, so that the first publication is
    // counted however early it comes.
    QObject::connect(page, &ORVBudgetSummaryViewController::resultsPublished, page, [&published] { ++published; });
    window->setContentViewController(page);
    window->window()->resize(860, 820);
    window->window()->show();
    ASSERT_TRUE(
        apptest::processEventsUntil([&] { return published >= 1 && !page->refreshInProgress() && window->pendingOperations() == 0; }));

    // The whole text is compared, so the order of the sections, the separators and the missing
    // line break at the end all count. Both unbudgeted sections are empty and still write their
    // titles, and Home, without figures of its own, repeats those of Electricity.
    EXPECT_EQ(exported(0),
              QStringLiteral("Name,Budgeted,Actual\n"
                             "BUDGETED EXPENSES\n"
                             "Groceries,$400.00,$215.50\n"
                             "Home,$80.00,$92.00\n"
                             "Home:Electricity,$80.00,$92.00\n"
                             "BUDGETED INCOME\n"
                             "Salary,\"$3,000.00\",\"$3,000.00\"\n"
                             "UNBUDGETED EXPENSES\n"
                             "UNBUDGETED INCOME"));
    EXPECT_EQ(exported(1),
              QStringLiteral("Name\tBudgeted\tActual\n"
                             "BUDGETED EXPENSES\n"
                             "Groceries\t$400.00\t$215.50\n"
                             "Home\t$80.00\t$92.00\n"
                             "Home:Electricity\t$80.00\t$92.00\n"
                             "BUDGETED INCOME\n"
                             "Salary\t$3,000.00\t$3,000.00\n"
                             "UNBUDGETED EXPENSES\n"
                             "UNBUDGETED INCOME"));
}

} // namespace budgettest
