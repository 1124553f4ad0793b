// The reports the bank and card summaries open: the month of a bar, a category's or a tag's
// details, and the account's spending reports of the detail buttons.
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Gives the definition's configuration as a category spending one. A null definition and a
// configuration of another type both come back as null, so callers assert on the result before
// they read from it.
std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>
summaryReportsCategories(const ORVCAccountingReportDefinitionRef& definition)
{
    return definition ? std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration()) : nullptr;
}

// Reduces a bar date range to the calendar unit of its recurrence rule. A missing range or a range
// without a rule yields -1, so the comparison reports a failure instead of dereferencing null.
qint64 summaryReportsBarUnit(const ORVCAccountingReportDateRangeConfigurationRef& bars)
{
    return bars && bars->recurrenceRule() ? bars->recurrenceRule()->frequency() : -1;
}

// The date passed in is the end of the bar, not a day inside it: 1 January 2027 with period index
// -1 selects December 2026.
TEST(SummaryReportsTests, AMonthBarOpensTheCategoriesOfThatMonthWithDailyBars)
{
    // QDateTime without a time zone means local time, so this is midnight at the start of 1
    // January wherever the test runs.
    const orv::Date january = orv::Date::fromQDateTime(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    const auto definition = ORVPrimaryAccountSummaryReports::monthSpendingReport(QStringLiteral("checking"), january);
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportType(), ORVCAccountingCategorySpendingReportType);
    const auto configuration = summaryReportsCategories(definition);
    // ASSERT leaves the test on failure, which keeps the dereferences below from running on null
    // pointers.
    ASSERT_TRUE(configuration && configuration->reportDateRange() && configuration->datePeriodIndexConfiguration());
    EXPECT_EQ(configuration->reportDateRange()->referenceDate(), std::optional<orv::Date>(january)) << "December's bar ends on 1 January";
    EXPECT_TRUE(configuration->reportDateRange()->useFixedStartEndDates());
    EXPECT_EQ(configuration->reportDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitMonth));
    // The reference date is the exclusive end of the wanted month, so the index steps one period
    // back from it.
    EXPECT_EQ(configuration->datePeriodIndexConfiguration()->periodIndex(), -1);
    EXPECT_EQ(summaryReportsBarUnit(configuration->barDateRange()), qint64(orv::CalendarUnitDay));
    // Comparing with a filled optional also fails when no account filter is set at all, since an
    // empty optional never equals one that holds a set.
    EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>{"checking"}));
}

// The bar unit follows from the length of the period: month and week give daily bars, quarter and
// year give monthly ones.
TEST(SummaryReportsTests, CategoryDetailsUseMonthlyBarsOnlyForLongPeriods)
{
    // Pairs the unit of the requested period with the unit expected for its bars.
    struct Case {
        qint64 unit;
        qint64 bars;
    };
    for (const Case& item : {Case{orv::CalendarUnitMonth, orv::CalendarUnitDay}, Case{orv::CalendarUnitWeekOfYear, orv::CalendarUnitDay},
                             Case{orv::CalendarUnitQuarter, orv::CalendarUnitMonth}, Case{orv::CalendarUnitYear, orv::CalendarUnitMonth}}) {
        // Adds the period's unit to any failure message in this pass, since the expectations are
        // the same lines for all four cases.
        SCOPED_TRACE(item.unit);
        const auto definition = ORVPrimaryAccountSummaryReports::categoryDetailsReport(QStringLiteral("checking"), QStringLiteral("food"),
                                                                                       ORVFDateRecurrenceRule(item.unit, 1));
        // A failed ASSERT ends the whole test, so the remaining periods are not tried; a failed
        // EXPECT lets the loop go on.
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
        const auto configuration = summaryReportsCategories(definition);
        ASSERT_TRUE(configuration && configuration->destinationAccounts());
        EXPECT_EQ(summaryReportsBarUnit(configuration->barDateRange()), item.bars);
        EXPECT_EQ(configuration->destinationAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>{"food"}));
        // Both uncategorized flags must be off, or the details of "food" would also take in
        // transactions that have no category.
        EXPECT_FALSE(configuration->destinationAccounts()->includeUncategorizedExpense());
        EXPECT_FALSE(configuration->destinationAccounts()->includeUncategorizedIncome());
        EXPECT_TRUE(configuration->reportDateRange()->roundReferenceDateToNextDay()) << "the period ends at the start of tomorrow";
    }
}

TEST(SummaryReportsTests, TagsAndTheDetailButtonsOpenTheAccountsReports)
{
    const ORVFDateRecurrenceRule month(orv::CalendarUnitMonth, 1);
    const auto tag = ORVPrimaryAccountSummaryReports::tagDetailsReport(QStringLiteral("checking"), QStringLiteral("trip"), month);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->reportType(), ORVCAccountingTagSpendingDetailsReportType);
    // Tag reports carry their own configuration type, so the category helper would return null
    // here.
    const auto tagConfiguration = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(tag->configuration());
    ASSERT_TRUE(tagConfiguration && tagConfiguration->tagConfiguration());
    EXPECT_EQ(tagConfiguration->tagConfiguration()->includedTagIDs(), std::optional<QSet<QString>>(QSet<QString>{"trip"}));

    const auto categories =
        ORVPrimaryAccountSummaryReports::categorySpendingReport(QStringLiteral("checking"), QStringLiteral("Checking"), month);
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->reportName(), QStringLiteral("Checking Report"));
    // The same monthly rule gives daily bars in the category details report but monthly bars here,
    // so the two bar choices must stay separate.
    EXPECT_EQ(summaryReportsBarUnit(summaryReportsCategories(categories)->barDateRange()), qint64(orv::CalendarUnitMonth));
    const auto tags = ORVPrimaryAccountSummaryReports::tagSpendingReport(QStringLiteral("checking"), month);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->reportType(), ORVCAccountingTagSpendingReportType);
}

TEST(SummaryReportsTests, TheInvestmentSummaryOpensTheAccountsPortfolioReports)
{
    // Like the category helper, this returns null for a null definition or another configuration
    // type.
    const auto portfolio = [](const ORVCAccountingReportDefinitionRef& definition) {
        return definition ? std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition->configuration()) : nullptr;
    };
    const auto whole = ORVPrimaryAccountSummaryReports::investmentSummaryReport(QStringLiteral("brokerage"));
    ASSERT_TRUE(portfolio(whole));
    EXPECT_TRUE(portfolio(whole)->reportAcrossEntireDateRange());
    EXPECT_EQ(portfolio(whole)->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>{"brokerage"}));

    const orv::Date may = orv::Date::fromQDateTime(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    const auto month = ORVPrimaryAccountSummaryReports::investmentMonthReport(QStringLiteral("brokerage"), may);
    ASSERT_TRUE(portfolio(month) && portfolio(month)->reportDateRange());
    // The whole-range and single-month reports share one report type; the entire-range flag and
    // the date range tell them apart.
    EXPECT_EQ(month->reportType(), whole->reportType());
    EXPECT_FALSE(portfolio(month)->reportAcrossEntireDateRange());
    EXPECT_EQ(portfolio(month)->reportDateRange()->referenceDate(), std::optional<orv::Date>(may));
    EXPECT_TRUE(portfolio(month)->reportDateRange()->useFixedStartEndDates());
    // As with the spending month, the date is the end of the bar: 1 May 2026 with index -1 means
    // April 2026.
    EXPECT_EQ(portfolio(month)->datePeriodIndexConfiguration()->periodIndex(), -1);
    EXPECT_EQ(summaryReportsBarUnit(portfolio(month)->barDateRange()), qint64(orv::CalendarUnitDay));

    const auto details = ORVPrimaryAccountSummaryReports::securityDetailsReport(QStringLiteral("brokerage"),
                                                                                {QStringLiteral("acme"), QStringLiteral("beta")});
    ASSERT_TRUE(portfolio(details) && portfolio(details)->securityConfiguration());
    EXPECT_NE(details->reportType(), whole->reportType());
    // Sets compare without regard to order, so only the membership of the two securities matters.
    EXPECT_EQ(portfolio(details)->securityConfiguration()->includedSecurityIDs(),
              std::optional<QSet<QString>>(QSet<QString>{"acme", "beta"}));
}

// The yearly rule is anchored to a given month and day: the arguments 4 and 6 must arrive as month
// 4 and day 6, a year starting on 6 April. Using two different numbers makes a swap of the two
// show up.
TEST(SummaryReportsTests, TheLoanReportRunsByFiscalYearWithMonthlyBars)
{
    const auto definition = ORVPrimaryAccountSummaryReports::loanDebtReport(QStringLiteral("car"), 4, 6);
    ASSERT_TRUE(definition);
    const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(definition->configuration());
    ASSERT_TRUE(configuration && configuration->reportDateRange() && configuration->reportDateRange()->recurrenceRule());
    // The reference points into the rule owned by the configuration, which the local shared
    // pointer keeps alive to the end of the test.
    const ORVFDateRecurrenceRule& rule = *configuration->reportDateRange()->recurrenceRule();
    EXPECT_EQ(rule.frequency(), qint64(orv::CalendarUnitYear));
    EXPECT_EQ(rule.anchorIndex(), 1);
    EXPECT_EQ(rule.daysOfTheMonth(), std::optional<QList<qint64>>(QList<qint64>{6}));
    EXPECT_EQ(rule.monthsOfTheYear(), std::optional<QList<qint64>>(QList<qint64>{4}));
    EXPECT_EQ(summaryReportsBarUnit(configuration->barDateRange()), qint64(orv::CalendarUnitMonth));
    EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>{"car"}));
}

} // namespace
