#pragma once
// Calendar helpers of report pages.
#include "platform/Calendar.h"
#include "platform/CalendarUnit.h"
#include "platform/Date.h"

// The unit in which a span of dates is best labelled and stepped: the number of whole days from
// start to end, counted by the calendar (a day across a daylight-saving change is one day), below
// 32 gives the day, below 731 the month, otherwise the year. An end before the start gives the day.
orv::CalendarUnit bestDisplayUnitBetweenStartDate(const orv::Calendar& calendar, orv::Date startDate, orv::Date endDate);
