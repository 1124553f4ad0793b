#pragma once
// What the US tax summary page reads of its report definition: the four calculations a refresh
// starts (category spending and security detail for the taxable and for the non-taxable source
// accounts), the reports its rows open, and the report currency's formatters. Main thread.
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportDefinition;
class ORVFNumberFormatter;
class ORVTaxUSSummarySecurityRun;
class ORVTaxUSSummarySpendingRun;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

namespace ORVTaxUSSummaryReportPageReads {

// The runs of one refresh, one per calculation.
struct Runs {
    std::shared_ptr<ORVTaxUSSummarySpendingRun> taxableSpending;
    std::shared_ptr<ORVTaxUSSummarySpendingRun> nonTaxableSpending;
    std::shared_ptr<ORVTaxUSSummarySecurityRun> taxableSecurities;
    std::shared_ptr<ORVTaxUSSummarySecurityRun> nonTaxableSecurities;
};
// The calculations of a tax summary definition, in the order to queue them: the source accounts
// split by their taxable flag (never set counts as not taxable), the taxable side's spending with
// the report's tag selection and with tag totals, the other side's without a tag selection, then
// one security calculation per side. None without such a definition or a context.
QList<std::shared_ptr<orv::Operation>> makeRefreshOperations(const ORVCAccountingReportDefinitionRef& definition,
                                                             const std::shared_ptr<ORVCAccountingContext>& context, const Runs& runs);

// The cash-flow report (its details report when `detailsReport`) of the categories, the
// uncategorised sides asked for, over one side's source accounts, with the summary's period,
// currency and tags (unsaved); null without a tax summary definition or a context.
ORVCAccountingReportDefinitionRef destinationSpendingReport(const ORVCAccountingReportDefinitionRef& shown,
                                                            const std::shared_ptr<ORVCAccountingContext>& context,
                                                            const QSet<QString>& destinationAccountIDs, bool includeUncategorizedIncome,
                                                            bool includeUncategorizedExpense, bool taxableSourceAccounts,
                                                            bool detailsReport);
// The tag spending details of the tags, over all source accounts, taxable or not; null without a
// tax summary definition.
ORVCAccountingReportDefinitionRef tagSpendingReport(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& tagIDs);
// The security summary of the one account over the summary's period, with monthly bars; null
// without a tax summary definition.
ORVCAccountingReportDefinitionRef accountIncomeReport(const ORVCAccountingReportDefinitionRef& shown, const QString& accountID);

// The report currency's amount and share formatters (none without a currency).
std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
std::shared_ptr<ORVFNumberFormatter> sharesFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

} // namespace ORVTaxUSSummaryReportPageReads
