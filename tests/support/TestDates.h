#pragma once
// Building dates for tests from their calendar fields.

#include "platform/Calendar.h"
#include "platform/Date.h"

#include <ostream>

namespace orvtest {

// The date with these fields in the calendar (and its time zone); the fields must name a real
// moment, or the test stops with a failed check.
orv::Date dateFromFields(const orv::Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Midnight of that day in UTC.
orv::Date utcDay(int year, int month, int day);

} // namespace orvtest

namespace orv {
// Dates in test failures read as ISO 8601 with milliseconds.
void PrintTo(const Date& date, std::ostream* out);
} // namespace orv
