/*
 * Builds a transaction report's lines from stored columns, making line items as objects only where
 * their amounts call for it. readLineItemReportStoredLines uses a StoredLinesReader for one call:
 * run() loads the fetched transactions, then goes through them in chunks, loading a chunk's line
 * items, sorting them into groups by transaction and letting bestLineItem choose from each group.
 * A transaction is known by its place in the fetch's order, which ties together the flat key
 * arrays, the sort and the order of the answer. makeObjects comes last, as it completes lines
 * already collected. If the store does not answer a read, the whole result is dropped.
 */
#include "Reports/Presenters/ORVLineItemReportStoredLines.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingPlainAmounts.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// The transactions whose line items one read asks for.
constexpr qsizetype storedLinesChunk = 1000;

// Where each of the register's order keys is read: of the transaction ("pTransaction.pDate" is
// its "pDate") or of the line item itself, by its place among that read's key paths.
struct StoredLinesRegisterKey {
    // The two kinds of key are counted apart: the order pTransaction.pDate, pCreationTime,
    // pTransaction.pTitle gives {true, 0}, {false, 0}, {true, 1}.
    bool ofTransaction = false;
    int column = 0;
};

// Includes the dot, so that cutting the prefix off leaves a key path of the transaction itself.
const QString storedLinesTransactionPrefix = QStringLiteral("pTransaction.");

// What the choice of a transaction's line item and its amount need of an account.
struct StoredLinesAccount {
    // Null when the identifier leads to no account; accountFor keeps such entries too, so that it
    // looks them up only once.
    std::shared_ptr<ORVCAccountingAccountBase> account;
    std::shared_ptr<ORVCAccountingCurrency> currency;
    bool balanceSheet = false;
    bool source = false;
};

// One stored line item of a fetched transaction.
struct StoredLineItem {
    qsizetype transaction = 0; // its place in the fetch's order
    orv::ManagedObjectID id;
    orv::ManagedObjectID account;
    std::optional<orv::Decimal> transactionAmount;
    std::optional<orv::Decimal> exchangeRate;
    std::optional<orv::Date> creationTime;
    bool security = false;
    size_t registerKeys = 0; // where its own keys of the register's order start in the chunk's keys
};

// One fetched transaction.
struct StoredTransaction {
    orv::ManagedObjectID id;
    orv::ManagedObjectID currency;
    QString title;
};

// Creation order, as the transaction orders its line items: no time first, then by time, ties by key.
bool storedLineCreatedBefore(const StoredLineItem& a, const StoredLineItem& b)
{
    // Comparing places first leaves a transaction's line items side by side, which the grouping in
    // run() depends on.
    if (a.transaction != b.transaction)
        return a.transaction < b.transaction;
    // Two missing times count as equal and go on to the key. With only a's missing the answer is
    // true, with only b's missing it is false, which keeps the order strict as std::sort requires.
    if (a.creationTime != b.creationTime)
        return !a.creationTime || (b.creationTime && *a.creationTime < *b.creationTime);
    return a.id.primaryKey() < b.id.primaryKey();
}

class StoredLinesReader {
public:
    StoredLinesReader(orv::ManagedObjectContext& context, const ORVLineItemReportStoredRead& read) : m_context(context), m_read(read)
    {
        for (const auto& account : read.sourceAccounts)
            if (account)
                m_sourceIDs.insert(account->objectID());
        // Splits the register's order keys over the two reads, while m_registerKeys keeps their
        // sequence. The column is the list's size before the append, which is the place the key
        // path is about to take.
        for (const orv::SortDescriptor& descriptor : orderedLineItemSortDescriptors()) {
            const bool ofTransaction = descriptor.key().startsWith(storedLinesTransactionPrefix);
            QStringList& keyPaths = ofTransaction ? m_transactionKeyPaths : m_lineItemKeyPaths;
            m_registerKeys.push_back({ofTransaction, int(keyPaths.size())});
            keyPaths.append(ofTransaction ? descriptor.key().mid(storedLinesTransactionPrefix.size()) : descriptor.key());
        }
    }

    std::optional<QList<ORVLineItemReportStoredLine>> run(bool* cancelled);

private:
    bool readTransactions();
    bool readLineItems(qsizetype first, std::vector<StoredLineItem>& items);
    const StoredLineItem* bestLineItem(const StoredLineItem* begin, const StoredLineItem* end);
    const StoredLinesAccount* accountFor(const orv::ManagedObjectID& id);
    std::shared_ptr<ORVCAccountingCurrency> currencyFor(const orv::ManagedObjectID& id);
    void makeObjects(QList<ORVLineItemReportStoredLine>& lines);

    // Both are references, so the context and the read must outlive the reader.
    orv::ManagedObjectContext& m_context;
    const ORVLineItemReportStoredRead& m_read;
    QSet<orv::ManagedObjectID> m_sourceIDs;
    std::vector<StoredLinesRegisterKey> m_registerKeys;
    QStringList m_transactionKeyPaths; // read after the transaction's own columns
    QStringList m_lineItemKeyPaths; // read after the line item's own columns
    // One flat array with a fixed stride: with two key paths, the transaction at place 3 has its
    // values at 6 and 7.
    std::vector<QVariant> m_transactionKeys; // m_transactionKeyPaths' values of each transaction in turn
    // Refilled for each chunk, so the registerKeys offset of a StoredLineItem holds only until the
    // next readLineItems.
    std::vector<QVariant> m_lineItemKeys; // m_lineItemKeyPaths' values of the chunk's line items
    std::vector<StoredTransaction> m_transactions;
    QHash<qint64, qsizetype> m_placeOfTransaction; // by key: every transaction is of one table
    // Keeps the accounts and their currencies alive while the reader works, besides saving
    // repeated lookups.
    QHash<orv::ManagedObjectID, StoredLinesAccount> m_accounts;
    QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingCurrency>> m_currencies;
    // Lines whose amounts wait for makeObjects. Places are kept, not pointers, as the list is
    // still growing when they are noted.
    std::vector<qsizetype> m_securityLines; // places in the answer
};

// Fills m_transactions and m_transactionKeys in the fetch's order, then the map from key to place.
// After false these may hold part of an answer, so run() gives up without using them.
bool StoredLinesReader::readTransactions()
{
    QStringList keyPaths{orv::storedValueObjectIDKey, QStringLiteral("pCurrency")};
    if (m_read.readsTitles)
        keyPaths.append(QStringLiteral("pTitle"));
    // Column 2 is the title only when titles are read, so the order keys start at 2 or 3; the
    // start must be taken before they are added to the list.
    const int firstKeyColumn = int(keyPaths.size());
    keyPaths += m_transactionKeyPaths;
    const orv::StoredValueFetch fetched =
        orv::visitStoredValues(m_context, m_read.transactions, keyPaths, [&](const orv::StoredValueRow& row) {
            StoredTransaction& transaction = m_transactions.emplace_back();
            transaction.id = row.value(0).value<orv::ManagedObjectID>();
            if (const QVariant currency = row.value(1); currency.isValid())
                transaction.currency = currency.value<orv::ManagedObjectID>();
            if (m_read.readsTitles)
                transaction.title = row.value(2).toString();
            // Pushes a value for every key path, an invalid one included, since run() finds a
            // value by multiplying the place by the number of key paths.
            for (int key = 0; key < m_transactionKeyPaths.size(); ++key)
                m_transactionKeys.push_back(row.value(firstKeyColumn + key));
        });
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return false;
    m_placeOfTransaction.reserve(qsizetype(m_transactions.size()));
    for (size_t place = 0; place < m_transactions.size(); ++place)
        m_placeOfTransaction.insert(m_transactions[place].id.primaryKey(), qsizetype(place));
    return true;
}

// The line items of the chunk of transactions from `first`, in their transactions' order and
// each transaction's creation order.
bool StoredLinesReader::readLineItems(qsizetype first, std::vector<StoredLineItem>& items)
{
    // Emptied together, because the items hold offsets into m_lineItemKeys.
    items.clear();
    m_lineItemKeys.clear();
    QVariantList chunk;
    // The last chunk is cut short: 2,300 transactions are read as places 0 to 999, 1000 to 1999
    // and 2000 to 2299.
    const qsizetype end = std::min(qsizetype(m_transactions.size()), first + storedLinesChunk);
    for (qsizetype place = first; place < end; ++place)
        chunk.append(QVariant::fromValue(m_transactions[size_t(place)].id));
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction IN %@"), {QVariant(chunk)}));
    const auto idOf = [](const QVariant& value) { return value.isValid() ? value.value<orv::ManagedObjectID>() : orv::ManagedObjectID(); };
    const auto decimalOf = [](const QVariant& value) {
        return value.isValid() ? std::optional(value.value<orv::Decimal>()) : std::nullopt;
    };
    // Must equal the number of fixed columns listed below (0 to 6); the visitor reads them by
    // position and the register's keys follow.
    constexpr int firstKeyColumn = 7;
    const orv::StoredValueFetch fetched =
        orv::visitStoredValues(m_context, request,
                               QStringList{orv::storedValueObjectIDKey, QStringLiteral("pTransaction"), QStringLiteral("pAccount"),
                                           QStringLiteral("pTransactionAmount"), QStringLiteral("pExchangeRate"),
                                           QStringLiteral("pCreationTime"), QStringLiteral("pSecurityLineItem")}
                                   + m_lineItemKeyPaths,
                               [&](const orv::StoredValueRow& row) {
                                   const auto place = m_placeOfTransaction.constFind(idOf(row.value(1)).primaryKey());
                                   // A row whose transaction was not fetched is left out before
                                   // anything is stored for it, so that items and keys stay in
                                   // step.
                                   if (place == m_placeOfTransaction.cend())
                                       return;
                                   StoredLineItem& item = items.emplace_back();
                                   item.transaction = *place;
                                   item.id = idOf(row.value(0));
                                   item.account = idOf(row.value(2));
                                   // A missing amount or rate stays missing rather than becoming
                                   // zero, and orvcPlainAccountAmount is handed the difference.
                                   item.transactionAmount = decimalOf(row.value(3));
                                   item.exchangeRate = decimalOf(row.value(4));
                                   if (const QVariant time = row.value(5); time.isValid())
                                       item.creationTime = time.value<orv::Date>();
                                   // Only the presence of a value counts here.
                                   item.security = row.value(6).isValid();
                                   // Taken before the item's keys are pushed, so it points at the
                                   // first of them: with three key paths, the third item stored
                                   // starts at 6.
                                   item.registerKeys = m_lineItemKeys.size();
                                   for (int key = 0; key < m_lineItemKeyPaths.size(); ++key)
                                       m_lineItemKeys.push_back(row.value(firstKeyColumn + key));
                               });
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return false;
    // The sort moves the items but not their keys; each item carries its offset along and still
    // finds them.
    std::sort(items.begin(), items.end(), storedLineCreatedBefore);
    return true;
}

// Looks an account up once and answers from m_accounts afterwards, with null for a null identifier
// or one that gives no account. The pointer leads into the hash, so use it before asking for
// another account: an insert may move the entries.
const StoredLinesAccount* StoredLinesReader::accountFor(const orv::ManagedObjectID& id)
{
    if (id.isNull())
        return nullptr;
    auto found = m_accounts.find(id);
    if (found == m_accounts.end()) {
        StoredLinesAccount known;
        known.account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(m_context.objectWithID(id));
        if (known.account) {
            known.currency = known.account->currency();
            known.balanceSheet = known.account->accountKind() == ORVCAccountKindBalanceSheet;
            known.source = m_sourceIDs.contains(id);
        }
        found = m_accounts.insert(id, known);
    }
    return found->account ? &*found : nullptr;
}

// Caches like accountFor, null results included, but returns a shared pointer that later inserts
// do not affect.
std::shared_ptr<ORVCAccountingCurrency> StoredLinesReader::currencyFor(const orv::ManagedObjectID& id)
{
    if (id.isNull())
        return nullptr;
    auto found = m_currencies.find(id);
    if (found == m_currencies.end())
        found = m_currencies.insert(id, std::dynamic_pointer_cast<ORVCAccountingCurrency>(m_context.objectWithID(id)));
    return *found;
}

// The transaction's main line item (its first security line item in a balance-sheet account,
// else the largest outflow of those accounts, else the first of them), or a sibling in a source
// account where the main one is in none.
const StoredLineItem* StoredLinesReader::bestLineItem(const StoredLineItem* begin, const StoredLineItem* end)
{
    const StoredLineItem* main = nullptr;
    const StoredLineItem* firstCandidate = nullptr;
    const StoredLineItem* largestOutflow = nullptr;
    for (const StoredLineItem* item = begin; item != end; ++item) {
        const StoredLinesAccount* account = accountFor(item->account);
        if (!account || !account->balanceSheet)
            continue;
        // Ends the search at once and outranks candidates already seen, whatever their amounts.
        if (item->security) {
            main = item;
            break;
        }
        if (!firstCandidate)
            firstCandidate = item;
        // A missing amount counts as zero, so its item can be the first candidate but not an
        // outflow. The strict comparison leaves the earlier of two equal outflows in place.
        const orv::Decimal amount = item->transactionAmount.value_or(orv::Decimal());
        if (amount.sign() < 0 && (!largestOutflow || amount < largestOutflow->transactionAmount.value_or(orv::Decimal())))
            largestOutflow = item;
    }
    if (!main)
        main = largestOutflow ? largestOutflow : firstCandidate;
    // The account needs no null check: main was chosen only after accountFor had found its
    // account, and that answer is cached.
    if (!main || accountFor(main->account)->source)
        return main;
    // A sibling needs only a source account, of whatever kind; the earliest one wins. Without one,
    // the main line item stands although its account is not a source.
    for (const StoredLineItem* sibling = begin; sibling != end; ++sibling)
        if (sibling != main) {
            const StoredLinesAccount* account = accountFor(sibling->account);
            if (account && account->source)
                return sibling;
        }
    return main;
}

// The objects the stored values cannot stand in for, each group made as one batch.
void StoredLinesReader::makeObjects(QList<ORVLineItemReportStoredLine>& lines)
{
    // Pairs objects with lines by position, so the identifiers must be asked for in the order of
    // places. An object that is no line item leaves a null pointer.
    const auto make = [&](const std::vector<qsizetype>& places) {
        QList<orv::ManagedObjectID> ids;
        for (const qsizetype place : places)
            ids.append(lines.at(place).lineItemID);
        const QList<orv::ManagedObjectRef> objects = m_context.objectsWithIDs(ids);
        for (size_t i = 0; i < places.size() && qsizetype(i) < objects.size(); ++i)
            lines[places[i]].amount.lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(objects.at(qsizetype(i)));
    };
    // Security lines go first: their amounts come from the object, and the object set here keeps
    // them out of the conversion group below.
    if (!m_securityLines.empty()) {
        make(m_securityLines);
        for (const qsizetype place : m_securityLines)
            if (const auto& object = lines.at(place).amount.lineItem) {
                lines[place].amount.accountAmount = object->accountAmount();
                lines[place].amount.accountCurrency = object->accountCurrency();
            }
    }
    if (!m_read.reportCurrency)
        return;
    std::vector<qsizetype> converted;
    // Currencies are compared as pointers, and a line without a currency counts as different. With
    // a report in euros, lines of 10 euros, 5 dollars and 0 dollars lead to one object, for the 5
    // dollars.
    for (qsizetype place = 0; place < lines.size(); ++place) {
        const auto& amount = lines.at(place).amount;
        if (!amount.lineItem && amount.accountCurrency != m_read.reportCurrency && !amount.accountAmount.isZero())
            converted.push_back(place);
    }
    if (!converted.empty())
        make(converted);
}

// Returns nothing both when the store does not answer and when the read is cancelled; only the
// flag tells the two apart.
std::optional<QList<ORVLineItemReportStoredLine>> StoredLinesReader::run(bool* cancelled)
{
    *cancelled = false;
    if (!readTransactions())
        return std::nullopt;
    QList<ORVLineItemReportStoredLine> lines;
    lines.reserve(qsizetype(m_transactions.size()));
    std::vector<StoredLineItem> items;
    for (qsizetype first = 0; first < qsizetype(m_transactions.size()); first += storedLinesChunk) {
        // Asked once before each chunk, so a cancel takes effect between chunks and discards the
        // lines collected so far.
        if (m_read.isCancelled && m_read.isCancelled()) {
            *cancelled = true;
            return std::nullopt;
        }
        if (!readLineItems(first, items))
            return std::nullopt;
        // Takes one run of equal transaction places at a time. A transaction without line items
        // forms no run and gets no line.
        for (size_t begin = 0; begin < items.size();) {
            size_t end = begin + 1;
            while (end < items.size() && items[end].transaction == items[begin].transaction)
                ++end;
            if (const StoredLineItem* best = bestLineItem(&items[begin], &items[end])) {
                const StoredTransaction& transaction = m_transactions[size_t(best->transaction)];
                const StoredLinesAccount* account = accountFor(best->account);
                ORVLineItemReportStoredLine& line = lines.emplace_back();
                line.lineItemID = best->id;
                line.account = account->account;
                line.transactionTitle = transaction.title;
                line.registerKeys.reserve(qsizetype(m_registerKeys.size()));
                // Restores the register's own key sequence from the two arrays: for place 2, two
                // transaction key paths and column 1, the index is 2 * 2 + 1 = 5. The values are
                // copied now because the next chunk clears m_lineItemKeys.
                for (const StoredLinesRegisterKey& key : m_registerKeys)
                    line.registerKeys.append(
                        key.ofTransaction
                            ? m_transactionKeys[size_t(best->transaction) * size_t(m_transactionKeyPaths.size()) + size_t(key.column)]
                            : m_lineItemKeys[best->registerKeys + size_t(key.column)]);
                // The transaction's currency serves only where the account has none. It must be
                // set before the amount, which is worked out in it.
                line.amount.accountCurrency = account->currency ? account->currency : currencyFor(transaction.currency);
                if (best->security)
                    m_securityLines.push_back(lines.size() - 1);
                else
                    line.amount.accountAmount =
                        orvcPlainAccountAmount(best->transactionAmount, best->exchangeRate, line.amount.accountCurrency);
            }
            begin = end;
        }
    }
    // Runs after the last chunk, so that a batch covers the whole report and not one chunk.
    makeObjects(lines);
    return lines;
}

} // namespace

std::optional<QList<ORVLineItemReportStoredLine>> readLineItemReportStoredLines(orv::ManagedObjectContext& context,
                                                                                const ORVLineItemReportStoredRead& read, bool* cancelled)
{
    // run() writes its flag unconditionally, so a local one lets callers pass null.
    bool wasCancelled = false;
    auto lines = StoredLinesReader(context, read).run(&wasCancelled);
    if (cancelled)
        *cancelled = wasCancelled;
    return lines;
}
