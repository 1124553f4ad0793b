/*
 * Works out week, month, quarter and year periods on a fiscal calendar and writes their titles. A
 * period is a half-open span: its end is the start of the next one, which lets stepped reuse the
 * end as a start with no gap or overlap. Months, quarters and years follow the fiscal boundary,
 * while weeks follow the calendar alone. The title functions find the period again from any date
 * inside it, and they show the last day it includes, not its exclusive end. Where date arithmetic
 * yields nothing, the helpers fall back on the date they were given.
 */
#include "Budgets/Presenters/ORVBudgetPeriods.h"

#include "Accounting/Core/Model/Accounts/NSCalendar_ORVCAccountingFiscalBoundary.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

#include <mutex>

namespace {

// A fixed 24-hour day, used for the marker's position and not for finding period limits, which go
// through the calendar.
constexpr double secondsPerDay = 86400;

// The context name is part of the translation key, so changing it would cut these texts off from
// their translations.
QString localized(const char* text)
{
    return QCoreApplication::translate("ORVBudgetSummaryViewController", text);
}

bool isWeek(orv::CalendarUnit unit)
{
    return unit == orv::CalendarUnitWeekOfYear;
}

// When rounding yields nothing the date itself becomes the start, so callers get a usable date in
// either case.
orv::Date startOfPeriod(const orv::Calendar& calendar, orv::Date date, orv::CalendarUnit unit, const ORVCAccountingFiscalBoundary& boundary)
{
    return orvcDateByRoundingDateDownToCalendarUnit(calendar, date, unit, boundary).value_or(date);
}

orv::Date addingUnits(const orv::Calendar& calendar, qint64 count, orv::CalendarUnit unit, orv::Date date)
{
    return orvfDateByAddingInterval(calendar, count, unit, date).value_or(date);
}

orv::DateFormatter formatterForCalendar(const orv::Calendar& calendar)
{
    orv::DateFormatter formatter;
    formatter.setLocaleId(calendar.localeId());
    formatter.setCalendar(calendar);
    return formatter;
}

QString shortDate(const orv::Calendar& calendar, orv::Date date)
{
    orv::DateFormatter formatter = formatterForCalendar(calendar);
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    return formatter.stringFromDate(date);
}

// The calendar counts months from 1 and the list from 0, so June, month 6, reads entry 5.
// QStringList::value gives an empty string for an index out of range.
QString monthName(const orv::Calendar& calendar, orv::Date date, bool full)
{
    const orv::DateFormatter formatter = formatterForCalendar(calendar);
    const QStringList names = full ? formatter.standaloneMonthSymbols() : formatter.shortMonthSymbols();
    return names.value(int(calendar.component(orv::CalendarUnitMonth, date) - 1));
}

// One interval formatter for the process, showing [start, end) as start to the day before end.
QString intervalText(const orv::Calendar& calendar, orv::Date start, orv::Date end)
{
    // The formatter is shared and takes its locale and calendar anew on each call. The lock
    // therefore has to cover both the setting and the formatting, or two threads could mix their
    // calendars.
    static std::mutex mutex;
    static ORVFDateIntervalFormatter formatter = [] {
        ORVFDateIntervalFormatter made;
        made.setDateStyle(orv::DateIntervalFormatter::Style::Short);
        made.setTimeStyle(orv::DateIntervalFormatter::Style::None);
        made.setIncludeEndDateInRange(false);
        return made;
    }();
    const std::lock_guard lock(mutex);
    formatter.setLocaleId(calendar.localeId());
    formatter.setCalendar(calendar);
    return formatter.stringFromDate(start, end);
}

// Only 2, 3 and 4 have their own ending; 1 takes the default.
QString quarterSuffix(qint64 quarter)
{
    switch (quarter) {
    case 2:
        return localized("nd");
    case 3:
        return localized("rd");
    case 4:
        return localized("th");
    default:
        return localized("st");
    }
}

QString weekTitle(const orv::Calendar& calendar, orv::Date date)
{
    // The fiscal boundary plays no part here. Six days after the start is the last day shown: a
    // week from Monday the 3rd reads to Sunday the 9th.
    const orv::Date start = orvfDateByRoundingDateDownToCalendarUnit(calendar, date, orv::CalendarUnitWeekOfYear).value_or(date);
    const orv::Date last = addingUnits(calendar, 6, orv::CalendarUnitDay, start);
    return localized("Week - %1 to %2").arg(shortDate(calendar, start), shortDate(calendar, last));
}

QString monthTitle(const orv::Calendar& calendar, orv::Date date, const ORVCAccountingFiscalBoundary& boundary)
{
    // With a boundary on day 1 the fiscal month is the calendar month, so the date itself gives
    // name and year. Otherwise the period crosses two months and is shown as an interval: with day
    // 15, the 20th of March gives 15 March to 14 April.
    if (boundary.day() == 1) {
        return QStringLiteral("Month - %1 %2").arg(monthName(calendar, date, true)).arg(calendar.component(orv::CalendarUnitYear, date));
    }
    const orv::Date start = startOfPeriod(calendar, date, orv::CalendarUnitMonth, boundary);
    return QStringLiteral("Month - %1").arg(intervalText(calendar, start, addingUnits(calendar, 1, orv::CalendarUnitMonth, start)));
}

QString quarterTitle(const orv::Calendar& calendar, orv::Date date, const ORVCAccountingFiscalBoundary& boundary)
{
    const orv::Date start = startOfPeriod(calendar, date, orv::CalendarUnitQuarter, boundary);
    if (boundary.day() != 1) {
        return QStringLiteral("Quarter - %1").arg(intervalText(calendar, start, addingUnits(calendar, 3, orv::CalendarUnitMonth, start)));
    }
    // The quarter is counted from the fiscal start. With a boundary of 1 April, 10 August falls in
    // the period starting 1 July; two months on is September, so the title reads "2nd Quarter -
    // Jul to Sep".
    const qint64 quarter = orvfComponents(calendar, orv::CalendarUnitQuarter, date, int(boundary.month()), int(boundary.day())).quarter;
    const orv::Date last = addingUnits(calendar, 2, orv::CalendarUnitMonth, start);
    return QStringLiteral("%1%2 Quarter - %3 to %4")
        .arg(quarter)
        .arg(quarterSuffix(quarter), monthName(calendar, start, false), monthName(calendar, last, false));
}

QString yearTitle(const orv::Calendar& calendar, orv::Date date, const ORVCAccountingFiscalBoundary& boundary)
{
    const orv::Date start = startOfPeriod(calendar, date, orv::CalendarUnitYear, boundary);
    const orv::Date end = addingUnits(calendar, 1, orv::CalendarUnitYear, start);
    if (boundary.day() != 1)
        return QStringLiteral("Year - %1").arg(intervalText(calendar, start, end));
    // Steps back from the exclusive end into the period. With a boundary of 1 April this gives 31
    // March, so the title runs "Apr to Mar" where the end itself would give "Apr to Apr". The year
    // in the title is the fiscal year of that last day.
    const orv::Date last = addingUnits(calendar, -1, orv::CalendarUnitDay, end);
    const qint64 fiscalYear = orvfComponents(calendar, orv::CalendarUnitYear, last, int(boundary.month()), int(boundary.day())).year;
    return QStringLiteral("Year - %1 to %2 %3").arg(monthName(calendar, start, false), monthName(calendar, last, false)).arg(fiscalYear);
}

} // namespace

orv::CalendarUnit ORVBudgetPeriods::unitForIndex(qint64 index)
{
    switch (index) {
    case Week:
        return orv::CalendarUnitWeekOfYear;
    case Quarter:
        return orv::CalendarUnitQuarter;
    case Year:
        return orv::CalendarUnitYear;
    default:
        return orv::CalendarUnitMonth;
    }
}

// The reverse of unitForIndex for the four units. A rule's frequency holds a calendar unit's
// value, as ruleForUnit sets it.
qint64 ORVBudgetPeriods::indexForRuleFrequency(qint64 frequency)
{
    switch (frequency) {
    case orv::CalendarUnitYear:
        return Year;
    case orv::CalendarUnitQuarter:
        return Quarter;
    case orv::CalendarUnitWeekOfYear:
        return Week;
    default:
        return Month;
    }
}

ORVFDateRecurrenceRule ORVBudgetPeriods::ruleForUnit(orv::CalendarUnit unit, const ORVCAccountingFiscalBoundary& boundary,
                                                     const orv::Calendar& calendar)
{
    // For a boundary of 6 April, a year or quarter rule gets day 6 and month 4, a month rule gets
    // day 6 only, and a week rule gets neither.
    const ORVFDateRecurrenceRule::NumberList day{qint64(boundary.day())};
    const ORVFDateRecurrenceRule::NumberList month{qint64(boundary.month())};
    switch (unit) {
    case orv::CalendarUnitYear:
    case orv::CalendarUnitQuarter:
        return ORVFDateRecurrenceRule(unit, 1, 0, false, {}, day, month, {}, {}, {});
    case orv::CalendarUnitWeekOfYear:
        return ORVFDateRecurrenceRule(unit, 1, 0, false, {ORVFDateRecurrenceDayOfWeek(calendar.firstWeekday())}, {}, {}, {}, {}, {});
    default:
        return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1, 0, false, {}, day, {}, {}, {}, {});
    }
}

orv::Date ORVBudgetPeriods::endOfPeriod(const orv::Calendar& calendar, orv::Date start, orv::CalendarUnit unit,
                                        const ORVCAccountingFiscalBoundary& boundary)
{
    // Seven calendar days rather than a number of seconds, so a clock change within the week does
    // not shift the end.
    if (isWeek(unit))
        return addingUnits(calendar, 7, orv::CalendarUnitDay, start);
    // The fiscal start after the instant following `start`; a quarter is three fiscal months.
    const orv::CalendarUnit roundingUnit = unit == orv::CalendarUnitQuarter ? orv::CalendarUnitMonth : unit;
    // The start already lies on a boundary, so each round first moves one second past it;
    // otherwise rounding up could stay where it is. A quarter from 1 April goes to 1 May, 1 June
    // and 1 July. If rounding yields nothing, that round leaves the end unchanged.
    orv::Date end = start;
    const int months = unit == orv::CalendarUnitQuarter ? 3 : 1;
    for (int month = 0; month < months; ++month)
        end = orvcDateByRoundingDateUpToCalendarUnit(calendar, end.addingTimeInterval(1), roundingUnit, boundary).value_or(end);
    return end;
}

ORVBudgetPeriods::Span ORVBudgetPeriods::spanHoldingDate(const orv::Calendar& calendar, orv::Date date, orv::CalendarUnit unit,
                                                         const ORVCAccountingFiscalBoundary& boundary)
{
    const orv::Date start = startOfPeriod(calendar, date, unit, boundary);
    return Span{start, endOfPeriod(calendar, start, unit, boundary), date};
}

ORVBudgetPeriods::Span ORVBudgetPeriods::stepped(const orv::Calendar& calendar, const Span& span, orv::CalendarUnit unit,
                                                 const ORVCAccountingFiscalBoundary& boundary, int direction)
{
    // Going forward, the exclusive end is the next start. Going back, one second before the start
    // falls in the previous period, which is then rounded down to its own start. Any direction
    // that is not positive, zero included, goes back.
    const orv::Date start = direction > 0 ? span.end : startOfPeriod(calendar, span.start.addingTimeInterval(-1), unit, boundary);
    Span next{start, endOfPeriod(calendar, start, unit, boundary), addingUnits(calendar, direction > 0 ? 1 : -1, unit, span.reference)};
    // Keeps the reference inside the half-open span. Stepping from March, the 10th becomes 10
    // April and stays; a reference equal to the end already belongs to the following period and is
    // reset to the start.
    if (next.reference < next.start || !(next.reference < next.end))
        next.reference = next.start;
    return next;
}

QString ORVBudgetPeriods::displayTitle(const orv::Calendar& calendar, std::optional<orv::Date> date, orv::CalendarUnit unit,
                                       const ORVCAccountingFiscalBoundary& boundary)
{
    if (!date)
        return QStringLiteral("Nil Date");
    switch (unit) {
    case orv::CalendarUnitWeekOfYear:
        return weekTitle(calendar, *date);
    case orv::CalendarUnitQuarter:
        return quarterTitle(calendar, *date, boundary);
    case orv::CalendarUnitYear:
        return yearTitle(calendar, *date, boundary);
    default:
        return monthTitle(calendar, *date, boundary);
    }
}

QStringList ORVBudgetPeriods::menuTitles(const orv::Calendar& calendar, orv::Date reference, const ORVCAccountingFiscalBoundary& boundary)
{
    QStringList titles;
    // A title's place in the list equals its index, so the two must keep the same order.
    for (const qint64 index : {Week, Month, Quarter, Year})
        titles.append(displayTitle(calendar, reference, unitForIndex(index), boundary));
    return titles;
}

bool ORVBudgetPeriods::isBeforeEndOfToday(const orv::Calendar& calendar, orv::Date date)
{
    // At three in the afternoon the limit is the coming midnight. A date exactly on that midnight
    // is not before it and gives false.
    const orv::Date now = orvfNow(calendar);
    const orv::Date endOfToday = orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitDay).value_or(now);
    return date < endOfToday;
}

double ORVBudgetPeriods::fractionCompleteForDate(orv::Date start, orv::Date end, orv::Date date)
{
    // Measures to the start of the last day, so a 30-day period has a length of 29 days and a date
    // 14.5 days in gives 0.5. The result is not clamped: a date before the start is negative and
    // one later on the last day exceeds 1.
    const double length = end.timeIntervalSince(start) - secondsPerDay;
    if (length <= 0)
        return -1;
    return date.timeIntervalSince(start) / length;
}
