#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/DecimalBehavior.h"

#include <algorithm>

namespace {

std::optional<orv::Date> reportNodeDate(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem->transaction();
    return transaction ? transaction->date() : std::nullopt;
}

// Missing parts count as absent: none only when both are none.
std::optional<orv::Decimal> reportNodeAdd(const std::optional<orv::Decimal>& a, const std::optional<orv::Decimal>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return a->adding(*b);
}

} // namespace

ORVCAccountingBudgetReportDestinationAccount::ORVCAccountingBudgetReportDestinationAccount(std::shared_ptr<ORVCAccountingContext> context,
                                                                                           AccountRef account, ORVCAccountingBudgetRef budget,
                                                                                           QList<AccountRef> sourceAccounts)
    : m_context(std::move(context)), m_account(std::move(account)), m_budget(std::move(budget)), m_sourceAccounts(std::move(sourceAccounts))
{
}

QList<ORVCAccountingBudgetReportDestinationAccountRef> ORVCAccountingBudgetReportDestinationAccount::deepChildReportDestinationAccounts() const
{
    QList<Ref> all = m_children;
    for (const auto& child : m_children)
        all.append(child->deepChildReportDestinationAccounts());
    return all;
}

void ORVCAccountingBudgetReportDestinationAccount::addChildReportDestinationAccount(const Ref& child)
{
    if (!child)
        return;
    m_children.append(child);
    child->m_parent = this;
}

bool ORVCAccountingBudgetReportDestinationAccount::isAncestorOfAccountWithID(const QString& accountID) const
{
    if (m_account && m_account->uniqueId() == accountID)
        return true;
    return std::any_of(m_children.begin(), m_children.end(), [&](const Ref& child) { return child->isAncestorOfAccountWithID(accountID); });
}

ORVCAccountingExchangeRateHandler ORVCAccountingBudgetReportDestinationAccount::exchangeRateHandler() const
{
    // Amounts in another currency convert at their line item's own rate; without one the total is
    // none rather than a figure that silently mixes currencies.
    return [](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
              const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (from && to && from->uniqueId() == to->uniqueId())
            return orv::Decimal::one();
        return std::nullopt;
    };
}

void ORVCAccountingBudgetReportDestinationAccount::cacheBudgetDataFromDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                                                           const SourceTransactions& sourceTransactions)
{
    m_cachedStartDate = start;
    m_cachedEndDate = end;
    m_cachedBudgetItems.reset();
    m_cachedLineItems.clear();
    m_heldObjects.clear();
    if (m_account && m_context && sourceTransactions) {
        // Register rows come with their transactions loaded in one go, not one fault each.
        ORVCAccountingRegisterQuery query;
        query.startDate = start;
        query.endDate = end;
        query.excludingAdjustments = true;
        if (auto rows = orderedRegisterRows(*m_account, query)) {
            for (const auto& lineItem : rows->lineItems)
                if (const auto transaction = lineItem->transaction(); transaction && sourceTransactions->contains(transaction.get()))
                    m_cachedLineItems.append(lineItem);
            m_heldObjects = rows->transactions + rows->currencies;
        }
    } else if (m_account && m_context) {
        m_cachedLineItems = lineItemsForAccount(*m_context, *m_account, start, end, std::nullopt, m_sourceAccounts, true);
    }
    m_cached = true;
    for (const auto& child : m_children)
        child->cacheBudgetDataFromDate(start, end, sourceTransactions);
}

bool ORVCAccountingBudgetReportDestinationAccount::cacheCovers(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end) const
{
    if (!m_cached)
        return false;
    const bool startInside = !m_cachedStartDate || (start && !(*start < *m_cachedStartDate));
    const bool endInside = !m_cachedEndDate || (end && !(*m_cachedEndDate < *end));
    return startInside && endInside;
}

ORVCAccountingLineItemList ORVCAccountingBudgetReportDestinationAccount::lineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                                                const std::optional<orv::Date>& end) const
{
    if (!cacheCovers(start, end))
        return m_account && m_context ? lineItemsForAccount(*m_context, *m_account, start, end, std::nullopt, m_sourceAccounts, true)
                                      : ORVCAccountingLineItemList();
    // The cache is in date order: find the first on or after the start, stop at the end.
    const auto first = start ? std::lower_bound(m_cachedLineItems.begin(), m_cachedLineItems.end(), *start,
                                                [](const auto& lineItem, orv::Date date) {
                                                    const auto itemDate = reportNodeDate(lineItem);
                                                    return !itemDate || *itemDate < date;
                                                })
                             : m_cachedLineItems.begin();
    ORVCAccountingLineItemList found;
    for (auto it = first; it != m_cachedLineItems.end(); ++it) {
        const auto date = reportNodeDate(*it);
        if (end && date && !(*date < *end))
            break;
        found.append(*it);
    }
    return found;
}

ORVCAccountingLineItemList ORVCAccountingBudgetReportDestinationAccount::deepLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                                                    const std::optional<orv::Date>& end) const
{
    ORVCAccountingLineItemList all = lineItemsFromStartDate(start, end);
    for (const auto& child : m_children)
        all.append(child->deepLineItemsFromStartDate(start, end));
    return all;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::totalActualAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto lineItems = lineItemsFromStartDate(start, end);
    if (lineItems.isEmpty())
        return std::nullopt;
    return totalForLineItems(lineItems, currency, ORVCAccountingSumAll, exchangeRateHandler());
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::deepTotalActualAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    auto total = totalActualAmountFromStartDate(start, end, currency);
    for (const auto& child : m_children)
        total = reportNodeAdd(total, child->deepTotalActualAmountFromStartDate(start, end, currency));
    return total;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::totalExpectedUnscheduledAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!m_account || !m_budget)
        return std::nullopt;
    const QString accountID = m_account->uniqueId();
    std::optional<orv::Decimal> amount;
    if (cacheCovers(start, end)) {
        // The items of the loaded range, read once; later changes wait for the next load.
        if (!m_cachedBudgetItems)
            m_cachedBudgetItems = m_budget->budgetItemsWithAccountID(accountID, m_cachedStartDate, m_cachedEndDate);
        orv::Date current = start;
        ORVCAccountingBudgetItemRef previous;
        const auto add = [&](const ORVCAccountingBudgetItemRef& item, orv::Date to) {
            amount = reportNodeAdd(amount, item->budgetedAmountFromDate(current, to, nullptr));
        };
        for (const auto& item : *m_cachedBudgetItems) {
            const orv::Date effective = item->effectiveDate();
            if (previous && current < effective) {
                const orv::Date pieceEnd = std::min(end, effective);
                add(previous, pieceEnd);
                current = pieceEnd;
                previous.reset();
            }
            if (!(current < end))
                break;
            previous = item;
        }
        if (previous && current < end)
            add(previous, end);
        const auto rounding = m_budget->roundingBehavior();
        if (amount && rounding)
            amount = amount->rounded(rounding.get());
    } else {
        amount = m_budget->budgetedAmountForAccountID(accountID, start, end);
    }
    if (!amount || amount->isZero())
        return std::nullopt;
    // Budgets store expenses negative; a node's expectations carry the line items' sign. Only
    // the budget's own currency is priced here (other currencies have no budget items).
    if (currency && m_budget->currencyID() != currency->uniqueId())
        return std::nullopt;
    return amount->negated();
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::deepTotalExpectedUnscheduledAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    auto total = totalExpectedUnscheduledAmountFromStartDate(start, end, currency);
    for (const auto& child : m_children)
        total = reportNodeAdd(total, child->deepTotalExpectedUnscheduledAmountFromStartDate(start, end, currency));
    return total;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::cashFlowBalanceByDate(orv::Date date,
                                                                                           const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto cashFlow = m_budget ? m_budget->cashFlowBudget() : nullptr;
    const auto started = cashFlow ? cashFlow->cashFlowStartDate() : std::nullopt;
    if (!started || !m_account || date < *started)
        return std::nullopt;
    const auto envelope = cashFlow->findOrCreateCashFlowCategory(m_account->uniqueId(), false);
    const orv::Decimal reserved = envelope ? envelope->cashReservedByDate(date) : orv::Decimal();
    const orv::Decimal spent = totalActualAmountFromStartDate(*started, date, currency).value_or(orv::Decimal());
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    return reserved.subtracting(spent, rounding.get());
}

bool ORVCAccountingBudgetReportDestinationAccount::shouldReportAsExpenseFromStartDate(orv::Date start, orv::Date end,
                                                                                     const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!m_account)
        return false;
    const bool liability = m_account->liability();
    if (m_account->accountKind() != ORVCAccountKindBalanceSheet)
        return liability;
    const auto expected = totalExpectedUnscheduledAmountFromStartDate(start, end, currency).value_or(orv::Decimal());
    if (!expected.isZero())
        return expected.sign() > 0;
    const auto actual = totalActualAmountFromStartDate(start, end, currency);
    return actual ? actual->sign() > 0 : liability;
}
