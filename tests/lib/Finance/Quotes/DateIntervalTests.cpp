// The pieces a date interval is cut into (ascending and descending, aligned to quarters of a
// year), the count that matches them, the stop flag, and the union and intersection of two
// intervals.
#include "Finance/Quotes/NSCalendar_ORVSSecuritiesPriceUpdateOperation.h"
#include "Finance/Quotes/ORVSDateInterval.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Midnight in UTC matches the UTC calendars used below, so the cuts at month starts fall on whole
// days and compare cleanly as dates.
orv::Date dateIntervalDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// Only the dates are printed, for instance 2021-01-15/2021-04-01. A difference within a day would
// not show in this text.
QString dateIntervalText(const ORVSDateInterval& interval)
{
    return interval.startDate().toQDateTime().date().toString(Qt::ISODate) + QLatin1Char('/')
        + interval.endDate().toQDateTime().date().toString(Qt::ISODate);
}

// The side where the walk begins keeps the interval's own bound, while the last piece is a full
// quarter that may reach past the other bound. Ascending starts at 15 January and ends at 1
// January 2022, beyond 12 December; descending starts from 12 December and reaches back to 1
// December 2020.
TEST(DateIntervalTest, AlignedQuartersAscendingAndDescending)
{
    const orv::Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const ORVSDateInterval year(dateIntervalDay(2021, 1, 15), dateIntervalDay(2021, 12, 12));
    struct Case {
        bool ascending;
        QStringList pieces;
    };
    // Descending cuts step back three months at a time from 1 December, so they differ from the
    // ascending cuts at April, July and October. That is why one interval gives four pieces one
    // way and five the other.
    const QList<Case> cases{
        {true,
         {QStringLiteral("2021-01-15/2021-04-01"), QStringLiteral("2021-04-01/2021-07-01"), QStringLiteral("2021-07-01/2021-10-01"),
          QStringLiteral("2021-10-01/2022-01-01")}},
        {false,
         {QStringLiteral("2021-12-01/2021-12-12"), QStringLiteral("2021-09-01/2021-12-01"), QStringLiteral("2021-06-01/2021-09-01"),
          QStringLiteral("2021-03-01/2021-06-01"), QStringLiteral("2020-12-01/2021-03-01")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascending ? "ascending" : "descending");
        QStringList pieces;
        orvsEnumerateDateInterval(calendar, year, c.ascending, true, orv::CalendarUnitMonth, 3,
                                  [&](const ORVSDateInterval& piece, bool&) { pieces.append(dateIntervalText(piece)); });
        EXPECT_EQ(pieces, c.pieces);
        // The count must be asked for with the same arguments as the walk, since the direction
        // alone changes it from 4 to 5.
        EXPECT_EQ(orvsNumberIterationsWithDateInterval(calendar, year, c.ascending, true, orv::CalendarUnitMonth, 3), c.pieces.size());
    }
}

// The same walk without a stop gives four pieces, as in the ascending case above. The null block
// at the end has no expectation of its own; returning normally is the check.
TEST(DateIntervalTest, TheStopFlagEndsTheWalkAfterItsCall)
{
    const orv::Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const ORVSDateInterval year(dateIntervalDay(2021, 1, 15), dateIntervalDay(2021, 12, 12));
    int calls = 0;
    orvsEnumerateDateInterval(calendar, year, true, true, orv::CalendarUnitMonth, 3, [&](const ORVSDateInterval&, bool& stop) {
        ++calls;
        // The flag takes effect after the block returns, so the piece in hand is still delivered
        // and the count is 1, not 0.
        stop = true;
    });
    EXPECT_EQ(calls, 1);
    // A null block walks without calls.
    orvsEnumerateDateInterval(calendar, year, true, true, orv::CalendarUnitMonth, 3, nullptr);
}

// A union runs from the earlier start to the later end, but exists only when the two share more
// than a single moment. Ending on 1 March and starting on 1 March does not count as overlapping.
TEST(DateIntervalTest, UnionsJoinOnlyOverlappingIntervals)
{
    const ORVSDateInterval winter(dateIntervalDay(2021, 1, 1), dateIntervalDay(2021, 3, 1));
    struct Case {
        const char* name;
        // Empty in the "none" row: the method accepts a missing interval and then gives no union.
        std::optional<ORVSDateInterval> other;
        std::optional<QString> joined;
    };
    const QList<Case> cases{
        {"touching", ORVSDateInterval(dateIntervalDay(2021, 3, 1), dateIntervalDay(2021, 6, 1)), std::nullopt},
        {"overlapping", ORVSDateInterval(dateIntervalDay(2021, 2, 1), dateIntervalDay(2021, 6, 1)),
         QStringLiteral("2021-01-01/2021-06-01")},
        {"inside", ORVSDateInterval(dateIntervalDay(2021, 1, 10), dateIntervalDay(2021, 1, 20)), QStringLiteral("2021-01-01/2021-03-01")},
        {"apart", ORVSDateInterval(dateIntervalDay(2021, 5, 1), dateIntervalDay(2021, 6, 1)), std::nullopt},
        {"none", std::nullopt, std::nullopt},
        {"itself", winter, QStringLiteral("2021-01-01/2021-03-01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto joined = winter.orvsUnionWithDateInterval(c.other);
        // Compared first, and fatally, so that the expected text below is dereferenced only when
        // it is there.
        ASSERT_EQ(joined.has_value(), c.joined.has_value());
        if (joined) {
            EXPECT_EQ(dateIntervalText(*joined), *c.joined);
        }
    }
}

// Intersections run from the later start to the earlier end, here 1 February to 1 March.
TEST(DateIntervalTest, IntersectionsAndLengths)
{
    const ORVSDateInterval winter(dateIntervalDay(2021, 1, 1), dateIntervalDay(2021, 3, 1));
    EXPECT_EQ(
        dateIntervalText(*winter.intersectionWithDateInterval(ORVSDateInterval(dateIntervalDay(2021, 2, 1), dateIntervalDay(2021, 6, 1)))),
        QStringLiteral("2021-02-01/2021-03-01"));
    // Touching counts here, unlike in a union: the shared moment of 1 March gives an interval of
    // length 0 and not an empty optional.
    const auto touching = winter.intersectionWithDateInterval(ORVSDateInterval(dateIntervalDay(2021, 3, 1), dateIntervalDay(2021, 4, 1)));
    ASSERT_TRUE(touching);
    EXPECT_EQ(touching->duration(), 0.0);
    // With a gap of a month between them there is no common moment, so the result is empty and not
    // an interval of length 0.
    EXPECT_FALSE(winter.intersectionWithDateInterval(ORVSDateInterval(dateIntervalDay(2021, 4, 1), dateIntervalDay(2021, 5, 1))));
    // Reversed bounds are accepted, and the length is then 0 and not minus 59 days.
    EXPECT_EQ(ORVSDateInterval(dateIntervalDay(2021, 3, 1), dateIntervalDay(2021, 1, 1)).duration(), 0.0) << "an end before the start";
}

} // namespace
