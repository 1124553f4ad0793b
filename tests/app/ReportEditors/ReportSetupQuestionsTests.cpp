// The Add Report assistant's questions without widgets: the periods the date question writes,
// the checks of its custom dates, and what the accounts question counts, hints and writes.
#include "app/ReportEditors/ReportDateRangeTestSupport.h"

#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"
#include "ReportEditors/Presenters/ORVReportSetupAccounts.h"
#include "ReportEditors/Presenters/ORVReportSetupDates.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/CalendarUnit.h"

#include <gtest/gtest.h>

namespace {

using daterangetest::describe;
using daterangetest::pinnedCalendar;
namespace Dates = ORVReportSetupDates;

// Default-built boundary used as the fiscal year wherever a test passes one directly. The table
// below shows it starting years on 1 January: type 13 gives 2025-01-01 to 2026-01-01. The tax
// summary test builds its own boundary of 6 April instead.
const ORVCAccountingFiscalBoundary january;

// Reads the written period back the way a report would: it takes the index that writeDateType
// stored and asks the date range for one period there. The answer is a pair of boundaries, the
// first day and the exclusive end, so the tests can compare it with two dates.
QList<orv::Date> periodOf(const ORVReportConfigurationSessionData& data)
{
    // Index and range belong together. Custom dates store index -1 against a reference date, so
    // reading the range at a fixed index would give another period than the one written.
    return data.reportDateRange->reportDatesForStartIndex(data.datePeriodIndexConfiguration->periodIndex(), 1, pinnedCalendar());
}

TEST(ReportSetupDatesTests, EachChoiceWritesItsPeriodAndBars)
{
    // The expected dates follow from the pinned calendar, whose today is 18 March 2026: seven days
    // ending with today run from 12 March to the exclusive end 19 March. Type 17 is the one that
    // takes start and end; the other rows leave both empty.
    const struct {
        qint64 type;
        std::optional<orv::Date> start;
        // The last day as the user picks it, so it is inclusive. An end of 31 March 2026 becomes
        // the exclusive period end 1 April.
        std::optional<orv::Date> end;
        orv::Date periodStart;
        orv::Date periodEnd; // exclusive
        // Calendar unit of one bar. For custom dates it depends on the length: March alone gives
        // days, 1 January to 15 March gives months, and exactly two years, 2020 to 2021, still
        // gives months. One day more, to 1 January 2022, gives years.
        qint64 bars;
    } cases[] = {
        // The plain seven days end with today, as the same choice in the editor does.
        {1, {}, {}, daterangetest::day(2026, 3, 12), daterangetest::day(2026, 3, 19), orv::CalendarUnitDay},
        {4, {}, {}, daterangetest::day(2026, 2, 1), daterangetest::day(2026, 3, 1), orv::CalendarUnitDay},
        {11, {}, {}, daterangetest::day(2026, 1, 1), daterangetest::day(2026, 4, 1), orv::CalendarUnitMonth},
        {15, {}, {}, daterangetest::day(2026, 1, 1), daterangetest::day(2027, 1, 1), orv::CalendarUnitMonth},
        {13, {}, {}, daterangetest::day(2025, 1, 1), daterangetest::day(2026, 1, 1), orv::CalendarUnitMonth},
        {17, daterangetest::day(2026, 3, 1), daterangetest::day(2026, 3, 31), daterangetest::day(2026, 3, 1),
         daterangetest::day(2026, 4, 1), orv::CalendarUnitDay},
        {17, daterangetest::day(2026, 1, 1), daterangetest::day(2026, 3, 15), daterangetest::day(2026, 1, 1),
         daterangetest::day(2026, 3, 16), orv::CalendarUnitMonth},
        {17, daterangetest::day(2020, 1, 1), daterangetest::day(2021, 12, 31), daterangetest::day(2020, 1, 1),
         daterangetest::day(2022, 1, 1), orv::CalendarUnitMonth},
        {17, daterangetest::day(2020, 1, 1), daterangetest::day(2022, 1, 1), daterangetest::day(2020, 1, 1), daterangetest::day(2022, 1, 2),
         orv::CalendarUnitYear},
    };
    for (const auto& expected : cases) {
        // Four rows share type 17, so the type alone would not tell which one failed; their period
        // ends all differ.
        SCOPED_TRACE(testing::Message() << "type " << expected.type << " ending " << describe({expected.periodEnd}).toStdString());
        ORVReportConfigurationSessionData data;
        // The result converts to true when it carries an error, so false here means the choice was
        // accepted and written.
        EXPECT_FALSE(Dates::writeDateType(expected.type, expected.start, expected.end, data, pinnedCalendar(), january));
        EXPECT_EQ(describe(periodOf(data)), describe({expected.periodStart, expected.periodEnd}));
        // Stops this test on a missing rule, because the next two checks dereference it.
        ASSERT_TRUE(data.barReportDateRange->recurrenceRule());
        EXPECT_EQ(data.barReportDateRange->recurrenceRule()->frequency(), expected.bars);
        // The bars step by a single unit, whereas the report's own rule for custom dates carries
        // the whole length in its interval.
        EXPECT_EQ(data.barReportDateRange->recurrenceRule()->interval(), 1);
        EXPECT_EQ(data.reportDateRange->useFixedStartEndDates(), expected.type == 17);
    }
}

TEST(ReportSetupDatesTests, CustomDatesAreADailyRuleClosedTheDayAfterTheEnd)
{
    ORVReportConfigurationSessionData data;
    // Seven days are written first on purpose: they leave their own rounding setting in the same
    // data, which the custom dates must then overwrite.
    ASSERT_FALSE(Dates::writeDateType(1, {}, {}, data, pinnedCalendar(), january));
    ASSERT_FALSE(
        Dates::writeDateType(17, daterangetest::day(2026, 3, 1), daterangetest::day(2026, 3, 31), data, pinnedCalendar(), january));
    const ORVFDateRecurrenceRule rule = *data.reportDateRange->recurrenceRule();
    EXPECT_EQ(rule.frequency(), orv::CalendarUnitDay);
    // Both chosen days count, so 1 to 31 March is one period of 31 days rather than 30.
    EXPECT_EQ(rule.interval(), 31);
    // The reference date is the exclusive end, the day after 31 March.
    EXPECT_EQ(data.reportDateRange->referenceDate(), std::optional<orv::Date>(daterangetest::day(2026, 4, 1)));
    EXPECT_FALSE(data.reportDateRange->roundReferenceDateToNextDay()) << "the seven days chosen before must not shift these";
    // Index -1 selects the period that closes at the reference date: 31 days back from 1 April is
    // 1 March, the chosen start. Index, interval and reference date have to change together to
    // keep the period right.
    EXPECT_EQ(data.datePeriodIndexConfiguration->periodIndex(), -1);
    EXPECT_TRUE(data.reportDateRange->useFixedStartEndDates());
    // A named period chosen afterwards is no longer fixed.
    ASSERT_FALSE(
        Dates::writeDateType(15, daterangetest::day(2026, 3, 1), daterangetest::day(2026, 3, 31), data, pinnedCalendar(), january));
    EXPECT_FALSE(data.reportDateRange->useFixedStartEndDates());
    // The March dates were passed along with type 15 and had no effect: the period is the whole of
    // 2026.
    EXPECT_EQ(describe(periodOf(data)), describe({daterangetest::day(2026, 1, 1), daterangetest::day(2027, 1, 1)}));
}

TEST(ReportSetupDatesTests, CustomDatesOutOfOrderOrMissingAreRefusedInWords)
{
    // A false result means the date is accepted. With one side missing there is nothing to
    // compare, so a half-filled question raises no objection while the user is still choosing.
    EXPECT_FALSE(Dates::validateStartDate(daterangetest::day(2026, 3, 1), daterangetest::day(2026, 3, 2)));
    EXPECT_FALSE(Dates::validateStartDate(std::nullopt, daterangetest::day(2026, 3, 2)));
    EXPECT_FALSE(Dates::validateEndDate(daterangetest::day(2026, 3, 2), std::nullopt));
    // The first start equals the end and the second lies after it. Both are refused, so a
    // single-day range cannot be entered with equal dates.
    for (const orv::Date start : {daterangetest::day(2026, 3, 2), daterangetest::day(2026, 3, 5)}) {
        const auto refused = Dates::validateStartDate(start, daterangetest::day(2026, 3, 2));
        ASSERT_TRUE(refused);
        // The code tells the refusals apart within one domain: 10 for the start date, 11 for the
        // end date and 12 for a missing date.
        EXPECT_TRUE(refused->is(QStringLiteral("ORVReportDateRangeErrorDomain"), 10));
        EXPECT_EQ(refused->localizedDescription(), QStringLiteral("The start date must be before the end date."));
        EXPECT_EQ(refused->localizedRecoverySuggestion(),
                  QStringLiteral("Please choose an earlier date. I mean really, how can I report on that?"));
    }
    const auto endRefused = Dates::validateEndDate(daterangetest::day(2026, 3, 2), daterangetest::day(2026, 3, 2));
    ASSERT_TRUE(endRefused);
    EXPECT_TRUE(endRefused->is(QStringLiteral("ORVReportDateRangeErrorDomain"), 11));
    EXPECT_EQ(endRefused->localizedDescription(), QStringLiteral("The end date must be after the start date."));
    EXPECT_EQ(endRefused->localizedRecoverySuggestion(),
              QStringLiteral("Please choose a later date. I have no idea how to go about reporting on that date range."));

    ORVReportConfigurationSessionData data;
    // A copy by value, taken before the refused write, so that the later comparison sees a change
    // made in place.
    const auto before = *data.reportDateRange->recurrenceRule();
    // One date given and one missing is enough for the refusal. The check has to come before the
    // first write, since the data must stay as it was.
    const auto missing = Dates::writeDateType(17, daterangetest::day(2026, 3, 1), std::nullopt, data, pinnedCalendar(), january);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->is(QStringLiteral("ORVReportDateRangeErrorDomain"), 12));
    EXPECT_EQ(missing->localizedDescription(), QStringLiteral("Choose a start and an end date."));
    EXPECT_EQ(*data.reportDateRange->recurrenceRule(), before) << "nothing written";
    EXPECT_FALSE(data.reportDateRange->useFixedStartEndDates());
}

TEST(ReportSetupDatesTests, TheFirstCustomDatesAndPeriodsByKind)
{
    // This end is the inclusive 31 December, ready to be passed as a custom end date. Elsewhere in
    // these tests a year's period ends on the exclusive 1 January.
    const Dates::CustomDates year = Dates::currentCalendarYear(pinnedCalendar());
    EXPECT_EQ(describe({year.start, year.end}), describe({daterangetest::day(2026, 1, 1), daterangetest::day(2026, 12, 31)}));
    // The defaults are date types as in the first table: 13 gives the year before the current one
    // and 15 the current year.
    EXPECT_EQ(Dates::defaultDateTypeForReportType(ORVCAccountingForecastReportType), 16);
    EXPECT_EQ(Dates::defaultDateTypeForReportType(ORVCAccountingTaxUSSummaryReportType), 13);
    EXPECT_EQ(Dates::defaultDateTypeForReportType(ORVCAccountingCategorySpendingReportType), 15);
}

TEST(ReportSetupDatesTests, TheUSTaxSummaryCoversCalendarYearsUnderAnyFiscalYear)
{
    // Under a fiscal year from 6 April, the tax summary's last year is 2025 from 1 January, while
    // another report's last year is the last fiscal year.
    const ORVCAccountingFiscalBoundary april6(4, 6);
    // Bundles the calendar with a shared fiscal boundary. All rows below use these same settings,
    // so any difference between them comes from the report type and the date type.
    const Dates::DateSettings settings{pinnedCalendar(), std::make_shared<const ORVCAccountingFiscalBoundary>(april6)};
    // On 18 March 2026 the fiscal year from 6 April 2025 is still running, so the last full one is
    // 6 April 2024 to 6 April 2025. That is the third row; the first row asks for the same type 13
    // and gets calendar 2025.
    const struct {
        QString reportType;
        qint64 type;
        orv::Date start;
        orv::Date end;
    } cases[] = {
        {ORVCAccountingTaxUSSummaryReportType, 13, daterangetest::day(2025, 1, 1), daterangetest::day(2026, 1, 1)},
        {ORVCAccountingTaxUSSummaryReportType, 15, daterangetest::day(2026, 1, 1), daterangetest::day(2027, 1, 1)},
        {ORVCAccountingCategorySpendingReportType, 13, daterangetest::day(2024, 4, 6), daterangetest::day(2025, 4, 6)},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::Message() << expected.reportType.toStdString() << " type " << expected.type);
        ORVReportConfigurationSessionData data;
        // Has to be set before the write, because writeDateType takes the report type from the
        // data and picks calendar or fiscal years by it.
        data.reportType = expected.reportType;
        EXPECT_FALSE(Dates::writeDateType(expected.type, {}, {}, data, settings));
        EXPECT_EQ(describe(periodOf(data)), describe({expected.start, expected.end}));
    }
    EXPECT_TRUE(Dates::reportsOnCalendarYears(ORVCAccountingTaxUSSummaryReportType));
    EXPECT_FALSE(Dates::reportsOnCalendarYears(ORVCAccountingForecastReportType));
}

TEST(ReportSetupAccountsTests, TheCountTheHintAndTheWrite)
{
    // Zero gets words of its own instead of "0 selected".
    EXPECT_EQ(ORVReportSetupAccounts::selectionMessage(0), QStringLiteral("None selected"));
    EXPECT_EQ(ORVReportSetupAccounts::selectionMessage(3), QStringLiteral("3 selected"));
    EXPECT_EQ(ORVReportSetupAccounts::contextMessage(ORVCAccountingCategorySpendingReportType),
              QStringLiteral("If you want to report on transfers to specific accounts, exclude those accounts for this report."));
    for (const QString& type : {ORVCAccountingDebtLiabilityReportType, ORVCAccountingSecuritySummaryReportType})
        EXPECT_EQ(
            ORVReportSetupAccounts::contextMessage(type),
            QStringLiteral("Only appropriate account types will appear on this report even if you choose to report across all accounts."));
    // A report type without a hint yields an empty text, not a general one.
    EXPECT_TRUE(ORVReportSetupAccounts::contextMessage(ORVCAccountingCategoryIntervalSpendingReportType).isEmpty());

    ORVReportConfigurationSessionData data;
    // Each row is the account's name, its id and whether it is ticked. Just the ids of ticked rows
    // reach the configuration.
    ORVReportSetupAccounts::writeSourceAccounts(
        {{QStringLiteral("Checking"), QStringLiteral("a"), true}, {QStringLiteral("Savings"), QStringLiteral("b"), true}}, data);
    EXPECT_EQ(data.sourceAccounts->includedAccountIDs(), ORVCAccountingReportIDSet(QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}))
        << "every row ticked is every id, not all accounts";
    // Writes over the two ids stored above, which shows that an earlier restriction is removed and
    // not merely left alone. The missing set is a different state from an empty one.
    ORVReportSetupAccounts::writeSourceAccounts({{QStringLiteral("Checking"), QStringLiteral("a"), false}}, data);
    EXPECT_FALSE(data.sourceAccounts->includedAccountIDs()) << "none ticked is no restriction";
    // A null first argument gives an empty list, so the question can be asked before there is
    // anything to list.
    EXPECT_TRUE(ORVReportSetupAccounts::sourceAccountRows(nullptr, data).isEmpty());
}

} // namespace
