/*
 * Translates between numbered date range types and the recurrence rule and period index that
 * express them in a report's configuration. `applySemanticDateType` builds: it takes the table row
 * of the type, has `ruleOfRecipe` fill in the fiscal day and month, and writes both
 * configurations. `semanticDateTypeForDateRangeConfiguration` recognises: it branches on unit and
 * interval, then on the rule's lists, then on the period index. Recognition does not consult the
 * table, so a change to a recipe has to be carried over there by hand. Both directions depend on
 * the fiscal boundary passed in, so a rule built under one boundary can be read differently under
 * another.
 */
#include "ReportEditors/Presenters/ORVReportSemanticDateRanges.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>

namespace {

using Rule = ORVFDateRecurrenceRule;

// What a named type builds: the rule's unit and interval, which lists it carries, the period
// index and whether the reference day is rounded to the next day.
struct SemanticDateRangeRecipe {
    qint64 frequency;
    qint64 interval;
    // `Plain` carries no list, `FirstWeekday` the day the week starts on, `FiscalDay` the
    // boundary's day of the month, and `FiscalDayAndMonth` that day with the fiscal start month.
    // The lists are what lets recognition tell a calendar period from one that runs up to today.
    enum Lists {
        Plain,
        FirstWeekday,
        FiscalDay,
        FiscalDayAndMonth
    } lists;
    // -1 for the previous period, 0 for the current and 1 for the next; `byIndex` reads the same
    // numbers back.
    qint64 periodIndex;
    // Set in the table for the plain recipes only, those that run up to today.
    bool roundToNextDay;
};

using Recipe = SemanticDateRangeRecipe;
constexpr qint64 week = orv::CalendarUnitWeekOfYear;
constexpr qint64 month = orv::CalendarUnitMonth;
constexpr qint64 quarter = orv::CalendarUnitQuarter;
constexpr qint64 year = orv::CalendarUnitYear;

// By type 0 to 16. The previous year (13) is built on the fiscal start month, like the current and
// the next one, so that it is recognised again as itself under any fiscal year.
constexpr Recipe recipes[] = {
    {week, 1, Recipe::FirstWeekday, -1, false},
    {week, 1, Recipe::Plain, -1, true},
    {week, 1, Recipe::FirstWeekday, 0, false},
    {week, 1, Recipe::FirstWeekday, 1, false},
    {month, 1, Recipe::FiscalDay, -1, false},
    {month, 1, Recipe::Plain, -1, true},
    {month, 1, Recipe::FiscalDay, 0, false},
    {month, 1, Recipe::FiscalDay, 1, false},
    {month, 6, Recipe::FiscalDay, -1, false},
    {quarter, 1, Recipe::FiscalDayAndMonth, -1, false},
    {quarter, 1, Recipe::Plain, -1, true},
    {quarter, 1, Recipe::FiscalDayAndMonth, 0, false},
    {quarter, 1, Recipe::FiscalDayAndMonth, 1, false},
    {year, 1, Recipe::FiscalDayAndMonth, -1, false},
    {year, 1, Recipe::Plain, -1, true},
    {year, 1, Recipe::FiscalDayAndMonth, 0, false},
    {year, 1, Recipe::FiscalDayAndMonth, 1, false},
};
// The type number is the index into the table. The assertion catches a missing or extra row, but
// not two rows in the wrong order.
static_assert(std::size(recipes) == ORVReportSemanticDateType::lastBuiltType + 1);

// Type 11 under a boundary of 6 April, for example, gives a quarterly rule with interval 1, the
// day list {6} and the month list {4}.
Rule ruleOfRecipe(const Recipe& recipe, const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    if (recipe.lists == Recipe::Plain)
        return Rule(recipe.frequency, recipe.interval);
    Rule::DayList weekdays;
    Rule::NumberList days;
    Rule::NumberList months;
    if (recipe.lists == Recipe::FirstWeekday)
        weekdays << ORVFDateRecurrenceDayOfWeek::dayOfWeek(ORVReportSemanticDateRanges::startOfWeek());
    else
        days << qint64(fiscalBoundary.day());
    if (recipe.lists == Recipe::FiscalDayAndMonth)
        months << ORVReportSemanticDateRanges::quarterMonths(fiscalBoundary).constFirst();
    return Rule(recipe.frequency, recipe.interval, 0, false, weekdays, days, months, {}, {}, {});
}

// A missing list counts as empty, so callers can test the count first and dereference the list
// only when it holds something.
qint64 listCount(const std::optional<Rule::NumberList>& list)
{
    return list ? list->size() : 0;
}

// The first, second or third type of a kind for the period indexes -1, 0 and 1; 17 (with the
// debug message) for any other index.
qint64 byIndex(qint64 periodIndex, qint64 previous, qint64 current, qint64 next, QString* debugMessage);

// The plain type of a kind, which only the period before today has; 17 with the debug message
// otherwise.
qint64 plainOrCustom(qint64 periodIndex, qint64 plainType, QString* debugMessage)
{
    if (periodIndex == -1)
        return plainType;
    // 2 is none of the indexes `byIndex` knows, so the call goes straight to its default branch
    // for the message and type 17; the three zeros are never returned.
    return byIndex(2, 0, 0, 0, debugMessage);
}

qint64 byIndex(qint64 periodIndex, qint64 previous, qint64 current, qint64 next, QString* debugMessage)
{
    switch (periodIndex) {
    case -1:
        return previous;
    case 0:
        return current;
    case 1:
        return next;
    default:
        _ORVFDebugLog("%s", qPrintable(ORVReportSemanticDateRanges::unrecognisedTypeDebugMessage()));
        // The string is optional, and the type returned is the same with or without it.
        if (debugMessage)
            *debugMessage = ORVReportSemanticDateRanges::unrecognisedTypeDebugMessage();
        return ORVReportSemanticDateType::CustomInterval;
    }
}

// Under a boundary of 6 April, day {6} with month {4} is a fiscal year, and the index picks which
// one. Day {1} with month {1} differs in both and is taken as fixed dates, whatever the index. A
// rule without exactly one day, or one that differs in only one of the two, is treated as the
// plain kind.
qint64 recogniseYearlyRule(const Rule& rule, qint64 periodIndex, qint64 fiscalDay, qint64 fiscalMonth, QString* debugMessage)
{
    using namespace ORVReportSemanticDateType;
    const auto& days = rule.daysOfTheMonth();
    const auto& months = rule.monthsOfTheYear();
    if (listCount(days) != 1)
        return plainOrCustom(periodIndex, YearToToday, debugMessage);
    const bool onFiscalDay = days->constFirst() == fiscalDay;
    const bool oneMonth = listCount(months) == 1;
    if (onFiscalDay && oneMonth && months->constFirst() == fiscalMonth)
        return byIndex(periodIndex, PreviousYear, CurrentYear, NextYear, debugMessage);
    if (!onFiscalDay && oneMonth && months->constFirst() != fiscalMonth)
        return FixedDates;
    return plainOrCustom(periodIndex, YearToToday, debugMessage);
}

} // namespace

namespace ORVReportSemanticDateRanges {

// Used for building and for recognising. With another value, week rules already stored with day 1
// would no longer be recognised as calendar weeks.
qint64 startOfWeek()
{
    return 1;
}

QList<qint64> quarterMonths(const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    const qint64 first = fiscalBoundary.month();
    return {first, first + 3, first + 6, first + 9};
}

// The day list must hold exactly the fiscal day, but of the months only the first is compared.
// With a boundary of 6 April, the month lists {4} and {4, 7, 10} both match.
bool recurrenceRuleMatchesQuarters(const ORVFDateRecurrenceRule& rule, const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    const auto& days = rule.daysOfTheMonth();
    const auto& months = rule.monthsOfTheYear();
    return listCount(days) == 1 && days->constFirst() == qint64(fiscalBoundary.day()) && listCount(months) > 0
        && months->constFirst() == quarterMonths(fiscalBoundary).constFirst();
}

bool applySemanticDateType(qint64 type, ORVCAccountingReportDateRangeConfiguration& dateRange,
                           ORVCAccountingReportDatePeriodIndexConfiguration& periodIndex,
                           const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    // A type outside the table, the custom one included, leaves both configurations untouched.
    if (type < 0 || type > ORVReportSemanticDateType::lastBuiltType)
        return false;
    const Recipe& recipe = recipes[type];
    dateRange.setRecurrenceRule(ruleOfRecipe(recipe, fiscalBoundary));
    // Recognition answers custom for any range with a reference date, so a date left over from
    // before would hide the type being set.
    dateRange.setReferenceDate(std::nullopt);
    dateRange.setRoundReferenceDateToNextDay(recipe.roundToNextDay);
    // A range that held fixed dates before must not keep the flag: drill-downs read it to decide
    // whether the period index still means something.
    dateRange.setUseFixedStartEndDates(false);
    periodIndex.setPeriodIndex(recipe.periodIndex);
    return true;
}

qint64 semanticDateTypeForDateRangeConfiguration(const ORVCAccountingReportDateRangeConfiguration& dateRange,
                                                 const ORVCAccountingReportDatePeriodIndexConfiguration& periodIndexConfiguration,
                                                 const ORVCAccountingFiscalBoundary& fiscalBoundary, QString* debugMessage)
{
    using namespace ORVReportSemanticDateType;
    const auto& rule = dateRange.recurrenceRule();
    if (dateRange.referenceDate() || !rule)
        return CustomInterval;
    const qint64 index = periodIndexConfiguration.periodIndex();
    const qint64 fiscalDay = fiscalBoundary.day();
    const qint64 frequency = rule->frequency();
    const qint64 interval = rule->interval();

    // A single weekday equal to the week's start means a calendar week, so index 0 gives
    // `CurrentWeek`. Any other weekday list, or none, is read as the plain kind, which accepts
    // index -1 alone.
    if (frequency == week && interval == 1) {
        const auto& weekdays = rule->daysOfTheWeek();
        if (weekdays && weekdays->size() == 1 && weekdays->constFirst().dayOfTheWeek() == startOfWeek())
            return byIndex(index, PreviousWeek, CurrentWeek, NextWeek, debugMessage);
        return plainOrCustom(index, SevenDaysToToday, debugMessage);
    }
    if (frequency == month && interval == 1) {
        const auto& days = rule->daysOfTheMonth();
        // One day other than the fiscal day means fixed dates at any index: day 15 under a fiscal
        // day of 1, for instance.
        if (listCount(days) == 1)
            return days->constFirst() == fiscalDay ? byIndex(index, PreviousMonth, CurrentMonth, NextMonth, debugMessage) : FixedDates;
        return plainOrCustom(index, MonthToToday, debugMessage);
    }
    // A quarter may also be written as three months. The recipes use the quarter unit, but both
    // forms are read alike.
    if ((frequency == quarter && interval == 1) || (frequency == month && interval == 3)) {
        if (recurrenceRuleMatchesQuarters(*rule, fiscalBoundary))
            return byIndex(index, PreviousQuarter, CurrentQuarter, NextQuarter, debugMessage);
        return plainOrCustom(index, ThreeMonthsToToday, debugMessage);
    }
    if (frequency == year && interval == 1)
        return recogniseYearlyRule(*rule, index, fiscalDay, fiscalBoundary.month(), debugMessage);
    // Other units and intervals, such as every two weeks, end here without a debug message.
    return CustomInterval;
}

QString unrecognisedTypeDebugMessage()
{
    return QStringLiteral("Didn't find semantic date type, will use Custom Interval, but please fix.");
}

QString titleForSemanticDateType(qint64 type)
{
    // Indexed by type like the recipes, with one more entry for the custom type at 17. The table
    // holds the source texts, and translating at the return makes each call follow the translators
    // installed at that time.
    static const char* const titles[] = {
        "Last Week",    "Past 7 Days", "This Week",         "Next Week",    "Last Month",    "Past Month",
        "This Month",   "Next Month",  "Previous 6 Months", "Last Quarter", "Past 3 Months", "This Quarter",
        "Next Quarter", "Last Year",   "Past 12 Months",    "This Year",    "Next Year",     "Custom",
    };

    if (type < 0 || type >= qint64(std::size(titles)))
        return {};
    return QCoreApplication::translate("text", titles[type]);
}

} // namespace ORVReportSemanticDateRanges
