/*
 * Checks the recurrence value types: reading rules from RRULE text, normalising the anchor index,
 * equality and hashes, the end and period types, and keyed archives. The archive tests send
 * objects through the archiver and back, look at the raw records it writes, and feed the
 * unarchiver a record with a list of the wrong kind. No calendar takes part, so the subject is the
 * stored state of a rule and not the dates it yields.
 */
#include "Foundation/Recurrence/ORVFDateRecurrencePeriod.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using orv::CalendarUnitDay;
using orv::CalendarUnitMonth;
using orv::CalendarUnitQuarter;
using orv::CalendarUnitWeekOfYear;
using orv::CalendarUnitYear;
using Rule = ORVFDateRecurrenceRule;
using Day = ORVFDateRecurrenceDayOfWeek;

namespace {

// A text that does not parse is recorded as a failure and replaced by a plain yearly rule, so the
// remaining checks still run.
Rule ruleFrom(const char* text)
{
    const std::optional<Rule> rule = Rule::dateRecurrenceRuleFromICalendarString(QString::fromUtf8(text));
    EXPECT_TRUE(rule.has_value()) << text;
    return rule.value_or(Rule(CalendarUnitYear, 1));
}

// The cast yields null when decoding fails or gives another type, so callers assert the result
// before they dereference it. Rule::registerArchivedClasses has to run before decoding, and the
// one call also serves the end and period types.
template <typename T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<orv::KeyedCoding>& ref)
{
    orv::Error error;
    const QByteArray data = orv::KeyedArchiver::archivedData(QVariant::fromValue(ref), orv::PropertyListFormat::Binary, &error);
    EXPECT_FALSE(data.isEmpty()) << error.localizedDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    Rule::registerArchivedClasses(unarchiver);
    const QVariant decoded = unarchiver.decodeRootObject(data, {}, &error);
    return std::dynamic_pointer_cast<T>(decoded.value<orv::CodingRef>());
}

} // namespace

TEST(DateRecurrenceRuleReading, ReadsRulesAfterTheMarker)
{
    // Weekdays count from Sunday as 1, hence Monday 2 and Friday 6. The anchor index of a parsed
    // rule is 1 even with interval 2, unlike the two-argument constructor, which uses the
    // interval.
    const Rule biweekly = ruleFrom("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR");
    EXPECT_EQ(biweekly.frequency(), CalendarUnitWeekOfYear);
    EXPECT_EQ(biweekly.interval(), 2);
    EXPECT_EQ(biweekly.anchorIndex(), 1);
    EXPECT_FALSE(biweekly.absolute());
    EXPECT_EQ(biweekly.daysOfTheWeek(), (Rule::DayList{Day(2), Day(6)}));

    const Rule lastFriday = ruleFrom("RRULE:FREQ=MONTHLY;BYDAY=-1FR");
    EXPECT_EQ(lastFriday.frequency(), CalendarUnitMonth);
    EXPECT_EQ(lastFriday.daysOfTheWeek(), (Rule::DayList{Day(6, -1)}));

    EXPECT_EQ(ruleFrom("RRULE:FREQ=MONTHLY;BYDAY=2MO,+1FR").daysOfTheWeek(), (Rule::DayList{Day(2, 2), Day(6, 1)}));
    EXPECT_EQ(ruleFrom("DTSTART:20240101T000000Z\nRRULE:FREQ=DAILY").frequency(), CalendarUnitDay);

    // COUNT and WKST are passed over without an error, and a rule with no FREQ or INTERVAL is
    // yearly with interval 1.
    const Rule skipped = ruleFrom("RRULE:COUNT=5;WKST=MO");
    EXPECT_EQ(skipped.frequency(), CalendarUnitYear);
    EXPECT_EQ(skipped.interval(), 1);
    EXPECT_TRUE(skipped.isSimpleRecurrence());

    // Repeated list keys add up, so BYMONTH gives 2 and 3, while a repeated FREQ replaces the
    // earlier one. A negative interval is kept as it is. A list that is not named has no value at
    // all, as setPositions shows.
    const Rule lists = ruleFrom("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;BYMONTH=3;BYWEEKNO=5;BYYEARDAY=100;FREQ=MONTHLY;INTERVAL=-2");
    EXPECT_EQ(lists.frequency(), CalendarUnitMonth);
    EXPECT_EQ(lists.interval(), -2);
    EXPECT_EQ(lists.monthsOfTheYear(), (Rule::NumberList{2, 3}));
    EXPECT_EQ(lists.daysOfTheMonth(), (Rule::NumberList{29}));
    EXPECT_EQ(lists.weeksOfTheYear(), (Rule::NumberList{5}));
    EXPECT_EQ(lists.daysOfTheYear(), (Rule::NumberList{100}));
    EXPECT_FALSE(lists.setPositions().has_value());
}

// One bad part rejects the whole text, and no partial rule comes back. That covers a trailing
// semicolon, an empty list entry as in 1,,2 and a key without a value. INTERVAL=0 is refused
// although a negative interval is accepted above.
TEST(DateRecurrenceRuleReading, RejectsMalformedText)
{
    for (const char* text :
         {"FREQ=DAILY", "RRULE:FREQ=DAILY;", "RRULE:FREQ=HOURLY", "RRULE:INTERVAL=0", "RRULE:INTERVAL=two", "RRULE:BYDAY=X",
          "RRULE:BYDAY=0MO", "RRULE:BYDAY=MON", "RRULE:BYMONTH=1,,2", "RRULE:FREQ", "RRULE:FREQ=DAILY=2", "RRULE:"}) {
        EXPECT_FALSE(Rule::dateRecurrenceRuleFromICalendarString(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(DateRecurrenceRule, NormalisesTheAnchorIndex)
{
    // With interval 3, 5 wraps to 2 and 0 stands for the interval itself. Negative values count
    // back from the interval: -1 is 3, -3 is 1 and -4 is 0.
    const struct {
        qint64 anchor;
        qint64 expected;
    } cases[] = {{5, 2}, {3, 3}, {1, 1}, {0, 3}, {-1, 3}, {-3, 1}, {-4, 0}};
    for (const auto& c : cases) {
        const Rule rule(CalendarUnitMonth, 3, c.anchor, false, {}, {}, {}, {}, {}, {});
        EXPECT_EQ(rule.anchorIndex(), c.expected) << c.anchor;
    }
    EXPECT_EQ(Rule(CalendarUnitMonth, 4).anchorIndex(), 4);
}

TEST(DateRecurrenceRule, SimpleRulesEqualityAndHash)
{
    const Rule weekdays(CalendarUnitWeekOfYear, 1, 1, false, {Day(2)}, {}, {}, {}, {}, {});
    EXPECT_FALSE(weekdays.isSimpleRecurrence());
    const Rule simple = weekdays.copySimpleRecurrence();
    EXPECT_TRUE(simple.isSimpleRecurrence());
    EXPECT_EQ(simple.frequency(), CalendarUnitWeekOfYear);
    EXPECT_EQ(simple.interval(), 1);
    // Set positions alone make a rule no longer simple, while lists passed as {} count as absent.
    EXPECT_FALSE(Rule(CalendarUnitDay, 1, 1, false, {}, {}, {}, {}, {}, {7}).isSimpleRecurrence());
    EXPECT_TRUE(Rule(CalendarUnitDay, 1, 1, false, {}, {}, {}, {}, {}, {}).isSimpleRecurrence());

    // The absolute flag takes no part in equality or hash, so a set keyed by rules would treat
    // these two as one.
    Rule absolute = weekdays;
    absolute.setAbsolute(true);
    EXPECT_TRUE(absolute == weekdays);
    EXPECT_EQ(absolute.hash(), weekdays.hash());
    EXPECT_FALSE(weekdays == simple);
    // The same number in a different list, day of the month against day of the year, makes a
    // different rule; so does another anchor index with the same interval.
    EXPECT_FALSE(Rule(CalendarUnitMonth, 2, 1, false, {}, {1}, {}, {}, {}, {})
                 == Rule(CalendarUnitMonth, 2, 1, false, {}, {}, {}, {}, {1}, {}));
    EXPECT_FALSE(Rule(CalendarUnitMonth, 2, 1, false, {}, {}, {}, {}, {}, {})
                 == Rule(CalendarUnitMonth, 2, 2, false, {}, {}, {}, {}, {}, {}));
}

TEST(DateRecurrencePeriod, CountsPerYearAndCompares)
{
    // The result is the number of units in a year divided by the interval: 52 / 2, 4 / 1 and 12 /
    // 3. The hour has no such number here and gives 0 instead of an error.
    EXPECT_DOUBLE_EQ(ORVFDateRecurrencePeriod(CalendarUnitWeekOfYear, 2).frequencyPerYear(), 26);
    EXPECT_DOUBLE_EQ(ORVFDateRecurrencePeriod(CalendarUnitQuarter, 1).frequencyPerYear(), 4);
    EXPECT_DOUBLE_EQ(ORVFDateRecurrencePeriod(CalendarUnitMonth, 3).frequencyPerYear(), 4);
    EXPECT_DOUBLE_EQ(ORVFDateRecurrencePeriod(orv::CalendarUnitHour, 1).frequencyPerYear(), 0);
    // The interval sits above the low 16 bits: 2 << 16 is 131072, plus 8 makes 131080.
    EXPECT_EQ(ORVFDateRecurrencePeriod(CalendarUnitMonth, 2).hash(), size_t((2 << 16) + 8));
    EXPECT_TRUE(ORVFDateRecurrencePeriod(CalendarUnitMonth, 2) == ORVFDateRecurrencePeriod(CalendarUnitMonth, 2));
    EXPECT_FALSE(ORVFDateRecurrencePeriod(CalendarUnitMonth, 2) == ORVFDateRecurrencePeriod(CalendarUnitMonth, 1));
}

TEST(DateRecurrenceEnd, DecidesWhenToStop)
{
    const orv::Date end(1000);
    const ORVFDateRecurrenceEnd byDate = ORVFDateRecurrenceEnd::withEndDate(end);
    // The arguments are the next date, the number of dates already delivered and the direction. An
    // end by date ignores the number, and the end date itself stops in both directions.
    EXPECT_FALSE(byDate.shouldEndForDate(orv::Date(999), 50, false));
    EXPECT_TRUE(byDate.shouldEndForDate(end, 0, false));
    EXPECT_TRUE(byDate.shouldEndForDate(orv::Date(1001), 0, false));
    EXPECT_FALSE(byDate.shouldEndForDate(orv::Date(1001), 0, true));
    EXPECT_TRUE(byDate.shouldEndForDate(end, 0, true));
    EXPECT_TRUE(byDate.shouldEndForDate(orv::Date(999), 0, true));

    orvtest::LogCapture log;
    // An end by date cannot compare a missing date, so it stops and logs a message rather than
    // running on.
    EXPECT_TRUE(byDate.shouldEndForDate(std::nullopt, 0, false));
    EXPECT_TRUE(log.contains(QStringLiteral("NIL date for ORVFDateRecurrenceEnd with and end date")));

    const ORVFDateRecurrenceEnd byCount = ORVFDateRecurrenceEnd::withOccurrenceCount(3);
    // With a count of 3 the dates with index 0, 1 and 2 pass and index 3 stops; the date plays no
    // part.
    EXPECT_FALSE(byCount.shouldEndForDate(orv::Date(5000), 2, false));
    EXPECT_TRUE(byCount.shouldEndForDate(orv::Date(5000), 3, false));
    EXPECT_TRUE(ORVFDateRecurrenceEnd::withOccurrenceCount(0).shouldEndForDate(orv::Date(), 0, false));

    EXPECT_TRUE(byCount == ORVFDateRecurrenceEnd::withOccurrenceCount(3));
    EXPECT_FALSE(byCount == byDate);
    EXPECT_TRUE(byDate == ORVFDateRecurrenceEnd::withEndDate(end));
    EXPECT_EQ(byCount.hash(), 3u);
}

TEST(DateRecurrenceArchive, RulesAndTheirPartsRoundTrip)
{
    Rule rule(CalendarUnitMonth, 3, 2, true, {Day(6, -1), Day(2)}, {1, -1}, {0, 6}, {5}, {100}, {1});
    const auto decoded = roundTrip<Rule>(std::make_shared<Rule>(rule));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == rule);
    // Equality leaves the absolute flag out, so the line above would hold even if the archive lost
    // it.
    EXPECT_TRUE(decoded->absolute());
    EXPECT_EQ(decoded->daysOfTheWeek(), rule.daysOfTheWeek());
    EXPECT_EQ(decoded->setPositions(), rule.setPositions());

    Rule simple(CalendarUnitYear, 1);
    const auto decodedSimple = roundTrip<Rule>(std::make_shared<Rule>(simple));
    ASSERT_TRUE(decodedSimple);
    EXPECT_TRUE(decodedSimple->isSimpleRecurrence());
    EXPECT_FALSE(decodedSimple->absolute());

    const auto end = ORVFDateRecurrenceEnd::withEndDate(orv::Date(86400.5));
    const auto decodedEnd = roundTrip<ORVFDateRecurrenceEnd>(std::make_shared<ORVFDateRecurrenceEnd>(end));
    ASSERT_TRUE(decodedEnd);
    EXPECT_TRUE(*decodedEnd == end);
    const auto count = ORVFDateRecurrenceEnd::withOccurrenceCount(12);
    const auto decodedCount = roundTrip<ORVFDateRecurrenceEnd>(std::make_shared<ORVFDateRecurrenceEnd>(count));
    ASSERT_TRUE(decodedCount);
    EXPECT_FALSE(decodedCount->endDate().has_value());
    EXPECT_EQ(decodedCount->occurrenceCount(), 12u);

    const ORVFDateRecurrencePeriod period(CalendarUnitWeekOfYear, 2);
    const auto decodedPeriod = roundTrip<ORVFDateRecurrencePeriod>(std::make_shared<ORVFDateRecurrencePeriod>(period));
    ASSERT_TRUE(decodedPeriod);
    EXPECT_TRUE(*decodedPeriod == period);
}

TEST(DateRecurrenceArchive, WritesTheClassNamesAndKeys)
{
    const Rule rule(CalendarUnitWeekOfYear, 2, 1, false, {Day(2)}, {}, {}, {}, {}, {});
    orv::KeyedArchiver archiver;
    archiver.encodeObject(QVariant::fromValue(orv::CodingRef(std::make_shared<Rule>(rule))), orv::KeyedArchiver::RootKey);
    // $objects is the flat table of a keyed archive. Class records carry $classname, and the
    // rule's own record is found by its anchorIndex key. Entries that are not maps become empty
    // maps and add an empty name, which does not affect the checks.
    const QVariantList objects = archiver.archivePropertyList().toMap().value(QStringLiteral("$objects")).toList();
    QStringList classNames;
    QVariantMap ruleRecord;
    for (const QVariant& object : objects) {
        const QVariantMap record = object.toMap();
        classNames << record.value(QStringLiteral("$classname")).toString();
        if (record.contains(QStringLiteral("anchorIndex")))
            ruleRecord = record;
    }
    EXPECT_TRUE(classNames.contains(QStringLiteral("ORVFDateRecurrenceRule")));
    EXPECT_TRUE(classNames.contains(QStringLiteral("ORVFDateRecurrenceDayOfWeek")));
    // These strings are the stored format: renaming a key would break the reading of archives
    // already written.
    for (const char* key : {"frequency", "interval", "anchorIndex", "absolute", "daysOfTheWeek"})
        EXPECT_TRUE(ruleRecord.contains(QString::fromUtf8(key))) << key;
    // An absent list writes no key at all, not an empty list.
    EXPECT_FALSE(ruleRecord.contains(QStringLiteral("daysOfTheMonth")));
    EXPECT_EQ(ruleRecord.value(QStringLiteral("frequency")).toLongLong(), CalendarUnitWeekOfYear);
}

TEST(DateRecurrenceArchive, RejectsListsOfTheWrongKind)
{
    // A weekday list that holds plain numbers is not a rule.
    class Forged : public orv::KeyedCoding {
    public:
        // The record claims the rule's class name, so the unarchiver hands it to the rule's own
        // decoding.
        QString archivedClassName() const override { return QStringLiteral("ORVFDateRecurrenceRule"); }
        void encodeWithCoder(orv::KeyedArchiver& coder) const override
        {
            coder.encodeInteger(CalendarUnitMonth, QStringLiteral("frequency"));
            coder.encodeObject(QVariantList{qint64(2)}, QStringLiteral("daysOfTheWeek"));
        }
    };
    const QByteArray data = orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(std::make_shared<Forged>())));
    orv::KeyedUnarchiver unarchiver;
    Rule::registerArchivedClasses(unarchiver);
    // A failed decode gives an invalid value and sets the failed flag, so no half-read rule comes
    // out.
    EXPECT_FALSE(unarchiver.decodeRootObject(data).isValid());
    EXPECT_TRUE(unarchiver.hasFailed());
}
