// Upgrading a version-6 document into a new document. The shared 100,000-transaction bench
// document is saved as a version-6 package (this program's own format under the "tallora6"
// extension) with 200 transaction attachments, then, in one run:
//
//   DocumentUpgrade      the document migrator with the version-6 source into a new document: the
//                        pass, the end hook's fix-ups and fetches, the sync cache's removal, the
//                        key store's step, the opening of the new document and the copies
//   _baseline            the same store migrated into a new document by the data store alone
//                        (migrateDataStoreAtURL through the document), with the same mapping
//                        model and no source hooks
//
// Target: within 1.3x of the baseline. ORV_BENCH_UPGRADE_TRANSACTIONS picks another size of the
// bench document (1000000 for the large one). Set-up is not timed.
#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"

#include "DocumentSetup/Migration/ORVDocumentMigrator.h"
#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <thread>

namespace {

constexpr int documentUpgradeAttachments = 200;

struct DocumentUpgradeBench {
    QTemporaryDir folder;
    QUrl package;
};

DocumentUpgradeBench& documentUpgradeBench()
{
    static DocumentUpgradeBench bench;
    return bench;
}

void documentUpgradeCopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator walk(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (walk.fileInfo().isDir())
            QDir().mkpath(target);
        else
            requireSuccess(QFile::copy(path, target), "copy the bench document");
    }
}

void documentUpgradeMakePackage(DocumentUpgradeBench& bench, int transactions)
{
    const orvbench::AccountingBenchDocument& document = orvbench::accountingBenchDocumentOfSize(transactions);
    bench.package = QUrl::fromLocalFile(bench.folder.filePath(QStringLiteral("Bench.tallora6")));
    documentUpgradeCopyFolder(document.document().toLocalFile(), bench.package.toLocalFile());
    const QString attachments = bench.package.toLocalFile() + QStringLiteral("/public/TransactionAttachmentCache");
    QDir().mkpath(attachments);
    for (int index = 0; index < documentUpgradeAttachments; ++index) {
        QFile file(attachments + QStringLiteral("/receipt-%1.pdf").arg(index));
        requireSuccess(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, char('a' + index % 26))) == 4096,
                       "write an attachment");
    }
}

// Runs the work on a thread of its own, as the migration queue does, while the main thread
// serves what it queues; returns once the main thread also ran what was queued before the end.
void documentUpgradeRunOffMain(const std::function<bool()>& work)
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

std::unique_ptr<ORVDocument> documentUpgradeNewDocument()
{
    auto document = std::make_unique<ORVDocument>();
    orv::Error error;
    requireSuccess(document->initWithType(ORVDocumentTypeName, &error), "new document", error);
    return document;
}

void DocumentUpgrade(benchmark::State& state)
{
    const DocumentUpgradeBench& bench = documentUpgradeBench();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = documentUpgradeNewDocument();
        const auto source = std::make_shared<ORVTallora6MigratableSource>(bench.package);
        const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
        state.ResumeTiming();
        documentUpgradeRunOffMain([&] {
            QList<ORVCAccountingMigrationIssue> warnings;
            orv::Error error;
            return migrator->migrateToDocument(document->migrationDestination(), &warnings, &error);
        });
        state.PauseTiming();
        requireSuccess(migrator->finishingError().isNull(), "open the upgraded document", migrator->finishingError());
        if (const auto store = ORVTallora6MigratableSource::sourceEncryptedStore(source->migrationInfo()))
            (void)ORVFEncryptedStore::closeStore(store, false);
        document->close();
        state.ResumeTiming();
    }
}

void DocumentUpgrade_baseline(benchmark::State& state)
{
    const DocumentUpgradeBench& bench = documentUpgradeBench();
    const ORVTallora6MigratableSource source(bench.package);
    for (auto _ : state) {
        state.PauseTiming();
        auto document = documentUpgradeNewDocument();
        bool custom = false;
        orv::Error mappingError;
        const auto mapping = ORVCAccountingDataStore::mappingModelForSourceModel(
            *source.managedObjectModel(), source.attributes(), source.persistentStoreURL(),
            document->accountingDataStore()->orderedDataStoreExtensions(), &custom, &mappingError);
        requireSuccess(bool(mapping), "mapping model", mappingError);
        state.ResumeTiming();
        documentUpgradeRunOffMain([&] {
            QList<ORVCAccountingMigrationIssue> warnings;
            orv::Error error;
            return document->migrationDestination().migrateFromURL(
                source.url(), source.persistentStoreURL(), source.managedObjectModel(), source.attributes(), nullptr, &warnings, &error,
                [&](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int pass, bool* customPolicy, bool*,
                    orv::Error*) -> std::shared_ptr<const orv::MappingModel> {
                    *customPolicy = custom;
                    return pass == 0 ? mapping : nullptr;
                });
        });
        state.PauseTiming();
        document->close();
        state.ResumeTiming();
    }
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
    documentUpgradeMakePackage(documentUpgradeBench(),
                               sized && transactions > 0 ? transactions : orvbench::AccountingBenchDocument::kTransactions);
    orvbench::describePath("DocumentUpgrade", "version-6 upgrade through the migrator, vs the data store's migration alone", 1.3);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    };
    add("DocumentUpgrade", DocumentUpgrade);
    add("DocumentUpgrade_baseline", DocumentUpgrade_baseline);
    const int result = orvbench::runWithRatios(argc, argv);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the run: %ld MB\n", usage.ru_maxrss / 1024);
    return result;
}
