/*
 * Picks a display unit for a date span and lists month starts over two years; both functions leave
 * all date arithmetic to the calendar passed in and share no state.
 */
#include "Reports/Public/ORVReportCalendar.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/DateComponents.h"

orv::CalendarUnit bestDisplayUnitBetweenStartDate(const orv::Calendar& calendar, orv::Date startDate, orv::Date endDate)
{
    const qint64 days = calendar.components(orv::CalendarUnitDay, startDate, endDate).day;
    // Undefined is tested before the size, and a negative count also falls under 32. So 31 days
    // give the day, 32 and 730 the month, 731 the year.
    if (days == orv::DateComponents::Undefined || days < 32)
        return orv::CalendarUnitDay;
    return days < 731 ? orv::CalendarUnitMonth : orv::CalendarUnitYear;
}

QList<orv::Date> monthBoundariesOfTwoYearsTo(const orv::Calendar& calendar, orv::Date now, const std::function<bool()>& cancelled)
{
    const orv::Date end = orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitMonth).value_or(now);
    const orv::Date start = orvfDateByAddingInterval(calendar, -2, orv::CalendarUnitYear, end).value_or(end);
    // The rule delivers the months after the start; the start is the first boundary.
    QList<orv::Date> boundaries{start};
    const ORVFDateRecurrenceRule monthly(orv::CalendarUnitMonth, 1);
    const ORVFDateRecurrenceEnd until = ORVFDateRecurrenceEnd::withEndDate(end);
    monthly.enumerateDatesForCalendar(calendar, start, &until, false, [&](orv::Date date, quint64, bool& stop) {
        // A date equal to the end stops the walk too, because the end is appended after it and
        // would otherwise be listed twice.
        if ((cancelled && cancelled()) || !(date < end)) {
            stop = true;
            return;
        }
        if (boundaries.last() < date)
            boundaries.append(date);
    });
    boundaries.append(end);
    return boundaries;
}
