/*
 * Builds report definitions from plain identifiers, dates and recurrence rules, and neither runs a
 * report nor touches a context. Each public function fills a fresh configuration object and hands
 * it to one of the static factories of the configuration classes, which turns it into the
 * definition returned. The small helpers at the top supply the repeated parts: the account
 * restriction, the period, the bar width and the period index. Nothing is shared between calls, so
 * they can come in any order and a returned definition has its own configuration.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QCoreApplication>

namespace {

// Restricts a report to exactly one ID. It serves for the source account and also for a category,
// since the category spending configuration takes its destinations as the same kind of account
// configuration.
std::shared_ptr<ORVCAccountingReportAccountConfiguration> summaryReportsAccounts(const QString& accountID)
{
    auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    accounts->setIncludedAccountIDs(QSet<QString>{accountID});
    return accounts;
}

// The period of the rule that ends at the start of tomorrow.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> summaryReportsPeriodEndingToday(const ORVFDateRecurrenceRule& rule)
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(rule);
    // No reference date is set here, unlike in the month reports. The rounding makes the period
    // take in the whole current day: at 15:00 on 10 May it runs up to the start of 11 May, so
    // entries dated later on the 10th still count.
    range->setRoundReferenceDateToNextDay(true);
    return range;
}

// The rule here gives the width of one bar, a single day or month, and not the span of the report.
// The span comes from the separate report date range.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> summaryReportsBars(orv::CalendarUnit unit)
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(unit, 1));
    return range;
}

// The reports that cover one period share this index, so the rule decides how long the period is
// and the index decides which one is taken. Reports over an entire date range and the loan report
// leave it unset.
std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> summaryReportsLastPeriod()
{
    auto index = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(-1);
    return index;
}

} // namespace

namespace ORVPrimaryAccountSummaryReports {

ORVCAccountingReportDefinitionRef monthSpendingReport(const QString& accountID, const orv::Date& monthEndDate)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    // These two settings tie the period to the given month end instead of the current day, so a
    // click on an older bar reports that older month. Dropping the reference date would lose which
    // bar was clicked.
    range->setUseFixedStartEndDates(true);
    range->setReferenceDate(monthEndDate);
    configuration->setReportDateRange(range);
    configuration->setDatePeriodIndexConfiguration(summaryReportsLastPeriod());
    configuration->setBarDateRange(summaryReportsBars(orv::CalendarUnitDay));
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
}

ORVCAccountingReportDefinitionRef categoryDetailsReport(const QString& accountID, const QString& categoryID,
                                                        const ORVFDateRecurrenceRule& spendingRule)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    configuration->setDatePeriodIndexConfiguration(summaryReportsLastPeriod());
    configuration->setReportDateRange(summaryReportsPeriodEndingToday(spendingRule));
    // The category goes in as a destination account and the summary's account as the source, so
    // the report covers the flow from one to the other. Swapping them would turn the report round.
    auto destinations = summaryReportsAccounts(categoryID);
    // Both uncategorized kinds are switched off explicitly, so that the details hold the chosen
    // category and nothing that lacks one.
    destinations->setIncludeUncategorizedExpense(false);
    destinations->setIncludeUncategorizedIncome(false);
    configuration->setDestinationAccounts(destinations);
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    // Only the frequency of the rule decides the bar width. A yearly rule gives 12 monthly bars
    // rather than some 365 daily ones, while a monthly or weekly rule falls through to daily bars.
    const bool longPeriod = spendingRule.frequency() == orv::CalendarUnitYear || spendingRule.frequency() == orv::CalendarUnitQuarter;
    configuration->setBarDateRange(summaryReportsBars(longPeriod ? orv::CalendarUnitMonth : orv::CalendarUnitDay));
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(configuration);
}

// The tag is narrowed through a tag configuration of its own and not through destination accounts,
// so spending in different categories can appear together under the one tag. No bar range is set
// here.
ORVCAccountingReportDefinitionRef tagDetailsReport(const QString& accountID, const QString& tagID, const ORVFDateRecurrenceRule& tagsRule)
{
    auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    configuration->setReportDateRange(summaryReportsPeriodEndingToday(tagsRule));
    configuration->setDatePeriodIndexConfiguration(summaryReportsLastPeriod());
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    tags->setIncludedTagIDs(QSet<QString>{tagID});
    configuration->setTagConfiguration(tags);
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(configuration);
}

ORVCAccountingReportDefinitionRef categorySpendingReport(const QString& accountID, const QString& accountName,
                                                         const ORVFDateRecurrenceRule& spendingRule)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    configuration->setReportDateRange(summaryReportsPeriodEndingToday(spendingRule));
    configuration->setDatePeriodIndexConfiguration(summaryReportsLastPeriod());
    // Bars are monthly whatever the rule's frequency, unlike in the details of one category, where
    // short periods get daily bars.
    configuration->setBarDateRange(summaryReportsBars(orv::CalendarUnitMonth));
    auto definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
    // The name can only be set on a definition that was built; a null result is passed on to the
    // caller as it is. For an account named "Savings" the untranslated name becomes "Savings
    // Report". The placeholder is filled after the translation, so translators can move it within
    // the text.
    if (definition)
        definition->setReportName(QCoreApplication::translate("ORVPrimaryAccountSummary", "%1 Report").arg(accountName));
    return definition;
}

// Leaves the tag configuration unset, which is what separates it from the details of one tag: the
// report is not narrowed to particular tags.
ORVCAccountingReportDefinitionRef tagSpendingReport(const QString& accountID, const ORVFDateRecurrenceRule& tagsRule)
{
    auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    configuration->setReportDateRange(summaryReportsPeriodEndingToday(tagsRule));
    configuration->setDatePeriodIndexConfiguration(summaryReportsLastPeriod());
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(configuration);
}

ORVCAccountingReportDefinitionRef investmentSummaryReport(const QString& accountID)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    // With the entire date range in use, no recurrence rule, reference date or period index is
    // given.
    configuration->setReportAcrossEntireDateRange(true);
    return ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(configuration);
}

ORVCAccountingReportDefinitionRef investmentMonthReport(const QString& accountID, const orv::Date& monthEndDate)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    // Must be off for the month below to take effect, since this report shares its factory with
    // the one over the entire range and differs only in its configuration.
    configuration->setReportAcrossEntireDateRange(false);
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    range->setUseFixedStartEndDates(true);
    range->setReferenceDate(monthEndDate);
    configuration->setReportDateRange(range);
    configuration->setDatePeriodIndexConfiguration(summaryReportsLastPeriod());
    configuration->setBarDateRange(summaryReportsBars(orv::CalendarUnitDay));
    return ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(configuration);
}

// A group's securities go into one report together, narrowed both by account and by security, so a
// security also held in another account is reported for this account alone.
ORVCAccountingReportDefinitionRef securityDetailsReport(const QString& accountID, const QSet<QString>& securityIDs)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    configuration->setReportAcrossEntireDateRange(true);
    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(securityIDs);
    configuration->setSecurityConfiguration(securities);
    return ORVCAccountingReportPortfolioConfiguration::securityDetailsReportForConfiguration(configuration);
}

ORVCAccountingReportDefinitionRef loanDebtReport(const QString& accountID, qint64 fiscalMonth, qint64 fiscalDay)
{
    auto configuration = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
    configuration->setSourceAccounts(summaryReportsAccounts(accountID));
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // The day list comes before the month list in this constructor, the reverse of this function's
    // own parameters. A fiscal year that starts on 1 April arrives as fiscalMonth 4 and fiscalDay
    // 1 and is passed as {1}, {4}; exchanging them would mean 4 January. The remaining lists stay
    // empty, so the month and day alone fix the yearly boundary.
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1, 1, false, {}, {fiscalDay}, {fiscalMonth}, {}, {}, {}));
    configuration->setReportDateRange(range);
    configuration->setBarDateRange(summaryReportsBars(orv::CalendarUnitMonth));
    return ORVCAccountingReportAccountValueConfiguration::debtLiabilityReportForConfiguration(configuration);
}

} // namespace ORVPrimaryAccountSummaryReports
