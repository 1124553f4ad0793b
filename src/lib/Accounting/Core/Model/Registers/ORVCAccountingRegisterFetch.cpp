#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr qsizetype registerFetchKeyBatch = 500; // the store's own chunk of keys per read

// The account register query (the reconciled states as the line item defines them).
// The account condition is "pAccount == %@" with one account or "pAccount IN %@" with a list, or
// empty for the rows of every account (none: no condition at all).
std::optional<orv::Predicate> registerFetchLineItemConditions(const QString& accountCondition, const QVariant& accounts,
                                                              const ORVCAccountingRegisterQuery& query)
{
    QStringList clauses;
    QVariantList arguments;
    if (!accountCondition.isEmpty()) {
        clauses.append(accountCondition);
        arguments.append(accounts);
    }
    if (query.startDate) {
        clauses.append(QStringLiteral("pTransaction.pDate >= %@"));
        arguments.append(QVariant::fromValue(*query.startDate));
    }
    if (query.endDate) {
        clauses.append(QStringLiteral("pTransaction.pDate < %@"));
        arguments.append(QVariant::fromValue(*query.endDate));
    }
    if (query.reconciledState) {
        switch (*query.reconciledState) {
        case ORVCAccountingLineItem::NotCleared:
            clauses.append(QStringLiteral("(pCleared == nil OR pCleared == NO) AND pStatement == nil"));
            break;
        case ORVCAccountingLineItem::Cleared:
            clauses.append(QStringLiteral("pStatement == nil AND pCleared == YES"));
            break;
        case ORVCAccountingLineItem::Reconciled:
            clauses.append(QStringLiteral("pStatement != nil"));
            break;
        default: // any other state filters nothing
            break;
        }
    }
    if (query.excludingAdjustments)
        clauses.append(QStringLiteral("(pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)"));
    if (!query.condition.isEmpty()) {
        clauses.append(QStringLiteral("(%1)").arg(query.condition));
        arguments += query.conditionArguments;
    }
    if (clauses.isEmpty())
        return std::nullopt;
    return orv::Predicate::predicateWithFormat(clauses.join(QStringLiteral(" AND ")), arguments);
}

orv::Predicate registerFetchLineItemPredicate(const QString& accountCondition, const QVariant& accounts,
                                              const ORVCAccountingRegisterQuery& query)
{
    return *registerFetchLineItemConditions(accountCondition, accounts, query);
}

QList<orv::SortDescriptor> registerFetchSortDescriptors(bool newestFirst)
{
    if (!newestFirst)
        return orderedLineItemSortDescriptors();
    QList<orv::SortDescriptor> descriptors;
    for (const orv::SortDescriptor& descriptor : orderedLineItemSortDescriptors())
        descriptors.append(orv::SortDescriptor(descriptor.key(), false));
    return descriptors;
}

// The register order (orderedLineItemSortDescriptors) over loaded line items: each key read once,
// nil before every value, ties in fetched order.
void registerFetchSort(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, bool newestFirst)
{
    struct Keyed {
        std::optional<orv::Date> date;
        std::optional<qint64> index;
        std::optional<orv::Date> created;
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
    };
    QList<Keyed> keyed;
    keyed.reserve(lineItems.size());
    for (auto& lineItem : lineItems) {
        const auto transaction = lineItem->transaction();
        const QVariant index = lineItem->primitiveValueForKey(QStringLiteral("pIntraDaySortIndex"));
        keyed.append({transaction ? transaction->date() : std::nullopt, index.isValid() ? std::optional(index.toLongLong()) : std::nullopt,
                      lineItem->creationTime(), std::move(lineItem)});
    }
    const auto order = [](const auto& a, const auto& b) { return a == b ? 0 : (!a ? -1 : (!b ? 1 : (*a < *b ? -1 : 1))); };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        int result = order(a.date, b.date);
        if (result == 0)
            result = order(a.index, b.index);
        if (result == 0)
            result = order(a.created, b.created);
        return newestFirst ? result > 0 : result < 0;
    });
    lineItems.clear();
    for (Keyed& entry : keyed)
        lineItems.append(std::move(entry.lineItem));
}

// Loads the transactions of the line items that are still faults, a batch of keys per read, and
// appends every transaction to the held list.
bool registerFetchLoadTransactions(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, orv::ManagedObjectContext& context,
                                   QList<orv::ManagedObjectRef>& held, orv::Error* error)
{
    QVariantList pending;
    for (const auto& lineItem : lineItems) {
        // Reading the to-one makes at most a fault; the faults are loaded below, in batches.
        if (const orv::ManagedObjectRef transaction = lineItem->objectForKey(QStringLiteral("pTransaction"))) {
            if (transaction->isFault())
                pending.append(orv::variantFromObject(transaction));
            held.append(transaction);
        }
    }
    for (qsizetype first = 0; first < pending.size(); first += registerFetchKeyBatch) {
        orv::FetchRequest transactions(ORVCAccountingTransaction::EntityName);
        transactions.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("SELF IN %@"), {QVariant(pending.mid(first, registerFetchKeyBatch))}));
        if (!context.executeFetchRequest(transactions, error))
            return false;
    }
    return true;
}

QList<std::shared_ptr<ORVCAccountingLineItem>> registerFetchCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    lineItems.reserve(objects.size());
    for (const orv::ManagedObjectRef& object : objects)
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            lineItems.append(std::move(lineItem));
    return lineItems;
}

} // namespace

std::optional<QList<std::shared_ptr<ORVCAccountingLineItem>>> orvcFetchLastRegisterLineItems(
    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, orv::ManagedObjectContext& context, const ORVCAccountingRegisterQuery& query,
    orv::Error* error)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> last(accounts.size());
    // An account may be listed more than once; each is read once.
    QHash<orv::ManagedObjectID, QList<qsizetype>> positions;
    QVariantList keys;
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        if (!accounts[index])
            continue;
        QList<qsizetype>& listed = positions[accounts[index]->objectID()];
        if (listed.isEmpty())
            keys.append(orv::variantFromObject(accounts[index]));
        listed.append(index);
    }
    // As for one register: the store sorts in SQL unless the context has unsaved changes, when
    // the rows are sorted here over their transactions read in batches.
    const bool sortHere = context.hasChanges();
    for (qsizetype first = 0; first < keys.size(); first += registerFetchKeyBatch) {
        ORVCAccountingRegisterQuery batchQuery = query;
        batchQuery.newestFirst = false;
        batchQuery.fetchLimit = 0;
        orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
        request.setPredicate(registerFetchLineItemPredicate(QStringLiteral("pAccount IN %@"), QVariant(keys.mid(first, registerFetchKeyBatch)), batchQuery));
        if (!sortHere)
            request.setSortDescriptors(registerFetchSortDescriptors(false));
        const auto fetched = context.executeFetchRequest(request, error);
        if (!fetched)
            return std::nullopt;
        QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems = registerFetchCast(*fetched);
        QList<orv::ManagedObjectRef> transactions;
        if (sortHere) {
            if (!registerFetchLoadTransactions(lineItems, context, transactions, error))
                return std::nullopt;
            registerFetchSort(lineItems, false);
        }
        // In register order, so each account's last line item is the last one seen.
        for (const auto& lineItem : lineItems) {
            const orv::ManagedObjectRef account = lineItem->objectForKey(QStringLiteral("pAccount"));
            const auto position = account ? positions.constFind(account->objectID()) : positions.constEnd();
            if (position != positions.constEnd())
                for (const qsizetype index : *position)
                    last[index] = lineItem;
        }
    }
    return last;
}

std::optional<QList<orv::Decimal>> orvcFetchStoredLastRunningBalances(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts,
                                                                      orv::ManagedObjectContext& context,
                                                                      const ORVCAccountingRegisterQuery& query)
{
    // An account may be listed more than once; each is read once. The owner row of each listed
    // account (−1 for none), without a list per account.
    QHash<orv::ManagedObjectID, qsizetype> ownerRows;
    ownerRows.reserve(accounts.size());
    QList<orv::ManagedObjectID> owners;
    owners.reserve(accounts.size());
    QList<qsizetype> rowOfAccount(accounts.size(), -1);
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        if (!accounts[index])
            continue;
        const orv::ManagedObjectID id = accounts[index]->objectID();
        const auto known = ownerRows.constFind(id);
        if (known != ownerRows.constEnd()) {
            rowOfAccount[index] = *known;
            continue;
        }
        rowOfAccount[index] = owners.size();
        ownerRows.insert(id, owners.size());
        owners.append(id);
    }
    QList<orv::Decimal> balances(accounts.size());
    if (owners.isEmpty())
        return balances;
    // The last line item of each account in register order, read in one statement that visits
    // only the accounts' own line items and makes no objects.
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    if (auto predicate = registerFetchLineItemConditions(QString(), QVariant(), query))
        request.setPredicate(std::move(*predicate));
    request.setSortDescriptors(registerFetchSortDescriptors(false));
    const orv::StoredValueFetch fetched =
        orv::fetchLastStoredValuesOfOwners(context, request, QStringLiteral("pAccount"), owners, {QStringLiteral("pRunningBalance")});
    if (fetched.status != orv::StoredValueFetch::Status::Answered || fetched.rows.size() != owners.size())
        return std::nullopt;
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        // No line item, or a last one without a balance: zero, as the register's balance reads it.
        if (rowOfAccount[index] < 0)
            continue;
        const QVariant& balance = fetched.rows.value(rowOfAccount[index], 1);
        if (balance.isValid())
            balances[index] = balance.value<orv::Decimal>();
    }
    return balances;
}

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                                                const ORVCAccountingRegisterQuery& query, orv::Error* error)
{
    // Without unsaved changes here the store sorts in SQL (a join on the transaction) and limits
    // there. With changes it would sort in memory after reading the transactions for the sort
    // and letting them go again; then the rows are fetched unsorted and sorted here, over the
    // transactions read once below.
    const bool sortHere = context.hasChanges() && query.fetchLimit == 0;
    orv::FetchRequest lineItems(ORVCAccountingLineItem::EntityName);
    lineItems.setPredicate(registerFetchLineItemPredicate(
        QStringLiteral("pAccount == %@"), orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this())), query));
    if (!sortHere)
        lineItems.setSortDescriptors(registerFetchSortDescriptors(query.newestFirst));
    lineItems.setFetchLimit(query.fetchLimit);
    auto fetched = context.executeFetchRequest(lineItems, error);
    if (!fetched)
        return std::nullopt;
    ORVCAccountingRegisterRows rows;
    rows.lineItems = registerFetchCast(*fetched);
    if (!registerFetchLoadTransactions(rows.lineItems, context, rows.transactions, error))
        return std::nullopt;
    if (auto currency = account.currency()) {
        rows.currencies.append(std::move(currency));
    } else {
        QSet<orv::ManagedObjectRef> currencies;
        for (const orv::ManagedObjectRef& transaction : rows.transactions)
            if (auto currency = transaction->objectForKey(QStringLiteral("pCurrency")))
                currencies.insert(std::move(currency));
        rows.currencies = currencies.values();
    }
    if (sortHere)
        registerFetchSort(rows.lineItems, query.newestFirst);
    return rows;
}

std::optional<QList<ORVCAccountingRegisterBalanceRow>> orvcFetchStoredRegisterBalances(const ORVCAccountingAccountBase& account,
                                                                                       orv::ManagedObjectContext& context,
                                                                                       const ORVCAccountingRegisterQuery& query)
{
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(registerFetchLineItemPredicate(
        QStringLiteral("pAccount == %@"), orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this())), query));
    request.setSortDescriptors(registerFetchSortDescriptors(query.newestFirst));
    request.setFetchLimit(query.fetchLimit);
    const orv::StoredValueFetch fetched =
        orv::fetchStoredValues(context, request, {QStringLiteral("pTransaction.pDate"), QStringLiteral("pRunningBalance")});
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    QList<ORVCAccountingRegisterBalanceRow> rows;
    rows.reserve(fetched.rows.size());
    for (qsizetype row = 0; row < fetched.rows.size(); ++row) {
        const QVariant& date = fetched.rows.value(row, 0);
        const QVariant& balance = fetched.rows.value(row, 1);
        rows.append({date.isValid() ? std::optional(date.value<orv::Date>()) : std::nullopt,
                     balance.isValid() ? std::optional(balance.value<orv::Decimal>()) : std::nullopt});
    }
    return rows;
}
