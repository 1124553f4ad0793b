/*
 * Builds recurrence rules for payment schedules and counts the payments a rule makes in a year.
 * The schedule functions differ only in the frequency, the interval, the anchor and the day or
 * month lists they hand to makeRule. Those that take a date first read its weekday, day or month
 * through the calendar, so the same instant can give another rule under another calendar. The
 * count works the other way: it reads a finished rule and derives the number from its frequency,
 * interval and lists. No state is kept between calls.
 */
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"

using orv::CalendarUnitMonth;
using orv::CalendarUnitQuarter;
using orv::CalendarUnitWeekOfYear;
using orv::CalendarUnitYear;
using DayList = ORVFDateRecurrenceRule::DayList;
using NumberList = ORVFDateRecurrenceRule::NumberList;

namespace {

constexpr qint64 Friday = 6;

// Callers fill this by position, so the order of the fields must not change: {{}, {15}, {6}, {}}
// means day 15 of month 6. An empty list leaves that part of the rule unrestricted by the
// schedule.
struct Lists {
    DayList daysOfTheWeek;
    NumberList daysOfTheMonth;
    NumberList monthsOfTheYear;
    NumberList daysOfTheYear;
};

ORVFDateRecurrenceRule makeRule(qint64 frequency, qint64 interval, qint64 anchorIndex, bool absolute, const Lists& lists)
{
    // The two literal empty lists fill constructor parameters that no schedule here sets. They
    // must keep their places, or the days of the year would land in another list.
    return ORVFDateRecurrenceRule(frequency, interval, anchorIndex, absolute, lists.daysOfTheWeek, lists.daysOfTheMonth,
                                  lists.monthsOfTheYear, {}, lists.daysOfTheYear, {});
}

std::optional<DayList> paymentWeekday(ORVFOptionalNumber weekday)
{
    // The default is applied before the range check, so an absent weekday passes as 6, while a
    // given 0 or 8 is refused.
    const qint64 day = weekday.value_or(Friday);
    if (day < 1 || day > 7)
        return std::nullopt;
    return DayList{ORVFDateRecurrenceDayOfWeek(day, 0)};
}

qint64 componentOf(const orv::Calendar& calendar, orv::CalendarUnit unit, orv::Date date)
{
    return calendar.component(unit, date);
}

// An absent list and an empty one both count as 0, which lets the caller fall through to the next
// list.
template <typename List>
qint64 countOf(const std::optional<List>& list)
{
    return list ? list->size() : 0;
}

} // namespace

std::optional<ORVFDateRecurrenceRule> scheduleForWeeklyPayments(ORVFOptionalNumber weekday)
{
    const std::optional<DayList> days = paymentWeekday(weekday);
    if (!days)
        return std::nullopt;
    return makeRule(CalendarUnitWeekOfYear, 1, 0, false, {*days, {}, {}, {}});
}

std::optional<ORVFDateRecurrenceRule> scheduleForBiweeklyPayments(ORVFOptionalNumber weekday)
{
    const std::optional<DayList> days = paymentWeekday(weekday);
    if (!days)
        return std::nullopt;
    // With an interval of 2, every other week is a payment week. The absolute flag and anchor 0
    // settle which ones, without a date from the caller.
    return makeRule(CalendarUnitWeekOfYear, 2, 0, true, {*days, {}, {}, {}});
}

ORVFDateRecurrenceRule scheduleForSemiMonthlyPayments(ORVFOptionalNumber firstDay, ORVFOptionalNumber secondPayment)
{
    const qint64 first = firstDay.value_or(1);
    // The limit of 17 keeps the derived day within the longest month: 1 gives 15 and 17 gives 31,
    // while 18 would give 32 and so takes -1, the last day. A first day below 1 also takes -1.
    // Days passed in are not checked.
    const qint64 second = secondPayment.value_or(first >= 1 && first <= 17 ? first + 14 : -1);
    return makeRule(CalendarUnitMonth, 1, 0, false, {{}, {first, second}, {}, {}});
}

ORVFDateRecurrenceRule scheduleForMonthlyPayments(ORVFOptionalNumber day)
{
    return makeRule(CalendarUnitMonth, 1, 0, false, {{}, {day.value_or(1)}, {}, {}});
}

ORVFDateRecurrenceRule scheduleForQuarterlyPayments()
{
    // No list is filled, so the rule carries just the quarter frequency and leaves the payment day
    // open.
    return makeRule(CalendarUnitQuarter, 1, 0, false, {});
}

ORVFDateRecurrenceRule scheduleForSemiAnnualPayments(ORVFOptionalNumber firstDayOfYear, ORVFOptionalNumber secondPayment)
{
    const qint64 first = firstDayOfYear.value_or(1);
    // The same pattern as for two days a month, with 365 as the bound: 1 gives 183, 183 gives 365,
    // and 184 falls back to -1.
    const qint64 second = secondPayment.value_or(first >= 1 && first <= 183 ? first + 182 : -1);
    return makeRule(CalendarUnitYear, 1, 0, false, {{}, {}, {}, {first, second}});
}

ORVFDateRecurrenceRule scheduleForSemiAnnualPaymentsMonth1Month2(ORVFOptionalNumber day, ORVFOptionalNumber month1,
                                                                 ORVFOptionalNumber month2)
{
    const qint64 first = month1.value_or(1);
    // Month 3 pairs with 9 and month 6 with 12. From 7 on, adding six would leave the year, so
    // December is used.
    const qint64 second = month2.value_or(first >= 1 && first <= 6 ? first + 6 : 12);
    return makeRule(CalendarUnitYear, 1, 0, false, {{}, {day.value_or(1)}, {first, second}, {}});
}

ORVFDateRecurrenceRule scheduleForAnnualPayments(ORVFOptionalNumber month, ORVFOptionalNumber day)
{
    return makeRule(CalendarUnitYear, 1, 0, false, {{}, {day.value_or(1)}, {month.value_or(1)}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForWeeklyPaymentsIncludingDate(orv::Date date, const orv::Calendar& calendar)
{
    // Taking the weekday from the date itself keeps it in the calendar's range, so no check is
    // needed and a rule is always returned, unlike in scheduleForWeeklyPayments.
    const DayList days{ORVFDateRecurrenceDayOfWeek(componentOf(calendar, orv::CalendarUnitWeekday, date), 0)};
    return makeRule(CalendarUnitWeekOfYear, 1, 0, true, {days, {}, {}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForBiweeklyPaymentsIncludingDate(orv::Date date, const orv::Calendar& calendar)
{
    const DayList days{ORVFDateRecurrenceDayOfWeek(componentOf(calendar, orv::CalendarUnitWeekday, date), 0)};
    // The weekday alone leaves two possible alternations of weeks. The anchor picks the one that
    // holds the given date; it must be computed with the same frequency and interval as the rule
    // below, or it would index a different grid.
    const qint64 anchor = ORVFDateRecurrenceRule::anchorIndexForAbsoluteRecurrenceWithFrequency(CalendarUnitWeekOfYear, 2, date, calendar);
    return makeRule(CalendarUnitWeekOfYear, 2, anchor, true, {days, {}, {}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForMonthlyPaymentsIncludingDate(orv::Date date, const orv::Calendar& calendar)
{
    return makeRule(CalendarUnitMonth, 1, 0, true, {{}, {componentOf(calendar, orv::CalendarUnitDay, date)}, {}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForSemiMonthlyPaymentsIncludingDate(orv::Date date, orv::Date andDate, const orv::Calendar& calendar)
{
    // Only the day numbers of the two dates are used; their months and years have no effect on the
    // rule.
    const NumberList days{componentOf(calendar, orv::CalendarUnitDay, date), componentOf(calendar, orv::CalendarUnitDay, andDate)};
    return makeRule(CalendarUnitMonth, 1, 0, false, {{}, days, {}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForQuarterlyPaymentsIncludingDate(orv::Date date, const orv::Calendar& calendar)
{
    const qint64 day = componentOf(calendar, orv::CalendarUnitDay, date);
    const qint64 month = componentOf(calendar, orv::CalendarUnitMonth, date);
    // The remainder is the month's place within its quarter: August (8) gives 2, the second month,
    // and December (12) gives 0, which stands for the third.
    return makeRule(CalendarUnitQuarter, 1, 0, false, {{}, {day}, {month % 3}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForSemiAnnualPaymentsIncludingDate(orv::Date date, const std::optional<orv::Date>& andDate,
                                                                          const orv::Calendar& calendar)
{
    const qint64 day = componentOf(calendar, orv::CalendarUnitDay, date);
    const qint64 month = componentOf(calendar, orv::CalendarUnitMonth, date);
    // The remainder wraps past the year's end: September (9) gives 3. June (6) gives 0, which the
    // rule reads as the twelfth month. Only the month of the second date counts; the payment day
    // comes from the first.
    const qint64 secondMonth = andDate ? componentOf(calendar, orv::CalendarUnitMonth, *andDate) : (month + 6) % 12;
    return makeRule(CalendarUnitYear, 1, 0, false, {{}, {day}, {month, secondMonth}, {}});
}

ORVFDateRecurrenceRule absoluteScheduleForAnnualPaymentsIncludingDate(orv::Date date, const orv::Calendar& calendar)
{
    const qint64 day = componentOf(calendar, orv::CalendarUnitDay, date);
    const qint64 month = componentOf(calendar, orv::CalendarUnitMonth, date);
    return makeRule(CalendarUnitYear, 1, 0, false, {{}, {day}, {month}, {}});
}

qint64 numberOfPaymentPeriodsPerYear(const ORVFDateRecurrenceRule& rule)
{
    // Keeps the division at the end from dividing by zero and refuses negative intervals.
    if (rule.interval() < 1)
        return 0;
    qint64 base = 0;
    qint64 times = 1;
    switch (rule.frequency()) {
    case CalendarUnitYear:
        base = 1;
        // The first filled list wins and the lists are not multiplied with each other. A rule for
        // one day in months 3 and 9 has no days of the year or weeks, so its two months give 2.
        if (countOf(rule.daysOfTheYear()) > 0)
            times = countOf(rule.daysOfTheYear());
        else if (countOf(rule.weeksOfTheYear()) > 0)
            times = countOf(rule.weeksOfTheYear());
        else if (countOf(rule.monthsOfTheYear()) > 0)
            times = countOf(rule.monthsOfTheYear());
        break;
    case CalendarUnitMonth:
        base = 12;
        // Days of the month take precedence over weekdays. A weekday counts once per month here,
        // whatever its recurrence within the month.
        if (countOf(rule.daysOfTheMonth()) > 0)
            times = countOf(rule.daysOfTheMonth());
        else if (countOf(rule.daysOfTheWeek()) > 0)
            times = countOf(rule.daysOfTheWeek());
        break;
    case orv::CalendarUnitDay:
        base = 365;
        break;
    case CalendarUnitQuarter:
        // The lists are not looked at for a quarterly rule, so it counts as one payment per
        // quarter even when it names a day and a month.
        base = 4;
        break;
    case CalendarUnitWeekOfYear:
        base = 52;
        if (countOf(rule.daysOfTheWeek()) > 0)
            times = countOf(rule.daysOfTheWeek());
        break;
    default:
        return 0;
    }
    // The integer division comes first and drops the remainder: a rule for two days every 5 months
    // gives 12 / 5 * 2 = 4. A yearly rule with interval 2 gives 0.
    return base / rule.interval() * times;
}
