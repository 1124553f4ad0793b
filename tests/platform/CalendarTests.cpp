/*
 * Checks dates and calendar arithmetic against fixed instants, for the most part in New York with
 * the en_US locale, where weeks start on Sunday and daylight saving time makes some days 23 or 25
 * hours long. The helper at() turns local fields into a Date, so tables can state input and
 * expected result as wall-clock times. The shared calendar is constant; tests that change settings
 * work on a copy or on a calendar of their own.
 */
#include "platform/Calendar.h"

#include <QDateTime>
#include <QVariant>

#include <gtest/gtest.h>

#include "support/TestDates.h"
#include <thread>

using namespace orv;

namespace {

// Created on first use and shared by the tests. Being const, it can't carry a changed setting from
// one test into another.
const Calendar& newYork()
{
    static const Calendar calendar(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    return calendar;
}

// Takes wall-clock fields in the given calendar's time zone, so at(2024, 5, 15) is midnight in New
// York and not in UTC.
Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, const Calendar& cal = newYork())
{
    return orvtest::dateFromFields(cal, year, month, day, hour, minute, second);
}

} // namespace

TEST(CalendarUnit, KeepsTheStoredValues)
{
    // Each unit is a single bit, from 2 up to 16384, which is what lets units be combined with |
    // in the tests below.
    const std::pair<CalendarUnit, quint64> units[] = {
        {CalendarUnitEra, 2},           {CalendarUnitYear, 4},
        {CalendarUnitMonth, 8},         {CalendarUnitDay, 16},
        {CalendarUnitHour, 32},         {CalendarUnitMinute, 64},
        {CalendarUnitSecond, 128},      {CalendarUnitWeek, 256},
        {CalendarUnitWeekday, 512},     {CalendarUnitWeekdayOrdinal, 1024},
        {CalendarUnitQuarter, 2048},    {CalendarUnitWeekOfMonth, 4096},
        {CalendarUnitWeekOfYear, 8192}, {CalendarUnitYearForWeekOfYear, 16384},
    };
    for (const auto& [unit, value] : units)
        EXPECT_EQ(quint64(unit), value);
}

TEST(Date, CountsSecondsFromTheReferenceDate)
{
    EXPECT_EQ(Date().toQDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // From 1970 to 2001 there are 31 years with 8 leap days, 11323 days in all, and 11323 * 86400
    // = 978307200.
    EXPECT_EQ(Date::fromSecondsSince1970(978307200.0), Date());
    EXPECT_EQ(Date::fromQDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), Qt::UTC)).timeIntervalSinceReferenceDate(), 86401.0);
    EXPECT_LT(Date(5), Date(6));
    EXPECT_EQ(Date(5).addingTimeInterval(2.5), Date(7.5));
    EXPECT_EQ(QVariant::fromValue(Date(12)).value<Date>(), Date(12));
    EXPECT_LT(Date::distantPast(), Date());
    EXPECT_GT(Date::distantFuture(), Date::now());
}

TEST(Calendar, ReadsComponents)
{
    const DateComponents c =
        newYork().components(CalendarUnitEra | CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay | CalendarUnitHour
                                 | CalendarUnitMinute | CalendarUnitSecond | CalendarUnitWeekday | CalendarUnitWeekdayOrdinal
                                 | CalendarUnitQuarter | CalendarUnitWeekOfYear | CalendarUnitYearForWeekOfYear,
                             at(2024, 2, 29, 13, 45, 10));
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.hour, 13);
    EXPECT_EQ(c.minute, 45);
    EXPECT_EQ(c.second, 10);
    EXPECT_EQ(c.weekday, 5); // Thursday
    // The Thursdays of February 2024 fall on 1, 8, 15, 22 and 29, so this is the fifth.
    EXPECT_EQ(c.weekdayOrdinal, 5);
    EXPECT_EQ(c.quarter, 1);
    // Week 1 starts on Sunday 31 December 2023. The week of 29 February starts on the 25th, 56
    // days later, which makes it week 9.
    EXPECT_EQ(c.weekOfYear, 9);
    EXPECT_EQ(c.yearForWeekOfYear, 2024);
    // A unit that wasn't asked for stays undefined in the result.
    EXPECT_FALSE(c.isDefined(CalendarUnitWeekOfMonth));
}

TEST(Calendar, AddingClampsToTheMonthEndAndKeepsTheTimeOfDay)
{
    // The month, quarter and year rows begin on a day that the target month lacks, such as 31
    // January plus a month, and end on the last day of that month. The week, day and second rows
    // cross a year or day boundary instead.
    const struct {
        Date from;
        CalendarUnit unit;
        int amount;
        Date expected;
    } cases[] = {
        {at(2023, 1, 31, 10, 30), CalendarUnitMonth, 1, at(2023, 2, 28, 10, 30)},
        {at(2024, 1, 31, 10, 30), CalendarUnitMonth, 1, at(2024, 2, 29, 10, 30)},
        {at(2024, 3, 31), CalendarUnitMonth, 1, at(2024, 4, 30)},
        {at(2024, 3, 31), CalendarUnitMonth, -1, at(2024, 2, 29)},
        {at(2024, 1, 31), CalendarUnitQuarter, 1, at(2024, 4, 30)},
        {at(2024, 2, 29), CalendarUnitYear, 1, at(2025, 2, 28)},
        {at(2024, 12, 30), CalendarUnitWeekOfYear, 1, at(2025, 1, 6)},
        {at(2024, 12, 30), CalendarUnitWeek, 2, at(2025, 1, 13)},
        {at(2024, 12, 31), CalendarUnitDay, 1, at(2025, 1, 1)},
        {at(2024, 5, 15, 23, 59, 59), CalendarUnitSecond, 1, at(2024, 5, 16)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newYork().dateByAddingUnit(c.unit, c.amount, c.from), c.expected) << c.unit << " " << c.amount;

    DateComponents several;
    several.month = 1;
    several.day = 1;
    // A month from 31 January is clamped to 29 February, and the extra day leads to 1 March.
    // Components with nothing defined leave the date as it is.
    EXPECT_EQ(newYork().dateByAddingComponents(several, at(2024, 1, 31)), at(2024, 3, 1));
    EXPECT_EQ(newYork().dateByAddingComponents(DateComponents(), at(2024, 1, 31)), at(2024, 1, 31));
}

TEST(Calendar, DaysAcrossDaylightSavingChangesKeepTheWallClock)
{
    const Calendar& cal = newYork();
    // Clocks go forward on 10 March 2024 and back on 3 November, so these days last 23 and 25
    // hours.
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitDay, at(2024, 3, 10, 12))->duration, 23 * 3600.0);
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitDay, at(2024, 11, 3, 12))->duration, 25 * 3600.0);
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitDay, at(2024, 11, 4, 12))->duration, 24 * 3600.0);
    // Adding a day keeps noon at noon, although just 23 hours pass. Adding 24 hours counts elapsed
    // time and arrives at 13:00.
    EXPECT_EQ(cal.dateByAddingUnit(CalendarUnitDay, 1, at(2024, 3, 9, 12)), at(2024, 3, 10, 12));
    EXPECT_EQ(at(2024, 3, 10, 12).timeIntervalSince(at(2024, 3, 9, 12)), 23 * 3600.0);
    EXPECT_EQ(cal.dateByAddingUnit(CalendarUnitHour, 24, at(2024, 3, 9, 12)), at(2024, 3, 10, 13));
    // Those 23 hours still count as one whole day, because the difference follows the wall clock.
    EXPECT_EQ(cal.components(CalendarUnitDay, at(2024, 3, 9, 12), at(2024, 3, 10, 12)).day, 1);
    EXPECT_EQ(cal.secondsFromGMT(at(2024, 1, 15)), -5 * 3600);
    EXPECT_EQ(cal.secondsFromGMT(at(2024, 7, 15)), -4 * 3600);
    // The hour of the change: 01:30 EDT and the following 01:30 EST are different hours.
    const Date firstHalfPastOne = at(2024, 11, 3, 0, 30).addingTimeInterval(3600);
    const Date secondHalfPastOne = firstHalfPastOne.addingTimeInterval(3600);
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitHour, firstHalfPastOne)->start, firstHalfPastOne.addingTimeInterval(-1800));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitHour, secondHalfPastOne)->start, secondHalfPastOne.addingTimeInterval(-1800));
}

TEST(Calendar, ADayWhoseMidnightIsSkippedStartsAtItsFirstInstant)
{
    // In São Paulo daylight saving time began at midnight on 4 November 2018: the day began at 01:00.
    const Calendar saoPaulo(QStringLiteral("America/Sao_Paulo"), QStringLiteral("pt_BR"));
    DateComponents noon;
    noon.year = 2018;
    noon.month = 11;
    noon.day = 4;
    noon.hour = 12;
    // Noon exists on this day, unlike midnight, so the date can be built without touching the gap.
    const Date date = *saoPaulo.dateFromComponents(noon);
    const auto day = saoPaulo.rangeOfUnit(CalendarUnitDay, date);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(saoPaulo.component(CalendarUnitHour, day->start), 1);
    EXPECT_EQ(saoPaulo.component(CalendarUnitDay, day->start), 4);
    EXPECT_EQ(day->duration, 23 * 3600.0);
    // The month still starts on the 1st at midnight, before the change. The hour is left undefined
    // here and counts as 0.
    EXPECT_EQ(saoPaulo.rangeOfUnit(CalendarUnitMonth, date)->start, *saoPaulo.dateFromComponents([] {
        DateComponents first;
        first.year = 2018;
        first.month = 11;
        first.day = 1;
        return first;
    }()));
}

TEST(Calendar, DifferencesAreWholeAndTruncatedTowardZero)
{
    const Calendar& cal = newYork();
    // These instants are 47 hours apart, one whole day and a remainder. Swapping them gives -1 and
    // not -2, since the remainder is cut off toward zero.
    EXPECT_EQ(cal.components(CalendarUnitDay, at(2024, 1, 1, 10), at(2024, 1, 3, 9)).day, 1);
    EXPECT_EQ(cal.components(CalendarUnitDay, at(2024, 1, 3, 9), at(2024, 1, 1, 10)).day, -1);
    // The larger unit is taken first: 15 January to 15 February is one month, and from there to 10
    // March it is 24 days.
    const DateComponents monthsAndDays = cal.components(CalendarUnitMonth | CalendarUnitDay, at(2024, 1, 15), at(2024, 3, 10));
    EXPECT_EQ(monthsAndDays.month, 1);
    EXPECT_EQ(monthsAndDays.day, 24);
    // Two quarters lead to 15 July; the third would end on 15 October, one day too late.
    EXPECT_EQ(cal.components(CalendarUnitQuarter, at(2024, 1, 15), at(2024, 10, 14)).quarter, 2);
    // The fourth year would be complete on 29 February 2024, so one day is missing.
    EXPECT_EQ(cal.components(CalendarUnitYear, at(2020, 2, 29), at(2024, 2, 28)).year, 3);
    EXPECT_EQ(cal.components(CalendarUnitWeekOfYear, at(2024, 1, 1), at(2024, 1, 22)).weekOfYear, 3);
    EXPECT_EQ(cal.components(CalendarUnitEra, at(2024, 1, 1), at(2024, 1, 22)).era, 0);
}

TEST(Calendar, RangesOfUnitsStartOnTheFirstWeekday)
{
    // A copy, because the first weekday is changed below.
    Calendar cal = newYork();
    const Date wednesday = at(2024, 5, 15, 10);
    EXPECT_EQ(cal.firstWeekday(), 1);
    // Weekday 1 is Sunday, so the week of Wednesday 15 May starts on the 12th. With Monday as the
    // first day it starts on the 13th.
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitWeekOfYear, wednesday)->start, at(2024, 5, 12));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitWeekOfYear, wednesday)->duration, 7 * 86400.0);
    cal.setFirstWeekday(2);
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitWeek, wednesday)->start, at(2024, 5, 13));
    EXPECT_EQ(cal.firstWeekday(), 2);
    cal.setLocaleId(QStringLiteral("de_DE"));
    EXPECT_EQ(cal.firstWeekday(), 2); // an explicit choice outlives the locale

    const struct {
        CalendarUnit unit;
        Date start;
        double days;
    } cases[] = {
        {CalendarUnitDay, at(2024, 5, 15), 1},   {CalendarUnitMonth, at(2024, 5, 1), 31},   {CalendarUnitQuarter, at(2024, 4, 1), 91},
        {CalendarUnitYear, at(2024, 1, 1), 366}, {CalendarUnitWeekday, at(2024, 5, 15), 1},
    };
    for (const auto& c : cases) {
        const auto range = newYork().rangeOfUnit(c.unit, wednesday);
        ASSERT_TRUE(range.has_value()) << c.unit;
        EXPECT_EQ(range->start, c.start) << c.unit;
        // The tolerance of one hour would absorb a single daylight saving change inside a range.
        EXPECT_NEAR(range->duration, c.days * 86400.0, 3600.0) << c.unit;
    }
    EXPECT_EQ(newYork().rangeOfUnit(CalendarUnitHour, at(2024, 5, 15, 10, 42, 7))->start, at(2024, 5, 15, 10));
    EXPECT_EQ(newYork().rangeOfUnit(CalendarUnitMinute, at(2024, 5, 15, 10, 42, 7))->start, at(2024, 5, 15, 10, 42));
    EXPECT_FALSE(newYork().rangeOfUnit(CalendarUnitEra, wednesday).has_value());
    EXPECT_FALSE(newYork().rangeOfUnit(CalendarUnitNanosecond, wednesday).has_value());
    EXPECT_EQ(newYork().startOfDay(at(2024, 5, 15, 23, 59)), at(2024, 5, 15));
}

TEST(Calendar, YearForWeekOfYearSpansWholeWeeks)
{
    // In the US rule (Sunday, one day) week 1 of 2025 starts on Sunday 29 December 2024.
    const auto range = newYork().rangeOfUnit(CalendarUnitYearForWeekOfYear, at(2025, 6, 1));
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->start, at(2024, 12, 29));
    // The end is exclusive: 52 weeks after 29 December 2024 is 28 December 2025, where the next
    // week year starts.
    EXPECT_EQ(range->start.addingTimeInterval(range->duration), at(2025, 12, 28));
}

TEST(Calendar, ValueRangesAndOrdinality)
{
    const Calendar& cal = newYork();
    // A range is a first value and a length, not a first and a last value: hours are {0, 24} for 0
    // to 23, and the months of the second quarter are {4, 3} for April to June.
    EXPECT_EQ(cal.maximumRangeOfUnit(CalendarUnitMonth), (Calendar::Range{1, 12}));
    EXPECT_EQ(cal.maximumRangeOfUnit(CalendarUnitDay), (Calendar::Range{1, 31}));
    EXPECT_EQ(cal.maximumRangeOfUnit(CalendarUnitHour), (Calendar::Range{0, 24}));
    EXPECT_EQ(cal.maximumRangeOfUnit(CalendarUnitMinute), (Calendar::Range{0, 60}));
    EXPECT_EQ(cal.maximumRangeOfUnit(CalendarUnitQuarter), (Calendar::Range{1, 4}));
    EXPECT_EQ(cal.maximumRangeOfUnit(CalendarUnitWeekday), (Calendar::Range{1, 7}));
    // The smallest range covers the shortest month, hence 28 days.
    EXPECT_EQ(cal.minimumRangeOfUnit(CalendarUnitDay), (Calendar::Range{1, 28}));
    EXPECT_FALSE(cal.maximumRangeOfUnit(CalendarUnitNanosecond).has_value());

    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitDay, CalendarUnitMonth, at(2024, 2, 10)), (Calendar::Range{1, 29}));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitDay, CalendarUnitYear, at(2023, 2, 10)), (Calendar::Range{1, 365}));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitMonth, CalendarUnitYear, at(2024, 2, 10)), (Calendar::Range{1, 12}));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitMonth, CalendarUnitQuarter, at(2024, 5, 10)), (Calendar::Range{4, 3}));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitHour, CalendarUnitDay, at(2024, 5, 10)), (Calendar::Range{0, 24}));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitWeekday, CalendarUnitWeek, at(2024, 5, 10)), (Calendar::Range{1, 7}));
    EXPECT_EQ(cal.rangeOfUnit(CalendarUnitWeekOfYear, CalendarUnitYear, at(2024, 5, 10)), (Calendar::Range{1, 52}));

    // Ordinals count from 1 even where the unit's values start at 0: 13:05 lies in the 14th hour
    // of the day, and 1 February is day 31 + 1 = 32 of the year.
    EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnitDay, CalendarUnitMonth, at(2024, 5, 15, 10)), 15);
    EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnitDay, CalendarUnitYear, at(2024, 2, 1)), 32);
    EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnitQuarter, CalendarUnitYear, at(2024, 5, 1)), 2);
    EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnitHour, CalendarUnitDay, at(2024, 5, 1, 13, 5)), 14);
    EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnitWeekOfMonth, CalendarUnitMonth, at(2024, 5, 15)), 3);
    EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnitMonth, CalendarUnitYear, at(2024, 12, 31, 23)), 12);
}

TEST(Calendar, FindsTheNextMatchingDate)
{
    const Calendar& cal = newYork();
    // Builds components that define nothing but the listed fields, so the search is free in the
    // others.
    const auto pattern = [](std::initializer_list<std::pair<CalendarUnit, qint64>> fields) {
        DateComponents c;
        for (const auto& [unit, value] : fields)
            c.setValue(unit, value);
        return c;
    };
    // The search excludes its starting point: from 15 February at midnight, day 15 is found on 15
    // March going forward and on 15 January going back. Smaller units that are left open give the
    // start of the day, hour or minute found. A pattern that can't be met in the given direction,
    // such as 30 February or the year 2020 after 2024, gives no date.
    const struct {
        DateComponents pattern;
        Date after;
        bool backwards;
        std::optional<Date> expected;
    } cases[] = {
        {pattern({{CalendarUnitDay, 15}}), at(2024, 1, 20, 10), false, at(2024, 2, 15)},
        {pattern({{CalendarUnitDay, 15}}), at(2024, 1, 20, 10), true, at(2024, 1, 15)},
        {pattern({{CalendarUnitDay, 15}}), at(2024, 2, 15), false, at(2024, 3, 15)},
        {pattern({{CalendarUnitDay, 15}}), at(2024, 2, 15), true, at(2024, 1, 15)},
        {pattern({{CalendarUnitWeekday, 2}}), at(2024, 5, 15, 10), false, at(2024, 5, 20)},
        {pattern({{CalendarUnitMonth, 2}, {CalendarUnitDay, 29}}), at(2024, 3, 1), false, at(2028, 2, 29)},
        {pattern({{CalendarUnitHour, 9}}), at(2024, 5, 15, 10), false, at(2024, 5, 16, 9)},
        {pattern({{CalendarUnitMinute, 30}}), at(2024, 5, 15, 10, 40), false, at(2024, 5, 15, 11, 30)},
        {pattern({{CalendarUnitWeekday, 6}, {CalendarUnitWeekdayOrdinal, 2}}), at(2024, 5, 1), false, at(2024, 5, 10)},
        {pattern({{CalendarUnitYear, 2020}}), at(2024, 5, 1), false, std::nullopt},
        {pattern({{CalendarUnitYear, 2020}}), at(2024, 5, 1), true, at(2020, 12, 31)},
        {pattern({{CalendarUnitMonth, 2}, {CalendarUnitDay, 29}}), at(2024, 3, 1), true, at(2024, 2, 29)},
        {pattern({{CalendarUnitMonth, 2}, {CalendarUnitDay, 30}}), at(2024, 3, 1), false, std::nullopt},
        {pattern({{CalendarUnitMonth, 12}, {CalendarUnitDay, 31}}), at(2024, 3, 1), true, at(2023, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cal.nextDate(c.after, c.pattern, c.backwards), c.expected) << c.after.timeIntervalSinceReferenceDate();
    // 20 May 2024 is a Monday in May, so both fields match. The hour isn't part of the pattern and
    // doesn't count.
    EXPECT_TRUE(cal.date(at(2024, 5, 20, 7), pattern({{CalendarUnitWeekday, 2}, {CalendarUnitMonth, 5}})));
    EXPECT_FALSE(cal.date(at(2024, 5, 21, 7), pattern({{CalendarUnitWeekday, 2}})));
}

TEST(Calendar, SettingTheDayFindsTheNextSuchDay)
{
    const Calendar& cal = newYork();
    // Day 15 has passed on 20 January, so the result moves to February and keeps 10:00. Asking for
    // the day it already is returns the same date.
    EXPECT_EQ(cal.dateBySettingUnit(CalendarUnitDay, 15, at(2024, 1, 20, 10)), at(2024, 2, 15, 10));
    EXPECT_EQ(cal.dateBySettingUnit(CalendarUnitDay, 20, at(2024, 1, 20, 10)), at(2024, 1, 20, 10));
    EXPECT_EQ(cal.dateBySettingUnit(CalendarUnitDay, 25, at(2024, 1, 20)), at(2024, 1, 25));
    // April has no 31st, and the result is the day after its end, 1 May, not 31 May.
    EXPECT_EQ(cal.dateBySettingUnit(CalendarUnitDay, 31, at(2024, 4, 5)), at(2024, 5, 1));
    EXPECT_FALSE(cal.dateBySettingUnit(CalendarUnitMonth, 3, at(2024, 4, 5)).has_value());
}

TEST(Calendar, SettingsAndTheNowOverride)
{
    Calendar cal(QStringLiteral("Europe/Paris"), QStringLiteral("fr_FR"));
    EXPECT_EQ(cal.timeZoneId(), QStringLiteral("Europe/Paris"));
    EXPECT_EQ(cal.firstWeekday(), 2);
    EXPECT_EQ(cal.minimumDaysInFirstWeek(), 4);
    // An unknown zone is refused and the former one stays in effect.
    EXPECT_FALSE(cal.setTimeZoneId(QStringLiteral("Mars/Olympus")));
    EXPECT_EQ(cal.timeZoneId(), QStringLiteral("Europe/Paris"));
    EXPECT_TRUE(cal.setTimeZoneId(QStringLiteral("Asia/Tokyo")));
    EXPECT_EQ(cal.secondsFromGMT(Date()), 9 * 3600);

    const Date fixed(123456.0);
    cal.setNow(fixed);
    EXPECT_EQ(cal.now(), fixed);
    // The fixed time is copied along with the calendar. Setting nullopt afterwards returns cal to
    // the real clock.
    const Calendar copy = cal;
    EXPECT_EQ(copy.now(), fixed);
    cal.setNow(std::nullopt);
    // 700000000 seconds after the reference date is in March 2023, so the running clock has to be
    // later than that.
    EXPECT_GT(cal.now(), Date(700000000.0));

    EXPECT_TRUE(newYork().isDateInWeekend(at(2024, 5, 18, 12)));
    EXPECT_FALSE(newYork().isDateInWeekend(at(2024, 5, 20, 12)));
    EXPECT_TRUE(newYork().isDate(at(2024, 5, 20, 1), at(2024, 5, 20, 23)));
    // One hour apart but on different days, while the pair above is 22 hours apart on the same
    // day.
    EXPECT_FALSE(newYork().isDate(at(2024, 5, 20, 23), at(2024, 5, 21, 0)));
}

TEST(Calendar, OneCalendarServesSeveralThreads)
{
    const Calendar cal(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    // The lambda holds a reference to cal, which therefore has to outlive both threads. Each
    // thread writes to a flag of its own, and a flag that has become false stays false.
    const auto work = [&cal](int month, bool* ok) {
        for (int i = 0; i < 300; ++i) {
            // Days run from 1 to 28, which exist in any month, and noon stays clear of the
            // daylight saving changes in March and November.
            const Date date = at(2024, month, 1 + i % 28, 12, 0, 0, cal);
            *ok = *ok && cal.component(CalendarUnitMonth, date) == month && cal.component(CalendarUnitDay, date) == 1 + i % 28;
        }
    };
    bool firstOk = true, secondOk = true;
    std::thread first(work, 3, &firstOk);
    std::thread second(work, 11, &secondOk);
    first.join();
    second.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
}
