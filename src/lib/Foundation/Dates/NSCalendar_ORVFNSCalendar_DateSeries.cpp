/*
 * Builds lists of dates by walking in steps of calendar units, and places dates in a fiscal year
 * that may start on any month and day. Both list functions move through step(), which ends a walk
 * that stands still. Rounding finds the fiscal month holding the date, then goes back whole
 * calendar months to the start of the quarter or year; rounding up builds on rounding down.
 * orvfComponents instead finds the start of the fiscal year and counts months and weeks from it.
 */
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

#include "Foundation/Dates/NSDate_ORVFUtilityFunctions.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <algorithm>

using namespace orv;

namespace {

// A step that cannot be taken or does not move the date ends a walk instead of looping forever.
std::optional<Date> step(const Calendar& calendar, qint64 amount, CalendarUnit unit, Date from)
{
    const ORVFOptionalDate next = orvfDateByAddingInterval(calendar, amount, unit, from);
    if (!next || *next == from)
        return std::nullopt;
    return next;
}

bool movesDates(const Calendar& calendar, CalendarUnit unit, Date probe)
{
    return step(calendar, 1, unit, probe).has_value();
}

// The fiscal month containing the date: its first instant and the calendar month (its first day)
// it is named after. A fiscal month starts on `startDay` of its calendar month (the first of the
// next month when the month is shorter).
struct FiscalMonth {
    Date start;
    // Kept beside start because start may lie in the following calendar month: with start day 31,
    // the fiscal April begins on 1 May.
    Date calendarMonth;
};

FiscalMonth fiscalMonthContaining(const Calendar& calendar, Date date, int startDay)
{
    Date month = *orvfDateByRoundingDateDownToCalendarUnit(calendar, date, CalendarUnitMonth);
    // With start day 15, 10 March first gives 15 March, which is later than the date, so the month
    // becomes February and the start 15 February.
    Date start = *calendar.dateBySettingUnit(CalendarUnitDay, startDay, month);
    if (start > date) {
        month = *calendar.dateByAddingUnit(CalendarUnitMonth, -1, month);
        start = *calendar.dateBySettingUnit(CalendarUnitDay, startDay, month);
    }
    return {start, month};
}

// The fiscal month start of the calendar month `months` after the given one.
Date fiscalMonthStart(const Calendar& calendar, Date calendarMonth, qint64 months, int startDay)
{
    // Months are added to the first day of a month, which every month has; the start day is set
    // only afterwards, so a short month cannot shift it.
    const Date month = *calendar.dateByAddingUnit(CalendarUnitMonth, months, calendarMonth);
    return *calendar.dateBySettingUnit(CalendarUnitDay, startDay, month);
}

// Months from the fiscal year's first calendar month to the given calendar month, 0...11.
qint64 monthsIntoFiscalYear(const Calendar& calendar, Date calendarMonth, int startMonth)
{
    // Adding 12 keeps the remainder from going negative: March in a year starting in October gives
    // (3 - 10 + 12) % 12 = 5.
    return (calendar.component(CalendarUnitMonth, calendarMonth) - startMonth + 12) % 12;
}

// Weeks counted by week number: from the start of a's week to the start of b's week.
qint64 weeksBetweenWeekStarts(const Calendar& calendar, Date a, Date b)
{
    const Date weekOfA = *orvfDateByRoundingDateDownToCalendarUnit(calendar, a, CalendarUnitWeekOfYear);
    const Date weekOfB = *orvfDateByRoundingDateDownToCalendarUnit(calendar, b, CalendarUnitWeekOfYear);
    // Both ends are week starts, so the difference is in whole weeks: where weeks start on Monday,
    // Friday to the next Monday counts as 1, though only three days pass.
    return calendar.components(CalendarUnitWeekOfYear, weekOfA, weekOfB).weekOfYear;
}

int validDay(int day)
{
    return std::clamp(day, 1, 31);
}

// startMonth/startDay of the given year at 00:00, the day kept within the month.
Date fiscalYearStartIn(const Calendar& calendar, qint64 year, int startMonth, int startDay)
{
    DateComponents first;
    first.year = year;
    first.month = std::clamp(startMonth, 1, 12);
    first.day = 1;
    const Date monthStart = *calendar.dateFromComponents(first);
    const qint64 length = calendar.rangeOfUnit(CalendarUnitDay, CalendarUnitMonth, monthStart)->length;
    // Day 31 in a February of 28 days adds 28 - 1 = 27 days and gives 28 February.
    return *calendar.dateByAddingUnit(CalendarUnitDay, std::min<qint64>(validDay(startDay), length) - 1, monthStart);
}

} // namespace

std::optional<QList<Date>> orvfDatesOfEventsRepeatingWithUnit(const Calendar& calendar, CalendarUnit unit, qint64 multiplier, Date anchor,
                                                              const ORVFOptionalDate& fromDate, const ORVFOptionalDate& toDate,
                                                              bool inclusive)
{
    ORVFSoftAssert(fromDate.has_value(), "Can't pass nil for fromDate");
    if (!fromDate)
        return std::nullopt;
    const Date start = *fromDate;
    const Date end = toDate.value_or(calendar.now());
    // A reversed range is only logged; the walks below then find nothing to list.
    ORVFSoftAssert(!(start > end), "fromDate must not be after toDate");
    const bool canStep = multiplier >= 1 && movesDates(calendar, unit, anchor);
    ORVFSoftAssert(canStep, "The repeat must move dates forward");
    if (!canStep)
        return QList<Date>();

    const auto beforeEnd = [&](Date date) { return inclusive ? orvfIsOnOrBefore(date, end) : orvfIsBefore(date, end); };
    QList<Date> dates;
    // An anchor exactly on the end is not taken here but in the last branch, where beforeEnd
    // decides whether it is listed.
    if (orvfIsOnOrAfter(anchor, start) && orvfIsBefore(anchor, end)) {
        dates.append(anchor);
        for (auto date = step(calendar, -multiplier, unit, anchor); date && orvfIsOnOrAfter(*date, start);
             date = step(calendar, -multiplier, unit, *date))
            dates.append(*date);
        for (auto date = step(calendar, multiplier, unit, anchor); date && beforeEnd(*date); date = step(calendar, multiplier, unit, *date))
            dates.append(*date);
    } else if (orvfIsBefore(anchor, start)) {
        std::optional<Date> date = anchor;
        // Dates before the range are passed over unlisted. Monthly from 1 January, a range from 15
        // February to 1 April skips 1 February, lists 1 March, and lists 1 April only when
        // inclusive.
        while (date && orvfIsBefore(*date, start))
            date = step(calendar, multiplier, unit, *date);
        for (; date && beforeEnd(*date); date = step(calendar, multiplier, unit, *date))
            dates.append(*date);
    } else {
        std::optional<Date> date = anchor;
        while (date && !beforeEnd(*date))
            date = step(calendar, -multiplier, unit, *date);
        for (; date && orvfIsOnOrAfter(*date, start); date = step(calendar, -multiplier, unit, *date))
            dates.append(*date);
    }
    return dates;
}

QList<Date> orvfDatesAtInterval(const Calendar& calendar, qint64 n, bool aligned, CalendarUnit unit, Date firstDate, Date secondDate,
                                bool startingWithFirst, bool sortAscending)
{
    const Date start = startingWithFirst ? firstDate : secondDate;
    const Date target = startingWithFirst ? secondDate : firstDate;
    const bool backwards = start > target;
    const qint64 amount = backwards ? -n : n;

    QList<Date> dates{start};
    Date current = start;
    for (;;) {
        std::optional<Date> next = step(calendar, amount, unit, current);
        if (aligned) {
            // Forwards, the stepped date is rounded down: monthly from 15 January, 15 February
            // becomes 1 February. Backwards, a date inside a unit first goes to the start of that
            // unit, whatever n is: 15 March to 1 March, then to 1 February when n is 1.
            const ORVFOptionalDate currentStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, current, unit);
            if (!backwards && next)
                next = orvfDateByRoundingDateDownToCalendarUnit(calendar, *next, unit);
            else if (backwards && currentStart && *currentStart != current)
                next = currentStart;
        }
        // A walk that cannot move further ends where it is.
        if (!next || *next == current)
            break;
        dates.append(*next);
        current = *next;
        if (backwards ? !(current > target) : !(current < target))
            break;
    }
    std::sort(dates.begin(), dates.end(), [sortAscending](Date a, Date b) { return sortAscending ? a < b : b < a; });
    return dates;
}

DateComponents orvfComponents(const Calendar& calendar, CalendarUnits units, Date date, int startMonth, int startDay)
{
    const qint64 year = calendar.component(CalendarUnitYear, date);
    Date fiscalStart = fiscalYearStartIn(calendar, year, startMonth, startDay);
    // The fiscal year start must not be later than the date: with a start on 1 October, 10
    // February 2020 belongs to the year begun in 2019.
    if (date < fiscalStart)
        fiscalStart = fiscalYearStartIn(calendar, year - 1, startMonth, startDay);

    DateComponents result = calendar.components(units, date);
    if (units & CalendarUnitWeekOfYear) {
        const Date yearStart = *orvfDateByRoundingDateDownToCalendarUnit(calendar, fiscalStart, CalendarUnitYear);
        // The week holding the fiscal start gets the number of the week holding the first day of
        // the calendar year. If that is 1, a date two weeks further on gets 3.
        result.weekOfYear = weeksBetweenWeekStarts(calendar, yearStart, date) - weeksBetweenWeekStarts(calendar, yearStart, fiscalStart)
            + calendar.component(CalendarUnitWeekOfYear, yearStart);
    }
    const qint64 monthsIn = calendar.components(CalendarUnitMonth, fiscalStart, date).month;
    // From 1 October to 10 February is 4 whole months, so the month is 5 and the quarter 4 / 3 + 1
    // = 2.
    if (units & CalendarUnitMonth)
        result.month = monthsIn + 1;
    if (units & CalendarUnitQuarter)
        result.quarter = monthsIn / 3 + 1;
    if (units & CalendarUnitYear) {
        // Named after the calendar year in which the fiscal year ends, from its first day on.
        const Date dayBefore = *calendar.dateByAddingUnit(CalendarUnitDay, -1, fiscalStart);
        // A start on 1 October 2019 follows 30 September 2019 and is named 2020; a start on 1
        // January 2020 follows 31 December 2019 and is named 2020 too.
        result.year = calendar.component(CalendarUnitYear, dayBefore) + 1;
    }
    return result;
}

ORVFOptionalDate orvfDateByRoundingDateDownToCalendarUnit(const Calendar& calendar, const ORVFOptionalDate& date, CalendarUnit unit,
                                                          int yearStartMonth, int monthStartDay)
{
    if (!date || (unit != CalendarUnitYear && unit != CalendarUnitQuarter && unit != CalendarUnitMonth))
        return orvfDateByRoundingDateDownToCalendarUnit(calendar, date, unit);
    const int startDay = validDay(monthStartDay);
    const FiscalMonth month = fiscalMonthContaining(calendar, *date, startDay);
    if (unit == CalendarUnitMonth)
        return month.start;
    const qint64 monthsIn = monthsIntoFiscalYear(calendar, month.calendarMonth, yearStartMonth);
    // For 10 February in a year starting on 1 October, monthsIn is 4: the year goes back 4 months
    // to October, the quarter 4 % 3 = 1 month to January.
    const qint64 back = unit == CalendarUnitYear ? monthsIn : monthsIn % 3;
    return fiscalMonthStart(calendar, month.calendarMonth, -back, startDay);
}

ORVFOptionalDate orvfDateByRoundingDateUpToCalendarUnit(const Calendar& calendar, const ORVFOptionalDate& date, CalendarUnit unit,
                                                        int yearStartMonth, int monthStartDay)
{
    if (unit == CalendarUnitQuarter)
        return orvfDateByRoundingDateDownToCalendarUnit(calendar, date, unit, yearStartMonth, monthStartDay);
    if (!date || (unit != CalendarUnitYear && unit != CalendarUnitMonth))
        return orvfDateByRoundingDateUpToCalendarUnit(calendar, date, unit);
    const int startDay = validDay(monthStartDay);
    const ORVFOptionalDate start = orvfDateByRoundingDateDownToCalendarUnit(calendar, date, unit, yearStartMonth, monthStartDay);
    if (start == date)
        return date;
    // The start is turned back into its calendar month, since fiscalMonthStart counts from there;
    // with start day 31, a start on 1 May gives April, not May.
    const FiscalMonth month = fiscalMonthContaining(calendar, *start, startDay);
    return fiscalMonthStart(calendar, month.calendarMonth, unit == CalendarUnitYear ? 12 : 1, startDay);
}
