#pragma once
// Day indexes: budget items keep their effective day as a count of days since 1970-01-01 in the
// calendar's time zone, so that an item starts on the same calendar day whatever the clock time
// of the date it was set with, across daylight-saving changes and after the zone moves.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

// The local day (in the calendar's zone) that contains the date.
ORV_ACCOUNTING_TESTS_EXPORT qint64 indexForEffectiveDate(const orv::Calendar& calendar, orv::Date date);
// Local midnight that begins the day of the index.
ORV_ACCOUNTING_TESTS_EXPORT orv::Date effectiveDateForIndex(const orv::Calendar& calendar, qint64 index);
