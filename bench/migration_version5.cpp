// The whole migration of a generated version-5.5 document (eleven passes into one new document)
// against the same passes with copy-through mappings and no policies of their own: the
// machinery's cost for the same rows. Two sizes: 20,000 transactions with 50,000 line items, and
// 100,000 with 250,000. Target: within 2x of the baseline. The peak memory of every run is
// printed beside it ("peak_MB", the process's resident high-water mark, reset before the run).

#include "BenchRequire.h"
#include "RatioReporter.h"
#include "Tallora55BenchStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// The mapping lookup and the source model lookup both go through this one reference, so the passes
// and the model they read the old store with are chosen from the same metadata.
const QVariantMap& migrationBenchMetadata = orvbench::tallora55BenchMetadata;

// The folder is a function-local static: made on the first call and removed with its contents at
// normal process exit. The generated source stores therefore outlive every run that reads them.
QTemporaryDir& migrationBenchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Writes a version-5.5 store of `transactions` transactions with 2.5 line items each on average.
QString migrationBenchSource(int transactions)
{
    // The transaction count is part of the file name, so the two sizes get separate files, such as
    // old-20000.coffra and old-100000.coffra.
    return orvbench::tallora55BenchStore(migrationBenchFolder().filePath(QStringLiteral("old-%1.coffra").arg(transactions)), transactions);
}

// The shipped models, or the same with every mapping a plain copy (mappings that make objects of
// their own become removals).
QList<orv::MappingModelRef> migrationBenchMappings(bool plain)
{
    const QList<orv::MappingModelRef> shipped = mappingModelsForStoreMetadata(migrationBenchMetadata, nullptr);
    if (!plain)
        return shipped;
    QList<orv::MappingModelRef> copies;
    for (const auto& model : shipped) {
        QList<orv::EntityMapping> mappings = model->entityMappings();
        for (orv::EntityMapping& mapping : mappings) {
            // Mappings that are not custom stay as shipped in both variants, so the baseline
            // differs from the measured run only in the custom ones.
            if (mapping.mappingType() != orv::EntityMappingType::Custom)
                continue;
            mapping.setEntityMigrationPolicyClassName({});
            // The destination entity name decides the replacement. A custom mapping that names a
            // destination becomes a Transform, and one with an empty name has nothing to copy into
            // and becomes a Remove.
            mapping.setMappingType(mapping.destinationEntityName().isEmpty() ? orv::EntityMappingType::Remove
                                                                             : orv::EntityMappingType::Transform);
        }
        // The edited list goes into a new model object, so the shipped model never has its mapping
        // list replaced. One copy is appended for each shipped model in the same order, which
        // keeps a pass number pointing at the matching pass in either list.
        auto copy = std::make_shared<orv::MappingModel>();
        copy->setEntityMappings(mappings);
        copies.append(copy);
    }
    return copies;
}

// Makes an empty store configured at `folder`, with the core extension given at creation and
// eleven more added to it. All of them are added before configureWithURL runs, so the
// configuration already sees the full set.
std::shared_ptr<ORVCAccountingDataStore> migrationBenchDestination(const QString& folder)
{
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    for (const ORVCAccountingDataStoreExtensionRef& extension : QList<ORVCAccountingDataStoreExtensionRef>{
             std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingSecuritiesExtension>(),
             std::make_shared<ORVCAccountingExchangeRateExtension>(), std::make_shared<ORVCAccountingLoanExtension>(),
             std::make_shared<ORVCAccountingTemplateExtension>(), std::make_shared<ORVCAccountingBudgetExtension>(),
             std::make_shared<ORVCAccountingSyncExtension>(), std::make_shared<ORVCAccountingPaymentExtension>(),
             std::make_shared<ORVCAccountingReportExtension>(), std::make_shared<ORVCAccountingGroupExtension>(),
             std::make_shared<ORVCAccountingGoalExtension>()})
        store->addDataStoreExtension(extension);
    orv::Error error;
    requireSuccess(store->configureWithURL({}, QUrl::fromLocalFile(folder), {}, &error), "destination", error);
    return store;
}

// Resets the resident high-water mark (Linux), so the next reading is this run's own peak.
void migrationBenchResetPeak()
{
    // The temporary stream is flushed and closed at the end of this statement, so the reset has
    // reached the kernel before the caller starts its clock. Where the file cannot be opened, the
    // write does nothing and throws nothing.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Finds the VmHWM line of the process status, whose value is in kB. The label is six characters
// long, so substr(6) starts at the padding before the number; stod skips that padding and stops at
// the unit. A value of 204800 kB gives 200. Without such a line the result is 0.
double migrationBenchPeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs one migration per iteration, with `plain` choosing between the copy-through passes and the
// shipped ones. Source, model and passes are prepared once before the loop, and only the migrate
// call itself is reported as time.
void migrationBenchRun(benchmark::State& state, int transactions, bool plain)
{
    const QUrl source = QUrl::fromLocalFile(migrationBenchSource(transactions));
    const auto model = sourceMigrationManagedObjectModelForPersistentStoreMetadata(migrationBenchMetadata);
    const QList<orv::MappingModelRef> passes = migrationBenchMappings(plain);
    // A fixed instant instead of the clock, so the baseline and the measured run are given the
    // same time.
    orvcTallora55SetNow(orv::Date::fromSecondsSince1970(1.78e9));
    int round = 0;
    for (auto _ : state) {
        // Each iteration migrates into a new folder (work-0, work-1 and so on). `work` is declared
        // before `store`, so it is destroyed after this scope's hold on the store is gone, and the
        // files are not removed while the store is still in use here.
        QTemporaryDir work;
        auto store = migrationBenchDestination(work.filePath(QStringLiteral("work-%1").arg(round++)));
        QList<ORVCAccountingMigrationIssue> warnings;
        orv::Error error;
        // The reset comes after the destination is set up and before the clock starts, so neither
        // is timed. Memory already resident at this point still counts, because the high-water
        // mark restarts from the current size and not from zero.
        migrationBenchResetPeak();
        const auto began = std::chrono::steady_clock::now();
        const bool migrated = store->migrateDataStoreAtURL(
            source, model, {}, nullptr, &warnings, &error,
            [&](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int pass, bool* custom, bool*, orv::Error*) {
                *custom = true;
                // A pass number beyond the list gets a null model instead of an out-of-range
                // access.
                return pass < passes.size() ? passes.at(pass) : orv::MappingModelRef();
            });
        // The benchmarks are registered with manual time, so this value is the one reported.
        // Reading the peak, checking the result and discarding the configuration come after the
        // clock has been read.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        // Read before the store is discarded. Each iteration overwrites the counter, so with the
        // single iteration registered in main it is that run's own peak.
        state.counters["peak_MB"] = migrationBenchPeakMegabytes();
        requireSuccess(migrated, "migration", error);
        store->discardConfiguration();
    }
    state.counters["transactions"] = transactions;
}

} // namespace

int main(int argc, char** argv)
{
    for (const int size : {20000, 100000}) {
        migrationBenchSource(size); // written before anything is timed
        const std::string name = "Migration5_" + std::to_string(size);
        // `size` is captured by value because the lambda runs from runWithRatios, after this loop
        // and its variable have ended. One iteration is fixed, so each benchmark run performs
        // exactly one whole migration.
        benchmark::RegisterBenchmark((name + "_baseline").c_str(),
                                     [size](benchmark::State& state) { migrationBenchRun(state, size, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(name.c_str(), [size](benchmark::State& state) { migrationBenchRun(state, size, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        // The line item count follows from 2.5 per transaction in integer arithmetic: 20000 * 5 /
        // 2 is 50000, and 100000 * 5 / 2 is 250000.
        orvbench::describePath(
            name, "whole 5.5 migration, " + std::to_string(size) + " transactions / " + std::to_string(size * 5 / 2) + " line items", 2.0);
    }
    orvbench::measuredColumnName() = "policies";
    return orvbench::runWithRatios(argc, argv);
}
