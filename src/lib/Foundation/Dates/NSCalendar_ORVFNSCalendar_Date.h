#pragma once
// Calendar-unit arithmetic: the unit ordering, adding and rounding by unit, counting units between
// dates, quarters, the replaceable "now", unit names, the ratio of two units within a year and day
// comparison. Every schedule, budget, report, loan and goal measures its periods through these.
//
// Dates that the system may not have are `std::optional<orv::Date>`: adding or rounding an absent
// date gives an absent date.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Calendar.h"

#include <QString>

#include <optional>

using ORVFOptionalDate = std::optional<orv::Date>;

// -1 when unitA is a smaller unit than unitB, 0 when they are of the same size, 1 when unitA is
// larger or not comparable. unitB is tested by its bits: a set counts as larger as soon as it holds
// one larger unit. Units outside the table compare as 0 with everything.
ORV_FOUNDATION_TESTS_EXPORT int ORVFCompareCalendarUnits(orv::CalendarUnits unitA, orv::CalendarUnits unitB);

ORV_FOUNDATION_TESTS_EXPORT void orvfSetNow(orv::Calendar& calendar, ORVFOptionalDate now);
ORV_FOUNDATION_EXPORT orv::Date orvfNow(const orv::Calendar& calendar);
ORV_FOUNDATION_TESTS_EXPORT orv::Date orvfToday(const orv::Calendar& calendar);

// 3 in the Gregorian calendar; the largest signed integer when the calendar has no quarters.
ORV_FOUNDATION_TESTS_EXPORT qint64 orvfMonthsPerQuarter(const orv::Calendar& calendar);
// Whole quarters from 1970-01-01 00:00:00 UTC to the date.
ORV_FOUNDATION_TESTS_EXPORT qint64 orvfQuartersForDateSince1970(const orv::Calendar& calendar, orv::Date date);
// The quarter of the year, 1...4.
ORV_FOUNDATION_TESTS_EXPORT qint64 orvfQuarterForDate(const orv::Calendar& calendar, orv::Date date);

// Whole units from a to b (truncated toward zero); 0 for units outside the calendar's table.
ORV_FOUNDATION_EXPORT qint64 orvfIntervalInCalendarUnit(const orv::Calendar& calendar, orv::CalendarUnit unit, orv::Date a, orv::Date b);
// Units from a to b with fractions for units larger than a day (15 January to 10 March in months is
// 1 + 17/31 + 9/31). Units smaller than a day fail a soft check and count whole units.
ORV_FOUNDATION_EXPORT double orvfCountOfCalendarUnit(const orv::Calendar& calendar, orv::CalendarUnit unit, orv::Date a, orv::Date b);

// The date moved by n units (a quarter as three months, the older week unit as weeks); units the
// calendar cannot add leave the date unchanged.
ORV_FOUNDATION_EXPORT ORVFOptionalDate orvfDateByAddingInterval(const orv::Calendar& calendar, qint64 n, orv::CalendarUnit unit,
                                                                const ORVFOptionalDate& date);
// The start of the unit containing the date; absent for an absent date and a unit without a range.
ORV_FOUNDATION_EXPORT ORVFOptionalDate orvfDateByRoundingDateDownToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                                                orv::CalendarUnit unit);
// The date itself when it starts its unit, else the start of the next unit.
ORV_FOUNDATION_EXPORT ORVFOptionalDate orvfDateByRoundingDateUpToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                                              orv::CalendarUnit unit);

// How many of the small unit fit into the large unit containing the date; 0 for an absent date,
// a large unit without a range and a small unit outside the table.
ORV_FOUNDATION_TESTS_EXPORT double orvfMaximumValueOfUnit(const orv::Calendar& calendar, orv::CalendarUnit smallUnit,
                                                          orv::CalendarUnit largeUnit, const ORVFOptionalDate& date);
// How many units a make one unit b, measured on the year containing the date: both counts in the
// year rounded up to whole numbers (except for the era), then divided.
ORV_FOUNDATION_EXPORT double orvfRatioOfCalendarUnit(const orv::Calendar& calendar, orv::CalendarUnit unitA, orv::CalendarUnit unitB,
                                                     const ORVFOptionalDate& date);

// -1 when either date is absent; 0 when both fall on the same day; otherwise -1 or 1 as a is
// earlier or later than b.
ORV_FOUNDATION_EXPORT int orvfDateOnSameDayAsDate(const orv::Calendar& calendar, const ORVFOptionalDate& a, const ORVFOptionalDate& b);

// "year"/"years", "month"/"months", "quarter"/"quarters", "week"/"weeks" (the three week units),
// localised; "unknown" for any other unit.
ORV_FOUNDATION_EXPORT QString orvfNameForCalendarUnit(orv::CalendarUnit unit, bool plural);
