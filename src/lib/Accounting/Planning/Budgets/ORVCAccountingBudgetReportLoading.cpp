#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// The range's condition on a date key path, with its arguments.
void budgetReportLoadingRange(const QString& dateKeyPath, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                              QStringList& conditions, QVariantList& arguments)
{
    if (start) {
        conditions.append(dateKeyPath + QStringLiteral(" >= %@"));
        arguments.append(QVariant::fromValue(*start));
    }
    if (end) {
        conditions.append(dateKeyPath + QStringLiteral(" < %@"));
        arguments.append(QVariant::fromValue(*end));
    }
}


} // namespace

std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems> orvcLoadBudgetReportLineItems(
    orv::ManagedObjectContext& context, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts)
{
    auto loaded = std::make_shared<ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>();
    // The transactions first, in one read by their date index: the line items then find them
    // loaded instead of faulting each one.
    QStringList conditions;
    QVariantList arguments;
    budgetReportLoadingRange(QStringLiteral("pDate"), start, end, conditions, arguments);
    orv::FetchRequest transactions(ORVCAccountingTransaction::EntityName);
    if (!conditions.isEmpty())
        transactions.setPredicate(*orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    auto heldTransactions = context.executeFetchRequest(transactions);
    if (!heldTransactions)
        return nullptr;
    loaded->held = std::move(*heldTransactions);

    conditions.clear();
    arguments.clear();
    budgetReportLoadingRange(QStringLiteral("pTransaction.pDate"), start, end, conditions, arguments);
    conditions.append(QStringLiteral("(pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)"));
    orv::FetchRequest lineItems(ORVCAccountingLineItem::EntityName);
    lineItems.setPredicate(*orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    lineItems.setSortDescriptors(orderedLineItemSortDescriptors());
    const auto fetched = context.executeFetchRequest(lineItems);
    if (!fetched)
        return nullptr;

    QSet<const ORVCAccountingAccountBase*> sources;
    for (const auto& source : sourceAccounts)
        if (source)
            sources.insert(source.get());
    struct Row {
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
        const orv::ManagedObject* transaction;
        std::shared_ptr<ORVCAccountingAccountBase> account;
    };
    QList<Row> rows;
    rows.reserve(fetched->size());
    QSet<const orv::ManagedObject*> touchingSources;
    for (const auto& object : *fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        const auto transaction = lineItem ? lineItem->objectForKey(QStringLiteral("pTransaction")) : nullptr;
        if (!transaction)
            continue;
        auto account = lineItem->account();
        if (account && sources.contains(account.get()))
            touchingSources.insert(transaction.get());
        rows.append({std::move(lineItem), transaction.get(), std::move(account)});
    }
    for (auto& row : rows) {
        if (!touchingSources.contains(row.transaction))
            continue;
        if (row.account)
            loaded->byAccount[row.account.get()].append(std::move(row.lineItem));
        else
            loaded->withoutAccount.append(std::move(row.lineItem));
    }
    return loaded;
}

std::optional<orv::Decimal> orvcBudgetReportConvertedAmount(const std::optional<orv::Decimal>& amount,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& from,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& to)
{
    if (!amount || !to)
        return amount;
    if (!from)
        return std::nullopt;
    if (from->uniqueId() == to->uniqueId())
        return amount;
    const auto context = accountingContext(*to);
    const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
    const auto rate = exchange ? exchange->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
    if (!rate || !rate->exchangeRate())
        return std::nullopt;
    const auto info = to->currencyInfo();
    return exchange->amountByExchangingAmount(amount, from->uniqueId(), info.get());
}

ORVCAccountingExchangeRateHandler orvcBudgetReportExchangeRateHandler()
{
    return [](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
              const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (!from || !to)
            return std::nullopt;
        if (from->uniqueId() == to->uniqueId())
            return orv::Decimal::one();
        const auto context = accountingContext(*to);
        const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
        const auto rate = exchange ? exchange->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
        return rate ? rate->exchangeRate() : std::nullopt;
    };
}
