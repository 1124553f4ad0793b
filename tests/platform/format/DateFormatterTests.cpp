/*
 * Compares what DateFormatter and DateIntervalFormatter write and read with exact texts, mainly
 * for English and German. Helpers build dates and formatters on the same UTC calendar, so those
 * expected texts do not shift with the machine's time zone. Tables feed the parameterized tests,
 * and several tests pass the written text back to the parser to see that reading matches writing.
 * The tests for the default zone and for relative names work without the UTC calendar.
 */
#include "platform/format/DateFormatter.h"
#include "platform/format/DateIntervalFormatter.h"

#include "FormatTestPrinting.h"

#include <unicode/simpletz.h>

#include <gtest/gtest.h>

#include "support/TestDates.h"
#include <memory>

using namespace orv;

namespace {

Calendar utcCalendar()
{
    return Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
}

// Fields left out mean midnight, which is also what a date read from a pattern without a time must
// equal.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return orvtest::dateFromFields(utcCalendar(), year, month, day, hour, minute, second);
}

// Without a pattern the result has the short date style, and a test can then set other styles or a
// template. An empty pattern therefore cannot be requested through this helper.
DateFormatter formatter(const QString& locale, const QString& pattern = {})
{
    DateFormatter f;
    f.setCalendar(utcCalendar());
    f.setLocaleId(locale);
    if (pattern.isEmpty())
        f.setDateStyle(DateFormatter::Style::Short);
    else
        f.setDateFormat(pattern);
    return f;
}

TEST(DateFormatter, WireFormatRoundTrips)
{
    // The pattern has no zone field, so writing and reading both rely on the UTC calendar. The
    // quotes make T a literal letter.
    const DateFormatter wire = formatter(QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const Date date = utc(2024, 3, 15, 13, 5, 9);
    EXPECT_EQ(wire.stringFromDate(date), QStringLiteral("2024-03-15T13:05:09"));
    EXPECT_EQ(wire.dateFromString(QStringLiteral("2024-03-15T13:05:09")), date);
    EXPECT_FALSE(wire.dateFromString(QStringLiteral("2024-03-15T13:05:09Z")).has_value()); // trailing text
}

struct StyleCase {
    const char* locale;
    DateFormatter::Style dateStyle;
    DateFormatter::Style timeStyle;
    const char16_t* pattern;
    const char16_t* text;
};

class DateFormatterStyles : public testing::TestWithParam<StyleCase> {};

TEST_P(DateFormatterStyles, PatternsFollowTheLocale)
{
    const StyleCase c = GetParam();
    DateFormatter f = formatter(QString::fromLatin1(c.locale));
    f.setDateStyle(c.dateStyle);
    f.setTimeStyle(c.timeStyle);
    EXPECT_EQ(f.dateFormat(), QString::fromUtf16(c.pattern));
    // Month 3 and day 5 differ, so swapped fields show, and both have one digit, so padding shows:
    // "3/5/24" against "05.03.24".
    const Date date = utc(2024, 3, 5, 14, 30);
    EXPECT_EQ(f.stringFromDate(date), QString::fromUtf16(c.text));
    const std::optional<Date> read = f.dateFromString(QString::fromUtf16(c.text));
    ASSERT_TRUE(read.has_value());
    // Compares texts and not dates, because a text such as "3/5/24" has lost the 14:30 and reads
    // back as a different instant.
    EXPECT_EQ(f.stringFromDate(*read), QString::fromUtf16(c.text));
}

using St = DateFormatter::Style;
INSTANTIATE_TEST_SUITE_P(TwoLocales, DateFormatterStyles,
                         testing::Values(StyleCase{"en_US", St::Short, St::None, u"M/d/yy", u"3/5/24"},
                                         StyleCase{"en_US", St::Medium, St::None, u"MMM d, y", u"Mar 5, 2024"},
                                         StyleCase{"en_US", St::Long, St::None, u"MMMM d, y", u"March 5, 2024"},
                                         StyleCase{"de_DE", St::Short, St::None, u"dd.MM.yy", u"05.03.24"},
                                         StyleCase{"de_DE", St::Medium, St::None, u"dd.MM.y", u"05.03.2024"},
                                         StyleCase{"de_DE", St::Long, St::None, u"d. MMMM y", u"5. März 2024"},
                                         StyleCase{"de_DE", St::None, St::Short, u"HH:mm", u"14:30"}));

TEST(DateFormatter, TemplatesBecomeLocalizedPatterns)
{
    // The template only names the wanted fields. Their order and punctuation come from the locale,
    // so the same letters give "MMM d, y" and "d. MMM y".
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate(QStringLiteral("yMMMd"), QStringLiteral("en_US")), QStringLiteral("MMM d, y"));
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate(QStringLiteral("yMMMd"), QStringLiteral("de_DE")), QStringLiteral("d. MMM y"));
    DateFormatter f = formatter(QStringLiteral("de_DE"));
    // Takes the place of the short style that the helper had set.
    f.setLocalizedDateFormatFromTemplate(QStringLiteral("MMMMy"));
    EXPECT_EQ(f.stringFromDate(utc(2024, 3, 5)), QStringLiteral("März 2024"));
}

TEST(DateFormatter, TwoDigitYearsFollowTheStartDate)
{
    DateFormatter f = formatter(QStringLiteral("en_US"), QStringLiteral("M/d/yy"));
    // Two-digit years fall in the hundred years from this date. For 50, 1950 lies before the
    // start, so it becomes 2050; for 70, 1970 is already inside.
    f.setTwoDigitStartDate(utc(1960, 1, 1));
    EXPECT_EQ(f.twoDigitStartDate(), utc(1960, 1, 1));
    EXPECT_EQ(f.dateFromString(QStringLiteral("1/1/50")), utc(2050, 1, 1));
    EXPECT_EQ(f.dateFromString(QStringLiteral("1/1/70")), utc(1970, 1, 1));
    EXPECT_EQ(f.dateFromString(QStringLiteral("1/1/1950")), utc(1950, 1, 1)); // four digits as written

    f.setTwoDigitStartDate(std::nullopt);
    // Without a start date of its own the formatter uses a moving one, so only a bound can be
    // checked. 79 years of 365 days are 28835 days, more than a year short of 80 calendar years,
    // which leaves room for leap days.
    EXPECT_LT(f.twoDigitStartDate(), Date::now().addingTimeInterval(-79.0 * 365 * 86400));
}

TEST(DateFormatter, LenientReadingRollsFieldsOver)
{
    DateFormatter f = formatter(QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd"));
    Error error;
    Date date;
    // A strict formatter refuses month 13 and reports the reason through the error argument.
    EXPECT_FALSE(f.getObjectValue(&date, QStringLiteral("2024-13-01"), nullptr, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, DateFormatter::FormattingError));
    f.setLenient(true);
    // Month 13 of 2024 rolls over to January 2025.
    EXPECT_EQ(f.dateFromString(QStringLiteral("2024-13-01")), utc(2025, 1, 1));
}

TEST(DateFormatter, RangeTellsHowFarTheParseRead)
{
    const DateFormatter f = formatter(QStringLiteral("en_US"), QStringLiteral("M/d/yy"));
    const QString text = QStringLiteral("on 3/15/24 paid");
    // Starts at the space after "on" and runs to the end of the text.
    TextRange range{2, text.size() - 2};
    Date date;
    ASSERT_TRUE(f.getObjectValue(&date, text, &range));
    EXPECT_EQ(date, utc(2024, 3, 15));
    // The range comes back cut to what was read: the leading space and the seven characters of
    // "3/15/24" make 8. The unread " paid" is no failure here, while dateFromString refuses
    // trailing text.
    EXPECT_EQ(range, (TextRange{2, 8}));

    TextRange nothing{0, 2};
    EXPECT_FALSE(f.getObjectValue(&date, text, &nothing));
    // After a failed read the caller's range is unchanged.
    EXPECT_EQ(nothing, (TextRange{0, 2}));
}

TEST(DateFormatter, TimeZoneAndCalendarSystemShapeTheText)
{
    DateFormatter f = formatter(QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd HH:mm"));
    const Date date = utc(2024, 7, 1, 12);
    EXPECT_EQ(f.stringFromDate(date), QStringLiteral("2024-07-01 12:00"));
    ASSERT_TRUE(f.setTimeZoneId(QStringLiteral("America/New_York")));
    EXPECT_EQ(f.timeZoneId(), QStringLiteral("America/New_York"));
    // New York is four hours behind UTC in July, so 12:00 becomes 08:00.
    EXPECT_EQ(f.stringFromDate(date), QStringLiteral("2024-07-01 08:00"));
    EXPECT_FALSE(f.setTimeZoneId(QStringLiteral("Nowhere/Atlantis")));

    f.setCalendarIdentifier(QStringLiteral("buddhist"));
    // The Buddhist year is 543 ahead: 2024 becomes 2567. The time is still 08:00, so neither the
    // refused zone nor the new calendar system has reset the zone.
    EXPECT_EQ(f.stringFromDate(date), QStringLiteral("2567-07-01 08:00"));
}

struct ZoneCase {
    const char* zone;
    double secondsSince1970;
    const char16_t* text;
};

// GoogleTest finds this through the namespace of ZoneCase, so it has to stay beside the struct.
// Without it, a failing parameter would be shown as raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* out)
{
    *out << c.zone << ' ' << QString::fromUtf16(c.text).toStdString();
}

class WireFormatZones : public testing::TestWithParam<ZoneCase> {};

TEST_P(WireFormatZones, WriteAndReadTheOffsetOfTheZone)
{
    const ZoneCase c = GetParam();
    DateFormatter f = formatter(QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ"));
    ASSERT_TRUE(f.setTimeZoneId(QString::fromLatin1(c.zone)));
    const Date date = Date::fromSecondsSince1970(c.secondsSince1970);
    EXPECT_EQ(f.stringFromDate(date), QString::fromUtf16(c.text));
    // The offset in the text is enough to get back the exact instant, also for dates before 1970.
    EXPECT_EQ(f.dateFromString(QString::fromUtf16(c.text)), date);
}

// The first three rows are one instant, 14:05:09 UTC: adding 5:30 gives 19:35:09, and taking off
// 3:30 gives 10:35:09. Kiritimati, 14 hours ahead, is already in the next year. The last row is
// one second before the Gregorian calendar starts on 15 October 1582, so the Julian date 4 October
// is written.
INSTANTIATE_TEST_SUITE_P(Table, WireFormatZones,
                         testing::Values(ZoneCase{"UTC", 1551967509, u"2019-03-07T14:05:09+0000"},
                                         ZoneCase{"Asia/Kolkata", 1551967509, u"2019-03-07T19:35:09+0530"},
                                         ZoneCase{"America/St_Johns", 1551967509, u"2019-03-07T10:35:09-0330"},
                                         ZoneCase{"America/Los_Angeles", 1562508309, u"2019-07-07T07:05:09-0700"},
                                         ZoneCase{"Pacific/Kiritimati", 978307199, u"2001-01-01T13:59:59+1400"},
                                         ZoneCase{"America/New_York", -1, u"1969-12-31T18:59:59-0500"},
                                         // Local mean time before standard zones: the offset has seconds.
                                         ZoneCase{"Europe/Brussels", -4102444800, u"1840-01-01T00:17:30+001730"},
                                         ZoneCase{"UTC", -12219292801, u"1582-10-04T23:59:59+0000"}));

// A default zone from the environment may have an id that names no zone in the database
// ("XYZ-3" for TZ=XYZ-3); the formatter must keep its offset rather than fall back to GMT.
TEST(DateFormatter, DefaultZoneWithAnIdOfItsOwnKeepsItsOffset)
{
    // ICU's default zone is shared by the whole process, so it is kept here and put back below;
    // otherwise later tests would run in the replaced zone.
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    // adoptDefault takes ownership of the pointer, and the offset is given in milliseconds.
    icu::TimeZone::adoptDefault(new icu::SimpleTimeZone(3 * 3600 * 1000, icu::UnicodeString(u"XYZ-3")));
    // Built after the default was replaced and given no calendar, so its zone can only come from
    // that default.
    DateFormatter f;
    f.setLocaleId(QStringLiteral("en_US_POSIX"));
    f.setDateFormat(QStringLiteral("HH:mm ZZZ"));
    const QString zone = f.timeZoneId();
    const QString text = f.stringFromDate(Date::fromSecondsSince1970(0));
    // The results are already held in locals, so the old zone returns before anything is checked.
    // release() hands its ownership back to ICU.
    icu::TimeZone::adoptDefault(saved.release());
    EXPECT_EQ(zone, QStringLiteral("XYZ-3"));
    EXPECT_EQ(text, QStringLiteral("03:00 +0300"));
}

TEST(DateFormatter, SymbolsInTwoLocales)
{
    const DateFormatter en = formatter(QStringLiteral("en_US"));
    // The lists count from zero, so 2 is March. value() gives an empty string for a missing index,
    // so a short list fails the comparison and does not stop the run.
    EXPECT_EQ(en.monthSymbols().value(2), QStringLiteral("March"));
    EXPECT_EQ(en.shortMonthSymbols().value(2), QStringLiteral("Mar"));
    EXPECT_EQ(en.veryShortMonthSymbols().value(2), QStringLiteral("M"));
    EXPECT_EQ(en.weekdaySymbols().size(), 7);
    EXPECT_EQ(en.weekdaySymbols().value(0), QStringLiteral("Sunday"));
    EXPECT_EQ(en.shortWeekdaySymbols().value(1), QStringLiteral("Mon"));
    EXPECT_EQ(en.eraSymbols(), (QStringList{QStringLiteral("BC"), QStringLiteral("AD")}));
    EXPECT_EQ(en.longEraSymbols().value(1), QStringLiteral("Anno Domini"));
    EXPECT_EQ(en.amSymbol(), QStringLiteral("AM"));
    EXPECT_EQ(en.pmSymbol(), QStringLiteral("PM"));

    const DateFormatter de = formatter(QStringLiteral("de_DE"));
    EXPECT_EQ(de.monthSymbols().value(2), QStringLiteral("März"));
    EXPECT_EQ(de.standaloneMonthSymbols().value(2), QStringLiteral("März"));
    // Index 0 is Sunday in German too, although the week there starts on Monday.
    EXPECT_EQ(de.weekdaySymbols().value(0), QStringLiteral("Sonntag"));
}

TEST(DateFormatter, RelativeFormattingNamesToday)
{
    DateFormatter f = formatter(QStringLiteral("en_US"));
    // Replaces the helper's UTC calendar with a default one, because which day counts as today
    // depends on the calendar's zone.
    f.setCalendar(Calendar());
    f.setDateStyle(DateFormatter::Style::Medium);
    f.setDoesRelativeDateFormatting(true);
    EXPECT_EQ(f.stringFromDate(Date::now()), QStringLiteral("Today"));
    EXPECT_EQ(f.dateFormat(), QStringLiteral("MMM d, y")); // the pattern behind the relative names
}

TEST(DateFormatter, CopiesAreIndependentAndStylesDropFixedPatterns)
{
    DateFormatter f = formatter(QStringLiteral("en_US"), QStringLiteral("yyyy"));
    DateFormatter copy = f;
    // Setting a style drops the fixed "yyyy" in the copy only. The original keeps it, so the two
    // share no changeable state.
    copy.setDateStyle(DateFormatter::Style::Short);
    EXPECT_EQ(f.dateFormat(), QStringLiteral("yyyy"));
    EXPECT_EQ(copy.dateFormat(), QStringLiteral("M/d/yy"));
    // With neither style nor pattern the formatter has an empty pattern, writes empty text and
    // reads nothing.
    DateFormatter none;
    EXPECT_TRUE(none.dateFormat().isEmpty());
    EXPECT_TRUE(none.stringFromDate(Date()).isEmpty());
    EXPECT_FALSE(none.dateFromString(QStringLiteral("1/1/24")).has_value());
}

struct IntervalCase {
    const char* locale;
    DateFormatter::Style dateStyle;
    DateFormatter::Style timeStyle;
    Date from;
    Date to;
    const char16_t* expected;
};

class DateIntervalTexts : public testing::TestWithParam<IntervalCase> {};

TEST_P(DateIntervalTexts, SharedFieldsAreWrittenOnce)
{
    const IntervalCase c = GetParam();
    DateIntervalFormatter f;
    // The dates in the table are midnights in UTC. In a calendar west of it, 5 January would be
    // written as the 4th.
    f.setCalendar(utcCalendar());
    f.setLocaleId(QString::fromLatin1(c.locale));
    f.setDateStyle(c.dateStyle);
    f.setTimeStyle(c.timeStyle);
    EXPECT_EQ(f.stringFromDate(c.from, c.to), QString::fromUtf16(c.expected));
}

// A field that both ends share appears once: 5 to 9 January keeps one month and one year, while
// December 2023 to January 2024 needs both in full. Equal dates shrink to a single date, and two
// None styles give empty text. The English ranges have thin spaces (U+2009) around the dash and a
// narrow no-break space (U+202F) before AM, which look like plain spaces in a failure message.
INSTANTIATE_TEST_SUITE_P(
    TwoLocales, DateIntervalTexts,
    testing::Values(
        IntervalCase{"en_US", St::Medium, St::None, utc(2024, 1, 5), utc(2024, 1, 9), u"Jan 5\u2009\u2013\u20099, 2024"},
        IntervalCase{"en_US", St::Medium, St::None, utc(2024, 1, 5), utc(2024, 3, 9), u"Jan 5\u2009\u2013\u2009Mar 9, 2024"},
        IntervalCase{"en_US", St::Medium, St::None, utc(2023, 12, 5), utc(2024, 1, 9), u"Dec 5, 2023\u2009\u2013\u2009Jan 9, 2024"},
        IntervalCase{"en_US", St::Short, St::None, utc(2024, 1, 5), utc(2024, 1, 5), u"1/5/24"},
        IntervalCase{"en_US", St::None, St::Short, utc(2024, 1, 5, 9), utc(2024, 1, 5, 11, 30), u"9:00\u2009\u2013\u200911:30\u202fAM"},
        IntervalCase{"de_DE", St::Long, St::None, utc(2024, 1, 5), utc(2024, 1, 9), u"5.\u20139. Januar 2024"},
        IntervalCase{"de_DE", St::Medium, St::None, utc(2024, 1, 5), utc(2024, 3, 9), u"05.01. \u2013 09.03.2024"},
        IntervalCase{"en_US", St::None, St::None, utc(2024, 1, 5), utc(2024, 1, 9), u""}));

TEST(DateIntervalFormatter, TemplateReplacesStyles)
{
    DateIntervalFormatter f;
    f.setCalendar(utcCalendar());
    f.setLocaleId(QStringLiteral("en_US"));
    // Only year and month are asked for, so the days 5 and 9 are left out and the shared year is
    // written once.
    f.setDateTemplate(QStringLiteral("yMMM"));
    EXPECT_EQ(f.stringFromDate(utc(2024, 1, 5), utc(2024, 3, 9)), QString::fromUtf16(u"Jan\u2009\u2013\u2009Mar 2024"));
}

} // namespace
