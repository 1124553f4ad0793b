// Copies of a whole document (a package of 100,000 rows: 40,000 transactions and 60,000 line
// items) against SQLite's online backup of the same database file, in one run:
//
//   DocumentCopy_Open      opening the document into a working copy (which reads through to the
//                          document instead of copying its database) and its store
//   DocumentCopy_Save      saving the working copy back onto the document
//   DocumentCopy_SaveAs    save-as to a new place (the copy also gets a new store UUID)
//   DocumentCopy_ObjectMigration   the object-by-object identity migration the copies used before,
//                                  all objects in memory until one save (as migrations were)
//   DocumentCopy_BatchedMigration  the same migration saved and let go in batches (as now)
//
// The migrations also report "heap_MB": the largest growth of the heap in use while they run,
// sampled at every tenth progress notice.
//
// Each "X_baseline" is the hand-written online backup of the document's database into a new
// file (one step, connections opened and closed inside the timing); the ratio lines give X over
// it. Opening includes opening the working copy's store; set-up and clean-up are not timed.

#include "BenchRequire.h"
#include "RatioReporter.h"
#include "SQLiteBackup.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueObserving.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MappingModel.h"
#include "platform/store/migration/MigrationManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <memory>

namespace {

constexpr int kTransactions = 40000;
constexpr int kLineItemsPerTransaction = 3; // every other transaction has a split of three, the rest one
constexpr int kInsertBatch = 5000;

const char* const kModel = R"({"versionIdentifiers": ["1"], "entities": [
  {"name": "Transaction", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pDate", "type": "date"}, {"name": "pPayee", "type": "string"},
    {"name": "pMemo", "type": "string"}, {"name": "pCheckNumber", "type": "integer64"}],
   "relationships": [{"name": "pLineItems", "destination": "LineItem", "toMany": true, "inverse": "pTransaction"}]},
  {"name": "LineItem", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pAmount", "type": "decimal"}, {"name": "pMemo", "type": "string"}],
   "relationships": [{"name": "pTransaction", "destination": "Transaction", "inverse": "pLineItems"}]}
]})";

class BenchExtension : public ORVCAccountingDataStoreExtension {
public:
    explicit BenchExtension(QString bundle) : ORVCAccountingDataStoreExtension(QStringLiteral("BenchExtensionId")), m_bundle(std::move(bundle)) {}
    std::optional<qint64> extensionVersion() const override { return 1; }
    QString modelFileName() const override { return QStringLiteral("Bench"); }
    QString storeFileName() const override { return QStringLiteral("core.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return m_bundle; }

private:
    QString m_bundle;
};

struct Fixture {
    QTemporaryDir folder;
    QString bundle() const { return folder.filePath(QStringLiteral("bundle")); }
    QUrl document() const { return QUrl::fromLocalFile(folder.filePath(QStringLiteral("Doc.tallora"))); }
    QString database() const { return ORVCAccountingDataStore::databaseURLForPackageAtURL(document()).toLocalFile(); }
    QUrl working() const { return QUrl::fromLocalFile(folder.filePath(QStringLiteral("work"))); }
    QString scratch(int n) const { return folder.filePath(QStringLiteral("scratch-%1").arg(n)); }
};

std::shared_ptr<ORVCAccountingDataStore> makeDataStore(const Fixture& fixture)
{
    return ORVCAccountingDataStore::create(std::make_shared<BenchExtension>(fixture.bundle()));
}

void fill(const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    int lineItem = 0;
    for (int first = 0; first < kTransactions; first += kInsertBatch) {
        context->performAndWait([&] {
            for (int t = first; t < first + kInsertBatch && t < kTransactions; ++t) {
                const auto transaction = context->insertNewObject(QStringLiteral("Transaction"));
                transaction->setValueForKey(QStringLiteral("T-%1").arg(t), QStringLiteral("pUniqueID"));
                transaction->setValueForKey(QVariant::fromValue(orv::Date(600000000.0 + t * 7200.0)), QStringLiteral("pDate"));
                transaction->setValueForKey(QStringLiteral("Payee %1").arg(t % 800), QStringLiteral("pPayee"));
                transaction->setValueForKey(QStringLiteral("memo of transaction %1").arg(t), QStringLiteral("pMemo"));
                transaction->setValueForKey(qlonglong(1000 + t), QStringLiteral("pCheckNumber"));
                const int items = t % 2 == 0 ? kLineItemsPerTransaction : 1;
                for (int i = 0; i < items; ++i, ++lineItem) {
                    const auto item = context->insertNewObject(QStringLiteral("LineItem"));
                    item->setValueForKey(QStringLiteral("L-%1").arg(lineItem), QStringLiteral("pUniqueID"));
                    item->setValueForKey(QVariant::fromValue(orv::Decimal::fromString(QStringLiteral("-%1.%2").arg(t % 500).arg(i))),
                                         QStringLiteral("pAmount"));
                    item->setValueForKey(QStringLiteral("split %1").arg(i), QStringLiteral("pMemo"));
                    requireSuccess(item->setObjectForKey(transaction, QStringLiteral("pTransaction")), "setObjectForKey");
                }
            }
            requireSuccess(context->save(), "save");
            context->reset();
        });
    }
}

const Fixture& fixture()
{
    static const auto made = [] {
        auto result = std::make_unique<Fixture>();
        QDir().mkpath(result->bundle() + QStringLiteral("/Bench.momd"));
        QFile model(result->bundle() + QStringLiteral("/Bench.momd/model.json"));
        model.open(QIODevice::WriteOnly);
        model.write(kModel);
        model.close();
        auto store = makeDataStore(*result);
        requireSuccess(store->configureWithURL(result->document(), {}, {}), "configureWithURL");
        auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator), "openPersistentStore");
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        fill(context);
        store->discardConfiguration();
        return result;
    }();
    return *made;
}

// Runs the work untimed (set-up and clean-up inside the benchmark loop).
template <typename Work>
void untimed(benchmark::State& state, Work work)
{
    state.PauseTiming();
    work();
    state.ResumeTiming();
}

// The same database, copied by hand with SQLite's online backup into a new file.
void OnlineBackup(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const QString target = fixture().scratch(n++) + QStringLiteral(".sql");
        orvbench::backupDatabase(fixture().database(), target);
        untimed(state, [&] { QFile::remove(target); });
    }
}

// A data store with the document open in a working copy.
struct OpenDocument {
    std::shared_ptr<ORVCAccountingDataStore> store = makeDataStore(fixture());
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;

    bool open(orv::Error* error)
    {
        if (!store->configureWithURL(fixture().document(), fixture().working(), {}, error) || !store->unlockWithPasscode(std::nullopt, error))
            return false;
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        return store->openPersistentStore(coordinator, error);
    }
    ~OpenDocument() { store->discardConfiguration(); }
};

void DocumentCopy_Open(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<OpenDocument> document;
        untimed(state, [&] { document = std::make_unique<OpenDocument>(); });
        orv::Error error;
        if (!document->open(&error))
            state.SkipWithError(error.debugDescription().toStdString().c_str());
        untimed(state, [&] { document.reset(); });
    }
}

void DocumentCopy_Save(benchmark::State& state)
{
    OpenDocument document;
    orv::Error error;
    if (!document.open(&error))
        state.SkipWithError(error.debugDescription().toStdString().c_str());
    for (auto _ : state) {
        if (!document.store->save(&error))
            state.SkipWithError(error.debugDescription().toStdString().c_str());
    }
}

void DocumentCopy_SaveAs(benchmark::State& state)
{
    OpenDocument document;
    orv::Error error;
    if (!document.open(&error))
        state.SkipWithError(error.debugDescription().toStdString().c_str());
    int n = 0;
    QStringList written;
    for (auto _ : state) {
        const QString target = fixture().scratch(n++) + QStringLiteral(".tallora");
        if (!document.store->saveAsURL(QUrl::fromLocalFile(target), &error))
            state.SkipWithError(error.debugDescription().toStdString().c_str());
        written.append(target);
    }
    document.store->discardConfiguration();
    for (const QString& path : written)
        QDir(path).removeRecursively();
}

double heapInUseMB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The largest heap in use seen at every tenth progress notice (reading it walks the heap).
class HeapPeak : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        if (++m_notices % 10 == 0)
            peak = std::max(peak, heapInUseMB());
    }
    double peak = 0;

private:
    int m_notices = 0;
};

void migrate(benchmark::State& state, int batchSize)
{
    const auto model = makeDataStore(fixture())->managedObjectModel();
    const auto mapping = orv::MappingModel::inferredMappingModel(*model, *model);
    int n = 0;
    double growth = 0;
    for (auto _ : state) {
        const QString target = fixture().scratch(n++) + QStringLiteral(".sql");
        const auto manager = orv::MigrationManager::create(model, model);
        manager->setBatchSize(batchSize);
        HeapPeak heap;
        const double before = heapInUseMB();
        manager->addObserver(&heap, QStringLiteral("migrationProgress"));
        orv::Error error;
        if (!manager->migrateStoreFromURL(QUrl::fromLocalFile(fixture().database()), orv::NSSQLiteStoreType, {}, mapping,
                                          QUrl::fromLocalFile(target), orv::NSSQLiteStoreType, {}, &error))
            state.SkipWithError(error.debugDescription().toStdString().c_str());
        growth = std::max(growth, heap.peak - before);
        untimed(state, [&] { QFile::remove(target); });
    }
    state.counters["heap_MB"] = growth;
}

void DocumentCopy_ObjectMigration(benchmark::State& state) { migrate(state, 0); }
void DocumentCopy_BatchedMigration(benchmark::State& state) { migrate(state, orv::MigrationManager(nullptr, nullptr).batchSize()); }

} // namespace

int main(int argc, char** argv)
{
    fixture(); // the document is made before anything is timed
    for (const char* name : {"DocumentCopy_Open", "DocumentCopy_Save", "DocumentCopy_SaveAs", "DocumentCopy_ObjectMigration",
                             "DocumentCopy_BatchedMigration"})
        benchmark::RegisterBenchmark((std::string(name) + "_baseline").c_str(), OnlineBackup)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DocumentCopy_Open", DocumentCopy_Open)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DocumentCopy_Save", DocumentCopy_Save)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DocumentCopy_SaveAs", DocumentCopy_SaveAs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DocumentCopy_ObjectMigration", DocumentCopy_ObjectMigration)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DocumentCopy_BatchedMigration", DocumentCopy_BatchedMigration)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
