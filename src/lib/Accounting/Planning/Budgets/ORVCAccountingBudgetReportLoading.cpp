#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <limits>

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

std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>
orvcLoadBudgetReportLineItems(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                              const std::optional<orv::Date>& end, const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                              const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount)
{
    auto loaded = std::make_shared<ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>();
    QVariantList sources;
    for (const auto& source : sourceAccounts)
        if (source)
            sources.append(orv::variantFromObject(source));
    QVariantList wanted;
    for (const auto& account : accounts)
        if (account)
            wanted.append(orv::variantFromObject(account));
    if (sources.isEmpty() || (wanted.isEmpty() && !withoutAccount))
        return loaded;

    // The transactions that touch a source account, in one read by their date index: they decide
    // which line items count, and the line items then find them loaded instead of faulting each.
    // The subquery's count is tested per transaction of the range; "ANY lineItems.pAccount IN"
    // would list every source line item of the document first (a plan for an account's
    // transactions, where no other index narrows the read).
    QStringList conditions;
    QVariantList arguments;
    budgetReportLoadingRange(QStringLiteral("pDate"), start, end, conditions, arguments);
    conditions.append(QStringLiteral("SUBQUERY(lineItems, $item, $item.pAccount IN %@).@count > 0"));
    arguments.append(QVariant(sources));
    orv::FetchRequest transactions(ORVCAccountingTransaction::EntityName);
    transactions.setPredicate(*orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    auto touching = context.executeFetchRequest(transactions);
    if (!touching)
        return nullptr;
    QSet<const orv::ManagedObject*> touchingSources;
    for (const auto& transaction : *touching)
        touchingSources.insert(transaction.get());
    loaded->held = std::move(*touching);

    // The line items of the accounts asked for. Unsorted: the store would sort through a second
    // join and a temporary table, which costs more than reading the rows; they are put in
    // register order below from what is loaded.
    conditions.clear();
    arguments.clear();
    budgetReportLoadingRange(QStringLiteral("pTransaction.pDate"), start, end, conditions, arguments);
    conditions.append(QStringLiteral("(pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)"));
    if (wanted.isEmpty()) {
        conditions.append(QStringLiteral("pAccount == nil"));
    } else {
        conditions.append(withoutAccount ? QStringLiteral("(pAccount IN %@ OR pAccount == nil)") : QStringLiteral("pAccount IN %@"));
        arguments.append(QVariant(wanted));
    }
    orv::FetchRequest lineItems(ORVCAccountingLineItem::EntityName);
    lineItems.setPredicate(*orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    const auto fetched = context.executeFetchRequest(lineItems);
    if (!fetched)
        return nullptr;

    struct Row {
        double date;
        std::optional<qint64> index;
        std::optional<orv::Date> created;
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
        const ORVCAccountingAccountBase* account;
        const ORVCAccountingCurrency* currency;
    };
    QList<Row> rows;
    rows.reserve(fetched->size());
    // Amounts round by their account's (or transaction's) currency: held, so that it is not read
    // again, and its rounding made again, for every amount.
    QSet<orv::ManagedObjectRef> currencies;
    QHash<const ORVCAccountingAccountBase*, std::shared_ptr<ORVCAccountingCurrency>> accountCurrencies;
    for (const auto& object : *fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction || !touchingSources.contains(transaction.get()))
            continue;
        const auto account = lineItem->account();
        // The account amount's currency: the account's own, else the transaction's.
        auto found = account ? accountCurrencies.find(account.get()) : accountCurrencies.end();
        if (account && found == accountCurrencies.end())
            found = accountCurrencies.insert(account.get(), account->currency());
        std::shared_ptr<ORVCAccountingCurrency> currency = found != accountCurrencies.end() ? *found : nullptr;
        if (!currency)
            currency = transaction->currency();
        if (currency)
            currencies.insert(currency);
        const auto date = transaction->date();
        const QVariant index = lineItem->primitiveValueForKey(QStringLiteral("pIntraDaySortIndex"));
        rows.append({date ? date->timeIntervalSinceReferenceDate() : -std::numeric_limits<double>::infinity(),
                     index.isValid() ? std::optional(index.toLongLong()) : std::nullopt, lineItem->creationTime(), std::move(lineItem),
                     account.get(), currency.get()});
    }
    loaded->held += currencies.values();
    // Register order: transaction date, intra-day sort index, creation time (none first); ties
    // keep the order read, as the register's own sort does.
    const auto order = [](const auto& a, const auto& b) { return a == b ? 0 : (!a ? -1 : (!b ? 1 : (*a < *b ? -1 : 1))); };
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (a.date != b.date)
            return a.date < b.date;
        const int byIndex = order(a.index, b.index);
        return byIndex != 0 ? byIndex < 0 : order(a.created, b.created) < 0;
    });
    for (auto& row : rows) {
        auto& group = row.account ? loaded->byAccount[row.account] : loaded->withoutAccount;
        group.append(std::move(row.lineItem), row.date, row.currency);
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
