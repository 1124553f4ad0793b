// The net worth page in a window of a document's engine, on the book of seven accounts (two
// checking accounts at 600 and 400, a card at -300, an investment account with cash 200 and
// holdings of 5,000, a house at 300,000, a lot at -50 and euro savings worth 1,100) for the first
// quarter of 2026: the four tables with their totals, the pie rings and legends, the period texts,
// sorting by column, comparison on and off, a period step and a comparison step, two refreshes in
// quick succession, drill-downs from a bar, a slice and an account row, the export sections, the
// page made for the sidebar's net worth report, pictures at two widths and the report printed with
// its charts, its text read back and its first page as a picture.
#include "Reports/Controllers/ORVAccountValueReportViewController.h"
#include "Reports/ORVReportsModule.h"
#include "app/Reports/AccountValueTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestLayoutFaults.h"
#include "app/Support/AppTestLayoutScrolling.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using reporttest::AccountValueBook;
using reporttest::midnight;
using Table = ORVAccountValueReportViewController::Table;

namespace {

// Stands at the end of every chain and records where it was asked to go.
class NetWorthNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    // Takes the place of the application delegate for its lifetime and puts the former one back at
    // the end. Recorders must therefore be nested, not overlapped, and one made after the page is
    // shown records just what the test itself sets off.
    NetWorthNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~NetWorthNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    // In order of arrival. Tests check the count first and then read the last entry.
    QList<ORVDisplayableItem> items;
    // Answers true for any item, so the page never sees a refused navigation in these tests.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    // Borrowed, not owned. It has to outlive the recorder, since the destructor installs it again.
    ORVMResponder* m_previous;
};

// Keeps the order of the list, so one comparison checks the members of a table together with their
// sorting.
QString netWorthNames(const QList<ORVAccountValueReportSourceAccountSummary>& accounts)
{
    QStringList names;
    for (const auto& summary : accounts)
        names << summary.name;
    return names.join(QStringLiteral(", "));
}

// Shows the boundary itself: a quarter's end reads 2026-04-01 here, while the page's
// displayEndDate text gives 3/31/26.
QString netWorthDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("none");
}

// The book's quarter in a window of its engine.
struct NetWorthWindow {
    // Declared before the window because the window works on this book's engine: members are
    // destroyed in reverse order, so the book goes last.
    AccountValueBook fixture;
    std::unique_ptr<reporttest::EngineWindow> window;
    // A plain pointer handed to the window in the constructor. Nothing in this struct deletes it,
    // and it must not be used once the window is gone.
    ORVAccountValueReportViewController* page = new ORVAccountValueReportViewController;
    // Counts publications since the window was built. Tests compare it with an earlier reading to
    // see how many runs reached the page.
    int accountData = 0;
    int barPeriods = 0;

    NetWorthWindow()
    {
        ORVApplicationEnvironment environment;
        // The module is registered before the page gets a window and loads a report.
        ORVReportsModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(fixture.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 900);
        // The lambdas hold the address of this struct, so it must stay where it was built. The
        // unique_ptr member and the declared destructor keep it from being copied or moved. With
        // the page as context, the connections end when the page does.
        QObject::connect(page, &ORVAccountValueReportViewController::accountDataPublished, page, [this] { ++accountData; });
        QObject::connect(page, &ORVAccountValueReportViewController::barPeriodsPublished, page, [this] { ++barPeriods; });
    }
    // Closes the window while the counters and the book behind it still exist.
    ~NetWorthWindow() { window.reset(); }

    // Wraps the fixture's configuration in a new report definition. The name set here is the one
    // the page has to show as its title.
    ORVCAccountingReportDefinitionRef definition(bool comparison)
    {
        auto made = ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(fixture.configuration(comparison));
        made->setReportName(QStringLiteral("Net Worth"));
        return made;
    }
    // Loads the report before the window appears, then waits for the first publication. It suits a
    // fresh window: publications are counted in total, so on a window that has already published
    // once it would not wait for a new one.
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        return publishedTimes(1);
    }
    // The count is the total since construction, so a recompute after show() waits for 2, not 1.
    // Waiting for the pending operations as well keeps a test from reading the page while a run is
    // still going.
    bool publishedTimes(int count)
    {
        return apptest::processEventsUntil([&] { return barPeriods >= count && window->pendingOperations() == 0; });
    }
    // Reads a value by the key under which the page offers it to its layout. Booleans arrive as
    // the texts "true" and "false", which is how the tests compare them.
    QString text(const QString& key) const { return page->ownerValueForKey(key).toString(); }
};

} // namespace

// Follows one run through the tables, totals, pie and charts. The same accounts are grouped
// differently in each: the tables split by the sign of the balance and by cash or holdings, the
// pie by account class, and the bars keep the negative lot within real estate.
TEST(AccountValueReportPageTests, TheFourTablesTheirTotalsAndThePieOfTheQuarter)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(false)));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Net Worth"));
    EXPECT_EQ(netWorthDay(page->startDate()), QStringLiteral("2026-01-01"));
    EXPECT_EQ(netWorthDay(page->endDate()), QStringLiteral("2026-04-01"));
    // The investment account stands last because this table ranks it by its cash of 200, not by
    // its full worth of 5,200.
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashAssets)),
              QStringLiteral("House, Euro Savings, First Checking, Second Checking, Brokerage"))
        << "largest first";
    // The order goes by signed amount, so -50 comes before -300.
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashLiabilities)), QStringLiteral("Lot, Card"));
    // The same account is in the cash table too. Its cash and its holdings are separate rows in
    // separate tables.
    EXPECT_EQ(netWorthNames(page->accounts(Table::SecurityAssets)), QStringLiteral("Brokerage"));
    EXPECT_TRUE(page->accounts(Table::SecurityLiabilities).isEmpty());
    // 300,000 + 1,100 + 600 + 400 + 200; −50 − 300; 5,000.
    const struct {
        const char* key;
        const char* amount;
    } totals[] = {
        {"totalCashAssetsText", "302300"},     {"totalCashLiabilitiesText", "-350"}, {"totalSecurityAssetsText", "5000"},
        {"totalSecurityLiabilitiesText", "0"}, {"totalAssetsText", "307300"},        {"totalLiabilitiesText", "-350"},
        {"netAmountText", "306950"},
    };
    for (const auto& total : totals)
        EXPECT_EQ(report.text(QString::fromLatin1(total.key)), page->textForAmount(reporttest::dec(total.amount))) << total.key;
    // The comparisons above would also hold if both sides were empty texts, so this makes sure
    // that an amount is really written out.
    EXPECT_FALSE(report.text(QStringLiteral("netAmountText")).isEmpty());
    // The shown end date is the last day inside the period, one day before the boundary that
    // endDate() returns.
    const struct {
        const char* key;
        const char* expected;
    } texts[] = {
        {"displayEndDate", "3/31/26"},
        {"cashAssetsShown", "true"},
        {"securityLiabilitiesShown", "false"},
        {"calculateComparisonAmounts", "false"},
    };
    for (const auto& text : texts)
        EXPECT_EQ(report.text(QString::fromLatin1(text.key)).toStdString(), text.expected) << text.key;
    // The rows that the layout repeats over must follow the order of the table, so the card is at
    // index 1 behind the lot.
    const QVariantList rows = page->ownerValueForKey(QStringLiteral("cashLiabilities")).toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(orv::valueForKey(rows.at(1), QStringLiteral("name")).toString(), QStringLiteral("Card"));
    EXPECT_EQ(orv::valueForKey(rows.at(1), QStringLiteral("amountText")).toString(), page->textForAmount(reporttest::dec("-300")));

    // The pie: four asset classes and two liability classes, each a share of its side.
    QStringList assets;
    // Investment joins cash and holdings, 200 + 5,000, in one slice. Checking covers two accounts,
    // and the number in brackets is how many IDs the slice carries.
    for (const auto& item : page->tables().pieChartAssets)
        assets << QStringLiteral("%1 %2 (%3)").arg(item.name, item.amount.toString()).arg(item.accountIDs.size());
    // Sorted because the order of the slices is not what is tested here.
    assets.sort();
    EXPECT_EQ(assets, (QStringList{"Checking 1000 (2)", "Investment 5200 (1)", "Real Estate 300000 (1)", "Savings 1100 (1)"}));
    QStringList liabilities;
    // The amounts keep their minus sign but the shares are positive: 300 / 350 = 0.8571 and 50 /
    // 350 = 0.1429.
    for (const auto& item : page->tables().pieChartLiabilities)
        liabilities << QStringLiteral("%1 %2 %3").arg(item.name, item.amount.toString()).arg(item.fractionalAmount, 0, 'f', 4);
    liabilities.sort();
    EXPECT_EQ(liabilities, (QStringList{"Credit Card -300 0.8571", "Real Estate -50 0.1429"}));
    // Legends: four asset items in columns of two and two.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("legendAssets1")).toList().size(), 2);
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("legendAssets2")).toList().size(), 2);

    // The charts placed in the layout answer from the page.
    ASSERT_TRUE(page->barChartView() && page->pieChartView());
    EXPECT_EQ(page->barChartView()->identifier(), QStringLiteral("bar-graph"));
    auto bars = page->barChartView()->dataSource();
    ASSERT_TRUE(bars);
    // Three groups for the three months, with a single bar in each while there is no comparison
    // period.
    EXPECT_EQ(bars->numberOfBarGroups(page->barChartView()), 3);
    EXPECT_EQ(bars->numberOfBarsPerBarGroup(page->barChartView()), 1);
    EXPECT_EQ(bars->xAxisLabelForBarGroup(page->barChartView(), 0), QStringLiteral("J"));
    EXPECT_EQ(bars->valueForBarGroup(page->barChartView(), 2, 0, 0), 299950.0) << "March: the house and the lot";
    auto pie = page->pieChartView()->dataSource();
    ASSERT_TRUE(pie);
    // The flag picks the ring: true asks for the assets and false for the liabilities. The counts
    // match the slice lists above.
    EXPECT_EQ(pie->numberOfItems(page->pieChartView(), true), 4);
    EXPECT_EQ(pie->numberOfItems(page->pieChartView(), false), 2);

    // The page scrolls: pictured in a window the 1440 × 900 screen has room for.
    for (const int width : {900, 620}) {
        report.window->window()->resize(width, 860);
        // The width is part of the name, so the two pictures do not overwrite each other.
        const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/net-worth-%1").arg(width));
        EXPECT_FALSE(picture.picture.isEmpty());
    }
}

// The page's side of the missing rate: the account gets no row, the totals stay as they were, and
// a footnote names the currencies. Without that note a reader could not tell that an account is
// absent.
TEST(AccountValueReportPageTests, AnAccountWithoutARateIsLeftOutWithANoteNeverAddedAtOne)
{
    NetWorthWindow report;
    auto& fixture = report.fixture;
    // 75 pounds, and no rate from pounds to dollars.
    const auto pounds = fixture.account(ORVCAccountClassSavings, "Pound Savings", fixture.book.gbp);
    fixture.book.book(pounds, fixture.book.salary, "75", reporttest::noon(2026, 2, 12), QStringLiteral("Bonus"));
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(report.show(report.definition(false)));
    auto* page = report.page;
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashAssets)),
              QStringLiteral("House, Euro Savings, First Checking, Second Checking, Brokerage"))
        << "no pound card among the dollars";
    // The totals of the other accounts, as without it; taken at 1 the net worth read 307,025.
    EXPECT_EQ(report.text(QStringLiteral("totalCashAssetsText")), page->textForAmount(reporttest::dec("302300")));
    EXPECT_EQ(report.text(QStringLiteral("netAmountText")), page->textForAmount(reporttest::dec("306950")));
    // The note names the currencies and not the account.
    EXPECT_EQ(report.text(QStringLiteral("totalsFootnote")), QStringLiteral("No exchange rate from GBP to USD"));
    report.window->window()->resize(900, 860);
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/net-worth-without-a-rate"));
    EXPECT_FALSE(picture.picture.isEmpty());
}

// A narrow window must make the page scroll sideways instead of squeezing or cutting its content.
// The check runs at the start, the middle and the end of the page, since a fault may appear at one
// position alone.
TEST(AccountValueReportPageTests, InASmallWindowThePageScrollsSidewaysAndKeepsItsLegendInside)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(false)));
    // The pie legend's three columns need more than a 480 × 320 window has.
    report.window->window()->resize(480, 320);
    // A resize may take effect later, so the test waits for the new width before it measures.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return report.window->window()->width() == 480; }));
    auto* area = qobject_cast<QAbstractScrollArea*>(report.page->view());
    // The page's view has to be a scroll area itself. If it were not, the cast would give null and
    // the scroll bar checks below could not run.
    ASSERT_TRUE(area);
    for (const double at : {0.0, 0.5, 1.0}) {
        apptest::scrollPageTo(report.page->layoutRootView(), at);
        const QStringList faults = apptest::layoutFaults(report.window->window());
        EXPECT_TRUE(faults.isEmpty()) << "scrolled to " << at << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0) << "the rest of the legend is reached by scrolling";
    report.window->window()->resize(900, 860);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return report.window->window()->width() == 900; }));
    // Widening the same window must remove the sideways range again, which shows that the range
    // follows from the width and is not left over from the small size.
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "a window wide enough scrolls only down";
}

// Checks the second column of values and the second bar in each group. The comparison quarter ends
// where the main one starts, so its amounts are the balances at the end of 2025.
TEST(AccountValueReportPageTests, WithAComparisonPeriodEveryTableShowsBothValues)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(true)));
    auto* page = report.page;
    EXPECT_TRUE(page->calculateComparisonAmounts());
    EXPECT_EQ(netWorthDay(page->comparisonStartDate()), QStringLiteral("2025-10-01"));
    EXPECT_EQ(netWorthDay(page->comparisonEndDate()), QStringLiteral("2026-01-01"));
    EXPECT_EQ(report.text(QStringLiteral("displayComparisonEndDate")), QStringLiteral("12/31/25"));
    // At the end of 2025: the house and the first checking account's 400.
    EXPECT_EQ(report.text(QStringLiteral("comparisonTotalCashAssetsText")), page->textForAmount(reporttest::dec("300400")));
    // Equal to the cash total above, because at that time there were neither holdings nor
    // liabilities.
    EXPECT_EQ(report.text(QStringLiteral("comparisonNetAmountText")), page->textForAmount(reporttest::dec("300400")));
    EXPECT_FALSE(report.text(QStringLiteral("comparisonPeriodText")).isEmpty());
    // The rows stay ordered by the main period, so the house is first, and its comparison amount
    // is the same 300,000.
    const QVariantList rows = page->ownerValueForKey(QStringLiteral("cashAssets")).toList();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(orv::valueForKey(rows.first(), QStringLiteral("comparisonAmountText")).toString(),
              page->textForAmount(reporttest::dec("300000")));
    auto bars = page->barChartView()->dataSource();
    EXPECT_EQ(bars->numberOfBarsPerBarGroup(page->barChartView()), 2);
    // Within a group bar 0 is the comparison and bar 1 the main period, so the older value stands
    // on the left and is half transparent. The alpha gets a tolerance because a colour stores it
    // as an integer.
    EXPECT_NEAR(bars->colorForBarGroup(page->barChartView(), 0, 0, 2).alphaF(), 0.5, 0.01) << "the comparison bar at half opacity";
    EXPECT_EQ(bars->colorForBarGroup(page->barChartView(), 0, 1, 2).alphaF(), 1.0);
    report.window->window()->resize(900, 860);
    EXPECT_FALSE(apptest::renderWidget(report.window->window(), QStringLiteral("Reports/net-worth-comparison")).picture.isEmpty());
}

// A newly chosen column starts ascending and choosing it again reverses it. The tables open with
// the largest amount first, so going back to the amount column gives the opposite of the opening
// order.
TEST(AccountValueReportPageTests, SortingByNameTwiceThenByAmount)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(false)));
    auto* page = report.page;
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsSortedByCashAmount")), QStringLiteral("true"));
    page->toggleSort(Table::CashAssets, QStringLiteral("name"));
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashAssets)),
              QStringLiteral("Brokerage, Euro Savings, First Checking, House, Second Checking"));
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsSortedByName")), QStringLiteral("true"));
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsSortedAscending")), QStringLiteral("true"));
    // The arrow is part of the header text and has to change together with the order.
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsNameHeader")), QStringLiteral("Account ▲"));
    page->toggleSort(Table::CashAssets, QStringLiteral("name"));
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashAssets)),
              QStringLiteral("Second Checking, House, First Checking, Euro Savings, Brokerage"));
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsSortedAscending")), QStringLiteral("false"));
    // Changing from the name column starts ascending again, although the name was last sorted
    // descending.
    page->toggleSort(Table::CashAssets, QStringLiteral("cashAmount"));
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashAssets)),
              QStringLiteral("Brokerage, Second Checking, First Checking, Euro Savings, House"));
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsSortedByCashAmount")), QStringLiteral("true"));
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsSortedByName")), QStringLiteral("false"));
    // Each table has its own sort state, so toggling one must not reorder another.
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashLiabilities)), QStringLiteral("Lot, Card")) << "the other tables keep their order";
    // The next run keeps the chosen order.
    page->setNeedsRefreshDataForViewIncludeChildren(false, true);
    page->refreshDataForViewIfNeeded({});
    // Waits for the second publication in total. Before it, the lists would still be those of the
    // first run and the check would prove nothing.
    ASSERT_TRUE(report.publishedTimes(2));
    EXPECT_EQ(netWorthNames(page->accounts(Table::CashAssets)),
              QStringLiteral("Brokerage, Second Checking, First Checking, Euro Savings, House"));
}

// Stepping forward moves the whole range: the start goes to 1 April, the last day shown to 30
// June, and the bars to the three new months.
TEST(AccountValueReportPageTests, APeriodStepRecomputesTheNextQuarter)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(false)));
    report.page->incrementReportPeriod(nullptr);
    ASSERT_TRUE(report.publishedTimes(2));
    EXPECT_EQ(netWorthDay(report.page->startDate()), QStringLiteral("2026-04-01"));
    EXPECT_EQ(report.text(QStringLiteral("displayEndDate")), QStringLiteral("6/30/26"));
    // Three months make three items. The size is checked first because first() needs a list that
    // is not empty.
    ASSERT_EQ(report.page->timelineItems().size(), 3);
    EXPECT_EQ(netWorthDay(report.page->timelineItems().first().startDate), QStringLiteral("2026-04-01"));
}

// The comparison moves on its own. Its increment goes back in time, from October to July 2025,
// whereas the increment of the report period goes forward.
TEST(AccountValueReportPageTests, AComparisonStepRecomputesTheComparisonQuarterAlone)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(true)));
    // The value before the step, so that the 0 further down is known to come from the step.
    EXPECT_EQ(report.text(QStringLiteral("comparisonTotalCashAssetsText")), report.page->textForAmount(reporttest::dec("300400")));
    // From the quarter before to the one before that: July to September 2025, before the house
    // was valued (5 October) and the first pay came in (10 November).
    report.page->incrementComparisonReportPeriod(nullptr);
    // The step publishes again, so this waits for the second publication before reading the dates
    // and totals.
    ASSERT_TRUE(report.publishedTimes(2));
    EXPECT_EQ(netWorthDay(report.page->startDate()), QStringLiteral("2026-01-01")) << "the period stays";
    EXPECT_EQ(netWorthDay(report.page->comparisonStartDate()), QStringLiteral("2025-07-01"));
    EXPECT_EQ(netWorthDay(report.page->comparisonEndDate()), QStringLiteral("2025-10-01"));
    EXPECT_EQ(report.text(QStringLiteral("displayComparisonEndDate")), QStringLiteral("9/30/25"));
    EXPECT_EQ(report.text(QStringLiteral("comparisonTotalCashAssetsText")), report.page->textForAmount(reporttest::dec("0")));
    // The main total is checked once more, because a step of the comparison must leave the main
    // period's values alone.
    EXPECT_EQ(report.text(QStringLiteral("totalCashAssetsText")), report.page->textForAmount(reporttest::dec("302300")));
    ASSERT_EQ(report.page->comparisonTimelineItems().size(), 3);
    EXPECT_EQ(netWorthDay(report.page->comparisonTimelineItems().first().startDate), QStringLiteral("2025-07-01"));
}

// The period's end is an instant that already belongs to the next month. A page that printed it
// directly would title a January report with 2/1/26.
TEST(AccountValueReportPageTests, APeriodEndingAtMidnightOnTheFirstOfFebruaryShowsThirtyFirstOfJanuary)
{
    NetWorthWindow report;
    auto january = report.fixture.configuration(false);
    // A range of its own replaces the quarter: one month with its reference on 1 January, which
    // comes out here as 1 January to 1 February.
    auto month = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    month->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    month->setReferenceDate(midnight(2026, 1));
    january->setReportDateRange(month);
    ASSERT_TRUE(report.show(ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(january)));
    EXPECT_EQ(netWorthDay(report.page->endDate()), QStringLiteral("2026-02-01"));
    EXPECT_EQ(report.text(QStringLiteral("displayEndDate")), QStringLiteral("1/31/26"));
    EXPECT_EQ(report.text(QStringLiteral("cashAssetsAmountHeader")), QStringLiteral("1/31/26 ▼")) << "the amount column is titled with it";
    // One month with monthly bars leaves a single bar, labelled with the initial of January and
    // not of the month of its end date.
    ASSERT_EQ(report.page->timelineItems().size(), 1);
    EXPECT_EQ(report.page->barChartView()->dataSource()->xAxisLabelForBarGroup(report.page->barChartView(), 0), QStringLiteral("J"));
}

// When a second refresh starts before the first has delivered, the first result must be dropped.
// Otherwise a slow older run could overwrite the newer values, or the page could flicker between
// the two.
TEST(AccountValueReportPageTests, OfTwoQuickRefreshesOnlyTheSecondRunsValuesAreShown)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(false)));
    // The opening run has already counted, so the check below compares against this reading.
    const int before = report.accountData;
    // The second run covers the card alone.
    auto cardOnly = report.fixture.configuration(false);
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Index 2 of the fixture's source IDs is the card, behind the two checking accounts.
    sources->setIncludedAccountIDs(QSet<QString>{report.fixture.sourceIDs.at(2)});
    cardOnly->setSourceAccounts(sources);
    // The test runs no event loop between this call and the next. The two reports differ in their
    // accounts, so the values shown reveal which run they came from.
    report.page->refreshDataForReportRootConfiguration(report.definition(false));
    report.page->refreshDataForReportRootConfiguration(
        ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(cardOnly));
    // Waits for the account data of a new run and for an idle queue, so that both runs are over.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return report.accountData > before && report.window->pendingOperations() == 0; }));
    // Delivers what is still posted. A late publication by the first run would then raise the
    // counter and fail the check below.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.accountData, before + 1) << "the first run publishes nothing";
    EXPECT_TRUE(report.page->accounts(Table::CashAssets).isEmpty());
    EXPECT_EQ(netWorthNames(report.page->accounts(Table::CashLiabilities)), QStringLiteral("Card"));
    EXPECT_EQ(report.text(QStringLiteral("netAmountText")), report.page->textForAmount(reporttest::dec("-300")));
}

// The clicks are sent straight to the chart's delegate, the pie's data source and the page, so no
// mouse positions are involved. Each one ends in an item that the recorder collects, and the item
// is turned back into a report or an account ID to see what would open.
TEST(AccountValueReportPageTests, ClicksOnABarASliceAndAnAccountOpenWhatTheyStandFor)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(false)));
    NetWorthNavigationRecorder recorder;
    auto* bars = report.page->barChartView();
    auto delegate = bars->delegate();
    ASSERT_TRUE(delegate);
    // Group 1 is February, the second month of the quarter.
    delegate->didClickBarGroup(bars, 1, 0, 3);
    ASSERT_EQ(recorder.items.size(), 1);
    const auto february = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.last());
    // Guards against an item that is not a report. A report of another kind makes the cast null as
    // well, and the next line then stops the test.
    const auto narrower =
        std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(february ? february->configuration() : nullptr);
    ASSERT_TRUE(narrower);
    EXPECT_EQ(narrower->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitDay)) << "a month opens with daily bars";
    EXPECT_EQ(narrower->reportDateRange()->referenceDate(), midnight(2026, 3)) << "the period ending at the bar's end";

    // The inner slice of the two checking accounts opens a report of those two.
    const auto& assets = report.page->tables().pieChartAssets;
    // The slice is looked up by name, because its place in the list is not fixed by this test. The
    // -1 remains if there is no such slice and fails the check after the loop.
    int checking = -1;
    for (int index = 0; index < assets.size(); ++index)
        if (assets.at(index).name == QStringLiteral("Checking"))
            checking = index;
    ASSERT_GE(checking, 0);
    // The list holds the same slice index, and true names the asset ring.
    report.page->pieChartView()->dataSource()->didClickSlice(report.page->pieChartView(), checking, {checking}, true);
    ASSERT_EQ(recorder.items.size(), 2);
    const auto sliceReport = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.last());
    const auto slice = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(sliceReport->configuration());
    ASSERT_TRUE(slice);
    // The new report is limited to the two accounts behind the slice, not to the account class as
    // such.
    EXPECT_EQ(slice->sourceAccounts()->includedAccountIDs(),
              (QSet<QString>{report.fixture.sourceIDs.at(0), report.fixture.sourceIDs.at(1)}));

    // An account row opens its register; an account that is gone opens nothing.
    report.page->showSourceAccount(report.fixture.sourceIDs.at(2));
    ASSERT_EQ(recorder.items.size(), 3);
    // Turns the item back into an account ID, which must be the card's.
    EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(recorder.items.last()), report.fixture.sourceIDs.at(2));
    // An unknown ID must be ignored without adding an item, so the count stays at 3.
    report.page->showSourceAccount(QStringLiteral("no-such-account"));
    EXPECT_EQ(recorder.items.size(), 3);
}

// One day is the end of the drill-down: a daily bar that already covers the entire report has
// nothing narrower to open, so the click gives a beep instead of a new window onto the same day.
TEST(AccountValueReportPageTests, ADailyBarOfOneDayBeepsAndOpensNothing)
{
    NetWorthWindow report;
    // The quarter's March bar opens March by days; its 5 March bar opens that day alone.
    ORVAccountValueReportTimelineItem march;
    // The bar items are made by hand as half-open ranges: March runs from midnight on 1 March to
    // midnight on 1 April.
    march.startDate = midnight(2026, 3);
    march.endDate = midnight(2026, 4);
    const auto byDays = ORVAccountValueReportChartData::configurationForBarItem(*report.fixture.configuration(false), march);
    ASSERT_TRUE(byDays);
    ORVAccountValueReportTimelineItem fifth;
    fifth.startDate = midnight(2026, 3, 5);
    fifth.endDate = midnight(2026, 3, 6);
    // Starts from the configuration returned by the first step and not from the quarter, because
    // it takes a report with daily bars to get down to one day.
    const auto oneDay = ORVAccountValueReportChartData::configurationForBarItem(*byDays, fifth);
    ASSERT_TRUE(oneDay);
    ASSERT_TRUE(report.show(ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(oneDay)));
    ASSERT_EQ(report.page->timelineItems().size(), 1);
    EXPECT_EQ(netWorthDay(report.page->startDate()), QStringLiteral("2026-03-05"));
    NetWorthNavigationRecorder recorder;
    int beeps = 0;
    // The hook replaces the system sound and counts instead. It refers to a local variable, so it
    // must be removed before this test ends.
    const ORVMBeepHook previous = ORVMSetBeepHook([&beeps] { ++beeps; });
    auto* bars = report.page->barChartView();
    bars->delegate()->didClickBarGroup(bars, 0, 0, 2);
    // The former hook is back before the checks, so their outcome has no influence on it.
    ORVMSetBeepHook(previous);
    EXPECT_EQ(beeps, 1);
    // The recorder stands where the navigation request would arrive, so an empty list shows that
    // none was sent.
    EXPECT_TRUE(recorder.items.isEmpty());
}

// The export takes its values from the page and writes them in the page's own amount format, so
// the expected rows are built with textForAmount too. The comparison period comes before the main
// one in the columns.
TEST(AccountValueReportPageTests, ExportWritesTheShownValuesInThreeSections)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(true)));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    // The order matters as well as the names, since lists are compared entry by entry.
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0),
              (QVariantList{QStringLiteral("pieChartData"), QStringLiteral("barChartData"), QStringLiteral("accountData")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("accountData")), QStringLiteral("Account Data"));
    // The writer and the section call get the same type number, and for this type the fields are
    // separated by tabs.
    ORVFTabularDataWriter writer(1);
    page->fileExportControllerWriteSection(nullptr, QStringLiteral("accountData"), 1, writer);
    // If the writer gives no text, splitting the empty string still yields one empty line. That is
    // why at least two lines are required next.
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first().split(QLatin1Char('\t')).size(), 3) << "account, comparison period, period";
    // Builds a full line, so a match needs the name and both amounts in their columns and not just
    // somewhere in the export.
    const auto row = [page](const char* name, const char* comparison, const char* amount) {
        return QStringLiteral("%1\t%2\t%3")
            .arg(QString::fromUtf8(name), page->textForAmount(reporttest::dec(comparison)), page->textForAmount(reporttest::dec(amount)));
    };
    EXPECT_TRUE(lines.contains(row("Card", "0", "-300"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(row("Brokerage", "0", "200")));
    // The account has two rows under one name, since cash and holdings come from different tables.
    // Joining rows by name would lose one of them.
    EXPECT_TRUE(lines.contains(row("Brokerage", "0", "5000"))) << "the investment account with its cash and with its holdings";
}

// Checks the link from the report type to the page class through the shared factory, with no
// window and no data.
TEST(AccountValueReportPageTests, TheSidebarsNetWorthReportOpensThisPage)
{
    // Both registrations go before the factory is asked for a page.
    ORVReportPresenterFactory::registerPresenterFactory();
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    // The factory hands back a plain pointer, and the test takes charge of deleting the page.
    std::unique_ptr<ORVViewController> page(
        ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(
            ORVReportPresenterFactory::displayableItemTypeForAccountingReportType(ORVCAccountingAccountValueReportType)));
    // Gives null for any other kind of page, so the test also fails if the type leads to the wrong
    // one.
    auto* netWorth = qobject_cast<ORVAccountValueReportViewController*>(page.get());
    ASSERT_TRUE(netWorth);
    EXPECT_EQ(netWorth->primtiveFileName(), QStringLiteral("ORVAccountValueReport"));
    // The layout is looked up by the name returned above, so the resource and that name have to
    // change together.
    EXPECT_FALSE(ORVLayoutViewController::layoutFilePath(netWorth->primtiveFileName()).isEmpty()) << "the layout is a resource";
}

// Prints the report to a PDF file and checks it in three ways: through the print tree and its
// charts, through the raw bytes of the file, and through the text that an outside tool reads back.
TEST(AccountValueReportPageTests, ThePrintedReportDrawsItsOwnChartsAsVectorPaths)
{
    NetWorthWindow report;
    ASSERT_TRUE(report.show(report.definition(true)));
    // Deleted together with its content when the test ends, which is why the picture of the page
    // is copied elsewhere at the end.
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    // Printing to a file needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("net-worth.pdf")));
    // A point is 1/72 inch, so the page is 8.5 by 11 inches. The margins of 36 points leave 540 by
    // 720 for the report.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation);
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    // The print tree's placeholders hold charts of their own over the page's answers.
    QList<QWidget*> charts;
    // Visits the primitives of the print layout and keeps the views of those that are
    // placeholders. The order of the visit counts: the bar chart is expected first and the pie
    // second.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive); placeholder && placeholder->view())
            charts.append(placeholder->view());
    });
    ASSERT_EQ(charts.size(), 2);
    auto* printedBars = qobject_cast<ORVBarChartView*>(charts.at(0));
    auto* printedPie = qobject_cast<ORVPieChartView*>(charts.at(1));
    ASSERT_TRUE(printedBars && printedPie);
    // The printed chart is another widget than the one on screen but shares its data source.
    // Printing therefore shows the same values without taking the chart out of the window.
    EXPECT_NE(printedBars, report.page->barChartView());
    EXPECT_EQ(printedBars->dataSource(), report.page->barChartView()->dataSource());
    // No dialog may open, because nobody is there to answer it.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    // The callback writes to a local variable that is read right after the call, so the printing
    // has to be finished by the time the call returns.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    // A bitmap inside a PDF is an object marked with this entry. Its absence means that the charts
    // were drawn as paths, which stay sharp at any resolution.
    EXPECT_FALSE(written.contains("/Subtype /Image")) << "no chart reached the page as a picture of pixels";
    EXPECT_EQ(printedPie->slicePaths().size(), 4) << "the pie drew its slices while printing";
    // Three entries for the three months, although the comparison puts two bars in each group.
    EXPECT_EQ(printedBars->barRectValues().size(), 3) << "the bars were drawn while printing";

    // The printed pages hold the tables' rows and the totals as text.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without the tool the test fails instead of being skipped, so the text of the printout is not
    // left unchecked unnoticed.
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    // The dash as the last argument sends the text to standard output, where the test reads it.
    // UTF-8 is asked for because the arrows searched for below are not ASCII.
    reader.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(), QStringLiteral("-")});
    // With -1 the wait has no time limit. It also gives false when the program could not be
    // started.
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    // White space as one plain space: the amounts' no-break spaces come back as plain ones.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    // The two amounts are the net worth at the end of March and at the end of 2025. The expected
    // texts are simplified like the page's, so both sides treat white space in the same way.
    for (const QString& expected :
         {QStringLiteral("Net Worth"), QStringLiteral("Cash Liabilities"), QStringLiteral("Security Assets"), QStringLiteral("House"),
          QStringLiteral("Card"), QStringLiteral("Total Assets"), report.page->textForAmount(reporttest::dec("306950")),
          report.page->textForAmount(reporttest::dec("300400"))})
        EXPECT_TRUE(text.contains(expected.simplified())) << expected.toStdString() << " in: " << text.toStdString();
    // The page's controls stay on screen: no period arrows, links to accounts or sort arrows.
    for (const QString& control : {QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("→"), QStringLiteral("▲"), QStringLiteral("▼")})
        EXPECT_FALSE(text.contains(control)) << control.toStdString() << " in: " << text.toStdString();
    // A picture of the first printed page for review, beside the screen's.
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty()) << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QProcess drawer;
    // Draws just the first page. At 72 dots per inch a point becomes a pixel, so the picture is
    // 612 by 792. With -singlefile the name gets no page number, which gives the first-page.png
    // copied below.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/Reports")));
    // Creates the folder with any missing parents, and succeeds as well when it is already there.
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    // Replaced whole: copied beside the picture, then renamed over it.
    const QString partial = artefacts.filePath(QStringLiteral("net-worth-printed-page.png.part"));
    // QFile::copy does not overwrite, so a partial file left by an interrupted run would make it
    // fail. The result is ignored because usually there is nothing to remove.
    QFile::remove(partial);
    ASSERT_TRUE(QFile::copy(output.filePath(QStringLiteral("first-page.png")), partial));
    // QFile::rename does not replace an existing file either, so the old picture has to go first.
    // By now the new one is complete beside it, and a reader never finds a half-written picture
    // under the final name.
    QFile::remove(artefacts.filePath(QStringLiteral("net-worth-printed-page.png")));
    EXPECT_TRUE(QFile::rename(partial, artefacts.filePath(QStringLiteral("net-worth-printed-page.png"))));
}
