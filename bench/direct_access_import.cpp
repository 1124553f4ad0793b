// The direct-access download of one account end to end against the fake content service over
// loopback TLS.
//
// DirectAccessImport/N: N transactions of one service account imported into an empty, connected
// account by the import operation: the item fetch, one search and the later pages of its cached
// result (50 a page, the first page as it came), each page one batch of the transaction importer,
// the account committed. The baseline hands the transaction importer the same transactions,
// already read, in one range through the direct-access importer into another empty account.
// Target: within 1.5x; the time per transaction printed at 5,000 and 20,000 must stay flat (the
// running balances are held per batch and no page is fetched twice).

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "BenchRequire.h"
#include "Finance/DirectAccess/ORVSDirectAccessImportOperation.h"
#include "RatioReporter.h"
#include "platform/KeyValueCoding.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/FakeContentService.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

namespace {

// These two identifiers tie three places together: what the fake service offers, the connection
// stored in the bench document, and what the import asks for. All three have to agree.
constexpr qint64 daBenchServiceAccount = 501;
constexpr qint64 daBenchItem = 900;

// Builds the inner elements of one transaction from its index alone, without the enclosing tag, so
// the service and the in-memory baseline get the same data. Index 1000 gives identifier 101000,
// amount -301.20 and "Payee 30".
QByteArray daBenchTransaction(qint64 index)
{
    // Integer division puts 20 transactions on each day: indexes 0 to 19 fall on 2024-01-01 and
    // index 20 on 2024-01-02. With 20,000 transactions the last day is 2026-09-26.
    const QString date = QDate(2024, 1, 1).addDays(index / 20).toString(Qt::ISODate);
    return "<identifier>" + QByteArray::number(100000 + index) + "</identifier><type>debit</type><type-id>20</type-id><transaction-amount><amount>-"
        + QByteArray::number(1 + index % 700) + "." + QByteArray::number(10 + index % 90)
        + "</amount><currency-code>USD</currency-code></transaction-amount><post-date>" + date.toUtf8()
        + "T12:00:00.000-0000</post-date><status>POSTED</status><detail>Payee " + QByteArray::number(index % 97) + "</detail>";
}

// The token the operation asks for.
class DirectAccessBenchDelegate : public ORVSDirectAccessOperationDelegate {
public:
    void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation&, ORVSAuthenticationTokenHandler handler) override
    {
        // The handler is called before this method returns, with a token that expires in an hour
        // and an empty error, so the benchmark never waits for a sign-in.
        handler(std::make_shared<ORVCAuthenticationToken>(QStringLiteral("bench-token"), orv::Date::now().addingTimeInterval(3600)), orv::Error());
    }
};

// A new document with one checking account connected to the service account.
struct DirectAccessBenchDocument {
    DirectAccessBenchDocument()
    {
        // The same extension objects are used twice: added to the store before it is configured
        // and its model is read, and later applied to the context once that exists.
        const QList<ORVCAccountingDataStoreExtensionRef> extensions{
            std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>(),
            std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingLoanExtension>()};
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        for (const auto& extension : extensions)
            store->addDataStoreExtension(extension);
        orv::Error error;
        requireSuccess(store->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Bench.tallora"))), {}, {}, &error),
                                 "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel(&error));
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        // A private-queue context may be used only on its own queue, which is why the code below
        // wraps its model access in performBlockAndWait. The waiting form also lets the blocks
        // capture locals by reference.
        auto managed = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managed->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(store, managed);
        for (const auto& extension : extensions)
            extension->addContextExtenstionToAccountingContext(context);
        context->performBlockAndWait([&] {
            // Fixes the time zone and locale, so that dates are not read by the machine's
            // settings. The transactions are stamped at noon UTC.
            context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
            const auto usd = context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString());
            requireSuccess(usd && ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(managed), "types",
                                     error);
            account = context->insertNewPrimaryAccountOfClass(ORVCAccountClassChecking, QStringLiteral("Checking"), usd, false, QString(), &error);
            requireSuccess(bool(account), "account", error);
            // Kept as plain text, so the account can later be looked up again by its identifier
            // and not through the held object.
            accountID = account->uniqueId();
            requireSuccess(bool(importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(
                                         accountID, daBenchServiceAccount, daBenchItem, 77, QString(), &error)),
                                     "connection", error);
        });
    }
    ~DirectAccessBenchDocument()
    {
        // Teardown goes from the inside out. The account is a model object, so it is released on
        // the context's queue while the context still exists; then the context goes, and last the
        // store's configuration.
        context->performBlockAndWait([&] { account.reset(); });
        context.reset();
        store->discardConfiguration();
    }
    qsizetype lineItems()
    {
        qsizetype count = 0;
        // Looks the account up again by its identifier, on the context's queue, so the count comes
        // from what the context holds after the import.
        context->performBlockAndWait([&] { count = context->primaryAccountForId(accountID)->lineItems().size(); });
        return count;
    }

    // Must stay the first member. Members are destroyed in reverse order, so the folder with the
    // document's file is removed only after the store, coordinator and context are gone.
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    QString accountID;
};

struct DirectAccessBenchService {
    DirectAccessBenchService()
    {
        // The service has to be running before a benchmark asks for its URL. A failed start is
        // reported here and not as a puzzling import error later.
        requireSuccess(service.start(), "the fake content service starts");
        orvtest::FakeContentItem item;
        item.identifier = daBenchItem;
        item.contentServiceId = 77;
        item.accounts = {"<bank-account><identifier>" + QByteArray::number(daBenchServiceAccount)
                         + "</identifier><account-name>Checking</account-name><account-type>1</account-type></bank-account>"};
        service.addItem(item);
    }
    void setTransactions(qint64 count)
    {
        QList<QByteArray> transactions;
        // Indexes from 0 up to the count give a list that for 5,000 is exactly the beginning of
        // the one for 20,000, so the two sizes differ in length and not in kind.
        for (qint64 index = 0; index < count; ++index)
            transactions.append(daBenchTransaction(index));
        service.setAccountTransactions(daBenchServiceAccount, transactions);
    }
    orvtest::FakeContentService service;
};

DirectAccessBenchService& daBenchService()
{
    // One service for the whole process, started by the first call. main makes that call itself,
    // which keeps the start out of the timings.
    static DirectAccessBenchService service;
    return service;
}

// The same transactions as the service's objects, read once.
QVariantList daBenchParsedTransactions(qint64 count)
{
    // Wraps each element in the tag the service's reply would have and parses the whole as one
    // reply, which gives the importer parsed objects and not XML.
    QByteArray elements;
    for (qint64 index = 0; index < count; ++index)
        elements += "<bank-transaction>" + daBenchTransaction(index) + "</bank-transaction>";
    orv::Error error;
    const QVariant response = bankServiceResponseParser()->processXML(
        "<response><status><code>0</code></status><result><transactions>" + elements + "</transactions></result></response>", &error);
    // If parsing fails or a key is absent, these lookups yield an empty list and no error. The
    // count check after the import is what notices it.
    return response.toMap().value(QStringLiteral("result")).toMap().value(QStringLiteral("transactions")).toList();
}

void daBenchImportInMemory(benchmark::State& state, qint64 batchSize);

void DirectAccessImport(benchmark::State& state)
{
    const qint64 count = state.range(0);
    DirectAccessBenchService& fake = daBenchService();
    // Done once per run, before the loop, so building the transactions is not timed.
    fake.setTransactions(count);
    // Held here for the whole run, so the delegate outlives each operation that uses it.
    const auto delegate = std::make_shared<DirectAccessBenchDelegate>();
    double seconds = 0;
    for (auto _ : state) {
        // Making a document means creating a store on disk, which is not part of an import. Each
        // iteration needs its own, as the account has to be empty at the start.
        state.PauseTiming();
        auto document = std::make_unique<DirectAccessBenchDocument>();
        auto operation =
            ORVSDirectAccessImportOperation::makeWithItemAccountIDs({daBenchItem}, {daBenchServiceAccount}, fake.service.serviceURL(), QStringLiteral("1"));
        operation->setDelegate(delegate);
        operation->setParentContext(document->context);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // The operation gets a thread of its own while this one waits in join. The result is read
        // straight afterwards, so the code relies on start() returning only when the import is
        // over.
        std::thread thread([operation] { operation->start(); });
        thread.join();
        // A second clock beside the benchmark's, kept for the time per transaction. It stops
        // before the checks and the teardown.
        seconds += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        orv::Error error;
        const auto ids = operation->resultingAccountIDs(&error);
        requireSuccess(ids && ids->size() == 1, "the import", error);
        // Guards the measurement: an import that ended early would otherwise look fast.
        requireSuccess(document->lineItems() == count, "every transaction imported");
        // Destroyed while the clock is stopped, so that closing the store and deleting its folder
        // are not counted.
        document.reset();
        // The clock has to be running again when the iteration ends, because the benchmark loop
        // stops it itself.
        state.ResumeTiming();
    }
    // Microseconds per transaction over all iterations. One import of 5,000 in 2 seconds gives
    // 2,000,000 / 5,000 = 400. If the cost grows evenly with the count, the figure is the same at
    // 20,000.
    state.counters["us_per_transaction"] = benchmark::Counter(seconds * 1e6 / double(count * state.iterations()));
}

// The baseline's transactions in the operation's batches of 50, read already: what the batches
// alone cost beside the one range (printed for the diagnosis, not judged).
void DirectAccessImportInMemoryBatches(benchmark::State& state)
{
    daBenchImportInMemory(state, ORVSDirectAccessImportPageSize);
}

void DirectAccessImport_baseline(benchmark::State& state)
{
    // Passes 0 where the batch variant passes the page size, so the transactions go to the
    // importer as one range. Otherwise the two share all their code.
    daBenchImportInMemory(state, 0);
}

void daBenchImportInMemory(benchmark::State& state, qint64 batchSize)
{
    const qint64 count = state.range(0);
    // Parsed before the loop, so neither the network nor the XML of the transactions is in the
    // measured time.
    const QVariantList transactions = daBenchParsedTransactions(count);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<DirectAccessBenchDocument>();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // Declared outside the block because the outcome is checked only after the clock has
        // stopped.
        bool imported = false;
        orv::Error error;
        document->context->performBlockAndWait([&] {
            const auto importer = ORVSDirectAccessImporter::make(document->context);
            importer->setNumberOfTransactionsPerBatch(batchSize);
            // The importer wants the account as a service object, so a tiny reply holding just its
            // identifier is parsed into one. The cast gives null if the parser returns another
            // type. This small parse is inside the measured time, once per import.
            const auto service = std::dynamic_pointer_cast<ORVCContentServiceAccount>(orv::objectFromVariant(
                bankServiceResponseParser()
                    ->processXML("<response><status><code>0</code></status><result><item-accounts><bank-account><identifier>"
                                     + QByteArray::number(daBenchServiceAccount) + "</identifier></bank-account></item-accounts></result></response>",
                                 &error)
                    .toMap()
                    .value(QStringLiteral("result"))
                    .toMap()
                    .value(QStringLiteral("itemAccounts"))
                    .toList()
                    .value(0)));
            // Ties the service account to the account in this document. The service and item
            // numbers given to the import below match those the document's connection was made
            // with.
            const auto spec = ORVSDirectAccessImporter::importAccountSpecForAccount(service, *document->context);
            imported = importer->importTransactionsForAccountSpec(
                spec, 77, daBenchItem, {0, count}, QStringLiteral("in-memory"), false, &error,
                [&transactions](const QString&, const ORVCTransactionResultRange& range, orv::Error*) {
                    // The importer asks for transactions by range and gets that slice of the
                    // parsed list. In batches of 50, the range at location 50 yields entries 50 to
                    // 99. mid() cuts off at the end of the list, so a last range that is too long
                    // just comes back shorter.
                    return std::optional(transactions.mid(range.location, range.length));
                });
            // Commits only if the import succeeded, because && skips the second call otherwise.
            // The commit belongs to the measured time, as the operation's import is measured with
            // its commit too.
            imported = imported && document->context->commitChanges(&error);
        });
        seconds += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        // Checked before the count, so a failed import is reported with its own error and not as a
        // wrong number of line items.
        requireSuccess(imported, "the baseline import", error);
        requireSuccess(document->lineItems() == count, "every transaction imported");
        document.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_transaction"] = benchmark::Counter(seconds * 1e6 / double(count * state.iterations()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir defaultsFolder;
    // Points the defaults at a file in a temporary folder before other code runs, so the benchmark
    // neither reads nor changes the user's settings. The folder lives until main returns, after
    // the last benchmark.
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    daBenchService();
    for (const qint64 count : {5000, 20000}) {
        // The count is part of the name, giving "DirectAccessImport5000" and
        // "DirectAccessImport5000_baseline", so that each size has its own pair.
        const std::string name = "DirectAccessImport" + std::to_string(count);
        benchmark::RegisterBenchmark((name + "_baseline").c_str(), DirectAccessImport_baseline)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        // Real time matters here: the work happens on another thread, and the CPU time of this
        // one, which mostly waits in join, would say little. One iteration is enough for an import
        // of thousands of transactions.
        benchmark::RegisterBenchmark(name.c_str(), DirectAccessImport)->Arg(count)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    }
    // Registered without a "_baseline" partner and at the smaller size only, as it just helps to
    // explain the other two figures.
    benchmark::RegisterBenchmark("DirectAccessImportInMemoryBatches5000", DirectAccessImportInMemoryBatches)
        ->Arg(5000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    return orvbench::runWithRatios(argc, argv);
}
