#pragma once
// Calendar units: one bit each. The values are stored in documents (a recurrence rule keeps its
// frequency as one of them), so they never change. Sets of units are or-ed together.

#include <QtGlobal>

namespace orv {

using CalendarUnits = quint64;

enum CalendarUnit : quint64 {
    CalendarUnitEra = 2,
    CalendarUnitYear = 4,
    CalendarUnitMonth = 8,
    CalendarUnitDay = 16,
    CalendarUnitHour = 32,
    CalendarUnitMinute = 64,
    CalendarUnitSecond = 128,
    CalendarUnitWeek = 256, // the older form, counted as week of year
    CalendarUnitWeekday = 512,
    CalendarUnitWeekdayOrdinal = 1024,
    CalendarUnitQuarter = 2048,
    CalendarUnitWeekOfMonth = 4096,
    CalendarUnitWeekOfYear = 8192,
    CalendarUnitYearForWeekOfYear = 16384,
    CalendarUnitNanosecond = 32768,
};

} // namespace orv
