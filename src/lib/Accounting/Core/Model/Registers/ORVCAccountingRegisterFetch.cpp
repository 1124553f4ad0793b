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
#include <limits>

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

// The place of a row key among ties of one instant, as the store orders them: stored rows by
// key, rows not saved yet after them in the order they were made (their temporary keys count
// down from -1).
qint64 registerFetchTieRank(const orv::ManagedObjectID& id)
{
    return id.isTemporaryID() ? std::numeric_limits<qint64>::max() + id.primaryKey() : id.primaryKey();
}

// The register order (orderedLineItemSortDescriptors) over loaded line items: each key read once,
// nil before every value, ties of one instant by row key in either direction, as the store
// breaks them. The order is the same whichever read brought the rows in.
void registerFetchSort(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, bool newestFirst)
{
    struct Keyed {
        std::optional<orv::Date> date;
        std::optional<qint64> index;
        std::optional<orv::Date> created;
        qint64 tieRank = 0;
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
    };
    QList<Keyed> keyed;
    keyed.reserve(lineItems.size());
    for (auto& lineItem : lineItems) {
        const auto transaction = lineItem->transaction();
        const QVariant index = lineItem->primitiveValueForKey(QStringLiteral("pIntraDaySortIndex"));
        keyed.append({transaction ? transaction->date() : std::nullopt, index.isValid() ? std::optional(index.toLongLong()) : std::nullopt,
                      lineItem->creationTime(), registerFetchTieRank(lineItem->objectID()), std::move(lineItem)});
    }
    const auto order = [](const auto& a, const auto& b) { return a == b ? 0 : (!a ? -1 : (!b ? 1 : (*a < *b ? -1 : 1))); };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        int result = order(a.date, b.date);
        if (result == 0)
            result = order(a.index, b.index);
        if (result == 0)
            result = order(a.created, b.created);
        if (result == 0)
            return a.tieRank < b.tieRank;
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
        transactions.setPredicate(
            orv::Predicate::predicateWithFormat(QStringLiteral("SELF IN %@"), {QVariant(pending.mid(first, registerFetchKeyBatch))}));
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

std::optional<QList<std::shared_ptr<ORVCAccountingLineItem>>>
orvcFetchLastRegisterLineItems(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, orv::ManagedObjectContext& context,
                               const ORVCAccountingRegisterQuery& query, orv::Error* error)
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
        request.setPredicate(
            registerFetchLineItemPredicate(QStringLiteral("pAccount IN %@"), QVariant(keys.mid(first, registerFetchKeyBatch)), batchQuery));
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
    QList<orv::ManagedObjectID> ids;
    ids.reserve(accounts.size());
    for (const auto& account : accounts)
        ids.append(account ? account->objectID() : orv::ManagedObjectID());
    return orvcFetchStoredLastRunningBalances(ids, context, query);
}

std::optional<QList<orv::Decimal>> orvcFetchStoredLastRunningBalances(const QList<orv::ManagedObjectID>& accounts,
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
        const orv::ManagedObjectID& id = accounts[index];
        if (id.isNull())
            continue;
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
    // The last line item of each account in register order, read as stored values (no objects).
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    if (auto predicate = registerFetchLineItemConditions(QString(), QVariant(), query))
        request.setPredicate(std::move(*predicate));
    request.setSortDescriptors(registerFetchSortDescriptors(false));
    // A query bounded by dates alone reads the newest line items first, through the transactions'
    // date index, which the bound leads the store to: the accounts' last rows are found there
    // without reading their whole registers.
    const bool datesOnly =
        (query.startDate || query.endDate) && !query.reconciledState && !query.excludingAdjustments && query.condition.isEmpty();
    const orv::StoredValueFetch fetched =
        orv::fetchLastStoredValuesOfOwners(context, request, QStringLiteral("pAccount"), owners, {QStringLiteral("pRunningBalance")},
                                           nullptr, datesOnly ? orv::LastRowSearch::FromTheOrdersEnd : orv::LastRowSearch::EachOwnersRows);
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

std::optional<ORVCAccountingStoredRegisterEdge> orvcFetchStoredRegisterEdge(const ORVCAccountingAccountBase& account,
                                                                            orv::ManagedObjectContext& context, bool before,
                                                                            const orv::Date& date, bool inclusive)
{
    const QString comparison =
        before ? (inclusive ? QStringLiteral("<=") : QStringLiteral("<")) : (inclusive ? QStringLiteral(">=") : QStringLiteral(">"));
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(
        orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction.pDate %1 %@").arg(comparison), {QVariant::fromValue(date)}));
    // The last row in this order is the edge: the latest date before, or (the order turned
    // round) the earliest after. The bound on the date leads the store to the date index.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pTransaction.pDate"), before)});
    const orv::StoredValueFetch fetched = orv::fetchLastStoredValuesOfOwners(
        context, request, QStringLiteral("pAccount"), {account.objectID()},
        {orv::storedValueObjectIDKey, QStringLiteral("pTransaction"), QStringLiteral("pTransaction.pDate")}, nullptr,
        orv::LastRowSearch::FromTheOrdersEnd, orv::OwnUnsavedChanges::LeftToTheCaller);
    if (fetched.status != orv::StoredValueFetch::Status::Answered || fetched.rows.size() != 1)
        return std::nullopt;
    ORVCAccountingStoredRegisterEdge edge;
    if (!fetched.rows.value(0, 0).isValid())
        return edge;
    edge.lineItem = fetched.rows.value(0, 1).value<orv::ManagedObjectID>();
    edge.transaction = fetched.rows.value(0, 2).value<orv::ManagedObjectID>();
    if (const QVariant& stored = fetched.rows.value(0, 3); stored.isValid())
        edge.date = stored.value<orv::Date>();
    return edge;
}

namespace {

QVariant registerFetchAccountValue(const ORVCAccountingAccountBase& account)
{
    return orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this()));
}

// Every line item of the account (its index answers it).
std::optional<orv::Predicate> registerFetchAccountPredicate(const ORVCAccountingAccountBase& account)
{
    return orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {registerFetchAccountValue(account)});
}

// The line items as register rows: their transactions loaded and held, and the currencies their
// amounts round by.
std::optional<ORVCAccountingRegisterRows> registerFetchHoldRows(const ORVCAccountingAccountBase& account,
                                                                orv::ManagedObjectContext& context,
                                                                QList<std::shared_ptr<ORVCAccountingLineItem>>&& lineItems,
                                                                orv::Error* error)
{
    ORVCAccountingRegisterRows rows;
    rows.lineItems = std::move(lineItems);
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
    return rows;
}

// The rows the query selects with their transactions and currencies, in the store's order when it
// sorts them (`sortInStore`), else in the order fetched.
std::optional<ORVCAccountingRegisterRows> registerFetchRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                                            const ORVCAccountingRegisterQuery& query, bool sortInStore, orv::Error* error)
{
    orv::FetchRequest lineItems(ORVCAccountingLineItem::EntityName);
    lineItems.setPredicate(registerFetchLineItemPredicate(QStringLiteral("pAccount == %@"), registerFetchAccountValue(account), query));
    if (sortInStore)
        lineItems.setSortDescriptors(registerFetchSortDescriptors(query.newestFirst));
    lineItems.setFetchLimit(query.fetchLimit);
    auto fetched = context.executeFetchRequest(lineItems, error);
    if (!fetched)
        return std::nullopt;
    return registerFetchHoldRows(account, context, registerFetchCast(*fetched), error);
}

// Whether the context, or a parent it reads through, holds unsaved changes: the rows then reach
// the context with those changes laid over them, and a sort asked of the fetch is made in memory
// after the read, key path by key path.
bool registerFetchReadsThroughChanges(const orv::ManagedObjectContext& context)
{
    if (context.hasChanges())
        return true;
    for (auto parent = context.parentContext(); parent; parent = parent->parentContext())
        if (parent->hasChanges())
            return true;
    return false;
}

// The rows the query selects in register order, the store sorting every row of the account.
std::optional<ORVCAccountingRegisterRows> registerFetchSortedRows(const ORVCAccountingAccountBase& account,
                                                                  orv::ManagedObjectContext& context,
                                                                  const ORVCAccountingRegisterQuery& query, orv::Error* error)
{
    // Without unsaved changes here or above, a root context's store sorts in SQL (a join on the
    // transaction) and limits there. With changes, or in a child context (which never sorts
    // through its parent's store), the fetch would sort in memory after reading the transactions
    // for the sort and letting them go again; then the rows are fetched unsorted and sorted here,
    // over the transactions read once below.
    const bool sortHere = query.fetchLimit == 0 && (context.parentContext() || registerFetchReadsThroughChanges(context));
    auto rows = registerFetchRows(account, context, query, !sortHere, error);
    if (rows && sortHere)
        registerFetchSort(rows->lineItems, query.newestFirst);
    return rows;
}

// Appends the rows, transactions and currencies of `more` (currencies once each).
void registerFetchAppendRows(ORVCAccountingRegisterRows& rows, ORVCAccountingRegisterRows&& more)
{
    rows.lineItems += std::move(more.lineItems);
    rows.transactions += std::move(more.transactions);
    for (orv::ManagedObjectRef& currency : more.currencies)
        if (!rows.currencies.contains(currency))
            rows.currencies.append(std::move(currency));
}

// A query that selects every row of the account, in register order, the only one the walk below
// answers.
bool registerFetchSelectsWholeRegister(const ORVCAccountingRegisterQuery& query)
{
    return !query.startDate && !query.endDate && !query.reconciledState && !query.excludingAdjustments && query.condition.isEmpty();
}

enum class RegisterRead {
    Answered,
    NotAnswerable,
    Failed
};

RegisterRead registerReadOutcome(orv::StoredValueFetch::Status status)
{
    switch (status) {
    case orv::StoredValueFetch::Status::Answered:
        return RegisterRead::Answered;
    case orv::StoredValueFetch::Status::NotAnswerable:
        return RegisterRead::NotAnswerable;
    case orv::StoredValueFetch::Status::Failed:
        break;
    }
    return RegisterRead::Failed;
}

// The number of the account's line items the store holds, counted on the account's index alone.
RegisterRead registerFetchStoredRowCount(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, qsizetype& count,
                                         orv::Error* error)
{
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(registerFetchAccountPredicate(account));
    const orv::StoredValueFetch counted = orv::countStoredValues(context, request, error);
    count = counted.status == orv::StoredValueFetch::Status::Answered ? qsizetype(counted.rows.value(0, 0).toLongLong()) : 0;
    return registerReadOutcome(counted.status);
}

// The date of the newest `transactions` transactions' oldest (the last dated one read), walking
// the transactions' date index from its newest end; `read` tells how many were read.
RegisterRead registerFetchWalkBound(orv::ManagedObjectContext& context, qsizetype transactions, std::optional<orv::Date>& bound,
                                    qsizetype& read, orv::Error* error)
{
    orv::FetchRequest newest(ORVCAccountingTransaction::EntityName);
    newest.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), false)});
    newest.setFetchLimit(int(std::min<qsizetype>(transactions, std::numeric_limits<int>::max())));
    bound.reset();
    read = 0;
    const auto visit = [&](const orv::StoredValueRow& row) {
        ++read;
        const QVariant date = row.value(0);
        if (date.isValid()) // undated transactions come last, newest first
            bound = date.value<orv::Date>();
    };
    return registerReadOutcome(orv::visitStoredValues(context, newest, {QStringLiteral("pDate")}, visit, error).status);
}

// The keys of every line item of the account whose transaction is dated at or after the bound,
// in register order (or newest first). The condition names no account, so the store walks the
// transactions' date index from the bound and reads the line items of those transactions only;
// with the account in the condition it would read every line item of the account instead.
RegisterRead registerFetchKeysSince(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, const orv::Date& bound,
                                    bool newestFirst, QList<orv::ManagedObjectID>& keys, orv::Error* error)
{
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction.pDate >= %@"), {QVariant::fromValue(bound)}));
    request.setSortDescriptors(registerFetchSortDescriptors(newestFirst));
    const orv::ManagedObjectID accountID = account.objectID();
    keys.clear();
    const auto visit = [&](const orv::StoredValueRow& row) {
        if (row.value(1).value<orv::ManagedObjectID>() == accountID)
            keys.append(row.value(0).value<orv::ManagedObjectID>());
    };
    return registerReadOutcome(
        orv::visitStoredValues(context, request, {orv::storedValueObjectIDKey, QStringLiteral("pAccount")}, visit, error).status);
}

// The keys of at least `needed` of the account's newest rows, in register order or newest first:
// every row of the account no older than a date bound, the bound found by walking the
// transactions' date index from its newest end. The first step walks as far as an account
// holding an eighth of the line items needs; where it falls short, the account's share seen on
// it tells how far to walk. A walk of more than half as many transactions as the account has
// rows (`accountRows`; when not given, the first step is taken without it and the rows are
// counted only if it falls short) loses to sorting the account's own rows: NotAnswerable, as
// where the store alone cannot answer. The share is seen on the walk rather than counted against
// all the transactions: the store counts those by testing every row's entity, a scan of the table.
RegisterRead registerFetchWalkNewestKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, qsizetype needed,
                                         std::optional<qsizetype> accountRows, bool newestFirst, QList<orv::ManagedObjectID>& keys,
                                         orv::Error* error)
{
    keys.clear();
    if (needed <= 0)
        return RegisterRead::Answered;
    qsizetype transactions = needed * 8 + 64;
    for (bool firstStep = true;; firstStep = false) {
        if (!firstStep && !accountRows) {
            qsizetype counted = 0;
            if (const RegisterRead outcome = registerFetchStoredRowCount(account, context, counted, error);
                outcome != RegisterRead::Answered)
                return outcome;
            accountRows = counted;
        }
        if (accountRows && transactions > *accountRows / 2)
            return RegisterRead::NotAnswerable;
        std::optional<orv::Date> bound;
        qsizetype read = 0;
        if (const RegisterRead outcome = registerFetchWalkBound(context, transactions, bound, read, error);
            outcome != RegisterRead::Answered)
            return outcome;
        if (!bound)
            return RegisterRead::NotAnswerable;
        if (const RegisterRead outcome = registerFetchKeysSince(account, context, *bound, newestFirst, keys, error);
            outcome != RegisterRead::Answered)
            return outcome;
        if (keys.size() >= needed)
            return RegisterRead::Answered;
        if (read < transactions) // every dated transaction was read: the rows left are undated
            return RegisterRead::NotAnswerable;
        // The share seen so far, with a quarter more; at least twice as far.
        const double share = double(std::max<qsizetype>(keys.size(), 1)) / double(transactions);
        transactions = std::max(transactions * 2, qsizetype(double(needed) / share * 1.25));
    }
}

// The first `limit` keys of the account's rows in register order, the store sorting every row of
// the account (the keys only: no objects).
RegisterRead registerFetchSortedKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context, qsizetype limit,
                                     QList<orv::ManagedObjectID>& keys, orv::Error* error)
{
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(registerFetchAccountPredicate(account));
    request.setSortDescriptors(registerFetchSortDescriptors(false));
    request.setFetchLimit(int(std::min<qsizetype>(limit, std::numeric_limits<int>::max())));
    keys.clear();
    const auto visit = [&](const orv::StoredValueRow& row) { keys.append(row.value(0).value<orv::ManagedObjectID>()); };
    return registerReadOutcome(orv::visitStoredValues(context, request, {orv::storedValueObjectIDKey}, visit, error).status);
}

// The rows of the keys (line items of the account) in register order or newest first, as the
// sorted read holds them, a batch of keys per read. Each batch's keys follow the previous batch's
// in the order asked for, so the batches' rows follow each other too.
std::optional<ORVCAccountingRegisterRows> registerFetchRowsOfKeys(const ORVCAccountingAccountBase& account,
                                                                  orv::ManagedObjectContext& context,
                                                                  const QList<orv::ManagedObjectID>& keys, bool newestFirst,
                                                                  orv::Error* error)
{
    ORVCAccountingRegisterRows rows;
    for (qsizetype first = 0; first < keys.size(); first += registerFetchKeyBatch) {
        QVariantList batch;
        for (const orv::ManagedObjectID& key : keys.mid(first, registerFetchKeyBatch))
            batch.append(QVariant::fromValue(key));
        ORVCAccountingRegisterQuery query;
        query.newestFirst = newestFirst;
        query.condition = QStringLiteral("SELF IN %@");
        query.conditionArguments = {QVariant(batch)};
        auto fetched = registerFetchSortedRows(account, context, query, error);
        if (!fetched)
            return std::nullopt;
        registerFetchAppendRows(rows, std::move(*fetched));
    }
    return rows;
}

// The rows of the whole register cut to [first, first + count), their transactions with them.
ORVCAccountingRegisterRows registerFetchCutRows(const ORVCAccountingRegisterRows& whole, qsizetype first, qsizetype count)
{
    ORVCAccountingRegisterRows page;
    page.lineItems = whole.lineItems.mid(first, count);
    for (const auto& lineItem : page.lineItems)
        if (orv::ManagedObjectRef transaction = lineItem->objectForKey(QStringLiteral("pTransaction")))
            page.transactions.append(std::move(transaction));
    page.currencies = whole.currencies;
    return page;
}

} // namespace

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRows(const ORVCAccountingAccountBase& account,
                                                                orv::ManagedObjectContext& context,
                                                                const ORVCAccountingRegisterQuery& query, orv::Error* error)
{
    if (query.newestFirst && query.fetchLimit > 0 && registerFetchSelectsWholeRegister(query) && !context.hasChanges()) {
        QList<orv::ManagedObjectID> keys;
        const RegisterRead outcome = registerFetchWalkNewestKeys(account, context, query.fetchLimit, std::nullopt, true, keys, error);
        if (outcome == RegisterRead::Failed)
            return std::nullopt;
        if (outcome == RegisterRead::Answered)
            return registerFetchRowsOfKeys(account, context, keys.mid(0, query.fetchLimit), true, error);
    }
    return registerFetchSortedRows(account, context, query, error);
}

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRowsAmongKeys(const ORVCAccountingAccountBase& account,
                                                                         orv::ManagedObjectContext& context,
                                                                         const ORVCAccountingRegisterQuery& query,
                                                                         const QList<orv::ManagedObjectID>& keys, orv::Error* error)
{
    ORVCAccountingRegisterQuery batchQuery = query;
    batchQuery.fetchLimit = 0;
    batchQuery.condition =
        query.condition.isEmpty() ? QStringLiteral("SELF IN %@") : QStringLiteral("(%1) AND SELF IN %@").arg(query.condition);
    // Line items inserted in this context are not in the store: each is judged here by the query's
    // own condition, as the context's fetch judges its new objects. Listed in a batch they would be
    // judged there against every key of the batch, one comparison per key and object.
    const orv::Predicate condition =
        registerFetchLineItemPredicate(QStringLiteral("pAccount == %@"), registerFetchAccountValue(account), query);
    QList<std::shared_ptr<ORVCAccountingLineItem>> inserted;
    ORVCAccountingRegisterRows rows;
    QSet<orv::ManagedObjectID> listed;
    listed.reserve(keys.size());
    QVariantList batch;
    const auto readBatch = [&] {
        batchQuery.conditionArguments = query.conditionArguments;
        batchQuery.conditionArguments.append(QVariant(batch));
        batch.clear();
        auto fetched = registerFetchRows(account, context, batchQuery, false, error);
        if (!fetched)
            return false;
        registerFetchAppendRows(rows, std::move(*fetched));
        return true;
    };
    for (const orv::ManagedObjectID& key : keys) {
        if (key.isNull() || listed.contains(key))
            continue;
        listed.insert(key);
        if (const orv::ManagedObjectRef object = context.objectRegisteredForID(key); object && object->isInserted()) {
            auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
            if (lineItem && !lineItem->isDeleted() && condition.evaluateWithObject(orv::variantFromObject(object)))
                inserted.append(std::move(lineItem));
            continue;
        }
        batch.append(QVariant::fromValue(key));
        if (batch.size() == registerFetchKeyBatch && !readBatch())
            return std::nullopt;
    }
    if (!batch.isEmpty() && !readBatch())
        return std::nullopt;
    if (!inserted.isEmpty()) {
        auto held = registerFetchHoldRows(account, context, std::move(inserted), error);
        if (!held)
            return std::nullopt;
        registerFetchAppendRows(rows, std::move(*held));
    }
    registerFetchSort(rows.lineItems, query.newestFirst);
    if (query.fetchLimit > 0 && rows.lineItems.size() > query.fetchLimit)
        return registerFetchCutRows(rows, 0, query.fetchLimit);
    return rows;
}

ORVCAccountingNewestRegisterKeys orvcWalkNewestRegisterKeys(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                                            qsizetype needed, std::optional<qsizetype> accountRows, bool newestFirst,
                                                            orv::Error* error)
{
    ORVCAccountingNewestRegisterKeys walked;
    switch (registerFetchWalkNewestKeys(account, context, needed, accountRows, newestFirst, walked.keys, error)) {
    case RegisterRead::Answered:
        walked.outcome = ORVCAccountingNewestRegisterKeys::Outcome::Walked;
        break;
    case RegisterRead::NotAnswerable:
        walked.outcome = ORVCAccountingNewestRegisterKeys::Outcome::Declined;
        break;
    case RegisterRead::Failed:
        walked.outcome = ORVCAccountingNewestRegisterKeys::Outcome::Failed;
        break;
    }
    if (walked.outcome != ORVCAccountingNewestRegisterKeys::Outcome::Walked)
        walked.keys.clear();
    return walked;
}

std::optional<qsizetype> orvcCountRegisterRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                               orv::Error* error)
{
    qsizetype count = 0;
    switch (registerFetchStoredRowCount(account, context, count, error)) {
    case RegisterRead::Answered:
        return count;
    case RegisterRead::Failed:
        return std::nullopt;
    case RegisterRead::NotAnswerable:
        break;
    }
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(registerFetchAccountPredicate(account));
    request.setResultType(orv::FetchRequest::ResultType::ManagedObjectIDs);
    const auto ids = context.executeFetchRequest(request, error);
    if (!ids)
        return std::nullopt;
    return ids->size();
}

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterPage(const ORVCAccountingAccountBase& account,
                                                                orv::ManagedObjectContext& context, qsizetype first, qsizetype count,
                                                                orv::Error* error)
{
    std::optional<qsizetype> accountRows;
    if (!context.hasChanges()) {
        qsizetype counted = 0;
        const RegisterRead outcome = registerFetchStoredRowCount(account, context, counted, error);
        if (outcome == RegisterRead::Failed)
            return std::nullopt;
        if (outcome == RegisterRead::Answered)
            accountRows = counted;
    }
    return orvcFetchRegisterPageOfLength(account, context, accountRows.value_or(-1), first, count, error);
}

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterPageOfLength(const ORVCAccountingAccountBase& account,
                                                                        orv::ManagedObjectContext& context, qsizetype accountRows,
                                                                        qsizetype first, qsizetype count, orv::Error* error)
{
    first = std::max<qsizetype>(first, 0);
    count = std::max<qsizetype>(count, 0);
    if (!context.hasChanges() && accountRows >= 0) {
        if (first >= accountRows || count == 0)
            return ORVCAccountingRegisterRows{};
        count = std::min(count, accountRows - first);
        QList<orv::ManagedObjectID> keys;
        // The walk reads the rows from the page's first to the end: the page is the keys' start
        // as far as they reach before the register's first `accountRows - keys.size()` rows.
        RegisterRead outcome = registerFetchWalkNewestKeys(account, context, accountRows - first, accountRows, false, keys, error);
        if (outcome == RegisterRead::Answered)
            return registerFetchRowsOfKeys(account, context, keys.mid(first - (accountRows - keys.size()), count), false, error);
        if (outcome == RegisterRead::NotAnswerable)
            outcome = registerFetchSortedKeys(account, context, first + count, keys, error);
        if (outcome == RegisterRead::Answered)
            return registerFetchRowsOfKeys(account, context, keys.mid(first, count), false, error);
        if (outcome == RegisterRead::Failed)
            return std::nullopt;
    }
    const auto whole = registerFetchSortedRows(account, context, {}, error);
    if (!whole)
        return std::nullopt;
    return registerFetchCutRows(*whole, first, count);
}

std::optional<QList<orv::ManagedObjectID>> orvcFetchStoredRegisterKeys(const ORVCAccountingAccountBase& account,
                                                                       orv::ManagedObjectContext& context, orv::Error* error)
{
    QList<orv::ManagedObjectID> keys;
    if (registerFetchSortedKeys(account, context, 0, keys, error) != RegisterRead::Answered)
        return std::nullopt;
    return keys;
}

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRowsOfKeys(const ORVCAccountingAccountBase& account,
                                                                      orv::ManagedObjectContext& context,
                                                                      const QList<orv::ManagedObjectID>& keys, orv::Error* error)
{
    return registerFetchRowsOfKeys(account, context, keys, false, error);
}

std::optional<QList<ORVCAccountingRegisterBalanceRow>> orvcFetchStoredRegisterBalances(const ORVCAccountingAccountBase& account,
                                                                                       orv::ManagedObjectContext& context,
                                                                                       const ORVCAccountingRegisterQuery& query)
{
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(registerFetchLineItemPredicate(QStringLiteral("pAccount == %@"), registerFetchAccountValue(account), query));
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
