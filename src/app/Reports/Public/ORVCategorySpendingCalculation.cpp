/*
 * Resolves a spending report's settings into the model objects a calculation works on. The
 * constructor takes private copies, and the two instance overloads later pass those copies, with
 * the context of the run, to the static functions that do the lookup. The static functions take
 * all they need as arguments and touch no members, so they can also be called without a
 * calculation object. Nothing is cached: each call reads the context again.
 */
#include "Reports/Public/ORVCategorySpendingCalculation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"

namespace {

// Spending reports read the accounts of spending (expense-reporting defaults).
constexpr qint64 spendingCalculationAccountsType = 0;

} // namespace

// dateConfiguration is read only here and the pointer is not kept, so it need not outlive the
// constructor. When it is null, the report range and the period index configuration both stay
// null, and code that uses them has to test for that.
ORVCategorySpendingCalculation::ORVCategorySpendingCalculation(const QString& className,
                                                               const AccountConfiguration& sourceAccountConfiguration,
                                                               const AccountConfiguration& destinationAccountConfiguration,
                                                               const TagConfiguration& tagConfiguration,
                                                               const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
                                                               const ORVCAccountingReportDateRangeConfigurationRef& barDateConfiguration,
                                                               QString currencyID)
    : ORVCAccountingOperation(className), m_sourceAccountConfiguration(orvcCopyReportConfiguration(sourceAccountConfiguration)),
      m_destinationAccountConfiguration(orvcCopyReportConfiguration(destinationAccountConfiguration)),
      m_tagConfiguration(orvcCopyReportConfiguration(tagConfiguration)),
      m_reportDateRangeConfiguration(dateConfiguration ? orvcCopyReportConfiguration(dateConfiguration->reportDateRange()) : nullptr),
      m_barDateRangeConfiguration(orvcCopyReportConfiguration(barDateConfiguration)),
      m_datePeriodConfiguration(dateConfiguration ? orvcCopyReportConfiguration(dateConfiguration->datePeriodIndexConfiguration())
                                                  : nullptr),
      m_currencyID(std::move(currencyID))
{
}

ORVCategorySpendingCalculation::~ORVCategorySpendingCalculation() = default;

ORVCategorySpendingCalculation::Selection
ORVCategorySpendingCalculation::workingSelection(ORVCAccountingContext& context, const AccountConfiguration& sourceAccountConfiguration,
                                                 const AccountConfiguration& destinationAccountConfiguration,
                                                 const TagConfiguration& tagConfiguration)
{
    Selection selection;
    if (sourceAccountConfiguration)
        selection.sources = sourceAccountConfiguration->workingSourceAccountsForAccountingContext(context, spendingCalculationAccountsType);
    if (destinationAccountConfiguration) {
        // Sources must be resolved first: they are an input to the destination lookup as well as
        // the list to exclude. With sources Checking and Savings and destinations Savings and
        // Groceries, only Groceries is left.
        selection.destinations = destinationAccountConfiguration->workingDestinationAccountsForSourceAccounts(
            selection.sources, spendingCalculationAccountsType, context);
        // An account is never both a source and a destination: a transfer between two reported
        // accounts is not spending.
        selection.destinations.removeIf([&selection](const auto& account) { return selection.sources.contains(account); });
        // Without a destination configuration both flags keep their default of false and the
        // destination list stays empty.
        selection.includeUncategorizedIncome = destinationAccountConfiguration->includeUncategorizedIncome();
        selection.includeUncategorizedExpense = destinationAccountConfiguration->includeUncategorizedExpense();
    }
    if (tagConfiguration)
        selection.tags = tagConfiguration->workingTagsForAccountingContext(context);
    return selection;
}

std::shared_ptr<ORVCAccountingCurrency> ORVCategorySpendingCalculation::reportCurrency(ORVCAccountingContext& context,
                                                                                       const QString& currencyID)
{
    // An empty id skips the lookup, and a lookup that yields null falls through to the active
    // currencies.
    if (const auto currency = currencyID.isEmpty() ? nullptr : context.currencyForId(currencyID))
        return currency;
    // With no active currency the result is null, so callers must cope with a report that has no
    // currency.
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.last();
}

// Extracts plain ids, so that the result can be used without the model objects behind the summary.
// As sets they hold an id once however often it occurs, and they keep no order. Null entries are
// skipped.
ORVCategorySpendingCalculation::TagSummaryIDs ORVCategorySpendingCalculation::idsOfTagSummary(const ORVCAccountingTagSummary& summary)
{
    TagSummaryIDs ids;
    for (const auto& tag : summary.tags())
        if (tag)
            ids.tagIDs.insert(tag->uniqueID());
    for (const auto& lineItem : summary.lineItems())
        if (lineItem)
            ids.lineItemIDs.insert(lineItem->uniqueID());
    return ids;
}

ORVCategorySpendingCalculation::Selection ORVCategorySpendingCalculation::workingSelection(ORVCAccountingContext& context) const
{
    return workingSelection(context, m_sourceAccountConfiguration, m_destinationAccountConfiguration, m_tagConfiguration);
}

std::shared_ptr<ORVCAccountingCurrency> ORVCategorySpendingCalculation::reportCurrency(ORVCAccountingContext& context) const
{
    return reportCurrency(context, m_currencyID);
}
