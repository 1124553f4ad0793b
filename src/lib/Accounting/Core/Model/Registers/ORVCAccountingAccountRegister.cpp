#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingAccountRegisterEvents.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Calendar.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

QVariant accountRegisterVariant(const ORVCAccountingAccountBase& account)
{
    return orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this()));
}

ORVCAccountingLineItemRefs accountRegisterList(const ORVCAccountingAccountBase& account, const ORVCAccountingRegisterQuery& query)
{
    auto rows = orderedRegisterRows(account, query);
    return rows ? rows->lineItems : ORVCAccountingLineItemRefs();
}

std::optional<orv::Date> accountRegisterTransactionDate(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    return transaction ? transaction->date() : std::nullopt;
}

std::optional<qint64> accountRegisterCheckNumber(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    return transaction ? transaction->checkNumber() : std::nullopt;
}

// The running balance before each date (ascending) from register rows in order: a date takes
// the balance of the last row dated before it, zero before the first row. (A row without a date
// ends the walk: every date left takes the balance so far. The date range leaves such rows out.)
template <typename Rows, typename DateOf, typename BalanceOf>
void accountRegisterBalancesAtDates(const Rows& rows, const QList<orv::Date>& dates, QList<orv::Decimal>& balances, DateOf dateOf,
                                    BalanceOf balanceOf)
{
    orv::Decimal current;
    qsizetype index = 0;
    for (const auto& row : rows) {
        const std::optional<orv::Date> date = dateOf(row);
        while (index < dates.size() && (!date || dates[index] <= *date)) {
            balances.append(current);
            ++index;
        }
        if (index >= dates.size())
            break;
        current = balanceOf(row).value_or(orv::Decimal());
    }
    while (balances.size() < dates.size())
        balances.append(current);
}

// The edge date of transactionDateForDate from one side of a bound: whether a date qualifies and
// which of two qualifying dates is nearer the reference.
struct AccountRegisterDateBound {
    bool before = true;
    orv::Date reference;
    bool inclusive = false;
    bool admits(const orv::Date& date) const
    {
        return before ? (inclusive ? date <= reference : date < reference) : (inclusive ? date >= reference : date > reference);
    }
    void offer(std::optional<orv::Date>& nearest, const orv::Date& date) const
    {
        if (admits(date) && (!nearest || (before ? *nearest < date : date < *nearest)))
            nearest = date;
    }
};

// What the context's own unsaved changes do to the account's dated rows: the dates its changed
// line items and transactions give the account now, and the stored rows they may have taken away
// or moved (deleted, moved to another account or transaction, or their transaction redated).
struct AccountRegisterUnsavedRows {
    std::optional<orv::Date> nearest;
    QSet<orv::ManagedObjectID> movedLineItems;
    QSet<orv::ManagedObjectID> movedTransactions;
};

bool accountRegisterLineItemIsIn(const ORVCAccountingLineItem& lineItem, const orv::ManagedObjectID& account)
{
    const auto owner = lineItem.isDeleted() ? nullptr : lineItem.account();
    return owner && owner->objectID() == account;
}

void accountRegisterOfferLineItem(const ORVCAccountingLineItem& lineItem, const orv::ManagedObjectID& account,
                                  const AccountRegisterDateBound& bound, std::optional<orv::Date>& nearest)
{
    if (!accountRegisterLineItemIsIn(lineItem, account))
        return;
    const auto transaction = lineItem.transaction();
    const auto date = transaction && !transaction->isDeleted() ? transaction->date() : std::nullopt;
    if (date)
        bound.offer(nearest, *date);
}

AccountRegisterUnsavedRows accountRegisterUnsavedRows(orv::ManagedObjectContext& context, const orv::ManagedObjectID& account,
                                                      const AccountRegisterDateBound& bound)
{
    AccountRegisterUnsavedRows unsaved;
    for (const orv::ManagedObjectRef& object : context.deletedObjects()) {
        if (std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            unsaved.movedLineItems.insert(object->objectID());
        else if (std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
            unsaved.movedTransactions.insert(object->objectID());
    }
    const auto visit = [&](const orv::ManagedObjectRef& object, bool stored) {
        if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object)) {
            // A stored line item still in its account and transaction is in the store's answer
            // (its transaction's new date, if any, is offered below): a rewritten balance, the
            // commonest change, costs no more than this look.
            if (stored) {
                if (!lineItem->hasChangedValueForKey(QStringLiteral("pAccount"))
                    && !lineItem->hasChangedValueForKey(QStringLiteral("pTransaction")))
                    return;
                unsaved.movedLineItems.insert(lineItem->objectID());
            }
            accountRegisterOfferLineItem(*lineItem, account, bound, unsaved.nearest);
        } else if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object)) {
            if (stored && !transaction->hasChangedValueForKey(QStringLiteral("pDate")))
                return;
            if (stored)
                unsaved.movedTransactions.insert(transaction->objectID());
            if (transaction->isDeleted())
                return;
            for (const auto& lineItem : transaction->lineItems())
                if (lineItem)
                    accountRegisterOfferLineItem(*lineItem, account, bound, unsaved.nearest);
        }
    };
    for (const orv::ManagedObjectRef& object : context.insertedObjects())
        visit(object, false);
    for (const orv::ManagedObjectRef& object : context.updatedObjects())
        visit(object, true);
    return unsaved;
}

// transactionDateForDate from the store's edge row with the context's own unsaved changes laid
// over it; none (outer) where the merge cannot tell: the store cannot answer, or the context took
// away or moved the stored edge row, behind which the store's next row is not known.
std::optional<std::optional<orv::Date>> accountRegisterDateFromStoredEdge(const ORVCAccountingAccountBase& account,
                                                                          orv::ManagedObjectContext& context,
                                                                          const AccountRegisterDateBound& bound)
{
    const auto stored = orvcFetchStoredRegisterEdge(account, context, bound.before, bound.reference, bound.inclusive);
    if (!stored)
        return std::nullopt;
    if (!context.hasChanges())
        return stored->date;
    std::optional<orv::Date> nearest;
    const AccountRegisterUnsavedRows unsaved = accountRegisterUnsavedRows(context, account.objectID(), bound);
    if (!stored->lineItem.isNull()) {
        if (unsaved.movedLineItems.contains(stored->lineItem) || unsaved.movedTransactions.contains(stored->transaction))
            return std::nullopt;
        nearest = stored->date;
    }
    if (unsaved.nearest)
        bound.offer(nearest, *unsaved.nearest);
    return nearest;
}

// The keys and accounts (columns 0 and 1) of every stored line item of any account whose stored
// transaction is dated from `start` on, the context's own unsaved changes left out; none where the
// store cannot answer, the read fails, or the read would not pay. The condition names no account,
// so the store walks the transactions' date index from the date and reads the line items of those
// transactions only; with the account in it, it would read every line item of the account to test
// its transaction's date. A first look at a few hundred rows settles an entry near the register's
// end; past them the walk goes on while it reads no more line items than the account holds (its
// stored rows counted on its own index, which reads no line item): beyond that, reading the
// account's own rows costs less.
std::optional<orv::StoredValueRows> accountRegisterStoredRowsSince(const ORVCAccountingAccountBase& account,
                                                                   orv::ManagedObjectContext& context, const orv::Date& start)
{
    constexpr qsizetype firstLook = 500;
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction.pDate >= %@"), {QVariant::fromValue(start)}));
    const QStringList keyPaths{orv::storedValueObjectIDKey, QStringLiteral("pAccount")};
    const auto walk = [&](qsizetype atMost) -> std::optional<orv::StoredValueRows> {
        request.setFetchLimit(int(std::min<qsizetype>(atMost + 1, std::numeric_limits<int>::max())));
        orv::StoredValueFetch stored = orv::fetchStoredValues(context, request, keyPaths, nullptr, orv::OwnUnsavedChanges::LeftToTheCaller);
        if (stored.status != orv::StoredValueFetch::Status::Answered || stored.rows.size() > atMost)
            return std::nullopt;
        return std::move(stored.rows);
    };
    if (auto rows = walk(firstLook))
        return rows;
    orv::FetchRequest ofAccount(ORVCAccountingLineItem::EntityName);
    ofAccount.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {accountRegisterVariant(account)}));
    const orv::StoredValueFetch counted = orv::countStoredValues(context, ofAccount, nullptr, orv::OwnUnsavedChanges::LeftToTheCaller);
    if (counted.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    const qsizetype accountRows = qsizetype(counted.rows.value(0, 0).toLongLong());
    if (accountRows <= firstLook)
        return std::nullopt;
    return walk(accountRows);
}

} // namespace

std::optional<ORVCAccountingRegisterRows> orderedRegisterRows(const ORVCAccountingAccountBase& account,
                                                              const ORVCAccountingRegisterQuery& query, orv::Error* error)
{
    const auto context = account.managedObjectContext();
    if (!context)
        return std::nullopt;
    return orvcFetchRegisterRows(account, *context, query, error);
}

std::optional<ORVCAccountingRegisterRows> orderedRegisterRowsFromRecentDate(const ORVCAccountingAccountBase& account,
                                                                            const orv::Date& start)
{
    const auto context = account.managedObjectContext();
    if (!context)
        return std::nullopt;
    const auto stored = accountRegisterStoredRowsSince(account, *context, start);
    if (!stored)
        return std::nullopt;
    const orv::ManagedObjectID accountID = account.objectID();
    QList<orv::ManagedObjectID> keys;
    for (qsizetype row = 0; row < stored->size(); ++row)
        if (stored->value(row, 1).value<orv::ManagedObjectID>() == accountID)
            keys.append(stored->value(row, 0).value<orv::ManagedObjectID>());
    // The context's own changes may bring line items in (new, moved to the account or to another
    // transaction, or of a transaction dated anew); the read below tests every one as it is now,
    // and leaves out the stored ones it deleted or moved away.
    if (context->hasChanges()) {
        const auto offer = [&](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
            if (lineItem && accountRegisterLineItemIsIn(*lineItem, accountID))
                keys.append(lineItem->objectID());
        };
        for (const QList<orv::ManagedObjectRef>& objects : {context->insertedObjects(), context->updatedObjects()})
            for (const orv::ManagedObjectRef& object : objects) {
                if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                    offer(lineItem);
                else if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
                         transaction && !transaction->isDeleted())
                    for (const auto& member : transaction->lineItems())
                        offer(member);
            }
    }
    ORVCAccountingRegisterQuery query;
    query.startDate = start;
    return orvcFetchRegisterRowsAmongKeys(account, *context, query, keys);
}

ORVCAccountingLineItemRefs orderedLineItems(const ORVCAccountingAccountBase& account)
{
    return accountRegisterList(account, {});
}

ORVCAccountingLineItemRefs orderedUnreconciledLineItems(const ORVCAccountingAccountBase& account)
{
    ORVCAccountingRegisterQuery query;
    query.condition = QStringLiteral("pStatement == nil");
    return accountRegisterList(account, query);
}

ORVCAccountingLineItemRefs orderedLineItemsBetweenStartDate(const ORVCAccountingAccountBase& account,
                                                            const std::optional<orv::Date>& startDate,
                                                            const std::optional<orv::Date>& endDate, const std::optional<qint64>& state,
                                                            bool excludingAdjustments)
{
    ORVCAccountingRegisterQuery query;
    query.startDate = startDate;
    query.endDate = endDate;
    query.reconciledState = state;
    query.excludingAdjustments = excludingAdjustments;
    return accountRegisterList(account, query);
}

ORVCAccountingLineItemRefs orderedLineItemsForTransactionNumber(const ORVCAccountingAccountBase& account, qint64 number)
{
    ORVCAccountingRegisterQuery query;
    query.condition = QStringLiteral("pTransaction.pCheckNumber == %@");
    query.conditionArguments = {number};
    return accountRegisterList(account, query);
}

ORVCAccountingLineItemRefs orderedSecurityLineItemsForSecurity(const ORVCAccountingAccountBase& account,
                                                               const orv::ManagedObjectRef& security)
{
    ORVCAccountingRegisterQuery query;
    if (security) {
        query.condition = QStringLiteral("pSecurityLineItem.pSecurity == %@");
        query.conditionArguments = {orv::variantFromObject(security)};
    } else {
        query.condition = QStringLiteral("pSecurityLineItem != nil");
    }
    return accountRegisterList(account, query);
}

QList<std::shared_ptr<ORVCAccountingStatement>> orderedStatements(const ORVCAccountingAccountBase& account)
{
    QList<std::shared_ptr<ORVCAccountingStatement>> statements;
    for (const orv::ManagedObjectRef& object : account.statements())
        if (auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(object))
            statements.append(std::move(statement));
    // Statements without a start date come first, as nil sorts first.
    std::stable_sort(statements.begin(), statements.end(), [](const auto& left, const auto& right) {
        const auto a = left->startDate();
        const auto b = right->startDate();
        return b && (!a || *a < *b);
    });
    return statements;
}

std::shared_ptr<ORVCAccountingStatement> insertNewStatementWithStartDate(ORVCAccountingAccountBase& account,
                                                                         const std::optional<orv::Date>& startDate,
                                                                         const std::optional<orv::Date>& endDate, const QString& uniqueID,
                                                                         orv::Error* error)
{
    auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(
        std::static_pointer_cast<ORVCAccountingAccountBase>(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this())));
    if (!primary) {
        orv::setError(error, orv::Error::make(kORVAccountModelErrorsDomain, ORVCAccountingAccountClassChangeNotAllowedError, QString()));
        return nullptr;
    }
    return ORVCAccountingStatement::insertNewStatementForAccount(primary, startDate, endDate, uniqueID, account.managedObjectContext(),
                                                                 error);
}

std::optional<orv::Date> transactionDateForDate(const ORVCAccountingAccountBase& account, bool before,
                                                const std::optional<orv::Date>& referenceDate, bool inclusive)
{
    const auto context = account.managedObjectContext();
    if (!context)
        return std::nullopt;
    // Searching the transactions for one with a line item of the account walks the date index
    // from the reference through every transaction between it and the account's nearest row: for
    // a rarely used account, the whole document. The store's own read of the account's edge row,
    // with this context's few changes laid over it, costs the same wherever its rows lie.
    if (referenceDate)
        if (const auto date = accountRegisterDateFromStoredEdge(account, *context, {before, *referenceDate, inclusive}))
            return *date;
    QString format = QStringLiteral("ANY lineItems.pAccount == %@");
    QVariantList arguments{accountRegisterVariant(account)};
    if (referenceDate) {
        const QString comparison =
            before ? (inclusive ? QStringLiteral("<=") : QStringLiteral("<")) : (inclusive ? QStringLiteral(">=") : QStringLiteral(">"));
        format = QStringLiteral("pDate %1 %@ AND ").arg(comparison) + format;
        arguments.prepend(QVariant::fromValue(*referenceDate));
    }
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), !before)});
    request.setFetchLimit(1);
    const auto found = orvcExecuteFetchRequest(*context, request);
    if (!found || found->isEmpty())
        return std::nullopt;
    const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(found->first());
    return transaction ? transaction->date() : std::nullopt;
}

std::optional<orv::Date> firstDateWithoutRunningBalance(const ORVCAccountingAccountBase& account, orv::Error* error)
{
    ORVCAccountingRegisterQuery query;
    query.condition = QStringLiteral("pRunningBalance == nil");
    query.fetchLimit = 1;
    const auto rows = orderedRegisterRows(account, query, error);
    return rows && !rows->lineItems.isEmpty() ? accountRegisterTransactionDate(rows->lineItems.first()) : std::nullopt;
}

std::optional<orv::Date> oldestTransactionDate(const ORVCAccountingAccountBase& account)
{
    return transactionDateForDate(account, false, std::nullopt, true);
}

std::optional<orv::Date> newestTransactionDate(const ORVCAccountingAccountBase& account)
{
    return transactionDateForDate(account, true, std::nullopt, true);
}

std::optional<qint64> lastTransactionNumber(const ORVCAccountingAccountBase& account)
{
    ORVCAccountingRegisterQuery query;
    query.condition = QStringLiteral("pTransaction.pCheckNumber != nil AND pTransaction.pCheckNumber != 0");
    const auto checks = accountRegisterList(account, query);
    return checks.isEmpty() ? std::nullopt : accountRegisterCheckNumber(checks.last());
}

std::optional<qint64> nextTransactionNumberAvailableAfter(const ORVCAccountingAccountBase& account, const std::optional<qint64>& number)
{
    ORVCAccountingRegisterQuery query;
    qint64 start = 0;
    if (number) {
        query.condition = QStringLiteral("pTransaction.pCheckNumber != nil AND pTransaction.pCheckNumber > %@");
        query.conditionArguments = {*number};
        start = *number;
    } else {
        query.condition = QStringLiteral("pTransaction.pCheckNumber != nil AND pTransaction.pCheckNumber != 0");
    }
    const auto rows = orderedRegisterRows(account, query);
    if (!rows)
        return std::nullopt;
    QList<qint64> used;
    used.reserve(rows->lineItems.size());
    for (const auto& lineItem : rows->lineItems)
        if (const auto check = accountRegisterCheckNumber(lineItem))
            used.append(*check);
    if (!number && !used.isEmpty())
        start = used.last(); // the most recent check in register order
    std::sort(used.begin(), used.end());
    qint64 next = 0;
    if (__builtin_add_overflow(start, qint64(1), &next))
        return std::nullopt;
    for (const qint64 check : used) {
        if (check > next)
            break;
        if (check == next && __builtin_add_overflow(next, qint64(1), &next))
            return std::nullopt;
    }
    return next;
}

orv::Decimal balanceByDate(const ORVCAccountingAccountBase& account, const orv::Date& date)
{
    const auto prior = transactionDateForDate(account, true, date, false);
    if (!prior)
        return orv::Decimal();
    const auto lineItems = orderedLineItemsBetweenStartDate(account, prior, date, std::nullopt, false);
    if (lineItems.isEmpty())
        return orv::Decimal();
    return lineItems.last()->runningBalance().value_or(orv::Decimal());
}

QList<orv::Decimal> balanceByDates(const ORVCAccountingAccountBase& account, const QList<orv::Date>& dates)
{
    QList<orv::Decimal> balances;
    if (dates.isEmpty())
        return balances;
    const auto context = account.managedObjectContext();
    if (!context)
        return QList<orv::Decimal>(dates.size());
    const orv::Date first = dates.first();
    const orv::Date last = dates.last();
    const std::optional<orv::Date> prior = transactionDateForDate(account, true, first, false);
    // The rows from the last transaction before the first date up to the last date. A bound that
    // leaves no row out is not given: with both a lower and an upper date the store's planner,
    // which cannot tell how much of the document the range holds, may read every transaction of
    // the range through the date index instead of the account's own rows (over ten years of a
    // large analysed document, about three times slower). One bound always stays, so rows
    // without a date are left out as before.
    const bool startLeavesRowsOut = prior.has_value();
    const bool endLeavesRowsOut = transactionDateForDate(account, false, last, true).has_value();
    ORVCAccountingRegisterQuery query;
    if (startLeavesRowsOut || !endLeavesRowsOut)
        query.startDate = prior.value_or(first);
    if (endLeavesRowsOut)
        query.endDate = last;
    // The stored running balances and dates alone, without making an object per row; with
    // unsaved changes the rows are read as objects, which see them.
    if (const auto stored = orvcFetchStoredRegisterBalances(account, *context, query)) {
        accountRegisterBalancesAtDates(
            *stored, dates, balances, [](const ORVCAccountingRegisterBalanceRow& row) { return row.date; },
            [](const ORVCAccountingRegisterBalanceRow& row) { return row.runningBalance; });
        return balances;
    }
    const auto lineItems = accountRegisterList(account, query);
    accountRegisterBalancesAtDates(lineItems, dates, balances, accountRegisterTransactionDate,
                                   [](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) { return lineItem->runningBalance(); });
    return balances;
}

std::optional<QList<orv::Decimal>> balancesOfAccountsByDate(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts,
                                                            const orv::Date& date, orv::Error* error)
{
    QList<orv::Decimal> balances(accounts.size());
    // The accounts of each context are read together (ordinarily there is one context).
    QHash<orv::ManagedObjectContext*, QList<qsizetype>> byContext;
    QHash<orv::ManagedObjectContext*, std::shared_ptr<orv::ManagedObjectContext>> contexts;
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        const auto context = accounts[index] ? accounts[index]->managedObjectContext() : nullptr;
        if (!context)
            continue;
        byContext[context.get()].append(index);
        contexts.insert(context.get(), context);
    }
    ORVCAccountingRegisterQuery query;
    query.endDate = date; // strictly before the instant
    for (auto it = byContext.cbegin(); it != byContext.cend(); ++it) {
        QList<std::shared_ptr<ORVCAccountingAccountBase>> members;
        members.reserve(it.value().size());
        for (const qsizetype index : it.value())
            members.append(accounts[index]);
        // The stored balances alone where the store can answer; the line items otherwise (they
        // see unsaved changes).
        if (const auto stored = orvcFetchStoredLastRunningBalances(members, *contexts.value(it.key()), query)) {
            for (qsizetype member = 0; member < members.size(); ++member)
                balances[it.value()[member]] = stored->at(member);
            continue;
        }
        const auto last = orvcFetchLastRegisterLineItems(members, *contexts.value(it.key()), query, error);
        if (!last)
            return std::nullopt;
        for (qsizetype member = 0; member < members.size(); ++member)
            if (const auto& lineItem = last->at(member))
                balances[it.value()[member]] = lineItem->runningBalance().value_or(orv::Decimal());
    }
    return balances;
}

std::shared_ptr<ORVCAccountingLineItem> insertNewTransactionOfType(ORVCAccountingAccountBase& account,
                                                                   const std::shared_ptr<ORVCAccountingTransactionType>& type,
                                                                   const std::optional<orv::Date>& date,
                                                                   const std::optional<orv::Decimal>& amount, orv::Error* error)
{
    if (auto* events = dynamic_cast<ORVCAccountingAccountRegisterEvents*>(&account))
        return events->insertNewTransactionOfType(type, date, amount, error);
    orv::setError(error, orv::Error::make(kORVAccountModelErrorsDomain, ORVCAccountingAccountClassChangeNotAllowedError, QString()));
    return nullptr;
}

void moveLineItem(ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                  const std::shared_ptr<ORVCAccountingLineItem>& target, bool before)
{
    const auto movedDate = accountRegisterTransactionDate(lineItem);
    const auto context = account.managedObjectContext();
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    if (!movedDate || !target || !accountingContext)
        return;
    const orv::Calendar calendar = accountingContext->contextCalendar();
    const orv::Date dayStart = calendar.startOfDay(*movedDate);
    const auto onDay = [&](const std::shared_ptr<ORVCAccountingLineItem>& item) {
        const auto date = accountRegisterTransactionDate(item);
        return date && calendar.startOfDay(*date) == dayStart;
    };

    // The day's run in the register is every line item of the day (the register is in date
    // order), so only that day is read. A target on another day leaves the run empty.
    ORVCAccountingRegisterQuery query;
    query.startDate = dayStart;
    query.endDate = calendar.startOfDay(dayStart.addingTimeInterval(36 * 3600.0)); // the next day, whatever its length
    const auto rows = orderedRegisterRows(account, query);
    if (!rows)
        return;
    ORVCAccountingLineItemRefs day;
    if (onDay(target) && rows->lineItems.contains(target))
        for (const auto& item : rows->lineItems)
            if (item != lineItem)
                day.append(item);

    const qsizetype targetPosition = day.indexOf(target);
    if (before) {
        if (targetPosition >= 0)
            day.insert(targetPosition, lineItem);
        else if (!day.isEmpty())
            day.insert(day.size() - 1, lineItem);
    } else {
        day.insert(targetPosition >= 0 ? targetPosition + 1 : day.size(), lineItem);
    }

    account.willChangeValueForKey(QStringLiteral("orderedLineItems"));
    for (qsizetype i = 0; i < day.size(); ++i) {
        orv::Error failure;
        if (!day[i]->setIntraDaySortIndex(i, &failure))
            ORVFLog("Could not reorder a line item: %1", failure.debugDescription());
        if (const auto transaction = day[i]->transaction(); transaction && !transaction->setDate(dayStart, &failure))
            ORVFLog("Could not date a reordered transaction: %1", failure.debugDescription());
    }
    if (auto* events = dynamic_cast<ORVCAccountingAccountRegisterEvents*>(&account))
        events->setNeedsBalanceRecalcForDate(dayStart);
    account.didChangeValueForKey(QStringLiteral("orderedLineItems"));
}
