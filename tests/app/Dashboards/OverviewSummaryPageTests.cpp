// The overview page: what it makes of the consumer's messages (fed to a run directly), its
// refreshes through real runs in a window on the document's engine (settings restored, cut-off
// dates, the budget fallback, only the latest run's values), and its pictures.
#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "app/Dashboards/OverviewSummaryTestWindow.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutFaults.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using reporttest::dec;

// An absent amount reads "none" and a zero one "0", so a comparison through this text tells the
// two apart, and a failing one prints both values in plain form.
std::string overviewPageText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString().toStdString() : std::string("none");
}

// A page with a run of its own, fed by hand; the run publishes to the page as a refresh's would.
struct FedPage {
    // Declared before the run and so destroyed after it: members go in reverse order, and the page
    // the run publishes to outlives this struct's hold on the run.
    ORVOverviewSummaryViewController page;
    std::shared_ptr<ORVOverviewSummaryRun> run = std::make_shared<ORVOverviewSummaryRun>();
    // Section names in the order they were published, repeats kept, so that counting a name gives
    // the number of times its section was published.
    QStringList published;

    FedPage()
    {
        // The publisher is set and the signal connected before a test can feed the first message,
        // so no publication is missed by the list.
        run->setPublisher(&page);
        QObject::connect(&page, &ORVOverviewSummaryViewController::resultsPublished, &page,
                         [this](const QString& section) { published.append(section); });
    }
    // The destructor body runs before any member is destroyed, so the run is retired while the
    // page it points to is still alive.
    ~FedPage() { run->retire(); }
    // The count is the total since this object was made, not the number still to come: a test that
    // has already seen "budget" once has to wait for 2 to see the next one.
    bool waitFor(const QString& section, int count = 1)
    {
        return apptest::processEventsUntil([&] { return published.count(section) >= count; });
    }
    // Feeds reminders R0, R1 and so on, one a day from 16 March, each of -10 and with a schedule
    // of its own, then the closing message. Eleven of them end on 26 March; a count above 16 would
    // run past the 31st.
    void reminders(int count)
    {
        for (int index = 0; index < count; ++index)
            run->processUpcomingReminder(nullptr,
                                         {QStringLiteral("R%1").arg(index), overviewPageLocal(2026, 3, 16 + index), dec("-10"), nullptr, 0,
                                          QStringLiteral("S%1").arg(index)});
        run->finishedProcessingReminders(nullptr, true);
    }
};

TEST(OverviewSummaryPageTests, TenRemindersAreShownOfAllKept)
{
    // One more than the page shows, then exactly as many: both must give ten visible rows, the
    // first by cutting one off, the second without losing any.
    for (const int count : {11, 10}) {
        SCOPED_TRACE(count);
        FedPage fed;
        fed.reminders(count);
        ASSERT_TRUE(fed.waitFor(QStringLiteral("reminders")));
        // The full list keeps the eleventh reminder; only the visible list is cut to ten, from the
        // front, so R0 stays first.
        EXPECT_EQ(fed.page.reminderSummaries.size(), count);
        ASSERT_EQ(fed.page.visibleReminderSummaries.size(), 10);
        EXPECT_EQ(fed.page.visibleReminderSummaries.first()->title, QStringLiteral("R0"));
        EXPECT_TRUE(fed.page.hasVisibleReminderSummaries());
    }
    // A reminder without an amount, or of zero, is not listed.
    FedPage fed;
    fed.run->processUpcomingReminder(nullptr, {QStringLiteral("None"), overviewPageNow, std::nullopt, nullptr, 0, QStringLiteral("S")});
    fed.run->processUpcomingReminder(nullptr, {QStringLiteral("Zero"), overviewPageNow, dec("0"), nullptr, 0, QStringLiteral("S")});
    // The closing message publishes the section even when nothing was listed, which is what lets
    // the wait below end.
    fed.run->finishedProcessingReminders(nullptr, true);
    ASSERT_TRUE(fed.waitFor(QStringLiteral("reminders")));
    EXPECT_TRUE(fed.page.reminderSummaries.isEmpty());
    EXPECT_FALSE(fed.page.hasVisibleReminderSummaries());
}

TEST(OverviewSummaryPageTests, TagsBeyondTheTenthAreSummedAsMore)
{
    FedPage fed;
    // Amounts rise from 10 (T1) to 110 (T11), so the tags arrive with the least spent first and
    // the order expected below can come only from sorting, not from arrival.
    for (int index = 1; index <= 11; ++index)
        fed.run->processSpending(nullptr,
                                 {dec(QByteArray::number(10 * index).constData()),
                                  QStringLiteral("T%1").arg(index),
                                  QStringLiteral("id-%1").arg(index),
                                  {QStringLiteral("L%1").arg(index)}});
    // A second message of the first tag adds to its row, its line items after the first ones.
    fed.run->processSpending(nullptr, {dec("5"), QStringLiteral("T1"), QStringLiteral("id-1"), {QStringLiteral("L1b")}});
    // The section is closed only after the repeated tag has been fed, so the rows are judged with
    // both messages of T1 in them.
    fed.run->finishedProcessingSpending(nullptr, true);
    ASSERT_TRUE(fed.waitFor(QStringLiteral("tags")));
    ASSERT_EQ(fed.page.tagSpendingSummaries.size(), 10);
    // Spending is shown negated, the most spent first: 110 (T11) down to 20 (T2); T1 (15) is the eleventh.
    EXPECT_EQ(fed.page.tagSpendingSummaries.first()->name, QStringLiteral("T11"));
    // The message carries spending as a positive 110; the row holds it negated.
    EXPECT_EQ(overviewPageText(fed.page.tagSpendingSummaries.first()->amount), std::string("-110"));
    EXPECT_EQ(fed.page.tagSpendingSummaries.last()->name, QStringLiteral("T2"));
    // Eleven tags less the ten shown leave one. Had the second message of id-1 made a row of its
    // own, there would be twelve rows and the text would read "2 more".
    EXPECT_EQ(fed.page.hiddenTagsDescription, QStringLiteral("1 more"));
    // The hidden amount is T1's own sum, 10 + 5, negated. At 15 it still lies below T2's 20, so
    // the added 5 does not change which tag is hidden.
    EXPECT_EQ(overviewPageText(fed.page.hiddenTagsAmount), std::string("-15"));
    EXPECT_TRUE(fed.page.hasTagSpending);

    // A single tag, fed in two parts, stays under the limit: here the rows are merged and nothing
    // is left over.
    FedPage two;
    two.run->processSpending(nullptr, {dec("30"), QStringLiteral("A"), QStringLiteral("a"), {QStringLiteral("L1"), QStringLiteral("L2")}});
    two.run->processSpending(nullptr, {dec("12"), QStringLiteral("A"), QStringLiteral("a"), {QStringLiteral("L3")}});
    two.run->finishedProcessingSpending(nullptr, true);
    ASSERT_TRUE(two.waitFor(QStringLiteral("tags")));
    ASSERT_EQ(two.page.tagSpendingSummaries.size(), 1);
    EXPECT_EQ(overviewPageText(two.page.tagSpendingSummaries.first()->amount), std::string("-42")) << "both negated amounts";
    // The ids are joined in order of arrival, the second message's after the first's, and the
    // count follows from that list.
    EXPECT_EQ(two.page.tagSpendingSummaries.first()->lineItemIDs(), (QStringList{"L1", "L2", "L3"}));
    EXPECT_EQ(two.page.tagSpendingSummaries.first()->lineItemCount(), 3u);
    EXPECT_TRUE(two.page.hiddenTagsDescription.isEmpty());
    // With nothing hidden the amount is absent, not zero.
    EXPECT_FALSE(two.page.hiddenTagsAmount);
}

TEST(OverviewSummaryPageTests, MonthBarsNegateAndSplitTheNetIntoTheirDeltas)
{
    // The first two fields are the message's amounts, expense positive and income negative; the
    // other four are what the bar must hold, with "none" for an amount that is absent.
    struct Case {
        const char* expense;
        const char* income;
        const char* barExpense;
        const char* barIncome;
        const char* incomeDelta;
        const char* expenseDelta;
    };
    // The net is the bar's income plus its expense. 100 - 80 = 20 goes to the income delta, 80 -
    // 100 = -20 to the expense delta, and the other one stays absent. A net of exactly 0 counts on
    // the expense side, as "0" and not as absent.
    const Case cases[] = {
        {"80", "-100", "-80", "100", "20", "none"}, {"100", "-80", "-100", "80", "none", "-20"}, {"80", "-80", "-80", "80", "none", "0"}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.expense);
        FedPage fed;
        fed.run->processIncomeExpense(nullptr,
                                      {dec(item.expense), dec(item.income), overviewPageLocal(2026, 2, 1), overviewPageLocal(2026, 3, 1)});
        fed.run->finishedProcessingIterativeIncomeAndExpenses(nullptr, true);
        ASSERT_TRUE(fed.waitFor(QStringLiteral("months")));
        // One message for one month makes one bar.
        ASSERT_EQ(fed.page.incomeExpenseBarChartItems.size(), 1);
        const auto& bar = *fed.page.incomeExpenseBarChartItems.first();
        EXPECT_EQ(overviewPageText(bar.expense), std::string(item.barExpense));
        EXPECT_EQ(overviewPageText(bar.income), std::string(item.barIncome));
        EXPECT_EQ(overviewPageText(bar.incomeDelta), std::string(item.incomeDelta));
        EXPECT_EQ(overviewPageText(bar.expenseDelta), std::string(item.expenseDelta));
    }
}

TEST(OverviewSummaryPageTests, BudgetPointsRunUpAndTheDifferenceIsNeverNegative)
{
    FedPage fed;
    int day = 1;
    // Each message covers one day, from its start to the start of the next. The second amount is
    // the actual one, and the graph adds these up.
    for (const char* amount : {"10", "5", "7"}) {
        fed.run->processBudgetDay(nullptr, {dec("1"), dec(amount), overviewPageLocal(2026, 3, day), overviewPageLocal(2026, 3, day + 1)});
        ++day;
    }
    // 500 budgeted against 650 spent: over budget, by 150. These totals are given on their own and
    // need not agree with the 22 the three days add up to.
    fed.run->processBudgetTotals(nullptr, {dec("500"), dec("650"), true});
    ASSERT_TRUE(fed.waitFor(QStringLiteral("budget")));
    QStringList running;
    for (const auto& point : fed.page.actualLineGraphItems)
        running.append(QString::fromStdString(overviewPageText(point->amount)));
    // Each point holds the sum so far: 10, then 10 + 5, then 15 + 7.
    EXPECT_EQ(running, (QStringList{"10", "15", "22"}));
    EXPECT_EQ(fed.page.expectedLineGraphItems.size(), 3);
    EXPECT_TRUE(fed.page.overBudget);
    EXPECT_EQ(overviewPageText(fed.page.totalBudgetDifference), std::string("150"));
    // The same run now reports 400 spent of 500. The difference is again positive, 100, and only
    // the overBudget flag tells which side it lies on.
    fed.run->processBudgetTotals(nullptr, {dec("500"), dec("400"), true});
    // The first publication is still in the list, so waiting for a count of 1 would return at once
    // with the old values.
    ASSERT_TRUE(fed.waitFor(QStringLiteral("budget"), 2));
    EXPECT_FALSE(fed.page.overBudget);
    EXPECT_EQ(overviewPageText(fed.page.totalBudgetDifference), std::string("100"));
    // A closing message with NO changes nothing.
    fed.run->processBudgetTotals(nullptr, {dec("1"), dec("2"), false});
    fed.run->finishedProcessingReminders(nullptr, false);
    // No publication is expected here and so none can be waited for; the posted events are run
    // through first, so that the checks below do not simply come too early.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(overviewPageText(fed.page.totalBudgetedExpenses), std::string("500"));
    EXPECT_EQ(fed.published.count(QStringLiteral("budget")), 2);
}

TEST(OverviewSummaryPageTests, BeforeAnyResultTotalsAreAbsentAndTodaysGainCountsAsNonZero)
{
    // A page without any run: the results are handed to it directly and can be checked at once,
    // without waiting for events.
    ORVOverviewSummaryViewController page;
    EXPECT_FALSE(page.totalAssets());
    EXPECT_FALSE(page.totalLiabilities());
    // A gain that is not known yet counts as non-zero; only a known gain of exactly zero makes the
    // answer false, as the end of this test shows.
    EXPECT_TRUE(page.todaysGainIsNonZero());
    EXPECT_TRUE(page.recentGainIsNonZero());
    // The text for an absent total is a dash, so it cannot be taken for a total of zero.
    EXPECT_EQ(page.ownerValueForKey(QStringLiteral("totalAssetsText")).toString(), QStringLiteral("—"));
    // A part missing keeps the sum absent; all parts give it.
    page.publishBalanceSheetTotals({dec("600"), dec("-300"), dec("200"), dec("5000"), dec("-200"), dec("300000"), dec("-50"), true, {}});
    // Assets are the positive parts, 600 + 200 + 5,000 + 300,000 = 305,800. The liabilities come
    // already negative, -300 - 200 - 50 = -550, so the net worth is a plain sum, 305,250.
    EXPECT_EQ(overviewPageText(page.totalAssets()), std::string("305800"));
    EXPECT_EQ(overviewPageText(page.totalLiabilities()), std::string("-550"));
    EXPECT_EQ(overviewPageText(page.netWorth), std::string("305250"));
    page.publishInvestmentChange({dec("0"), dec("0"), dec("12"), dec("0.1"), {}});
    // Today's gain is now known to be 0, while the recent gain is 12, so the two answers differ.
    EXPECT_FALSE(page.todaysGainIsNonZero());
    EXPECT_TRUE(page.recentGainIsNonZero());
    EXPECT_TRUE(page.recentInvestmentChangeGain);
}

TEST(OverviewSummaryPageTests, CutOffDatesFollowTheStoredRules)
{
    OverviewWindow overview;
    // Stored before the window is shown, so that its first refresh reads them. The rule for
    // investments is left alone on purpose: its date below comes from the default.
    overview.storeSettings([](ORVOverviewSummarySettings& settings) {
        settings.setRemindersRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitWeek, 1));
        settings.setTagsRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    });
    ASSERT_TRUE(overview.show());
    const auto& inputs = overview.page->lastInputs();
    const QString today = QStringLiteral("2026-03-15");
    // The window's day is fixed at 15 March 2026, and the dates below are counted from its start.
    // Reminders look ahead, to 22 March; tags and investments look back, by three months and by
    // one.
    EXPECT_EQ(overview.page->today.toQDateTime().toLocalTime().date().toString(Qt::ISODate), today);
    EXPECT_EQ(inputs.remindersCutoffDate, overviewPageLocal(2026, 3, 22)) << "a week after the start of today";
    EXPECT_EQ(inputs.tagsCutoffDate, overviewPageLocal(2025, 12, 15)) << "a quarter back";
    EXPECT_EQ(inputs.investmentCutoffDate, overviewPageLocal(2026, 2, 15)) << "the monthly default";
    // The budget's span is the calendar month that holds today, not a month counted from today; it
    // ends at the start of the next month.
    EXPECT_EQ(inputs.budgetStartDate, overviewPageLocal(2026, 3, 1));
    EXPECT_EQ(inputs.budgetEndDate, overviewPageLocal(2026, 4, 1));
    EXPECT_EQ(overview.page->ownerValueForKey(QStringLiteral("remindersIntervalDescription")).toString(), QStringLiteral("1 week"));
}

TEST(OverviewSummaryPageTests, AStoredDeletedBudgetShowsTheFirstAndIsLookedForAgain)
{
    OverviewWindow overview;
    const QString first = overview.budget("Household");
    overview.budget("Travel");
    // The stored id matches neither budget, so the page has to fall back on the first one made,
    // Household.
    overview.storeSettings([](ORVOverviewSummarySettings& settings) { settings.setSelectedBudgetID(QStringLiteral("gone")); });
    ASSERT_TRUE(overview.show());
    EXPECT_EQ(overview.page->budgetID, first);
    EXPECT_EQ(overview.page->selectedBudgetName, QStringLiteral("Household"));
    EXPECT_TRUE(overview.page->hasMultipleBudgets);
    EXPECT_EQ(overview.page->lastInputs().budgetID, first);
    // The stored id is read again at the next refresh: a budget of that id would be chosen.
    const QString travel = overview.budget("Later");
    // This budget is neither the first nor the one shown so far. Had the page held on to its
    // fallback, or gone by position, Household would still be shown.
    overview.storeSettings([&](ORVOverviewSummarySettings& settings) { settings.setSelectedBudgetID(travel); });
    ASSERT_TRUE(overview.refresh());
    EXPECT_EQ(overview.page->budgetID, travel);
    EXPECT_EQ(overview.page->selectedBudgetName, QStringLiteral("Later"));
}

TEST(OverviewSummaryPageTests, OnlyTheLatestRunIsShownEvenWhenAnEarlierOneReportsLate)
{
    OverviewWindow overview;
    overview.book.book(overview.book.checking, overview.book.salary, "1000", overviewPageLocal(2026, 3, 1, 12), QStringLiteral("Pay"));
    ASSERT_TRUE(overview.book.save());
    ASSERT_TRUE(overview.show());
    // Holding the first run here keeps it alive after the page has moved on to the next one, so
    // that it can still report late.
    const auto first = overview.page->currentRun();
    ASSERT_TRUE(first);
    ASSERT_TRUE(overview.refresh());
    const auto second = overview.page->currentRun();
    ASSERT_NE(first, second);
    EXPECT_EQ(overviewPageText(overview.page->netWorthCash), std::string("1000"));
    // The first run's late messages reach nothing: not the page, not the second run's containers.
    first->processBalanceSheetTotals(nullptr, {dec("1"), dec("1"), dec("1"), dec("1"), dec("1"), dec("1"), dec("1"), true, {}});
    // The late values are unlike the real ones: a cash total of 1 would replace 1,000, and one
    // more period would make a 25th bar.
    first->processNetWorthPeriod(nullptr, {dec("9"), dec("9"), dec("9"), dec("9"), dec("9"), overviewPageNow, overviewPageNow, {}});
    first->didFinish(nullptr, true);
    // Nothing should be published, so there is no section to wait for; posted events are worked
    // off to give a stray message time to arrive.
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    EXPECT_EQ(overviewPageText(overview.page->netWorthCash), std::string("1000"));
    // Two years by month, 24 bars, both on the page and in the second run's own collection.
    EXPECT_EQ(overview.page->barItems.size(), 24);
    EXPECT_TRUE(second->collected().inProgressBarItems.size() == 24);
}

TEST(OverviewSummaryPageTests, InASmallWindowThePageScrollsSidewaysAndKeepsItsRowsInside)
{
    OverviewWindow overview;
    ASSERT_TRUE(overview.show());
    // The balance sheet's four columns need more than a 480 × 320 window has.
    overview.window->window()->resize(480, 320);
    // The new size is waited for before anything is measured, otherwise the checks could see the
    // layout of the old width.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return overview.window->window()->width() == 480; }));
    auto* area = qobject_cast<QAbstractScrollArea*>(overview.page->view());
    ASSERT_TRUE(area);
    // Rows come into view at different places, so the layout is checked at the top, in the middle
    // and at the end of the page.
    for (const double at : {0.0, 0.5, 1.0}) {
        apptest::scrollPageTo(overview.page->layoutRootView(), at);
        const QStringList faults = apptest::layoutFaults(overview.window->window());
        EXPECT_TRUE(faults.isEmpty()) << "scrolled to " << at << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0) << "the rest of the rows is reached by scrolling";
    overview.window->window()->resize(820, 880);
    // Back at the larger size the sideways range has to shrink to nothing again, not merely stop
    // growing.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return overview.window->window()->width() == 820; }));
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "a window wide enough scrolls only down";
}

TEST(OverviewSummaryPageTests, PicturesOfTheOverview)
{
    {
        OverviewWindow empty;
        ASSERT_TRUE(empty.show());
        // An empty book has a known net worth of zero; it is not absent, as it would be with a
        // rate missing.
        EXPECT_EQ(overviewPageText(empty.page->netWorth), std::string("0"));
        // A year without income or spending says so where its bars would stand.
        ORVBarChartView* income = empty.page->incomeSpendingChartView();
        ASSERT_TRUE(income);
        EXPECT_EQ(income->emptyMessage(), QStringLiteral("No income or spending in the past year"));
        EXPECT_TRUE(income->computeGeometry().showsEmptyMessage);
        EXPECT_FALSE(empty.page->barChartView()->computeGeometry().showsEmptyMessage) << "the net worth chart keeps its axis";
        const auto files = apptest::renderWidget(empty.window->window(), QStringLiteral("Dashboards/overview-empty"));
        EXPECT_FALSE(files.picture.isEmpty());
    }
    OverviewWindow overview;
    auto& b = overview.book;
    b.book(b.checking, b.salary, "2400", overviewPageLocal(2026, 3, 1, 12), QStringLiteral("Pay"));
    // The returned line is the checking side of the transaction; it is kept to find the opposite
    // line below.
    const auto food = b.book(b.checking, b.groceries, "-180", overviewPageLocal(2026, 3, 3, 12), QStringLiteral("Market"));
    b.book(b.savings, b.salary, "5000", overviewPageLocal(2026, 1, 10, 12), QStringLiteral("Savings"));
    b.book(b.euros, b.salary, "100", overviewPageLocal(2026, 1, 10, 12), QStringLiteral("Euros"));
    b.perform([&] {
        const auto rates = orvcExchangeRateContextExtension(*b.context);
        EXPECT_TRUE(rates && rates->setExchangeRate(dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true, reporttest::day(1, 1)));
        // Only the line that is not the checking one gets the tag, so the 180 is counted once, as
        // spending under Trip.
        for (const auto& line : food->transaction()->lineItems()) {
            if (line != food) {
                EXPECT_TRUE(line->setTags({b.trip}));
            }
        }
    });
    // The bookings, the rate and the tag are saved before the window is shown, so its first
    // refresh has them all to read.
    EXPECT_TRUE(b.save());
    overview.budget("Household");
    ASSERT_TRUE(overview.show());
    EXPECT_EQ(overviewPageText(overview.page->netWorthCash), std::string("7330")) << "2,220 + 5,000 + 110 for the euros";
    EXPECT_TRUE(overview.page->unavailableRatesDescription.isEmpty());
    ASSERT_EQ(overview.page->tagSpendingSummaries.size(), 1);
    EXPECT_EQ(overview.page->tagSpendingSummaries.first()->name, QStringLiteral("Trip"));
    EXPECT_EQ(overviewPageText(overview.page->tagSpendingSummaries.first()->amount), std::string("-180"));
    // Of 2,400 earned in March 180 was spent, which leaves 2,220 / 2,400 = 92.5%. The January
    // bookings lie more than thirty days back and do not count.
    EXPECT_EQ(overview.page->ownerValueForKey(QStringLiteral("thirtyDaySavingsRateText")).toString(), QStringLiteral("92.5%"));
    EXPECT_FALSE(overview.page->incomeSpendingChartView()->computeGeometry().showsEmptyMessage) << "a year with income shows its bars";
    const auto files = apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview"));
    EXPECT_FALSE(files.picture.isEmpty());
    // The rest of the page, scrolled to its end in the window the screen holds.
    apptest::scrollPageTo(overview.page->layoutRootView(), 1);
    EXPECT_FALSE(apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-scrolled")).picture.isEmpty());
    // Back to the top, so that the later picture shows the net worth and its footnote, not the end
    // of the page.
    apptest::scrollPageTo(overview.page->layoutRootView(), 0);

    // Pounds without a rate: no cash total, and the reason under the net worth.
    b.book(b.pounds, b.salary, "50", overviewPageLocal(2026, 2, 10, 12), QStringLiteral("Pounds"));
    ASSERT_TRUE(b.save());
    ASSERT_TRUE(overview.refresh());
    // One balance that cannot be converted makes the whole total absent, rather than a sum that
    // silently leaves the 50 pounds out.
    EXPECT_FALSE(overview.page->netWorthCash);
    EXPECT_FALSE(overview.page->netWorth);
    EXPECT_EQ(overview.page->unavailableRatesDescription, QStringLiteral("No exchange rate from GBP to USD"));
    const auto footnote = apptest::renderWidget(overview.window->window(), QStringLiteral("Dashboards/overview-unavailable-rate"));
    EXPECT_FALSE(footnote.picture.isEmpty());
}

} // namespace
