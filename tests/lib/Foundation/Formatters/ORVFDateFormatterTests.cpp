/*
 * Types short dates into a formatter set up like a date field, with today fixed in March 2024, and
 * writes dates back out. Partial input is completed through a second, short formatter whose
 * pattern follows the locale and says whether day or month leads; for a pattern that starts with
 * the year or carries an era there is none. Copies, assignments and setters called through the
 * base class must keep that short pattern in step. The default minimum date and the testing-format
 * override belong to the class, so tests put them back after use.
 */
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include "lib/Foundation/FoundationTestPrinting.h"
#include "support/LogCapture.h"

#include <QDateTime>

#include <atomic>
#include <thread>

#include "support/TestDates.h"
#include <gtest/gtest.h>

namespace {

orv::Calendar marchCalendar(const QString& locale)
{
    orv::Calendar calendar(QStringLiteral("UTC"), locale);
    orv::DateComponents noon;
    noon.year = 2024;
    noon.month = 3;
    noon.day = 20;
    noon.hour = 12;
    // The result can be dereferenced because the four parts name a real moment. Noon keeps today
    // at 20 March even for zones some hours away from UTC.
    calendar.setNow(*calendar.dateFromComponents(noon));
    return calendar;
}

// A formatter as a date field has it, with today in March 2024.
ORVFDateFormatter fieldFormatter(const QString& locale)
{
    ORVFDateFormatter formatter;
    formatter.setLocaleId(locale);
    // This calendar supplies today and UTC; without it, partial dates would be completed from the
    // day the tests run.
    formatter.setCalendar(marchCalendar(locale));
    return formatter;
}

struct TypedDate {
    const char* locale;
    const char16_t* text;
    orv::Date expected;
};

void PrintTo(const TypedDate& c, std::ostream* out)
{
    *out << c.locale << " \"" << QString::fromUtf16(c.text).toStdString() << '"';
}

class PartialDates : public testing::TestWithParam<TypedDate> {};

TEST_P(PartialDates, AreCompletedAgainstToday)
{
    const TypedDate c = GetParam();
    const ORVFDateFormatter formatter = fieldFormatter(QString::fromLatin1(c.locale));
    std::optional<orv::Date> date;
    orv::Error error;
    ASSERT_TRUE(formatter.getObjectValue(&date, QString::fromUtf16(c.text), nullptr, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(date, c.expected);
}

// Missing parts come from 20 March 2024. "15" is a day in this month, "315" splits into 3/15,
// "1231" into 12/31, and eight digits carry a four-digit year. The locale decides the order, so
// German "1503" is 15 March. A lone "3/" is read as a day too and gives 3 March, and a year of one
// digit, as in "3/15/7", is 2007.
INSTANTIATE_TEST_SUITE_P(
    TwoLocales, PartialDates,
    testing::Values(
        TypedDate{"en_US", u"3/15", orvtest::utcDay(2024, 3, 15)}, TypedDate{"en_US", u"15", orvtest::utcDay(2024, 3, 15)},
        TypedDate{"en_US", u"315", orvtest::utcDay(2024, 3, 15)}, TypedDate{"en_US", u"1231", orvtest::utcDay(2024, 12, 31)},
        TypedDate{"en_US", u"12312023", orvtest::utcDay(2023, 12, 31)}, TypedDate{"en_US", u"3.15", orvtest::utcDay(2024, 3, 15)},
        TypedDate{"en_US", u"3-15", orvtest::utcDay(2024, 3, 15)}, TypedDate{"en_US", u"3/15/7", orvtest::utcDay(2007, 3, 15)},
        TypedDate{"en_US", u"3/15/24", orvtest::utcDay(2024, 3, 15)}, TypedDate{"en_US", u"12/31/2023", orvtest::utcDay(2023, 12, 31)},
        TypedDate{"en_US", u"3/", orvtest::utcDay(2024, 3, 3)}, TypedDate{"de_DE", u"15", orvtest::utcDay(2024, 3, 15)},
        TypedDate{"de_DE", u"1503", orvtest::utcDay(2024, 3, 15)}, TypedDate{"de_DE", u"15.3", orvtest::utcDay(2024, 3, 15)},
        TypedDate{"de_DE", u"15.03.", orvtest::utcDay(2024, 3, 15)}, TypedDate{"de_DE", u"3", orvtest::utcDay(2024, 3, 3)},
        TypedDate{"de_DE", u"15.03.24", orvtest::utcDay(2024, 3, 15)}, TypedDate{"de_DE", u"1.2.2023", orvtest::utcDay(2023, 2, 1)},
        TypedDate{"de_DE", u"24122023", orvtest::utcDay(2023, 12, 24)}));

TEST(ORVFDateFormatter, RecognizesTheLocaleOrder)
{
    const ORVFDateFormatter us = fieldFormatter(QStringLiteral("en_US"));
    EXPECT_TRUE(us.recognized());
    EXPECT_TRUE(us.monthFirst());
    ASSERT_TRUE(us.shortDateFormatter().has_value());
    EXPECT_EQ(us.shortDateFormatter()->dateFormat(), QStringLiteral("M/d/yy"));
    EXPECT_TRUE(us.shortDateFormatter()->isLenient());

    const ORVFDateFormatter de = fieldFormatter(QStringLiteral("de_DE"));
    EXPECT_TRUE(de.recognized());
    EXPECT_FALSE(de.monthFirst());
}

TEST(ORVFDateFormatter, YearFirstLocalesReadOnlyFullDates)
{
    // The capture has to exist first, as the message is logged while the formatter is being set
    // up.
    orvtest::LogCapture log;
    const ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("ja_JP"));
    EXPECT_TRUE(log.contains(QStringLiteral("Unrecognized date format string y/MM/dd")));
    EXPECT_FALSE(formatter.shortDateFormatter().has_value());
    std::optional<orv::Date> date;
    // Without a short formatter nothing completes 3/15; the full date below is still read.
    EXPECT_FALSE(formatter.getObjectValue(&date, QStringLiteral("3/15")));
    EXPECT_TRUE(formatter.getObjectValue(&date, QStringLiteral("2024/03/15")));
    EXPECT_EQ(date, orvtest::utcDay(2024, 3, 15));
}

TEST(ORVFDateFormatter, EmptyTextNeedsPermission)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    // Starts out set, so the checks below show that a refused empty text clears the result.
    std::optional<orv::Date> date = orvtest::utcDay(2000, 1, 1);
    orv::Error error;
    EXPECT_FALSE(formatter.getObjectValue(&date, QString(), nullptr, &error));
    EXPECT_FALSE(date.has_value());
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("This field requires a date."));

    formatter.setAllowNilDates(true);
    date = orvtest::utcDay(2000, 1, 1);
    EXPECT_TRUE(formatter.getObjectValue(&date, QString(), nullptr, &error));
    EXPECT_FALSE(date.has_value());
    // A range of length 0 counts as empty text even though 3/15 is there; it passes because empty
    // dates are allowed by now.
    orv::TextRange emptyRange{2, 0};
    EXPECT_TRUE(formatter.getObjectValue(&date, QStringLiteral("3/15"), &emptyRange, &error));
}

TEST(ORVFDateFormatter, RefusesDatesBeforeTheMinimum)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    // The minimum itself is allowed: the day before it fails, 1/1/2020 passes.
    formatter.setMinimunDate(orvtest::utcDay(2020, 1, 1));
    std::optional<orv::Date> date;
    orv::Error error;
    EXPECT_FALSE(formatter.getObjectValue(&date, QStringLiteral("12/31/2019"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid date"));
    EXPECT_EQ(error.localizedFailureReason(), QStringLiteral("Dates before Jan 1, 2020 are not allowed."));
    EXPECT_TRUE(formatter.getObjectValue(&date, QStringLiteral("1/1/2020"), nullptr, &error));
}

TEST(ORVFDateFormatter, NewFormattersTakeTheDefaultMinimum)
{
    ORVFDateFormatter::setDefaultMinimunDate(orvtest::utcDay(1990, 1, 1));
    const ORVFDateFormatter formatter;
    // The default is taken when a formatter is made. Clearing it here leaves the existing one at
    // 1990 and gives the next one no minimum.
    ORVFDateFormatter::setDefaultMinimunDate(std::nullopt);
    EXPECT_EQ(formatter.minimunDate(), orvtest::utcDay(1990, 1, 1));
    EXPECT_FALSE(ORVFDateFormatter().minimunDate().has_value());
}

TEST(ORVFDateFormatter, RangeOfAnInsertedZeroShrinksBack)
{
    const ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    const QString text = QStringLiteral("3/15/7");
    orv::TextRange range{0, text.size()};
    std::optional<orv::Date> date;
    ASSERT_TRUE(formatter.getObjectValue(&date, text, &range));
    EXPECT_EQ(date, orvtest::utcDay(2007, 3, 15));
    // The single 7 is read as 07, which makes the text one character longer; the range handed back
    // has to count the caller's six characters, not seven.
    EXPECT_EQ(range, (orv::TextRange{0, 6}));
}

struct WrittenDate {
    orv::Date date;
    bool wideMonth;
    bool wideDay;
    bool testing;
    const char16_t* expected;
};

class WideFields : public testing::TestWithParam<WrittenDate> {};

TEST_P(WideFields, FollowTheSwitchesAndTheTwoDigitWindow)
{
    const WrittenDate c = GetParam();
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    formatter.setDateFormat(QStringLiteral("M/d/yy"));
    // Two digits cover the hundred years from this start, 1960 to 2059. A year outside them would
    // be ambiguous as yy and is written in full.
    formatter.setTwoDigitStartDate(orvtest::utcDay(1960, 1, 1));
    formatter.setForceWideMonth(c.wideMonth);
    formatter.setForceWideDay(c.wideDay);
    ORVFDateFormatter::overrideUseTestingFormat(c.testing);
    const QString text = formatter.stringFromDate(c.date);
    // The override acts on the class, so it is lifted before the checks and cannot reach the next
    // case.
    ORVFDateFormatter::overrideUseTestingFormat(std::nullopt);
    EXPECT_EQ(text, QString::fromUtf16(c.expected));
    EXPECT_EQ(formatter.dateFormat(), QStringLiteral("M/d/yy")); // the formatter's own pattern is kept
}

// 1975 lies inside the window and becomes 75; 1950 is before it and 2060 one year past its end, so
// both keep four digits. The wide switches add a zero to month and day separately. The testing
// format replaces the pattern and writes 01-02-1975 with neither switch on.
INSTANTIATE_TEST_SUITE_P(Table, WideFields,
                         testing::Values(WrittenDate{orvtest::utcDay(1975, 1, 2), false, false, false, u"1/2/75"},
                                         WrittenDate{orvtest::utcDay(1950, 1, 2), false, false, false, u"1/2/1950"},
                                         WrittenDate{orvtest::utcDay(2060, 1, 2), false, false, false, u"1/2/2060"},
                                         WrittenDate{orvtest::utcDay(1975, 1, 2), true, true, false, u"01/02/75"},
                                         WrittenDate{orvtest::utcDay(1975, 1, 2), false, true, false, u"1/02/75"},
                                         WrittenDate{orvtest::utcDay(1975, 1, 2), false, false, true, u"01-02-1975"}));

// The window is worked out once per start: a new start (or a copy with another) moves it.
TEST(ORVFDateFormatter, TheTwoDigitWindowFollowsItsStart)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    formatter.setDateFormat(QStringLiteral("M/d/yy"));
    formatter.setTwoDigitStartDate(orvtest::utcDay(1960, 1, 1));
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(1950, 1, 2)), QStringLiteral("1/2/1950"));
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(2059, 1, 2)), QStringLiteral("1/2/59"));
    // Moves the window to 1940 to 2039: 1950 now shrinks to 50 and 2059 has to be written in full.
    // A window kept from the old start would give the opposite.
    formatter.setTwoDigitStartDate(orvtest::utcDay(1940, 1, 1));
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(1950, 1, 2)), QStringLiteral("1/2/50"));
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(2059, 1, 2)), QStringLiteral("1/2/2059"));
    ORVFDateFormatter copy = formatter;
    // Changing the copy must not move the window of the formatter it came from; assigning the
    // original again must replace what the copy had worked out.
    copy.setTwoDigitStartDate(orvtest::utcDay(1960, 1, 1));
    EXPECT_EQ(copy.stringFromDate(orvtest::utcDay(1950, 1, 2)), QStringLiteral("1/2/1950"));
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(1950, 1, 2)), QStringLiteral("1/2/50")) << "the original keeps its own";
    copy = formatter;
    EXPECT_EQ(copy.stringFromDate(orvtest::utcDay(1950, 1, 2)), QStringLiteral("1/2/50")) << "an assigned copy takes the start";
}

TEST(ORVFDateFormatter, WideYearAndOtherValues)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("de_DE"));
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(2024, 3, 5)), QStringLiteral("05.03.24"));
    formatter.setForceWideYear(true);
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(2024, 3, 5)), QStringLiteral("05.03.2024"));
    // No value and a value that is no date both give an empty string.
    EXPECT_EQ(formatter.stringForObjectValue(QVariant()), QString());
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant(5)).isEmpty());
    // Month names are no numbers to widen.
    formatter.setDateFormat(QStringLiteral("MMM d"));
    formatter.setForceWideDay(true);
    EXPECT_EQ(formatter.stringFromDate(orvtest::utcDay(2024, 3, 5)), QStringLiteral("März 05"));
}

TEST(ORVFDateFormatter, WideFieldsHoldThroughThePlatformClass)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("de_DE"));
    formatter.setForceWideYear(true);
    // The same call through the base class; if it ended in the base version, the year would come
    // out as 24.
    const orv::DateFormatter& platform = formatter;
    EXPECT_EQ(platform.stringFromDate(orvtest::utcDay(2024, 3, 5)), QStringLiteral("05.03.2024"));
}

TEST(ORVFDateFormatter, CopiesKeepTheFieldSettings)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("de_DE"));
    formatter.setAllowNilDates(true);
    formatter.setForceWideYear(true);
    formatter.setMinimunDate(orvtest::utcDay(2000, 1, 1));
    const ORVFDateFormatter copy(formatter);
    EXPECT_TRUE(copy.allowNilDates());
    EXPECT_TRUE(copy.forceWideYear());
    EXPECT_EQ(copy.minimunDate(), orvtest::utcDay(2000, 1, 1));
    EXPECT_TRUE(copy.recognized());
    EXPECT_FALSE(copy.monthFirst());
    std::optional<orv::Date> date;
    // Four digits without separators need the short formatter and today's year, so this shows the
    // copy has both.
    EXPECT_TRUE(copy.getObjectValue(&date, QStringLiteral("1503")));
    EXPECT_EQ(date, orvtest::utcDay(2024, 3, 15));
}

TEST(ORVFDateFormatter, UnreadableTextFails)
{
    const ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    std::optional<orv::Date> date;
    orv::Error error;
    EXPECT_FALSE(formatter.getObjectValue(&date, QStringLiteral("tomorrow-ish"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    EXPECT_FALSE(date.has_value());
}

// Setters reached through the platform class still move the short pattern and its "today".
TEST(ORVFDateFormatter, ShortPatternFollowsChangesMadeThroughThePlatformClass)
{
    ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    // Both names refer to one object: changes go in through the base class, and their effects are
    // read through the derived one.
    orv::DateFormatter& platform = formatter;
    std::optional<orv::Date> date;

    platform.setLocaleId(QStringLiteral("de_DE"));
    EXPECT_FALSE(formatter.monthFirst());
    ASSERT_TRUE(formatter.shortDateFormatter().has_value());
    EXPECT_EQ(formatter.shortDateFormatter()->dateFormat(), QStringLiteral("dd.MM.yy"));
    ASSERT_TRUE(formatter.getObjectValue(&date, QStringLiteral("1503")));
    EXPECT_EQ(date, orvtest::utcDay(2024, 3, 15));

    orv::Calendar july(QStringLiteral("UTC"), QStringLiteral("de_DE"));
    // With today at 10 July 2025, a lone 15 becomes 15 July 2025 and no longer falls in March
    // 2024.
    july.setNow(orvtest::utcDay(2025, 7, 10));
    platform.setCalendar(july);
    ASSERT_TRUE(formatter.getObjectValue(&date, QStringLiteral("15")));
    EXPECT_EQ(date, orvtest::utcDay(2025, 7, 15));

    ASSERT_TRUE(platform.setTimeZoneId(QStringLiteral("Asia/Tokyo")));
    EXPECT_EQ(formatter.shortDateFormatter()->timeZoneId(), QStringLiteral("Asia/Tokyo"));
    ASSERT_TRUE(formatter.getObjectValue(&date, QStringLiteral("15")));
    // Midnight in Tokyo, nine hours ahead, is 15:00 UTC on the day before, hence the nine hours
    // taken off.
    EXPECT_EQ(date, orvtest::utcDay(2025, 7, 15).addingTimeInterval(-9 * 3600));
    ASSERT_TRUE(platform.setTimeZoneId(QStringLiteral("UTC")));

    // The Buddhist short pattern carries an era ("dd.MM.yy GGGGG"), which no partial date can
    // complete: the formatter drops its short pattern instead of following it.
    platform.setCalendarIdentifier(QStringLiteral("buddhist"));
    EXPECT_FALSE(formatter.shortDateFormatter().has_value());
    platform.setCalendarIdentifier(QStringLiteral("gregorian"));

    // Without a date style the short pattern stays as it was; the style brings it back in line.
    platform.setDateStyle(orv::DateFormatter::Style::None);
    platform.setLocaleId(QStringLiteral("en_US"));
    // The locale is already en_US here, yet the short pattern keeps the German order until a date
    // style is set.
    EXPECT_FALSE(formatter.monthFirst());
    platform.setDateStyle(orv::DateFormatter::Style::Short);
    EXPECT_TRUE(formatter.monthFirst());
    EXPECT_EQ(formatter.shortDateFormatter()->dateFormat(), QStringLiteral("M/d/yy"));
    ASSERT_TRUE(formatter.getObjectValue(&date, QStringLiteral("3/15")));
    // The year is 2025 because the today set by the July calendar is still in force.
    EXPECT_EQ(date, orvtest::utcDay(2025, 3, 15));

    orv::DateFormatter german;
    german.setLocaleId(QStringLiteral("de_DE"));
    german.setDateStyle(orv::DateFormatter::Style::Short);
    // Assigning through the base class takes over german's locale and style, and the short pattern
    // has to follow them.
    platform = german;
    EXPECT_FALSE(formatter.monthFirst());
    EXPECT_EQ(formatter.shortDateFormatter()->localeId(), QStringLiteral("de_DE"));

    // Year-first patterns cannot complete partial dates: the short formatter goes away.
    platform.setLocaleId(QStringLiteral("ja_JP"));
    EXPECT_FALSE(formatter.shortDateFormatter().has_value());
}

} // namespace

namespace {

TEST(ORVFDateFormatter, ThreadsShareOneFormatter)
{
    // Both threads use this one const formatter. "315" takes the reading path through the short
    // pattern, and 1930, outside the two-digit window, takes the writing path that needs four
    // digits, so state that either call kept or changed inside the formatter would be shared
    // between them.
    const ORVFDateFormatter formatter = fieldFormatter(QStringLiteral("en_US"));
    // Both threads add to this count, hence the atomic; it is checked after both joins.
    std::atomic<int> wrong = 0;
    auto work = [&] {
        for (int i = 0; i < 100; ++i) {
            std::optional<orv::Date> date;
            if (!formatter.getObjectValue(&date, QStringLiteral("315")) || date != orvtest::utcDay(2024, 3, 15))
                ++wrong;
            if (formatter.stringFromDate(orvtest::utcDay(1930, 1, 2)) != QStringLiteral("1/2/1930"))
                ++wrong;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
