/*
 * Turns the tax summary's definition into the calculations of a refresh and into the definitions
 * its rows open. Functions that take a definition first cast its configuration and answer empty or
 * null when it is of another kind. The refresh and the category drill-down split the source
 * accounts by taxable flag through a context, while the tag and account reports need no split and
 * so no context. The drill-downs carry over the summary's settings, so the opened report covers
 * the period of the one shown.
 */
#include "Reports/Presenters/ORVTaxUSSummaryReportPageReads.h"

#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Presenters/ORVTaxUSSummaryReportRuns.h"

#include "Reports/Public/ORVCategorySpendingReportOperation.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"
#include "Reports/Public/ORVReportDrillDowns.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace {

// The report reads its source accounts as value reports do; the drill-down as spending reports do.
constexpr qint64 taxReportPageAccountsType = 2;
// This goes into the same split call as the type above, so the two splits are separate reads and
// need not name the same accounts.
constexpr qint64 taxReportPageDrillDownAccountsType = 0;

// A null definition and a configuration of another type both come out as null, so callers need a
// single check.
std::shared_ptr<ORVCAccountingReportTaxConfiguration> taxReportPageConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<ORVCAccountingReportTaxConfiguration>(definition ? definition->configuration() : nullptr);
}

// Each call makes a new object, so setting the uncategorised flags on one result leaves the other
// account selections alone.
std::shared_ptr<ORVCAccountingReportAccountConfiguration> taxReportPageAccounts(const QSet<QString>& ids)
{
    auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    accounts->setIncludedAccountIDs(ids);
    return accounts;
}

} // namespace

namespace ORVTaxUSSummaryReportPageReads {

QList<std::shared_ptr<orv::Operation>> makeRefreshOperations(const ORVCAccountingReportDefinitionRef& definition,
                                                             const std::shared_ptr<ORVCAccountingContext>& context, const Runs& runs)
{
    const auto configuration = taxReportPageConfiguration(definition);
    if (!configuration || !context)
        return {};
    // The currency is resolved once and its ID passed to all four operations, which keeps the
    // amounts of both sides in the same currency.
    const QString currencyID = ORVReportPageReads::readReportCurrency(context, configuration->currencyID()).currencyID;
    const auto split =
        ORVReportPageReads::readSourceAccountIDsByTaxable(context, configuration->sourceAccounts(), taxReportPageAccountsType);
    // Each side's selection object is shared by its spending and its security operation, so both
    // cover the same accounts.
    const auto taxableAccounts = taxReportPageAccounts(split.taxable);
    const auto nonTaxableAccounts = taxReportPageAccounts(split.nonTaxable);
    // The side-specific parts are parameters; destinations, configuration and currency come from
    // the enclosing scope. The captures are by reference, so the lambda must not outlive this
    // call.
    const auto spending = [&](const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& accounts,
                              const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tags,
                              const std::shared_ptr<ORVTaxUSSummarySpendingRun>& run) {
        auto operation = std::make_shared<ORVCategorySpendingReportOperation>(accounts, configuration->destinationAccounts(), tags,
                                                                              configuration.get(), nullptr, currencyID, run);
        // Set for both sides, including the non-taxable one, which is given no tag selection.
        operation->setSummarizeTagData(true);
        return std::shared_ptr<orv::Operation>(operation);
    };
    // Returns the base operation type, as the spending lambda does, so that both kinds fit in one
    // list.
    const auto securities = [&](const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& accounts,
                                const std::shared_ptr<ORVTaxUSSummarySecurityRun>& run) {
        return std::shared_ptr<orv::Operation>(std::make_shared<ORVInvestmentSecurityDetailOperation>(
            accounts, configuration->securityConfiguration(), configuration.get(), currencyID, run));
    };
    // One security run per side, as the spending side has.
    return {spending(taxableAccounts, configuration->tagConfiguration(), runs.taxableSpending),
            spending(nonTaxableAccounts, nullptr, runs.nonTaxableSpending), securities(taxableAccounts, runs.taxableSecurities),
            securities(nonTaxableAccounts, runs.nonTaxableSecurities)};
}

ORVCAccountingReportDefinitionRef destinationSpendingReport(const ORVCAccountingReportDefinitionRef& shown,
                                                            const std::shared_ptr<ORVCAccountingContext>& context,
                                                            const QSet<QString>& destinationAccountIDs, bool includeUncategorizedIncome,
                                                            bool includeUncategorizedExpense, bool taxableSourceAccounts,
                                                            bool detailsReport)
{
    const auto configuration = taxReportPageConfiguration(shown);
    if (!configuration || !context)
        return nullptr;
    // The split is read again when the row is opened, so it follows the accounts' flags at that
    // moment and not those of the last refresh.
    const auto split =
        ORVReportPageReads::readSourceAccountIDsByTaxable(context, configuration->sourceAccounts(), taxReportPageDrillDownAccountsType);
    auto spending = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // The new report holds the account IDs of one side, not the flag itself. An account whose flag
    // changes later stays in a report already made.
    spending->setSourceAccounts(taxReportPageAccounts(taxableSourceAccounts ? split.taxable : split.nonTaxable));
    // The uncategorised sides travel as two flags beside the ID set, so a report can ask for
    // either, both or neither along with the categories.
    auto destinations = taxReportPageAccounts(destinationAccountIDs);
    destinations->setIncludeUncategorizedExpense(includeUncategorizedExpense);
    destinations->setIncludeUncategorizedIncome(includeUncategorizedIncome);
    spending->setDestinationAccounts(destinations);
    // This is the ID as the summary stores it, not the resolved one that the refresh calculates
    // with.
    spending->setCurrencyID(configuration->currencyID());
    spending->setReportDateRange(configuration->reportDateRange());
    spending->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    spending->setTagConfiguration(configuration->tagConfiguration());
    // Both factories get the same configuration; the choice affects only which kind of report is
    // made from it.
    return detailsReport
        ? ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(spending)
        : ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(spending);
}

ORVCAccountingReportDefinitionRef tagSpendingReport(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& tagIDs)
{
    const auto configuration = taxReportPageConfiguration(shown);
    if (!configuration)
        return nullptr;
    // The whole summary configuration is handed on, with no account split before it, which is why
    // this drill-down covers both sides.
    return ORVReportDrillDowns::tagDetailsReport(*configuration, tagIDs);
}

ORVCAccountingReportDefinitionRef accountIncomeReport(const ORVCAccountingReportDefinitionRef& shown, const QString& accountID)
{
    const auto configuration = taxReportPageConfiguration(shown);
    if (!configuration)
        return nullptr;
    auto portfolio = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    // The selection is replaced by the one account, so the summary's own source accounts play no
    // part here.
    portfolio->setSourceAccounts(taxReportPageAccounts(QSet<QString>{accountID}));
    portfolio->setReportDateRange(configuration->reportDateRange());
    portfolio->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    portfolio->setReportAcrossEntireDateRange(false);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // The bar length is fixed at one month, whatever period the summary covers.
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    portfolio->setBarDateRange(bars);
    return ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(portfolio);
}

std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

// Share counts use the currency's security formatter and not its amount formatter, so the two must
// not be swapped when filling a record.
std::shared_ptr<ORVFNumberFormatter> sharesFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->securityFormatter() : nullptr;
}

} // namespace ORVTaxUSSummaryReportPageReads
