// Upgrading a version-5 package into a new document. The generated version-5.5 store of the
// version-5 migration benchmark (100,000 transactions with 250,000 line items) is put into a
// ".coffrapkg" package with its settings archives and 200 transaction attachments, then, in one run:
//
//   DocumentUpgrade5     the document migrator with the version-5 source into a new document: the
//                        eleven passes, the verification after them (reports, groups, balances,
//                        templates, the overview's budget, one commit), the opening of the new
//                        document and the copies of the attachments
//   _baseline            the same eleven passes with the same mapping models run by the data
//                        store alone (migrateDataStoreAtURL through the document), without the
//                        source's hooks
//
// Target: within 1.5x of the baseline. The peak memory of each run is printed beside it
// ("peak_MB", the process's resident high-water mark, reset before the run).
// ORV_BENCH_UPGRADE_TRANSACTIONS picks another size. Set-up is not timed.
#include "BenchWait.h"
#include "BenchRequire.h"
#include "RatioReporter.h"
#include "Tallora55BenchStore.h"

#include "DocumentSetup/Migration/ORVDocumentMigrator.h"
#include "DocumentSetup/Migration/ORVDocumentTallora5MigratableSource.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "platform/KeyedArchiver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int upgrade5Attachments = 200;
constexpr int upgrade5DefaultTransactions = 100000;

struct Upgrade5Bench {
    QTemporaryDir folder;
    QUrl package;
};

Upgrade5Bench& upgrade5Bench()
{
    static Upgrade5Bench bench;
    return bench;
}

void upgrade5WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    requireSuccess(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "write a package file");
}

void upgrade5MakePackage(Upgrade5Bench& bench, int transactions)
{
    const QDir package(bench.folder.filePath(QStringLiteral("Bench.coffrapkg")));
    QDir().mkpath(package.filePath(QStringLiteral("TransactionAttachments")));
    orvbench::tallora55BenchStore(package.filePath(QStringLiteral("accountsData.coffra")), transactions);
    orv::Error error;
    const QByteArray settings = orv::KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("lastOpened"), QStringLiteral("bench")}},
                                                                 orv::PropertyListFormat::Binary, &error);
    requireSuccess(!settings.isEmpty(), "settings archive", error);
    upgrade5WriteFile(package.filePath(QStringLiteral("settings.data")), settings);
    for (int index = 0; index < upgrade5Attachments; ++index)
        upgrade5WriteFile(package.filePath(QStringLiteral("TransactionAttachments/receipt-%1.pdf").arg(index)),
                          QByteArray(4096, char('a' + index % 26)));
    bench.package = QUrl::fromLocalFile(package.path());
}

// Resets the resident high-water mark (Linux), so the next reading is this run's own peak.
void upgrade5ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double upgrade5PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs the work on a thread of its own, as the migration queue does, while the main thread
// serves what it queues; returns once the main thread also ran what was queued before the end.
void upgrade5RunOffMain(const std::function<bool()>& work)
{
    std::atomic<bool> done = false;
    bool succeeded = false;
    std::thread worker([&] {
        succeeded = work();
        done = true;
    });
    orvbench::processEventsUntil([&] { return done.load(); }, "the upgrade's end");
    worker.join();
    bool drained = false;
    orvDispatchToMainThread([&drained] { drained = true; });
    orvbench::processEventsUntil([&] { return drained; }, "the queue drained");
    requireSuccess(succeeded, "upgrade");
}

std::unique_ptr<ORVDocument> upgrade5NewDocument()
{
    auto document = std::make_unique<ORVDocument>();
    orv::Error error;
    requireSuccess(document->initWithType(ORVDocumentTypeName, &error), "new document", error);
    return document;
}

// Times one run; the document is made before and closed after the timed part.
void upgrade5Time(benchmark::State& state, const std::function<void(ORVDocument&)>& run)
{
    for (auto _ : state) {
        auto document = upgrade5NewDocument();
        upgrade5ResetPeak();
        const auto began = std::chrono::steady_clock::now();
        run(*document);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        state.counters["peak_MB"] = upgrade5PeakMegabytes();
        document->close();
    }
}

void DocumentUpgrade5(benchmark::State& state)
{
    const Upgrade5Bench& bench = upgrade5Bench();
    upgrade5Time(state, [&](ORVDocument& document) {
        const auto source = std::make_shared<ORVDocumentTallora5MigratableSource>(bench.package);
        const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
        upgrade5RunOffMain([&] {
            QList<ORVCAccountingMigrationIssue> warnings;
            orv::Error error;
            const bool migrated = migrator->migrateToDocument(document.migrationDestination(), &warnings, &error);
            if (!migrated)
                std::fprintf(stderr, "upgrade: %s\n", qUtf8Printable(error.debugDescription()));
            return migrated;
        });
        requireSuccess(migrator->finishingError().isNull(), "open the upgraded document", migrator->finishingError());
    });
}

void DocumentUpgrade5_baseline(benchmark::State& state)
{
    const Upgrade5Bench& bench = upgrade5Bench();
    const ORVDocumentTallora5MigratableSource source(bench.package);
    const auto model = source.managedObjectModel();
    requireSuccess(bool(model), "source model");
    const QList<orv::MappingModelRef> passes = mappingModelsForStoreMetadata(orvbench::tallora55BenchMetadata, model);
    requireSuccess(passes.size() == 11, "mapping models");
    upgrade5Time(state, [&](ORVDocument& document) {
        upgrade5RunOffMain([&] {
            QList<ORVCAccountingMigrationIssue> warnings;
            orv::Error error;
            return document.migrationDestination().migrateFromURL(
                source.url(), source.persistentStoreURL(), model, {}, nullptr, &warnings, &error,
                [&](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int pass, bool* customPolicy, bool*,
                    orv::Error*) -> std::shared_ptr<const orv::MappingModel> {
                    *customPolicy = true;
                    return pass < passes.size() ? passes.at(pass) : nullptr;
                });
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    QApplication application(argc, argv);
    bool sized = false;
    const int transactions = qEnvironmentVariableIntValue("ORV_BENCH_UPGRADE_TRANSACTIONS", &sized);
    upgrade5MakePackage(upgrade5Bench(), sized && transactions > 0 ? transactions : upgrade5DefaultTransactions);
    orvcTallora55SetNow(orv::Date::fromSecondsSince1970(1.78e9));
    orvbench::describePath("DocumentUpgrade5", "version-5 upgrade through the migrator, vs the data store's passes alone", 1.5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    };
    add("DocumentUpgrade5", DocumentUpgrade5);
    add("DocumentUpgrade5_baseline", DocumentUpgrade5_baseline);
    return orvbench::runWithRatios(argc, argv);
}
