/*
 * Checks the numbered interval types (week, two weeks, month, quarter, year, day): their yearly
 * counts and names, rounding down to an interval's start, and adding and counting intervals. A US
 * and a German calendar run through the same rounding cases, so the results mustn't depend on the
 * locale's own first weekday. Unknown type numbers have a defined result in each of these helpers,
 * but not the same one.
 */
#include "Foundation/Dates/NSCalendar_ORVFCalendarInterval.h"

#include <gtest/gtest.h>

#include "support/TestDates.h"
#include <set>

using namespace orv;

namespace {

const Calendar& usCalendar()
{
    static const Calendar cal(QStringLiteral("America/Chicago"), QStringLiteral("en_US"));
    return cal;
}

const Calendar& germanCalendar()
{
    static const Calendar cal(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    return cal;
}

Date at(const Calendar& cal, int year, int month, int day, int hour = 0)
{
    return orvtest::dateFromFields(cal, year, month, day, hour);
}

} // namespace

TEST(CalendarInterval, CountsPerYearAndNames)
{
    const Calendar& cal = usCalendar();
    // Indexed by the type's number: 0 is a week, 1 two weeks, 2 a month, 3 a quarter, 4 a year and
    // 5 a day. Reordering the types would break this table and the names below.
    const quint64 perYear[] = {52, 26, 12, 4, 1, 365};
    for (qint32 type = 0; type < 6; ++type)
        EXPECT_EQ(intervalCountInYear(cal, type), perYear[type]);
    EXPECT_EQ(intervalCountInYear(cal, 6), 0u);
    EXPECT_EQ(intervalCountInYear(cal, -1), 0u);

    // A count of 1 gives the singular and larger counts the plural, while zero, negative counts
    // and unknown types give "unknown". Two weeks read the same for 1 as for 5, apart from the
    // capitals.
    const struct {
        qint32 type;
        bool capitalize;
        qint64 count;
        const char* expected;
    } names[] = {
        {2, true, 3, "Months"},    {2, false, 1, "month"},    {2, false, 0, "unknown"}, {1, false, 1, "two weeks"},
        {1, true, 5, "Two Weeks"}, {1, false, 0, "unknown"},  {0, true, 1, "Week"},     {5, false, 2, "days"},
        {4, true, 1, "Year"},      {3, false, 2, "quarters"}, {6, false, 1, "unknown"}, {2, false, -4, "unknown"},
    };
    for (const auto& n : names)
        EXPECT_EQ(calendarUnitNameForIntervalType(cal, n.type, n.capitalize, n.count), QString::fromLatin1(n.expected))
            << n.type << " " << n.count;
}

TEST(CalendarInterval, RoundsDownToIntervalStarts)
{
    for (const Calendar* cal : {&usCalendar(), &germanCalendar()}) {
        const Date wednesday = at(*cal, 2024, 5, 15, 16);
        // Sunday 12 May is expected from the German calendar too, although weeks in Germany begin
        // on Monday.
        EXPECT_EQ(dateByRoundingDownDate(*cal, wednesday, ORVFCalendarIntervalTypeWeek), at(*cal, 2024, 5, 12));
        EXPECT_EQ(dateByRoundingDownDate(*cal, wednesday, ORVFCalendarIntervalTypeMonth), at(*cal, 2024, 5, 1));
        EXPECT_EQ(dateByRoundingDownDate(*cal, wednesday, ORVFCalendarIntervalTypeQuarter), at(*cal, 2024, 4, 1));
        EXPECT_EQ(dateByRoundingDownDate(*cal, at(*cal, 2024, 12, 31), ORVFCalendarIntervalTypeQuarter), at(*cal, 2024, 10, 1));
        EXPECT_EQ(dateByRoundingDownDate(*cal, wednesday, ORVFCalendarIntervalTypeYear), at(*cal, 2024, 1, 1));
        EXPECT_EQ(dateByRoundingDownDate(*cal, wednesday, ORVFCalendarIntervalTypeDay), at(*cal, 2024, 5, 15));
        // An unknown type has no start to round to, so the result is empty; adding such an
        // interval gives the date back instead.
        EXPECT_FALSE(dateByRoundingDownDate(*cal, wednesday, 9).has_value());
        // Week 2 of 2024 (US numbering) starts a fortnight; week 3 belongs to it.
        EXPECT_EQ(dateByRoundingDownDate(*cal, at(*cal, 2024, 1, 17), ORVFCalendarIntervalTypeTwoWeeks), at(*cal, 2024, 1, 7));
        // A date in week 2 itself goes back to the same Sunday as the one in week 3 above.
        EXPECT_EQ(dateByRoundingDownDate(*cal, at(*cal, 2024, 1, 9), ORVFCalendarIntervalTypeTwoWeeks), at(*cal, 2024, 1, 7));
    }
}

TEST(CalendarInterval, FortnightsStayFourteenDaysApartAcrossYearEnds)
{
    // 2020 has 53 ISO weeks: week 53 and the next year's week 1 are both odd.
    for (const Calendar* cal : {&usCalendar(), &germanCalendar()}) {
        // The set folds the up to fourteen days of a fortnight into one start and keeps the starts
        // in ascending order, which the walk below needs.
        std::set<double> starts;
        // Steps by calendar day from noon, so a clock change can't make the loop skip a date or
        // visit it twice. The range covers the ends of 2019, 2020 and 2021.
        for (Date day = at(*cal, 2019, 11, 1, 12); day < at(*cal, 2022, 3, 1); day = *cal->dateByAddingUnit(CalendarUnitDay, 1, day)) {
            const Date start = *dateByRoundingDownDate(*cal, day, ORVFCalendarIntervalTypeTwoWeeks);
            EXPECT_LE(start, day);
            // Weekday 1 is Sunday.
            EXPECT_EQ(cal->component(CalendarUnitWeekday, start), 1);
            starts.insert(start.timeIntervalSinceReferenceDate());
        }
        // Starts at the second entry so that there is a previous one to compare with.
        for (auto it = std::next(starts.begin()); it != starts.end(); ++it) {
            const Date previous(*std::prev(it));
            // Compares by adding 14 calendar days, since a fortnight with a clock change isn't 14
            // times 86400 seconds long.
            EXPECT_EQ(*cal->dateByAddingUnit(CalendarUnitDay, 14, previous), Date(*it));
        }
    }
}

TEST(CalendarInterval, AddsAndCountsIntervals)
{
    const Calendar& cal = usCalendar();
    const Date start = at(cal, 2024, 1, 31, 9);
    EXPECT_EQ(dateByAddingInterval(cal, ORVFCalendarIntervalTypeWeek, 2, start), at(cal, 2024, 2, 14, 9));
    EXPECT_EQ(dateByAddingInterval(cal, ORVFCalendarIntervalTypeTwoWeeks, 1, start), at(cal, 2024, 2, 14, 9));
    EXPECT_EQ(dateByAddingInterval(cal, ORVFCalendarIntervalTypeMonth, 1, start), at(cal, 2024, 2, 29, 9));
    // Three months on from 31 January is 30 April, as April has no 31st; the hour stays at 9
    // across the start of daylight saving.
    EXPECT_EQ(dateByAddingInterval(cal, ORVFCalendarIntervalTypeQuarter, 1, start), at(cal, 2024, 4, 30, 9));
    EXPECT_EQ(dateByAddingInterval(cal, ORVFCalendarIntervalTypeYear, -1, start), at(cal, 2023, 1, 31, 9));
    EXPECT_EQ(dateByAddingInterval(cal, ORVFCalendarIntervalTypeDay, 1, start), at(cal, 2024, 2, 1, 9));
    // An unknown type leaves the date unchanged.
    EXPECT_EQ(dateByAddingInterval(cal, 17, 1, start), start);

    // 21 days hold one full fortnight but three full weeks.
    EXPECT_EQ(numberOfIntervals(cal, ORVFCalendarIntervalTypeTwoWeeks, at(cal, 2024, 1, 1), at(cal, 2024, 1, 22)), 1);
    EXPECT_EQ(numberOfIntervals(cal, ORVFCalendarIntervalTypeWeek, at(cal, 2024, 1, 1), at(cal, 2024, 1, 22)), 3);
    // By 14 September seven full months have passed since 15 January, one day short of eight, and
    // seven months hold two full quarters.
    EXPECT_EQ(numberOfIntervals(cal, ORVFCalendarIntervalTypeQuarter, at(cal, 2024, 1, 15), at(cal, 2024, 9, 14)), 2);
    EXPECT_EQ(numberOfIntervals(cal, ORVFCalendarIntervalTypeMonth, at(cal, 2024, 1, 15), at(cal, 2024, 9, 14)), 7);
    EXPECT_EQ(numberOfIntervals(cal, ORVFCalendarIntervalTypeYear, at(cal, 2024, 1, 15), at(cal, 2022, 1, 14)), -2);
    // Noon to noon is 23 hours here because of the clock change, and still counts as one day.
    EXPECT_EQ(numberOfIntervals(cal, ORVFCalendarIntervalTypeDay, at(cal, 2024, 3, 9, 12), at(cal, 2024, 3, 10, 12)), 1);
    EXPECT_EQ(numberOfIntervals(cal, 8, at(cal, 2024, 1, 15), at(cal, 2024, 9, 14)), 0);

    EXPECT_TRUE(dateOnSameDayAsDate(cal, at(cal, 2024, 1, 15, 1), at(cal, 2024, 1, 15, 23)));
    EXPECT_FALSE(dateOnSameDayAsDate(cal, at(cal, 2024, 1, 15, 23), at(cal, 2024, 1, 16, 1)));
}
