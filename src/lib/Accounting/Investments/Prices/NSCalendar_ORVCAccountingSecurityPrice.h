#pragma once
// Price days: a security price belongs to a calendar day, numbered as the whole days since
// 1 January 1970 counted in the calendar's time zone.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"

namespace orv {
class Calendar;
}

// ⌊(seconds since 1970 + the zone's offset at the date) ÷ 86400⌋.
ORV_ACCOUNTING_TESTS_EXPORT qint64 orvcIndexForPriceDate(const orv::Calendar& calendar, orv::Date date);
// The start of that day in the calendar's time zone (up to an offset change within the day).
ORV_ACCOUNTING_EXPORT orv::Date orvcPriceDateForIndex(const orv::Calendar& calendar, qint64 index);
