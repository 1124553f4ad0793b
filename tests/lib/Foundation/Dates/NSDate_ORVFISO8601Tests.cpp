/*
 * Checks the ISO 8601 reader and writer with tables of cases. The reading tables pair a text with
 * its seconds since 1970, or with no value where the text must be refused. Written text is
 * compared with one worked out independently from the system calendar and then read back. A last
 * group swaps ICU's default time zone, which is shared by the whole process, and expects the
 * writer to follow it at once.
 */
#include "Foundation/Dates/NSDate_ORVFISO8601.h"

#include "lib/Foundation/FoundationTestPrinting.h"
#include "platform/Calendar.h"

#include <unicode/simpletz.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace {

// An empty secondsSince1970 means that the reader must refuse the text.
struct ReadCase {
    const char16_t* text;
    std::optional<double> secondsSince1970;
};

// GoogleTest finds this by argument lookup and shows the text itself in failure messages, where it
// would otherwise print the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class ISO8601Reading : public testing::TestWithParam<ReadCase> {};

TEST_P(ISO8601Reading, TakesTheOffsetOfTheText)
{
    const ReadCase c = GetParam();
    const auto date = orvfDateFromISO8601String(QString::fromUtf16(c.text));
    // Has to stop the test on a mismatch: past this point a date that was read implies an expected
    // number, so the dereference below is valid.
    ASSERT_EQ(date.has_value(), c.secondsSince1970.has_value());
    if (date) {
        EXPECT_EQ(date->timeIntervalSince1970(), *c.secondsSince1970);
    }
}

// 14:05:09 at UTC is 1551967509, and the offset is subtracted from it: +0530 is 19800 seconds,
// giving 1551947709. Hours alone, a colon, seconds in the offset, GMT, UTC and a small z are
// accepted. An offset of 24 hours, the abbreviation PST and a text without any zone are refused.
INSTANTIATE_TEST_SUITE_P(
    Offsets, ISO8601Reading,
    testing::Values(ReadCase{u"2019-03-07T14:05:09+0530", 1551947709}, ReadCase{u"2019-03-07T14:05:09-0330", 1551980109},
                    ReadCase{u"2019-03-07T14:05:09+01:00", 1551963909}, ReadCase{u"2019-03-07T14:05:09+01", 1551963909},
                    ReadCase{u"2019-03-07T14:05:09+013045", 1551962064}, ReadCase{u"2019-03-07T14:05:09-0000", 1551967509},
                    ReadCase{u"2019-03-07T14:05:09+1400", 1551917109}, ReadCase{u"2019-03-07T14:05:09-2359", 1552053849},
                    ReadCase{u"2019-03-07T14:05:09GMT+01:00", 1551963909}, ReadCase{u"2019-03-07T14:05:09UTC", 1551967509},
                    ReadCase{u"2019-03-07T14:05:09z", 1551967509}, ReadCase{u"2019-03-07T14:05:09+2400", std::nullopt},
                    ReadCase{u"2019-03-07T14:05:09PST", std::nullopt}, ReadCase{u"2019-03-07T14:05:09", std::nullopt}));

// Seconds must be present and whole: a fraction is refused even when the zone is valid.
INSTANTIATE_TEST_SUITE_P(Seconds, ISO8601Reading,
                         testing::Values(ReadCase{u"2019-03-07T14:05:09.250Z", std::nullopt},
                                         ReadCase{u"2019-03-07T14:05:09.5", std::nullopt}, ReadCase{u"2019-03-07T14:05Z", std::nullopt}));

// The cases sit on both sides of 1970 and of 2001, where the sign of the stored interval can
// change. Before October 1582 dates follow the Julian calendar, so 4 October 23:59:59 comes one
// second before 15 October, and year 1 starts two days earlier than under Gregorian rules carried
// back. Year 0 is refused.
INSTANTIATE_TEST_SUITE_P(EarlyDates, ISO8601Reading,
                         testing::Values(ReadCase{u"1969-12-31T23:59:59Z", -1}, ReadCase{u"1900-01-01T00:00:00Z", -2208988800},
                                         ReadCase{u"2000-12-31T23:59:59Z", 978307199}, ReadCase{u"2001-01-01T00:00:00Z", 978307200},
                                         ReadCase{u"2000-12-31T23:59:59-1200", 978350399},
                                         // The Gregorian calendar starts on 15 October 1582; the day before is 4 October.
                                         ReadCase{u"1582-10-15T00:00:00Z", -12219292800}, ReadCase{u"1582-10-04T23:59:59Z", -12219292801},
                                         ReadCase{u"0001-01-01T00:00:00Z", -62135769600}, ReadCase{u"0000-01-01T00:00:00Z", std::nullopt}));

// Space before the text is tolerated, but nothing may follow the zone, not even a newline. Fields
// out of range are refused rather than carried over, so 29 February 2019 doesn't become 1 March,
// and 24:00:00 isn't taken as the next midnight.
INSTANTIATE_TEST_SUITE_P(Malformed, ISO8601Reading,
                         testing::Values(ReadCase{u" 2019-03-07T14:05:09Z", 1551967509}, ReadCase{u"2019-03-07T14:05:09Z ", std::nullopt},
                                         ReadCase{u"2019-03-07T14:05:09Z\n", std::nullopt}, ReadCase{u"2019-02-29T14:05:09Z", std::nullopt},
                                         ReadCase{u"2019-13-07T14:05:09Z", std::nullopt}, ReadCase{u"2019-03-07T24:00:00Z", std::nullopt},
                                         ReadCase{u"2019-03-07T14:60:09Z", std::nullopt}, ReadCase{u"2019-3-7T14:05:09Z", std::nullopt},
                                         ReadCase{u"2019-03-07 14:05:09Z", std::nullopt}, ReadCase{u"2019-03-07T14:05:09ZZ", std::nullopt},
                                         ReadCase{u"2019-03-07T14:05:09+0100Z", std::nullopt}, ReadCase{u"Z", std::nullopt}));

// The text the system's time zone gives for the whole second at or before the date, worked out
// from the calendar's fields and offset.
QString expectedInSystemZone(double secondsSince1970)
{
    const orv::Calendar system;
    // Rounds toward the past rather than toward zero: -0.5 becomes -1, the last second of 1969.
    const orv::Date whole = orv::Date::fromSecondsSince1970(std::floor(secondsSince1970));
    const orv::DateComponents c = system.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay
                                                        | orv::CalendarUnitHour | orv::CalendarUnitMinute | orv::CalendarUnitSecond,
                                                    whole);
    // Asked for this very instant, because the offset changes with daylight saving and with the
    // zone's history.
    const int offset = system.secondsFromGMT(whole);
    // The sign is written separately, so the hours and minutes are taken from the absolute value:
    // -12600 gives '-', 03 and 30. Dividing the negative number would put a minus sign into the
    // fields.
    const int magnitude = std::abs(offset);
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d%c%02d%02d", int(c.year), int(c.month), int(c.day), int(c.hour),
                                     int(c.minute), int(c.second), offset < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
    // Offsets from the time before standard zones can include seconds, and these are added only
    // when they aren't zero: -17762 becomes -045602. Without them the text would read back as a
    // different instant.
    if (magnitude % 60 != 0)
        text += QString::asprintf("%02d", magnitude % 60);
    return text;
}

// The parameter is the instant in seconds since 1970, possibly with a fraction.
class ISO8601Writing : public testing::TestWithParam<double> {};

TEST_P(ISO8601Writing, UsesTheSystemZoneAndWholeSeconds)
{
    const double seconds = GetParam();
    const QString written = orvfISO8601StringFromDate(orv::Date::fromSecondsSince1970(seconds));
    EXPECT_EQ(written, expectedInSystemZone(seconds));
    const auto read = orvfDateFromISO8601String(written);
    ASSERT_TRUE(read.has_value()) << written.toStdString();
    // The round trip gives the whole second at or before the input: 1552000000.9999 comes back as
    // 1552000000, and -978307200.5 as -978307201.
    EXPECT_EQ(read->timeIntervalSince1970(), std::floor(seconds));
}

// Fractions are dropped toward the past, before 1970 as after it; dates before 2001 and before
// the Gregorian calendar began are written like any other.
INSTANTIATE_TEST_SUITE_P(Instants, ISO8601Writing,
                         testing::Values(0.0, 1.5, 1552000000.25, 1552000000.9999, -0.5, -1.0, -978307200.5, 978307199.75, 978307200.0,
                                         -2208988800.0, -12219292801.0, 1711846800.0, 1698541200.0));

// Writing in a given system zone: the zone is the process's default while the case runs, and the
// one from before comes back afterwards. Consecutive cases change the zone, so the writer must
// follow each change rather than keep the zone it met first.
struct ZoneWriteCase {
    // A time zone id for ICU, except for "XYZ-3", which the test builds by hand.
    const char* zone;
    double secondsSince1970;
    // The full expected text, fixed here because the zone is known, unlike in the cases above.
    const char16_t* text;
};

// Fixed notation keeps neighbouring instants apart in the output; by default both 1710053999 and
// 1710054000 would print as 1.71005e+09.
void PrintTo(const ZoneWriteCase& c, std::ostream* out)
{
    *out << c.zone << ' ' << std::fixed << c.secondsSince1970;
}

class ISO8601WritingInZone : public testing::TestWithParam<ZoneWriteCase> {
protected:
    // createDefault returns a copy that the caller owns, so the saved zone outlives the
    // replacement of the default.
    void SetUp() override { m_saved.reset(icu::TimeZone::createDefault()); }
    // adoptDefault takes ownership of the pointer, hence release() and not get(), which would lead
    // to a double delete. TearDown also runs after a failed expectation, so the next test finds
    // the earlier zone again.
    void TearDown() override { icu::TimeZone::adoptDefault(m_saved.release()); }

private:
    std::unique_ptr<icu::TimeZone> m_saved;
};

TEST_P(ISO8601WritingInZone, FollowsTheSystemZoneAcrossDaylightSaving)
{
    const ZoneWriteCase c = GetParam();
    const QString zone = QString::fromLatin1(c.zone);
    // ICU has no zone with this id and would answer with one that behaves like GMT, so the test
    // makes a zone of 3 hours, given in milliseconds. Instant 0 must then read 03:00:00+0300.
    if (zone == QLatin1String("XYZ-3"))
        icu::TimeZone::adoptDefault(new icu::SimpleTimeZone(3 * 3600 * 1000, icu::UnicodeString(u"XYZ-3")));
    else
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(c.zone)));
    // At New York's spring change 1710053999 reads 01:59:59-0500, and one second later the clock
    // shows 03:00:00-0400. In autumn it falls back from 01:59:59-0400 to 01:00:00-0500, where the
    // offset alone tells the repeated hour apart.
    EXPECT_EQ(orvfISO8601StringFromDate(orv::Date::fromSecondsSince1970(c.secondsSince1970)), QString::fromUtf16(c.text));
    // A second date in the same zone comes from the same writer.
    EXPECT_EQ(orvfISO8601StringFromDate(orv::Date::fromSecondsSince1970(c.secondsSince1970)), QString::fromUtf16(c.text));
}

// The last second before and the first after each change of the clock, both ways, north and
// south, with a half-hour shift; a zone without daylight saving, UTC, and a zone from the
// environment whose id names no zone in the database.
INSTANTIATE_TEST_SUITE_P(Edges, ISO8601WritingInZone,
                         testing::Values(ZoneWriteCase{"America/New_York", 1710053999, u"2024-03-10T01:59:59-0500"},
                                         ZoneWriteCase{"America/New_York", 1710054000, u"2024-03-10T03:00:00-0400"},
                                         ZoneWriteCase{"America/New_York", 1710053999.75, u"2024-03-10T01:59:59-0500"},
                                         ZoneWriteCase{"America/New_York", 1730613599, u"2024-11-03T01:59:59-0400"},
                                         ZoneWriteCase{"America/New_York", 1730613600, u"2024-11-03T01:00:00-0500"},
                                         ZoneWriteCase{"Europe/Berlin", 1711846799, u"2024-03-31T01:59:59+0100"},
                                         ZoneWriteCase{"Europe/Berlin", 1711846800, u"2024-03-31T03:00:00+0200"},
                                         ZoneWriteCase{"Europe/Berlin", 1729990799, u"2024-10-27T02:59:59+0200"},
                                         ZoneWriteCase{"Europe/Berlin", 1729990800, u"2024-10-27T02:00:00+0100"},
                                         ZoneWriteCase{"Australia/Sydney", 1712419199, u"2024-04-07T02:59:59+1100"},
                                         ZoneWriteCase{"Australia/Sydney", 1712419200, u"2024-04-07T02:00:00+1000"},
                                         ZoneWriteCase{"Australia/Lord_Howe", 1728142199, u"2024-10-06T01:59:59+1030"},
                                         ZoneWriteCase{"Australia/Lord_Howe", 1728142200, u"2024-10-06T02:30:00+1100"},
                                         ZoneWriteCase{"Asia/Kolkata", 1710054000, u"2024-03-10T12:30:00+0530"},
                                         ZoneWriteCase{"UTC", 1710054000, u"2024-03-10T07:00:00+0000"},
                                         ZoneWriteCase{"America/New_York", -1, u"1969-12-31T18:59:59-0500"},
                                         ZoneWriteCase{"XYZ-3", 0, u"1970-01-01T03:00:00+0300"},
                                         ZoneWriteCase{"Europe/Berlin", 0, u"1970-01-01T01:00:00+0100"}));

} // namespace
