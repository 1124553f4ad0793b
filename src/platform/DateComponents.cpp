/*
 * Maps a calendar unit to its field in one switch, which value() and setValue() share, so reading
 * and writing can't disagree about a unit.
 */
#include "platform/DateComponents.h"

namespace orv {

qint64* DateComponents::field(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnitEra:
        return &era;
    case CalendarUnitYear:
        return &year;
    case CalendarUnitMonth:
        return &month;
    case CalendarUnitDay:
        return &day;
    case CalendarUnitHour:
        return &hour;
    case CalendarUnitMinute:
        return &minute;
    case CalendarUnitSecond:
        return &second;
    case CalendarUnitWeekday:
        return &weekday;
    case CalendarUnitWeekdayOrdinal:
        return &weekdayOrdinal;
    case CalendarUnitQuarter:
        return &quarter;
    case CalendarUnitWeekOfMonth:
        return &weekOfMonth;
    case CalendarUnitWeek:
    case CalendarUnitWeekOfYear:
        return &weekOfYear;
    case CalendarUnitYearForWeekOfYear:
        return &yearForWeekOfYear;
    // The nanosecond unit has no field, and neither has an or-ed set such as year and month (4 | 8
    // = 12).
    default:
        return nullptr;
    }
}

qint64 DateComponents::value(CalendarUnit unit) const
{
    const qint64* f = const_cast<DateComponents*>(this)->field(unit);
    return f ? *f : Undefined;
}

void DateComponents::setValue(CalendarUnit unit, qint64 newValue)
{
    // A unit without a field leaves the object unchanged, with no report to the caller.
    if (qint64* f = field(unit))
        *f = newValue;
}

} // namespace orv
