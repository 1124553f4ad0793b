// Store migration against the cheapest way SQLite copies the same file (its online backup), in
// one run. Each migration benchmark prints "x_backup": its time divided by the backup's.
//
//   identity copy of a store of 20,000 objects with a to-one/to-many relationship
//   lightweight migration of the same store to a model with a renamed and an added attribute,
//   done at once and in batches of 1,000 objects (printed against the one done at once)

#include "BenchRequire.h"
#include "SQLiteBackup.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MappingModel.h"
#include "platform/store/migration/MigrationManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

using namespace orv;

namespace {

constexpr int kRows = 20000;
// Rows are dealt out with i % kGroups, so each group ends up with 20,000 / 20 = 1,000 rows, and
// the store holds 20,020 objects in all.
constexpr int kGroups = 20;

// source() sets these attributes by name, so renaming a key here means changing it there too, as
// well as the renamingIdentifier in kModelV2 when the key is pName.
const char* const kModelV1 = R"({"entities": [
  {"name": "Group", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pRows", "destination": "Row", "toMany": true, "inverse": "pGroup"}]},
  {"name": "Row", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pName", "type": "string"}, {"name": "pAmount", "type": "decimal"},
    {"name": "pDate", "type": "date"}, {"name": "pCount", "type": "integer64"}, {"name": "pMemo", "type": "string"}],
   "relationships": [{"name": "pGroup", "destination": "Group", "inverse": "pRows"}]}
]})";

// pTitle names pName as its renamingIdentifier, which is what ties it to the old attribute when
// the mapping is inferred. pCleared has no counterpart in kModelV1 and brings its own default.
// Everything else matches kModelV1, so these two are the only differences being measured.
const char* const kModelV2 = R"({"entities": [
  {"name": "Group", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pRows", "destination": "Row", "toMany": true, "inverse": "pGroup"}]},
  {"name": "Row", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pTitle", "type": "string", "renamingIdentifier": "pName"},
    {"name": "pAmount", "type": "decimal"}, {"name": "pDate", "type": "date"}, {"name": "pCount", "type": "integer64"},
    {"name": "pMemo", "type": "string"}, {"name": "pCleared", "type": "boolean", "default": false}],
   "relationships": [{"name": "pGroup", "destination": "Group", "inverse": "pRows"}]}
]})";

// Parsed on the first call and shared from then on, so the identity copy passes the very same
// model object as source and destination.
ManagedObjectModelRef modelV1()
{
    static const ManagedObjectModelRef model = ManagedObjectModel::fromJson(kModelV1);
    return model;
}

ManagedObjectModelRef modelV2()
{
    static const ManagedObjectModelRef model = ManagedObjectModel::fromJson(kModelV2);
    return model;
}

// Owns the temporary folder that holds both the source store and the copies. The folder is removed
// when this object is destroyed, so it has to outlive every benchmark; source() keeps it in a
// static for that reason.
struct Source {
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("source.sql")); }
    // Numbers start again at 0 in each benchmark, so copy-0.sql is used by several of them. This
    // works because each loop deletes its target before the next one is made.
    QString target(int n) const { return folder.filePath(QStringLiteral("copy-%1.sql").arg(n)); }
};

// Builds the store on the first call and returns the same one afterwards. The coordinator and
// context are locals of the lambda; only the folder with the saved file is kept, and the
// benchmarks reach it by path.
const Source& source()
{
    static const auto made = [] {
        auto result = std::make_unique<Source>();
        auto coordinator = PersistentStoreCoordinator::create(modelV1());
        requireSuccess(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(result->path()), {}) != nullptr, "addPersistentStore");
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        context->performAndWait([&] {
            QList<ManagedObjectRef> groups;
            for (int g = 0; g < kGroups; ++g) {
                groups.append(context->insertNewObject(QStringLiteral("Group")));
                groups.last()->setValueForKey(QStringLiteral("G%1").arg(g), QStringLiteral("pName"));
            }
            for (int i = 0; i < kRows; ++i) {
                const auto row = context->insertNewObject(QStringLiteral("Row"));
                row->setValueForKey(QStringLiteral("ID-%1").arg(i), QStringLiteral("pUniqueID"));
                row->setValueForKey(QStringLiteral("Name %1").arg(i), QStringLiteral("pName"));
                // Values vary with the row: row 27 gets the amount 27.25, a date one above that of
                // row 26, and group 27 % 20 = 7.
                row->setValueForKey(QVariant::fromValue(Decimal::fromString(QStringLiteral("%1.25").arg(i))), QStringLiteral("pAmount"));
                row->setValueForKey(QVariant::fromValue(Date(600000000.0 + i)), QStringLiteral("pDate"));
                row->setValueForKey(qlonglong(i), QStringLiteral("pCount"));
                row->setValueForKey(QStringLiteral("memo"), QStringLiteral("pMemo"));
                requireSuccess(row->setObjectForKey(groups[i % kGroups], QStringLiteral("pGroup")), "setObjectForKey");
            }
            requireSuccess(context->save(), "save");
        });
        return result;
    }();
    return *made;
}

// Mean seconds of one backup, written by SQLite_BackupCopy and read by migrate(). It stays 0 when
// the backup benchmark has not run, for example when a filter leaves it out.
double& backupSeconds()
{
    static double seconds = 0;
    return seconds;
}

template <typename Work>
double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SQLite_BackupCopy(benchmark::State& state)
{
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        // The first call to source() fills the whole store, so it is made here, before the clock
        // starts.
        const QString target = source().target(n++);
        const double elapsed = timed([&] {
            orvbench::backupDatabase(source().path(), target);
        });
        state.SetIterationTime(elapsed);
        total += elapsed;
        QFile::remove(target);
    }
    backupSeconds() = total / double(state.iterations());
}

// The seconds of one lightweight migration done at once (no batches), for the batched row's ratio.
double& atOnceSeconds()
{
    static double seconds = 0;
    return seconds;
}

// batchSize < 0: the manager's default batches.
double migrate(benchmark::State& state, const ManagedObjectModelRef& destinationModel, int batchSize = -1)
{
    // Inferred once, ahead of the loop, so the cost of inferring the mapping is not part of the
    // measured time.
    const MappingModelRef mapping = MappingModel::inferredMappingModel(*modelV1(), *destinationModel);
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        const QString target = source().target(n++);
        Error error;
        bool ok = false;
        const auto manager = MigrationManager::create(modelV1(), destinationModel);
        // Three cases: -1 leaves the manager's setting alone, 0 is passed on and turns batching
        // off, and 1000 saves every 1,000 objects.
        if (batchSize >= 0)
            manager->setBatchSize(batchSize);
        const double elapsed = timed([&] {
            ok = manager->migrateStoreFromURL(QUrl::fromLocalFile(source().path()), NSSQLiteStoreType, {}, mapping, QUrl::fromLocalFile(target),
                                           NSSQLiteStoreType, {}, &error);
        });
        // The result is checked after the clock has been read; ok and error are filled through the
        // lambda's references.
        if (!ok)
            state.SkipWithError(error.debugDescription().toStdString().c_str());
        state.SetIterationTime(elapsed);
        total += elapsed;
        QFile::remove(target);
    }
    const double seconds = total / double(state.iterations());
    // Guards the division and leaves the counter out when there is no baseline. With a backup of
    // 0.1 s and a migration of 0.4 s it prints 4.
    if (backupSeconds() > 0)
        state.counters["x_backup"] = seconds / backupSeconds();
    return seconds;
}

void Migration_IdentityCopy(benchmark::State& state) { migrate(state, modelV1()); }
// Keeps its mean for Migration_LightweightBatched, which therefore has to run later.
void Migration_LightweightAtOnce(benchmark::State& state) { atOnceSeconds() = migrate(state, modelV2(), 0); }
// In batches of 1,000 objects (saved and let go between batches); "x_at_once" is its time
// divided by the same migration done at once.
void Migration_LightweightBatched(benchmark::State& state)
{
    const double seconds = migrate(state, modelV2(), 1000);
    if (atOnceSeconds() > 0)
        state.counters["x_at_once"] = seconds / atOnceSeconds();
}

} // namespace

// Benchmarks run in the order they are registered unless told otherwise, and the ratios depend on
// it: the backup comes before all migrations, and the one done at once before the batched one.
// UseManualTime reports the seconds given to SetIterationTime, so deleting targets and creating
// managers is not counted.
BENCHMARK(SQLite_BackupCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Migration_IdentityCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Migration_LightweightAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Migration_LightweightBatched)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
