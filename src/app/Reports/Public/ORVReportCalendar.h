#pragma once
// Calendar helpers of report pages.
#include "platform/Calendar.h"
#include "platform/CalendarUnit.h"
#include "platform/Date.h"

#include <QList>

#include <functional>

// The unit in which a span of dates is best labelled and stepped: the number of whole days from
// start to end, counted by the calendar (a day across a daylight-saving change is one day), below
// 32 gives the day, below 731 the month, otherwise the year. An end before the start gives the day.
orv::CalendarUnit bestDisplayUnitBetweenStartDate(const orv::Calendar& calendar, orv::Date startDate, orv::Date endDate);

// The month boundaries of the two years that end with the month of `now`: the first of the month
// two years before the end of this month, each first of a month after it, and the end of this
// month (25 dates). The list stops early, still ending with the end, once `cancelled` answers true.
QList<orv::Date> monthBoundariesOfTwoYearsTo(const orv::Calendar& calendar, orv::Date now, const std::function<bool()>& cancelled = {});
