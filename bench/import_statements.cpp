// The transaction importer on the benchmark document (`AccountingBenchDocument.h`), into its
// largest account ("Checking 1", 20,000 line items), with a statement of 5,000 deposits spread
// over the account's last two months (none of them matches anything already recorded):
//
// - ImportNewStatement: a run with reconcile on (recognition by identifier and by amount and date,
//   the transfer search, writing, sources). Baseline: the same 5,000 transactions with their
//   line-item sources inserted directly through the model, balances held.
// - ImportStatementAgain: the same statement imported again after the first import was saved
//   (every transaction recognised by its identifier). Baseline: one prepared SQLite statement run
//   once per identifier to find its source: a repeated download must cost little more than
//   finding what is already there.
//
// Each timed run works in a fresh context on the open document and is discarded afterwards.

#include "AccountingBenchDocument.h"
#include "ImportBenchDataSource.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <chrono>

namespace {

// The size of the statement, and also the number the result checks count with: sources found in
// the lookup, line items added to the account. The descriptions in main spell out 5,000 and do not
// follow a change here.
constexpr int kStatementRows = 5000;

// The steady clock never runs backwards, so the difference cannot turn negative when the system
// time is changed. The result is in seconds, the unit SetIterationTime takes.
double statementSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The open document: its store stays configured for the whole process.
struct StatementDocument {
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    // Built once and only read afterwards, so the imports and their baselines work through the
    // same identifiers, dates and amounts.
    QList<orvbench::ImportBenchRow> rows;
    // Turns true once the statement is in the store. From then on every new context sees its rows,
    // because all contexts share the one coordinator.
    bool saved = false;

    // The steps build on each other: the store is configured, unlocked if need be, gives its model
    // to the coordinator and is then opened through that coordinator.
    StatementDocument()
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
        const double span = 60 * 86400.0;
        // Rows lie 60 * 86400 / 5000 = 1036.8 seconds apart: row 0 exactly 60 days before the end
        // date, row 4999 one step before it. Amounts run from row 0's 1.00 through row 100's
        // 101.03 to row 4999's 500.52, so they are always positive. 900 and 97 have no common
        // factor, so no two of the 5,000 rows share an amount.
        for (int j = 0; j < kStatementRows; ++j)
            rows.append({QStringLiteral("STMT-%1").arg(j), orv::Date(end - span + j * span / kStatementRows),
                         orv::Decimal::fromString(QStringLiteral("%1.%2").arg(1 + j % 900).arg(j % 97, 2, 10, QLatin1Char('0'))), 1});
    }

    // The context has a private queue, so callers reach its objects inside performBlockAndWait.
    // Changes that are not saved stay in this one context and do not show up in the next.
    std::shared_ptr<ORVCAccountingContext> newContext() const
    {
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        return ORVCAccountingContext::create(store, managedObjectContext);
    }
};

// Constructed by the first call and kept until the process ends, so the saved flag holds across
// all the benchmarks.
StatementDocument& statementDocument()
{
    static StatementDocument document;
    return document;
}

// Looks the account up in the given context. The object belongs to that context, so each run has
// to fetch its own.
std::shared_ptr<ORVCAccountingPrimaryAccount> statementAccount(ORVCAccountingContext& context)
{
    const auto account = context.primaryAccountForName(orvbench::AccountingBenchDocument::largestAccountName());
    requireSuccess(bool(account), "largest account");
    return account;
}

// One import run of the statement in the context; the importer is handed back for inspection.
void runStatementImport(const std::shared_ptr<ORVCAccountingContext>& context, const QList<orvbench::ImportBenchRow>& rows)
{
    // Has to run on the context's queue; every caller wraps it in performBlockAndWait. The caller
    // also decides what becomes of the result, by saving the context or letting it go.
    const auto account = statementAccount(*context);
    auto source = std::make_shared<orvbench::ImportBenchDataSource>();
    ORVCAccountingTransactionImporter::ObjectList batch;
    for (const auto& row : rows)
        batch.append(orvbench::ImportBenchDataSource::wrap(row));
    // The whole statement is handed over as a single batch.
    source->batches.append(batch);
    ORVCAccountingTransactionImporter importer(context);
    importer.setDataSource(source);
    importer.setSourceType(kORVCAccountingLineItemSourceOFX);
    // Setting the variable, even to an empty value, switches the transfer matching off, which
    // shows how much of the import's time it takes.
    importer.setAutoMatchTransfers(!qEnvironmentVariableIsSet("ORV_BENCH_NO_TRANSFERS"));
    orv::Error error;
    const auto spec = ORVCAccountingImportAccountSpec::makeWithAccount(*account, {});
    requireSuccess(importer.importTransactionsToAccountSpec(spec, false, false, true, &error), "import", error);
}

void ImportNewStatement_baseline(benchmark::State& state)
{
    StatementDocument& document = statementDocument();
    for (auto _ : state) {
        const auto context = document.newContext();
        context->performBlockAndWait([&] {
            const auto account = statementAccount(*context);
            const auto deposit = transactionTypeForBaseType(*context, 1);
            // The account and the transaction type are already looked up here. In the measured
            // import the clock also covers the account lookup and the building of the batch.
            const auto start = std::chrono::steady_clock::now();
            account->beginEditingLineItems();
            orv::Error error;
            for (const auto& row : document.rows) {
                const auto lineItem = insertNewTransactionOfType(*account, deposit, row.date, row.amount, &error);
                requireSuccess(bool(lineItem), "insert", error);
                (void)lineItem->transaction()->setTitle(QStringLiteral("Deposit"));
                lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, row.identifier, row.date, row.amount,
                                                 QStringLiteral("DEPOSIT"), 1, true);
                (void)lineItem->setCleared(true);
            }
            // Ends the bracket before the clock is read, so work the account put off during the
            // inserts counts towards the baseline.
            account->endEditingLineItems();
            state.SetIterationTime(statementSecondsSince(start));
        });
    }
}

void ImportNewStatement(benchmark::State& state)
{
    StatementDocument& document = statementDocument();
    for (auto _ : state) {
        const auto context = document.newContext();
        context->performBlockAndWait([&] {
            const auto start = std::chrono::steady_clock::now();
            runStatementImport(context, document.rows);
            state.SetIterationTime(statementSecondsSince(start));
            // Checked after the time is taken, so the count costs the result nothing. It would
            // also hold if the statement were already saved, since recognised rows add nothing:
            // 20,000 + 5,000 either way. Only running before saveFirstImport makes this a
            // measurement of new rows.
            requireSuccess(orderedLineItems(*statementAccount(*context)).size()
                               == orvbench::AccountingBenchDocument::kLargestAccountLineItems + kStatementRows,
                           "every row written");
        });
    }
}

// The first import, saved, so that the statement is there to be found again.
void saveFirstImport()
{
    // Both benchmarks of the repeated import call this before their loops, so either can run
    // alone. The flag keeps the second call from importing again.
    StatementDocument& document = statementDocument();
    if (document.saved)
        return;
    const auto context = document.newContext();
    context->performBlockAndWait([&] {
        runStatementImport(context, document.rows);
        orv::Error error;
        requireSuccess(context->managedObjectContext()->save(&error), "save", error);
    });
    document.saved = true;
}

void ImportStatementAgain_baseline(benchmark::State& state)
{
    saveFirstImport();
    StatementDocument& document = statementDocument();
    const auto& bench = orvbench::accountingBenchDocument();
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open(QFile::encodeName(bench.database()).constData(), &db) == SQLITE_OK, "open database");
    sqlite3_stmt* find = nullptr;
    // Prepared once outside the loop, so only binding, stepping and resetting are timed.
    requireSuccess(sqlite3_prepare_v2(db, "SELECT _pk, pLineItem FROM E_LineItemSource WHERE pSourceIdentifier = ? AND pSourceType = ?", -1,
                                      &find, nullptr)
                       == SQLITE_OK,
                   "prepare");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (const auto& row : document.rows) {
            orvbench::accountingbenchdocument::bindText(find, 1, row.identifier);
            orvbench::accountingbenchdocument::bindText(find, 2, kORVCAccountingLineItemSourceOFX);
            // Steps on until there are no more rows, so a source stored twice raises the count and
            // the check below notices it.
            while (sqlite3_step(find) == SQLITE_ROW)
                ++found;
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(find);
        }
        state.SetIterationTime(statementSecondsSince(start));
        requireSuccess(found == kStatementRows, "every source found");
    }
    // The statement goes first, as sqlite3_close fails with SQLITE_BUSY while one is still open.
    sqlite3_finalize(find);
    sqlite3_close(db);
}

void ImportStatementAgain(benchmark::State& state)
{
    saveFirstImport();
    StatementDocument& document = statementDocument();
    for (auto _ : state) {
        const auto context = document.newContext();
        context->performBlockAndWait([&] {
            const auto start = std::chrono::steady_clock::now();
            runStatementImport(context, document.rows);
            state.SetIterationTime(statementSecondsSince(start));
            // The 5,000 extra items are those of the saved first import. Rows written a second
            // time would make it 10,000.
            requireSuccess(orderedLineItems(*statementAccount(*context)).size()
                               == orvbench::AccountingBenchDocument::kLargestAccountLineItems + kStatementRows,
                           "nothing written twice");
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    statementDocument(); // the document is made and opened before anything is timed
    orvbench::describePath("ImportNewStatement", "5,000 new rows with reconcile vs. direct inserts with sources", 3);
    orvbench::describePath("ImportStatementAgain", "the same 5,000 rows again vs. one prepared lookup per identifier", 10);
    // Benchmarks run in the order they are registered. The new-statement pair has to stay ahead of
    // the other, which saves the statement into the shared store.
    for (const char* name :
         {"ImportNewStatement_baseline", "ImportNewStatement", "ImportStatementAgain_baseline", "ImportStatementAgain"}) {
        // The last branch takes every name not matched before it, so a name added to the list also
        // needs its own branch.
        const auto function = QByteArray(name) == "ImportNewStatement_baseline" ? ImportNewStatement_baseline
            : QByteArray(name) == "ImportNewStatement"                          ? ImportNewStatement
            : QByteArray(name) == "ImportStatementAgain_baseline"               ? ImportStatementAgain_baseline
                                                                                : ImportStatementAgain;
        // Manual time reports what SetIterationTime was given, leaving out context setup and
        // checks. The count is fixed at two because the untimed work is repeated in each iteration
        // too.
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    }
    return orvbench::runWithRatios(argc, argv);
}
