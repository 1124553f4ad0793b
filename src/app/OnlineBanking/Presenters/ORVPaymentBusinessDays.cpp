/*
 * Turns a count of business days into calendar days and moves the date once by the total. Both
 * directions split the count the same way: each full five days add a weekend, and the remaining
 * days add another only when they run into one. The overloads taking a service read the numbers
 * from it and delegate to the arithmetic.
 */
#include "OnlineBanking/Presenters/ORVPaymentBusinessDays.h"

#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"

#include <algorithm>

namespace {

// Weekdays are numbered from Sunday 1 to Saturday 7, and the comparisons below rely on it.
constexpr qint64 businessDaysSunday = 1;
constexpr qint64 businessDaysSaturday = 7;
constexpr qint64 businessDaysPerWeek = 5;
constexpr qint64 weekendDays = 2;

orv::Date businessDaysAdding(const orv::Calendar& calendar, orv::Date date, qint64 days)
{
    // The date comes back unmoved when the calendar yields no result.
    return calendar.dateByAddingUnit(orv::CalendarUnitDay, days, date).value_or(date);
}

} // namespace

orv::Date orvPaymentEarliestReceivedDate(const orv::Calendar& calendar, orv::Date sendDate, qint64 minimumProcessingDays)
{
    const qint64 days = minimumProcessingDays;
    const qint64 weeks = days / businessDaysPerWeek;
    const qint64 rest = days - businessDaysPerWeek * weeks;
    const qint64 weekday = calendar.component(orv::CalendarUnitWeekday, sendDate);
    qint64 extra = 0;
    // Sunday needs one day to reach Monday, Saturday two. Thursday (5) with 3 days gives 8, so 2
    // are added and the date moves 5 days, to Tuesday.
    if (weekday == businessDaysSunday)
        extra = 1;
    else if (weekday + rest >= businessDaysSaturday)
        extra = weekendDays;
    return businessDaysAdding(calendar, sendDate, days + weekendDays * weeks + extra);
}

orv::Date orvPaymentEarliestReceivedDate(const orv::Calendar& calendar, orv::Date sendDate, const ORVCAccountingOFXPaymentService* service)
{
    if (!service)
        return sendDate;
    return orvPaymentEarliestReceivedDate(calendar, sendDate, service->minimumCheckProcessingDays());
}

orv::Date orvPaymentFundsWithdrawalDate(const orv::Calendar& calendar, orv::Date dueDate, qint64 minimumProcessingDays,
                                        qint64 withdrawalDaysOffset)
{
    // Must come before the subtraction, which would turn -1 into an extra processing day.
    if (withdrawalDaysOffset == -1)
        return dueDate;
    // An offset above the processing days would move the withdrawal past the due date.
    const qint64 days = std::max<qint64>(0, minimumProcessingDays - withdrawalDaysOffset);
    const qint64 weeks = days / businessDaysPerWeek;
    const qint64 rest = days - businessDaysPerWeek * weeks;
    const qint64 weekday = calendar.component(orv::CalendarUnitWeekday, dueDate);
    qint64 extra = 0;
    // Counting back, Saturday is one day from Friday and Sunday two. A Monday (2) with 1 day gives
    // 1, so the date moves back 3 days, to Friday.
    if (weekday == businessDaysSaturday)
        extra = 1;
    else if (weekday - rest < 2)
        extra = weekendDays;
    return businessDaysAdding(calendar, dueDate, -(days + weekendDays * weeks + extra));
}

orv::Date orvPaymentFundsWithdrawalDate(const orv::Calendar& calendar, orv::Date dueDate, const ORVCAccountingOFXPaymentService* service)
{
    if (!service)
        return dueDate;
    return orvPaymentFundsWithdrawalDate(calendar, dueDate, service->minimumCheckProcessingDays(), service->withdrawalDaysOffset());
}
