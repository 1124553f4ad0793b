/*
 * Checks date series and fiscal-period arithmetic on a Berlin calendar. Expected dates are built
 * from local calendar fields by berlinAt, and series are turned into short strings by days so that
 * they compare with literal lists. The fiscal tests pass the month and day on which the year
 * starts, first with 1 April, then with 1 January as a cross-check against the plain calendar,
 * then with start days that some months lack.
 */
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

#include "support/LogCapture.h"

#include "support/TestDates.h"
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Built once and shared by the tests as a const reference, so a test that needs to change the
// calendar must take its own copy. The US locale affects the week numbering.
const Calendar& berlinCalendar()
{
    static const Calendar cal(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    return cal;
}

// Without an hour this is local midnight in Berlin, not midnight UTC.
Date berlinAt(int year, int month, int day, int hour = 0)
{
    return orvtest::dateFromFields(berlinCalendar(), year, month, day, hour);
}

// Writes dates without zero padding and drops the time of day. A missing series becomes the single
// entry nil, which keeps it apart from an empty one. The order is kept, because the tests check it
// too.
QStringList days(const std::optional<QList<Date>>& dates)
{
    QStringList out;
    if (!dates)
        return {QStringLiteral("nil")};
    for (Date date : *dates) {
        const DateComponents c = berlinCalendar().components(CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay, date);
        out.append(QStringLiteral("%1-%2-%3").arg(c.year).arg(c.month).arg(c.day));
    }
    return out;
}

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromLatin1(item));
    return out;
}

} // namespace

TEST(DateSeries, EventsAroundAnAnchor)
{
    const Calendar& cal = berlinCalendar();
    // The window opens on 1 January 2024. Results start at the anchor and go back to the window
    // start, then go forward from the anchor: 15 March, February, January, then April and May. An
    // anchor past the end gives only the backward run, and one before the start only the forward
    // run. The inclusive flag decides whether an event exactly on the end counts, as the two rows
    // anchored on 15 May show.
    const struct {
        Date anchor;
        Date end;
        bool inclusive;
        QStringList expected;
    } cases[] = {
        {berlinAt(2024, 3, 15), berlinAt(2024, 6, 1), false, list({"2024-3-15", "2024-2-15", "2024-1-15", "2024-4-15", "2024-5-15"})},
        {berlinAt(2024, 8, 15), berlinAt(2024, 6, 1), false, list({"2024-5-15", "2024-4-15", "2024-3-15", "2024-2-15", "2024-1-15"})},
        {berlinAt(2023, 11, 15), berlinAt(2024, 6, 1), false, list({"2024-1-15", "2024-2-15", "2024-3-15", "2024-4-15", "2024-5-15"})},
        {berlinAt(2024, 5, 15), berlinAt(2024, 5, 15), true, list({"2024-5-15", "2024-4-15", "2024-3-15", "2024-2-15", "2024-1-15"})},
        {berlinAt(2024, 5, 15), berlinAt(2024, 5, 15), false, list({"2024-4-15", "2024-3-15", "2024-2-15", "2024-1-15"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days(orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitMonth, 1, c.anchor, berlinAt(2024, 1, 1), c.end, c.inclusive)),
                  c.expected);
    // Steps of two days from 1 January land exactly on the inclusive end, 7 January.
    EXPECT_EQ(days(orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitDay, 2, berlinAt(2024, 1, 1), berlinAt(2024, 1, 1),
                                                      berlinAt(2024, 1, 7), true)),
              list({"2024-1-1", "2024-1-3", "2024-1-5", "2024-1-7"}));
}

TEST(DateSeries, EventsGuardTheirArguments)
{
    // A copy, because setNow below changes the calendar and the shared one must stay as it is.
    Calendar cal = berlinCalendar();
    orvtest::LogCapture log;
    // A missing start gives no series at all, whereas a reversed range further down gives an empty
    // one. Both leave a message in the log.
    EXPECT_FALSE(
        orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitMonth, 1, berlinAt(2024, 3, 15), std::nullopt, berlinAt(2024, 6, 1), false)
            .has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Can't pass nil for fromDate")));

    EXPECT_EQ(days(orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitMonth, 1, berlinAt(2024, 3, 15), berlinAt(2024, 6, 1),
                                                      berlinAt(2024, 1, 1), false)),
              QStringList());
    EXPECT_TRUE(log.contains(QStringLiteral("fromDate must not be after toDate")));

    // Without an end date the series runs up to the calendar's current time. With that set to 20
    // March, the event of 15 April is left out.
    cal.setNow(berlinAt(2024, 3, 20));
    EXPECT_EQ(days(orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitMonth, 1, berlinAt(2024, 1, 15), berlinAt(2024, 1, 1), std::nullopt,
                                                      false)),
              list({"2024-1-15", "2024-2-15", "2024-3-15"}));

    // Steps that cannot move would never end.
    EXPECT_EQ(days(orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitMonth, 0, berlinAt(2024, 1, 15), berlinAt(2024, 1, 1),
                                                      berlinAt(2024, 6, 1), false)),
              QStringList());
    EXPECT_EQ(days(orvfDatesOfEventsRepeatingWithUnit(cal, CalendarUnitNanosecond, 1, berlinAt(2024, 1, 15), berlinAt(2024, 1, 1),
                                                      berlinAt(2024, 6, 1), false)),
              QStringList());
}

TEST(DateSeries, DatesAtAnInterval)
{
    const Calendar& cal = berlinCalendar();
    // The first flag moves later dates to the start of the unit, so 10 January is followed by 1
    // March, not 10 March. The series goes one step past the end: after 1 May comes 1 July, beyond
    // 1 June.
    EXPECT_EQ(days(orvfDatesAtInterval(cal, 2, true, CalendarUnitMonth, berlinAt(2024, 1, 10), berlinAt(2024, 6, 1), true, true)),
              list({"2024-1-10", "2024-3-1", "2024-5-1", "2024-7-1"}));
    EXPECT_EQ(days(orvfDatesAtInterval(cal, 2, false, CalendarUnitMonth, berlinAt(2024, 1, 10), berlinAt(2024, 6, 1), true, true)),
              list({"2024-1-10", "2024-3-10", "2024-5-10", "2024-7-10"}));
    // The last flag set to false only reverses the order; the dates are those of the call before.
    EXPECT_EQ(days(orvfDatesAtInterval(cal, 2, false, CalendarUnitMonth, berlinAt(2024, 1, 10), berlinAt(2024, 6, 1), true, false)),
              list({"2024-7-10", "2024-5-10", "2024-3-10", "2024-1-10"}));
    // With the flag before last set to false, counting starts at the end date and goes backward:
    // 20 June, its month start 1 June, then two months at a time to 1 December, one step before
    // the range. The list is still returned in ascending order.
    EXPECT_EQ(days(orvfDatesAtInterval(cal, 2, true, CalendarUnitMonth, berlinAt(2024, 1, 10), berlinAt(2024, 6, 20), false, true)),
              list({"2023-12-1", "2024-2-1", "2024-4-1", "2024-6-1", "2024-6-20"}));
    // Even an empty range yields the start and one step past it.
    EXPECT_EQ(days(orvfDatesAtInterval(cal, 1, false, CalendarUnitDay, berlinAt(2024, 1, 10), berlinAt(2024, 1, 10), true, true)),
              list({"2024-1-10", "2024-1-11"}));
    // A step of zero cannot advance, so only the start date comes back.
    EXPECT_EQ(days(orvfDatesAtInterval(cal, 0, false, CalendarUnitDay, berlinAt(2024, 1, 10), berlinAt(2024, 2, 10), true, true)),
              list({"2024-1-10"}));
}

TEST(FiscalPeriods, AprilFirstYear)
{
    const Calendar& cal = berlinCalendar();
    // 15 February 2020 lies in the fiscal year that began on 1 April 2019. Its quarters start in
    // April, July, October and January, so the current one began on 1 January 2020.
    const Date date = berlinAt(2020, 2, 15, 13);
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, date, CalendarUnitYear, 4, 1), berlinAt(2019, 4, 1));
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, date, CalendarUnitQuarter, 4, 1), berlinAt(2020, 1, 1));
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, date, CalendarUnitMonth, 4, 1), berlinAt(2020, 2, 1));
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, date, CalendarUnitDay, 4, 1), berlinAt(2020, 2, 15));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, date, CalendarUnitYear, 4, 1), berlinAt(2020, 4, 1));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, date, CalendarUnitMonth, 4, 1), berlinAt(2020, 3, 1));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, date, CalendarUnitQuarter, 4, 1), berlinAt(2020, 1, 1));
    // A date already on a boundary is returned as it is, while 13:00 on 15 February rounds up to
    // the next midnight.
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, berlinAt(2020, 4, 1), CalendarUnitYear, 4, 1), berlinAt(2020, 4, 1));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, date, CalendarUnitDay, 4, 1), berlinAt(2020, 2, 16));
    // A missing date gives a missing result.
    EXPECT_FALSE(orvfDateByRoundingDateDownToCalendarUnit(cal, std::nullopt, CalendarUnitYear, 4, 1).has_value());

    // Counting April as 1 makes February month 11, and (11 - 1) / 3 + 1 gives quarter 4. The year
    // is named after the calendar year it ends in, hence 2020. The day stays 15 because these
    // months start on the first.
    const DateComponents c = orvfComponents(cal, CalendarUnitYear | CalendarUnitQuarter | CalendarUnitMonth | CalendarUnitDay, date, 4, 1);
    EXPECT_EQ(c.month, 11);
    EXPECT_EQ(c.quarter, 4);
    EXPECT_EQ(c.year, 2020);
    EXPECT_EQ(c.day, 15);
    // The fiscal year that starts on 1 April 2019 is 2020 from its first day.
    EXPECT_EQ(orvfComponents(cal, CalendarUnitYear, berlinAt(2019, 4, 1), 4, 1).year, 2020);
    // One hour before the new fiscal year begins, the old number still applies.
    EXPECT_EQ(orvfComponents(cal, CalendarUnitYear, berlinAt(2019, 3, 31, 23), 4, 1).year, 2019);
    EXPECT_EQ(orvfComponents(cal, CalendarUnitQuarter | CalendarUnitMonth, berlinAt(2019, 4, 1), 4, 1).quarter, 1);
    // Weeks count from the one that holds 1 April 2019, a Monday. 31 December is 274 days later,
    // 39 full weeks and a day, which makes it week 40.
    EXPECT_EQ(orvfComponents(cal, CalendarUnitWeekOfYear, berlinAt(2019, 4, 1), 4, 1).weekOfYear, 1);
    EXPECT_EQ(orvfComponents(cal, CalendarUnitWeekOfYear, berlinAt(2019, 4, 8), 4, 1).weekOfYear, 2);
    EXPECT_EQ(orvfComponents(cal, CalendarUnitWeekOfYear, berlinAt(2019, 12, 31), 4, 1).weekOfYear, 40);
}

TEST(FiscalPeriods, CalendarYearStartMatchesThePlainCalendar)
{
    const Calendar& cal = berlinCalendar();
    constexpr CalendarUnits units = CalendarUnitYear | CalendarUnitQuarter | CalendarUnitMonth | CalendarUnitWeekOfYear;
    // Steps of five days and an hour shift both weekday and time of day, so the samples reach
    // varied positions in the week across a common year and a leap year.
    for (Date date = berlinAt(2023, 1, 1, 12); date < berlinAt(2025, 1, 1); date = date.addingTimeInterval(5 * 86400 + 3600)) {
        const DateComponents fiscal = orvfComponents(cal, units, date, 1, 1);
        const DateComponents plain = cal.components(units, date);
        EXPECT_EQ(fiscal.year, plain.year);
        EXPECT_EQ(fiscal.quarter, plain.quarter);
        EXPECT_EQ(fiscal.month, plain.month);
        EXPECT_EQ(fiscal.weekOfYear, plain.weekOfYear) << date.timeIntervalSinceReferenceDate();
    }
}

TEST(FiscalPeriods, MonthsStartingMidMonthNeverRoundDownToALaterDate)
{
    const Calendar& cal = berlinCalendar();
    // 10 February comes before that month's 15th, so it still belongs to the period begun on 15
    // January; using its own calendar month would give a start later than the date.
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2020, 2, 10), CalendarUnitMonth, 4, 15), berlinAt(2020, 1, 15));
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2020, 2, 15, 9), CalendarUnitMonth, 4, 15), berlinAt(2020, 2, 15));
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2020, 2, 10), CalendarUnitYear, 4, 15), berlinAt(2019, 4, 15));
    // The same holds for years: 10 April 2020 precedes the start day and falls in the year begun
    // in 2019, while 16 April is already in the new one.
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2020, 4, 10), CalendarUnitYear, 4, 15), berlinAt(2019, 4, 15));
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2020, 4, 16), CalendarUnitYear, 4, 15), berlinAt(2020, 4, 15));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, berlinAt(2020, 2, 10), CalendarUnitMonth, 4, 15), berlinAt(2020, 2, 15));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, berlinAt(2020, 2, 15), CalendarUnitMonth, 4, 15), berlinAt(2020, 2, 15));
    EXPECT_EQ(orvfDateByRoundingDateUpToCalendarUnit(cal, berlinAt(2020, 2, 10), CalendarUnitYear, 4, 15), berlinAt(2020, 4, 15));
    // A start day that February lacks begins that fiscal month on 1 March.
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2023, 3, 1, 8), CalendarUnitMonth, 1, 31), berlinAt(2023, 3, 1));
    // The period begun on 31 January runs through the end of February, so 27 February rounds down
    // to it.
    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, berlinAt(2023, 2, 27), CalendarUnitMonth, 1, 31), berlinAt(2023, 1, 31));

    // Day 29 is missing from February 2023 but present in 2024, and day 31 is missing from several
    // months, so the sweep over both years crosses those cases. The extra two hours per step vary
    // the time of day.
    for (int startDay : {1, 10, 29, 31}) {
        for (Date date = berlinAt(2023, 1, 1, 7); date < berlinAt(2024, 12, 31); date = date.addingTimeInterval(3 * 86400 + 7200)) {
            for (CalendarUnit unit : {CalendarUnitYear, CalendarUnitQuarter, CalendarUnitMonth}) {
                const ORVFOptionalDate down = orvfDateByRoundingDateDownToCalendarUnit(cal, date, unit, 7, startDay);
                // Must hold before the value is dereferenced below.
                ASSERT_TRUE(down.has_value());
                EXPECT_LE(*down, date) << "day " << startDay << " unit " << unit;
                if (unit != CalendarUnitQuarter) {
                    const ORVFOptionalDate up = orvfDateByRoundingDateUpToCalendarUnit(cal, date, unit, 7, startDay);
                    EXPECT_GE(*up, date) << "day " << startDay << " unit " << unit;
                    // A rounded-up date has to be the start of a period itself, so rounding it
                    // down again must not move it.
                    EXPECT_EQ(orvfDateByRoundingDateDownToCalendarUnit(cal, *up, unit, 7, startDay), up);
                }
            }
        }
    }
}
