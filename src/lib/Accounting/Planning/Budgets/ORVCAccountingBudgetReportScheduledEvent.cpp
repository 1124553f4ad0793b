/*
 * Computes a scheduled event's expected and actual amounts in a requested currency, leaving
 * conversion to the budget report's functions, which use stored rates only.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"

std::optional<orv::Decimal>
ORVCAccountingBudgetReportScheduledEvent::expectedAmountWithCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!m_expectedAmount)
        return std::nullopt;
    if (!currency)
        return m_expectedAmount;
    return orvcBudgetReportConvertedAmount(m_expectedAmount, m_currency, currency);
}

std::optional<orv::Decimal>
ORVCAccountingBudgetReportScheduledEvent::actualAmountWithCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    // An event not yet matched is totalled like one matched to an empty list.
    return totalForLineItems(m_matchedLineItems.value_or(ORVCAccountingLineItemList()), currency, ORVCAccountingSumAll,
                             orvcBudgetReportExchangeRateHandler());
}
