/*
 * Feeds date texts to an engine that works out which order of day, month and year they share, and
 * checks the orders left, the dates built and the state kept. Orders are numbers: 1 is
 * day-month-year, 2 month-day-year, 3 year-month-day, 4 year-day-month, 5 month-year-day and 6
 * day-year-month. Samples narrow a bit mask step by step, and reset opens it again.
 * possibleDateFormats then filters by the preferred orders, which come from the engine or, failing
 * that, from a default shared by the class.
 */
#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"

#include "lib/Foundation/FoundationTestPrinting.h"

#include <QDateTime>
#include <QStringList>

#include "support/TestDates.h"
#include <gtest/gtest.h>

namespace {

// An engine in UTC whose "this year" is 2024.
ORVFDateFormatInferenceEngine engineIn2024()
{
    ORVFDateFormatInferenceEngine engine;
    engine.setDateParsingCalendar(orv::Calendar(QStringLiteral("UTC")));
    // A fixed year keeps the reading of two-digit years independent of the day the tests run.
    engine.setCurrentYear(2024);
    return engine;
}

struct Column {
    const char* name;
    QStringList samples;
    QList<int> formats;
};

void PrintTo(const Column& c, std::ostream* out)
{
    *out << c.name;
}

class DateColumns : public testing::TestWithParam<Column> {};

TEST_P(DateColumns, LeaveTheConsistentOrders)
{
    const Column c = GetParam();
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    // Even a sample that contradicts the earlier ones returns true; the contradiction shows in the
    // empty list below.
    for (const QString& sample : c.samples)
        EXPECT_TRUE(engine.processDateString(sample)) << sample.toStdString();
    EXPECT_EQ(engine.possibleDateFormats(), c.formats);
}

// A number rules out what it cannot be. 13/01/2020 leaves order 1, as 13 is no month and 2020 can
// be nothing but a year. In 25/12/99 the 99 has to be the year and the 25 the day, which settles
// the open 01/02/03 before it. 01/02/03 alone would fit six orders, but just the preferred ones, 1
// to 3, are listed. 13/01 followed by 01/13 leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Samples, DateColumns,
    testing::Values(
        Column{"dayFirst", {QStringLiteral("13/01/2020")}, {1}}, Column{"monthFirst", {QStringLiteral("01/13/2020")}, {2}},
        Column{"isoSample", {QStringLiteral("2020-01-13")}, {3}}, Column{"ambiguousSample", {QStringLiteral("01/02/2020")}, {1, 2}},
        Column{"ambiguousThenDayFirst", {QStringLiteral("01/02/2020"), QStringLiteral("13/02/2020")}, {1}},
        Column{"usBankExport",
               {QStringLiteral("01/02/2020"), QStringLiteral("01/09/2020"), QStringLiteral("02/14/2020"), QStringLiteral("03/01/2020")},
               {2}},
        Column{"europeanBankExport",
               {QStringLiteral("02.01.2020"), QStringLiteral("09.01.2020"), QStringLiteral("14.02.2020"), QStringLiteral("01.03.2020")},
               {1}},
        Column{"isoExport", {QStringLiteral("2020-01-02"), QStringLiteral("2020-03-04"), QStringLiteral("2020-12-31")}, {3}},
        Column{"qifWithApostropheYears", {QStringLiteral("1/5'07"), QStringLiteral("12/25'07")}, {2}},
        Column{"twoDigitYearsOnly", {QStringLiteral("01/02/03"), QStringLiteral("04/05/06")}, {1, 2, 3}},
        Column{"twoDigitYearsSettled", {QStringLiteral("01/02/03"), QStringLiteral("25/12/99")}, {1}},
        Column{"ambiguousWholeFile", {QStringLiteral("01/02/2020"), QStringLiteral("03/04/2020"), QStringLiteral("05/06/2020")}, {1, 2}},
        Column{"contradictory", {QStringLiteral("13/01/2020"), QStringLiteral("01/13/2020")}, {}}));

TEST(ORVFDateFormatInferenceEngine, SplitsTextsIntoThreeNumbers)
{
    const ORVFDateFormatInferenceEngine engine = engineIn2024();
    struct Split {
        QString text;
        bool ok;
        qint64 a, b, c;
    };
    // After an apostrophe a two-digit year gets 2000 added, so '07 is 2007, while '107 stays 107.
    // In 12/ab/2020 the middle part is no number: the call fails but still writes 12, 0 and 2020.
    const QList<Split> cases = {
        {QStringLiteral("1/5'07"), true, 1, 5, 2007},          {QStringLiteral("12.05.2020"), true, 12, 5, 2020},
        {QStringLiteral("12:05:2020"), true, 12, 5, 2020},     {QStringLiteral(" 12/05/2020\n"), true, 12, 5, 2020},
        {QStringLiteral("12 / 05 / 2020"), true, 12, 5, 2020}, {QStringLiteral("1/5 '07"), true, 1, 5, 2007},
        {QStringLiteral("1/5'107"), true, 1, 5, 107},          {QStringLiteral("12/ab/2020"), false, 12, 0, 2020},
    };
    for (const Split& s : cases) {
        // Set to -1 so that the 0 expected for the unreadable part must have been written by the
        // call.
        qint64 a = -1, b = -1, c = -1;
        EXPECT_EQ(engine.parseDate(s.text, &a, &b, &c), s.ok) << s.text.toStdString();
        EXPECT_EQ(a, s.a) << s.text.toStdString();
        EXPECT_EQ(b, s.b) << s.text.toStdString();
        EXPECT_EQ(c, s.c) << s.text.toStdString();
    }
    qint64 a = 0, b = 0, c = 0;
    EXPECT_FALSE(engine.parseDate(QStringLiteral("12/05"), &a, &b, &c));
    EXPECT_FALSE(engine.parseDate(QStringLiteral("20200105"), &a, &b, &c));
    EXPECT_FALSE(engine.parseDate(QString(), &a, &b, &c));
}

TEST(ORVFDateFormatInferenceEngine, UnsplittableTextsLeaveTheStateAlone)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    EXPECT_FALSE(engine.processDateString(QStringLiteral("12/05")));
    EXPECT_FALSE(engine.processDateString(QStringLiteral("Opening balance")));
    EXPECT_EQ(engine.bits(), ORVFDateFormatInferenceEngine::AllBits);
    EXPECT_FALSE(engine.dateInferredFromString(QStringLiteral("12/05")).has_value());
}

TEST(ORVFDateFormatInferenceEngine, NarrowsBitsByElimination)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    engine.processDateComponent1(13, 1, 2020);
    // Three bits per number, the first number lowest: 1 for day, 2 for month, 4 for year. 13, 1,
    // 2020 gives 1 + (2 << 3) + (4 << 6) = 1 + 16 + 256 = 273.
    EXPECT_EQ(engine.bits(), 273); // day, month, year
    engine.reset();
    engine.processDateComponent1(1, 2, 2020);
    EXPECT_EQ(engine.bits(), 3 | (3 << 3) | (4 << 6)); // the year settled, day and month open
    engine.reset();
    EXPECT_EQ(engine.bits(), ORVFDateFormatInferenceEngine::AllBits);
}

TEST(ORVFDateFormatInferenceEngine, BuildsDatesWithTwoDigitYearsAroundThisYear)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    // With 2024 as this year, two digits reach one year ahead: 25 is 2025, but 26 is already 1926.
    // 100 becomes 2000, and 150 is refused.
    EXPECT_EQ(engine.dateFromString(QStringLiteral("1/5/30"), 1), orvtest::utcDay(1930, 5, 1));
    EXPECT_EQ(engine.dateFromString(QStringLiteral("1/5/25"), 1), orvtest::utcDay(2025, 5, 1));
    EXPECT_EQ(engine.dateFromString(QStringLiteral("1/5/26"), 1), orvtest::utcDay(1926, 5, 1));
    EXPECT_EQ(engine.dateFromString(QStringLiteral("1/5/100"), 1), orvtest::utcDay(2000, 5, 1));
    EXPECT_FALSE(engine.dateFromString(QStringLiteral("1/5/150"), 1).has_value());
    EXPECT_EQ(engine.dateFromString(QStringLiteral("2020-03-04"), 3), orvtest::utcDay(2020, 3, 4));
    // This and the next two lines write 4 March 2020 in orders 6, 5 and 4, which are not among the
    // default preferences but can still be asked for by number.
    EXPECT_EQ(engine.dateFromString(QStringLiteral("4-2020-3"), 6), orvtest::utcDay(2020, 3, 4));
    EXPECT_EQ(engine.dateFromString(QStringLiteral("3-2020-4"), 5), orvtest::utcDay(2020, 3, 4));
    EXPECT_EQ(engine.dateFromString(QStringLiteral("2020-4-3"), 4), orvtest::utcDay(2020, 3, 4));
    EXPECT_FALSE(engine.dateFromString(QStringLiteral("1/5/2020"), 7).has_value());
    EXPECT_FALSE(engine.dateFromString(QStringLiteral("0/5/2020"), 1).has_value());
}

TEST(ORVFDateFormatInferenceEngine, RefusesDaysTheCalendarDoesNotHave)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    // Must fail and not roll over to 2 March.
    EXPECT_FALSE(engine.dateFromString(QStringLiteral("31/02/2020"), 1).has_value());
    EXPECT_FALSE(engine.dateFromString(QStringLiteral("13/13/2020"), 1).has_value());
    EXPECT_EQ(engine.dateFromString(QStringLiteral("29/02/2020"), 1), orvtest::utcDay(2020, 2, 29));
    EXPECT_FALSE(engine.dateFromString(QStringLiteral("29/02/2021"), 1).has_value());
}

TEST(ORVFDateFormatInferenceEngine, FillsThisYearFromTheCalendar)
{
    ORVFDateFormatInferenceEngine engine;
    orv::Calendar calendar(QStringLiteral("UTC"));
    calendar.setNow(orvtest::utcDay(2031, 6, 1));
    engine.setDateParsingCalendar(calendar);
    // 0 stands for a year not yet filled in. The first two-digit year makes the engine take 2031
    // from the calendar, and 32, one year ahead, is still 2032.
    EXPECT_EQ(engine.currentYear(), 0u);
    EXPECT_EQ(engine.dateFromString(QStringLiteral("1/5/32"), 1), orvtest::utcDay(2032, 5, 1));
    EXPECT_EQ(engine.currentYear(), 2031u);
}

TEST(ORVFDateFormatInferenceEngine, InfersOneDateWithoutKeepingItsSample)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    EXPECT_EQ(engine.dateInferredFromString(QStringLiteral("13/01/2020")), orvtest::utcDay(2020, 1, 13));
    EXPECT_EQ(engine.bits(), ORVFDateFormatInferenceEngine::AllBits);
    // Ambiguous: the lowest preferred format, day first.
    EXPECT_EQ(engine.dateInferredFromString(QStringLiteral("01/02/2020")), orvtest::utcDay(2020, 2, 1));

    // From here the month comes first, so 02/03 is 3 February and 13/01 fits nothing. Both
    // questions must leave the mask as this sample set it.
    ASSERT_TRUE(engine.processDateString(QStringLiteral("01/13/2020")));
    const qint64 settled = engine.bits();
    EXPECT_EQ(engine.dateInferredFromString(QStringLiteral("02/03/2020")), orvtest::utcDay(2020, 2, 3));
    EXPECT_FALSE(engine.dateInferredFromString(QStringLiteral("13/01/2020")).has_value());
    EXPECT_EQ(engine.bits(), settled);
}

TEST(ORVFDateFormatInferenceEngine, PreferencesOrderTheAnswer)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    engine.processDateComponent1(1, 2, 3); // every order possible
    EXPECT_EQ(engine.possibleDateFormats(), (QList<int>{1, 2, 3}));
    engine.setPerferedDateFormats(QSet<int>{3, 5});
    EXPECT_EQ(engine.possibleDateFormats(), (QList<int>{3, 5}));
    // Clears the samples but not the preferences: 3 and 5 still apply below.
    engine.reset();
    engine.processDateString(QStringLiteral("01/02/2020"));
    // No preferred order is possible: all possible ones.
    EXPECT_EQ(engine.possibleDateFormats(), (QList<int>{1, 2}));

    engine.setPerferedDateFormats(std::nullopt);
    const auto saved = ORVFDateFormatInferenceEngine::defaultPerferedDateFormats();
    EXPECT_EQ(saved, (QSet<int>{1, 2, 3}));
    // With neither an engine preference nor a default, the six possible orders are listed. The
    // default is shared by the class, so the saved value is put back at the end, or later tests
    // would see the change.
    ORVFDateFormatInferenceEngine::setDefaultPerferedDateFormats(std::nullopt);
    engine.reset();
    engine.processDateComponent1(1, 2, 3);
    EXPECT_EQ(engine.possibleDateFormats(), (QList<int>{1, 2, 3, 4, 5, 6}));
    ORVFDateFormatInferenceEngine::setDefaultPerferedDateFormats(saved);
}

TEST(ORVFDateFormatInferenceEngine, SeparatorsCanBeChosen)
{
    ORVFDateFormatInferenceEngine engine = engineIn2024();
    engine.setDateSeperatorCharacterSet(ORVFCharacterSet::characterSetWithCharactersInString(QStringLiteral("|")));
    // The apostrophe comes from the separate set for short years, which the new separators do not
    // replace.
    EXPECT_TRUE(engine.allDateSeperatorCharacterSet().characterIsMember(U'\''));
    EXPECT_FALSE(engine.allDateSeperatorCharacterSet().characterIsMember(U'/'));
    qint64 a = 0, b = 0, c = 0;
    EXPECT_TRUE(engine.parseDate(QStringLiteral("3|4|2020"), &a, &b, &c));
    EXPECT_FALSE(engine.parseDate(QStringLiteral("3/4/2020"), &a, &b, &c));
    engine.setDateY2KSeperatorCharacterSet(ORVFCharacterSet::characterSetWithCharactersInString(QStringLiteral("#")));
    // # now does what the apostrophe did: it splits the text and adds 2000 to 20.
    EXPECT_TRUE(engine.parseDate(QStringLiteral("3|4#20"), &a, &b, &c));
    EXPECT_EQ(c, 2020);
}

} // namespace
