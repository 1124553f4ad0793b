#pragma once
// Cutting a date interval into consecutive calendar-aligned pieces, as the price update
// downloads history: the boundaries are the calendar's dates `interval` units apart between
// the interval's start and end (Foundation's date series), counted from the start when
// ascending and from the end otherwise, aligned to unit starts when asked; the last boundary is
// the first that reaches or passes the other end, so the outer pieces may reach beyond the
// interval.

#include "Finance/ORVFinanceExport.h"
#include "Finance/Quotes/ORVSDateInterval.h"
#include "platform/Calendar.h"

#include <functional>

// The number of pieces the walk below makes with the same arguments (boundaries minus one).
ORV_FINANCE_TESTS_EXPORT qint64 orvsNumberIterationsWithDateInterval(const orv::Calendar& calendar, const ORVSDateInterval& dateInterval,
                                                                     bool ascending, bool aligned, orv::CalendarUnit unit,
                                                                     quint64 interval);

// Calls `block` for each piece in order (ascending: from the start on; descending: from the end
// back), each piece running forward in time; setting `stop` ends the walk after that call. A
// null block walks without calls.
using ORVSDateIntervalBlock = std::function<void(const ORVSDateInterval& piece, bool& stop)>;
ORV_FINANCE_TESTS_EXPORT void orvsEnumerateDateInterval(const orv::Calendar& calendar, const ORVSDateInterval& dateInterval, bool ascending,
                                                        bool aligned, orv::CalendarUnit unit, quint64 interval,
                                                        const ORVSDateIntervalBlock& block);
