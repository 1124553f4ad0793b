#include "Reports/Public/ORVCategorySpendingCalculation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

namespace {

// Spending reports read the accounts of spending (expense-reporting defaults).
constexpr qint64 spendingCalculationAccountsType = 0;

} // namespace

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

ORVCategorySpendingCalculation::Selection ORVCategorySpendingCalculation::workingSelection(ORVCAccountingContext& context) const
{
    Selection selection;
    if (m_sourceAccountConfiguration)
        selection.sources =
            m_sourceAccountConfiguration->workingSourceAccountsForAccountingContext(context, spendingCalculationAccountsType);
    if (m_destinationAccountConfiguration) {
        selection.destinations = m_destinationAccountConfiguration->workingDestinationAccountsForSourceAccounts(
            selection.sources, spendingCalculationAccountsType, context);
        // An account is never both a source and a destination.
        selection.destinations.removeIf([&selection](const auto& account) { return selection.sources.contains(account); });
        selection.includeUncategorizedIncome = m_destinationAccountConfiguration->includeUncategorizedIncome();
        selection.includeUncategorizedExpense = m_destinationAccountConfiguration->includeUncategorizedExpense();
    }
    if (m_tagConfiguration)
        selection.tags = m_tagConfiguration->workingTagsForAccountingContext(context);
    return selection;
}

std::shared_ptr<ORVCAccountingCurrency> ORVCategorySpendingCalculation::reportCurrency(ORVCAccountingContext& context) const
{
    if (const auto currency = m_currencyID.isEmpty() ? nullptr : context.currencyForId(m_currencyID))
        return currency;
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.last();
}
