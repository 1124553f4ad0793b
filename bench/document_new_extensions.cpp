// Opening the 100,000-transaction core-only document with every extension the library has: the
// extensions it lacks join by gaining their tables in the working copy, so the open costs what
// an open with the core extension alone costs (the baseline, same document, same run): a page
// copy of the database into the working copy. With ORV_BENCH_FULL_MIGRATION set, one migration of
// the whole database to the larger model (what joining extensions cost before) is timed too.
#include "AccountingBenchDocument.h"
#include "EveryExtensionStore.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using orvbench::accountingBenchDocument;
using orvbench::storeWithEveryExtension;

// Configure into a working copy, unlock, open the object store; the working copy is removed
// outside the timing.
void openDocument(benchmark::State& state, const std::function<std::shared_ptr<ORVCAccountingDataStore>()>& makeStore)
{
    const QUrl working = accountingBenchDocument().working();
    for (auto _ : state) {
        orvbench::openDocumentPackageOnce(state, makeStore(), accountingBenchDocument().document(), working);
    }
}

void DocumentNewExtensions_Open(benchmark::State& state) { openDocument(state, storeWithEveryExtension); }

void DocumentNewExtensions_Open_baseline(benchmark::State& state)
{
    openDocument(state, [] { return ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>()); });
}

// The whole database migrated to the model of every extension, as joining extensions did before.
void DocumentNewExtensions_FullMigration(benchmark::State& state)
{
    const auto store = storeWithEveryExtension();
    const QUrl destination = QUrl::fromLocalFile(accountingBenchDocument().scratch(QStringLiteral("Migrated/StoreContent/core.sql")));
    for (auto _ : state) {
        orv::Error error;
        requireSuccess(ORVCAccountingDataStore::migrateDatabaseAtURL(
                           QUrl::fromLocalFile(accountingBenchDocument().database()), destination,
                           ORVCAccountingDataStore::archivedManagedObjectModelForPackageAtURL(accountingBenchDocument().document()), {},
                           store->managedObjectModel(), store->orderedDataStoreExtensions(), &error),
                       "migrate", error);
        state.PauseTiming();
        QDir(accountingBenchDocument().scratch(QStringLiteral("Migrated"))).removeRecursively();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    accountingBenchDocument(); // made before anything is timed
    orvbench::describePath("DocumentNewExtensions_Open",
                           "open the 100,000-transaction core-only document with every extension vs with the core alone", 0);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    add("DocumentNewExtensions_Open", DocumentNewExtensions_Open);
    add("DocumentNewExtensions_Open_baseline", DocumentNewExtensions_Open_baseline);
    if (!qEnvironmentVariableIsEmpty("ORV_BENCH_FULL_MIGRATION"))
        benchmark::RegisterBenchmark("DocumentNewExtensions_FullMigration", DocumentNewExtensions_FullMigration)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return orvbench::runWithRatios(argc, argv);
}
