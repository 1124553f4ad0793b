#pragma once
// Six fixed interval types given as small integers (stored as such): rounding a date down to the
// start of such an interval, adding and counting intervals, their names and their number per year.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Calendar.h"

#include <QString>

#include <optional>

enum ORVFCalendarIntervalType : qint32 {
    ORVFCalendarIntervalTypeWeek = 0,
    ORVFCalendarIntervalTypeTwoWeeks = 1,
    ORVFCalendarIntervalTypeMonth = 2,
    ORVFCalendarIntervalTypeQuarter = 3,
    ORVFCalendarIntervalTypeYear = 4,
    ORVFCalendarIntervalTypeDay = 5,
};

// 52, 26, 12, 4, 1, 365; 0 for an unknown type.
ORV_FOUNDATION_TESTS_EXPORT quint64 intervalCountInYear(const orv::Calendar& calendar, qint32 type);
// The singular for a count of 1, the plural for 2 or more, capitalised on request ("Two Weeks");
// "unknown" for a count below 1 and for an unknown type.
ORV_FOUNDATION_TESTS_EXPORT QString calendarUnitNameForIntervalType(const orv::Calendar& calendar, qint32 type, bool capitalize,
                                                                    qint64 unitCount);
// The start of the interval containing the date, at the start of a day. Weeks start on Sunday
// whatever the calendar's first weekday; two-week intervals are every other such week, counted
// without regard to year ends so that they stay 14 days apart. Empty for an unknown type.
ORV_FOUNDATION_TESTS_EXPORT std::optional<orv::Date> dateByRoundingDownDate(const orv::Calendar& calendar, orv::Date date, qint32 type);
// The date moved by count intervals; unchanged for an unknown type.
ORV_FOUNDATION_TESTS_EXPORT orv::Date dateByAddingInterval(const orv::Calendar& calendar, qint32 type, qint64 count, orv::Date date);
// Whole intervals from start to end; 0 for an unknown type.
ORV_FOUNDATION_TESTS_EXPORT qint64 numberOfIntervals(const orv::Calendar& calendar, qint32 type, orv::Date start, orv::Date end);
// Both dates have the same year, month and day in the calendar.
ORV_FOUNDATION_TESTS_EXPORT bool dateOnSameDayAsDate(const orv::Calendar& calendar, orv::Date a, orv::Date b);
