/*
 * Maps small integer interval types to calendar arithmetic, names and yearly counts. Names and
 * counts come from one table indexed by the type, while rounding, adding and counting switch on it
 * and delegate to the calendar. Rounding passes its result through a day-start helper, so the time
 * of day is dropped, whereas adding moves the date as it is. No state is kept between calls.
 */
#include "Foundation/Dates/NSCalendar_ORVFCalendarInterval.h"

#include <QCoreApplication>

using namespace orv;

namespace {

// One table row: how many such intervals a year is taken to have, and the English names, which
// also serve as translation keys.
struct IntervalType {
    quint64 perYear;
    const char* singular;
    const char* plural;
    const char* capitalizedSingular;
    const char* capitalizedPlural;
};

// The row position is the ORVFCalendarIntervalType value, so rows must stay in enum order: index 1
// is two weeks and index 5 is day. A new type needs its row at the matching index.
constexpr IntervalType IntervalTypes[] = {
    {52, "week", "weeks", "Week", "Weeks"},     {26, "two weeks", "two weeks", "Two Weeks", "Two Weeks"},
    {12, "month", "months", "Month", "Months"}, {4, "quarter", "quarters", "Quarter", "Quarters"},
    {1, "year", "years", "Year", "Years"},      {365, "day", "days", "Day", "Days"},
};

// Bounds-checks the stored integer before indexing; with six rows, -1 and 6 both give null, which
// callers must test for.
const IntervalType* intervalType(qint32 type)
{
    return type >= 0 && type < qint32(std::size(IntervalTypes)) ? &IntervalTypes[type] : nullptr;
}

// The start of the day of year, month and day (months may run past 12 or below 1).
Date dayStart(const Calendar& calendar, qint64 year, qint64 month, qint64 day)
{
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    // The result is dereferenced unchecked, so the calendar must be able to build a date from
    // these components.
    return *calendar.dateFromComponents(components);
}

// Drops the time of day by rebuilding the date from its year, month and day alone.
Date dayStart(const Calendar& calendar, Date date)
{
    const DateComponents c = calendar.components(CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay, date);
    return dayStart(calendar, c.year, c.month, c.day);
}

Date sundayOfWeek(const Calendar& calendar, Date date)
{
    // Weekday 1 is Sunday here, so a Wednesday (4) moves back 1 - 4 = -3 days. Moving by calendar
    // days instead of seconds keeps the target day right when a clock change lies between.
    const qint64 weekday = calendar.component(CalendarUnitWeekday, date);
    return dayStart(calendar, *calendar.dateByAddingUnit(CalendarUnitDay, 1 - weekday, date));
}

// A Sunday that starts a two-week interval; every 14th day from it starts another.
Date fortnightAnchor(const Calendar& calendar)
{
    return dayStart(calendar, 2024, 1, 7);
}

} // namespace

quint64 intervalCountInYear(const Calendar&, qint32 type)
{
    const IntervalType* known = intervalType(type);
    return known ? known->perYear : 0;
}

QString calendarUnitNameForIntervalType(const Calendar&, qint32 type, bool capitalize, qint64 unitCount)
{
    const IntervalType* known = intervalType(type);
    // An unknown type must be caught here, before its row is read for a name.
    if (!known || unitCount < 1)
        return QStringLiteral("unknown");
    const bool plural = unitCount > 1;
    const char* english =
        capitalize ? (plural ? known->capitalizedPlural : known->capitalizedSingular) : (plural ? known->plural : known->singular);
    // Without a matching translation, translate returns the English text itself, so the "unknown"
    // fallback below applies only to an empty result.
    const QString name = QCoreApplication::translate("Localizable", english);
    return name.isEmpty() ? QStringLiteral("unknown") : name;
}

// Works from the calendar's own year, month and day, so the same instant can round differently in
// calendars with different time zones.
std::optional<Date> dateByRoundingDownDate(const Calendar& calendar, Date date, qint32 type)
{
    const DateComponents c = calendar.components(CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay, date);
    switch (type) {
    case ORVFCalendarIntervalTypeWeek:
        return sundayOfWeek(calendar, date);
    case ORVFCalendarIntervalTypeTwoWeeks: {
        const Date sunday = sundayOfWeek(calendar, date);
        // Both ends are Sundays at day start, so the difference is a multiple of 7, negative
        // before the anchor.
        const qint64 days = calendar.components(CalendarUnitDay, fortnightAnchor(calendar), sunday).day;
        const qint64 weeks = days / 7;
        // An odd week is the second half of its interval and steps back one week: 14 January 2024
        // is week 1 and gives 7 January. Comparing with 0 also works before the anchor, where 31
        // December 2023 is week -1, the remainder is -1 and the result is 24 December.
        return weeks % 2 == 0 ? sunday : dayStart(calendar, *calendar.dateByAddingUnit(CalendarUnitDay, -7, sunday));
    }
    case ORVFCalendarIntervalTypeMonth:
        return dayStart(calendar, c.year, c.month, 1);
    case ORVFCalendarIntervalTypeQuarter:
        // Integer division finds the first month of the quarter: August gives (8 - 1) / 3 * 3 + 1
        // = 7, July.
        return dayStart(calendar, c.year, (c.month - 1) / 3 * 3 + 1, 1);
    case ORVFCalendarIntervalTypeYear:
        return dayStart(calendar, c.year, 1, 1);
    case ORVFCalendarIntervalTypeDay:
        return dayStart(calendar, c.year, c.month, c.day);
    default:
        return std::nullopt;
    }
}

// Fills exactly one component and lets the calendar do the move; a negative count moves backwards.
// Two weeks and quarters have no component of their own and are scaled, so 2 quarters become 6
// months.
Date dateByAddingInterval(const Calendar& calendar, qint32 type, qint64 count, Date date)
{
    DateComponents components;
    switch (type) {
    case ORVFCalendarIntervalTypeWeek:
        components.weekdayOrdinal = count;
        break;
    case ORVFCalendarIntervalTypeTwoWeeks:
        components.weekdayOrdinal = 2 * count;
        break;
    case ORVFCalendarIntervalTypeMonth:
        components.month = count;
        break;
    case ORVFCalendarIntervalTypeQuarter:
        components.month = 3 * count;
        break;
    case ORVFCalendarIntervalTypeYear:
        components.year = count;
        break;
    case ORVFCalendarIntervalTypeDay:
        components.day = count;
        break;
    default:
        break;
    }
    // If the calendar cannot produce a date, the input date is returned, the same answer as for an
    // unknown type.
    return calendar.dateByAddingComponents(components, date).value_or(date);
}

// Counts elapsed units, not interval boundaries crossed, so the two-week anchor used for rounding
// plays no part. Division truncates toward zero: 5 months are 1 quarter, and -5 months are -1.
qint64 numberOfIntervals(const Calendar& calendar, qint32 type, Date start, Date end)
{
    switch (type) {
    case ORVFCalendarIntervalTypeWeek:
        return calendar.components(CalendarUnitWeekOfYear, start, end).weekOfYear;
    case ORVFCalendarIntervalTypeTwoWeeks:
        return calendar.components(CalendarUnitWeekOfYear, start, end).weekOfYear / 2;
    case ORVFCalendarIntervalTypeMonth:
        return calendar.components(CalendarUnitMonth, start, end).month;
    case ORVFCalendarIntervalTypeQuarter:
        return calendar.components(CalendarUnitMonth, start, end).month / 3;
    case ORVFCalendarIntervalTypeYear:
        return calendar.components(CalendarUnitYear, start, end).year;
    case ORVFCalendarIntervalTypeDay:
        return calendar.components(CalendarUnitDay, start, end).day;
    default:
        return 0;
    }
}

// Compares calendar fields instead of elapsed time: 23:59 and 00:01 two minutes later are
// different days, while 00:01 and 23:59 of one date are the same.
bool dateOnSameDayAsDate(const Calendar& calendar, Date a, Date b)
{
    constexpr CalendarUnits day = CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay;
    const DateComponents dayA = calendar.components(day, a);
    const DateComponents dayB = calendar.components(day, b);
    return dayA.year == dayB.year && dayA.month == dayB.month && dayA.day == dayB.day;
}
