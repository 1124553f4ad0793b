// Absolute rules with an interval above one, built for an occurrence date: every start date must
// find that occurrence (and its neighbours on the grid), whatever anchor index the date comes out with.

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDate>

#include "support/TestDates.h"
#include <gtest/gtest.h>

using Rule = ORVFDateRecurrenceRule;
using Day = ORVFDateRecurrenceDayOfWeek;

namespace {

// `interval` counts in `unit`, and `occurrence` is an ISO date that must lie on the grid. The rule
// and all expected dates are derived from these three values.
struct GridCase {
    orv::CalendarUnit unit;
    qint64 interval;
    const char* occurrence;
};

// Lets GoogleTest print a readable case when a parameterized test fails.
std::ostream& operator<<(std::ostream& out, const GridCase& c)
{
    return out << "unit " << qint64(c.unit) << " every " << c.interval << " from " << c.occurrence;
}

class AbsoluteGrid : public ::testing::TestWithParam<GridCase> {
protected:
    // A fixed zone and locale keep the results independent of the machine, and UTC has no clock
    // changes that would make some days longer or shorter.
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};

    orv::Date day(const char* iso) const
    {
        const QDate date = QDate::fromString(QString::fromUtf8(iso), Qt::ISODate);
        return orvtest::dateFromFields(calendar, date.year(), date.month(), date.day());
    }

    QString text(orv::Date date) const
    {
        const orv::DateComponents c = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, date);
        return QDate(int(c.year), int(c.month), int(c.day)).toString(Qt::ISODate);
    }

    orv::Date plusDays(orv::Date date, qint64 days) const { return calendar.dateByAddingUnit(orv::CalendarUnitDay, days, date).value(); }

    // The occurrence `periods` intervals away from the case's occurrence date.
    QString occurrence(qint64 periods) const
    {
        const GridCase& c = GetParam();
        // Expected dates come from plain calendar steps, independent of the rule. With an interval
        // of 3 months from 2024-06-14, period -2 goes back 6 months to 2023-12-14.
        return text(calendar.dateByAddingUnit(c.unit, periods * c.interval, day(c.occurrence)).value());
    }

    // The rule a payment schedule builds for the occurrence: the date's weekday, day, or month and day.
    Rule rule() const
    {
        const GridCase& c = GetParam();
        const orv::Date x = day(c.occurrence);
        // The weekday or day alone doesn't say which weeks, months or years of a longer interval
        // count; the anchor index, taken from the occurrence itself, settles that.
        const qint64 anchor = Rule::anchorIndexForAbsoluteRecurrenceWithFrequency(c.unit, c.interval, x, calendar);
        const qint64 weekday = calendar.component(orv::CalendarUnitWeekday, x);
        const qint64 dayOfMonth = calendar.component(orv::CalendarUnitDay, x);
        const qint64 month = calendar.component(orv::CalendarUnitMonth, x);
        switch (c.unit) {
        case orv::CalendarUnitWeekOfYear:
            return Rule(c.unit, c.interval, anchor, true, {Day(weekday)}, {}, {}, {}, {}, {});
        case orv::CalendarUnitMonth:
            return Rule(c.unit, c.interval, anchor, true, {}, {dayOfMonth}, {}, {}, {}, {});
        // Handles the year cases, which need both parts: 2024-06-14 gives day 14 and month 6.
        default:
            return Rule(c.unit, c.interval, anchor, true, {}, {dayOfMonth}, {month}, {}, {}, {});
        }
    }

    // The first `count` dates, space-separated.
    std::string dates(const Rule& rule, orv::Date from, int count, bool backwards) const
    {
        QStringList found;
        rule.enumerateDatesForCalendar(calendar, from, nullptr, backwards, [&](orv::Date date, quint64, bool& stop) {
            found << text(date);
            // Ends the enumeration once enough dates are found. Dates are kept in the order they
            // arrive, so a backwards run lists the latest first.
            stop = found.size() >= count;
        });
        return found.join(u' ').toStdString();
    }

    // Keeps the order of `periods`, so callers list them in the direction of the search, such as
    // {-1, -2} for a backwards one.
    std::string occurrences(std::initializer_list<qint64> periods) const
    {
        QStringList found;
        for (qint64 p : periods)
            found << occurrence(p);
        return found.join(u' ').toStdString();
    }
};

TEST_P(AbsoluteGrid, EveryDayOfTheTwoWeeksBeforeFindsTheOccurrence)
{
    const Rule absolute = rule();
    const orv::Date x = day(GetParam().occurrence);
    const std::string forward = occurrences({0, 1, 2});
    const std::string backward = occurrences({-1, -2});
    // For a two-week interval, 14 days before is the previous occurrence itself. It must be left
    // out going forward, where period 0 comes first, and included going backwards, where period -1
    // comes first.
    for (qint64 before = 1; before <= 14; ++before) {
        const orv::Date start = plusDays(x, -before);
        EXPECT_EQ(dates(absolute, start, 3, false), forward)
            << "forward from " << qPrintable(text(start)) << ", anchor " << absolute.anchorIndex();
        EXPECT_EQ(dates(absolute, start, 2, true), backward)
            << "backwards from " << qPrintable(text(start)) << ", anchor " << absolute.anchorIndex();
    }
}

TEST_P(AbsoluteGrid, TheOccurrenceDayItself)
{
    const Rule absolute = rule();
    const orv::Date x = day(GetParam().occurrence);
    // The start date doesn't count as found going forward, so the list begins with period 1; going
    // backwards it does count, so the list begins with period 0.
    EXPECT_EQ(dates(absolute, x, 2, false), occurrences({1, 2})) << absolute.anchorIndex();
    EXPECT_EQ(dates(absolute, x, 2, true), occurrences({0, -1})) << absolute.anchorIndex();
}

TEST_P(AbsoluteGrid, TheDaysAfterTheOccurrence)
{
    const Rule absolute = rule();
    const orv::Date x = day(GetParam().occurrence);
    // Stops at 13 because day 14 is already the next occurrence for a two-week interval, and a
    // backwards search from there would find period 1 instead of 0.
    for (qint64 after = 1; after < 14; ++after) {
        const orv::Date start = plusDays(x, after);
        EXPECT_EQ(dates(absolute, start, 1, false), occurrences({1})) << qPrintable(text(start));
        EXPECT_EQ(dates(absolute, start, 1, true), occurrences({0})) << qPrintable(text(start));
    }
}

// Consecutive units give every anchor index of the interval; the dates before 2012 lie on the
// other side of the universal anchor date.
const GridCase weekCases[] = {
    {orv::CalendarUnitWeekOfYear, 2, "2024-06-14"}, {orv::CalendarUnitWeekOfYear, 2, "2024-06-21"},
    {orv::CalendarUnitWeekOfYear, 2, "2011-06-03"}, {orv::CalendarUnitWeekOfYear, 2, "2011-06-10"},
    {orv::CalendarUnitWeekOfYear, 3, "2024-06-14"}, {orv::CalendarUnitWeekOfYear, 3, "2024-06-21"},
    {orv::CalendarUnitWeekOfYear, 3, "2024-06-28"}, {orv::CalendarUnitWeekOfYear, 3, "2011-06-03"},
    {orv::CalendarUnitWeekOfYear, 3, "2011-06-10"}, {orv::CalendarUnitWeekOfYear, 3, "2011-06-17"},
};
// Days 10 and 14 exist in every month, so stepping by months never has to shorten a date.
const GridCase monthCases[] = {
    {orv::CalendarUnitMonth, 2, "2024-06-14"}, {orv::CalendarUnitMonth, 2, "2024-07-14"}, {orv::CalendarUnitMonth, 2, "2011-06-10"},
    {orv::CalendarUnitMonth, 2, "2011-07-10"}, {orv::CalendarUnitMonth, 3, "2024-06-14"}, {orv::CalendarUnitMonth, 3, "2024-07-14"},
    {orv::CalendarUnitMonth, 3, "2024-08-14"}, {orv::CalendarUnitMonth, 3, "2011-06-10"}, {orv::CalendarUnitMonth, 3, "2011-07-10"},
    {orv::CalendarUnitMonth, 3, "2011-08-10"},
};
// The same month and day in consecutive years, two for an interval of 2 and three for an interval
// of 3, on both sides of the anchor date.
const GridCase yearCases[] = {
    {orv::CalendarUnitYear, 2, "2024-06-14"}, {orv::CalendarUnitYear, 2, "2025-06-14"}, {orv::CalendarUnitYear, 2, "2009-06-10"},
    {orv::CalendarUnitYear, 2, "2010-06-10"}, {orv::CalendarUnitYear, 3, "2024-06-14"}, {orv::CalendarUnitYear, 3, "2025-06-14"},
    {orv::CalendarUnitYear, 3, "2026-06-14"}, {orv::CalendarUnitYear, 3, "2008-06-10"}, {orv::CalendarUnitYear, 3, "2009-06-10"},
    {orv::CalendarUnitYear, 3, "2010-06-10"},
};

// Each of the three tests above runs once for every case in the table; the prefix shows in the
// test name which unit failed.
INSTANTIATE_TEST_SUITE_P(Weeks, AbsoluteGrid, ::testing::ValuesIn(weekCases));
INSTANTIATE_TEST_SUITE_P(Months, AbsoluteGrid, ::testing::ValuesIn(monthCases));
INSTANTIATE_TEST_SUITE_P(Years, AbsoluteGrid, ::testing::ValuesIn(yearCases));

} // namespace
