// The income and expense timeline: the label of one bar period in every unit (fiscal months and
// quarters, years that start mid-month, whole years), background sections of daily, monthly,
// quarterly and yearly bars, weekend shading, section labels with and without "vs", tooltips,
// values and colours with a comparison range (a shorter one too), and a cancelled run's late calls
// kept out of the next. A picture of a chart fed as a spending report feeds it.
#include "Reports/Charts/ORVChartSupport.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "Reports/Public/ORVReportTimelineController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Midnight in UTC, the zone timelineCalendar() also uses, so a date built here falls exactly on a
// day boundary of that calendar. In another zone the same instant could belong to the day before,
// and the expected labels and indexes would shift.
orv::Date timelineMidnight(int year, int month, int day = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// Zone and locale are fixed instead of taken from the machine, because the tests compare whole
// strings such as "MAR 2026" and "3/2".
orv::Calendar timelineCalendar()
{
    return orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
}

// A null pointer becomes an empty optional, which stands for "no amount reported" and differs from
// a reported zero: the tooltip test relies on it to leave a line out.
std::optional<orv::Decimal> timelineDec(const char* text)
{
    return text ? std::optional(orv::Decimal::fromString(QString::fromUtf8(text))) : std::nullopt;
}

// A spending report whose bars follow the rule.
ORVCAccountingReportDefinitionRef timelineDefinition(const ORVFDateRecurrenceRule& bars)
{
    // The bar rule sits three levels deep: rule in date range, range in spending configuration,
    // configuration in definition. The reference date is 1 January 2026 for every rule, whatever
    // dates a test later feeds.
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(bars);
    range->setReferenceDate(timelineMidnight(2026, 1));
    configuration->setBarDateRange(range);
    return std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Spending"), ORVCAccountingCategorySpendingReportType,
                                                            configuration);
}

// The frequency is a calendar unit value with an interval of 1, so one bar spans one day, month,
// quarter or year. The fiscal boundary is the default one, under which fiscal months and quarters
// match calendar ones. Nothing is published yet: a test has to feed a run first.
std::shared_ptr<ORVReportTimelineController> timelineController(qint64 frequency)
{
    // Runs again for every controller made in the process, so the registration has to bear being
    // repeated.
    ORVReportCharts::registerChartElements();
    return std::make_shared<ORVReportTimelineController>(
        timelineDefinition(ORVFDateRecurrenceRule(frequency, 1)),
        std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("$"), QString(),
                                                     QStringLiteral("en_US")),
        ORVCAccountingFiscalBoundary(), timelineCalendar());
}

// Periods of one unit from the start, each with the reported income and expense.
struct TimelinePeriods {
    // The tests fill this by position, so the order of the fields matters: start, unit, count,
    // income, expense. The first period begins at the start and each later one begins where the
    // last ended.
    orv::Date start;
    orv::CalendarUnit unit;
    int count;
    // Income comes in negative and expense positive, the signs the run is fed with; the controller
    // answers them as 1000 and -400. A null pointer in either field feeds a period without that
    // amount.
    const char* income = "-1000";
    const char* expense = "400";
};

// Plays one complete run in the order of a report: begin, the main periods, the comparison periods
// if there are some, finish. It does not wait for the publication, so a caller can use it on a run
// it started itself. Without a range start the main start is used; without a range end the run is
// told of none.
void timelineFeed(ORVReportTimelineRun& run, const TimelinePeriods& main, const std::optional<TimelinePeriods>& comparison,
                  const std::optional<orv::Date>& rangeStart = std::nullopt, const std::optional<orv::Date>& rangeEnd = std::nullopt)
{
    const orv::Calendar calendar = timelineCalendar();
    run.beginProcessingTimeline(rangeStart ? rangeStart : std::optional(main.start), rangeEnd);
    const auto feed = [&](const TimelinePeriods& periods, bool isComparison) {
        orv::Date from = periods.start;
        for (int index = 0; index < periods.count; ++index) {
            // Each end is exclusive and becomes the next start, so the periods touch without gap
            // or overlap. Three months from 1 January 2026 give January to 1 February, February to
            // 1 March and March to 1 April.
            const orv::Date to = *calendar.dateByAddingUnit(periods.unit, 1, from);
            run.processIncome(timelineDec(periods.income), timelineDec(periods.expense), from, to, isComparison);
            from = to;
        }
    };
    // Main and comparison periods are told apart only by the flag. The controller pairs them by
    // position: the first comparison period shares group 0 with the first main one.
    feed(main, false);
    if (comparison)
        feed(*comparison, true);
    run.finishTimelineProcessing();
}

// Feeds one run and waits for its publication.
bool timelinePublish(ORVReportTimelineController& controller, const TimelinePeriods& main,
                     const std::optional<TimelinePeriods>& comparison = {}, const std::optional<orv::Date>& rangeStart = std::nullopt,
                     const std::optional<orv::Date>& rangeEnd = std::nullopt)
{
    // The handler holds this local by reference. It is therefore set before the run starts, so
    // that no publication is missed, and cleared before returning, so that a later one cannot
    // write to a counter that is gone.
    int published = 0;
    controller.setPublicationHandler([&published] { ++published; });
    timelineFeed(*controller.startRun(), main, comparison, rangeStart, rangeEnd);
    // False when no publication came in time, which is why callers wrap the helper in ASSERT_TRUE:
    // the checks after it would otherwise read old or empty data.
    const bool arrived = apptest::processEventsUntil([&published] { return published == 1; });
    controller.setPublicationHandler({});
    return arrived;
}

// Gives the unordered set a fixed order for comparison. A missing set becomes {-1}, so it cannot
// pass for an empty one: "no breaks in this range" and "breaks do not apply" stay different
// answers.
QList<qint64> timelineSorted(const std::optional<QSet<qint64>>& indexes)
{
    QList<qint64> sorted = indexes ? QList<qint64>(indexes->begin(), indexes->end()) : QList<qint64>{-1};
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

TEST(ReportTimelineControllerTests, OneBarPeriodIsLabelledAfterItsUnitAndTheFiscalBoundary)
{
    const ORVCAccountingFiscalBoundary january;
    const ORVCAccountingFiscalBoundary july(7, 1);
    // Every end is exclusive, while labels name the last day inside the bar: 2 to 9 March reads
    // "3/2" and "3/8". The unit alone does not settle the form. A month or quarter out of step
    // with the fiscal boundary is labelled by its two ends, and the year from 6 April 2025 by its
    // starting month and the year it ends in, "Y26".
    const struct {
        const char* name;
        orv::Date start;
        orv::Date end;
        qint64 unit;
        ORVCAccountingFiscalBoundary boundary;
        const char* expected;
    } cases[] = {
        {"a fiscal month", timelineMidnight(2026, 1), timelineMidnight(2026, 2), orv::CalendarUnitMonth, january, "J"},
        {"a month when fiscal months start on the 15th", timelineMidnight(2026, 1), timelineMidnight(2026, 2), orv::CalendarUnitMonth,
         ORVCAccountingFiscalBoundary(1, 15), "1/1\n1/31"},
        {"July to September of a year from July", timelineMidnight(2025, 7), timelineMidnight(2025, 10), orv::CalendarUnitQuarter, july,
         "Q1"},
        {"October to December of a year from July", timelineMidnight(2025, 10), timelineMidnight(2026, 1), orv::CalendarUnitQuarter, july,
         "Q2"},
        {"January to March of a calendar year", timelineMidnight(2026, 1), timelineMidnight(2026, 4), orv::CalendarUnitQuarter, january,
         "Q1"},
        {"a quarter from mid-month", timelineMidnight(2026, 2, 15), timelineMidnight(2026, 5, 15), orv::CalendarUnitQuarter, january,
         "F'26\nM'26"},
        {"a year from 6 April", timelineMidnight(2025, 4, 6), timelineMidnight(2026, 4, 6), orv::CalendarUnitYear, january, "Apr\nY26"},
        {"a whole year", timelineMidnight(2020, 1), timelineMidnight(2021, 1), orv::CalendarUnitYear, january, "2020"},
        {"a day", timelineMidnight(2026, 3, 5), timelineMidnight(2026, 3, 6), orv::CalendarUnitDay, january, "5"},
        {"a week", timelineMidnight(2026, 3, 2), timelineMidnight(2026, 3, 9), orv::CalendarUnitWeekOfYear, january, "3/2\n3/8"},
    };
    // Converted to a standard string so that the comparison with the expected text goes by content
    // and a failure prints both readably.
    for (const auto& labelCase : cases)
        EXPECT_EQ(ORVReportTimelineController::barChartXAxisLabel(labelCase.start, labelCase.end, labelCase.unit, timelineCalendar(),
                                                                  labelCase.boundary)
                      .toStdString(),
                  labelCase.expected)
            << labelCase.name;
}

// With a year from July, September is the third fiscal month and maps to 3, and December is the
// sixth and maps to 6. March wraps past the year's end: 3 - 7 + 12 + 1 = 9. With the default
// boundary a month maps to itself.
TEST(ReportTimelineControllerTests, AFiscalMonthMapsToTheCalendarMonthOfItsFiscalQuarter)
{
    const ORVCAccountingFiscalBoundary july(7, 1);
    EXPECT_EQ(ORVReportTimelineController::equivalentMonthForMonth(9, july), 3);
    EXPECT_EQ(ORVReportTimelineController::equivalentMonthForMonth(12, july), 6);
    EXPECT_EQ(ORVReportTimelineController::equivalentMonthForMonth(3, july), 9);
    EXPECT_EQ(ORVReportTimelineController::equivalentMonthForMonth(5, ORVCAccountingFiscalBoundary()), 5);
}

TEST(ReportTimelineControllerTests, LabelsFollowEachCalendarsOwnZone)
{
    // The same day-long bar ends on 31 January in New York and on 1 February in Tokyo.
    const orv::Date start = orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 31), QTime(20, 0), QTimeZone::utc()));
    // From 20:00 UTC on 31 January, a full day long. In New York the bar begins at 15:00 on the
    // 31st, in Tokyo at 05:00 on 1 February.
    const orv::Date end = start.addingTimeInterval(86400);
    const orv::Calendar newYork(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    const orv::Calendar tokyo(QStringLiteral("Asia/Tokyo"), QStringLiteral("en_US"));
    // The order matters: New York goes first, so a formatter or zone kept from this call would
    // show up in the Tokyo label.
    EXPECT_EQ(ORVReportTimelineController::barChartXAxisLabel(start, end, orv::CalendarUnitDay, newYork, {}), QStringLiteral("31"));
    EXPECT_EQ(ORVReportTimelineController::barChartXAxisLabel(start, end, orv::CalendarUnitDay, tokyo, {}), QStringLiteral("1"))
        << "a second calendar is not labelled with the first caller's";
}

// Both ranges have their fourth day on 1 March, so group 3 carries the break and a label naming
// both years, comparison first.
TEST(ReportTimelineControllerTests, DailyBarsBreakAtTheFirstOfTheMonthAndShadeWeekends)
{
    const auto controller = timelineController(orv::CalendarUnitDay);
    // 26 February (a Thursday) to 3 March 2026.
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 2, 26), orv::CalendarUnitDay, 6},
                                TimelinePeriods{timelineMidnight(2025, 2, 26), orv::CalendarUnitDay, 6}));
    EXPECT_EQ(timelineSorted(controller->indicesForBackgroundSectionsBreaks(nullptr)), (QList<qint64>{3}));
    // The shading follows the main dates: 28 February and 1 March 2026 are groups 2 and 3. In 2025
    // the weekend fell on 1 and 2 March, which would have given 3 and 4.
    EXPECT_EQ(timelineSorted(controller->indicesForXLabelsBackgrounds(nullptr)), (QList<qint64>{2, 3})) << "Saturday and Sunday";
    EXPECT_EQ(controller->labelForBackgroundSectionIndex(nullptr, 3), QStringLiteral("MAR 2025 vs MAR 2026"));
    EXPECT_EQ(controller->xAxisLabelForBarGroup(nullptr, 3), QStringLiteral("1"));
    EXPECT_EQ(controller->labelForBackgroundSectionIndex(nullptr, 9), QString()) << "no item there";
}

// November 2025 is group 0, so January 2026 is group 2. Suppressing the comparison acts on data
// already published, with no new run: groups shrink to one bar and bar 0 changes meaning from the
// comparison period to the main one.
TEST(ReportTimelineControllerTests, MonthlyBarsBreakAtJanuaryAndSuppressedComparisonDropsTheVs)
{
    const auto controller = timelineController(orv::CalendarUnitMonth);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2025, 11), orv::CalendarUnitMonth, 5},
                                TimelinePeriods{timelineMidnight(2024, 11), orv::CalendarUnitMonth, 5}));
    EXPECT_EQ(timelineSorted(controller->indicesForBackgroundSectionsBreaks(nullptr)), (QList<qint64>{2}));
    EXPECT_EQ(controller->indicesForXLabelsBackgrounds(nullptr), std::nullopt) << "shading is for daily bars";
    EXPECT_EQ(controller->labelForBackgroundSectionIndex(nullptr, 2), QStringLiteral("2025 vs 2026"));
    EXPECT_EQ(controller->numberOfBarsPerBarGroup(nullptr), 2);
    controller->setSuppressComparisonData(true);
    EXPECT_EQ(controller->numberOfBarsPerBarGroup(nullptr), 1);
    EXPECT_EQ(controller->labelForBackgroundSectionIndex(nullptr, 2), QStringLiteral("2026"));
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 0, 0, 0), 1000.0) << "bar 0 is the main period again";
    // Both ranges carry the same default amounts here, so the value alone cannot tell which period
    // bar 0 shows. The full opacity does, since comparison bars are drawn at about a quarter.
    EXPECT_EQ(controller->colorForBarGroup(nullptr, 0, 0, 0).alphaF(), 1.0);
}

// Twelve quarters from 2023 put each first quarter at 0, 4 and 8. The range is passed with its
// end, 1 January 2026, so it measures exactly three years. Eight quarters over two years give an
// empty set, not a missing one.
TEST(ReportTimelineControllerTests, QuarterlyBarsBreakEachYearOnlyOverThreeYearsOrMore)
{
    const auto controller = timelineController(orv::CalendarUnitQuarter);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2023, 1), orv::CalendarUnitQuarter, 12}, std::nullopt,
                                timelineMidnight(2023, 1), timelineMidnight(2026, 1)));
    EXPECT_EQ(timelineSorted(controller->indicesForBackgroundSectionsBreaks(nullptr)), (QList<qint64>{0, 4, 8}));
    EXPECT_EQ(controller->labelForBackgroundSectionIndex(nullptr, 4), QStringLiteral("2024"));
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2024, 1), orv::CalendarUnitQuarter, 8}, std::nullopt,
                                timelineMidnight(2024, 1), timelineMidnight(2026, 1)));
    EXPECT_EQ(timelineSorted(controller->indicesForBackgroundSectionsBreaks(nullptr)), QList<qint64>{}) << "two years";
}

TEST(ReportTimelineControllerTests, YearlyBarsBreakAtMultiplesOfFiveOverTenYearsOrMore)
{
    const auto controller = timelineController(orv::CalendarUnitYear);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2013, 1), orv::CalendarUnitYear, 13}, std::nullopt,
                                timelineMidnight(2013, 1), timelineMidnight(2026, 1)));
    // 2013 … 2025: the bars of 2015, 2020 and 2025.
    EXPECT_EQ(timelineSorted(controller->indicesForBackgroundSectionsBreaks(nullptr)), (QList<qint64>{2, 7, 12}));
    // 2018 to 2025 contains both 2020 and 2025, so the empty answer comes from the length of the
    // range and not from a lack of multiples of five.
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2018, 1), orv::CalendarUnitYear, 8}, std::nullopt, timelineMidnight(2018, 1),
                                timelineMidnight(2026, 1)));
    EXPECT_EQ(timelineSorted(controller->indicesForBackgroundSectionsBreaks(nullptr)), QList<qint64>{}) << "eight years";
    controller->setReportDefinition(
        timelineDefinition(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1, 0, false, {}, {1}, {}, {}, {}, {})));
    // No run is fed after the definition is replaced, so the change from an empty set to no set at
    // all comes from the new rule. It is compared directly with nullopt.
    EXPECT_EQ(controller->indicesForBackgroundSectionsBreaks(nullptr), std::nullopt) << "the rule's last day of the month is 1";
}

// Three main months against two comparison months, with different amounts, so that each value
// shows which period it came from. Group 2 has no comparison partner: its bar 0 still exists, but
// with value 0 and no tooltip.
TEST(ReportTimelineControllerTests, ValuesColoursAndTooltipsWithAShorterComparisonRange)
{
    const auto controller = timelineController(orv::CalendarUnitMonth);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 1), orv::CalendarUnitMonth, 3},
                                TimelinePeriods{timelineMidnight(2025, 1), orv::CalendarUnitMonth, 2, "-300", "50"}));
    EXPECT_EQ(controller->numberOfBarGroups(nullptr), 3);
    EXPECT_EQ(controller->numberOfSectionsForBar(nullptr, 0), 2);
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 0, 1, 0), 1000.0) << "income negated as the timeline keeps it";
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 0, 1, 1), -400.0);
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 1, 0, 0), 300.0) << "bar 0 is the comparison period";
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 2, 0, 0), 0.0) << "past the comparison's end";
    EXPECT_EQ(controller->tooltipForBarGroup(nullptr, 2, 0, 0), std::nullopt);
    // Compared with a tolerance because QColor stores alpha as an integer, so 0.25 need not come
    // back exactly; 1.0 does.
    EXPECT_NEAR(controller->colorForBarGroup(nullptr, 0, 0, 1).alphaF(), 0.25, 0.01);
    EXPECT_EQ(controller->colorForBarGroup(nullptr, 0, 1, 1).alphaF(), 1.0);
    // A bar has two sections, income at 0 and expenses at 1. An index beyond them gets a light
    // grey fallback.
    EXPECT_EQ(controller->colorForBarGroup(nullptr, 0, 1, 7), QColor(Qt::lightGray));
    EXPECT_EQ(controller->colorForBarGroup(nullptr, 0, 1, 0).rgb(),
              orvchart::namedColor(QStringLiteral("chart-cash-asset-color"), Qt::black).rgb());
    // With both amounts present a net line follows: 1,000 - 400 = 600. The text is matched
    // exactly, including the spacing after each colon.
    EXPECT_EQ(controller->tooltipForBarGroup(nullptr, 0, 1, 1),
              QStringLiteral("JAN 2026\nIncome: $1,000.00\nExpenses:-$400.00\nNet:$600.00"));
    // Turns the sign of the expense section, from -400 to 400, without a new run. The setting
    // stays on for the tooltip check below.
    controller->setDisplayForExpensesOnly(true);
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 0, 1, 1), 400.0);
    controller->setLabelPrefixForIncome(QStringLiteral("Assets"));
    EXPECT_TRUE(controller->tooltipForBarGroup(nullptr, 0, 1, 0)->contains(QStringLiteral("Assets: $1,000.00")));
}

// The period a clicked bar opens: bar 0 of a group is the comparison period's only while the
// report compares and has that period; a group past either range's end opens nothing.
TEST(ReportTimelineControllerTests, AClickedBarOpensItsOwnPeriod)
{
    const auto controller = timelineController(orv::CalendarUnitMonth);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 1), orv::CalendarUnitMonth, 3},
                                TimelinePeriods{timelineMidnight(2025, 1), orv::CalendarUnitMonth, 2}));
    struct Case {
        qint64 group;
        qint64 bar;
        bool comparing;
        // Empty when the click should open nothing.
        std::optional<orv::Date> start;
    };
    // The comparing flag is an argument, so the same published data answers both ways: group 0,
    // bar 0 is January 2025 while comparing and January 2026 otherwise. Group 2 has a main month
    // but no comparison month, and groups 3 and -1 lie outside both ranges.
    const Case cases[] = {
        {0, 1, true, timelineMidnight(2026, 1)},
        {0, 0, true, timelineMidnight(2025, 1)},
        {1, 0, true, timelineMidnight(2025, 2)},
        {0, 0, false, timelineMidnight(2026, 1)},
        {2, 0, true, std::nullopt},
        {2, 1, true, timelineMidnight(2026, 3)},
        {3, 1, true, std::nullopt},
        {-1, 1, false, std::nullopt},
    };
    for (const Case& one : cases) {
        const auto item = controller->itemOfBar(one.group, one.bar, one.comparing);
        EXPECT_EQ(item ? std::optional(item->startDate) : std::nullopt, one.start)
            << "group " << one.group << ", bar " << one.bar << (one.comparing ? ", comparing" : "");
    }
}

// One controller is published to three times, each run replacing the data before it. With a single
// amount only that line appears, without a net line; with neither there is no tooltip, though the
// value still reads 0. Bar 0 is the main period, as no comparison is fed.
TEST(ReportTimelineControllerTests, ATooltipShowsTheLinesThatHaveAnAmount)
{
    const auto controller = timelineController(orv::CalendarUnitMonth);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 1), orv::CalendarUnitMonth, 1, nullptr, "400"}));
    EXPECT_EQ(controller->tooltipForBarGroup(nullptr, 0, 0, 0), QStringLiteral("JAN 2026\nExpenses: -$400.00"));
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 1), orv::CalendarUnitMonth, 1, "-20", nullptr}));
    EXPECT_EQ(controller->tooltipForBarGroup(nullptr, 0, 0, 0), QStringLiteral("JAN 2026\nIncome: $20.00"));
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 1), orv::CalendarUnitMonth, 1, nullptr, nullptr}));
    EXPECT_EQ(controller->tooltipForBarGroup(nullptr, 0, 0, 0), std::nullopt);
    EXPECT_EQ(controller->valueForBarGroup(nullptr, 0, 0, 0), 0.0);
}

// Drives the runs by hand instead of through timelinePublish(), because the calls of two runs have
// to interleave. Starting the second run is what retires the first, which already holds one period
// of 2025 by then.
TEST(ReportTimelineControllerTests, LateCallsOfARetiredRunNeverReachTheNextCollection)
{
    const auto controller = timelineController(orv::CalendarUnitMonth);
    int published = 0;
    controller->setPublicationHandler([&published] { ++published; });
    const auto first = controller->startRun();
    first->beginProcessingTimeline(timelineMidnight(2025, 1), timelineMidnight(2026, 1));
    first->processIncome(timelineDec("-5"), timelineDec("5"), timelineMidnight(2025, 1), timelineMidnight(2025, 2), false);
    const auto second = controller->startRun();
    EXPECT_FALSE(first->isCurrent());
    // The first run goes on after it was replaced.
    first->processIncome(timelineDec("-6"), timelineDec("6"), timelineMidnight(2025, 2), timelineMidnight(2025, 3), false);
    first->finishTimelineProcessing();
    timelineFeed(*second, {timelineMidnight(2026, 1), orv::CalendarUnitMonth, 2}, std::nullopt);
    ASSERT_TRUE(apptest::processEventsUntil([&published] { return published >= 1; }));
    // Lets events still queued after the first publication arrive, so that a stray one from the
    // retired run would be counted before the check below.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(published, 1) << "only the current run publishes";
    // Two periods from January 2026 are the second run's alone. Any leftover of the first would
    // add items or move the start back to 2025.
    ASSERT_EQ(controller->timelineData().size(), 2);
    EXPECT_EQ(controller->timelineData().first().startDate, timelineMidnight(2026, 1));
    EXPECT_EQ(controller->startDate(), timelineMidnight(2026, 1));
}

// The comparison covers only 10 of the 14 days, so the last four groups show the main bar alone.
// Counting from 22 February, 1 March is group 7, where the separator belongs, and every group
// keeps room for two bars.
TEST(ReportTimelineControllerTests, PictureOfDailySpendingWithSectionsWeekendsAndComparisonBars)
{
    ORVReportCharts::registerChartElements();
    const auto controller = timelineController(orv::CalendarUnitDay);
    ASSERT_TRUE(timelinePublish(*controller, {timelineMidnight(2026, 2, 22), orv::CalendarUnitDay, 14, "-180", "95"},
                                TimelinePeriods{timelineMidnight(2025, 2, 22), orv::CalendarUnitDay, 10, "-120", "140"}));
    ORVBarChartView chart;
    chart.setDataSource(controller);
    chart.setBarInterspaceWidth(6);
    chart.resize(640, 300);
    const auto picture = apptest::renderWidget(&chart, QStringLiteral("Reports/timeline-daily-spending"));
    EXPECT_FALSE(picture.picture.isEmpty());
    const auto geometry = chart.computeGeometry();
    EXPECT_EQ(geometry.barsPerGroup, 2);
    EXPECT_EQ(geometry.separatorIndexes, (QList<qint64>{7})) << "1 March";
}
