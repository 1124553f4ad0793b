#pragma once
// Recurrence rules of common payment schedules (weekly, every two weeks, twice a month, monthly,
// quarterly, twice a year, yearly), made from payment days or so that a given date is a payment
// date, and the number of payments a rule makes per year.
//
// Rules have interval 1 and anchor index 0 unless stated. Weekdays are 1 (Sunday) to 7
// (Saturday). A month number 0 in a rule's month list stands for the twelfth month (in a
// quarterly rule, the third month of each quarter).

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <optional>

using ORVFOptionalNumber = std::optional<qint64>;

// Weekly on weekday w (Friday when absent); nothing for a weekday outside 1...7.
ORV_FOUNDATION_EXPORT std::optional<ORVFDateRecurrenceRule> scheduleForWeeklyPayments(ORVFOptionalNumber weekday);
// Every two weeks on weekday w, on the absolute grid; nothing for a weekday outside 1...7.
ORV_FOUNDATION_EXPORT std::optional<ORVFDateRecurrenceRule> scheduleForBiweeklyPayments(ORVFOptionalNumber weekday);
// Monthly on two days: d1 (1 when absent) and d2 (when absent, d1 + 14 for d1 in 1...17, else the
// month's last day, -1).
ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule scheduleForSemiMonthlyPayments(ORVFOptionalNumber firstDay, ORVFOptionalNumber secondPayment);
// Monthly on day d (1 when absent).
ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule scheduleForMonthlyPayments(ORVFOptionalNumber day);
ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule scheduleForQuarterlyPayments();
// Yearly on two days of the year: d1 (1 when absent) and d2 (when absent, d1 + 182 for d1 in
// 1...183, else the year's last day, -1).
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule scheduleForSemiAnnualPayments(ORVFOptionalNumber firstDayOfYear,
                                                                                 ORVFOptionalNumber secondPayment);
// Yearly on one day of two months: day and m1 (1 when absent), m2 (when absent, m1 + 6 for m1 in
// 1...6, else 12).
ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule scheduleForSemiAnnualPaymentsMonth1Month2(ORVFOptionalNumber day, ORVFOptionalNumber month1,
                                                                                       ORVFOptionalNumber month2);
// Yearly on one day of one month (1 each when absent).
ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule scheduleForAnnualPayments(ORVFOptionalNumber month, ORVFOptionalNumber day);

// Schedules on which the given date (read in the calendar) is a payment date.
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule absoluteScheduleForWeeklyPaymentsIncludingDate(orv::Date date,
                                                                                                  const orv::Calendar& calendar);
ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule absoluteScheduleForBiweeklyPaymentsIncludingDate(orv::Date date,
                                                                                              const orv::Calendar& calendar);
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule absoluteScheduleForMonthlyPaymentsIncludingDate(orv::Date date,
                                                                                                   const orv::Calendar& calendar);
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule absoluteScheduleForSemiMonthlyPaymentsIncludingDate(orv::Date date, orv::Date andDate,
                                                                                                       const orv::Calendar& calendar);
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule absoluteScheduleForQuarterlyPaymentsIncludingDate(orv::Date date,
                                                                                                     const orv::Calendar& calendar);
// The second month is that of the second date, or six months after the first date's.
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule
absoluteScheduleForSemiAnnualPaymentsIncludingDate(orv::Date date, const std::optional<orv::Date>& andDate, const orv::Calendar& calendar);
ORV_FOUNDATION_TESTS_EXPORT ORVFDateRecurrenceRule absoluteScheduleForAnnualPaymentsIncludingDate(orv::Date date,
                                                                                                  const orv::Calendar& calendar);

// Payments per year: floor(base / interval) times the number of payment days in one period
// (weekly 52, every two weeks 26, twice a month 24, monthly 12, quarterly 4, daily 365); 0 for
// another frequency and for an interval below 1.
ORV_FOUNDATION_EXPORT qint64 numberOfPaymentPeriodsPerYear(const ORVFDateRecurrenceRule& rule);
