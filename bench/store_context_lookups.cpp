// Lookups by unique id in an object context, and what its objects cost in memory.
//
//   look up a payee by unique id, insert it when missing, unsaved: 1,000 / 2,000 / 4,000 times,
//     alone and with ten unsaved entries inserted per lookup ("us_per_lookup" must stay flat:
//     the work grows linearly with the number of lookups)
//   10,000 lookups of saved payees by unique id against hand-written SQLite with one statement
//     prepared once on a table with the index the model declares ("x_sqlite", target: 1.5x)
//   fetch by a plain value or a to-one over growing unsaved objects: 1,000 / 2,000 / 4,000 times
//     ("us_per_lookup" must stay flat)
//   a fetch by an IN list of 5,000 unique ids, three times on a store that has not seen it (compiled,
//     compiled and learnt, answered from the learnt shape) against the same SQL prepared, bound and
//     stepped by hand three times ("x_sqlite")
//   bytes per object: fetched (loaded), left unloaded by a paged fetch, and what stays held
//     once the caller drops a fetched result

#include "BenchRequire.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>

using namespace orv;

namespace {

constexpr int kSavedPayees = 10000;

const char* const kModel = R"({"entities": [
  {"name": "Payee", "attributes": [
    {"name": "pUniqueID", "type": "string"}, {"name": "pName", "type": "string", "indexed": true}, {"name": "pMemo", "type": "string"},
    {"name": "pCount", "type": "integer64"}, {"name": "pRatio", "type": "double"}, {"name": "pHidden", "type": "boolean"}]},
  {"name": "Entry", "attributes": [{"name": "pUniqueID", "type": "string"}, {"name": "pMemo", "type": "string"}]},
  {"name": "Account", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pSplits", "destination": "Split", "toMany": true, "inverse": "pAccount"}]},
  {"name": "Split", "attributes": [{"name": "pMemo", "type": "string"}, {"name": "pNumber", "type": "integer64"}],
   "relationships": [{"name": "pAccount", "destination": "Account", "inverse": "pSplits"}]}
]})";

ManagedObjectModelRef model()
{
    static const ManagedObjectModelRef m = ManagedObjectModel::fromJson(kModel);
    return m;
}

QString payeeID(int i) { return QStringLiteral("PAYEE-%1").arg(i, 8, 10, QLatin1Char('0')); }

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double heapInUseBytes() { return double(mallinfo2().uordblks); }

struct StoreFile {
    QTemporaryDir folder;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
};

std::shared_ptr<ManagedObjectContext> contextOn(const std::shared_ptr<PersistentStoreCoordinator>& coordinator)
{
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

void fillPayee(const ManagedObjectRef& payee, int i)
{
    payee->setValueForKey(payeeID(i), QStringLiteral("pUniqueID"));
    payee->setValueForKey(QStringLiteral("Payee %1").arg(i), QStringLiteral("pName"));
    payee->setValueForKey(QStringLiteral("memo"), QStringLiteral("pMemo"));
    payee->setValueForKey(qlonglong(i), QStringLiteral("pCount"));
    payee->setValueForKey(i / 3.0, QStringLiteral("pRatio"));
    payee->setValueForKey(i % 2 == 0, QStringLiteral("pHidden"));
}

// A store holding kSavedPayees payees, made once.
StoreFile& savedPayees()
{
    static std::unique_ptr<StoreFile> store = [] {
        auto made = std::make_unique<StoreFile>();
        made->coordinator = PersistentStoreCoordinator::create(model());
        requireSuccess(made->coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(made->folder.filePath(QStringLiteral("payees.sql"))), {}) != nullptr, "addPersistentStore");
        const auto context = contextOn(made->coordinator);
        context->performAndWait([&] {
            for (int i = 0; i < kSavedPayees; ++i)
                fillPayee(context->insertNewObject(QStringLiteral("Payee")), i);
        });
        requireSuccess(context->save(), "save");
        return made;
    }();
    return *store;
}

ManagedObjectRef payeeWithID(const std::shared_ptr<ManagedObjectContext>& context, const QString& id)
{
    FetchRequest request(QStringLiteral("Payee"));
    request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
    request.setFetchLimit(1);
    const auto found = context->executeFetchRequest(request);
    return found && !found->isEmpty() ? found->first() : nullptr;
}

// Every lookup names a payee that is not saved; every second one was inserted by an earlier
// lookup, so the unsaved objects both grow and get found. With a second argument of 1, each
// lookup also inserts ten entries (another entity), as an import does.
void Store_LookUpOrInsertUnsaved(benchmark::State& state)
{
    StoreFile& store = savedPayees();
    const int lookups = int(state.range(0));
    const bool withEntries = state.range(1) != 0;
    double total = 0;
    for (auto _ : state) {
        const auto context = contextOn(store.coordinator);
        const auto start = std::chrono::steady_clock::now();
        int inserted = 0;
        context->performAndWait([&] {
            for (int i = 0; i < lookups; ++i) {
                if (withEntries)
                    for (int e = 0; e < 10; ++e)
                        context->insertNewObject(QStringLiteral("Entry"))->setValueForKey(QStringLiteral("memo"), QStringLiteral("pMemo"));
                const int number = kSavedPayees + i / 2;
                if (payeeWithID(context, payeeID(number)))
                    continue;
                fillPayee(context->insertNewObject(QStringLiteral("Payee")), number);
                ++inserted;
            }
        });
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (inserted != (lookups + 1) / 2)
            state.SkipWithError("an unsaved payee was not found");
        context->performAndWait([&] { context->reset(); });
    }
    state.counters["us_per_lookup"] = total / double(state.iterations()) / lookups * 1e6;
}

// Fetches by an equality over a growing set of unsaved objects. Key 0: a payee by name (a plain
// string with an index in SQL, not a unique id), inserted when missing, every second lookup finding one inserted
// before. Key 1: an account inserted with two splits, then the splits of that account
// (`pAccount == account`) among every split inserted so far. "us_per_lookup" must stay flat:
// a lookup judges the unsaved objects that hold the value asked for, not every unsaved object.
void Store_FetchByValueUnsaved(benchmark::State& state)
{
    StoreFile& store = savedPayees();
    const int lookups = int(state.range(0));
    const bool byToOne = state.range(1) != 0;
    double total = 0;
    for (auto _ : state) {
        const auto context = contextOn(store.coordinator);
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        context->performAndWait([&] {
            for (int i = 0; i < lookups; ++i) {
                FetchRequest request(byToOne ? QStringLiteral("Split") : QStringLiteral("Payee"));
                if (byToOne) {
                    const ManagedObjectRef account = context->insertNewObject(QStringLiteral("Account"));
                    account->setValueForKey(QStringLiteral("Account %1").arg(i), QStringLiteral("pName"));
                    for (int s = 0; s < 2; ++s) {
                        const ManagedObjectRef split = context->insertNewObject(QStringLiteral("Split"));
                        split->setValueForKey(qlonglong(s), QStringLiteral("pNumber"));
                        split->setValueForKey(variantFromObject(account), QStringLiteral("pAccount"));
                    }
                    request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {variantFromObject(account)}));
                    const auto splits = context->executeFetchRequest(request);
                    found += splits && splits->size() == 2 ? 1 : 0;
                    continue;
                }
                const int number = kSavedPayees + i / 2;
                request.setPredicate(
                    Predicate::predicateWithFormat(QStringLiteral("pName == %@"), {QStringLiteral("Payee %1").arg(number)}));
                request.setFetchLimit(1);
                const auto payees = context->executeFetchRequest(request);
                if (payees && !payees->isEmpty())
                    continue;
                fillPayee(context->insertNewObject(QStringLiteral("Payee")), number);
                ++found;
            }
        });
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (found != (byToOne ? lookups : (lookups + 1) / 2))
            state.SkipWithError("a lookup found the wrong objects");
        context->performAndWait([&] { context->reset(); });
    }
    state.counters["us_per_lookup"] = total / double(state.iterations()) / lookups * 1e6;
}

double g_sqliteLookups = 0; // seconds for 10,000 hand-written lookups, measured first

void SQLite_LookUpSavedByUniqueID(benchmark::State& state)
{
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.filePath(QStringLiteral("raw.sql")).toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE p (pk INTEGER PRIMARY KEY, ent INTEGER, opt INTEGER, uid TEXT, name TEXT, memo TEXT, count INTEGER,"
                 " ratio REAL, hidden INTEGER); CREATE INDEX p_uid ON p (uid);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO p VALUES (?,1,0,?,?,'memo',?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < kSavedPayees; ++i) {
        const QByteArray uid = payeeID(i).toUtf8();
        const QByteArray name = QStringLiteral("Payee %1").arg(i).toUtf8();
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_text(insert, 2, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, i);
        sqlite3_bind_double(insert, 5, i / 3.0);
        sqlite3_bind_int(insert, 6, i % 2 == 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT pk, ent, opt, uid, name, memo, count, ratio, hidden FROM p WHERE uid = ? LIMIT 1", -1, &select, nullptr);
    struct Payee {
        qint64 pk, count;
        QString uid, name, memo;
        double ratio;
        bool hidden;
    };
    const auto text = [select](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, column)), sqlite3_column_bytes(select, column));
    };
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (int i = 0; i < kSavedPayees; ++i) {
            const QByteArray uid = payeeID((i * 7717) % kSavedPayees).toUtf8();
            sqlite3_bind_text(select, 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                const Payee payee{sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 6), text(3), text(4), text(5),
                                  sqlite3_column_double(select, 7), sqlite3_column_int(select, 8) != 0};
                benchmark::DoNotOptimize(payee);
                ++found;
            }
            sqlite3_reset(select);
        }
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (found != kSavedPayees)
            state.SkipWithError("lookup failed");
    }
    g_sqliteLookups = total / double(state.iterations());
    sqlite3_finalize(select);
    sqlite3_close(db);
}

void Store_LookUpSavedByUniqueID(benchmark::State& state)
{
    StoreFile& store = savedPayees();
    double total = 0;
    for (auto _ : state) {
        const auto context = contextOn(store.coordinator);
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        context->performAndWait([&] {
            for (int i = 0; i < kSavedPayees; ++i)
                if (payeeWithID(context, payeeID((i * 7717) % kSavedPayees)))
                    ++found;
        });
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (found != kSavedPayees)
            state.SkipWithError("lookup failed");
    }
    if (g_sqliteLookups > 0)
        state.counters["x_sqlite"] = total / double(state.iterations()) / g_sqliteLookups;
}

// The IN-list SQL written by hand, prepared, bound and stepped three times, as a store that has
// not seen the fetch compiles it twice and answers it from the learnt shape the third time.
double g_sqliteInList = 0;
constexpr int kInListLength = 5000;

QStringList inListIDs()
{
    QStringList ids;
    for (int i = 0; i < kInListLength; ++i)
        ids.append(payeeID((i * 7717) % kSavedPayees));
    return ids;
}

void SQLite_FetchByLongInList(benchmark::State& state)
{
    const QStringList ids = inListIDs();
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.filePath(QStringLiteral("raw.sql")).toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE p (pk INTEGER PRIMARY KEY, ent INTEGER, opt INTEGER, uid TEXT); CREATE INDEX p_uid ON p (uid); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO p VALUES (?,1,0,?)", -1, &insert, nullptr);
    for (int i = 0; i < kSavedPayees; ++i) {
        const QByteArray uid = payeeID(i).toUtf8();
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_text(insert, 2, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    QByteArray sql = "SELECT pk FROM p WHERE uid IN (";
    for (int i = 0; i < kInListLength; ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (int round = 0; round < 3; ++round) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &select, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            for (int i = 0; i < kInListLength; ++i) {
                const QByteArray uid = ids.at(i).toUtf8();
                sqlite3_bind_text(select, i + 1, uid.constData(), int(uid.size()), SQLITE_TRANSIENT);
            }
            while (sqlite3_step(select) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
                ++found;
            }
            sqlite3_finalize(select);
        }
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (found != 3 * kInListLength)
            state.SkipWithError("IN-list fetch by hand failed");
    }
    g_sqliteInList = total / double(state.iterations());
    sqlite3_close(db);
}

void Store_FetchByLongInList(benchmark::State& state)
{
    StoreFile& store = savedPayees();
    const QStringList ids = inListIDs();
    double total = 0;
    for (auto _ : state) {
        // A coordinator of its own, so that its store has learnt no shape yet.
        const auto coordinator = PersistentStoreCoordinator::create(model());
        requireSuccess(coordinator->addPersistentStore(NSSQLiteStoreType, {},
                                                       QUrl::fromLocalFile(store.folder.filePath(QStringLiteral("payees.sql"))), {})
                           != nullptr,
                       "addPersistentStore");
        const auto context = contextOn(coordinator);
        const auto start = std::chrono::steady_clock::now();
        qsizetype found = 0;
        context->performAndWait([&] {
            for (int round = 0; round < 3; ++round) {
                FetchRequest request(QStringLiteral("Payee"));
                request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID IN %@"), {ids}));
                request.setResultType(FetchRequest::ResultType::ManagedObjectIDs);
                if (const auto result = context->executeFetchRequest(request))
                    found += result->size();
            }
        });
        const double elapsed = seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (found != 3 * kInListLength)
            state.SkipWithError("IN-list fetch failed");
    }
    if (g_sqliteInList > 0)
        state.counters["x_sqlite"] = total / double(state.iterations()) / g_sqliteInList;
}

// Bytes per object: the heap that holding a fetched result takes, loaded and paged (the first
// batch loaded, the rest unloaded), and what is still held once the caller drops the result.
void Store_ObjectMemory(benchmark::State& state)
{
    StoreFile& store = savedPayees();
    const bool paged = state.range(0) != 0;
    double held = 0, afterDrop = 0;
    for (auto _ : state) {
        const auto context = contextOn(store.coordinator);
        const auto start = std::chrono::steady_clock::now();
        context->performAndWait([&] {
            malloc_trim(0);
            const double before = heapInUseBytes();
            {
                FetchRequest request(QStringLiteral("Payee"));
                if (paged)
                    request.setFetchBatchSize(100);
                const auto objects = context->executeFetchRequest(request);
                if (!objects || objects->size() != kSavedPayees)
                    state.SkipWithError("wrong count");
                held = (heapInUseBytes() - before) / kSavedPayees;
            }
            afterDrop = (heapInUseBytes() - before) / kSavedPayees;
        });
        state.SetIterationTime(seconds(start));
    }
    state.counters["bytes_per_object"] = held;
    state.counters["bytes_per_object_after_drop"] = afterDrop;
}

} // namespace

BENCHMARK(Store_LookUpOrInsertUnsaved)->ArgNames({"lookups", "entries"})->ArgsProduct({{1000, 2000, 4000}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Store_FetchByValueUnsaved)
    ->ArgNames({"lookups", "toOne"})
    ->ArgsProduct({{1000, 2000, 4000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(SQLite_LookUpSavedByUniqueID)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Store_LookUpSavedByUniqueID)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SQLite_FetchByLongInList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Store_FetchByLongInList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Store_ObjectMemory)->ArgName("paged")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
