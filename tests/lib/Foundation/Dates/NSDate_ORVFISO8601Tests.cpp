#include "Foundation/Dates/NSDate_ORVFISO8601.h"

#include "lib/Foundation/FoundationTestPrinting.h"
#include "platform/Calendar.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char16_t* text;
    std::optional<double> secondsSince1970;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class ISO8601Reading : public testing::TestWithParam<ReadCase> { };

TEST_P(ISO8601Reading, TakesTheOffsetOfTheText)
{
    const ReadCase c = GetParam();
    const auto date = orvfDateFromISO8601String(QString::fromUtf16(c.text));
    ASSERT_EQ(date.has_value(), c.secondsSince1970.has_value());
    if (date) {
        EXPECT_EQ(date->timeIntervalSince1970(), *c.secondsSince1970);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, ISO8601Reading,
    testing::Values(ReadCase{u"2019-03-07T14:05:09+0530", 1551947709}, ReadCase{u"2019-03-07T14:05:09-0330", 1551980109},
                    ReadCase{u"2019-03-07T14:05:09+01:00", 1551963909}, ReadCase{u"2019-03-07T14:05:09+01", 1551963909},
                    ReadCase{u"2019-03-07T14:05:09+013045", 1551962064}, ReadCase{u"2019-03-07T14:05:09-0000", 1551967509},
                    ReadCase{u"2019-03-07T14:05:09+1400", 1551917109}, ReadCase{u"2019-03-07T14:05:09-2359", 1552053849},
                    ReadCase{u"2019-03-07T14:05:09GMT+01:00", 1551963909}, ReadCase{u"2019-03-07T14:05:09UTC", 1551967509},
                    ReadCase{u"2019-03-07T14:05:09z", 1551967509}, ReadCase{u"2019-03-07T14:05:09+2400", std::nullopt},
                    ReadCase{u"2019-03-07T14:05:09PST", std::nullopt}, ReadCase{u"2019-03-07T14:05:09", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Seconds, ISO8601Reading,
    testing::Values(ReadCase{u"2019-03-07T14:05:09.250Z", std::nullopt}, ReadCase{u"2019-03-07T14:05:09.5", std::nullopt},
                    ReadCase{u"2019-03-07T14:05Z", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    EarlyDates, ISO8601Reading,
    testing::Values(ReadCase{u"1969-12-31T23:59:59Z", -1}, ReadCase{u"1900-01-01T00:00:00Z", -2208988800},
                    ReadCase{u"2000-12-31T23:59:59Z", 978307199}, ReadCase{u"2001-01-01T00:00:00Z", 978307200},
                    ReadCase{u"2000-12-31T23:59:59-1200", 978350399},
                    // The Gregorian calendar starts on 15 October 1582; the day before is 4 October.
                    ReadCase{u"1582-10-15T00:00:00Z", -12219292800}, ReadCase{u"1582-10-04T23:59:59Z", -12219292801},
                    ReadCase{u"0001-01-01T00:00:00Z", -62135769600}, ReadCase{u"0000-01-01T00:00:00Z", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, ISO8601Reading,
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
    const orv::Date whole = orv::Date::fromSecondsSince1970(std::floor(secondsSince1970));
    const orv::DateComponents c = system.components(
        orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay | orv::CalendarUnitHour
            | orv::CalendarUnitMinute | orv::CalendarUnitSecond,
        whole);
    const int offset = system.secondsFromGMT(whole);
    const int magnitude = std::abs(offset);
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d%c%02d%02d", int(c.year), int(c.month), int(c.day),
                                     int(c.hour), int(c.minute), int(c.second), offset < 0 ? '-' : '+',
                                     magnitude / 3600, magnitude / 60 % 60);
    if (magnitude % 60 != 0)
        text += QString::asprintf("%02d", magnitude % 60);
    return text;
}

class ISO8601Writing : public testing::TestWithParam<double> { };

TEST_P(ISO8601Writing, UsesTheSystemZoneAndWholeSeconds)
{
    const double seconds = GetParam();
    const QString written = orvfISO8601StringFromDate(orv::Date::fromSecondsSince1970(seconds));
    EXPECT_EQ(written, expectedInSystemZone(seconds));
    const auto read = orvfDateFromISO8601String(written);
    ASSERT_TRUE(read.has_value()) << written.toStdString();
    EXPECT_EQ(read->timeIntervalSince1970(), std::floor(seconds));
}

// Fractions are dropped toward the past, before 1970 as after it; dates before 2001 and before
// the Gregorian calendar began are written like any other.
INSTANTIATE_TEST_SUITE_P(Instants, ISO8601Writing,
                         testing::Values(0.0, 1.5, 1552000000.25, 1552000000.9999, -0.5, -1.0, -978307200.5,
                                         978307199.75, 978307200.0, -2208988800.0, -12219292801.0, 1711846800.0,
                                         1698541200.0));

} // namespace
