#pragma once
// Date series and fiscal periods, the second half of the calendar category: lists of dates a fixed
// number of units apart, and years, quarters and months counted from a fiscal year that starts on
// any month (1...12) and day.

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/ORVFoundationExport.h"

#include <QList>

// The dates of an event on the anchor date and every `multiplier` units before and after it that
// fall from `fromDate` to `toDate` (before it, or on it when inclusive). Order: anchor within the
// range first, then the earlier dates descending, then the later ones ascending; an anchor before
// the range gives ascending dates, one after it descending dates. Absent for an absent start; an
// absent end is the calendar's now. A multiplier below 1 or a unit that does not move dates fails a
// soft check and gives an empty list.
ORV_FOUNDATION_EXPORT std::optional<QList<orv::Date>> orvfDatesOfEventsRepeatingWithUnit(const orv::Calendar& calendar,
                                                                                         orv::CalendarUnit unit, qint64 multiplier,
                                                                                         orv::Date anchor, const ORVFOptionalDate& fromDate,
                                                                                         const ORVFOptionalDate& toDate, bool inclusive);

// Steps of n units from one date towards the other, up to and including the first date that
// reaches or passes it. Aligned steps land on unit starts. Sorted ascending or descending.
ORV_FOUNDATION_EXPORT QList<orv::Date> orvfDatesAtInterval(const orv::Calendar& calendar, qint64 n, bool aligned, orv::CalendarUnit unit,
                                                           orv::Date firstDate, orv::Date secondDate, bool startingWithFirst,
                                                           bool sortAscending);

// The calendar's components of the date, with year, quarter, month and week of year counted in the
// fiscal year that starts on startMonth/startDay. The year is the one in which the fiscal year ends.
ORV_FOUNDATION_EXPORT orv::DateComponents orvfComponents(const orv::Calendar& calendar, orv::CalendarUnits units, orv::Date date,
                                                         int startMonth, int startDay);

// The start of the fiscal year, quarter or month containing the date (never later than the date);
// other units round as the plain operation does.
ORV_FOUNDATION_EXPORT ORVFOptionalDate orvfDateByRoundingDateDownToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                                                orv::CalendarUnit unit, int yearStartMonth,
                                                                                int monthStartDay);
// The date itself when it starts a fiscal year or month, else the next such start; the quarter
// answers as rounding down does; other units round up plainly.
ORV_FOUNDATION_EXPORT ORVFOptionalDate orvfDateByRoundingDateUpToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                                              orv::CalendarUnit unit, int yearStartMonth,
                                                                              int monthStartDay);
