// The file importers.
//
// - ImportQIFFile: a generated QIF file of 50,000 bank transactions in 10 accounts (a tenth of
//   them transfers between those accounts, written on both sides as files have them), 300
//   categories and 1,000 prices, imported into an empty document (every account new). Baseline:
//   the same transactions, their category or transfer line items and their sources inserted
//   directly through the model with balances held, then committed the same way. Reading the file
//   into a QIF document is timed on its own (ReadQIFFile) and printed without a ratio.
// - ImportCSVRows: 20,000 rows imported into the benchmark document's largest account (20,000 line
//   items), committed into the run's parent context. Baseline: the same transactions with their
//   sources inserted directly with balances held, committed the same way.
// - SavedCSVInserts: that baseline's work, committed and saved into the document's file (a copy of
//   the benchmark document per run, made untimed). Baseline: hand-written SQLite writing the same
//   rows into the same tables and indexes of another copy: the rows the model's save inserted,
//   changed and deleted (found once, untimed, by comparing a saved copy with the document) written
//   with one prepared statement per table and kind, in one transaction, with the store's journal
//   settings.
//
// Every timed run works in fresh contexts and is discarded afterwards.

#include "AccountingBenchDocument.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingQIFImporter.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImporter.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "BankServices/QIF/ORVCQIFParser.h"
#include "BankServices/Tabular/ORVCTabularDataDocument.h"
#include "SQLiteBackup.h"
#include "platform/predicate/PredicateSqlFunctions.h"

#include <QDir>
#include <QDirIterator>

#include <sqlite3.h>

#include <chrono>
#include <map>

namespace {

// These sizes depend on one another. The generator's transfer rule picks `i % 20`, and its
// category groups repeat every 30, so the number of accounts and of categories can't be changed
// without looking at `qifRows`.
constexpr int kQIFAccounts = 10;
constexpr int kQIFTransactions = 50000;
constexpr int kQIFCategories = 300;
constexpr int kQIFPrices = 1000;
constexpr int kCSVRows = 20000;

double importFilesSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString qifAccountName(int account)
{
    // Names count from 1, so index 0 is "QIF Account 1". The file's account headers, the bracketed
    // transfer targets, the baseline's accounts and the check after the import all take the name
    // from here and so agree.
    return QStringLiteral("QIF Account %1").arg(account + 1);
}

// Day i of the file (about eight transactions a day in all).
QDate qifDay(int i)
{
    // Integer division puts i = 0 to 7 on 1 January 2015 and i = 8 on the next day. The last i
    // that `qifRows` reaches is 47,618, which is day 5,952.
    return QDate(2015, 1, 1).addDays(i / 8);
}

// Transaction i: every tenth a transfer from account i % 10 to the next account, written in both
// accounts; the others categorised.
struct QIFRow {
    // Index from 0 to 9, used to pick the account in the baseline's list and to sort rows into the
    // file's sections.
    int account;
    QDate day;
    // Decimal text with two places. It is negative except on the receiving side of a transfer, and
    // the baseline relies on that sign to tell the two sides apart.
    QString amount;
    QString payee;
    QString category; // "[Name]" for a transfer
};

QList<QIFRow> qifRows()
{
    QList<QIFRow> rows;
    rows.reserve(kQIFTransactions);
    // The loop counts rows, not i, because a transfer adds two. Twenty values of i give 21 rows,
    // so it ends after i = 47,618 with exactly 50,000 rows, among them both sides of 2,381
    // transfers.
    for (int i = 0; rows.size() < kQIFTransactions; ++i) {
        const int account = i % kQIFAccounts;
        // i = 100 gives "101.11" and i = 5 gives "6.05". The remainder by 89 stays below 100, so
        // two padded digits are enough, and the amount is never zero.
        const QString cents = QStringLiteral("%1.%2").arg(1 + i % 700).arg(i % 89, 2, 10, QLatin1Char('0'));
        // With i a multiple of 20, `account` is 0 and `other` is 1 here, so the transfers run from
        // the first account to the second.
        if (i % 20 == 0) {
            const int other = (account + 1) % kQIFAccounts;
            // The paying side goes in first and the receiving side right after it, with the same
            // day, payee and amount but the opposite sign. Each names the other's account in
            // brackets.
            rows.append({account, qifDay(i), QLatin1Char('-') + cents, QStringLiteral("Transfer %1").arg(i),
                         QStringLiteral("[%1]").arg(qifAccountName(other))});
            rows.append({other, qifDay(i), cents, QStringLiteral("Transfer %1").arg(i), QStringLiteral("[%1]").arg(qifAccountName(account))});
        } else {
            // 300 is a multiple of 30, so a category number always falls in the same group: i = 31
            // and i = 331 both give "Group 1:Category 31". That is the path `qifFile` lists for
            // category 31. Were the count not a multiple of 30, rows would name paths missing from
            // that list.
            rows.append({account, qifDay(i), QLatin1Char('-') + cents, QStringLiteral("Payee %1").arg(i % 997),
                         QStringLiteral("Group %1:Category %2").arg(i % 30).arg(i % kQIFCategories)});
        }
    }
    return rows;
}

QByteArray qifFile(const QList<QIFRow>& rows)
{
    QString text;
    text += QStringLiteral("!Type:Cat\n");
    for (int c = 0; c < kQIFCategories; ++c)
        text += QStringLiteral("NGroup %1:Category %2\nE\n^\n").arg(c % 30).arg(c);
    // The one security is declared ahead of the price section, whose lines refer to it by the
    // symbol PINE.
    text += QStringLiteral("!Type:Security\nNPine Fund\nSPINE\nTMutual Fund\n^\n");
    for (int account = 0; account < kQIFAccounts; ++account) {
        text += QStringLiteral("!Account\nN%1\nTBank\n^\n!Type:Bank\n").arg(qifAccountName(account));
        // All rows are scanned again for each account, since the format keeps an account's
        // transactions together under its header. The order within an account stays that of
        // `rows`, so its dates never go backwards.
        for (const QIFRow& row : rows)
            if (row.account == account)
                text += QStringLiteral("D%1\nT%2\nP%3\nL%4\n^\n").arg(row.day.toString(QStringLiteral("MM/dd/yyyy")), row.amount, row.payee, row.category);
    }
    text += QStringLiteral("!Type:Prices\n");
    // One price a day from 1 January 2015, running from 10 to 59 and then starting again: p = 49
    // is 59 and p = 50 is 10.
    for (int p = 0; p < kQIFPrices; ++p)
        text += QStringLiteral("\"PINE\",%1,\"%2\"\n^\n").arg(10 + p % 50).arg(QDate(2015, 1, 1).addDays(p).toString(QStringLiteral("MM/dd/yyyy")));
    return text.toUtf8();
}

struct QIFFixture {
    // Has to stay declared before `file`, whose initialiser reads it. The baseline works from the
    // rows and the importer from the file, so both get the same transactions.
    QList<QIFRow> rows = qifRows();
    QByteArray file = qifFile(rows);
};

QIFFixture& qifFixture()
{
    static QIFFixture fixture;
    return fixture;
}

// A new empty document with the securities extension, its default types and dollars.
struct EmptyDocument {
    // Declared first and so destroyed last: the folder is deleted after the objects that use the
    // file in it have been released.
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingSecuritiesExtension> securities = std::make_shared<ORVCAccountingSecuritiesExtension>();

    EmptyDocument()
    {
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        // The same extension object is added to the store here and later to the context, which is
        // why the struct keeps it as a member.
        store->addDataStoreExtension(securities);
        orv::Error error;
        requireSuccess(store->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Import.tallora"))), QUrl(), {}, &error),
                       "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(store, managedObjectContext);
        securities->addContextExtenstionToAccountingContext(context);
        // The currency and the transaction types are what a run looks up first: the baseline asks
        // for USD and for two base types, and the importer's account specs name USD. They are
        // inserted without a commit and stay in the context from which `child` makes its contexts.
        context->performBlockAndWait([&] {
            requireSuccess(bool(context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), true, QStringLiteral("$"),
                                                           QString(), &error)),
                           "currency", error);
            requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context->managedObjectContext()),
                           "types");
        });
    }
    ~EmptyDocument()
    {
        // The context is let go before the store's configuration is discarded, while the store
        // itself is still held by its member.
        context.reset();
        store->discardConfiguration();
    }
    std::shared_ptr<ORVCAccountingContext> child() const
    {
        // Runs work in a child, so their commit goes to `context` and not to the file. That leaves
        // the cost of writing the file out of both QIF import timings.
        auto made = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
        requireSuccess(bool(made), "child context");
        return made;
    }
};

void ReadQIFFile(benchmark::State& state)
{
    const QIFFixture& fixture = qifFixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Making and setting up the parser counts towards the reading time. The check of the
        // result and the release of the parsed document come after the time is taken.
        ORVCQIFParser parser;
        parser.setDateFormat(2);
        orv::Error error;
        const auto document = parser.parseQIFData(fixture.file, &error);
        state.SetIterationTime(importFilesSecondsSince(start));
        requireSuccess(document && document->accounts().size() == kQIFAccounts, "read", error);
    }
}

void ImportQIFFile_baseline(benchmark::State& state)
{
    const QIFFixture& fixture = qifFixture();
    for (auto _ : state) {
        // Each iteration gets its own empty document, made before the clock starts. The child
        // context is declared after it and is therefore gone when the document's destructor runs.
        EmptyDocument document;
        const auto context = document.child();
        context->performBlockAndWait([&] {
            const auto start = std::chrono::steady_clock::now();
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
            const auto withdrawal = transactionTypeForBaseType(*context, 2);
            const auto deposit = transactionTypeForBaseType(*context, 1);
            QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
            // Accounts are appended in index order, so `accounts.at(row.account)` finds the right
            // one. Editing is opened on all ten before the first insert because a transfer touches
            // two of them.
            for (int account = 0; account < kQIFAccounts; ++account) {
                accounts.append(context->insertNewPrimaryAccountOfClass(ORVCAccountClassChecking, qifAccountName(account), usd, true, QString()));
                accounts.last()->beginEditingLineItems();
            }
            // Categories by full path, created when a row first names them and reused afterwards,
            // so a path is inserted once.
            QHash<QString, std::shared_ptr<ORVCAccountingCategory>> categories;
            orv::Error error;
            int index = 0;
            for (const QIFRow& row : fixture.rows) {
                const auto account = accounts.at(row.account);
                const orv::Decimal amount = orv::Decimal::fromString(row.amount);
                const orv::Date date = orv::Date::fromQDateTime(row.day.startOfDay());
                const bool transfer = row.category.startsWith(u'[');
                // For i = 0 the row of -1.00 creates the whole transfer and the row of 1.00 that
                // follows is passed over. Inserting both would double the transfer. The 50,000
                // rows thus become 47,619 transactions.
                if (transfer && amount > orv::Decimal::zero())
                    continue; // the receiving side is the other leg of the transfer written before
                // With the receiving sides skipped, the generated amounts that get here are all
                // negative, so the withdrawal type is the one used.
                const auto lineItem = insertNewTransactionOfType(*account, amount < orv::Decimal::zero() ? withdrawal : deposit, date, amount, &error);
                requireSuccess(bool(lineItem), "insert", error);
                (void)lineItem->transaction()->setTitle(row.payee);
                // The line item on the transaction's other side. The code counts on the insert
                // having made one, and points it at an account or a category below.
                const auto other = lineItem->orderedSiblingLineItems().value(0);
                if (transfer) {
                    (void)other->setAccount(accounts.at((row.account + 1) % kQIFAccounts), false, nullptr);
                    // A transfer gets a source on both sides, as the file has a row on both, and
                    // the amount is negated for the receiving one. "T0" and "S0" belong to the
                    // same transaction, because `index` is raised only by the source inserted
                    // last.
                    other->insertNewSourceForType(kORVCAccountingLineItemSourceQIF, QStringLiteral("T%1").arg(index), date, amount.negated(),
                                                  row.payee, 1, true);
                } else {
                    auto& category = categories[row.category];
                    if (!category)
                        category = context->insertNewCategoryWithFullName(row.category, nullptr, true, true, true, QString());
                    (void)other->setAccount(category, false, nullptr);
                }
                lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceQIF, QStringLiteral("S%1").arg(index++), date, amount, row.payee, 1,
                                                 true);
            }
            // Editing is closed on all the accounts before the commit and inside the clock, so the
            // work put off during the inserts is part of the baseline's time.
            for (const auto& account : accounts)
                account->endEditingLineItems();
            requireSuccess(context->commitChanges(&error), "commit", error);
            state.SetIterationTime(importFilesSecondsSince(start));
        });
    }
}

void ImportQIFFile(benchmark::State& state)
{
    const QIFFixture& fixture = qifFixture();
    ORVCQIFParser parser;
    parser.setDateFormat(2);
    orv::Error error;
    for (auto _ : state) {
        EmptyDocument document;
        // The file is parsed again for each iteration, outside the clock, so no run gets a
        // document that an earlier import has already worked on.
        const auto qifDocument = parser.parseQIFData(fixture.file, &error);
        requireSuccess(bool(qifDocument), "read", error);
        // One spec per account in the file, as a new checking account in USD, which matches the
        // accounts the baseline inserts by hand.
        QList<ORVCAccountingImportAccountSpecRef> specs;
        for (const auto& account : qifDocument->accounts())
            specs.append(ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, account->name(), QStringLiteral("USD"),
                                                                              ORVCAccountingImportObject::wrap(account)));
        const auto context = document.child();
        context->performBlockAndWait([&] {
            auto importer = std::make_shared<ORVCAccountingQIFImporter>();
            importer->setCreateCategories(true);
            // Fifteen categories, those whose number is a multiple of 20, stand in the file's list
            // without a row naming them, because those values of i are transfers. Likewise PINE
            // has prices but no transactions. The unused categories and securities are therefore
            // asked for explicitly.
            importer->setCreateUnusedCategories(true);
            importer->setImportSecurityPrices(true);
            importer->setCreateUnusedSecurities(true);
            importer->setWatchlistSecuritiesCurrencyCode(QStringLiteral("USD"));
            // The baseline applies no rules to its transactions, so the importer is told to apply
            // none either.
            importer->setApplyTemplateImportRules(false);
            const auto start = std::chrono::steady_clock::now();
            requireSuccess(importer->importQIFDocument(qifDocument, specs, context, &error), "import", error);
            state.SetIterationTime(importFilesSecondsSince(start));
            // Looked up in the child context after the time is taken, to make sure the import
            // really put line items into the first account.
            const auto first = context->primaryAccountForName(qifAccountName(0));
            requireSuccess(first && !orderedLineItems(*first).isEmpty(), "imported");
        });
    }
}

// ---- CSV ----

struct CSVDocument {
    // This store and coordinator are opened on the benchmark document itself and shared by the CSV
    // runs. Those runs commit into a root context and never save it, so the document stays as it
    // was for the next run.
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCTabularDataDocument> rows = std::make_shared<ORVCTabularDataDocument>();

    CSVDocument()
    {
        const auto& document = orvbench::accountingBenchDocument();
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        orv::Error error;
        requireSuccess(store->configureWithURL(document.document(), QUrl(), {}, &error), "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        // The rows are laid over the last 120 days before the document's final transaction, 518.4
        // seconds apart. Row 0 falls exactly 120 days before the end and row 10,000 falls 60 days
        // before it.
        const double end = orvbench::AccountingBenchDocument::dateOfTransaction(orvbench::AccountingBenchDocument::kTransactions - 1)
                               .timeIntervalSinceReferenceDate();
        const double span = 120 * 86400.0;
        QList<ORVCTabularDataTransaction> transactions;
        // Row 100 is "101.03" from "Shop 100" with source id "CSV-100". The whole part repeats
        // every 900 rows and the cents every 97, so a pair would come back after 87,300 rows and
        // the 20,000 amounts all differ.
        for (int j = 0; j < kCSVRows; ++j) {
            ORVCTabularDataTransaction row;
            row.setDate(orv::Date(end - span + j * span / kCSVRows));
            // Deposits of amounts the account does not hold nearby, so that every row is new.
            row.setAmount(orv::Decimal::fromString(QStringLiteral("%1.%2").arg(1 + j % 900).arg(j % 97, 2, 10, QLatin1Char('0'))));
            row.setHasReadableAmount(true); // as the builder marks an amount it read
            row.setPayee(QStringLiteral("Shop %1").arg(j % 500));
            row.setMemo(QStringLiteral("Card"));
            row.setSourceId(QStringLiteral("CSV-%1").arg(j));
            transactions.append(row);
        }
        rows->setTabularDataTransactions(transactions);
    }

    std::shared_ptr<ORVCAccountingContext> newContext() const
    {
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        // A new root for each run over the shared coordinator: what a run commits from its child
        // lands in that root and does not reach the next run's.
        auto root = ORVCAccountingContext::create(store, managedObjectContext);
        auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
        requireSuccess(bool(child), "child context");
        return child;
    }
};

CSVDocument& csvDocument()
{
    static CSVDocument document;
    return document;
}

// The CSV rows inserted directly into the largest account with their sources, balances held,
// then committed into the context's parent. Call on the context's queue.
void insertCSVRowsDirectly(ORVCAccountingContext& context, const ORVCTabularDataDocument& rows)
{
    // Finding the account and the deposit type is part of what the callers time.
    const auto account = context.primaryAccountForName(orvbench::AccountingBenchDocument::largestAccountName());
    requireSuccess(bool(account), "the largest account");
    const auto deposit = transactionTypeForBaseType(context, 1);
    // Opened once around all 20,000 inserts and closed before the commit. The two calls have to
    // stay paired, or the account would be committed while still being edited.
    account->beginEditingLineItems();
    orv::Error error;
    for (const auto& row : rows.tabularDataTransactions()) {
        const auto lineItem = insertNewTransactionOfType(*account, deposit, row.date(), row.amount(), &error);
        requireSuccess(bool(lineItem), "insert", error);
        (void)lineItem->transaction()->setTitle(row.payee());
        (void)lineItem->transaction()->setNote(row.memo());
        // The date is dereferenced here, so the rows passed in must have one, as those made by
        // `CSVDocument` do. The description combines payee and memo, for example "Shop 7 - Card".
        lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceTabular, row.sourceId(), *row.date(), row.amount(),
                                         row.payee() + QStringLiteral(" - ") + row.memo(), 1, true);
    }
    account->endEditingLineItems();
    requireSuccess(context.commitChanges(&error), "commit", error);
}

void ImportCSVRows_baseline(benchmark::State& state)
{
    CSVDocument& document = csvDocument();
    for (auto _ : state) {
        // The context is new for each iteration and made before the clock starts, so the largest
        // account begins with the same line items each time.
        const auto context = document.newContext();
        context->performBlockAndWait([&] {
            const auto start = std::chrono::steady_clock::now();
            insertCSVRowsDirectly(*context, *document.rows);
            state.SetIterationTime(importFilesSecondsSince(start));
        });
    }
}

void ImportCSVRows(benchmark::State& state)
{
    CSVDocument& document = csvDocument();
    for (auto _ : state) {
        const auto context = document.newContext();
        context->performBlockAndWait([&] {
            // The account, its spec and the importer are prepared before the clock starts; the
            // import call alone is timed.
            const auto account = context->primaryAccountForName(orvbench::AccountingBenchDocument::largestAccountName());
            const auto spec = ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingImportObject::wrap(document.rows));
            auto importer = std::make_shared<ORVCAccountingTabularDataTransactionImporter>();
            const auto start = std::chrono::steady_clock::now();
            orv::Error error;
            requireSuccess(importer->importTabularDataTransactionsForImportAccountSpec(spec, context, &error), "import", error);
            state.SetIterationTime(importFilesSecondsSince(start));
            // The account already holds line items, so the known starting count is taken off. The
            // result has to be exactly 20,000: an importer that took some rows for duplicates
            // would do less work and look faster than it is.
            const qsizetype written = orderedLineItems(*account).size() - orvbench::AccountingBenchDocument::kLargestAccountLineItems;
            requireSuccess(written == kCSVRows, qPrintable(QStringLiteral("every row written (%1)").arg(written)));
        });
    }
}

// ---- The direct inserts saved, against hand-written SQLite ----

// A copy of the benchmark document's package (its database through SQLite's backup, so a
// connection open on the original does not matter), replacing an older copy of that name.
QUrl copyOfBenchPackage(const QString& name)
{
    const auto& document = orvbench::accountingBenchDocument();
    const QString source = document.document().toLocalFile();
    const QString target = document.scratch(name);
    // The old copy has to go first: QFile::copy refuses to overwrite, and an earlier run's changes
    // must not carry over.
    QDir(target).removeRecursively();
    // Canonical paths are compared further down, so the database is recognised even when one of
    // the two paths goes through a symbolic link.
    const QString database = QFileInfo(document.database()).canonicalFilePath();
    QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QString relative = QDir(source).relativeFilePath(file.filePath());
        const QString copy = target + QLatin1Char('/') + relative;
        // Neither the file copy nor SQLite creates missing folders, so the file's folder is made
        // first. Folders without files are not reproduced, since the iterator lists files alone.
        requireSuccess(QDir().mkpath(QFileInfo(copy).path()), "copy folder");
        // The backup already contains what the original's write-ahead log holds. The "-wal" and
        // "-shm" files are left behind because they belong to the original database and would not
        // fit the new one.
        if (file.canonicalFilePath() == database)
            orvbench::backupDatabase(file.filePath(), copy);
        else if (!file.fileName().endsWith(QLatin1String("-wal")) && !file.fileName().endsWith(QLatin1String("-shm")))
            requireSuccess(QFile::copy(file.filePath(), copy), "copy file");
    }
    return QUrl::fromLocalFile(target);
}

// The document's store opened on a package, read-write in place, with a root context.
struct SavedCSVDocument {
    // Unlike `CSVDocument`, this one is opened on a copy that may be changed, and its root context
    // is committed, which writes to the file.
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCAccountingContext> root;

    explicit SavedCSVDocument(const QUrl& package)
    {
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        orv::Error error;
        requireSuccess(store->configureWithURL(package, QUrl(), {}, &error), "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        root = ORVCAccountingContext::create(store, managedObjectContext);
    }
    ~SavedCSVDocument()
    {
        // The root context is released before the configuration is discarded.
        // `writesOfTheModelsSave` depends on this destructor to finish with the package before it
        // opens the database itself.
        root.reset();
        store->discardConfiguration();
    }

    // The rows inserted in a child, committed into the root, and the root saved into the file.
    void insertAndSave(const ORVCTabularDataDocument& rows) const
    {
        // Two commits in a row: the one at the end of `insertCSVRowsDirectly` moves the rows from
        // the child into the root, and the one on the root saves them. Without the second nothing
        // would reach the file.
        const auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
        requireSuccess(bool(child), "child context");
        child->performBlockAndWait([&] { insertCSVRowsDirectly(*child, rows); });
        orv::Error error;
        requireSuccess(root->commitChanges(&error), "save", error);
    }
};

void SavedCSVInserts(benchmark::State& state)
{
    const CSVDocument& rows = csvDocument();
    for (auto _ : state) {
        // A fresh copy for each iteration, since the save changes it. Copying and opening come
        // before the clock starts, and closing happens in the destructor after the time is taken.
        const SavedCSVDocument document(copyOfBenchPackage(QStringLiteral("saved-inserts.tallora")));
        const auto start = std::chrono::steady_clock::now();
        document.insertAndSave(*rows.rows);
        state.SetIterationTime(importFilesSecondsSince(start));
    }
}

// One table's writes of the model's save, each row found by the table's key (its primary key
// columns, or the row id where it has none): the rows it inserted and changed (their key values,
// then every column) and the keys of the rows it deleted.
struct TableWrites {
    QString table;
    QStringList keys; // "rowid" or the primary key's columns
    QStringList columns; // every column
    // The key values come first and are repeated among the columns. A table with key `id` and
    // columns `id`, `name` stores {7, 7, "x"}, and one keyed by row id stores {rowid, then the
    // columns}. `writeByHand` counts on this layout when it picks where to start binding.
    std::vector<std::vector<QVariant>> inserted;
    std::vector<std::vector<QVariant>> changed;
    // Key values alone, in the order of `keys`.
    std::vector<std::vector<QVariant>> deleted;
    bool keyedByRowID() const { return keys == QStringList{QStringLiteral("rowid")}; }
    size_t rows() const { return inserted.size() + changed.size() + deleted.size(); }
};

QVariant sqliteColumnValue(sqlite3_stmt* statement, int column)
{
    // Goes by the type of the stored value, not the column's declared type, because SQLite lets
    // the two differ. The value can then be written back as the type it was read with.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        // The cast makes the variant a LongLong, which is the integer type `bindSQLiteValue` looks
        // for; another integer type would be bound as null there.
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)), sqlite3_column_bytes(statement, column)));
    default:
        // SQL NULL becomes an invalid variant, which the default case of `bindSQLiteValue` turns
        // back into NULL.
        return QVariant();
    }
}

void bindSQLiteValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QString:
        orvbench::accountingbenchdocument::bindText(statement, index, value.toString());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // `bytes` goes out of scope before the statement is stepped, so SQLite is told to make its
        // own copy.
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(statement, index);
    }
}

std::vector<std::vector<QVariant>> sqliteRows(sqlite3* db, const QString& sql)
{
    // The whole result is held in memory, with values in the order of the SELECT list. Callers
    // read them by position.
    std::vector<std::vector<QVariant>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        requireSuccess(false, qPrintable(QStringLiteral("prepare %1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db)))));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<QVariant>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row.push_back(sqliteColumnValue(statement, column));
    }
    sqlite3_finalize(statement);
    return rows;
}

QString quotedSQLNames(const QStringList& names, const QString& prefix, const QString& separator)
{
    // With the prefix "m." the name `id` becomes m."id", while the row id is written without
    // quotes as m.rowid.
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(name == QLatin1String("rowid") ? prefix + name : QStringLiteral("%1\"%2\"").arg(prefix, name));
    return quoted.join(separator);
}

// The table's writes: the saved copy ("main") against the document it was copied from ("original").
TableWrites tableWrites(sqlite3* db, const QString& table)
{
    TableWrites writes;
    writes.table = table;
    const QString quoted = QStringLiteral("\"%1\"").arg(table);
    // table_info gives 0 for a column outside the primary key and otherwise its place in the key,
    // from 1. The map sorts by that place, so a composite key keeps its own order even if the
    // table lists the columns differently.
    std::map<qint64, QString> primaryKey; // by its place in the key
    for (const auto& column : sqliteRows(db, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted))) {
        // cid, name, type, notnull, default, pk
        writes.columns.append(column.at(1).toString());
        if (column.at(5).toLongLong() > 0)
            primaryKey[column.at(5).toLongLong()] = column.at(1).toString();
    }
    for (const auto& [place, name] : primaryKey)
        writes.keys.append(name);
    if (writes.keys.isEmpty())
        writes.keys = QStringList{QStringLiteral("rowid")};
    // `IS` is used instead of `=` because it treats two NULLs as equal. With `=`, a comparison
    // involving NULL would be neither true nor false, and a change from NULL to a value would slip
    // through the NOT below.
    QStringList sameKey;
    for (const QString& key : writes.keys)
        sameKey.append(quotedSQLNames({key}, QStringLiteral("m."), {}) + QStringLiteral(" IS ")
                       + quotedSQLNames({key}, QStringLiteral("o."), {}));
    QStringList sameValues;
    for (const QString& column : std::as_const(writes.columns))
        sameValues.append(QStringLiteral("m.\"%1\" IS o.\"%1\"").arg(column));
    // Keys first, then all columns: the layout that `TableWrites` describes.
    const QString selected = quotedSQLNames(writes.keys, QStringLiteral("m."), QStringLiteral(", ")) + QStringLiteral(", ")
        + quotedSQLNames(writes.columns, QStringLiteral("m."), QStringLiteral(", "));
    const QString joined = sameKey.join(QStringLiteral(" AND "));
    // A row whose key is absent from the original counts as inserted. One whose key was changed by
    // the save therefore shows up twice, as an insertion and as a deletion.
    writes.inserted = sqliteRows(
        db,
        QStringLiteral("SELECT %1 FROM main.%2 m WHERE NOT EXISTS (SELECT 1 FROM original.%2 o WHERE %3)").arg(selected, quoted, joined));
    // Same key on both sides and at least one column that differs. Rows the save left alone are
    // dropped here.
    writes.changed = sqliteRows(db,
                                QStringLiteral("SELECT %1 FROM main.%2 m JOIN original.%2 o ON %3 WHERE NOT (%4)")
                                    .arg(selected, quoted, joined, sameValues.join(QStringLiteral(" AND "))));
    // The original's rows gone from the copy: "m" names the original here, "o" the copy.
    writes.deleted = sqliteRows(db,
                                QStringLiteral("SELECT %1 FROM original.%2 m WHERE NOT EXISTS (SELECT 1 FROM main.%2 o WHERE %3)")
                                    .arg(quotedSQLNames(writes.keys, QStringLiteral("m."), QStringLiteral(", ")), quoted, joined));
    return writes;
}

// What the model's save wrote: a copy saved by the model compared table by table with the
// document it was copied from. Found once, untimed.
const std::vector<TableWrites>& writesOfTheModelsSave()
{
    static const std::vector<TableWrites> found = [] {
        const QUrl package = copyOfBenchPackage(QStringLiteral("saved-compared.tallora"));
        {
            // The inner block closes the model's store before the same file is opened through
            // plain SQLite.
            const SavedCSVDocument document(package);
            document.insertAndSave(*csvDocument().rows);
        }
        sqlite3* db = nullptr;
        requireSuccess(
            sqlite3_open(QFile::encodeName(ORVCAccountingDataStore::databaseURLForPackageAtURL(package).toLocalFile()).constData(), &db)
                == SQLITE_OK,
            "open the saved copy");
        orv::Error registration;
        // Registered on this connection before any comparison, since the tables' text columns may
        // need the store's own collations.
        requireSuccess(orv::registerPredicateSqlFunctions(db, &registration), "the store's functions", registration);
        const QString original = orvbench::accountingBenchDocument().database();
        // Attaching the original lets one statement compare both databases: `main` is the saved
        // copy and `original` the document it came from.
        requireSuccess(sqlite3_exec(db, QStringLiteral("ATTACH DATABASE '%1' AS original").arg(original).toUtf8().constData(), nullptr,
                                    nullptr, nullptr)
                           == SQLITE_OK,
                       "attach the document");
        std::vector<TableWrites> writes;
        // SQLite's own tables, such as its statistics, are left out. Tables in which nothing was
        // written are dropped too, so the hand-written run prepares no statements for them.
        for (const auto& name :
             sqliteRows(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
            if (TableWrites table = tableWrites(db, name.at(0).toString()); table.rows() > 0)
                writes.push_back(std::move(table));
        sqlite3_close(db);
        return writes;
    }();
    return found;
}

// The same writes by hand: statements prepared once per table and kind, one transaction, the
// journal settings the store uses for a writable document.
void writeByHand(sqlite3* db, const std::vector<TableWrites>& writes)
{
    // The journal mode can't be changed inside a transaction, so the settings come before BEGIN. A
    // negative cache size counts KiB, so this one is 256 MiB.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    // Takes the write lock at once instead of at the first write. All tables share the one
    // transaction, so there is a single commit.
    requireSuccess(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    // The caller owns the returned statement and finalizes it after its rows.
    const auto prepare = [db](const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        requireSuccess(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK, "prepare a write");
        return statement;
    };
    // Binds the row's values from `first` on, then (for an update) its key values, and steps.
    const auto step = [](sqlite3_stmt* statement, const std::vector<QVariant>& row, size_t first, size_t keysAfter) {
        // SQLite numbers parameters from 1, hence the increment before use. For an update of {7,
        // 7, "x"} with one key column, `first` = 1 binds 7 and "x" to the assignments, and
        // `keysAfter` = 1 then binds 7 to the WHERE clause.
        int index = 0;
        for (size_t value = first; value < row.size(); ++value)
            bindSQLiteValue(statement, ++index, row[value]);
        for (size_t key = 0; key < keysAfter; ++key)
            bindSQLiteValue(statement, ++index, row[key]);
        if (sqlite3_step(statement) != SQLITE_DONE)
            requireSuccess(false,
                           qPrintable(QStringLiteral("write a row: %1: %2")
                                          .arg(QString::fromUtf8(sqlite3_sql(statement)).left(120),
                                               QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))))));
        // A statement must be reset before it can be bound again. The old bindings survive the
        // reset, but the next row overwrites all of them.
        sqlite3_reset(statement);
    };
    for (const TableWrites& table : writes) {
        const QString quoted = QStringLiteral("\"%1\"").arg(table.table);
        const size_t keys = size_t(table.keys.size());
        // Built in the order of `columns`, which is the order of the stored values, so the
        // placeholders and the bound values line up. The key tests follow the order of `keys` for
        // the same reason.
        QStringList assignments;
        for (const QString& column : table.columns)
            assignments.append(QStringLiteral("\"%1\" = ?").arg(column));
        QStringList keyTests;
        for (const QString& key : table.keys)
            keyTests.append(quotedSQLNames({key}, {}, {}) + QStringLiteral(" = ?"));
        if (!table.inserted.empty()) {
            // Keyed by the row id: it is written with the columns; otherwise the key is among them.
            const QStringList names = table.keyedByRowID() ? QStringList{QStringLiteral("rowid")} + table.columns : table.columns;
            // As many placeholders as names. With a primary key, binding starts after the leading
            // key values, which would otherwise be bound twice; with a row id it starts at 0, so
            // the row id is written as well.
            sqlite3_stmt* insert = prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(quoted, quotedSQLNames(names, {}, QStringLiteral(", ")),
                                                    QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
            for (const auto& row : table.inserted)
                step(insert, row, table.keyedByRowID() ? 0 : keys, 0);
            sqlite3_finalize(insert);
        }
        if (!table.changed.empty()) {
            // Sets all the columns, not just those that differ, so a single statement serves all
            // the changed rows of the table.
            sqlite3_stmt* update =
                prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(quoted, assignments.join(QStringLiteral(", ")), keyTests.join(QStringLiteral(" AND "))));
            for (const auto& row : table.changed)
                step(update, row, keys, keys);
            sqlite3_finalize(update);
        }
        if (!table.deleted.empty()) {
            // A deleted row consists of its key values alone, so binding from 0 fills exactly the
            // key tests.
            sqlite3_stmt* remove = prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted, keyTests.join(QStringLiteral(" AND "))));
            for (const auto& row : table.deleted)
                step(remove, row, 0, 0);
            sqlite3_finalize(remove);
        }
    }
    requireSuccess(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
}

void SavedCSVInserts_baseline(benchmark::State& state)
{
    // Found before the loop starts. The first call saves and compares a whole copy, which would
    // swamp the measurement if it happened inside the clock.
    const std::vector<TableWrites>& writes = writesOfTheModelsSave();
    size_t rows = 0;
    for (const TableWrites& table : writes)
        rows += table.rows();
    for (auto _ : state) {
        // Each iteration needs an untouched copy: the inserted keys would already exist in one
        // that had been written to.
        const QUrl package = copyOfBenchPackage(QStringLiteral("saved-by-hand.tallora"));
        sqlite3* db = nullptr;
        requireSuccess(
            sqlite3_open(QFile::encodeName(ORVCAccountingDataStore::databaseURLForPackageAtURL(package).toLocalFile()).constData(), &db)
                == SQLITE_OK,
            "open the copy");
        // The store's collations, which its indexes use.
        orv::Error registration;
        requireSuccess(orv::registerPredicateSqlFunctions(db, &registration), "the store's functions", registration);
        // Opening the copy and registering the functions come before the clock. Closing comes
        // after it, so a checkpoint of the write-ahead log at that point is not counted.
        const auto start = std::chrono::steady_clock::now();
        writeByHand(db, writes);
        state.SetIterationTime(importFilesSecondsSince(start));
        sqlite3_close(db);
    }
    state.counters["rows"] = double(rows);
    // One entry per table written, as inserted, changed and deleted rows: a table `T` with 3, 1
    // and 0 of them reads "T +3 ~1 -0".
    QStringList tables;
    for (const TableWrites& table : writes)
        tables.append(QStringLiteral("%1 +%2 ~%3 -%4")
                          .arg(table.table)
                          .arg(table.inserted.size())
                          .arg(table.changed.size())
                          .arg(table.deleted.size()));
    orvbench::notePath("SavedCSVInserts", "", "rows written by the model's save: " + tables.join(QStringLiteral(", ")).toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    // Called for its effect: the static fixture is built here and not in the first benchmark that
    // uses it. The writes that the SQLite baseline repeats are not prepared here; that benchmark
    // finds them before its own loop.
    qifFixture();
    csvDocument(); // the documents are made before anything is timed
    orvbench::describePath("ImportQIFFile", "50,000 QIF transactions in 10 new accounts vs. direct inserts with sources", 3);
    orvbench::describePath("ImportCSVRows", "20,000 CSV rows into a 20,000-line account vs. direct inserts with sources", 3);
    orvbench::describePath("SavedCSVInserts", "the direct inserts of those rows, committed and saved, vs. hand-written SQLite", 5);
    // Registered apart from the others, as it has no baseline to be compared with.
    benchmark::RegisterBenchmark("ReadQIFFile", ReadQIFFile)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    struct Registration {
        const char* name;
        void (*function)(benchmark::State&);
    };
    // One iteration is enough for these, since each repeats its work over thousands of rows and
    // would need another document, context or copy for a further run.
    for (const Registration& entry :
         {Registration{"ImportQIFFile_baseline", ImportQIFFile_baseline}, Registration{"ImportQIFFile", ImportQIFFile},
          Registration{"ImportCSVRows_baseline", ImportCSVRows_baseline}, Registration{"ImportCSVRows", ImportCSVRows},
          Registration{"SavedCSVInserts_baseline", SavedCSVInserts_baseline}, Registration{"SavedCSVInserts", SavedCSVInserts}})
        benchmark::RegisterBenchmark(entry.name, entry.function)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
