/*
 * Checks the boundary dates that a date range configuration computes, the pair of indexes a period
 * index configuration keeps, and how both come back from a property list, compare and hash. The
 * range fixture holds a UTC calendar whose current time is set to 2024-06-15 10:30, so expected
 * series can be written as fixed ISO texts. Range tests set a rule or reference date, ask for a
 * series by index, by end date or by count, and compare the texts. Reading goes through the shared
 * configuration factory, which takes a frame with a type name and a data map.
 */
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

class ReportDateRange : public ::testing::Test {
protected:
    // The current time is 10:30, not midnight, so an expected 00:00 in a default series shows that
    // the time of day was dropped.
    ReportDateRange() : calendar(QStringLiteral("UTC")) { orvfSetNow(calendar, at("2024-06-15T10:30:00")); }

    static orv::Date at(const char* iso)
    {
        // The appended Z makes Qt read the text as UTC. Without it the text would be taken as
        // local time, and the expected dates would shift with the machine's time zone.
        return orv::Date::fromQDateTime(QDateTime::fromString(QString::fromUtf8(iso) + QStringLiteral("Z"), Qt::ISODate));
    }
    static std::vector<std::string> texts(const QList<orv::Date>& dates)
    {
        std::vector<std::string> result;
        for (const orv::Date& date : dates)
            result.push_back(date.toQDateTime().toUTC().toString(Qt::ISODate).toStdString());
        return result;
    }
    // Sends the range through a property list and back. The result is null if the factory yields
    // another configuration type, so callers assert on it before they dereference it.
    static ORVCAccountingReportDateRangeConfigurationRef readBack(const ORVCAccountingReportDateRangeConfiguration& range)
    {
        const auto& factory = ORVCAccountingReportConfigurationFactory::sharedFactory();
        return std::dynamic_pointer_cast<ORVCAccountingReportDateRangeConfiguration>(
            factory.configurationForPropertyList(factory.propertyListForConfiguration(range.copy())));
    }

    orv::Calendar calendar;
};

TEST_F(ReportDateRange, TheDefaultYearlyRangeCountsFromTheStartOfToday)
{
    const ORVCAccountingReportDateRangeConfiguration range;
    // One period needs two boundaries, its start and its end, so a count of n gives n + 1 dates.
    // Index 0 is the period that starts at the reference day.
    EXPECT_EQ(texts(range.reportDatesForStartIndex(0, 1, calendar)),
              (std::vector<std::string>{"2024-06-15T00:00:00Z", "2025-06-15T00:00:00Z"}));
    EXPECT_EQ(texts(range.reportDatesForStartIndex(-1, 1, calendar)),
              (std::vector<std::string>{"2023-06-15T00:00:00Z", "2024-06-15T00:00:00Z"}));
    // The first boundary lies two yearly steps after the reference: 2024 + 2 = 2026. The reference
    // itself is not part of the result.
    EXPECT_EQ(texts(range.reportDatesForStartIndex(2, 1, calendar)),
              (std::vector<std::string>{"2026-06-15T00:00:00Z", "2027-06-15T00:00:00Z"}))
        << "a start index above 0 walks forwards only";
    // Three periods from index -1 cross the reference: one step back to 2023, then on to 2026. The
    // reference day joins the two directions and must appear once, giving four dates.
    EXPECT_EQ(texts(range.reportDatesForStartIndex(-1, 3, calendar)),
              (std::vector<std::string>{"2023-06-15T00:00:00Z", "2024-06-15T00:00:00Z", "2025-06-15T00:00:00Z", "2026-06-15T00:00:00Z"}));
}

TEST_F(ReportDateRange, RoundingMovesTheReferenceToTheNextDay)
{
    ORVCAccountingReportDateRangeConfiguration range;
    // At 23:00 on the last day of the year, rounding changes the year of the whole series: on, it
    // starts at 2024-01-01; off, at the start of the same day, 2023-12-31.
    range.setReferenceDate(at("2023-12-31T23:00:00"));
    range.setRoundReferenceDateToNextDay(true);
    EXPECT_EQ(texts(range.reportDatesForStartIndex(0, 1, calendar)),
              (std::vector<std::string>{"2024-01-01T00:00:00Z", "2025-01-01T00:00:00Z"}));
    // The same object is switched back, so computing the first series must not have altered the
    // stored reference date.
    range.setRoundReferenceDateToNextDay(false);
    EXPECT_EQ(texts(range.reportDatesForStartIndex(0, 1, calendar)),
              (std::vector<std::string>{"2023-12-31T00:00:00Z", "2024-12-31T00:00:00Z"}));
}

TEST_F(ReportDateRange, AFrameWithoutARuleGivesEmptySeries)
{
    const auto& factory = ORVCAccountingReportConfigurationFactory::sharedFactory();
    // An empty data map leaves the rule unset, unlike a default-constructed range, which steps
    // yearly. Reading therefore must not fall back to the constructor's rule.
    const auto range = std::dynamic_pointer_cast<ORVCAccountingReportDateRangeConfiguration>(factory.configurationForPropertyList(
        QVariantMap{{QStringLiteral(".type"), QStringLiteral("DateRangeConfiguration")}, {QStringLiteral(".data"), QVariantMap()}}));
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->recurrenceRule());
    EXPECT_TRUE(range->reportDatesForStartIndex(0, 1, calendar).isEmpty());
    // With no rule there are no dates in between, but the two given ends are still returned when
    // the last argument asks for them.
    EXPECT_EQ(texts(range->reportDatesForStartDate(at("2024-01-01T00:00:00"), at("2024-03-01T00:00:00"), calendar, true)),
              (std::vector<std::string>{"2024-01-01T00:00:00Z", "2024-03-01T00:00:00Z"}));
    // A count of 3 cannot be reached without a rule to step by, so the start is all that remains.
    EXPECT_EQ(texts(range->reportDatesForStartDate(at("2024-01-01T00:00:00"), 3, calendar, true)),
              (std::vector<std::string>{"2024-01-01T00:00:00Z"}));
}

TEST_F(ReportDateRange, DatesBetweenTwoDatesAndByCount)
{
    ORVCAccountingReportDateRangeConfiguration monthly;
    monthly.setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    const orv::Date start = at("2024-01-01T00:00:00");
    // The last argument decides whether the given ends belong to the result. With false, 1 April
    // is left out even though the monthly rule lands on it.
    EXPECT_EQ(texts(monthly.reportDatesForStartDate(start, at("2024-04-01T00:00:00"), calendar, false)),
              (std::vector<std::string>{"2024-02-01T00:00:00Z", "2024-03-01T00:00:00Z"}));
    // 1 April is both a rule date and the given end, and must not be listed twice.
    EXPECT_EQ(texts(monthly.reportDatesForStartDate(start, at("2024-04-01T00:00:00"), calendar, true)),
              (std::vector<std::string>{"2024-01-01T00:00:00Z", "2024-02-01T00:00:00Z", "2024-03-01T00:00:00Z", "2024-04-01T00:00:00Z"}));
    EXPECT_TRUE(monthly.reportDatesForStartDate(start, at("2024-01-20T00:00:00"), calendar, false).isEmpty())
        << "an end before the rule's first date gives nothing";
    // 20 January is not a rule date, yet it closes the series unchanged. The last period may thus
    // be shorter than a month.
    EXPECT_EQ(texts(monthly.reportDatesForStartDate(start, at("2024-01-20T00:00:00"), calendar, true)),
              (std::vector<std::string>{"2024-01-01T00:00:00Z", "2024-01-20T00:00:00Z"}));
    // The count covers dates after the start. With the ends included, the start comes on top, so a
    // count of 2 gives two dates here and three in the next check.
    EXPECT_EQ(texts(monthly.reportDatesForStartDate(start, 2, calendar, false)),
              (std::vector<std::string>{"2024-02-01T00:00:00Z", "2024-03-01T00:00:00Z"}));
    EXPECT_EQ(texts(monthly.reportDatesForStartDate(start, 2, calendar, true)),
              (std::vector<std::string>{"2024-01-01T00:00:00Z", "2024-02-01T00:00:00Z", "2024-03-01T00:00:00Z"}));
}

TEST_F(ReportDateRange, AFarIndexAnswersEmptyAtOnce)
{
    ORVCAccountingReportDateRangeConfiguration daily;
    daily.setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
    // Stepping a day at a time over this distance would keep the test running practically forever,
    // so the range has to refuse before it starts to walk.
    EXPECT_TRUE(daily.reportDatesForStartIndex(-1000000000000LL, 1, calendar).isEmpty());
    EXPECT_TRUE(daily.reportDatesForStartIndex(std::numeric_limits<qint64>::max(), 1, calendar).isEmpty());
    // The smallest qint64 has no positive counterpart, so taking the distance by plain negation
    // would overflow.
    EXPECT_TRUE(daily.reportDatesForStartIndex(std::numeric_limits<qint64>::min(), 1, calendar).isEmpty());
    // A count needs one more boundary than it has periods, and adding 1 to the largest quint64
    // wraps to 0.
    EXPECT_TRUE(daily.reportDatesForStartIndex(0, std::numeric_limits<quint64>::max(), calendar).isEmpty());
    EXPECT_EQ(daily.reportDatesForStartIndex(-ORVCAccountingReportDateRangeConfiguration::MaximumBoundaryWalk, 1, calendar).size(), 2)
        << "the bound itself is still walked";
}

TEST_F(ReportDateRange, RangesCodeCopyAndCompare)
{
    ORVCAccountingReportDateRangeConfiguration range;
    range.setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3));
    range.setRecurrenceEnd(ORVFDateRecurrenceEnd::withOccurrenceCount(12));
    range.setReferenceDate(at("2024-02-29T12:00:00"));
    range.setUseFixedStartEndDates(true);
    // The rule, its end, the reference date and the fixed dates flag are all set by now, so losing
    // one of them in the round trip would show up as inequality, provided the value differs from
    // the default.
    const auto decoded = readBack(range);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == range);
    EXPECT_EQ(decoded->hash(), range.hash());

    const auto copy = range.copy();
    copy->setReferenceDate(at("2020-01-01T00:00:00"));
    EXPECT_EQ(range.referenceDate(), at("2024-02-29T12:00:00")) << "a copy is independent";

    ORVCAccountingReportDateRangeConfiguration rounded = range;
    rounded.setRoundReferenceDateToNextDay(true);
    EXPECT_FALSE(rounded == range);
    // The rounding flag adds 2 to the hash when all else is equal. The subtraction is unsigned, so
    // the difference is 2 even if the sum wrapped around.
    EXPECT_EQ(rounded.hash() - range.hash(), 2u);

    ORVCAccountingReportDateRangeConfiguration withoutRule = range;
    withoutRule.setRecurrenceRule(std::nullopt);
    EXPECT_FALSE(withoutRule == range);
    // Two absent rules count as equal, while an absent rule differs from a present one.
    EXPECT_TRUE(withoutRule == *withoutRule.copy());
}

TEST_F(ReportDateRange, ArchivesOfOtherClassesReadAsNoRule)
{
    // A synced report whose rule archive holds an end instead of a rule, or garbage.
    const QByteArray endArchive = ORVCAccountingReportDateRangeConfiguration::archivedEnd(ORVFDateRecurrenceEnd::withOccurrenceCount(3));
    // These bytes are a valid archive, as the next check shows by reading the end from them. The
    // rule reader must therefore look at the class of the decoded object, not just at whether
    // decoding worked.
    EXPECT_FALSE(ORVCAccountingReportDateRangeConfiguration::unarchivedRule(endArchive));
    EXPECT_TRUE(ORVCAccountingReportDateRangeConfiguration::unarchivedEnd(endArchive));
    // The text begins with the header of a binary property list, so a check of the header alone
    // would accept it.
    EXPECT_FALSE(ORVCAccountingReportDateRangeConfiguration::unarchivedRule(QByteArray("bplist00garbage")));
    const QByteArray stringArchive = orv::KeyedArchiver::archivedData(QStringLiteral("not a rule"));
    EXPECT_FALSE(ORVCAccountingReportDateRangeConfiguration::unarchivedRule(stringArchive));

    const auto& factory = ORVCAccountingReportConfigurationFactory::sharedFactory();
    // A rule archive of the wrong class costs the range its rule, not the whole configuration: the
    // factory still answers an object.
    const auto range = std::dynamic_pointer_cast<ORVCAccountingReportDateRangeConfiguration>(factory.configurationForPropertyList(
        QVariantMap{{QStringLiteral(".type"), QStringLiteral("DateRangeConfiguration")},
                    {QStringLiteral(".data"), QVariantMap{{QStringLiteral("recurrenceRuleData"), endArchive}}}}));
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->recurrenceRule());
}

TEST(ReportDatePeriodIndex, TheSettersKeepPeriodZeroFromComparingWithItself)
{
    struct Step {
        const char* what;
        std::function<void(ORVCAccountingReportDatePeriodIndexConfiguration&)> change;
        qint64 period;
        qint64 comparison;
    };
    // One object runs through all the steps, so each expectation builds on the state the step
    // before it left. Reordering the table changes the results.
    ORVCAccountingReportDatePeriodIndexConfiguration index;
    EXPECT_EQ(index.periodIndex(), 0);
    EXPECT_EQ(index.comparisonPeriodIndex(), 0) << "init sets the fields directly";
    // A setter that would leave both indexes at 0 moves the comparison to -1. With period 2 a
    // comparison of 0 is allowed and kept; setting the period back to 0 then pushes the comparison
    // to -1 again. A comparison of 3 never clashes and stays.
    const std::vector<Step> steps{
        {"period 0 while comparison is 0", [](auto& c) { c.setPeriodIndex(0); }, 0, -1},
        {"comparison 0 while period is 0", [](auto& c) { c.setComparisonPeriodIndex(0); }, 0, -1},
        {"period 2", [](auto& c) { c.setPeriodIndex(2); }, 2, -1},
        {"comparison 0 while period is 2", [](auto& c) { c.setComparisonPeriodIndex(0); }, 2, 0},
        {"period 0 while comparison is 0 again", [](auto& c) { c.setPeriodIndex(0); }, 0, -1},
        {"comparison 3", [](auto& c) { c.setComparisonPeriodIndex(3); }, 0, 3},
        {"period 0 with comparison 3", [](auto& c) { c.setPeriodIndex(0); }, 0, 3},
    };
    for (const Step& step : steps) {
        step.change(index);
        EXPECT_EQ(index.periodIndex(), step.period) << step.what;
        EXPECT_EQ(index.comparisonPeriodIndex(), step.comparison) << step.what;
    }
}

TEST(ReportDatePeriodIndex, ReadingTakesTheStoredValuesAndHashesFollowThem)
{
    const auto& factory = ORVCAccountingReportConfigurationFactory::sharedFactory();
    // Reading bypasses the adjustment the setters make, so a stored pair of 0 and 0 is not
    // rewritten to 0 and -1.
    const auto read = std::dynamic_pointer_cast<ORVCAccountingReportDatePeriodIndexConfiguration>(factory.configurationForPropertyList(
        QVariantMap{{QStringLiteral(".type"), QStringLiteral("DatePeriodIndexConfiguration")},
                    {QStringLiteral(".data"),
                     QVariantMap{{QStringLiteral("periodIndex"), qint64(0)}, {QStringLiteral("comparisonPeriodIndex"), qint64(0)}}}}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->periodIndex(), 0);
    EXPECT_EQ(read->comparisonPeriodIndex(), 0) << "a frame with 0 and 0 keeps both";
    EXPECT_FALSE(read->hasComparisonPeriod());

    ORVCAccountingReportDatePeriodIndexConfiguration index;
    index.setPeriodIndex(-3);
    index.setComparisonPeriodIndex(-1);
    auto compared = index.copy();
    compared->setHasComparisonPeriod(true);
    EXPECT_FALSE(*compared == index);
    // The hash is the sum of both indexes, -3 + -1 = -4, converted to size_t. A set comparison
    // flag adds 1, which gives the -3 below.
    EXPECT_EQ(index.hash(), size_t(-4));
    EXPECT_EQ(compared->hash(), size_t(-3));
    const auto decoded = std::dynamic_pointer_cast<ORVCAccountingReportDatePeriodIndexConfiguration>(
        factory.configurationForPropertyList(factory.propertyListForConfiguration(compared)));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == *compared);
}

} // namespace
