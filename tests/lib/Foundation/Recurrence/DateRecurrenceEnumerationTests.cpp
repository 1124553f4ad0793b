/*
 * Runs recurrence rules in a UTC calendar and compares the dates they yield with literal ISO
 * dates. Rules come from RRULE text, which gives anchor index 1, or from a constructor, whose
 * two-argument form sets the anchor index to the interval. The fixture turns text into calendar
 * dates, collects what the enumeration passes to its block, and turns it back into text. Going
 * forward the reference date is left out; going backwards it may be the first result. Later tests
 * cover bounding dates, absolute rules and date patterns.
 */
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include "support/LogCapture.h"

#include <QDate>

#include "support/TestDates.h"
#include <gtest/gtest.h>

using orv::CalendarUnitDay;
using orv::CalendarUnitMonth;
using orv::CalendarUnitQuarter;
using orv::CalendarUnitWeekOfYear;
using orv::CalendarUnitYear;
using Rule = ORVFDateRecurrenceRule;
using Day = ORVFDateRecurrenceDayOfWeek;

namespace {

class DateRecurrenceEnumeration : public ::testing::Test {
protected:
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};

    orv::Date day(const char* iso) const
    {
        const QDate date = QDate::fromString(QString::fromUtf8(iso), Qt::ISODate);
        return orvtest::dateFromFields(calendar, date.year(), date.month(), date.day());
    }

    QString text(orv::Date date) const
    {
        const orv::DateComponents c = calendar.components(CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay, date);
        return QDate(int(c.year), int(c.month), int(c.day)).toString(Qt::ISODate);
    }

    // At most `limit` dates; the enumeration itself has no limit without an end.
    QStringList dates(const Rule& rule, const char* from, int limit, bool backwards = false,
                      const ORVFDateRecurrenceEnd* end = nullptr) const
    {
        QStringList found;
        quint64 expectedIndex = 0;
        rule.enumerateDatesForCalendar(calendar, day(from), end, backwards, [&](orv::Date date, quint64 index, bool& stop) {
            EXPECT_EQ(index, expectedIndex++);
            found << text(date);
            // The date is stored before the test, so a limit of 0 would still collect one date.
            stop = found.size() >= limit;
        });
        return found;
    }

    // value() throws when the text does not parse, so a bad RRULE ends the test at once instead of
    // running a different rule.
    static Rule parsed(const char* rrule) { return Rule::dateRecurrenceRuleFromICalendarString(QString::fromUtf8(rrule)).value(); }
};

QStringList list(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

} // namespace

// Without lists the occurrences are the period ends themselves. Rule(CalendarUnitDay, 10) has
// anchor index 10, so the first end is ten days on, 2024-01-11. The parsed INTERVAL=10 has anchor
// index 1, so its ends count from 1 - 10 = -9 days, 2023-12-23, and the first one after the
// reference is 2024-01-02.
TEST_F(DateRecurrenceEnumeration, DailyAndEveryNUnits)
{
    const struct {
        Rule rule;
        const char* from;
        QStringList expected;
    } cases[] = {
        {parsed("RRULE:FREQ=DAILY"), "2024-02-27", list({"2024-02-28", "2024-02-29", "2024-03-01"})},
        {Rule(CalendarUnitDay, 10), "2024-01-01", list({"2024-01-11", "2024-01-21", "2024-01-31"})},
        {Rule(CalendarUnitWeekOfYear, 2), "2024-01-01", list({"2024-01-15", "2024-01-29", "2024-02-12"})},
        // Read rules have anchor index 1: their periods start interval - 1 units earlier.
        {parsed("RRULE:FREQ=DAILY;INTERVAL=10"), "2024-01-01", list({"2024-01-02", "2024-01-12", "2024-01-22"})},
        {parsed("RRULE:FREQ=WEEKLY;INTERVAL=2"), "2024-01-01", list({"2024-01-08", "2024-01-22", "2024-02-05"})},
        {Rule(CalendarUnitMonth, 3), "2024-01-15", list({"2024-04-15", "2024-07-15", "2024-10-15"})},
        {Rule(CalendarUnitQuarter, 1), "2024-01-15", list({"2024-04-15", "2024-07-15", "2024-10-15"})},
        {Rule(CalendarUnitQuarter, 2), "2024-01-15", list({"2024-07-15", "2025-01-15", "2025-07-15"})},
        {Rule(CalendarUnitYear, 2), "2024-05-01", list({"2026-05-01", "2028-05-01", "2030-05-01"})},
        // Each boundary is the reference date plus s months, clamped from the reference day.
        {Rule(CalendarUnitMonth, 1), "2023-01-31", list({"2023-02-28", "2023-03-31", "2023-04-30"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dates(c.rule, c.from, 3), c.expected) << c.from << " " << c.rule.frequency();
}

// The 2 in 2MO has no effect here: 2024-01-08 is the second Monday of its month and 2024-01-15 the
// third, yet both are expected.
TEST_F(DateRecurrenceEnumeration, WeeklyOnWeekdays)
{
    const Rule workdays = parsed("RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    // 2024-01-03 is a Wednesday.
    EXPECT_EQ(dates(workdays, "2024-01-03", 7),
              list({"2024-01-04", "2024-01-05", "2024-01-08", "2024-01-09", "2024-01-10", "2024-01-11", "2024-01-12"}));

    const Rule mondayFriday = parsed("RRULE:FREQ=WEEKLY;BYDAY=MO,FR");
    EXPECT_EQ(dates(mondayFriday, "2024-01-03", 4), list({"2024-01-05", "2024-01-08", "2024-01-12", "2024-01-15"}));
    EXPECT_EQ(dates(mondayFriday, "2024-01-10", 4, true), list({"2024-01-08", "2024-01-05", "2024-01-01", "2023-12-29"}));
    // Week numbers are ignored for weekly rules.
    EXPECT_EQ(dates(parsed("RRULE:FREQ=WEEKLY;BYDAY=2MO"), "2024-01-03", 2), list({"2024-01-08", "2024-01-15"}));
}

// A listed month day that a month lacks yields nothing. It is not cut to the month's last day,
// unlike the period ends of a rule without lists, which turn 31 January into 28 February.
TEST_F(DateRecurrenceEnumeration, MonthlyOnTheThirtyFirstSkipsShortMonths)
{
    const Rule rule = parsed("RRULE:FREQ=MONTHLY;BYMONTHDAY=31");
    EXPECT_EQ(dates(rule, "2024-02-05", 5), list({"2024-03-31", "2024-05-31", "2024-07-31", "2024-08-31", "2024-10-31"}));
    EXPECT_EQ(dates(rule, "2024-01-31", 2), list({"2024-03-31", "2024-05-31"}));
    EXPECT_EQ(dates(rule, "2024-07-15", 3, true), list({"2024-05-31", "2024-03-31", "2024-01-31"}));
}

// Negative numbers count from the end of each month: month day -1 is the 29th in February 2024 and
// the 31st in March. In the long constructor the lists after the absolute flag begin with
// weekdays, month days and months; swapping the last two still compiles but means another rule.
TEST_F(DateRecurrenceEnumeration, MonthlyOnTheLastFridayAndLastDay)
{
    EXPECT_EQ(dates(parsed("RRULE:FREQ=MONTHLY;BYDAY=-1FR"), "2024-01-01", 4),
              list({"2024-01-26", "2024-02-23", "2024-03-29", "2024-04-26"}));
    EXPECT_EQ(dates(parsed("RRULE:FREQ=MONTHLY;BYDAY=2TU"), "2024-01-01", 3), list({"2024-01-09", "2024-02-13", "2024-03-12"}));
    // Twice a month: the 15th and the last day.
    const Rule twiceMonthly(CalendarUnitMonth, 1, 1, false, {}, {15, -1}, {}, {}, {}, {});
    EXPECT_EQ(dates(twiceMonthly, "2024-01-10", 6),
              list({"2024-01-15", "2024-01-31", "2024-02-15", "2024-02-29", "2024-03-15", "2024-03-31"}));
    // Month 0 stands for December.
    const Rule yearEnd(CalendarUnitYear, 1, 1, false, {}, {-1}, {0}, {}, {}, {});
    EXPECT_EQ(dates(yearEnd, "2024-01-10", 2), list({"2024-12-31", "2025-12-31"}));
    // A quarterly month list covers each quarter: the third month of each.
    const Rule quarterEnd(CalendarUnitQuarter, 1, 1, false, {}, {-1}, {3}, {}, {}, {});
    // Month 3 counts within the quarter and matches months 3, 6, 9 and 12, so month day -1 gives
    // the 31st, 30th, 30th and 31st.
    EXPECT_EQ(dates(quarterEnd, "2024-01-10", 4), list({"2024-03-31", "2024-06-30", "2024-09-30", "2024-12-31"}));
}

TEST_F(DateRecurrenceEnumeration, YearlyOnLeapDay)
{
    const Rule leapDay = parsed("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29");
    EXPECT_EQ(dates(leapDay, "2023-06-01", 3), list({"2024-02-29", "2028-02-29", "2032-02-29"}));
    // 2100 is not a leap year, so the next leap day is more than five years away. A search that
    // gave up after four empty years would find nothing.
    EXPECT_EQ(dates(leapDay, "2099-01-01", 2), list({"2104-02-29", "2108-02-29"}));
    EXPECT_EQ(dates(leapDay, "2025-01-01", 2, true), list({"2024-02-29", "2020-02-29"}));
}

TEST_F(DateRecurrenceEnumeration, EndsByDateAndByCount)
{
    const Rule daily(CalendarUnitDay, 1);
    // An end date is exclusive: the 4th is an occurrence of the daily rule and is not delivered.
    // The limit of 100 is far above the expected size, so it is the end that stops the
    // enumeration.
    const ORVFDateRecurrenceEnd byDate = ORVFDateRecurrenceEnd::withEndDate(day("2024-01-04"));
    EXPECT_EQ(dates(daily, "2024-01-01", 100, false, &byDate), list({"2024-01-02", "2024-01-03"}));
    const ORVFDateRecurrenceEnd before = ORVFDateRecurrenceEnd::withEndDate(day("2023-12-29"));
    EXPECT_EQ(dates(daily, "2024-01-01", 100, true, &before), list({"2024-01-01", "2023-12-31", "2023-12-30"}));

    const ORVFDateRecurrenceEnd three = ORVFDateRecurrenceEnd::withOccurrenceCount(3);
    EXPECT_EQ(dates(parsed("RRULE:FREQ=WEEKLY;BYDAY=MO,FR"), "2024-01-03", 100, false, &three),
              list({"2024-01-05", "2024-01-08", "2024-01-12"}));
    // A count of 0 means no occurrence, not an unlimited rule, so the block must not run even
    // once.
    const ORVFDateRecurrenceEnd none = ORVFDateRecurrenceEnd::withOccurrenceCount(0);
    EXPECT_TRUE(dates(daily, "2024-01-01", 100, false, &none).isEmpty());
    const ORVFDateRecurrenceEnd one = ORVFDateRecurrenceEnd::withOccurrenceCount(1);
    EXPECT_EQ(dates(daily, "2024-01-01", 100, false, &one), list({"2024-01-02"}));
}

// The week after 2024-01-03 holds two matches, Friday the 5th and Monday the 8th. Setting stop on
// the first has to end the work inside that week; a check made just between periods would give two
// calls.
TEST_F(DateRecurrenceEnumeration, BlockStopsWithinAPeriod)
{
    int calls = 0;
    parsed("RRULE:FREQ=WEEKLY;BYDAY=MO,FR")
        .enumerateDatesForCalendar(calendar, day("2024-01-03"), nullptr, false, [&](orv::Date, quint64, bool& stop) {
            ++calls;
            stop = true;
        });
    EXPECT_EQ(calls, 1);
}

// No month has a 40th or 40th-last day, February has no 30th, and no month holds six Fridays. The
// block never runs, so neither the limit nor stop can end the search, and the enumeration has to
// return by itself in both directions.
TEST_F(DateRecurrenceEnumeration, RulesThatNeverMatchEnd)
{
    for (const Rule& rule :
         {Rule(CalendarUnitMonth, 1, 1, false, {}, {40}, {}, {}, {}, {}), Rule(CalendarUnitYear, 1, 1, false, {}, {30}, {2}, {}, {}, {}),
          Rule(CalendarUnitMonth, 1, 1, false, {}, {-40}, {}, {}, {}, {}),
          Rule(CalendarUnitMonth, 1, 1, false, {Day(6, -6)}, {}, {}, {}, {}, {})}) {
        EXPECT_TRUE(dates(rule, "2024-01-01", 10).isEmpty());
        EXPECT_TRUE(dates(rule, "2024-01-01", 10, true).isEmpty());
        EXPECT_TRUE(rule.boundingDatesForReferenceDate(day("2024-01-01"), calendar).isEmpty());
    }
}

TEST_F(DateRecurrenceEnumeration, BoundingDates)
{
    // A rule without lists occurs on the reference itself, so the lower bound is 2024-03-15 and
    // not a month earlier.
    const QList<orv::Date> monthly = Rule(CalendarUnitMonth, 1).boundingDatesForReferenceDate(day("2024-03-15"), calendar);
    ASSERT_EQ(monthly.size(), 2);
    EXPECT_EQ(text(monthly[0]), QStringLiteral("2024-03-15"));
    EXPECT_EQ(text(monthly[1]), QStringLiteral("2024-04-15"));

    const QList<orv::Date> paydays =
        parsed("RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15").boundingDatesForReferenceDate(day("2024-03-20"), calendar);
    ASSERT_EQ(paydays.size(), 2);
    EXPECT_EQ(text(paydays[0]), QStringLiteral("2024-03-15"));
    EXPECT_EQ(text(paydays[1]), QStringLiteral("2024-04-01"));
}

TEST_F(DateRecurrenceEnumeration, AbsoluteRulesKeepToTheirGrid)
{
    // 2024-03-13 and 2024-03-20 are one week apart and so fall in opposite halves of a two-week
    // grid; one fixed anchor index could not suit both. 2011-06-01 lies before the universal
    // anchor date of 2012-01-01, so its distance from it is negative.
    for (const char* occurrence : {"2024-03-13", "2024-03-20", "2011-06-01"}) {
        const orv::Date x = day(occurrence);
        const qint64 weekday = calendar.component(orv::CalendarUnitWeekday, x);
        const qint64 anchor = Rule::anchorIndexForAbsoluteRecurrenceWithFrequency(CalendarUnitWeekOfYear, 2, x, calendar);
        const Rule rule(CalendarUnitWeekOfYear, 2, anchor, true, {Day(weekday)}, {}, {}, {}, {}, {});
        const QString plus14 = text(x.addingTimeInterval(14 * 86400));
        EXPECT_EQ(dates(rule, occurrence, 1, true), QStringList{text(x)}) << occurrence;
        EXPECT_EQ(dates(rule, occurrence, 1), QStringList{plus14}) << occurrence;
        // Any day of the same fortnight finds the same occurrences.
        EXPECT_EQ(dates(rule, qPrintable(text(x.addingTimeInterval(3 * 86400))), 1), QStringList{plus14}) << occurrence;
    }
    EXPECT_EQ(Rule::universalAnchorDateInCalendar(calendar), day("2012-01-01"));
}

TEST_F(DateRecurrenceEnumeration, PatternsOfTheLists)
{
    EXPECT_FALSE(Rule(CalendarUnitMonth, 1).matchingDateComponenets().has_value());
    const auto quarterly = Rule(CalendarUnitQuarter, 1, 1, false, {}, {}, {2}, {}, {}, {}).matchingDateComponenets();
    ASSERT_TRUE(quarterly.has_value());
    QList<qint64> months;
    for (const orv::DateComponents& pattern : *quarterly)
        months << pattern.month;
    EXPECT_EQ(months, (QList<qint64>{2, 5, 8, 11}));

    // The lists multiply: two month days times two weekdays give four patterns, the first with the
    // 1st and 1MO, the last with the 15th and FR. FR has no number, so its ordinal stays
    // Undefined.
    const auto product = parsed("RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15;BYDAY=1MO,FR").matchingDateComponenets();
    ASSERT_TRUE(product.has_value());
    ASSERT_EQ(product->size(), 4);
    EXPECT_EQ((*product)[0].day, 1);
    EXPECT_EQ((*product)[0].weekday, 2);
    EXPECT_EQ((*product)[0].weekdayOrdinal, 1);
    EXPECT_EQ((*product)[3].day, 15);
    EXPECT_EQ((*product)[3].weekday, 6);
    EXPECT_EQ((*product)[3].weekdayOrdinal, orv::DateComponents::Undefined);

    orvtest::LogCapture log;
    // Month day 5 and year day 100 both want the pattern's day. The month day stays, a log message
    // is written, and one pattern remains.
    const auto conflicting = Rule(CalendarUnitYear, 1, 1, false, {}, {5}, {}, {}, {100}, {}).matchingDateComponenets();
    ASSERT_TRUE(conflicting.has_value());
    ASSERT_EQ(conflicting->size(), 1);
    EXPECT_EQ(conflicting->first().day, 5);
    EXPECT_TRUE(log.contains(QStringLiteral("NSDateComponents day should not be defined yet")));
}

// With INTERVAL=4 and anchor index 1, the ends from 2025-03-01 count from 2022-03-01, so the
// period up to 2026-03-01 holds no leap day. INTERVAL=7 from Tuesday 2024-01-09 counts from six
// days earlier, Wednesday the 3rd, and each one-day period is a Wednesday. From 2023-03-01 the
// ends count from 2020-03-01, and the period up to 2024-03-01 does hold a leap day.
TEST_F(DateRecurrenceEnumeration, RulesWhosePeriodsNeverHoldAMatchEnd)
{
    // Leap days fall in no period of a rule every fourth year whose periods end on 1 March 2026,
    // 2030, ...; a daily rule with periods on Wednesdays never meets a Monday.
    for (const auto& [rrule, from] : {std::pair{"RRULE:FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29", "2025-03-01"},
                                      std::pair{"RRULE:FREQ=DAILY;INTERVAL=7;BYDAY=MO", "2024-01-09"}}) {
        EXPECT_TRUE(dates(parsed(rrule), from, 1).isEmpty()) << rrule;
        EXPECT_TRUE(dates(parsed(rrule), from, 1, true).isEmpty()) << rrule;
    }
    // One period in four years holds the leap day when the periods end on 1 March of a leap year.
    EXPECT_EQ(dates(parsed("RRULE:FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29"), "2023-03-01", 2), list({"2024-02-29", "2028-02-29"}));
}
