/*
 * Pins down the fiscal boundary value, a month and day at which a fiscal year or month begins.
 * Out-of-range input is handled in three distinct ways: construction clamps, withDay rolls over to
 * the first of the next month, and withMonth pulls the day back into the new month. The later
 * tests fix equality, the hashed text, copying and archiving, and finally use a boundary to steer
 * calendar rounding. The tests share a case struct but no state, so their order does not matter.
 */
#include "Accounting/Core/Model/Accounts/NSCalendar_ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/TestDates.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// One row of input and expected result. The tables use the first two fields differently: in the
// withMonth test, month carries the receiver's day and day carries the new month.
struct ORVCAccountingFiscalBoundaryTestsCase {
    unsigned month;
    unsigned day;
    unsigned expectedMonth;
    unsigned expectedDay;
};

TEST(ORVCAccountingFiscalBoundary, MakingClampsMonthAndDay)
{
    // The month is settled first and the day is then clamped within it, so 99/99 becomes month 1
    // and then day 31. An out-of-range month becomes 1 whether it is too low or too high. February
    // has 28 days here because a boundary has no year, so 2/29 gives 2/28.
    const ORVCAccountingFiscalBoundaryTestsCase cases[] = {
        {0, 0, 1, 1},     {13, 5, 1, 5},  {2, 30, 2, 28}, {2, 29, 2, 28},   {4, 31, 4, 30},  {4, 30, 4, 30},
        {12, 31, 12, 31}, {1, 32, 1, 31}, {7, 0, 7, 1},   {11, 15, 11, 15}, {99, 99, 1, 31}, {6, 4000000000u, 6, 30},
    };
    for (const auto& c : cases) {
        const ORVCAccountingFiscalBoundary boundary(c.month, c.day);
        EXPECT_EQ(boundary.month(), c.expectedMonth) << c.month << "/" << c.day;
        EXPECT_EQ(boundary.day(), c.expectedDay) << c.month << "/" << c.day;
        // The backing dictionary must hold the clamped numbers, not the ones passed in, and
        // nothing besides the two keys.
        EXPECT_EQ(boundary.data().value(QStringLiteral("month")).toULongLong(), c.expectedMonth);
        EXPECT_EQ(boundary.data().value(QStringLiteral("day")).toULongLong(), c.expectedDay);
        EXPECT_EQ(boundary.data().size(), 2);
    }
    const ORVCAccountingFiscalBoundary calendarYear;
    EXPECT_EQ(calendarYear.month(), 1u);
    EXPECT_EQ(calendarYear.day(), 1u);
}

TEST(ORVCAccountingFiscalBoundary, WithDayWrapsPastTheMonthEndToTheNextFirst)
{
    // A day past the month's end is not carried over as a count: 2/31 gives 3/1, not 3/3, and
    // December wraps to 1/1. Day 0 does not wrap backwards but becomes 1, so month 6 with day 0
    // gives 6/1.
    const ORVCAccountingFiscalBoundaryTestsCase cases[] = {
        // month of the receiver, new day, expected month and day
        {2, 31, 3, 1}, {2, 29, 3, 1},  {2, 28, 2, 28}, {12, 32, 1, 1}, {12, 31, 12, 31},
        {4, 31, 5, 1}, {4, 30, 4, 30}, {6, 0, 6, 1},   {1, 0, 1, 1},   {9, 15, 9, 15},
    };
    for (const auto& c : cases) {
        // Day 10 exists in all months, so the constructor leaves the receiver unclamped and the
        // result depends on withDay alone.
        const ORVCAccountingFiscalBoundary boundary(c.month, 10);
        const ORVCAccountingFiscalBoundary changed = boundary.withDay(c.day);
        EXPECT_EQ(changed.month(), c.expectedMonth) << c.month << " withDay " << c.day;
        EXPECT_EQ(changed.day(), c.expectedDay) << c.month << " withDay " << c.day;
        EXPECT_EQ(boundary.day(), 10u) << "the receiver never changes";
    }
    const ORVCAccountingFiscalBoundary boundary(3, 10);
    EXPECT_EQ(boundary.withDay(10), boundary);
}

TEST(ORVCAccountingFiscalBoundary, WithMonthKeepsTheDayWithinTheNewMonth)
{
    const ORVCAccountingFiscalBoundaryTestsCase cases[] = {
        // receiver's day, new month, expected month and day
        {31, 2, 2, 28}, {31, 4, 4, 30}, {31, 12, 12, 31}, {15, 0, 1, 15}, {15, 13, 1, 15}, {30, 1, 1, 30},
    };
    for (const auto& c : cases) {
        // The receiver sits in January, whose 31 days let days 30 and 31 through construction
        // unchanged. The row {31, 2, 2, 28} therefore starts as 1/31, and withMonth(2) shortens it
        // to 2/28.
        const ORVCAccountingFiscalBoundary boundary(1, c.month);
        const ORVCAccountingFiscalBoundary changed = boundary.withMonth(c.day);
        EXPECT_EQ(changed.month(), c.expectedMonth) << "day " << c.month << " withMonth " << c.day;
        EXPECT_EQ(changed.day(), c.expectedDay) << "day " << c.month << " withMonth " << c.day;
    }
    const ORVCAccountingFiscalBoundary boundary(7, 4);
    EXPECT_EQ(boundary.withMonth(7), boundary);
}

// Differs from its base in type alone, so an unequal result with equal fields can come only from
// the type comparison.
class ORVCAccountingFiscalBoundaryTestsSubclass : public ORVCAccountingFiscalBoundary {
public:
    using ORVCAccountingFiscalBoundary::ORVCAccountingFiscalBoundary;
};

TEST(ORVCAccountingFiscalBoundary, EqualityAndHash)
{
    const ORVCAccountingFiscalBoundary april(4, 6);
    const ORVCAccountingFiscalBoundary sameApril(4, 6);
    const ORVCAccountingFiscalBoundary clampedApril(4, 6);
    const ORVCAccountingFiscalBoundary otherDay(4, 7);
    const ORVCAccountingFiscalBoundary otherMonth(5, 6);
    EXPECT_TRUE(april.isEqualToFiscalBoundary(&sameApril));
    EXPECT_TRUE(april.isEqual(&sameApril));
    EXPECT_TRUE(april == sameApril);
    EXPECT_EQ(april.hash(), sameApril.hash());
    // The hash is taken over the month, a slash and the day without padding. Changing that text
    // breaks this line even if equal boundaries still hash alike.
    EXPECT_EQ(april.hash(), qHash(QStringLiteral("4/6")));
    EXPECT_FALSE(april.isEqualToFiscalBoundary(nullptr));
    EXPECT_FALSE(april.isEqual(nullptr));
    EXPECT_TRUE(april.isEqualToFiscalBoundary(&april));
    EXPECT_FALSE(april == otherDay);
    EXPECT_FALSE(april == otherMonth);
    // 1/11 and 11/1 must not collide through their text.
    EXPECT_NE(ORVCAccountingFiscalBoundary(1, 11).hash(), ORVCAccountingFiscalBoundary(11, 1).hash());
    // Values that clamp to the same boundary are equal.
    EXPECT_EQ(ORVCAccountingFiscalBoundary(2, 30), ORVCAccountingFiscalBoundary(2, 28));

    const ORVCAccountingFiscalBoundaryTestsSubclass subclassApril(4, 6);
    // Equality needs the same class as well as the same values: a subclass at 4/6 and a plain
    // object with the same dictionary are both unequal to april.
    EXPECT_FALSE(april.isEqual(&subclassApril));
    const ORVFSerializableObject plain(april.data());
    EXPECT_FALSE(april.isEqual(&plain));

    // april and sameApril collapse into one entry, which leaves 4/6 and 4/7. Looking up a third,
    // separately built 4/6 then succeeds through hash and equality together.
    QSet<ORVCAccountingFiscalBoundary> set{april, sameApril, otherDay};
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains(clampedApril));
}

TEST(ORVCAccountingFiscalBoundary, CopiesAndArchivesKeepTheValue)
{
    const ORVCAccountingFiscalBoundary boundary(10, 15);
    // The cast shows that the copy keeps its concrete class; a copy of another type would give
    // null and stop the test here.
    const auto copied = std::dynamic_pointer_cast<ORVCAccountingFiscalBoundary>(boundary.copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, boundary);

    orv::Error error;
    const QByteArray data = orv::KeyedArchiver::archivedData(
        orv::variantFromObject(std::make_shared<ORVCAccountingFiscalBoundary>(boundary)), orv::PropertyListFormat::Binary, &error);
    ASSERT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    // Registration has to come before decoding, so that the class name in the archive can be
    // turned back into this type.
    ORVCAccountingFiscalBoundary::registerWithUnarchiver(unarchiver);
    const auto decoded =
        std::dynamic_pointer_cast<ORVCAccountingFiscalBoundary>(orv::objectFromVariant(unarchiver.decodeRootObject(data, {}, &error)));
    ASSERT_TRUE(decoded) << error.debugDescription().toStdString();
    EXPECT_EQ(*decoded, boundary);
    EXPECT_TRUE(decoded->isEqual(&boundary));
}

TEST(ORVCAccountingFiscalBoundary, ADamagedArchiveIsClampedOnReading)
{
    // Neither number fits: month 13 becomes 1, and day 40 is then cut to January's 31.
    ORVFSerializableObject damaged(QVariantMap{{QStringLiteral("month"), 13}, {QStringLiteral("day"), 40}});
    // Archive the damaged dictionary under the boundary's class name.
    class ORVCAccountingFiscalBoundaryTestsForged : public ORVFSerializableObject {
    public:
        using ORVFSerializableObject::ORVFSerializableObject;
        // Makes the archiver write this object under the boundary's name, so the reader builds a
        // real boundary from values its constructor would not have kept.
        QString className() const override { return QStringLiteral("ORVCAccountingFiscalBoundary"); }
    };
    const QByteArray data =
        orv::KeyedArchiver::archivedData(orv::variantFromObject(std::make_shared<ORVCAccountingFiscalBoundaryTestsForged>(damaged.data())));
    ASSERT_FALSE(data.isEmpty());
    orv::KeyedUnarchiver unarchiver;
    ORVCAccountingFiscalBoundary::registerWithUnarchiver(unarchiver);
    const auto decoded = std::dynamic_pointer_cast<ORVCAccountingFiscalBoundary>(orv::objectFromVariant(unarchiver.decodeRootObject(data)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->month(), 1u);
    EXPECT_EQ(decoded->day(), 31u);
}

TEST(ORVCAccountingFiscalBoundary, CalendarRoundingUsesTheBoundary)
{
    const orv::Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
    const ORVCAccountingFiscalBoundary aprilSixth(4, 6);
    // February 10 lies before April 6, so its fiscal year began on April 6 of 2020 and the next
    // begins in 2021. The 10th is past the 6th, so the fiscal month runs from February 6 to March
    // 6.
    const orv::Date date = orvtest::dateFromFields(calendar, 2021, 2, 10, 15, 30);
    struct Case {
        orv::CalendarUnit unit;
        orv::Date down;
        orv::Date up;
    };
    const Case cases[] = {
        {orv::CalendarUnitYear, orvtest::dateFromFields(calendar, 2020, 4, 6), orvtest::dateFromFields(calendar, 2021, 4, 6)},
        {orv::CalendarUnitMonth, orvtest::dateFromFields(calendar, 2021, 2, 6), orvtest::dateFromFields(calendar, 2021, 3, 6)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orvcDateByRoundingDateDownToCalendarUnit(calendar, date, c.unit, aprilSixth), c.down) << c.unit;
        EXPECT_EQ(orvcDateByRoundingDateUpToCalendarUnit(calendar, date, c.unit, aprilSixth), c.up) << c.unit;
        // Passing a boundary must agree with passing its month and day as plain numbers.
        EXPECT_EQ(orvcDateByRoundingDateDownToCalendarUnit(calendar, date, c.unit, aprilSixth),
                  orvfDateByRoundingDateDownToCalendarUnit(calendar, date, c.unit, 4, 6));
    }
    // No date in gives no date out, rather than a failure.
    EXPECT_EQ(orvcDateByRoundingDateDownToCalendarUnit(calendar, std::nullopt, orv::CalendarUnitYear, aprilSixth), std::nullopt);
}

} // namespace
