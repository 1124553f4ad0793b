#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

ORVCAccountingBudgetReport::ORVCAccountingBudgetReport(const ORVCAccountingBudgetRef& budget)
{
    const auto context = budget ? accountingContext(*budget) : nullptr;
    if (!context)
        return;
    *this = ORVCAccountingBudgetReport(context, budget, context->accountBasesForIDs(budget->sourceAccountIDs()),
                                       context->accountBasesForIDs(budget->destinationAccountIDs()));
}

ORVCAccountingBudgetReport::ORVCAccountingBudgetReport(std::shared_ptr<ORVCAccountingContext> context, ORVCAccountingBudgetRef budget,
                                                       QList<AccountRef> sourceAccounts, const QList<AccountRef>& destinationAccounts)
    : m_context(std::move(context)), m_budget(std::move(budget)), m_sourceAccounts(std::move(sourceAccounts))
{
    QHash<QString, ORVCAccountingBudgetReportDestinationAccountRef> byID;
    for (const auto& account : destinationAccounts) {
        if (!account)
            continue;
        const auto node = std::make_shared<ORVCAccountingBudgetReportDestinationAccount>(m_context, account, m_budget, m_sourceAccounts);
        if (!byID.contains(account->uniqueId()))
            m_all.append(node);
        else
            m_all.replace(m_all.indexOf(byID.value(account->uniqueId())), node);
        byID.insert(account->uniqueId(), node);
    }
    // Children nest under their nearest ancestor category that has a node; the order follows the
    // destination accounts', so it is stable.
    for (const auto& node : m_all) {
        ORVCAccountingBudgetReportDestinationAccountRef host;
        if (node->account()->accountKind() == ORVCAccountKindCategory)
            for (auto ancestor = node->account()->parentAccount(); ancestor && !host; ancestor = ancestor->parentAccount())
                host = byID.value(ancestor->uniqueId());
        if (host)
            host->addChildReportDestinationAccount(node);
        else
            m_topLevel.append(node);
    }
}

ORVCAccountingBudgetReportDestinationAccountRef ORVCAccountingBudgetReport::nodeForAccountID(const QString& accountID) const
{
    for (const auto& node : m_all)
        if (node->account() && node->account()->uniqueId() == accountID)
            return node;
    return nullptr;
}

void ORVCAccountingBudgetReport::loadBudgetDataFromDate(orv::Date start, orv::Date end)
{
    // One pass over the source accounts' registers finds the transactions that count; the nodes
    // then keep their line items by transaction instead of visiting every transaction's items.
    // The transactions are held while the nodes load, so no address in the set is reused.
    auto sourceTransactions = std::make_shared<QSet<const orv::ManagedObject*>>();
    QList<orv::ManagedObjectRef> held;
    ORVCAccountingRegisterQuery query;
    query.startDate = start;
    query.endDate = end;
    for (const auto& source : m_sourceAccounts) {
        if (!source)
            continue;
        const auto rows = orderedRegisterRows(*source, query);
        if (!rows)
            continue;
        for (const auto& lineItem : rows->lineItems)
            if (const auto transaction = lineItem->transaction())
                sourceTransactions->insert(transaction.get());
        held.append(rows->transactions);
    }
    for (const auto& node : m_topLevel)
        node->cacheBudgetDataFromDate(start, end, sourceTransactions);
}

orv::Decimal ORVCAccountingBudgetReport::total(NodeAmount amount, bool expense, orv::Date start, orv::Date end,
                                               const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    orv::Decimal sum;
    for (const auto& node : m_topLevel) {
        const auto part = ((*node).*amount)(start, end, currency);
        if (part && node->shouldReportAsExpenseFromStartDate(start, end, currency) == expense)
            sum = sum.adding(*part);
    }
    return sum;
}

orv::Decimal ORVCAccountingBudgetReport::totalActualIncomeFromStartDate(orv::Date start, orv::Date end,
                                                                        const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalActualAmountFromStartDate, false, start, end, currency);
}

orv::Decimal ORVCAccountingBudgetReport::totalActualExpensesFromStartDate(orv::Date start, orv::Date end,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalActualAmountFromStartDate, true, start, end, currency);
}

orv::Decimal ORVCAccountingBudgetReport::totalExpectedUnscheduledIncomeFromStartDate(orv::Date start, orv::Date end,
                                                                                     const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalExpectedUnscheduledAmountFromStartDate, false, start, end, currency);
}

orv::Decimal ORVCAccountingBudgetReport::totalExpectedUnscheduledExpensesFromStartDate(orv::Date start, orv::Date end,
                                                                                       const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return total(&ORVCAccountingBudgetReportDestinationAccount::totalExpectedUnscheduledAmountFromStartDate, true, start, end, currency);
}
