// The object store against hand-written SQLite doing the same work, in one run. Each store
// benchmark prints "x_sqlite": its time per iteration divided by its baseline's.
//
//   insert and save 100,000 objects of a ten-attribute entity   (target: within 3x)
//   fetch one object by its indexed unique id                   (target: within 3x)
//   fetch 100,000 objects sorted on an attribute                (target: within 3x)
//   the same in batches of 100, reading the first batch          (paging: keys only, then one read)
//   fetch 10,000 objects through a to-one key-path predicate    (target: within 3x)
//   memory that 100,000 fetched objects hold                    (target: under 100 MB)

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <malloc.h>

#include <chrono>
#include <map>

using namespace orv;

namespace {

constexpr int kRows = 100000;
constexpr int kGroups = 10;

const char* const kModel = R"({"entities": [
  {"name": "Group", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pRows", "destination": "Row", "toMany": true, "inverse": "pGroup"}]},
  {"name": "Row", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pName", "type": "string"}, {"name": "pAmount", "type": "decimal"},
    {"name": "pDate", "type": "date"}, {"name": "pCount", "type": "integer64"}, {"name": "pFlag", "type": "boolean"},
    {"name": "pRatio", "type": "double"}, {"name": "pMemo", "type": "string"}, {"name": "pCode", "type": "integer32"},
    {"name": "pNote", "type": "string"}],
   "relationships": [{"name": "pGroup", "destination": "Group", "inverse": "pRows"}]}
]})";

ManagedObjectModelRef model()
{
    static const ManagedObjectModelRef m = ManagedObjectModel::fromJson(kModel);
    return m;
}

QString uniqueID(int i) { return QStringLiteral("ID-%1").arg(i, 8, 10, QLatin1Char('0')); }
QString name(int i) { return QStringLiteral("Name %1").arg((i * 7919) % kRows, 6, 10, QLatin1Char('0')); }
QString amount(int i) { return QStringLiteral("%1.%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0')); }

std::map<std::string, double>& baselines()
{
    static std::map<std::string, double> times;
    return times;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs `work` per iteration with manual timing (set-up excluded) and records or compares.
template <typename Setup, typename Work>
void measure(benchmark::State& state, const std::string& pair, bool baseline, Setup setup, Work work)
{
    double total = 0;
    for (auto _ : state) {
        auto prepared = setup();
        const auto start = std::chrono::steady_clock::now();
        work(prepared);
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    const double perIteration = total / double(state.iterations());
    if (baseline)
        baselines()[pair] = perIteration;
    else if (baselines().count(pair))
        state.counters["x_sqlite"] = perIteration / baselines()[pair];
}

// Bytes the heap hands out right now: what objects really hold, whatever the heap kept from before.
double heapInUseMegabytes()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

struct StoreFile {
    QTemporaryDir folder;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    QString path() const { return folder.filePath(QStringLiteral("bench.sql")); }
};

std::shared_ptr<ManagedObjectContext> contextOn(const std::shared_ptr<PersistentStoreCoordinator>& coordinator)
{
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

std::unique_ptr<StoreFile> emptyStore()
{
    auto store = std::make_unique<StoreFile>();
    store->coordinator = PersistentStoreCoordinator::create(model());
    store->coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(store->path()), {});
    return store;
}

void insertRows(const std::shared_ptr<ManagedObjectContext>& context, bool withGroups)
{
    context->performAndWait([&] {
        QList<ManagedObjectRef> groups;
        if (withGroups)
            for (int g = 0; g < kGroups; ++g) {
                groups.append(context->insertNewObject(QStringLiteral("Group")));
                groups.last()->setValueForKey(QStringLiteral("G%1").arg(g), QStringLiteral("pName"));
            }
        const Date base = Date(700000000.0);
        for (int i = 0; i < kRows; ++i) {
            const auto row = context->insertNewObject(QStringLiteral("Row"));
            row->setValueForKey(uniqueID(i), QStringLiteral("pUniqueID"));
            row->setValueForKey(name(i), QStringLiteral("pName"));
            row->setValueForKey(QVariant::fromValue(Decimal::fromString(amount(i))), QStringLiteral("pAmount"));
            row->setValueForKey(QVariant::fromValue(base.addingTimeInterval(i * 60.0)), QStringLiteral("pDate"));
            row->setValueForKey(qlonglong(i) * 3, QStringLiteral("pCount"));
            row->setValueForKey(i % 2 == 0, QStringLiteral("pFlag"));
            row->setValueForKey(i / 7.0, QStringLiteral("pRatio"));
            row->setValueForKey(QStringLiteral("memo"), QStringLiteral("pMemo"));
            row->setValueForKey(i % 1000, QStringLiteral("pCode"));
            row->setValueForKey(QString(), QStringLiteral("pNote"));
            if (withGroups)
                row->setObjectForKey(groups[i % kGroups], QStringLiteral("pGroup"));
        }
    });
    context->save();
}

// A store full of rows (and groups), made once.
StoreFile& filledStore()
{
    static std::unique_ptr<StoreFile> store = [] {
        auto made = emptyStore();
        insertRows(contextOn(made->coordinator), true);
        return made;
    }();
    return *store;
}

// ---- Hand-written SQLite ----

struct RawDatabase {
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    ~RawDatabase() { sqlite3_close(db); }
};

std::unique_ptr<RawDatabase> rawEmpty()
{
    auto raw = std::make_unique<RawDatabase>();
    sqlite3_open(raw->folder.filePath(QStringLiteral("raw.sql")).toUtf8().constData(), &raw->db);
    sqlite3_exec(raw->db,
                 "CREATE TABLE g (pk INTEGER PRIMARY KEY, name TEXT);"
                 "CREATE TABLE r (pk INTEGER PRIMARY KEY, ent INTEGER, opt INTEGER, uid TEXT, name TEXT, amount TEXT, date REAL,"
                 " count INTEGER, flag INTEGER, ratio REAL, memo TEXT, code INTEGER, note TEXT, grp INTEGER);"
                 "CREATE INDEX r_uid ON r (uid); CREATE INDEX r_grp ON r (grp);",
                 nullptr, nullptr, nullptr);
    return raw;
}

void rawInsert(sqlite3* db, bool withGroups)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (withGroups)
        for (int g = 0; g < kGroups; ++g)
            sqlite3_exec(db, QStringLiteral("INSERT INTO g VALUES (%1, 'G%2')").arg(g + 1).arg(g).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray uid = uniqueID(i).toUtf8();
        const QByteArray rowName = name(i).toUtf8();
        const QByteArray rowAmount = amount(i).toUtf8();
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_int(insert, 2, 2);
        sqlite3_bind_int(insert, 3, 0);
        sqlite3_bind_text(insert, 4, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, rowName.constData(), int(rowName.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, rowAmount.constData(), int(rowAmount.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 7, 700000000.0 + i * 60.0);
        sqlite3_bind_int64(insert, 8, qint64(i) * 3);
        sqlite3_bind_int(insert, 9, i % 2 == 0);
        sqlite3_bind_double(insert, 10, i / 7.0);
        sqlite3_bind_text(insert, 11, "memo", 4, SQLITE_STATIC);
        sqlite3_bind_int(insert, 12, i % 1000);
        sqlite3_bind_null(insert, 13);
        if (withGroups)
            sqlite3_bind_int(insert, 14, i % kGroups + 1);
        else
            sqlite3_bind_null(insert, 14);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

RawDatabase& rawFilled()
{
    static std::unique_ptr<RawDatabase> raw = [] {
        auto made = rawEmpty();
        rawInsert(made->db, true);
        return made;
    }();
    return *raw;
}

// What a hand-written reader keeps of a row.
struct RawRow {
    qint64 pk;
    QString uid, name, amount, memo, note;
    double date, ratio;
    qint64 count, code, group;
    bool flag;
};

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)), sqlite3_column_bytes(statement, column));
}

std::vector<RawRow> rawQuery(sqlite3* db, const char* sql, const QByteArray& parameter = {})
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (!parameter.isNull())
        sqlite3_bind_text(statement, 1, parameter.constData(), int(parameter.size()), SQLITE_TRANSIENT);
    std::vector<RawRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.push_back(RawRow{sqlite3_column_int64(statement, 0), columnText(statement, 3), columnText(statement, 4), columnText(statement, 5),
                              columnText(statement, 10), columnText(statement, 12), sqlite3_column_double(statement, 6),
                              sqlite3_column_double(statement, 9), sqlite3_column_int64(statement, 7), sqlite3_column_int64(statement, 11),
                              sqlite3_column_int64(statement, 13), sqlite3_column_int(statement, 8) != 0});
    }
    sqlite3_finalize(statement);
    return rows;
}

// ---- Benchmarks ----

void SQLite_InsertRows(benchmark::State& state)
{
    measure(state, "insert", true, [] { return rawEmpty(); }, [](auto& raw) { rawInsert(raw->db, false); });
}

void Store_InsertAndSaveRows(benchmark::State& state)
{
    // The context outlives the timing: letting go of 100,000 objects is not part of saving them.
    measure(state, "insert", false, [] {
        auto store = emptyStore();
        auto context = contextOn(store->coordinator);
        return std::make_pair(std::move(store), std::move(context));
    }, [](auto& prepared) { insertRows(prepared.second, false); });
}

void SQLite_FetchByUniqueID(benchmark::State& state)
{
    RawDatabase& raw = rawFilled();
    int i = 0;
    measure(state, "byid", true, [&] { return uniqueID((i++ * 7717) % kRows).toUtf8(); },
            [&](const QByteArray& id) { benchmark::DoNotOptimize(rawQuery(raw.db, "SELECT * FROM r WHERE uid = ?", id)); });
}

void Store_FetchByUniqueID(benchmark::State& state)
{
    StoreFile& store = filledStore();
    const auto context = contextOn(store.coordinator);
    int i = 0;
    measure(state, "byid", false, [&] { return uniqueID((i++ * 7717) % kRows); }, [&](const QString& id) {
        FetchRequest request(QStringLiteral("Row"));
        request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
        request.setFetchLimit(1);
        const auto objects = context->executeFetchRequest(request);
        if (!objects || objects->size() != 1)
            state.SkipWithError("lookup failed");
    });
}

void SQLite_FetchAllSorted(benchmark::State& state)
{
    RawDatabase& raw = rawFilled();
    measure(state, "sorted", true, [] { return 0; }, [&](int) {
        const auto rows = rawQuery(raw.db, "SELECT * FROM r ORDER BY name");
        if (rows.size() != kRows)
            state.SkipWithError("wrong count");
    });
}

void Store_FetchAllSorted(benchmark::State& state)
{
    StoreFile& store = filledStore();
    double growth = 0;
    measure(state, "sorted", false, [&] { return contextOn(store.coordinator); }, [&](const std::shared_ptr<ManagedObjectContext>& context) {
        const double before = heapInUseMegabytes();
        FetchRequest request(QStringLiteral("Row"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pName"))});
        const auto objects = context->executeFetchRequest(request);
        if (!objects || objects->size() != kRows)
            state.SkipWithError("wrong count");
        growth = std::max(growth, heapInUseMegabytes() - before);
    });
    // The memory that holding the fetched objects takes.
    state.counters["heap_MB"] = growth;
}

void Store_FetchAllSortedPaged(benchmark::State& state)
{
    StoreFile& store = filledStore();
    double growth = 0;
    measure(state, "sorted", false, [&] { return contextOn(store.coordinator); }, [&](const std::shared_ptr<ManagedObjectContext>& context) {
        const double before = heapInUseMegabytes();
        FetchRequest request(QStringLiteral("Row"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pName"))});
        request.setFetchBatchSize(100);
        const auto objects = context->executeFetchRequest(request);
        if (!objects || objects->size() != kRows)
            state.SkipWithError("wrong count");
        else
            context->performAndWait([&] { // objects are read on their context's queue
                for (int i = 0; i < 100; ++i)
                    benchmark::DoNotOptimize(objects->at(i)->valueForKey(QStringLiteral("pName")));
            });
        growth = std::max(growth, heapInUseMegabytes() - before);
    });
    state.counters["heap_MB"] = growth;
}

void SQLite_FetchThroughToOne(benchmark::State& state)
{
    RawDatabase& raw = rawFilled();
    measure(state, "keypath", true, [] { return QByteArray("G3"); }, [&](const QByteArray& group) {
        const auto rows = rawQuery(raw.db, "SELECT r.* FROM r JOIN g ON g.pk = r.grp WHERE g.name = ?", group);
        if (rows.size() != kRows / kGroups)
            state.SkipWithError("wrong count");
    });
}

void Store_FetchThroughToOne(benchmark::State& state)
{
    StoreFile& store = filledStore();
    measure(state, "keypath", false, [&] { return contextOn(store.coordinator); }, [&](const std::shared_ptr<ManagedObjectContext>& context) {
        FetchRequest request(QStringLiteral("Row"));
        request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pGroup.pName == %@"), {QStringLiteral("G3")}));
        const auto objects = context->executeFetchRequest(request);
        if (!objects || objects->size() != kRows / kGroups)
            state.SkipWithError("wrong count");
    });
}

} // namespace

BENCHMARK(SQLite_InsertRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Store_InsertAndSaveRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SQLite_FetchByUniqueID)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Store_FetchByUniqueID)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SQLite_FetchAllSorted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Store_FetchAllSorted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Store_FetchAllSortedPaged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SQLite_FetchThroughToOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Store_FetchThroughToOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
