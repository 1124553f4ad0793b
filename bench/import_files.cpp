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

#include <chrono>

namespace {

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
    return QStringLiteral("QIF Account %1").arg(account + 1);
}

// Day i of the file (about eight transactions a day in all).
QDate qifDay(int i)
{
    return QDate(2015, 1, 1).addDays(i / 8);
}

// Transaction i: every tenth a transfer from account i % 10 to the next account, written in both
// accounts; the others categorised.
struct QIFRow {
    int account;
    QDate day;
    QString amount;
    QString payee;
    QString category; // "[Name]" for a transfer
};

QList<QIFRow> qifRows()
{
    QList<QIFRow> rows;
    rows.reserve(kQIFTransactions);
    for (int i = 0; rows.size() < kQIFTransactions; ++i) {
        const int account = i % kQIFAccounts;
        const QString cents = QStringLiteral("%1.%2").arg(1 + i % 700).arg(i % 89, 2, 10, QLatin1Char('0'));
        if (i % 20 == 0) {
            const int other = (account + 1) % kQIFAccounts;
            rows.append({account, qifDay(i), QLatin1Char('-') + cents, QStringLiteral("Transfer %1").arg(i),
                         QStringLiteral("[%1]").arg(qifAccountName(other))});
            rows.append({other, qifDay(i), cents, QStringLiteral("Transfer %1").arg(i), QStringLiteral("[%1]").arg(qifAccountName(account))});
        } else {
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
    text += QStringLiteral("!Type:Security\nNPine Fund\nSPINE\nTMutual Fund\n^\n");
    for (int account = 0; account < kQIFAccounts; ++account) {
        text += QStringLiteral("!Account\nN%1\nTBank\n^\n!Type:Bank\n").arg(qifAccountName(account));
        for (const QIFRow& row : rows)
            if (row.account == account)
                text += QStringLiteral("D%1\nT%2\nP%3\nL%4\n^\n").arg(row.day.toString(QStringLiteral("MM/dd/yyyy")), row.amount, row.payee, row.category);
    }
    text += QStringLiteral("!Type:Prices\n");
    for (int p = 0; p < kQIFPrices; ++p)
        text += QStringLiteral("\"PINE\",%1,\"%2\"\n^\n").arg(10 + p % 50).arg(QDate(2015, 1, 1).addDays(p).toString(QStringLiteral("MM/dd/yyyy")));
    return text.toUtf8();
}

struct QIFFixture {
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
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingSecuritiesExtension> securities = std::make_shared<ORVCAccountingSecuritiesExtension>();

    EmptyDocument()
    {
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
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
        context.reset();
        store->discardConfiguration();
    }
    std::shared_ptr<ORVCAccountingContext> child() const
    {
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
        EmptyDocument document;
        const auto context = document.child();
        context->performBlockAndWait([&] {
            const auto start = std::chrono::steady_clock::now();
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), false);
            const auto withdrawal = transactionTypeForBaseType(*context, 2);
            const auto deposit = transactionTypeForBaseType(*context, 1);
            QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
            for (int account = 0; account < kQIFAccounts; ++account) {
                accounts.append(context->insertNewPrimaryAccountOfClass(ORVCAccountClassChecking, qifAccountName(account), usd, true, QString()));
                accounts.last()->beginEditingLineItems();
            }
            QHash<QString, std::shared_ptr<ORVCAccountingCategory>> categories;
            orv::Error error;
            int index = 0;
            for (const QIFRow& row : fixture.rows) {
                const auto account = accounts.at(row.account);
                const orv::Decimal amount = orv::Decimal::fromString(row.amount);
                const orv::Date date = orv::Date::fromQDateTime(row.day.startOfDay());
                const bool transfer = row.category.startsWith(u'[');
                if (transfer && amount > orv::Decimal::zero())
                    continue; // the receiving side is the other leg of the transfer written before
                const auto lineItem = insertNewTransactionOfType(*account, amount < orv::Decimal::zero() ? withdrawal : deposit, date, amount, &error);
                requireSuccess(bool(lineItem), "insert", error);
                (void)lineItem->transaction()->setTitle(row.payee);
                const auto other = lineItem->orderedSiblingLineItems().value(0);
                if (transfer) {
                    (void)other->setAccount(accounts.at((row.account + 1) % kQIFAccounts), false, nullptr);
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
        const auto qifDocument = parser.parseQIFData(fixture.file, &error);
        requireSuccess(bool(qifDocument), "read", error);
        QList<ORVCAccountingImportAccountSpecRef> specs;
        for (const auto& account : qifDocument->accounts())
            specs.append(ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, account->name(), QStringLiteral("USD"),
                                                                              ORVCAccountingImportObject::wrap(account)));
        const auto context = document.child();
        context->performBlockAndWait([&] {
            auto importer = std::make_shared<ORVCAccountingQIFImporter>();
            importer->setCreateCategories(true);
            importer->setCreateUnusedCategories(true);
            importer->setImportSecurityPrices(true);
            importer->setCreateUnusedSecurities(true);
            importer->setWatchlistSecuritiesCurrencyCode(QStringLiteral("USD"));
            importer->setApplyTemplateImportRules(false);
            const auto start = std::chrono::steady_clock::now();
            requireSuccess(importer->importQIFDocument(qifDocument, specs, context, &error), "import", error);
            state.SetIterationTime(importFilesSecondsSince(start));
            const auto first = context->primaryAccountForName(qifAccountName(0));
            requireSuccess(first && !orderedLineItems(*first).isEmpty(), "imported");
        });
    }
}

// ---- CSV ----

struct CSVDocument {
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
        const double end = orvbench::AccountingBenchDocument::dateOfTransaction(orvbench::AccountingBenchDocument::kTransactions - 1)
                               .timeIntervalSinceReferenceDate();
        const double span = 120 * 86400.0;
        QList<ORVCTabularDataTransaction> transactions;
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

void ImportCSVRows_baseline(benchmark::State& state)
{
    CSVDocument& document = csvDocument();
    for (auto _ : state) {
        const auto context = document.newContext();
        context->performBlockAndWait([&] {
            const auto account = context->primaryAccountForName(orvbench::AccountingBenchDocument::largestAccountName());
            const auto deposit = transactionTypeForBaseType(*context, 1);
            const auto start = std::chrono::steady_clock::now();
            account->beginEditingLineItems();
            orv::Error error;
            for (const auto& row : document.rows->tabularDataTransactions()) {
                const auto lineItem = insertNewTransactionOfType(*account, deposit, row.date(), row.amount(), &error);
                requireSuccess(bool(lineItem), "insert", error);
                (void)lineItem->transaction()->setTitle(row.payee());
                (void)lineItem->transaction()->setNote(row.memo());
                lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceTabular, row.sourceId(), *row.date(), row.amount(),
                                                 row.payee() + QStringLiteral(" - ") + row.memo(), 1, true);
            }
            account->endEditingLineItems();
            requireSuccess(context->commitChanges(&error), "commit", error);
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
            const auto account = context->primaryAccountForName(orvbench::AccountingBenchDocument::largestAccountName());
            const auto spec = ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingImportObject::wrap(document.rows));
            auto importer = std::make_shared<ORVCAccountingTabularDataTransactionImporter>();
            const auto start = std::chrono::steady_clock::now();
            orv::Error error;
            requireSuccess(importer->importTabularDataTransactionsForImportAccountSpec(spec, context, &error), "import", error);
            state.SetIterationTime(importFilesSecondsSince(start));
            const qsizetype written = orderedLineItems(*account).size() - orvbench::AccountingBenchDocument::kLargestAccountLineItems;
            requireSuccess(written == kCSVRows, qPrintable(QStringLiteral("every row written (%1)").arg(written)));
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    qifFixture();
    csvDocument(); // the documents are made before anything is timed
    orvbench::describePath("ImportQIFFile", "50,000 QIF transactions in 10 new accounts vs. direct inserts with sources", 3);
    orvbench::describePath("ImportCSVRows", "20,000 CSV rows into a 20,000-line account vs. direct inserts with sources", 3);
    benchmark::RegisterBenchmark("ReadQIFFile", ReadQIFFile)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    struct Registration {
        const char* name;
        void (*function)(benchmark::State&);
    };
    for (const Registration& entry : {Registration{"ImportQIFFile_baseline", ImportQIFFile_baseline}, Registration{"ImportQIFFile", ImportQIFFile},
                                      Registration{"ImportCSVRows_baseline", ImportCSVRows_baseline}, Registration{"ImportCSVRows", ImportCSVRows}})
        benchmark::RegisterBenchmark(entry.name, entry.function)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
