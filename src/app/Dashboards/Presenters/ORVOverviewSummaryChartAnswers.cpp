/*
 * Turns the page's published lists into what the charts draw: amounts, colour names, labels,
 * tooltips and points, plus the report a clicked bar opens. Bar questions arrive with a group
 * index, which netWorthBar or incomeBar resolves to an item or null, so an index outside the list
 * gives an empty answer. A bar's endDate is the start of the day after its period, and the labels
 * step back from it before naming a month or year. The budget answers compare the inputs' dates
 * with their "now" and do not read the clock. The only state kept between calls is the formatters,
 * built once and then reused.
 */
#include "Dashboards/Presenters/ORVOverviewSummaryChartAnswers.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

#include <limits>

namespace {

using Inputs = ORVOverviewSummaryChartInputs;
using BarChart = ORVOverviewSummaryBarChart;

QString chartAnswersText(const char* text)
{
    // The context string is the key under which translations are looked up; with no translation
    // installed the English text itself comes back.
    return QCoreApplication::translate("ORVOverviewSummaryChartAnswers", text);
}

// The process's five formatters: the two month-label formatters and the two tooltips' interval
// formatters, made once; the weekday formatter on first use (all on the main thread).
const ORVFDateFormatter& netWorthMonthFormatter()
{
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        return made;
    }();
    return formatter;
}

const ORVFDateFormatter& incomeSpendingMonthFormatter()
{
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        return made;
    }();
    return formatter;
}

ORVFDateIntervalFormatter makeTooltipIntervalFormatter()
{
    ORVFDateIntervalFormatter made;
    made.setDateStyle(orv::DateFormatter::Style::Short);
    made.setTimeStyle(orv::DateFormatter::Style::None);
    made.setUseCompactFormat(true);
    // A bar's endDate already belongs to the next period, so it is kept out of the printed range:
    // a bar from 1 January to 1 February should read as ending on 31 January.
    made.setIncludeEndDateInRange(false);
    return made;
}

// One for each bar chart's tooltips.
const ORVFDateIntervalFormatter& tooltipIntervalFormatter(BarChart chart)
{
    // Both formatters are built on the first call, whichever chart asks, and live as long as the
    // process, so the returned reference stays valid.
    static const ORVFDateIntervalFormatter netWorth = makeTooltipIntervalFormatter();
    static const ORVFDateIntervalFormatter incomeSpending = makeTooltipIntervalFormatter();
    return chart == BarChart::NetWorth ? netWorth : incomeSpending;
}

const ORVFDateFormatter& weekdayLetterFormatter()
{
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        // Five E's are the Unicode date pattern for the narrow weekday name, a single letter in
        // English.
        made.setDateFormat(QStringLiteral("EEEEE"));
        return made;
    }();
    return formatter;
}

double chartAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toDouble() : 0;
}

QString chartAmountText(const Inputs& inputs, const std::optional<orv::Decimal>& amount)
{
    // A missing amount is written as zero, in the same format as any other, so a tooltip keeps all
    // its lines. Without a formatter the plain decimal text is used.
    const orv::Decimal value = amount.value_or(orv::Decimal());
    return inputs.amountFormatter ? inputs.amountFormatter->stringFromNumber(value) : value.toString();
}

ORVOverviewSummaryNetWorthReportTimelineItemRef netWorthBar(const Inputs& inputs, qint64 group)
{
    // Null stands both for an index outside the list and for an empty entry in it, so callers need
    // one check for the two cases.
    return group >= 0 && group < inputs.barItems.size() ? inputs.barItems.at(group) : nullptr;
}

ORVOverviewSummaryIncomeExpenseBarChartItemRef incomeBar(const Inputs& inputs, qint64 group)
{
    return group >= 0 && group < inputs.incomeExpenseBarChartItems.size() ? inputs.incomeExpenseBarChartItems.at(group) : nullptr;
}

// The last day of a period that ends at `end` (a start of day).
orv::Date lastDayOf(const Inputs& inputs, const orv::Date& end)
{
    // An end of 1 February gives 31 January, which puts a January bar under January. If the
    // calendar cannot step back, the end itself is used.
    return orvfDateByAddingInterval(inputs.calendar, -1, orv::CalendarUnitDay, end).value_or(end);
}

QString monthSymbol(const QStringList& symbols, qint64 month)
{
    // Calendar months count from 1 and the list from 0, so month 2 reads the entry at 1. A month
    // outside the list gives an empty label, not a bad access.
    return month >= 1 && month <= symbols.size() ? symbols.at(month - 1).toUpper() : QString();
}

std::optional<orv::Decimal> orZero(const std::optional<orv::Decimal>& amount)
{
    // The result always holds a value, which is what lets valueForSection dereference it without a
    // check.
    return amount.value_or(orv::Decimal());
}

ORVFDateRecurrenceRule chartDailyRuleFrom(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    // A new account-value configuration's bars are monthly: finer bars of one month are daily.
    if (!rule)
        return ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1);
    // Bars one step finer than the given ones: yearly and quarterly become monthly, everything
    // else daily. The interval is reset to 1, while the day, week and month lists of the given
    // rule are carried over.
    const qint64 frequency = rule->frequency() == orv::CalendarUnitYear || rule->frequency() == orv::CalendarUnitQuarter
        ? qint64(orv::CalendarUnitMonth)
        : qint64(orv::CalendarUnitDay);
    return ORVFDateRecurrenceRule(frequency, 1, 0, false, rule->daysOfTheWeek().value_or(ORVFDateRecurrenceRule::DayList()),
                                  rule->daysOfTheMonth().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  rule->monthsOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  rule->weeksOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  rule->daysOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                  rule->setPositions().value_or(ORVFDateRecurrenceRule::NumberList()));
}

// The month ending at `end`, period index -1, on the configuration's own range and index.
void chartMonthEndingAt(ORVCAccountingReportTypeConfiguration& configuration, const orv::Date& end)
{
    // An existing index or range is copied before it is changed, so its other settings carry over
    // and the object the configuration held is left alone. Index -1 picks the period that ends at
    // the reference date: with a monthly rule and an end of 1 February, that is January.
    auto index = configuration.datePeriodIndexConfiguration() ? configuration.datePeriodIndexConfiguration()->copy()
                                                              : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(-1);
    configuration.setDatePeriodIndexConfiguration(index);
    auto range = configuration.reportDateRange() ? configuration.reportDateRange()->copy()
                                                 : std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    range->setReferenceDate(end);
    configuration.setReportDateRange(range);
}

bool budgetMonthIsRunning(const Inputs& inputs)
{
    // The start counts as running and the end does not. A true result also guarantees that both
    // dates are set, and budgetMarkerLocation relies on this when it dereferences the start.
    return inputs.budgetStartDate && inputs.budgetEndDate && !(inputs.now < *inputs.budgetStartDate) && inputs.now < *inputs.budgetEndDate;
}

} // namespace

namespace ORVOverviewSummaryChartAnswers {

BarChart barChartForIdentifier(const QString& identifier)
{
    return identifier == ORVOverviewSummaryNetWorthChartIdentifier ? BarChart::NetWorth : BarChart::IncomeAndSpending;
}

qint64 numberOfBarGroups(const Inputs& inputs, BarChart chart)
{
    return chart == BarChart::NetWorth ? inputs.barItems.size() : inputs.incomeExpenseBarChartItems.size();
}

qint64 numberOfSections(BarChart chart)
{
    // These counts must match the cases in valueForSection and the lengths of the arrays in
    // colorNameForSection, which uses them as its only upper bound. Raising one without extending
    // the array would read past its end.
    return chart == BarChart::NetWorth ? 5 : 4;
}

double valueForSection(const Inputs& inputs, BarChart chart, qint64 group, qint64 section)
{
    if (chart == BarChart::NetWorth) {
        const auto bar = netWorthBar(inputs, group);
        if (!bar)
            return 0;
        switch (section) {
        case 0:
            return chartAmount(bar->realEstateAsset);
        case 1:
            return chartAmount(bar->securityAsset);
        case 2:
            return chartAmount(bar->cashAsset);
        case 3:
            return chartAmount(bar->cashLiability);
        case 4:
            return chartAmount(bar->securityLiability);
        default:
            return 0;
        }
    }
    const auto bar = incomeBar(inputs, group);
    if (!bar)
        return 0;
    switch (section) {
    case 0:
        // Spending and income are each split into two stacked parts that add back up to the whole.
        // With an expense of 500 and an expenseDelta of 120, section 0 is 380 and section 1 is
        // 120. The subtraction is done in decimals, before the change to double.
        return chartAmount(orZero(bar->expense)->subtracting(*orZero(bar->expenseDelta)));
    case 1:
        return chartAmount(bar->expenseDelta);
    case 2:
        return chartAmount(orZero(bar->income)->subtracting(*orZero(bar->incomeDelta)));
    case 3:
        return chartAmount(bar->incomeDelta);
    default:
        return 0;
    }
}

QString colorNameForSection(BarChart chart, qint64 section)
{
    // The order is that of the sections in valueForSection; the two must change together, or a
    // section takes another one's colour.
    static const char* const netWorth[] = {"chart-real-estate-asset-color", "chart-security-asset-color", "chart-cash-asset-color",
                                           "chart-cash-liability-color", "chart-security-liability-color"};
    static const char* const incomeSpending[] = {"chart-cash-liability-secondary-color", "chart-cash-liability-color",
                                                 "chart-cash-asset-secondary-color", "chart-cash-asset-color"};
    if (section < 0 || section >= numberOfSections(chart))
        return {};
    return QString::fromLatin1(chart == BarChart::NetWorth ? netWorth[section] : incomeSpending[section]);
}

QString xAxisLabelForBarGroup(const Inputs& inputs, BarChart chart, qint64 group)
{
    if (chart == BarChart::NetWorth) {
        const auto bar = netWorthBar(inputs, group);
        // Only a bar that starts on the fiscal month's first day is labelled, so shorter bars
        // within a month do not repeat its name. With a boundary day of 15, a bar from 15 January
        // to 15 February is labelled by its last day, 14 February, and reads "FEB" in English.
        if (!bar || inputs.calendar.component(orv::CalendarUnitDay, bar->startDate) != inputs.fiscalBoundaryDay)
            return {};
        return monthSymbol(netWorthMonthFormatter().shortMonthSymbols(),
                           inputs.calendar.component(orv::CalendarUnitMonth, lastDayOf(inputs, bar->endDate)));
    }
    const auto bar = incomeBar(inputs, group);
    if (!bar)
        return {};
    return monthSymbol(incomeSpendingMonthFormatter().veryShortMonthSymbols(),
                       inputs.calendar.component(orv::CalendarUnitMonth, lastDayOf(inputs, bar->endDate)));
}

QString tooltipForBarGroup(const Inputs& inputs, BarChart chart, qint64 group)
{
    const ORVFDateIntervalFormatter& period = tooltipIntervalFormatter(chart);
    if (chart == BarChart::NetWorth) {
        const auto bar = netWorthBar(inputs, group);
        if (!bar)
            return {};
        // All values go into one arg call, which replaces the markers in a single pass. Chained
        // calls would search text already inserted, so a percent sign and digit in a formatted
        // amount could be taken for a marker.
        return QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6\n%7")
            .arg(period.stringFromDate(bar->startDate, bar->endDate),
                 chartAnswersText("Cash Assets: %1").arg(chartAmountText(inputs, bar->cashAsset)),
                 chartAnswersText("Security Assets: %1").arg(chartAmountText(inputs, bar->securityAsset)),
                 chartAnswersText("Real Estate Assets: %1").arg(chartAmountText(inputs, bar->realEstateAsset)),
                 chartAnswersText("Cash Liability: %1").arg(chartAmountText(inputs, bar->cashLiability)),
                 chartAnswersText("Security Liability: %1").arg(chartAmountText(inputs, bar->securityLiability)),
                 chartAnswersText("Net: %1").arg(chartAmountText(inputs, bar->netValue())));
    }
    const auto bar = incomeBar(inputs, group);
    if (!bar)
        return {};
    const auto nonZero = [](const std::optional<orv::Decimal>& amount) { return amount && !amount->isZero(); };
    // The first delta that is present and not zero is shown, expenseDelta before incomeDelta. With
    // an expenseDelta of 0 and an incomeDelta of 40 the line shows 40; with neither it shows zero.
    const std::optional<orv::Decimal> net = nonZero(bar->expenseDelta) ? bar->expenseDelta
        : nonZero(bar->incomeDelta)                                    ? bar->incomeDelta
                                                                       : std::optional<orv::Decimal>(orv::Decimal());
    return QStringLiteral("%1\n%2\n%3\nNet: %4")
        .arg(period.stringFromDate(bar->startDate, bar->endDate), chartAnswersText("Income: %1").arg(chartAmountText(inputs, bar->income)),
             chartAnswersText("Expenses: %1").arg(chartAmountText(inputs, bar->expense)), chartAmountText(inputs, net));
}

std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(const Inputs& inputs, BarChart chart)
{
    if (chart != BarChart::NetWorth)
        return std::nullopt;
    QSet<qint64> januaries;
    // Empty entries are passed over but still counted, so the indexes remain those of the bars.
    // For monthly bars ending on 1 January, 1 February and 1 March, the last days fall in
    // December, January and February, and only index 1 is taken.
    for (qint64 index = 0; index < inputs.barItems.size(); ++index)
        if (inputs.barItems.at(index)
            && inputs.calendar.component(orv::CalendarUnitMonth, lastDayOf(inputs, inputs.barItems.at(index)->endDate)) == 1)
            januaries.insert(index);
    return januaries;
}

QString labelForBackgroundSectionIndex(const Inputs& inputs, BarChart chart, qint64 index)
{
    const auto bar = chart == BarChart::NetWorth ? netWorthBar(inputs, index) : nullptr;
    if (!bar)
        return {};
    // An end at midnight on 1 January 2024 belongs to the next year; one second earlier gives
    // 2023, the year the bar covers.
    return QString::number(inputs.calendar.component(orv::CalendarUnitYear, bar->endDate.addingTimeInterval(-1)));
}

bool displaysNetValueLine(BarChart chart)
{
    return chart == BarChart::NetWorth;
}

std::shared_ptr<ORVCAccountingReportDefinition> reportForClickedBarGroup(const Inputs& inputs, BarChart chart, qint64 group,
                                                                         const ORVOverviewSummaryReportSources& sources)
{
    if (chart == BarChart::NetWorth) {
        const auto bar = netWorthBar(inputs, group);
        if (!bar)
            return nullptr;
        auto configuration = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
        chartMonthEndingAt(*configuration, bar->endDate);
        // Accounts are set only when the settings hold some; otherwise the new configuration keeps
        // what it was made with.
        if (sources.netWorthSourceAccounts)
            configuration->setSourceAccounts(sources.netWorthSourceAccounts);
        // The bar range is read from the new configuration before it is replaced below, because
        // its rule decides how fine the new bars are.
        const auto ownBars = configuration->barDateRange();
        auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        bars->setRecurrenceRule(chartDailyRuleFrom(ownBars ? ownBars->recurrenceRule() : std::nullopt));
        configuration->setBarDateRange(bars);
        return ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(configuration);
    }
    const auto bar = incomeBar(inputs, group);
    if (!bar)
        return nullptr;
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    chartMonthEndingAt(*configuration, bar->endDate);
    if (sources.spendingSourceAccounts)
        configuration->setSourceAccounts(sources.spendingSourceAccounts);
    if (sources.spendingDestinationAccounts)
        configuration->setDestinationAccounts(sources.spendingDestinationAccounts);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
    configuration->setBarDateRange(bars);
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
}

// ---- Budget graph ----

qint64 budgetPointCount(const Inputs& inputs, qint64 series)
{
    // Series 0 is the budgeted line and is always drawn whole; any other number is answered as the
    // actual line.
    if (series == 0)
        return inputs.expectedLineGraphItems.size();
    const qint64 actual = inputs.actualLineGraphItems.size();
    if (actual == 0)
        return 0;
    if (inputs.budgetStartDate && inputs.budgetEndDate && *inputs.budgetStartDate < inputs.now && inputs.now < *inputs.budgetEndDate)
        return std::min(actual, orvfIntervalInCalendarUnit(inputs.calendar, orv::CalendarUnitDay, *inputs.budgetStartDate, inputs.now) + 1);
    return actual;
}

QList<QPointF> budgetPoints(const Inputs& inputs, qint64 series)
{
    const auto& items = series == 0 ? inputs.expectedLineGraphItems : inputs.actualLineGraphItems;
    const qint64 count = std::min<qint64>(budgetPointCount(inputs, series), items.size());
    QList<QPointF> points;
    for (qint64 index = 0; index < count; ++index) {
        const auto& item = items.at(index);
        // An empty entry counts as 0, so the points after it keep their x. The amount passes
        // through float, so y has single precision: 16777217 becomes 16777216.
        const double amount = double(float(chartAmount(item ? item->amount : std::nullopt)));
        points.append(QPointF(double(index), std::max(amount, 0.0)));
    }
    return points;
}

std::optional<qint64> budgetMarkerLocation(const Inputs& inputs)
{
    if (!budgetMonthIsRunning(inputs))
        return std::nullopt;
    return orvfIntervalInCalendarUnit(inputs.calendar, orv::CalendarUnitDay, *inputs.budgetStartDate, inputs.now);
}

std::optional<QSet<qint64>> emphasizedBudgetLabelIndexes(const Inputs& inputs)
{
    if (!inputs.budgetStartDate || !inputs.budgetEndDate)
        return std::nullopt;
    QSet<qint64> emphasized;
    qint64 index = 0;
    // The index counts days from the start, with the end day included. Stepping by calendar days,
    // not by a fixed number of seconds, keeps one index a day across clock changes. The loop also
    // ends if the calendar cannot give a next day.
    for (std::optional<orv::Date> day = *inputs.budgetStartDate; day && !(*inputs.budgetEndDate < *day);
         day = orvfDateByAddingInterval(inputs.calendar, 1, orv::CalendarUnitDay, *day), ++index) {
        // This is the day's place in its week, not a fixed weekday, so it follows the calendar's
        // first day of the week. If the start is the third day of its week, the indexes are 4, 5,
        // 11, 12 and so on.
        const auto weekday = inputs.calendar.ordinalityOfUnit(orv::CalendarUnitWeekday, orv::CalendarUnitWeekOfYear, *day);
        if (weekday == 1 || weekday == 7)
            emphasized.insert(index);
    }
    return emphasized;
}

qint64 numberOfBudgetLabels(const Inputs& inputs)
{
    return inputs.expectedLineGraphItems.size();
}

QString budgetLabel(const Inputs& inputs, qint64 index, double* xValue)
{
    // The position is written before the index is checked, so a caller gets an x even where the
    // label is empty. A null pointer is allowed.
    if (xValue)
        *xValue = double(index);
    if (index < 0 || index >= inputs.expectedLineGraphItems.size() || !inputs.expectedLineGraphItems.at(index))
        return {};
    return weekdayLetterFormatter().stringFromDate(inputs.expectedLineGraphItems.at(index)->date);
}

} // namespace ORVOverviewSummaryChartAnswers
