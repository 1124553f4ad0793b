/*
 * Finds the line items a budget report counts and groups them by account, with amounts and
 * currencies ready to total. Two fetch requests serve both ways of reading, and their order
 * matters: the touching transactions are read first, then the line items, of which those with
 * another transaction are dropped. The stored-value way reads columns and makes line items only
 * where security data is involved; the object way works on fetched objects and is the fallback.
 * Both produce BudgetReportRow lists, sorted and split by one shared function. The currency
 * functions at the end convert only at a stored rate.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingPlainAmounts.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <algorithm>
#include <limits>

namespace {

// The range's condition on a date key path, with its arguments.
void budgetReportLoadingRange(const QString& dateKeyPath, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                              QStringList& conditions, QVariantList& arguments)
{
    // The range is half open: start counts, end does not. With the 1st of one month as start and
    // the 1st of the next as end, a transaction at the very start of the next month is left out,
    // so adjoining ranges never count it twice. A side without a date sets no limit.
    if (start) {
        conditions.append(dateKeyPath + QStringLiteral(" >= %@"));
        arguments.append(QVariant::fromValue(*start));
    }
    if (end) {
        // Each condition appended with a placeholder gets its argument appended at the same time,
        // since arguments are matched to placeholders by position once the conditions are joined.
        conditions.append(dateKeyPath + QStringLiteral(" < %@"));
        arguments.append(QVariant::fromValue(*end));
    }
}

// What both reads ask the store for: the range's transactions that touch a source account, and
// the line items of the accounts asked for in the range (adjustments left out).
struct BudgetReportRequests {
    orv::FetchRequest transactions{ORVCAccountingTransaction::EntityName};
    orv::FetchRequest lineItems{ORVCAccountingLineItem::EntityName};
};

// Builds both requests from the same range, so that they cannot disagree about it. None means that
// nothing can count, which the callers answer with an empty result without reading the store.
std::optional<BudgetReportRequests> budgetReportRequests(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                                         const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                                                         const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts,
                                                         bool withoutAccount)
{
    // Null entries in either list are skipped, so a list holding nothing but nulls is treated like
    // an empty one.
    QVariantList sources;
    for (const auto& source : sourceAccounts)
        if (source)
            sources.append(orv::variantFromObject(source));
    QVariantList wanted;
    for (const auto& account : accounts)
        if (account)
            wanted.append(orv::variantFromObject(account));
    // Without a source account no transaction can touch one. An empty account list alone is not
    // enough to stop: with withoutAccount set, the line items that have no account are still
    // wanted.
    if (sources.isEmpty() || (wanted.isEmpty() && !withoutAccount))
        return std::nullopt;
    BudgetReportRequests requests;
    // The transactions that touch a source account, in one read by their date index: they decide
    // which line items count. The subquery's count is tested per transaction of the range; "ANY
    // lineItems.pAccount IN" would list every source line item of the document first (a plan for
    // an account's transactions, where no other index narrows the read).
    QStringList conditions;
    QVariantList arguments;
    budgetReportLoadingRange(QStringLiteral("pDate"), start, end, conditions, arguments);
    conditions.append(QStringLiteral("SUBQUERY(lineItems, $item, $item.pAccount IN %@).@count > 0"));
    // The list is wrapped in a QVariant to stay one argument for the one placeholder. Appending
    // the QVariantList itself would add its elements one by one and shift the arguments against
    // the placeholders.
    arguments.append(QVariant(sources));
    requests.transactions.setPredicate(*orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));

    // The line items of the accounts asked for. Unsorted: the store would sort through a second
    // join and a temporary table, which costs more than reading the rows; they are put in
    // register order from what is read.
    conditions.clear();
    // Both lists are used again for the second predicate. The arguments must be emptied together
    // with the conditions, or the transactions' arguments would fill the line items' placeholders.
    arguments.clear();
    budgetReportLoadingRange(QStringLiteral("pTransaction.pDate"), start, end, conditions, arguments);
    // The flag may be unset as well as NO; both mean an ordinary transaction, so both are let
    // through.
    conditions.append(QStringLiteral("(pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)"));
    // An empty list gets here only with withoutAccount set, because the check above has already
    // returned otherwise.
    if (wanted.isEmpty()) {
        conditions.append(QStringLiteral("pAccount == nil"));
    } else {
        // The parentheses keep the OR to the account test. Joined to the others by AND without
        // them, "pAccount == nil" would let in line items without an account from outside the
        // range, adjustments included.
        conditions.append(withoutAccount ? QStringLiteral("(pAccount IN %@ OR pAccount == nil)") : QStringLiteral("pAccount IN %@"));
        arguments.append(QVariant(wanted));
    }
    requests.lineItems.setPredicate(*orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    return requests;
}

// One counted line item as read, before it is put in register order and grouped.
struct BudgetReportRow {
    // Seconds since the reference date; minus infinity where the transaction has no date.
    double date;
    // None where no index is stored, which is kept apart from an index of 0.
    std::optional<qint64> index;
    std::optional<orv::Date> created;
    orv::ManagedObjectID id;
    orv::ManagedObjectID transaction; // only where the read made no line item
    std::shared_ptr<ORVCAccountingLineItem> lineItem; // only where the read made it
    // Null puts the row in the group of line items without an account.
    const ORVCAccountingAccountBase* account;
    // A bare pointer that owns nothing: the currency has to be in the result's held list for as
    // long as the groups are used.
    const ORVCAccountingCurrency* currency;
    orv::Decimal amount;
};

// Register order: transaction date, intra-day sort index, creation time (none first); ties keep
// the order read, as the register's own sort does. Then grouped by account.
void groupBudgetReportRows(QList<BudgetReportRow>& rows, bool madeLineItems,
                           ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems& loaded)
{
    // Three-way comparison of two optionals: 0 for equal or both none, -1 where the first comes
    // earlier, 1 where it comes later. None against 3 gives -1, 5 against 3 gives 1.
    const auto order = [](const auto& a, const auto& b) { return a == b ? 0 : (!a ? -1 : (!b ? 1 : (*a < *b ? -1 : 1))); };
    std::stable_sort(rows.begin(), rows.end(), [&](const BudgetReportRow& a, const BudgetReportRow& b) {
        // The index is looked at only for equal dates, and the creation time only for equal
        // indexes. Two rows without a date both hold minus infinity, compare equal here and go on
        // to the index like rows of the same date.
        if (a.date != b.date)
            return a.date < b.date;
        const int byIndex = order(a.index, b.index);
        return byIndex != 0 ? byIndex < 0 : order(a.created, b.created) < 0;
    });
    // The rows are sorted as a whole before they are split, so each group receives its rows
    // already in register order. The rows are used up by this, as their line items are moved out.
    for (auto& row : rows) {
        auto& group = row.account ? loaded.byAccount[row.account] : loaded.withoutAccount;
        // After a stored-value read the group's list of line items stays empty; the ids appended
        // below are then what identifies them.
        if (madeLineItems)
            group.lineItems.append(std::move(row.lineItem));
        group.append(row.id, row.transaction, row.date, row.amount, row.currency);
    }
}

// A stored row's value as an id, a decimal, a date: nil reads as none.
orv::ManagedObjectID budgetReportID(const QVariant& value)
{
    // A null id stands for a missing relationship, which later steps test with isNull or by
    // failing to find it.
    return value.isValid() ? value.value<orv::ManagedObjectID>() : orv::ManagedObjectID();
}

std::optional<orv::Decimal> budgetReportDecimal(const QVariant& value)
{
    // A missing amount or rate stays none and does not turn into zero, so that
    // orvcPlainAccountAmount can tell the two apart.
    return value.isValid() ? std::optional(value.value<orv::Decimal>()) : std::nullopt;
}

std::optional<orv::Date> budgetReportDate(const QVariant& value)
{
    return value.isValid() ? std::optional(value.value<orv::Date>()) : std::nullopt;
}

// A line item as the stored-value read found it.
struct StoredBudgetReportLineItem {
    // Account, currency and, for security line items, the amount are still open in the row after
    // the read; budgetReportRowsFromStoredValues fills them in.
    BudgetReportRow row;
    orv::ManagedObjectID account;
    orv::ManagedObjectID transactionCurrency;
    std::optional<orv::Decimal> transactionAmount;
    std::optional<orv::Decimal> exchangeRate;
    bool security = false; // its amounts may be the security data's: the line item answers them
};

// The columns the stored-value read asks for, in this order.
enum StoredBudgetReportColumn {
    StoredLineItemID,
    StoredTransaction,
    StoredDate,
    StoredIntraDaySortIndex,
    StoredCreationTime,
    StoredAccount,
    StoredTransactionAmount,
    StoredExchangeRate,
    StoredSecurityLineItem,
    StoredTransactionCurrency,
};

// The enum above indexes this list, so a column must be added, removed or moved in both at once.
// The third path, pTransaction.pDate, has index 2, which is StoredDate.
const QStringList& storedBudgetReportKeyPaths()
{
    static const QStringList keyPaths{orv::storedValueObjectIDKey,          QStringLiteral("pTransaction"),
                                      QStringLiteral("pTransaction.pDate"), QStringLiteral("pIntraDaySortIndex"),
                                      QStringLiteral("pCreationTime"),      QStringLiteral("pAccount"),
                                      QStringLiteral("pTransactionAmount"), QStringLiteral("pExchangeRate"),
                                      QStringLiteral("pSecurityLineItem"),  QStringLiteral("pTransaction.pCurrency")};
    return keyPaths;
}

// The stored line items of the request whose transaction is one of `touching`.
orv::StoredValueFetch::Status readStoredBudgetReportLineItems(orv::ManagedObjectContext& context, const orv::FetchRequest& request,
                                                              const QSet<orv::ManagedObjectID>& touching,
                                                              std::vector<StoredBudgetReportLineItem>& read)
{
    const auto visit = [&](const orv::StoredValueRow& row) {
        const orv::ManagedObjectID transaction = budgetReportID(row.value(StoredTransaction));
        // The request limits line items by range and account but not by source account; that test
        // is made here against the ids from the first read. Rows that fail it are dropped before
        // anything is stored for them.
        if (!touching.contains(transaction))
            return;
        StoredBudgetReportLineItem& item = read.emplace_back();
        item.row.transaction = transaction;
        const auto date = budgetReportDate(row.value(StoredDate));
        // Minus infinity sorts a line item without a date before all dated ones and, unlike NaN,
        // still equals itself, which the sort needs for a consistent order.
        item.row.date = date ? date->timeIntervalSinceReferenceDate() : -std::numeric_limits<double>::infinity();
        if (const QVariant index = row.value(StoredIntraDaySortIndex); index.isValid())
            item.row.index = index.toLongLong();
        item.row.created = budgetReportDate(row.value(StoredCreationTime));
        item.row.id = budgetReportID(row.value(StoredLineItemID));
        item.account = budgetReportID(row.value(StoredAccount));
        item.transactionCurrency = budgetReportID(row.value(StoredTransactionCurrency));
        item.transactionAmount = budgetReportDecimal(row.value(StoredTransactionAmount));
        item.exchangeRate = budgetReportDecimal(row.value(StoredExchangeRate));
        // Whether there is a link to security data is all that matters here; its id is not kept.
        item.security = row.value(StoredSecurityLineItem).isValid();
    };
    orv::Error error;
    return orv::visitStoredValues(context, request, storedBudgetReportKeyPaths(), visit, &error).status;
}

// Account and currency of each stored line item, and its account amount: from its stored amounts
// where no security data can lock them, else from the line item itself (made for that).
QList<BudgetReportRow> budgetReportRowsFromStoredValues(orv::ManagedObjectContext& context, std::vector<StoredBudgetReportLineItem>& read,
                                                        const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts,
                                                        QList<orv::ManagedObjectRef>& held)
{
    // Each account's currency is looked up once here and not once per line item. The bare account
    // pointers come from the caller's list, which owns the accounts.
    QHash<orv::ManagedObjectID, std::pair<const ORVCAccountingAccountBase*, std::shared_ptr<ORVCAccountingCurrency>>> accountsByID;
    for (const auto& account : accounts)
        if (account)
            accountsByID.insert(account->objectID(), {account.get(), account->currency()});
    QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingCurrency>> transactionCurrencies;
    QList<orv::ManagedObjectID> securityIDs;
    QList<BudgetReportRow> rows;
    rows.reserve(qsizetype(read.size()));
    for (StoredBudgetReportLineItem& item : read) {
        // The request lets through only accounts asked for or none at all, so an id that is not
        // found here means a line item without an account.
        const auto account = accountsByID.constFind(item.account);
        const bool hasAccount = account != accountsByID.cend();
        std::shared_ptr<ORVCAccountingCurrency> currency = hasAccount ? account->second : nullptr;
        // The account's currency goes first and the transaction's is the substitute, the same
        // choice the object way makes. The map keeps what was found for each currency id, a failed
        // cast included, so the context is asked once per id.
        if (!currency && !item.transactionCurrency.isNull()) {
            auto found = transactionCurrencies.find(item.transactionCurrency);
            if (found == transactionCurrencies.end())
                found = transactionCurrencies.insert(
                    item.transactionCurrency,
                    std::dynamic_pointer_cast<ORVCAccountingCurrency>(context.objectWithID(item.transactionCurrency)));
            currency = *found;
        }
        item.row.account = hasAccount ? account->first : nullptr;
        item.row.currency = currency.get();
        // Line items with security data are only noted here, so that they can be made together in
        // one call after the loop instead of one at a time.
        if (item.security)
            securityIDs.append(item.row.id);
        else
            item.row.amount = orvcPlainAccountAmount(item.transactionAmount, item.exchangeRate, currency);
        // The row keeps just a bare pointer to the currency; this entry in the result's held list
        // is what keeps it alive.
        if (currency)
            held.append(currency);
        // One row is appended for each stored item, without exception. The loop below relies on
        // rows[i] belonging to read[i].
        rows.append(std::move(item.row));
    }
    if (!securityIDs.isEmpty()) {
        QHash<orv::ManagedObjectID, orv::Decimal> securityAmounts;
        for (const auto& object : context.objectsWithIDs(securityIDs))
            if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                securityAmounts.insert(lineItem->objectID(), lineItem->accountAmount());
        // Only the row was moved out of each stored item, so its security flag can still be read.
        // With three items of which the second has security data, only rows[1] gets its amount
        // here.
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (read[size_t(i)].security)
                rows[i].amount = securityAmounts.value(rows[i].id);
    }
    return rows;
}

} // namespace

// Tries the stored values first and falls back to objects. The optional has three outcomes: none
// means the values cannot answer, a null pointer means the read failed, and anything else is the
// result.
std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>
orvcLoadBudgetReportLineItems(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                              const std::optional<orv::Date>& end, const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                              const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount)
{
    auto read = orvcReadBudgetReportStoredLineItems(context, start, end, sourceAccounts, accounts, withoutAccount);
    if (!read)
        return orvcLoadBudgetReportLineItemObjects(context, start, end, sourceAccounts, accounts, withoutAccount);
    // A failed read is reported as it is and not tried again through objects.
    if (!*read)
        return nullptr;
    auto loaded = std::const_pointer_cast<ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>(*read);
    // Lets a result without line item objects fetch them later with the same arguments. The
    // context is captured weakly, so a kept result does not keep it alive; once the context is
    // gone the answer is null. The account lists are captured as copies, which keeps the accounts
    // themselves alive.
    loaded->readObjects = [weakContext = context.weak_from_this(), start, end, sourceAccounts, accounts, withoutAccount] {
        const auto held = weakContext.lock();
        return held ? orvcLoadBudgetReportLineItemObjects(*held, start, end, sourceAccounts, accounts, withoutAccount) : nullptr;
    };
    return loaded;
}

std::optional<std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>>
orvcReadBudgetReportStoredLineItems(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                                    const std::optional<orv::Date>& end,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount)
{
    using Status = orv::StoredValueFetch::Status;
    using Loaded = ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems;
    const auto requests = budgetReportRequests(start, end, sourceAccounts, accounts, withoutAccount);
    // Nothing to count is a valid answer, so it is an empty result and neither null nor none.
    if (!requests)
        return std::make_shared<const Loaded>();
    // Holds only ids, so no transaction object is made for the test.
    QSet<orv::ManagedObjectID> touching;
    orv::Error error;
    const Status transactions = orv::visitStoredValues(
                                    context, requests->transactions, {orv::storedValueObjectIDKey},
                                    [&](const orv::StoredValueRow& row) { touching.insert(budgetReportID(row.value(0))); }, &error)
                                    .status;
    // A failure becomes an optional holding a null pointer; any other status that is not an answer
    // becomes none, which sends orvcLoadBudgetReportLineItems to the objects.
    if (transactions != Status::Answered)
        return transactions == Status::Failed ? std::optional(nullptr) : std::nullopt;
    std::vector<StoredBudgetReportLineItem> read;
    const Status lineItems = readStoredBudgetReportLineItems(context, requests->lineItems, touching, read);
    if (lineItems != Status::Answered)
        return lineItems == Status::Failed ? std::optional(nullptr) : std::nullopt;
    auto loaded = std::make_shared<Loaded>();
    // The held list is passed in to be filled, since the rows point to currencies that nothing
    // else in the result owns.
    QList<BudgetReportRow> rows = budgetReportRowsFromStoredValues(context, read, accounts, loaded->held);
    groupBudgetReportRows(rows, false, *loaded);
    return loaded;
}

std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>
orvcLoadBudgetReportLineItemObjects(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                                    const std::optional<orv::Date>& end,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount)
{
    auto loaded = std::make_shared<ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>();
    const auto requests = budgetReportRequests(start, end, sourceAccounts, accounts, withoutAccount);
    if (!requests)
        return loaded;
    // The touching transactions are kept loaded: the line items then find them instead of
    // faulting each.
    auto touching = context.executeFetchRequest(requests->transactions);
    if (!touching)
        return nullptr;
    // Transactions are compared by address, which relies on the context giving the same object for
    // the same transaction in both fetches.
    QSet<const orv::ManagedObject*> touchingSources;
    for (const auto& transaction : *touching)
        touchingSources.insert(transaction.get());
    // The addresses have to be collected before this move, which empties the fetched list. They
    // stay valid because only the shared pointers move, not the transactions.
    loaded->held = std::move(*touching);
    const auto fetched = context.executeFetchRequest(requests->lineItems);
    if (!fetched)
        return nullptr;

    QList<BudgetReportRow> rows;
    rows.reserve(fetched->size());
    // Amounts round by their account's (or transaction's) currency: held, so that it is not read
    // again, and its rounding made again, for every amount.
    QSet<orv::ManagedObjectRef> currencies;
    // An account without a currency is remembered too, as a null entry, and its line items then
    // take the currency of their own transaction.
    QHash<const ORVCAccountingAccountBase*, std::shared_ptr<ORVCAccountingCurrency>> accountCurrencies;
    for (const auto& object : *fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // Skips objects that are not line items, line items without a transaction, and those whose
        // transaction touches no source account.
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
        // Read as a raw value so that an unset index can be told from 0, as in the stored-value
        // way.
        const QVariant index = lineItem->primitiveValueForKey(QStringLiteral("pIntraDaySortIndex"));
        const orv::ManagedObjectID id = lineItem->objectID();
        const orv::Decimal amount = lineItem->accountAmount();
        // The id and amount are read beforehand because the line item is moved away in this list.
        // Braces evaluate from left to right, so creationTime is still called before the move; the
        // order of these fields must stay that way.
        rows.append({date ? date->timeIntervalSinceReferenceDate() : -std::numeric_limits<double>::infinity(),
                     index.isValid() ? std::optional(index.toLongLong()) : std::nullopt,
                     lineItem->creationTime(),
                     id,
                     {},
                     std::move(lineItem),
                     account.get(),
                     currency.get(),
                     amount});
    }
    loaded->held += currencies.values();
    groupBudgetReportRows(rows, true, *loaded);
    return loaded;
}

std::optional<orv::Decimal> orvcBudgetReportConvertedAmount(const std::optional<orv::Decimal>& amount,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& from,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& to)
{
    // A missing amount stays none, and without a target currency the amount is passed on
    // unconverted.
    if (!amount || !to)
        return amount;
    if (!from)
        return std::nullopt;
    // Currencies are compared by unique id and not by address, so two objects for the same
    // currency need no rate.
    if (from->uniqueId() == to->uniqueId())
        return amount;
    const auto context = accountingContext(*to);
    const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
    const auto rate = exchange ? exchange->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
    // This has to come before the exchange below. For 100 without a stored rate the service would
    // answer 100 in the other currency; here the answer is none.
    if (!rate || !rate->exchangeRate())
        return std::nullopt;
    const auto info = to->currencyInfo();
    return exchange->amountByExchangingAmount(amount, from->uniqueId(), info.get());
}

ORVCAccountingExchangeRateHandler orvcBudgetReportExchangeRateHandler()
{
    return [](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
              const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        // Unlike the conversion above, a missing target gives none here, as a rate needs both
        // currencies.
        if (!from || !to)
            return std::nullopt;
        if (from->uniqueId() == to->uniqueId())
            return orv::Decimal::one();
        // The context is taken from the target currency. If it, the exchange service or the rate
        // is missing, the answer is none. The date the handler is given is not used.
        const auto context = accountingContext(*to);
        const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
        const auto rate = exchange ? exchange->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
        return rate ? rate->exchangeRate() : std::nullopt;
    };
}
