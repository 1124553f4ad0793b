// The net worth charts' answers: bar values and colours with and without a comparison, a shorter
// comparison, the tooltip with its net line, the drill-down from a yearly bar down to a day and
// then nothing, and the slices' tooltips and drill-downs, a merged slice standing for all its items.
#include "Reports/Presenters/ORVAccountValueReportChartData.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Parses the amount from text, so expected values are the exact decimals written in the test, with
// no detour through a double.
orv::Decimal chartDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Midnight in UTC, matching the UTC calendar that chartData and chartPeriod use. With a local zone
// the same instant could fall on the day before, and the period bounds checked below would shift.
orv::Date chartMidnight(int year, int month, int day = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// Builds one month of 2026, ending at the first midnight of the next month. Because the end is
// month + 1, only months 1 to 11 give a valid end date.
ORVAccountValueReportTimelineItem chartItem(int month, const char* cashAsset, const char* cashLiability = "0",
                                            const char* securityLiability = "0")
{
    ORVAccountValueReportTimelineItem item;
    item.startDate = chartMidnight(2026, month);
    item.endDate = chartMidnight(2026, month + 1);
    item.cashAsset = chartDec(cashAsset);
    item.cashLiability = chartDec(cashLiability);
    item.securityLiability = chartDec(securityLiability);
    // The 7 and 11 are fixed and differ from the cash amounts, so a value read from the wrong
    // section shows up as a wrong number. They also count towards the net, which is why the
    // tooltip test clears them.
    item.realEstateAsset = chartDec("7");
    item.securityAsset = chartDec("11");
    return item;
}

// The comparison items are filled in whatever the flag says, so a chart without comparison proves
// that calculateComparisonAmounts decides, not the presence of data. There are three current
// periods but only two comparison periods, which leaves the third group without a partner.
ORVAccountValueReportChartData chartData(bool comparison)
{
    ORVAccountValueReportChartData data;
    data.timelineItems = {chartItem(1, "1000", "-400"), chartItem(2, "2000"), chartItem(3, "3000", "0", "-50")};
    data.comparisonTimelineItems = {chartItem(1, "100"), chartItem(2, "200")};
    data.calculateComparisonAmounts = comparison;
    // Currency and locale are fixed to dollars in en_US, so that literals such as $1,000.00 can be
    // compared directly.
    data.currency = std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("$"),
                                                                 QString(), QStringLiteral("en_US"));
    data.calendar = orv::Calendar(QStringLiteral("UTC"));
    return data;
}

// The share is a fraction of one, so 0.25 stands for 25%. It is given separately and not worked
// out from the amount.
ORVAccountValueReportPieChartItem chartSlice(const char* name, const char* amount, double share, const QStringList& accounts)
{
    ORVAccountValueReportPieChartItem item;
    item.name = QString::fromUtf8(name);
    item.amount = chartDec(amount);
    item.fractionalAmount = share;
    item.accountIDs = QSet<QString>(accounts.begin(), accounts.end());
    return item;
}

// A range that repeats every single unit of the given frequency, counted from the reference date.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> chartRange(qint64 frequency, const orv::Date& reference)
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(frequency, 1));
    range->setReferenceDate(reference);
    return range;
}

// Turns the period a configuration points at into text such as 2025-03-01..2025-04-01, by asking
// for one period from its current index and joining the first and last boundary. Both the date
// range and the period index must be set, since they are dereferenced unchecked.
QString chartPeriod(const ORVCAccountingReportAccountValueConfiguration& configuration)
{
    const orv::Calendar utc(QStringLiteral("UTC"));
    const QList<orv::Date> dates =
        configuration.reportDateRange()->reportDatesForStartIndex(configuration.datePeriodIndexConfiguration()->periodIndex(), 1, utc);
    // An empty list has no first element to read, so it becomes a word that no expected period
    // equals, and the check fails readably.
    if (dates.isEmpty())
        return QStringLiteral("none");
    return dates.first().toQDateTime().date().toString(Qt::ISODate) + QStringLiteral("..")
        + dates.last().toQDateTime().date().toString(Qt::ISODate);
}

} // namespace

TEST(AccountValueReportChartDataTests, BarsWithAndWithoutComparison)
{
    const auto alone = chartData(false);
    EXPECT_EQ(alone.numberOfBarGroups(), 3);
    EXPECT_EQ(alone.numberOfBarsPerGroup(), 1);
    // The arguments are group, bar within the group, then section. Exact comparison of doubles is
    // fine here, because whole numbers of this size and 0.5 have exact binary forms.
    EXPECT_EQ(alone.valueForBar(0, 0, 2), 1000.0) << "section 2 is the cash assets";
    EXPECT_EQ(alone.valueForBar(0, 0, 0), 7.0) << "section 0 the real estate";
    // Liabilities keep their negative sign in the bar value.
    EXPECT_EQ(alone.valueForBar(2, 0, 4), -50.0) << "section 4 the security liabilities";
    EXPECT_EQ(alone.alphaForBar(0), 1.0);

    const auto compared = chartData(true);
    EXPECT_EQ(compared.numberOfBarsPerGroup(), 2);
    EXPECT_EQ(compared.valueForBar(0, 0, 2), 100.0) << "bar 0 is the comparison period's";
    // Turning the comparison on moves the current period from bar 0 to bar 1; the 1000 read here
    // is the same amount as at bar 0 above.
    EXPECT_EQ(compared.valueForBar(0, 1, 2), 1000.0);
    EXPECT_EQ(compared.alphaForBar(0), 0.5);
    EXPECT_EQ(compared.alphaForBar(1), 1.0);
    // The comparison has two periods: the third group's comparison bar is empty.
    EXPECT_EQ(compared.valueForBar(2, 0, 2), 0.0);
    // A missing comparison period reads as 0.0 in valueForBar but has no tooltip at all, so the
    // two methods answer differently for the same bar. The current bar of that group still has
    // one.
    EXPECT_FALSE(compared.tooltipForBar(2, 0).has_value());
    EXPECT_TRUE(compared.tooltipForBar(2, 1).has_value());

    // The position in this list is the section number, so it must grow and be reordered together
    // with sectionCount; at() needs an entry for each section.
    const QStringList colors = {"chart-real-estate-asset-color", "chart-security-asset-color", "chart-cash-asset-color",
                                "chart-cash-liability-color", "chart-security-liability-color"};
    for (int section = 0; section < ORVAccountValueReportChartData::sectionCount; ++section)
        EXPECT_EQ(ORVAccountValueReportChartData::colorNameForSection(section), colors.at(section));
}

TEST(AccountValueReportChartDataTests, TheBarTooltipListsThePeriodTheTotalsAndTheNet)
{
    auto data = chartData(false);
    data.timelineItems = {chartItem(1, "1000", "-400")};
    // With the 7 and 11 from chartItem left in, the net would be 618. Clearing them leaves 1000 -
    // 400 = 600.
    data.timelineItems[0].realEstateAsset = orv::Decimal();
    data.timelineItems[0].securityAsset = orv::Decimal();
    const auto tooltip = data.tooltipForBar(0, 0);
    ASSERT_TRUE(tooltip);
    const QStringList lines = tooltip->split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_FALSE(lines.at(0).isEmpty());
    EXPECT_EQ(lines.at(1), QStringLiteral("Cash Assets: $1,000.00"));
    // The expected text comes from the currency's own formatter, so the check doesn't depend on
    // how a negative amount is written.
    EXPECT_EQ(lines.at(4), QStringLiteral("Cash Liability: ") + data.currency->formatter()->stringFromNumber(chartDec("-400")));
    EXPECT_EQ(lines.at(6), QStringLiteral("Net: $600.00"));
    // netValue adds up the signed amounts without formatting, so the same 600 comes back as a
    // plain decimal.
    EXPECT_EQ(ORVAccountValueReportChartData::netValue(data.timelineItems.first()).toString(), QStringLiteral("600"));
}

TEST(AccountValueReportChartDataTests, BarDrillDownNarrowsFromAYearToAMonthToADayAndThenStops)
{
    auto shown = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
    shown->setReportDateRange(chartRange(orv::CalendarUnitYear, chartMidnight(2026, 1)));
    shown->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    // The report period and the bar width are separate ranges. Drilling down changes both: the
    // report shrinks to the clicked bar and the bars become finer.
    shown->setBarDateRange(chartRange(orv::CalendarUnitYear, chartMidnight(2026, 1)));

    // The clicked year is 2025 while the ranges refer to 2026, so the result must really move to
    // the bar's own dates to pass.
    ORVAccountValueReportTimelineItem year;
    year.startDate = chartMidnight(2025, 1);
    year.endDate = chartMidnight(2026, 1);
    const auto byMonths = ORVAccountValueReportChartData::configurationForBarItem(*shown, year);
    ASSERT_TRUE(byMonths);
    EXPECT_EQ(chartPeriod(*byMonths), QStringLiteral("2025-01-01..2026-01-01"));
    EXPECT_EQ(byMonths->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitMonth);

    ORVAccountValueReportTimelineItem month;
    month.startDate = chartMidnight(2025, 3);
    month.endDate = chartMidnight(2025, 4);
    // Each step starts from the configuration the previous one returned, as repeated clicks would,
    // so a result that can't be drilled further in the right way fails here.
    const auto byDays = ORVAccountValueReportChartData::configurationForBarItem(*byMonths, month);
    ASSERT_TRUE(byDays);
    EXPECT_EQ(chartPeriod(*byDays), QStringLiteral("2025-03-01..2025-04-01"));
    EXPECT_EQ(byDays->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitDay);

    ORVAccountValueReportTimelineItem day;
    day.startDate = chartMidnight(2025, 3, 5);
    day.endDate = chartMidnight(2025, 3, 6);
    const auto oneDay = ORVAccountValueReportChartData::configurationForBarItem(*byDays, day);
    ASSERT_TRUE(oneDay);
    EXPECT_EQ(chartPeriod(*oneDay), QStringLiteral("2025-03-05..2025-03-06"));
    EXPECT_FALSE(ORVAccountValueReportChartData::configurationForBarItem(*oneDay, day)) << "one daily bar: nothing narrower";
    // The ranges are held through shared pointers, so narrowing has to work on a new range;
    // changing the existing one would alter the report still on screen.
    EXPECT_EQ(shown->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitYear) << "the shown report is left as it was";
}

TEST(AccountValueReportChartDataTests, SliceTooltipsAndDrillDownsCoverEveryMergedItem)
{
    const auto data = chartData(false);
    // The shares deliberately don't follow from the amounts: 500 of 3600 would be about 13.89%,
    // not 25%. The tooltip must therefore use the stored share. These fractions are also exact in
    // binary, so they add up without rounding.
    const QList<ORVAccountValueReportPieChartItem> ring = {
        chartSlice("Checking", "3000", 0.375, {"a", "b", "c"}),
        chartSlice("Savings", "500", 0.25, {"d", "e"}),
        chartSlice("Real Estate", "100", 0.0625, {"f"}),
    };
    const QStringList twoAccounts = data.tooltipForSlice(ring, {1}).split(QLatin1Char('\n'));
    ASSERT_EQ(twoAccounts.size(), 3);
    EXPECT_EQ(twoAccounts.at(0), QStringLiteral("Savings"));
    EXPECT_EQ(twoAccounts.at(1), QStringLiteral("$500.00 (25.00%)")) << "a quarter share";
    EXPECT_EQ(twoAccounts.at(2), QStringLiteral("2 accounts"));
    EXPECT_EQ(data.tooltipForSlice(ring, {2}).split(QLatin1Char('\n')).last(), QStringLiteral("1 account"));

    const QStringList merged = data.tooltipForSlice(ring, {1, 2}).split(QLatin1Char('\n'));
    EXPECT_EQ(merged.at(0), QStringLiteral("Savings, Real Estate"));
    // Both figures are sums over the merged items: 500 + 100 = 600, and 0.25 + 0.0625 = 0.3125,
    // shown as 31.25%.
    EXPECT_EQ(merged.at(1), QStringLiteral("$600.00 (31.25%)"));
    EXPECT_EQ(merged.at(2), QStringLiteral("3 accounts"));

    auto shown = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
    shown->setSourceAccounts(std::make_shared<ORVCAccountingReportAccountConfiguration>());
    const struct {
        const char* name;
        QList<int> indexes;
        // A set, since the order in which accounts are collected from the slices doesn't matter.
        QSet<QString> accounts;
    } clicks[] = {
        {"three checking accounts", {0}, {"a", "b", "c"}},
        {"merged slice", {1, 2}, {"d", "e", "f"}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        const auto narrower = ORVAccountValueReportChartData::configurationForSlice(*shown, ring, click.indexes);
        // Both pointers are checked before the next line dereferences them, and a failure ends the
        // test.
        ASSERT_TRUE(narrower && narrower->sourceAccounts());
        // The included accounts are the union over the clicked items: indexes 1 and 2 give d and e
        // plus f.
        EXPECT_EQ(narrower->sourceAccounts()->includedAccountIDs(), click.accounts);
    }
}
