// The named report periods: the periods each type builds around a pinned "now", under fiscal
// boundaries of 1 January and 15 April, and the recogniser that maps a stored range back to its
// type (or to custom, with the debug message, or to fixed dates).
#include "app/ReportEditors/ReportDateRangeTestSupport.h"

#include "ReportEditors/Presenters/ORVReportSemanticDateRanges.h"

#include <gtest/gtest.h>

using daterangetest::day;
using daterangetest::describe;
using daterangetest::pinnedCalendar;
namespace Semantic = ORVReportSemanticDateRanges;

namespace {

// The default boundary stands for 1 January. With it and the two boundaries below, the tests build
// a period from a type number, compare its dates, and pass the built configurations back to the
// recogniser. A period is a date range together with a period index, so both directions take the
// two as a pair. The expected dates hold for a "now" pinned to 18 March 2026.
const ORVCAccountingFiscalBoundary semanticJanuary;
const ORVCAccountingFiscalBoundary fifteenthOfApril(4, 15);
// The same month as the default boundary on another day, so the round trip also runs where only
// the day differs from 1 January.
const ORVCAccountingFiscalBoundary fifthOfJanuary(1, 5);

// Starts from fresh configurations and returns them even when building fails, so the caller's own
// checks still run and report.
daterangetest::DateConfigurations builtSemantic(qint64 type, const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    daterangetest::DateConfigurations made;
    EXPECT_TRUE(Semantic::applySemanticDateType(type, *made.dateRange, *made.periodIndex, fiscalBoundary)) << type;
    return made;
}

} // namespace

// A type number may appear more than once: 6, 13 and 15 are repeated under the April boundary to
// show how it moves months and years.
TEST(ReportSemanticDateRangesTests, EachTypeBuildsItsPeriodAroundToday)
{
    // Types 1, 5, 10 and 14 end on 19 March, which takes in today because the end is exclusive.
    // Under 15 April the current fiscal year is the one begun on 15 April 2025, so type 13 gives
    // the year from 15 April 2024, and the current month, type 6, runs from 15 March to 15 April.
    const struct {
        qint64 type;
        const ORVCAccountingFiscalBoundary& fiscalBoundary;
        orv::Date start;
        orv::Date end; // exclusive
    } cases[] = {
        {0, semanticJanuary, day(2026, 3, 8), day(2026, 3, 15)},    {1, semanticJanuary, day(2026, 3, 12), day(2026, 3, 19)},
        {2, semanticJanuary, day(2026, 3, 15), day(2026, 3, 22)},   {3, semanticJanuary, day(2026, 3, 22), day(2026, 3, 29)},
        {4, semanticJanuary, day(2026, 2, 1), day(2026, 3, 1)},     {5, semanticJanuary, day(2026, 2, 19), day(2026, 3, 19)},
        {6, semanticJanuary, day(2026, 3, 1), day(2026, 4, 1)},     {7, semanticJanuary, day(2026, 4, 1), day(2026, 5, 1)},
        {8, semanticJanuary, day(2025, 9, 1), day(2026, 3, 1)},     {9, semanticJanuary, day(2025, 10, 1), day(2026, 1, 1)},
        {10, semanticJanuary, day(2025, 12, 19), day(2026, 3, 19)}, {11, semanticJanuary, day(2026, 1, 1), day(2026, 4, 1)},
        {12, semanticJanuary, day(2026, 4, 1), day(2026, 7, 1)},    {13, semanticJanuary, day(2025, 1, 1), day(2026, 1, 1)},
        {14, semanticJanuary, day(2025, 3, 19), day(2026, 3, 19)},  {15, semanticJanuary, day(2026, 1, 1), day(2027, 1, 1)},
        {16, semanticJanuary, day(2027, 1, 1), day(2028, 1, 1)},    {15, fifteenthOfApril, day(2025, 4, 15), day(2026, 4, 15)},
        {13, fifteenthOfApril, day(2024, 4, 15), day(2025, 4, 15)}, {6, fifteenthOfApril, day(2026, 3, 15), day(2026, 4, 15)},
    };
    for (const auto& expected : cases) {
        const auto made = builtSemantic(expected.type, expected.fiscalBoundary);
        // The periods are compared as text, so a failure prints readable dates.
        EXPECT_EQ(describe(made.period()), describe({expected.start, expected.end}))
            << "type " << expected.type << " fiscal month " << expected.fiscalBoundary.month();
    }
}

TEST(ReportSemanticDateRangesTests, TheCurrentQuarterFollowsTheFiscalYearThroughTheFourQuarters)
{
    const auto made = builtSemantic(ORVReportSemanticDateType::CurrentQuarter, semanticJanuary);
    // Four periods from index 0 give five dates, since the end of one is the start of the next.
    EXPECT_EQ(describe(made.dateRange->reportDatesForStartIndex(0, 4, pinnedCalendar())),
              describe({day(2026, 1, 1), day(2026, 4, 1), day(2026, 7, 1), day(2026, 10, 1), day(2027, 1, 1)}));
    // Months past December are not wrapped: 4, 7, 10, then 10 + 3 = 13, which is January of the
    // next year. The day of the boundary plays no part in the list.
    EXPECT_EQ(Semantic::quarterMonths(fifteenthOfApril), (QList<qint64>{4, 7, 10, 13}));
    // Weekday 1 is Sunday, in line with the week periods above, which start on 8, 15 and 22 March
    // 2026.
    EXPECT_EQ(Semantic::startOfWeek(), 1);
}

TEST(ReportSemanticDateRangesTests, BuildingANamedPeriodDropsFixedDatesAndTheReferenceDate)
{
    daterangetest::DateConfigurations made;
    // Fills the range with what a custom period leaves behind, a fixed flag, a reference date and
    // a 31-day rule, so that anything not cleared would show.
    made.dateRange->setUseFixedStartEndDates(true);
    made.dateRange->setReferenceDate(day(2026, 4, 1));
    made.dateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 31));
    ASSERT_TRUE(
        Semantic::applySemanticDateType(ORVReportSemanticDateType::PreviousMonth, *made.dateRange, *made.periodIndex, semanticJanuary));
    EXPECT_FALSE(made.dateRange->useFixedStartEndDates());
    EXPECT_FALSE(made.dateRange->referenceDate().has_value());
    // The previous month is the monthly rule one period back.
    EXPECT_EQ(made.periodIndex->periodIndex(), -1);

    // Custom and fixed dates build nothing.
    for (qint64 type : {qint64(17), qint64(18), qint64(-1)})
        EXPECT_FALSE(Semantic::applySemanticDateType(type, *made.dateRange, *made.periodIndex, semanticJanuary)) << type;
    // The monthly rule of the successful call is still in place, so the three refused types have
    // not replaced it.
    EXPECT_EQ(made.dateRange->recurrenceRule()->frequency(), qint64(orv::CalendarUnitMonth));
}

TEST(ReportSemanticDateRangesTests, NamedPeriodsAreRecognisedAgainUnderEveryFiscalBoundary)
{
    // Types 1, 5, 8, 10 and 14 are missing here because they are recognised under narrower
    // conditions or not at all; the next test covers them.
    const qint64 roundTripping[] = {0, 2, 3, 4, 6, 7, 9, 11, 12, 13, 15, 16};
    for (const ORVCAccountingFiscalBoundary* boundary : {&semanticJanuary, &fifteenthOfApril, &fifthOfJanuary})
        for (qint64 type : roundTripping) {
            const auto made = builtSemantic(type, *boundary);
            QString debugMessage;
            EXPECT_EQ(Semantic::semanticDateTypeForDateRangeConfiguration(*made.dateRange, *made.periodIndex, *boundary, &debugMessage),
                      type)
                << "fiscal " << boundary->month() << "/" << boundary->day();
            EXPECT_TRUE(debugMessage.isEmpty());
        }
}

// These rules carry no fiscal day or month that would mark them, so the period index decides
// whether they have a name.
TEST(ReportSemanticDateRangesTests, PlainPeriodsAreOnlyRecognisedBeforeTodayAndOthersComeBackAsCustom)
{
    for (qint64 type : {1, 5, 10, 14}) {
        auto made = builtSemantic(type, semanticJanuary);
        QString debugMessage;
        EXPECT_EQ(Semantic::semanticDateTypeForDateRangeConfiguration(*made.dateRange, *made.periodIndex, semanticJanuary, &debugMessage),
                  type);
        EXPECT_TRUE(debugMessage.isEmpty());
        // Only the index changes: the same rule at index 0 has no name, so the answer is custom
        // and the message is set.
        made.periodIndex->setPeriodIndex(0);
        EXPECT_EQ(Semantic::semanticDateTypeForDateRangeConfiguration(*made.dateRange, *made.periodIndex, semanticJanuary, &debugMessage),
                  ORVReportSemanticDateType::CustomInterval)
            << type;
        EXPECT_EQ(debugMessage, Semantic::unrecognisedTypeDebugMessage());
    }

    // Six months before this one: a monthly rule of interval 6, which is no named kind (no message).
    const auto sixMonths = builtSemantic(ORVReportSemanticDateType::SixMonthsBeforeCurrentMonth, semanticJanuary);
    QString debugMessage;
    EXPECT_EQ(
        Semantic::semanticDateTypeForDateRangeConfiguration(*sixMonths.dateRange, *sixMonths.periodIndex, semanticJanuary, &debugMessage),
        ORVReportSemanticDateType::CustomInterval);
    EXPECT_TRUE(debugMessage.isEmpty());

    // A named kind two periods back.
    auto twoBack = builtSemantic(ORVReportSemanticDateType::PreviousMonth, semanticJanuary);
    // Two months back from March 2026 is January. The named months reach one back, the current one
    // and one ahead (types 4, 6 and 7), so -2 is custom, this time with the message.
    twoBack.periodIndex->setPeriodIndex(-2);
    EXPECT_EQ(Semantic::semanticDateTypeForDateRangeConfiguration(*twoBack.dateRange, *twoBack.periodIndex, semanticJanuary, &debugMessage),
              ORVReportSemanticDateType::CustomInterval);
    EXPECT_EQ(debugMessage, Semantic::unrecognisedTypeDebugMessage());
}

TEST(ReportSemanticDateRangesTests, RulesOnAnotherDayAreFixedDatesAndAReferenceDateIsCustom)
{
    using Rule = ORVFDateRecurrenceRule;
    // Wraps a bare rule in fresh configurations, one period back unless told otherwise, and leaves
    // out the debug message.
    const auto recognised = [](const Rule& rule, const ORVCAccountingFiscalBoundary& boundary, qint64 periodIndex = -1) {
        daterangetest::DateConfigurations made;
        made.dateRange->setRecurrenceRule(rule);
        made.periodIndex->setPeriodIndex(periodIndex);
        return Semantic::semanticDateTypeForDateRangeConfiguration(*made.dateRange, *made.periodIndex, boundary);
    };
    // The rule's lists go by position: {12} is the day of the month, and in the yearly rules below
    // the list after it is the month. Day 12 is not the fiscal day 1, so the answer is fixed
    // dates.
    const Rule monthlyOnTwelfth(orv::CalendarUnitMonth, 1, 0, false, {}, {12}, {}, {}, {}, {});
    EXPECT_EQ(recognised(monthlyOnTwelfth, semanticJanuary), ORVReportSemanticDateType::FixedDates);
    const Rule yearlyOnTwelfthOfMay(orv::CalendarUnitYear, 1, 0, false, {}, {12}, {5}, {}, {}, {});
    EXPECT_EQ(recognised(yearlyOnTwelfthOfMay, semanticJanuary), ORVReportSemanticDateType::FixedDates);
    const Rule yearlyOnTwelfthOfJanuary(orv::CalendarUnitYear, 1, 0, false, {}, {12}, {1}, {}, {}, {});
    // The 12th is not the fiscal day, but January is the fiscal month, so one period back it reads
    // as the year to today. May fails on the month, and index 0 turns the same January rule into
    // custom.
    EXPECT_EQ(recognised(yearlyOnTwelfthOfJanuary, semanticJanuary), ORVReportSemanticDateType::YearToToday);
    EXPECT_EQ(recognised(yearlyOnTwelfthOfJanuary, semanticJanuary, 0), ORVReportSemanticDateType::CustomInterval);
    const Rule quarterlyByMonths(orv::CalendarUnitMonth, 3, 0, false, {}, {15}, {4}, {}, {}, {});
    // Three months at a time on 15 April matches the fiscal quarters, so a monthly rule with
    // interval 3 counts as a quarter.
    EXPECT_EQ(recognised(quarterlyByMonths, fifteenthOfApril, 0), ORVReportSemanticDateType::CurrentQuarter);
    EXPECT_EQ(recognised(Rule(orv::CalendarUnitDay, 31), semanticJanuary), ORVReportSemanticDateType::CustomInterval);

    auto withReference = builtSemantic(ORVReportSemanticDateType::CurrentMonth, semanticJanuary);
    // Without this date the range would come back as the current month; the reference date alone
    // makes it custom.
    withReference.dateRange->setReferenceDate(day(2026, 2, 1));
    EXPECT_EQ(Semantic::semanticDateTypeForDateRangeConfiguration(*withReference.dateRange, *withReference.periodIndex, semanticJanuary),
              ORVReportSemanticDateType::CustomInterval);

    // The quarter test itself.
    EXPECT_TRUE(Semantic::recurrenceRuleMatchesQuarters(quarterlyByMonths, fifteenthOfApril));
    // April is also a quarter month of a January year, so it is the day, 15 against 1, that rules
    // this out. The next check has the right day but an interval of 1.
    EXPECT_FALSE(Semantic::recurrenceRuleMatchesQuarters(quarterlyByMonths, semanticJanuary));
    EXPECT_FALSE(
        Semantic::recurrenceRuleMatchesQuarters(Rule(orv::CalendarUnitMonth, 1, 0, false, {}, {15}, {}, {}, {}, {}), fifteenthOfApril));
}
