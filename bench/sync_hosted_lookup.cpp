// The sync store's bulk lookup: the hosted entities of 10,000 remote ids of one type among
// 200,000 rows (ten types of 20,000), in one fetch through the store, against a hand-written
// SQLite "IN" query over the same table and index of the same file (target: 3x).

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "BenchRequire.h"
#include "RatioReporter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

// Both benchmarks take their file from hostedDocument(), which fills a temporary store on the
// first call and keeps it for the rest of the process. One asks a fresh context for the rows, the
// other runs SQL on its own read-only connection. Both look up the ids of lookedUpIDs(), read
// values back and require exactly kLookedUp rows. They hand their own seconds to SetIterationTime,
// so building the store stays out of the figures.
constexpr int kTypes = 10;
constexpr int kRowsPerType = 20000;
constexpr int kLookedUp = 10000;

QString hostedType(int t) { return QStringLiteral("Type%1").arg(t); }
// The row number is padded to six digits: hostedRemoteID(3, 42) is "R3-000042". The type is part
// of the id, so no two types share one.
QString hostedRemoteID(int t, int i) { return QStringLiteral("R%1-%2").arg(t).arg(i, 6, 10, QLatin1Char('0')); }

// The ids looked up: every other one of type 3.
QStringList lookedUpIDs()
{
    QStringList ids;
    // The last id is row 19,998, still inside the type's 20,000 rows. kLookedUp may be at most
    // half of kRowsPerType; beyond that some ids have no row and the exact counts in both
    // benchmarks fail.
    for (int i = 0; i < kLookedUp; ++i)
        ids.append(hostedRemoteID(3, i * 2));
    return ids;
}

struct HostedDocument {
    // Declared first and so destroyed last: the coordinator and the data store are let go before
    // the directory is removed.
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    QString storeFile;
    QString table;
};

// A document with 200,000 hosted rows, written once.
HostedDocument& hostedDocument()
{
    static std::unique_ptr<HostedDocument> made = [] {
        auto document = std::make_unique<HostedDocument>();
        auto sync = std::make_shared<ORVCAccountingSyncExtension>();
        document->dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        document->dataStore->addDataStoreExtension(sync);
        orv::Error error;
        requireSuccess(document->dataStore->configureWithURL(QUrl::fromLocalFile(document->folder.filePath(QStringLiteral("Bench.tallora"))),
                                                             QUrl(), {}, &error),
                       "configure", error);
        if (document->dataStore->configuration() != 1)
            requireSuccess(document->dataStore->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        document->coordinator = orv::PersistentStoreCoordinator::create(document->dataStore->managedObjectModel(&error));
        requireSuccess(document->dataStore->openPersistentStore(document->coordinator, &error), "open", error);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(document->coordinator);
        context->performAndWait([&] {
            // The store is new, so DOC cannot be in it yet; this is the one call that passes true.
            auto bound = ORVCAccountingSyncedDocument::syncedDocumentWithID(QStringLiteral("DOC"), true, 0, context);
            requireSuccess(bool(bound), "synced document");
            for (int t = 0; t < kTypes; ++t) {
                for (int i = 0; i < kRowsPerType; ++i) {
                    const QString id = hostedRemoteID(t, i);
                    auto row = bound->insertNewSyncedHostedEntity(hostedType(t), QStringLiteral("L") + id, id);
                    row->setRemoteEntityData(QByteArray(64, 'x'));
                }
                // Saving once per type and then resetting keeps at most 20,000 new rows in the
                // context. The save has to come first, since a reset drops unsaved changes; it
                // also drops the object behind bound, which is therefore fetched again.
                requireSuccess(context->save(&error), "save", error);
                context->reset();
                bound = ORVCAccountingSyncedDocument::syncedDocumentWithID(QStringLiteral("DOC"), false, 0, context);
            }
        });
        document->storeFile = document->coordinator->persistentStores().constFirst()->url().toLocalFile();
        sqlite3* db = nullptr;
        sqlite3_open_v2(document->storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        // The table is found by a column name in its CREATE statement, so the baseline need not
        // know how the store names its tables. With no match there is no row and the check below
        // fails.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%pHostedEntityType%'", -1, &statement, nullptr);
        requireSuccess(sqlite3_step(statement) == SQLITE_ROW, "hosted table");
        // The text belongs to the statement, so it is copied before sqlite3_finalize.
        document->table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return document;
    }();
    return *made;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Sync_HostedLookup(benchmark::State& state)
{
    HostedDocument& document = hostedDocument();
    const QStringList ids = lookedUpIDs();
    for (auto _ : state) {
        // A new context each time, as each run of the sync has its own.
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(document.coordinator);
        double elapsed = 0;
        context->performAndWait([&] {
            // Fetched before the clock starts, so finding the document is not timed.
            const auto bound = ORVCAccountingSyncedDocument::syncedDocumentWithID(QStringLiteral("DOC"), false, 0, context);
            const auto start = std::chrono::steady_clock::now();
            const auto rows = bound->syncedHostedEntitiesOfType(hostedType(3), ids);
            qsizetype bytes = 0;
            // Reading both ids inside the timed part counts any loading that a row puts off until
            // a property is read. A failed lookup gives an empty list here and is caught by the
            // check once the clock has stopped.
            for (const auto& row : rows.value_or(QList<ORVCAccountingSyncedHostedEntityRef>()))
                bytes += row->remoteID().size() + row->localID().size();
            elapsed = secondsSince(start);
            requireSuccess(rows && rows->size() == kLookedUp && bytes > 0, "store lookup");
        });
        state.SetIterationTime(elapsed);
    }
}

void Sync_HostedLookup_baseline(benchmark::State& state)
{
    HostedDocument& document = hostedDocument();
    const QStringList ids = lookedUpIDs();
    QStringList placeholders;
    for (int i = 0; i < kLookedUp; ++i)
        placeholders.append(QStringLiteral("?"));
    // A table name cannot be bound, so it goes into the text in quotes. The ids take parameters 1
    // to 10,000 and the type 10,001; SQLite's limit on variables must allow that many or the
    // prepare fails.
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" WHERE pRemoteID IN (%2) AND pHostedEntityType = ?")
                               .arg(document.table, placeholders.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(document.storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* statement = nullptr;
        requireSuccess(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK, "prepare");
        // SQLITE_STATIC tells SQLite not to copy the text, so the UTF-8 bytes have to live until
        // the statement is finalized. This list holds them; when it grows it moves the QByteArray
        // handles, not the bytes they point to.
        QList<QByteArray> bound;
        for (int i = 0; i < kLookedUp; ++i) {
            bound.append(ids.at(i).toUtf8());
            sqlite3_bind_text(statement, i + 1, bound.constLast().constData(), int(bound.constLast().size()), SQLITE_STATIC);
        }
        const QByteArray type = hostedType(3).toUtf8();
        sqlite3_bind_text(statement, kLookedUp + 1, type.constData(), int(type.size()), SQLITE_STATIC);
        int found = 0;
        qsizetype bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++found;
            // Asking for the size of each column makes the baseline fetch whole rows instead of
            // just stepping over them.
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                bytes += sqlite3_column_bytes(statement, column);
        }
        sqlite3_finalize(statement);
        state.SetIterationTime(secondsSince(start));
        requireSuccess(found == kLookedUp && bytes > 0, "SQLite lookup");
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(Sync_HostedLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Sync_HostedLookup_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    orvbench::describePath("Sync_HostedLookup", "10,000 hosted rows of one type among 200,000, one fetch", 3);
    return orvbench::runWithRatios(argc, argv);
}
