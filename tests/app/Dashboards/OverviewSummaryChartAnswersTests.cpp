// The overview's chart answers and the reports of its links, worked out by hand: month labels at
// the fiscal month's day, year breaks, sections and their colours, tooltips, the budget graph's
// points, marker and emphasised days, and the reports a bar click or a link opens.
#include "Dashboards/Presenters/ORVOverviewSummaryChartAnswers.h"
#include "Dashboards/Presenters/ORVOverviewSummaryChoices.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

namespace answers = ORVOverviewSummaryChartAnswers;
using Chart = ORVOverviewSummaryBarChart;

// Gives a moment in local time, since QDateTime takes local time when no zone is named. The hour
// defaults to midnight, which matters for the end dates: they are the first moment after a period.
orv::Date chartDay(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// Takes text and not a double, so the decimal is exactly what the test spells out.
orv::Decimal chartDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// The end date is the first day after the bar, so a March bar ends on 1 April. The five amounts
// all differ, which makes a swapped section show up, and they add up to 1000 + 200 + 30 - 4 - 5 =
// 1221, the net that the tooltip test expects.
ORVOverviewSummaryNetWorthReportTimelineItemRef netWorthBar(const orv::Date& start, const orv::Date& end)
{
    auto bar = std::make_shared<ORVOverviewSummaryNetWorthReportTimelineItem>();
    bar->startDate = start;
    bar->endDate = end;
    bar->realEstateAsset = chartDec("1000");
    bar->securityAsset = chartDec("200");
    bar->cashAsset = chartDec("30");
    bar->cashLiability = chartDec("-4");
    bar->securityLiability = chartDec("-5");
    return bar;
}

ORVOverviewBudgetComparisonLineGraphItemRef budgetPoint(const orv::Date& date, const char* amount)
{
    auto point = std::make_shared<ORVOverviewBudgetComparisonLineGraphItem>();
    point->date = date;
    point->amount = chartDec(amount);
    return point;
}

// The common starting point: noon on 10 March 2026 inside a budget month of 1 March up to 1 April,
// with fiscal months beginning on the 1st. Tests get a copy of their own and change the fields
// they are about.
ORVOverviewSummaryChartInputs chartInputs()
{
    ORVOverviewSummaryChartInputs inputs;
    inputs.calendar.setFirstWeekday(1); // Sunday
    inputs.fiscalBoundaryDay = 1;
    inputs.now = chartDay(2026, 3, 10, 12);
    inputs.budgetStartDate = chartDay(2026, 3, 1);
    inputs.budgetEndDate = chartDay(2026, 4, 1);
    return inputs;
}

TEST(OverviewSummaryChartAnswersTests, NetWorthBarsAreLabelledAtFiscalMonthsAndBrokenAtJanuary)
{
    ORVOverviewSummaryChartInputs inputs = chartInputs();
    // Four bars, of which the second runs from mid-month to mid-month. Labels come from a bar's
    // last day, one day before its end date: 1 April gives MAR, 1 February gives JAN and 1 January
    // 2026 gives DEC. The second bar's ends are off the fiscal day 1, so it stays blank.
    inputs.barItems = {netWorthBar(chartDay(2026, 3, 1), chartDay(2026, 4, 1)), netWorthBar(chartDay(2026, 3, 15), chartDay(2026, 4, 15)),
                       netWorthBar(chartDay(2026, 1, 1), chartDay(2026, 2, 1)), netWorthBar(chartDay(2025, 12, 1), chartDay(2026, 1, 1))};
    struct Case {
        qint64 group;
        const char* label;
    };
    for (const Case& item : {Case{0, "MAR"}, Case{1, ""}, Case{2, "JAN"}, Case{3, "DEC"}}) {
        SCOPED_TRACE(item.group);
        EXPECT_EQ(answers::xAxisLabelForBarGroup(inputs, Chart::NetWorth, item.group), QString::fromLatin1(item.label));
    }
    // Only the bar whose last day is in January starts a year, labelled with the year of 31 January.
    EXPECT_EQ(answers::indicesForBackgroundSectionsBreaks(inputs, Chart::NetWorth), (QSet<qint64>{2}));
    EXPECT_EQ(answers::labelForBackgroundSectionIndex(inputs, Chart::NetWorth, 2), QStringLiteral("2026"));
    EXPECT_EQ(answers::labelForBackgroundSectionIndex(inputs, Chart::NetWorth, 3), QStringLiteral("2025")) << "the year of 31 December";
    EXPECT_EQ(answers::labelForBackgroundSectionIndex(inputs, Chart::NetWorth, 9), QString());
    // The income chart has no set of breaks at all, which is another answer than an empty set.
    EXPECT_FALSE(answers::indicesForBackgroundSectionsBreaks(inputs, Chart::IncomeAndSpending));
    // A fiscal month starting on the 15th labels the other bar.
    inputs.fiscalBoundaryDay = 15;
    EXPECT_EQ(answers::xAxisLabelForBarGroup(inputs, Chart::NetWorth, 0), QString());
    // The bar from 15 March up to 15 April has 14 April as its last day, hence APR although it
    // starts in March.
    EXPECT_EQ(answers::xAxisLabelForBarGroup(inputs, Chart::NetWorth, 1), QStringLiteral("APR"));
}

TEST(OverviewSummaryChartAnswersTests, SectionsColoursAndTooltipsOfBothBarCharts)
{
    ORVOverviewSummaryChartInputs inputs = chartInputs();
    inputs.barItems = {netWorthBar(chartDay(2026, 3, 1), chartDay(2026, 4, 1))};
    // Income of 100 against spending of 80 leaves a delta of 20. The chart splits this into 80 and
    // 20 above the axis and -80 below it, as the table further down lists.
    auto month = std::make_shared<ORVOverviewSummaryIncomeExpenseBarChartItem>();
    month->startDate = chartDay(2026, 3, 1);
    month->endDate = chartDay(2026, 4, 1);
    month->income = chartDec("100");
    month->expense = chartDec("-80");
    month->incomeDelta = chartDec("20");
    inputs.incomeExpenseBarChartItems = {month};
    struct Case {
        Chart chart;
        qint64 section;
        double value;
        const char* color;
    };
    // Section 7 exists in neither chart and checks the fallback of value 0 and an empty colour
    // name. In the income chart section 1 is 0 for this month, while sections 2 and 3 add up to
    // the income of 100.
    const Case cases[] = {
        {Chart::NetWorth, 0, 1000, "chart-real-estate-asset-color"},
        {Chart::NetWorth, 1, 200, "chart-security-asset-color"},
        {Chart::NetWorth, 2, 30, "chart-cash-asset-color"},
        {Chart::NetWorth, 3, -4, "chart-cash-liability-color"},
        {Chart::NetWorth, 4, -5, "chart-security-liability-color"},
        {Chart::NetWorth, 7, 0, ""},
        {Chart::IncomeAndSpending, 0, -80, "chart-cash-liability-secondary-color"},
        {Chart::IncomeAndSpending, 1, 0, "chart-cash-liability-color"},
        {Chart::IncomeAndSpending, 2, 80, "chart-cash-asset-secondary-color"},
        {Chart::IncomeAndSpending, 3, 20, "chart-cash-asset-color"},
        {Chart::IncomeAndSpending, 7, 0, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.section);
        EXPECT_EQ(answers::valueForSection(inputs, item.chart, 0, item.section), item.value);
        EXPECT_EQ(answers::colorNameForSection(item.chart, item.section), QString::fromLatin1(item.color));
    }
    EXPECT_EQ(answers::numberOfSections(Chart::NetWorth), 5);
    EXPECT_EQ(answers::numberOfSections(Chart::IncomeAndSpending), 4);
    EXPECT_EQ(answers::valueForSection(inputs, Chart::NetWorth, 5, 0), 0) << "a group beyond the bars";

    // The first line is the month, whose exact wording is left open; the rest is compared word for
    // word. Seven lines are the month, five kinds of asset and liability, and the net. They begin
    // with cash, unlike the sections, which begin with real estate.
    const QStringList netWorth = answers::tooltipForBarGroup(inputs, Chart::NetWorth, 0).split(QLatin1Char('\n'));
    ASSERT_EQ(netWorth.size(), 7);
    EXPECT_EQ(netWorth.mid(1),
              (QStringList{"Cash Assets: 30", "Security Assets: 200", "Real Estate Assets: 1000", "Cash Liability: -4",
                           "Security Liability: -5", "Net: 1221"}));
    EXPECT_FALSE(netWorth.first().isEmpty());
    const QStringList income = answers::tooltipForBarGroup(inputs, Chart::IncomeAndSpending, 0).split(QLatin1Char('\n'));
    ASSERT_EQ(income.size(), 4);
    EXPECT_EQ(income.mid(1), (QStringList{"Income: 100", "Expenses: -80", "Net: 20"}));
    EXPECT_EQ(income.first(), netWorth.first()) << "the same month in the same format";
    // Group 1 is past the single month, so there is no tooltip.
    EXPECT_TRUE(answers::tooltipForBarGroup(inputs, Chart::IncomeAndSpending, 1).isEmpty());
    // The income chart shortens the month to one letter where the net worth chart writes three.
    EXPECT_EQ(answers::xAxisLabelForBarGroup(inputs, Chart::IncomeAndSpending, 0), QStringLiteral("M"));
    EXPECT_TRUE(answers::displaysNetValueLine(Chart::NetWorth));
    EXPECT_FALSE(answers::displaysNetValueLine(Chart::IncomeAndSpending));
    EXPECT_EQ(answers::barChartForIdentifier(QStringLiteral("bar-graph")), Chart::NetWorth);
    EXPECT_EQ(answers::barChartForIdentifier(QStringLiteral("income-spending-bar-graph")), Chart::IncomeAndSpending);
    // An unknown identifier falls to the income chart, so a new chart needs its own case to be
    // told apart.
    EXPECT_EQ(answers::barChartForIdentifier(QStringLiteral("other")), Chart::IncomeAndSpending);
}

TEST(OverviewSummaryChartAnswersTests, BudgetGraphStopsAtTodayWhileTheMonthRuns)
{
    ORVOverviewSummaryChartInputs inputs = chartInputs();
    // The second day's actual amount is negative to test the cut at zero; the others are 7,
    // against an expected 10, so the two lines cannot be confused.
    for (int day = 1; day <= 31; ++day) {
        inputs.expectedLineGraphItems.append(budgetPoint(chartDay(2026, 3, day), "10"));
        inputs.actualLineGraphItems.append(budgetPoint(chartDay(2026, 3, day), day == 2 ? "-5" : "7"));
    }
    // Day 10 of the month, after the start of the day: ten actual points, the marker at 9.
    EXPECT_EQ(answers::budgetPointCount(inputs, 0), 31);
    EXPECT_EQ(answers::budgetPointCount(inputs, 1), 10);
    EXPECT_EQ(answers::budgetMarkerLocation(inputs), std::optional<qint64>(9));
    // x counts from 0, so day 2 stands at 1 and day 10, today, at 9.
    const QList<QPointF> actual = answers::budgetPoints(inputs, 1);
    ASSERT_EQ(actual.size(), 10);
    EXPECT_EQ(actual.at(1), QPointF(1, 0)) << "-5 is drawn at 0";
    EXPECT_EQ(actual.at(9), QPointF(9, 7));
    // Outside the month: every point, no marker.
    inputs.now = chartDay(2026, 4, 5, 12);
    EXPECT_EQ(answers::budgetPointCount(inputs, 1), 31);
    EXPECT_FALSE(answers::budgetMarkerLocation(inputs));
    // Out of the month the count follows the list itself, so an empty list gives 0 points.
    inputs.actualLineGraphItems.clear();
    EXPECT_EQ(answers::budgetPointCount(inputs, 1), 0);

    // Weeks from Sunday: 1 March 2026 is a Sunday; the 32 days up to 1 April (a Wednesday).
    EXPECT_EQ(answers::emphasizedBudgetLabelIndexes(inputs), (QSet<qint64>{0, 6, 7, 13, 14, 20, 21, 27, 28}));
    // Index 0 is Sunday 1 March and index 6 is Saturday 7 March, so the set above marks both ends
    // of the weeks. It stops at 28, Sunday 29 March, because the Saturday of that week, 4 April,
    // lies past the end date. Without an end date there is no set at all.
    inputs.budgetEndDate.reset();
    EXPECT_FALSE(answers::emphasizedBudgetLabelIndexes(inputs));
    double x = -1;
    EXPECT_FALSE(answers::budgetLabel(inputs, 3, &x).isEmpty());
    EXPECT_EQ(x, 3);
    // Labels follow the 31 points and are still counted with the end date gone.
    EXPECT_EQ(answers::numberOfBudgetLabels(inputs), 31);
}

TEST(OverviewSummaryChartAnswersTests, ABarClickOpensItsMonthWithDailyBars)
{
    ORVOverviewSummaryChartInputs inputs = chartInputs();
    // The clicked bar is February although today is 10 March, so a report built from the current
    // date would be caught.
    inputs.barItems = {netWorthBar(chartDay(2026, 2, 1), chartDay(2026, 3, 1))};
    auto month = std::make_shared<ORVOverviewSummaryIncomeExpenseBarChartItem>();
    month->startDate = chartDay(2026, 2, 1);
    month->endDate = chartDay(2026, 3, 1);
    inputs.incomeExpenseBarChartItems = {month};
    // One distinct ID per configuration tells which source ended up in which part of the report.
    const auto accounts = [](const QString& id) {
        auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        configuration->setIncludedAccountIDs(QSet<QString>{id});
        return configuration;
    };
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        // Left as constructed in the first round, the sources carry no accounts; in the second
        // they are net worth accounts, spending accounts and categories, in that order.
        ORVOverviewSummaryReportSources sources;
        if (stored)
            sources = {accounts(QStringLiteral("net")), accounts(QStringLiteral("spend")), accounts(QStringLiteral("cat"))};
        const auto netWorth = answers::reportForClickedBarGroup(inputs, Chart::NetWorth, 0, sources);
        ASSERT_TRUE(netWorth);
        EXPECT_EQ(netWorth->reportType(), ORVCAccountingAccountValueReportType);
        const auto values = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(netWorth->configuration());
        ASSERT_TRUE(values);
        // Period -1 is the one before the reference date: with a monthly rule and 1 March, the
        // bar's end date, that is February.
        EXPECT_EQ(values->datePeriodIndexConfiguration()->periodIndex(), -1);
        EXPECT_EQ(values->reportDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        EXPECT_EQ(values->reportDateRange()->referenceDate(), chartDay(2026, 3, 1));
        EXPECT_EQ(values->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitDay)) << "from a monthly bar rule";
        // The comparison with stored covers both rounds: the report must carry the ID "net" when
        // it was given and must not when nothing was stored.
        EXPECT_EQ(values->sourceAccounts() && values->sourceAccounts()->includedAccountIDs() == QSet<QString>{"net"}, stored);

        const auto spending = answers::reportForClickedBarGroup(inputs, Chart::IncomeAndSpending, 0, sources);
        ASSERT_TRUE(spending);
        EXPECT_EQ(spending->reportType(), ORVCAccountingCategorySpendingReportType);
        const auto categories = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(spending->configuration());
        ASSERT_TRUE(categories);
        EXPECT_EQ(categories->datePeriodIndexConfiguration()->periodIndex(), -1);
        EXPECT_EQ(categories->reportDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        EXPECT_EQ(categories->reportDateRange()->referenceDate(), chartDay(2026, 3, 1));
        EXPECT_EQ(categories->barDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
        EXPECT_EQ(categories->sourceAccounts() && categories->sourceAccounts()->includedAccountIDs() == QSet<QString>{"spend"}, stored);
        EXPECT_EQ(categories->destinationAccounts() && categories->destinationAccounts()->includedAccountIDs() == QSet<QString>{"cat"},
                  stored);
    }
    EXPECT_FALSE(answers::reportForClickedBarGroup(inputs, Chart::NetWorth, 1, {}));
}

TEST(OverviewSummaryChoicesTests, PeriodsAndTheirTexts)
{
    namespace choices = ORVOverviewSummaryChoices;
    EXPECT_EQ(choices::periodTitles(), (QStringList{"1 Week", "2 Weeks", "Month", "Quarter", "Year"}));
    struct Case {
        qint64 index;
        qint64 frequency;
        qint64 interval;
        const char* text;
        const char* tagsText;
    };
    // Rows are in the order of the picker's titles, so the index is the row clicked. For an
    // interval of 1 the tags text leaves the number out: "over the last week", but "over the last
    // 2 weeks".
    const Case cases[] = {
        {0, orv::CalendarUnitWeekOfYear, 1, "1 week", "over the last week"},
        {1, orv::CalendarUnitWeekOfYear, 2, "2 weeks", "over the last 2 weeks"},
        {2, orv::CalendarUnitMonth, 1, "1 month", "over the last month"},
        {3, orv::CalendarUnitQuarter, 1, "1 quarter", "over the last quarter"},
        {4, orv::CalendarUnitYear, 1, "1 year", "over the last year"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.index);
        const auto rule = choices::ruleForPeriodIndex(item.index);
        ASSERT_TRUE(rule);
        EXPECT_EQ(*rule, ORVFDateRecurrenceRule(item.frequency, item.interval));
        EXPECT_EQ(choices::intervalDescription(rule), QString::fromLatin1(item.text));
        EXPECT_EQ(choices::tagsIntervalDescription(rule), QString::fromLatin1(item.tagsText));
    }
    // Pins the number behind the unit; the table above uses the constant itself and would not
    // notice a changed value.
    EXPECT_EQ(orv::CalendarUnitWeekOfYear, 8192);
    // Indexes on either side of 0 to 4 give no rule; they are not moved to the nearest one.
    EXPECT_FALSE(choices::ruleForPeriodIndex(-1));
    EXPECT_FALSE(choices::ruleForPeriodIndex(5));
    // A rule that is not among the five has an empty text, and so has a missing rule on the next
    // line.
    EXPECT_TRUE(choices::intervalDescription(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1)).isEmpty());
    EXPECT_TRUE(choices::tagsIntervalDescription(std::nullopt).isEmpty());
}

TEST(OverviewSummaryChoicesTests, TheLinksReportsCoverTheirPeriods)
{
    namespace choices = ORVOverviewSummaryChoices;
    const orv::Calendar calendar;
    struct Case {
        orv::Date now;
        orv::Date reference;
    };
    // The reference is the first month start not before now: 15 March moves on to 1 April, but
    // midnight on 1 April stays where it is. With a yearly rule and period -1, the report covers
    // the twelve months up to that date, here from 1 April 2025.
    for (const Case& item : {Case{chartDay(2026, 3, 15, 10), chartDay(2026, 4, 1)}, Case{chartDay(2026, 4, 1), chartDay(2026, 4, 1)}}) {
        const auto report = choices::incomeAndSpendingReport(calendar, item.now, {});
        ASSERT_TRUE(report);
        const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(report->configuration());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->reportDateRange()->referenceDate(), item.reference);
        EXPECT_EQ(configuration->reportDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
        EXPECT_EQ(configuration->barDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        EXPECT_FALSE(configuration->datePeriodIndexConfiguration()->hasComparisonPeriod());
        EXPECT_EQ(configuration->datePeriodIndexConfiguration()->periodIndex(), -1);
    }
    const ORVFDateRecurrenceRule year(orv::CalendarUnitYear, 1);
    const auto tags = choices::tagSpendingReport(year, {});
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->reportType(), ORVCAccountingTagSpendingReportType);
    const auto tagConfiguration = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(tags->configuration());
    ASSERT_TRUE(tagConfiguration);
    EXPECT_EQ(tagConfiguration->reportDateRange()->recurrenceRule(), year);
    EXPECT_TRUE(tagConfiguration->reportDateRange()->roundReferenceDateToNextDay());
    // The details report uses the same configuration type as the tag report, narrowed to the one
    // tag.
    const auto details = choices::tagDetailsReport(year, QStringLiteral("tag-1"));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->reportType(), ORVCAccountingTagSpendingDetailsReportType);
    const auto detailsConfiguration = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(details->configuration());
    ASSERT_TRUE(detailsConfiguration && detailsConfiguration->tagConfiguration());
    EXPECT_EQ(detailsConfiguration->tagConfiguration()->includedTagIDs(), ORVCAccountingReportIDSet(QSet<QString>{"tag-1"}));
    // Unlike the income and spending report, this one has a comparison period, and its bars are
    // days instead of months.
    const auto month = choices::monthSpendingReport();
    ASSERT_TRUE(month);
    const auto monthConfiguration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(month->configuration());
    ASSERT_TRUE(monthConfiguration);
    EXPECT_TRUE(monthConfiguration->datePeriodIndexConfiguration()->hasComparisonPeriod());
    EXPECT_EQ(monthConfiguration->barDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
}

} // namespace
