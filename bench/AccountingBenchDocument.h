#pragma once
// The large accounting document the register and window benchmarks share, made once per
// process in a temporary folder: a package of the core model with 100,000 transactions and
// 250,000 line items (one in a bank account, then one or two category line items, alternately)
// over 20 accounts: 12 US-dollar bank accounts and 8 expense categories. The largest account
// ("Checking 1") holds 20,000 line items (every fifth transaction, about eight a day); every
// bank line item carries its running balance, as the model stores them.
//
// Accounts, currency and transaction types are made through the model; the transactions and
// line items are written with hand-written SQLite (statements prepared once) in the store's own
// layout, because making them through the entity classes would take minutes on every run.
// Call accountingBenchDocument() before timing anything. accountingBenchDocumentOfSize() makes
// the same document with any other number of transactions (same accounts, same round of amounts
// and accounts, one transaction every half hour from the same first date, so a larger document
// holds more years and its largest account a fifth of its transactions), for benchmarks that
// compare sizes; 1,000,000 transactions are 57 years of a household's data.

#include "BenchRequire.h"
#include "KeptUntilExit.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/PredicateSqlFunctions.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

namespace orvbench {

struct AccountingBenchDocument {
    static constexpr int kTransactions = 100000;
    static constexpr int kBankAccounts = 12;
    static constexpr int kCategories = 8;
    static constexpr int kLargestAccountLineItems = kTransactions / 5;
    static constexpr double kFirstDate = 700000000.0; // 2023-03-08
    static constexpr double kSpacing = 1800.0;        // one transaction every half hour

    // The number of transactions of this document (kTransactions unless made of another size).
    int transactions = kTransactions;
    // The line items of the largest account: every fifth transaction's (kLargestAccountLineItems
    // at the default size).
    int largestAccountLineItems() const { return (transactions + 4) / 5; }
    QTemporaryDir folder;
    QUrl document() const { return QUrl::fromLocalFile(folder.filePath(QStringLiteral("Large.tallora"))); }
    QString database() const { return ORVCAccountingDataStore::databaseURLForPackageAtURL(document()).toLocalFile(); }
    QUrl working() const { return QUrl::fromLocalFile(folder.filePath(QStringLiteral("work"))); }
    QString scratch(const QString& name) const { return folder.filePath(name); }
    static QString largestAccountName() { return QStringLiteral("Checking 1"); }
    static orv::Date dateOfTransaction(int i) { return orv::Date(kFirstDate + i * kSpacing); }
};

namespace accountingbenchdocument {

// The amount of transaction i, in cents, never zero.
inline orv::Decimal amount(int i)
{
    return orv::Decimal::fromString(QStringLiteral("%1.%2").arg(1 + i % 700).arg(i % 100, 2, 10, QLatin1Char('0')));
}

// The bank account of transaction i: every fifth is the largest; the rest go round the others.
inline int bankAccount(int i)
{
    return i % 5 == 0 ? 0 : 1 + (i / 5 * 4 + i % 5 - 1) % (AccountingBenchDocument::kBankAccounts - 1);
}

inline void makeModelPart(const AccountingBenchDocument& document)
{
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    orv::Error error;
    requireSuccess(store->configureWithURL(document.document(), {}, {}, &error), "configure", error);
    if (store->configuration() != 1)
        requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                                  QString(), context, &error);
        requireSuccess(bool(usd), "currency", error);
        for (int a = 0; a < AccountingBenchDocument::kBankAccounts; ++a)
            requireSuccess(bool(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr,
                                                                                   QStringLiteral("Checking %1").arg(a + 1), false, usd,
                                                                                   QString(), context, &error)),
                           "bank account", error);
        for (int c = 0; c < AccountingBenchDocument::kCategories; ++c)
            requireSuccess(bool(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr,
                                                                                   QStringLiteral("Expense %1").arg(c + 1), false, nullptr,
                                                                                   QString(), context, &error)),
                           "category", error);
        requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context), "types");
        requireSuccess(context->save(&error), "save", error);
    });
    context.reset();
    store->discardConfiguration();
}

inline qint64 scalar(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    const qint64 value = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

inline void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline void writeTransactions(const AccountingBenchDocument& document)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open(QFile::encodeName(document.database()).constData(), &db) == SQLITE_OK, "open database");
    orv::Error registration;
    requireSuccess(orv::registerPredicateSqlFunctions(db, &registration), "functions", registration);
    // The unique-id indexes take their rows in random order: with SQLite's 2 MB page cache every
    // insert into them re-reads a page once they outgrow it (a 1,000,000-transaction document took
    // over ten minutes on a busy machine). The cache size changes nothing in the file.
    sqlite3_exec(db, "PRAGMA cache_size = -524288", nullptr, nullptr, nullptr);
    const qint64 transactionEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Transaction'"));
    const qint64 lineItemEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'LineItem'"));
    const qint64 categoryEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Category'"));
    const qint64 primaryEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'PrimaryAccount'"));
    const qint64 usd = scalar(db, QStringLiteral("SELECT _pk FROM E_Currency LIMIT 1"));
    const qint64 withdrawal = scalar(db, QStringLiteral("SELECT _pk FROM E_TransactionType WHERE pBaseType = 2 LIMIT 1"));
    std::vector<qint64> banks;
    std::vector<qint64> categories;
    for (int a = 0; a < AccountingBenchDocument::kBankAccounts; ++a)
        banks.push_back(scalar(db, QStringLiteral("SELECT _pk FROM E_Account WHERE pName = 'Checking %1'").arg(a + 1)));
    for (int c = 0; c < AccountingBenchDocument::kCategories; ++c)
        categories.push_back(scalar(db, QStringLiteral("SELECT _pk FROM E_Account WHERE pName = 'Expense %1'").arg(c + 1)));

    sqlite3_stmt* insertTransaction = nullptr;
    sqlite3_stmt* insertLineItem = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO E_Transaction (_pk, _ent, _opt, pUniqueID, pCreationTime, pModificationDate, pDate, pTitle, "
                       "pCurrency, pTransactionType) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insertTransaction, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO E_LineItem (_pk, _ent, _opt, pUniqueID, pCreationTime, pTransactionAmount, pExchangeRate, "
                       "pRunningBalance, pTransaction, pAccount, pAccount_ent) VALUES (?, ?, 1, ?, ?, ?, '1', ?, ?, ?, ?)",
                       -1, &insertLineItem, nullptr);
    requireSuccess(insertTransaction && insertLineItem, "prepare");
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    qint64 lineItemKey = 0;
    std::vector<orv::Decimal> balances(banks.size());
    // Creation times one millisecond apart, the last one now: a document whose objects were made
    // after its first sync began would count them as added at every later sync.
    const double created = orv::Date::now().timeIntervalSinceReferenceDate() - document.transactions * 0.001;
    const auto addLineItem = [&](qint64 transactionKey, qint64 account, qint64 accountEntity, const orv::Decimal& amount,
                                 const orv::Decimal* balance, double creation) {
        sqlite3_bind_int64(insertLineItem, 1, ++lineItemKey);
        sqlite3_bind_int64(insertLineItem, 2, lineItemEntity);
        bindText(insertLineItem, 3, orvfGenerateUniqueId());
        sqlite3_bind_double(insertLineItem, 4, creation);
        bindText(insertLineItem, 5, amount.toString());
        if (balance)
            bindText(insertLineItem, 6, balance->toString());
        else
            sqlite3_bind_null(insertLineItem, 6);
        sqlite3_bind_int64(insertLineItem, 7, transactionKey);
        sqlite3_bind_int64(insertLineItem, 8, account);
        sqlite3_bind_int64(insertLineItem, 9, accountEntity);
        requireSuccess(sqlite3_step(insertLineItem) == SQLITE_DONE, "line item");
        sqlite3_reset(insertLineItem);
    };
    for (int i = 0; i < document.transactions; ++i) {
        const qint64 key = i + 1;
        const double creation = created + i * 0.001;
        sqlite3_bind_int64(insertTransaction, 1, key);
        sqlite3_bind_int64(insertTransaction, 2, transactionEntity);
        bindText(insertTransaction, 3, orvfGenerateUniqueId());
        sqlite3_bind_double(insertTransaction, 4, creation);
        sqlite3_bind_double(insertTransaction, 5, creation);
        sqlite3_bind_double(insertTransaction, 6, AccountingBenchDocument::dateOfTransaction(i).timeIntervalSinceReferenceDate());
        bindText(insertTransaction, 7, QStringLiteral("Payee %1").arg(i % 1000));
        sqlite3_bind_int64(insertTransaction, 8, usd);
        sqlite3_bind_int64(insertTransaction, 9, withdrawal);
        requireSuccess(sqlite3_step(insertTransaction) == SQLITE_DONE, "transaction");
        sqlite3_reset(insertTransaction);

        const orv::Decimal total = amount(i);
        const int bank = bankAccount(i);
        orv::Error failure;
        balances[size_t(bank)] = balances[size_t(bank)].adding(total.negated(), nullptr, &failure);
        addLineItem(key, banks[size_t(bank)], primaryEntity, total.negated(), &balances[size_t(bank)], creation);
        const qint64 category = categories[size_t(i % AccountingBenchDocument::kCategories)];
        if (i % 2 == 1) {
            const orv::Decimal half = total.dividing(orv::Decimal(2)).rounded(2, orv::RoundingMode::Plain);
            addLineItem(key, category, categoryEntity, half, nullptr, creation);
            addLineItem(key, categories[size_t((i + 1) % AccountingBenchDocument::kCategories)], categoryEntity,
                        total.subtracting(half, nullptr, &failure), nullptr, creation);
        } else {
            addLineItem(key, category, categoryEntity, total, nullptr, creation);
        }
    }
    sqlite3_finalize(insertTransaction);
    sqlite3_finalize(insertLineItem);
    sqlite3_exec(db,
                 QStringLiteral("INSERT OR REPLACE INTO _sequences (tbl, max) VALUES ('E_Transaction', %1), ('E_LineItem', %2)")
                     .arg(document.transactions)
                     .arg(lineItemKey)
                     .toUtf8()
                     .constData(),
                 nullptr, nullptr, nullptr);
    requireSuccess(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace accountingbenchdocument

namespace accountingbenchdocument {

inline std::unique_ptr<AccountingBenchDocument> make(int transactions)
{
    auto document = std::make_unique<AccountingBenchDocument>();
    document->transactions = transactions;
    requireSuccess(document->folder.isValid(), "temporary folder");
    makeModelPart(*document);
    writeTransactions(*document);
    return document;
}

} // namespace accountingbenchdocument

inline const AccountingBenchDocument& accountingBenchDocument()
{
    static const auto made = accountingbenchdocument::make(AccountingBenchDocument::kTransactions);
    return *made;
}

// The document with the given number of transactions, smaller or larger, made once per size and
// process (the default size is the shared document itself).
inline const AccountingBenchDocument& accountingBenchDocumentOfSize(int transactions)
{
    if (transactions == AccountingBenchDocument::kTransactions)
        return accountingBenchDocument();
    // Kept until the run ends (KeptUntilExit.h); the table only finds them.
    requireKeptObjectsInPlace("a bench document of another size");
    static std::map<int, const AccountingBenchDocument*> made;
    const AccountingBenchDocument*& document = made[transactions];
    if (!document)
        document = &keepUntilExit(accountingbenchdocument::make(transactions));
    return *document;
}

// What an open of a document package costs the data store: configure into the working folder,
// unlock, open the object store. The store is discarded and the working folder emptied afterwards,
// outside the timing. Without a working folder the package's own database opens with the options.
inline void openDocumentPackageOnce(benchmark::State& state, const std::shared_ptr<ORVCAccountingDataStore>& store, const QUrl& document,
                                    const QUrl& working, const QVariantMap& options = {})
{
    orv::Error error;
    requireSuccess(store->configureWithURL(document, working, options, &error), "configure", error);
    if (store->configuration() != 1)
        requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
    state.PauseTiming();
    store->discardConfiguration();
    if (!working.isEmpty())
        QDir(working.toLocalFile()).removeRecursively();
    state.ResumeTiming();
}

} // namespace orvbench
