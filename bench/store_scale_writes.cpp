// Writes of a large document against hand-written SQLite doing the same work, in one run. Each
// store benchmark prints "x_sqlite": its time per iteration divided by its baseline's.
//
//   a one-row fetch while another context saves 150,000 objects   (worst wait, in ms)
//   updating one column of 300,000 rows of a table with 7 indexes (only that column is written)
//   saving a change to one object                                  (commit cost)

#include "BenchRequire.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace orv;

namespace {

// It is also the step between the id ranges of successive batches in Store_FetchOneWhileSaving, so
// two batches never share an id.
constexpr int kSavedObjects = 150000;
// rawWithItems numbers its rows from 1, so the SQLite update reaches every row by walking the keys
// 1 to this value.
constexpr int kIndexedRows = 300000;

// Item: seven indexed columns (foreign key, unique id and five indexed attributes) and the
// plain column the update benchmark changes.
const char* const kModel = R"({"entities": [
  {"name": "Group", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pItems", "destination": "Item", "toMany": true, "inverse": "pGroup"}]},
  {"name": "Item", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pDate", "type": "double", "indexed": true},
    {"name": "pKind", "type": "integer32", "indexed": true}, {"name": "pName", "type": "string", "indexed": true},
    {"name": "pCode", "type": "integer64", "indexed": true}, {"name": "pRef", "type": "string", "indexed": true},
    {"name": "pMemo", "type": "string"}],
   "relationships": [{"name": "pGroup", "destination": "Group", "inverse": "pItems"}]}
]})";

// The JSON is parsed on the first call and the result is kept for the life of the process, so the
// stores opened later share one model object and pay nothing for parsing.
ManagedObjectModelRef model()
{
    static const ManagedObjectModelRef m = ManagedObjectModel::fromJson(kModel);
    return m;
}

// Pads the number to eight digits: 42 gives ID-00000042 and 1000000 gives ID-01000000. The store
// and the SQLite side both build their ids here, so the indexed text has the same length and order
// in each database.
QString uniqueID(int i) { return QStringLiteral("ID-%1").arg(i, 8, 10, QLatin1Char('0')); }

// Holds seconds per iteration by pair name, and the longest fetch in seconds under "worstfetch".
// An entry exists only once its baseline has run in this process, so a baseline must run before
// the store benchmark that is compared with it.
std::map<std::string, double>& baselines()
{
    static std::map<std::string, double> times;
    return times;
}

// The steady clock is not moved by changes to the system time, so a difference taken here cannot
// go negative.
double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs `work` per iteration with manual timing (set-up excluded) and records or compares.
template <typename Setup, typename Work>
void measure(benchmark::State& state, const std::string& pair, bool baseline, Setup setup, Work work)
{
    // The total is kept here as well as passed to the library, because the ratio needs the mean
    // per iteration in this function. Only benchmarks registered with UseManualTime report the
    // value given to SetIterationTime.
    double total = 0;
    for (auto _ : state) {
        // The prepared value lives until the end of the iteration, after the clock has been read.
        // Releasing it, which for the store update means a context and 300,000 object references,
        // is therefore not timed.
        auto prepared = setup();
        const auto start = std::chrono::steady_clock::now();
        work(prepared);
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    const double perIteration = total / double(state.iterations());
    // A baseline stores its mean and a store benchmark divides by it: 30 ms against a stored 10 ms
    // gives x_sqlite = 3. When a filter leaves the baseline out there is no entry, and the counter
    // is omitted rather than divided by zero.
    if (baseline)
        baselines()[pair] = perIteration;
    else if (baselines().count(pair))
        state.counters["x_sqlite"] = perIteration / baselines()[pair];
}

// Members are destroyed in reverse order, so the coordinator reference is dropped before the
// folder with its database file is removed. Contexts hold the coordinator too, so the benchmarks
// declare them after the StoreFile and they go first.
struct StoreFile {
    QTemporaryDir folder;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
};

std::unique_ptr<StoreFile> emptyStore()
{
    auto store = std::make_unique<StoreFile>();
    store->coordinator = PersistentStoreCoordinator::create(model());
    // A null result means the store could not be opened; stopping here keeps the later steps from
    // working on a coordinator without a store.
    requireSuccess(store->coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(store->folder.filePath(QStringLiteral("bench.sql"))), {}) != nullptr, "addPersistentStore");
    return store;
}

std::shared_ptr<ManagedObjectContext> contextOn(const std::shared_ptr<PersistentStoreCoordinator>& coordinator)
{
    // A private-queue context has its objects used on its own queue, which is why the callers wrap
    // inserts, fetches and value changes in performAndWait.
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

// Call it inside the context's performAndWait. Each call makes one Group and links its items to
// it, so the foreign key index holds a single value per batch. Nothing reaches the database until
// the caller saves.
void insertItems(ManagedObjectContext& context, int first, int count)
{
    const auto group = context.insertNewObject(QStringLiteral("Group"));
    for (int i = first; i < first + count; ++i) {
        const auto item = context.insertNewObject(QStringLiteral("Item"));
        item->setValueForKey(uniqueID(i), QStringLiteral("pUniqueID"));
        item->setValueForKey(700000000.0 + i, QStringLiteral("pDate"));
        item->setValueForKey(i % 7, QStringLiteral("pKind"));
        // The multiplication is done in 64 bits because 299,999 times 7919 is about 2.4 billion,
        // beyond a 32-bit int. 7919 shares no factor with 100,000, so names arrive out of order
        // and repeat only after 100,000 items: item 13 gives 102,947 and so "Name 2947".
        item->setValueForKey(QStringLiteral("Name %1").arg((qint64(i) * 7919) % 100000), QStringLiteral("pName"));
        item->setValueForKey(qlonglong(i) * 3, QStringLiteral("pCode"));
        // 5,000 distinct values, so in the table of 300,000 rows each one occurs 60 times.
        item->setValueForKey(QStringLiteral("R%1").arg(i % 5000), QStringLiteral("pRef"));
        item->setValueForKey(QStringLiteral("memo"), QStringLiteral("pMemo"));
        requireSuccess(item->setObjectForKey(group, QStringLiteral("pGroup")), "setObjectForKey");
    }
}

std::unique_ptr<StoreFile> storeWithItems(int count)
{
    auto store = emptyStore();
    auto context = contextOn(store->coordinator);
    // The context is local: once saved, it is released on return, and the benchmarks start from
    // contexts that have not seen these objects.
    context->performAndWait([&] { insertItems(*context, 0, count); });
    requireSuccess(context->save(), "save");
    return store;
}

// ---- Hand-written SQLite: the same table and indexes, filled in rollback mode, then used in WAL
// mode with synchronous=NORMAL and the store writer's page cache ----

struct RawDatabase {
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    // The destructor body runs before the members are destroyed, so the connection closes before
    // its folder is deleted. sqlite3_close refuses a connection that still has open statements, so
    // users of db finalize theirs first; on a null handle it does nothing.
    ~RawDatabase() { sqlite3_close(db); }
};

std::unique_ptr<RawDatabase> rawWithItems(int count)
{
    auto raw = std::make_unique<RawDatabase>();
    // A negative cache_size counts KiB, so 262144 is 256 MiB. The indexes exist before the rows,
    // so each insert maintains seven of them. The script ends with BEGIN, which leaves one
    // transaction open for the whole fill instead of a commit per row.
    sqlite3_open(raw->folder.filePath(QStringLiteral("raw.sql")).toUtf8().constData(), &raw->db);
    sqlite3_exec(raw->db,
                 "PRAGMA cache_size = -262144;"
                 "CREATE TABLE item (pk INTEGER PRIMARY KEY, ent INTEGER, opt INTEGER, uid TEXT, date REAL, kind INTEGER, name TEXT,"
                 " code INTEGER, ref TEXT, memo TEXT, grp INTEGER);"
                 "CREATE INDEX i_uid ON item (uid); CREATE INDEX i_date ON item (date); CREATE INDEX i_kind ON item (kind);"
                 "CREATE INDEX i_name ON item (name); CREATE INDEX i_code ON item (code); CREATE INDEX i_ref ON item (ref);"
                 "CREATE INDEX i_grp ON item (grp); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw->db, "INSERT INTO item VALUES (?, 2, 0, ?, ?, ?, ?, ?, ?, 'memo', 1)", -1, &insert, nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray uid = uniqueID(i).toUtf8();
        const QByteArray name = QStringLiteral("Name %1").arg((qint64(i) * 7919) % 100000).toUtf8();
        const QByteArray ref = QStringLiteral("R%1").arg(i % 5000).toUtf8();
        // Keys start at 1, so row i has pk i + 1; the update benchmarks address rows by these
        // keys.
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_text(insert, 2, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, 700000000.0 + i);
        sqlite3_bind_int(insert, 4, i % 7);
        sqlite3_bind_text(insert, 5, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 6, qint64(i) * 3);
        sqlite3_bind_text(insert, 7, ref.constData(), int(ref.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // SQLite cannot switch to WAL inside a transaction, so the COMMIT has to come first. WAL mode
    // is stored in the file and also holds for connections opened later, whereas synchronous
    // applies to this connection alone.
    sqlite3_exec(raw->db, "COMMIT; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    return raw;
}

// ---- A one-row fetch while another context saves ----

// Fetches one object by its unique id over and over while `saving` runs, and reports the
// longest single fetch (compared as "x_sqlite_worst" with the baseline's longest).
void fetchWhileSaving(benchmark::State& state, bool baseline, const std::function<void()>& fetchOne, const std::function<void()>& saving)
{
    // The longest fetch is taken over all iterations, not averaged, since a single long stall is
    // what a user would notice.
    double worst = 0;
    double total = 0;
    long fetches = 0;
    for (auto _ : state) {
        // Atomic because the saver thread sets it while this thread polls it. It is new in each
        // iteration, so a finished save cannot end the next round early.
        std::atomic<bool> done{false};
        const auto start = std::chrono::steady_clock::now();
        std::thread saver([&] {
            saving();
            done = true;
        });
        // The flag is checked only between fetches, so a fetch in progress when the save ends
        // still completes and counts. That way a fetch that was blocked for the rest of the save
        // is not lost from the worst time.
        while (!done) {
            const auto begin = std::chrono::steady_clock::now();
            fetchOne();
            worst = std::max(worst, seconds(begin));
            ++fetches;
        }
        // Joining before the clock is read makes the iteration cover the whole save, and the
        // thread's references to these locals end before they go out of scope.
        saver.join();
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    state.counters["worst_fetch_ms"] = worst * 1000.0;
    if (baseline)
        baselines()["worstfetch"] = worst;
    else if (baselines().count("worstfetch"))
        state.counters["x_sqlite_worst"] = worst / baselines()["worstfetch"];
    state.counters["fetches"] = double(fetches);
    state.counters["save_s"] = total / double(state.iterations());
}

void SQLite_FetchOneWhileSaving(benchmark::State& state)
{
    const auto raw = rawWithItems(1000);
    // The reader needs its own connection: on the writer's connection it would run inside the
    // writer's open transaction instead of beside it.
    sqlite3* reader = nullptr;
    sqlite3_open(raw->folder.filePath(QStringLiteral("raw.sql")).toUtf8().constData(), &reader);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(reader, "SELECT * FROM item WHERE uid = ?", -1, &select, nullptr);
    int i = 0;
    fetchWhileSaving(
        state, true,
        [&] {
            // Cycles through the ids 0 to 999 that were filled beforehand. The saver's ids start
            // at 1,000,000, so a lookup finds one row however far the save has come.
            const QByteArray uid = uniqueID(i++ % 1000).toUtf8();
            sqlite3_bind_text(select, 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(select) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
            // Resetting ends the read transaction, so the next fetch starts from a fresh snapshot
            // and the statement can be bound again.
            sqlite3_reset(select);
        },
        [&] {
            sqlite3_exec(raw->db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* insert = nullptr;
            // The key is left out, so SQLite assigns the next one after the 1,000 existing rows.
            sqlite3_prepare_v2(raw->db, "INSERT INTO item (ent, opt, uid, date, kind, name, code, ref, memo, grp) VALUES (2, 0, ?, ?, ?, 'n', ?, 'r', 'memo', 1)",
                               -1, &insert, nullptr);
            for (int n = 0; n < kSavedObjects; ++n) {
                const QByteArray uid = uniqueID(1000000 + n).toUtf8();
                sqlite3_bind_text(insert, 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(insert, 2, n);
                sqlite3_bind_int(insert, 3, n % 7);
                sqlite3_bind_int64(insert, 4, n);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            sqlite3_exec(raw->db, "COMMIT", nullptr, nullptr, nullptr);
        });
    sqlite3_finalize(select);
    sqlite3_close(reader);
}

void Store_FetchOneWhileSaving(benchmark::State& state)
{
    const auto store = storeWithItems(1000);
    auto reader = contextOn(store->coordinator);
    int i = 0;
    int batch = 0;
    fetchWhileSaving(
        state, false,
        [&] {
            // The request and its predicate are built anew for each fetch and count towards its
            // time, just as the baseline binds its id each time.
            FetchRequest request(QStringLiteral("Item"));
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {uniqueID(i++ % 1000)}));
            request.setFetchLimit(1);
            reader->performAndWait([&] { benchmark::DoNotOptimize(reader->executeFetchRequest(request)); });
        },
        [&] {
            // A new context per save starts with no objects from the previous batch. With two
            // iterations the batches begin at ids 1,000,000 and 1,150,000. Reader and writer share
            // only the coordinator, so a wait between them arises there or below it.
            auto writer = contextOn(store->coordinator);
            writer->performAndWait([&] { insertItems(*writer, 1000000 + kSavedObjects * batch++, kSavedObjects); });
            requireSuccess(writer->save(), "save");
        });
}

// ---- Updating one column of every row ----

void SQLite_UpdateOneColumnOfEveryRow(benchmark::State& state)
{
    const auto raw = rawWithItems(kIndexedRows);
    int round = 0;
    // The set-up returns the round number, giving "memo 1" and then "memo 2", so a later round
    // never writes the value that is already there.
    measure(state, "update", true, [&] { return ++round; }, [&](int value) {
        const QByteArray memo = QStringLiteral("memo %1").arg(value).toUtf8();
        sqlite3_exec(raw->db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(raw->db, "UPDATE item SET memo = ?, opt = opt + 1 WHERE pk = ?", -1, &update, nullptr);
        for (int pk = 1; pk <= kIndexedRows; ++pk) {
            // SQLITE_STATIC makes SQLite use the bytes without copying them, which is allowed
            // because memo outlives the steps of the loop.
            sqlite3_bind_text(update, 1, memo.constData(), int(memo.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, pk);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        sqlite3_exec(raw->db, "COMMIT", nullptr, nullptr, nullptr);
    });
}

void Store_UpdateOneColumnOfEveryRow(benchmark::State& state)
{
    const auto store = storeWithItems(kIndexedRows);
    int round = 0;
    // Fetching the objects is set-up; changing the value and saving is timed.
    measure(state, "update", false, [&] {
        // A new context per round makes the objects come from a fresh fetch. The tuple carries the
        // context along with its items, so it stays alive until the timed change and save are
        // over.
        auto context = contextOn(store->coordinator);
        QList<ManagedObjectRef> items;
        context->performAndWait([&] { items = context->executeFetchRequest(FetchRequest(QStringLiteral("Item"))).value_or(QList<ManagedObjectRef>()); });
        return std::make_tuple(context, items, ++round);
    }, [&](auto& prepared) {
        auto& [context, items, value] = prepared;
        const QString memo = QStringLiteral("memo %1").arg(value);
        context->performAndWait([&] {
            for (const ManagedObjectRef& item : items)
                item->setValueForKey(memo, QStringLiteral("pMemo"));
        });
        requireSuccess(context->save(), "save");
    });
}

// ---- Saving one object ----

void SQLite_SaveOneObject(benchmark::State& state)
{
    const auto raw = rawWithItems(1000);
    sqlite3_stmt* update = nullptr;
    // Prepared once outside the measured work, so an iteration costs a bind, a step and a commit.
    // The row has pk 1, the first one rawWithItems inserted.
    sqlite3_prepare_v2(raw->db, "UPDATE item SET memo = ?, opt = opt + 1 WHERE pk = 1", -1, &update, nullptr);
    int round = 0;
    measure(state, "saveone", true, [&] { return QStringLiteral("memo %1").arg(++round).toUtf8(); }, [&](const QByteArray& memo) {
        // IMMEDIATE takes the write lock at the start rather than at the first write. The bound
        // memo belongs to measure and lives until this work returns.
        sqlite3_exec(raw->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, memo.constData(), int(memo.size()), SQLITE_STATIC);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(raw->db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(update);
}

void Store_SaveOneObject(benchmark::State& state)
{
    const auto store = storeWithItems(1000);
    auto context = contextOn(store->coordinator);
    ManagedObjectRef item;
    // The object is fetched once and kept with its context for all iterations, so the timed part
    // is one changed value and its save. The new memo differs each round, so there is something to
    // save each time.
    context->performAndWait([&] { item = context->executeFetchRequest(FetchRequest(QStringLiteral("Item"))).value_or(QList<ManagedObjectRef>()).value(0); });
    int round = 0;
    measure(state, "saveone", false, [&] { return QStringLiteral("memo %1").arg(++round); }, [&](const QString& memo) {
        context->performAndWait([&] { item->setValueForKey(memo, QStringLiteral("pMemo")); });
        requireSuccess(context->save(), "save");
    });
}

} // namespace

// Each baseline is registered just before its store benchmark, because the ratio needs its entry.
// Fixed iteration counts also keep the library from calling a function repeatedly to find a count,
// which would rebuild the filled databases each time.
BENCHMARK(SQLite_FetchOneWhileSaving)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Store_FetchOneWhileSaving)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SQLite_UpdateOneColumnOfEveryRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Store_UpdateOneColumnOfEveryRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SQLite_SaveOneObject)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(Store_SaveOneObject)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
