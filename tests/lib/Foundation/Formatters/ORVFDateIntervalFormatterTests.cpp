/*
 * Checks how ORVFDateIntervalFormatter turns a start and an end date into text. By default the end
 * is exclusive, so the formatter moves it back one display unit. It then writes whole calendar
 * months and years in a compact form and leaves other periods to its base class. The tests build
 * dates with at(), take a prepared formatter from periodFormatter(), and compare with a literal or
 * with platformText(), which is given the end already moved back.
 */
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"

#include "lib/Foundation/FoundationTestPrinting.h"
#include "support/LogCapture.h"

#include "support/TestDates.h"
#include <gtest/gtest.h>

namespace {

// Dates and formatter both take their calendar from here, so a midnight built by at() is also
// midnight to the formatter. With two different zones the month and year boundaries would not line
// up.
orv::Calendar utc()
{
    return orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
}

// The defaults give midnight, which is where a whole day, month or year begins and ends.
orv::Date at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return orvtest::dateFromFields(utc(), year, month, day, hour, minute);
}

// No time style is set here. EndsMoveBackOneDisplayUnit relies on that in its first check, where
// the end moves back a whole day.
ORVFDateIntervalFormatter periodFormatter(const QString& locale = QStringLiteral("en_US"))
{
    ORVFDateIntervalFormatter formatter;
    formatter.setLocaleId(locale);
    formatter.setCalendar(utc());
    formatter.setDateStyle(orv::DateFormatter::Style::Medium);
    formatter.setUseCompactFormat(true);
    return formatter;
}

// The platform's text of the two dates, as the formatter would write them without compacting.
QString platformText(const ORVFDateIntervalFormatter& formatter, orv::Date from, orv::Date to)
{
    // The cast makes the call look up the base class's function. Nothing moves the end back on
    // this path, so callers pass the last day to be shown, such as 31 January for an exclusive end
    // of 1 February.
    return static_cast<const orv::DateIntervalFormatter&>(formatter).stringFromDate(from, to);
}

struct Period {
    const char* locale;
    orv::Date start;
    orv::Date end;
    // UTF-16, so that the umlaut in "MÄRZ" reaches QString::fromUtf16 intact.
    const char16_t* expected;
};

class CompactPeriods : public testing::TestWithParam<Period> {};

TEST_P(CompactPeriods, NameWholeYearsAndMonths)
{
    const Period c = GetParam();
    const ORVFDateIntervalFormatter formatter = periodFormatter(QString::fromLatin1(c.locale));
    EXPECT_EQ(formatter.stringFromDate(c.start, c.end), QString::fromUtf16(c.expected));
}

// Each end is the first day after the period, so 1 January 2020 to 1 January 2023 reads "2020 -
// 2022". Years take precedence over months: 1 January 2024 to 1 January 2025 is also twelve whole
// months, yet gives just "2024". Several months name the year on both sides, even when it is the
// same one.
INSTANTIATE_TEST_SUITE_P(TwoLocales, CompactPeriods,
                         testing::Values(Period{"en_US", at(2024, 1, 1), at(2025, 1, 1), u"2024"},
                                         Period{"en_US", at(2020, 1, 1), at(2023, 1, 1), u"2020 - 2022"},
                                         Period{"en_US", at(2024, 3, 1), at(2024, 4, 1), u"MAR 2024"},
                                         Period{"en_US", at(2024, 1, 1), at(2024, 4, 1), u"JAN 2024 - MAR 2024"},
                                         Period{"en_US", at(2023, 11, 1), at(2024, 2, 1), u"NOV 2023 - JAN 2024"},
                                         Period{"de_DE", at(2024, 3, 1), at(2024, 4, 1), u"MÄRZ 2024"},
                                         Period{"de_DE", at(2024, 1, 1), at(2025, 1, 1), u"2024"},
                                         Period{"de_DE", at(2024, 10, 1), at(2024, 12, 1), u"OKT. 2024 - NOV. 2024"}));

TEST(ORVFDateIntervalFormatter, OtherPeriodsUseThePlatformText)
{
    const ORVFDateIntervalFormatter formatter = periodFormatter();
    // Thirteen months: no compact form; the exclusive end is shown as the day before.
    EXPECT_EQ(formatter.stringFromDate(at(2024, 1, 1), at(2025, 2, 1)), platformText(formatter, at(2024, 1, 1), at(2025, 1, 31)));
    // One month long, but it does not begin on the first, so it has no compact form. The exclusive
    // 15 April is shown as 14 April, with thin spaces around the dash.
    EXPECT_EQ(formatter.stringFromDate(at(2024, 3, 15), at(2024, 4, 15)), QString::fromUtf16(u"Mar 15\u2009\u2013\u2009Apr 14, 2024"));
    // A whole year that does not start on 1 January.
    EXPECT_EQ(formatter.stringFromDate(at(2024, 7, 1), at(2025, 7, 1)), platformText(formatter, at(2024, 7, 1), at(2025, 6, 30)));
}

TEST(ORVFDateIntervalFormatter, InclusiveEndsAreShownAsGiven)
{
    ORVFDateIntervalFormatter formatter = periodFormatter();
    // The end now counts as part of the range and is no longer moved back before it is shown.
    formatter.setIncludeEndDateInRange(true);
    // 11 months and 30 days: not a whole year.
    EXPECT_EQ(formatter.stringFromDate(at(2024, 1, 1), at(2024, 12, 31)), QString::fromUtf16(u"Jan 1\u2009\u2013\u2009Dec 31, 2024"));
    EXPECT_EQ(formatter.stringFromDate(at(2024, 1, 1), at(2025, 1, 1)), QStringLiteral("2025"));
}

TEST(ORVFDateIntervalFormatter, EndsMoveBackOneDisplayUnit)
{
    ORVFDateIntervalFormatter formatter = periodFormatter();
    EXPECT_EQ(formatter.shownEndDate(at(2024, 2, 1)), at(2024, 1, 31));
    // The finest unit on display decides the step: a day without a time, a minute for the short
    // time style, a second for the long one.
    formatter.setTimeStyle(orv::DateFormatter::Style::Short);
    EXPECT_EQ(formatter.shownEndDate(at(2024, 2, 1)), at(2024, 1, 31, 23, 59));
    formatter.setTimeStyle(orv::DateFormatter::Style::Long);
    // This is 23:59:59 on 31 January, written as an offset because at() takes no seconds.
    EXPECT_EQ(formatter.shownEndDate(at(2024, 2, 1)), at(2024, 2, 1).addingTimeInterval(-1));

    formatter.setDateStyle(orv::DateFormatter::Style::None);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    // The capture has to exist before the call below, or the message would be missed. With neither
    // style set there is no unit to step by, so the end comes back unchanged.
    orvtest::LogCapture log;
    EXPECT_EQ(formatter.shownEndDate(at(2024, 2, 1)), at(2024, 2, 1));
    EXPECT_TRUE(log.contains(QStringLiteral("Condition Failed: NO dateStyle of timeStyle can not both be NSDateIntervalFormatterNoStyle")));
}

TEST(ORVFDateIntervalFormatter, WithoutCompactFormOrDates)
{
    ORVFDateIntervalFormatter formatter = periodFormatter();
    formatter.setUseCompactFormat(false);
    EXPECT_EQ(formatter.stringFromDate(at(2024, 3, 1), at(2024, 4, 1)), QString::fromUtf16(u"Mar 1\u2009\u2013\u200931, 2024"));
    // A missing date on either side gives an empty string, not half an interval.
    EXPECT_TRUE(formatter.stringFromDate(std::nullopt, at(2024, 4, 1)).isEmpty());
    EXPECT_TRUE(formatter.stringFromDate(at(2024, 3, 1), std::nullopt).isEmpty());
}

TEST(ORVFDateIntervalFormatter, YearsFollowTheCalendarsTimeZone)
{
    // Midnight of 1 January in Auckland is still the previous year in UTC.
    orv::Calendar auckland(QStringLiteral("Pacific/Auckland"), QStringLiteral("en_US"));
    orv::DateComponents newYear;
    newYear.year = 2024;
    newYear.month = 1;
    newYear.day = 1;
    // Auckland is 13 hours ahead of UTC in January, so this is 11:00 on 31 December 2023 in UTC.
    // Reading the year there would give 2023.
    const orv::Date start = *auckland.dateFromComponents(newYear);
    newYear.year = 2025;
    const orv::Date end = *auckland.dateFromComponents(newYear);
    ORVFDateIntervalFormatter formatter = periodFormatter();
    // Replaces the UTC calendar from periodFormatter(); in UTC neither date would fall on the
    // first of a month.
    formatter.setCalendar(auckland);
    EXPECT_EQ(formatter.stringFromDate(start, end), QStringLiteral("2024"));
}

} // namespace
