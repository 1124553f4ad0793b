/*
 * Checks the calendar arithmetic helpers, the ordering predicates for dates and the ISO 8601
 * reader and writer against fixed expected values. Most cases build their input and their expected
 * date with the same New York calendar, so both sides go through the same zone and daylight saving
 * rules. UTC calendars step in where a clock change or the zone's distance from the epoch would
 * blur the arithmetic. Many expectations pin what happens at the edges: short months, the 23-hour
 * day of 10 March 2024, units a helper doesn't handle, and absent dates.
 */
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Dates/NSDate_ORVFISO8601.h"
#include "Foundation/Dates/NSDate_ORVFUtilityFunctions.h"

#include "support/LogCapture.h"

#include <QDateTime>
#include <QRegularExpression>

#include "support/TestDates.h"
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Built once on first use and handed out as a const reference, so a test that has to change
// calendar state takes its own calendar by value.
const Calendar& newYorkCalendar()
{
    static const Calendar cal(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    return cal;
}

Date newYorkAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return orvtest::dateFromFields(newYorkCalendar(), year, month, day, hour, minute);
}

} // namespace

TEST(CalendarDateUtils, CompareCalendarUnits)
{
    // The expected value is the sign of a against b, but 0 has two meanings: the same unit, as in
    // era against era, and pairs that get no order, such as weekday against year or the two week
    // units against each other. The rows with several units joined by | pin how a single unit
    // compares with a whole mask.
    const struct {
        CalendarUnits a, b;
        int expected;
    } cases[] = {
        {CalendarUnitWeekOfYear, CalendarUnitMonth, -1},
        {CalendarUnitMonth, CalendarUnitWeekOfYear, 1},
        {CalendarUnitWeekOfMonth, CalendarUnitWeekOfYear, 0},
        {CalendarUnitSecond, CalendarUnitNanosecond, -1},
        {CalendarUnitSecond, CalendarUnitSecond, 0},
        {CalendarUnitEra, CalendarUnitEra, 0},
        {CalendarUnitEra, CalendarUnitYear, 1},
        {CalendarUnitYear, CalendarUnitEra, -1},
        {CalendarUnitDay, CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay, -1},
        {CalendarUnitDay, CalendarUnitWeek, -1},
        {CalendarUnitDay, CalendarUnitHour, 1},
        {CalendarUnitHour, CalendarUnitDay, -1},
        {CalendarUnitMinute, CalendarUnitHour, -1},
        {CalendarUnitMonth, CalendarUnitQuarter, -1},
        {CalendarUnitQuarter, CalendarUnitMonth, 1},
        {CalendarUnitQuarter, CalendarUnitYear, -1},
        {CalendarUnitMonth, CalendarUnitMonth | CalendarUnitDay, 1},
        {CalendarUnitWeekday, CalendarUnitYear, 0},
        {CalendarUnitNanosecond, CalendarUnitDay, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ORVFCompareCalendarUnits(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(CalendarDateUtils, AddingByUnit)
{
    const Calendar& cal = newYorkCalendar();
    // February 2023 has no 31st, so the day is pulled back to the 28th while the hour stays at 9.
    EXPECT_EQ(orvfDateByAddingInterval(cal, 1, CalendarUnitMonth, newYorkAt(2023, 1, 31, 9)), newYorkAt(2023, 2, 28, 9));
    // A quarter counts as three months, and local midnight is kept although daylight saving starts
    // in between.
    EXPECT_EQ(orvfDateByAddingInterval(cal, 1, CalendarUnitQuarter, newYorkAt(2024, 1, 15)), newYorkAt(2024, 4, 15));
    // Negative counts go back, and 29 February falls to the 28th in a year without a leap day.
    EXPECT_EQ(orvfDateByAddingInterval(cal, -2, CalendarUnitYear, newYorkAt(2024, 2, 29)), newYorkAt(2022, 2, 28));
    EXPECT_EQ(orvfDateByAddingInterval(cal, 2, CalendarUnitWeek, newYorkAt(2024, 1, 1)), newYorkAt(2024, 1, 15));
    // Adding nanoseconds has to give back a date equal to the start, not an empty result.
    EXPECT_EQ(orvfDateByAddingInterval(cal, 3, CalendarUnitNanosecond, newYorkAt(2024, 1, 1)), newYorkAt(2024, 1, 1));
    // An absent date stays absent through the addition.
    EXPECT_FALSE(orvfDateByAddingInterval(cal, 1, CalendarUnitDay, std::nullopt).has_value());
}

TEST(CalendarDateUtils, RoundingDownAndUp)
{
    const Calendar& cal = newYorkCalendar();
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, newYorkAt(2024, 5, 15, 10), CalendarUnitMonth), newYorkAt(2024, 5, 1));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, newYorkAt(2024, 5, 15, 10), CalendarUnitDay), newYorkAt(2024, 5, 16));
    // Rounding up leaves a date that already sits on the boundary where it is; it doesn't move on
    // to 1 June.
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, newYorkAt(2024, 5, 1), CalendarUnitMonth), newYorkAt(2024, 5, 1));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, newYorkAt(2024, 12, 31, 23), CalendarUnitYear), newYorkAt(2025, 1, 1));
    // 15 May 2024 is a Wednesday, and the week begins on the Sunday before it, the 12th.
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, newYorkAt(2024, 5, 15, 10), CalendarUnitWeekOfYear), newYorkAt(2024, 5, 12));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, newYorkAt(2024, 3, 9, 12), CalendarUnitDay), newYorkAt(2024, 3, 10));
    // 10 March has 23 hours in New York. Adding 24 hours to its midnight would land at 01:00 on
    // the 11th, so the expected midnight shows that the step is a calendar day.
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, newYorkAt(2024, 3, 10, 12), CalendarUnitDay), newYorkAt(2024, 3, 11));
    EXPECT_FALSE(orvfDateByRoundingDateDownToCalendarUnit(cal, std::nullopt, CalendarUnitDay).has_value());
    EXPECT_FALSE(orvfDateByRoundingDateUpToCalendarUnit(cal, std::nullopt, CalendarUnitDay).has_value());
}

TEST(CalendarDateUtils, IntervalsAndQuarters)
{
    const Calendar& cal = newYorkCalendar();
    EXPECT_EQ(orvfMonthsPerQuarter(cal), 3);
    EXPECT_EQ(orvfQuarterForDate(cal, newYorkAt(2024, 3, 31, 23)), 1);
    EXPECT_EQ(orvfQuarterForDate(cal, newYorkAt(2024, 4, 1)), 2);
    EXPECT_EQ(orvfQuarterForDate(cal, newYorkAt(2024, 12, 1)), 4);
    // In UTC the epoch is the first instant of 1970; in New York it still belongs to 31 December
    // 1969 and so to the quarter before.
    const Calendar utc(QStringLiteral("UTC"), QStringLiteral("en_US"));
    EXPECT_EQ(orvfQuartersForDateSince1970(utc, Date::fromSecondsSince1970(0)), 0);
    EXPECT_EQ(orvfQuartersForDateSince1970(utc, Date::fromQDateTime(QDateTime(QDate(1970, 4, 1), QTime(0, 0), Qt::UTC))), 1);
    // The count starts at 0 for the first quarter of 1970: 30 years of 4 quarters make 120, and 31
    // March 2000 is still in the first quarter of its year.
    EXPECT_EQ(orvfQuartersForDateSince1970(utc, Date::fromQDateTime(QDateTime(QDate(2000, 3, 31), QTime(0, 0), Qt::UTC))), 120);
    // Quarters are counted by the boundary crossed, so one day from 31 March to 1 April gives 1.
    // The next case has the same dates in months and gives 0, because no full month has passed.
    EXPECT_EQ(orvfIntervalInCalendarUnit(cal, CalendarUnitQuarter, newYorkAt(2024, 3, 31), newYorkAt(2024, 4, 1)), 1);
    EXPECT_EQ(orvfIntervalInCalendarUnit(cal, CalendarUnitMonth, newYorkAt(2024, 3, 31), newYorkAt(2024, 4, 1)), 0);
    // 19 days hold two full weeks; the remaining five days are dropped.
    EXPECT_EQ(orvfIntervalInCalendarUnit(cal, CalendarUnitWeek, newYorkAt(2024, 1, 1), newYorkAt(2024, 1, 20)), 2);
    // Going back from June 2024 to July 2021 takes two years and eleven months, which is cut
    // toward zero to -2.
    EXPECT_EQ(orvfIntervalInCalendarUnit(cal, CalendarUnitYear, newYorkAt(2024, 6, 1), newYorkAt(2021, 7, 1)), -2);
    EXPECT_EQ(orvfIntervalInCalendarUnit(cal, CalendarUnitNanosecond, newYorkAt(2024, 6, 1), newYorkAt(2021, 7, 1)), 0);
}

TEST(CalendarDateUtils, CountingWithFractions)
{
    const Calendar& cal = newYorkCalendar();
    // 47 hours make one whole day, and the rest adds no fraction: days are the smallest unit used
    // for measuring parts.
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitDay, newYorkAt(2024, 1, 1, 10), newYorkAt(2024, 1, 3, 9)), 1.0);
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitMonth, newYorkAt(2024, 1, 5), newYorkAt(2024, 1, 20)), 15.0 / 31.0);
    // In New York March is an hour short (its first nine days are not); in UTC the fractions are whole days.
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitMonth, newYorkAt(2024, 1, 15), newYorkAt(2024, 3, 10)),
                     1.0 + 17.0 / 31.0 + (9.0 * 86400) / (31.0 * 86400 - 3600));
    // The UTC counterpart of the case above: 17 days left of January out of 31, the whole of
    // February, then 9 days of March out of 31.
    const Calendar utc(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const Date utcJanuary15 = Date::fromQDateTime(QDateTime(QDate(2024, 1, 15), QTime(0, 0), Qt::UTC));
    const Date utcMarch10 = Date::fromQDateTime(QDateTime(QDate(2024, 3, 10), QTime(0, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(utc, CalendarUnitMonth, utcJanuary15, utcMarch10), 1.0 + 17.0 / 31.0 + 9.0 / 31.0);
    // Adding up the part months would give 1/31 + 28/29, about 0.998. The expected 1.0 matches one
    // month added to 31 January, which ends on 29 February.
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitMonth, newYorkAt(2024, 1, 31), newYorkAt(2024, 2, 29)), 1.0);
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitYear, newYorkAt(2020, 3, 1), newYorkAt(2024, 3, 1)), 4.0);
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitHour, newYorkAt(2024, 1, 1, 1), newYorkAt(2024, 1, 1, 4)), 3.0);

    orvtest::LogCapture log;
    // 2 hours 45 minutes come back as 2.0, without the fraction, and the call also logs a failed
    // condition. The capture has to exist before this call for the message to be seen.
    EXPECT_DOUBLE_EQ(orvfCountOfCalendarUnit(cal, CalendarUnitHour, newYorkAt(2024, 1, 1, 1, 30), newYorkAt(2024, 1, 1, 4, 15)), 2.0);
    EXPECT_TRUE(log.contains(QStringLiteral("Condition Failed: unit == NSCalendarUnitDay Units smaller than day are not supported")));
}

TEST(CalendarDateUtils, MaximumValuesAndRatios)
{
    const Calendar& cal = newYorkCalendar();
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitDay, CalendarUnitMonth, newYorkAt(2024, 2, 10)), 29.0);
    // The given date picks the actual day to measure, here the one shortened to 23 hours by the
    // clock change.
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitHour, CalendarUnitDay, newYorkAt(2024, 3, 10, 12)), 23.0);
    // The larger unit is divided by the length of the month the date lies in: 365 days over
    // January's 31, so the result isn't a plain 12.
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitMonth, CalendarUnitYear, newYorkAt(2023, 1, 10)), 365.0 / 31.0);
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitWeekOfYear, CalendarUnitYear, newYorkAt(2023, 1, 10)), 365.0 / 7.0);
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitSecond, CalendarUnitMinute, newYorkAt(2023, 1, 10)), 60.0);
    // Units without a usable size, and an absent date, give 0.0 rather than an error, so a caller
    // that divides by the result has to check for it.
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitWeekday, CalendarUnitYear, newYorkAt(2023, 1, 10)), 0.0);
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitDay, CalendarUnitEra, newYorkAt(2023, 1, 10)), 0.0);
    EXPECT_DOUBLE_EQ(orvfMaximumValueOfUnit(cal, CalendarUnitDay, CalendarUnitMonth, std::nullopt), 0.0);

    // The expected numbers equal the maximum values rounded up before dividing: 365/7 is 52.14 and
    // becomes 53, 365/31 is 11.77 and becomes 12. In February 365/28 is 13.04, hence the 14 in the
    // next case.
    EXPECT_DOUBLE_EQ(orvfRatioOfCalendarUnit(cal, CalendarUnitWeekOfYear, CalendarUnitMonth, newYorkAt(2023, 1, 10)), 53.0 / 12.0);
    EXPECT_DOUBLE_EQ(orvfRatioOfCalendarUnit(cal, CalendarUnitWeekOfYear, CalendarUnitMonth, newYorkAt(2023, 2, 10)), 53.0 / 14.0);
    EXPECT_DOUBLE_EQ(orvfRatioOfCalendarUnit(cal, CalendarUnitMonth, CalendarUnitYear, newYorkAt(2023, 1, 10)), 12.0);
    EXPECT_DOUBLE_EQ(orvfRatioOfCalendarUnit(cal, CalendarUnitWeekday, CalendarUnitYear, newYorkAt(2023, 1, 10)), 0.0);
}

TEST(CalendarDateUtils, NowTodayAndSameDay)
{
    // A calendar of its own, held by value, because the test sets the current time on it and the
    // shared one is const.
    Calendar cal = newYorkCalendar();
    orvfSetNow(cal, newYorkAt(2024, 5, 15, 17, 45));
    EXPECT_EQ(orvfNow(cal), newYorkAt(2024, 5, 15, 17, 45));
    EXPECT_EQ(orvfToday(cal), newYorkAt(2024, 5, 15));
    // Passing no date lifts the fixed time, and the current time then has to be later than the one
    // that was set.
    orvfSetNow(cal, std::nullopt);
    EXPECT_GT(orvfNow(cal), newYorkAt(2024, 5, 15));

    EXPECT_EQ(orvfDateOnSameDayAsDate(cal, newYorkAt(2024, 5, 15, 1), newYorkAt(2024, 5, 15, 23)), 0);
    EXPECT_EQ(orvfDateOnSameDayAsDate(cal, newYorkAt(2024, 5, 14, 23), newYorkAt(2024, 5, 15, 1)), -1);
    EXPECT_EQ(orvfDateOnSameDayAsDate(cal, newYorkAt(2024, 5, 16), newYorkAt(2024, 5, 15, 1)), 1);
    // With either date absent the answer is -1, the same value as for an earlier day, so -1 alone
    // doesn't prove an order.
    EXPECT_EQ(orvfDateOnSameDayAsDate(cal, std::nullopt, newYorkAt(2024, 5, 15)), -1);
    EXPECT_EQ(orvfDateOnSameDayAsDate(cal, newYorkAt(2024, 5, 15), std::nullopt), -1);
}

TEST(CalendarDateUtils, UnitNames)
{
    EXPECT_EQ(orvfNameForCalendarUnit(CalendarUnitYear, false), QStringLiteral("year"));
    EXPECT_EQ(orvfNameForCalendarUnit(CalendarUnitMonth, true), QStringLiteral("months"));
    EXPECT_EQ(orvfNameForCalendarUnit(CalendarUnitQuarter, true), QStringLiteral("quarters"));
    for (CalendarUnit week : {CalendarUnitWeek, CalendarUnitWeekOfMonth, CalendarUnitWeekOfYear})
        EXPECT_EQ(orvfNameForCalendarUnit(week, false), QStringLiteral("week"));
    // A day has no name here and falls through to "unknown", although it is a valid unit
    // elsewhere.
    EXPECT_EQ(orvfNameForCalendarUnit(CalendarUnitDay, false), QStringLiteral("unknown"));
}

TEST(DateUtilityFunctions, OrderingPredicates)
{
    const Date early(10), late(20);
    EXPECT_TRUE(orvfIsBefore(early, late));
    // Equal dates separate the strict predicates from the inclusive ones: before and after say no,
    // on-or-before and on-or-after say yes.
    EXPECT_FALSE(orvfIsBefore(early, early));
    EXPECT_TRUE(orvfIsOnOrBefore(early, early));
    EXPECT_FALSE(orvfIsOnOrBefore(late, early));
    EXPECT_TRUE(orvfIsAfter(late, early));
    EXPECT_FALSE(orvfIsAfter(late, late));
    EXPECT_TRUE(orvfIsOnOrAfter(late, late));
    EXPECT_FALSE(orvfIsOnOrAfter(early, late));
}

TEST(DateISO8601, ParsesOffsetsAndZuluAndWritesTheDefaultZone)
{
    const Date utc = Date::fromQDateTime(QDateTime(QDate(2019, 3, 7), QTime(14, 5, 9), Qt::UTC));
    EXPECT_EQ(orvfDateFromISO8601String(QStringLiteral("2019-03-07T14:05:09Z")), utc);
    // A clock at +0100 runs an hour ahead of UTC, so the same wall time is an instant 3600 seconds
    // earlier; -0800 moves it 8 hours later.
    EXPECT_EQ(orvfDateFromISO8601String(QStringLiteral("2019-03-07T14:05:09+0100")), utc.addingTimeInterval(-3600));
    EXPECT_EQ(orvfDateFromISO8601String(QStringLiteral("2019-03-07T14:05:09-0800")), utc.addingTimeInterval(8 * 3600));
    EXPECT_FALSE(orvfDateFromISO8601String(QStringLiteral("2019-03-07")).has_value());
    EXPECT_FALSE(orvfDateFromISO8601String(QStringLiteral("yesterday")).has_value());
    EXPECT_FALSE(orvfDateFromISO8601String(QString()).has_value());

    const QString written = orvfISO8601StringFromDate(utc);
    // The zone depends on the machine, so the text is checked for its shape and then read back,
    // not compared with a fixed string.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d{4}$")).match(written).hasMatch())
        << written.toStdString();
    EXPECT_EQ(orvfDateFromISO8601String(written), utc);
    EXPECT_EQ(orvfISO8601String(utc), written);
}
