// Accounts and categories of the core model, against hand-written SQLite doing the same work.
//
//   insert 5,000 primary accounts and 5,000 categories (100 top-level categories of 49 children
//     each) through the model's insert, which checks every name among the unsaved ones, and save
//     once; the baseline inserts the same rows with statements prepared once and checks each
//     name with a prepared, indexed SELECT, in one transaction
//   look up 2,000 categories by full name, without regard to case and diacritics, among them;
//     the baseline reads the same columns through a prepared SELECT on an indexed folded
//     column (target: within 5x; the lookup must use the index, not scan)
//
// Prints "ratio <name> Nx its baseline" for each pair.

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "BenchRequire.h"
#include "RatioReporter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

constexpr int kAccounts = 5000;
constexpr int kTopCategories = 100;
constexpr int kChildrenPerCategory = 49;
constexpr int kLookups = 2000;

double elapsedSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

QString accountName(int i) { return QStringLiteral("Account %1").arg(i); }
QString topName(int t) { return QStringLiteral("Category %1").arg(t); }
QString childName(int t, int c) { return QStringLiteral("Sub %1-%2").arg(t).arg(c); }
// The full name of the i-th looked-up category, written in another case than stored.
QString lookedUpFullName(int i)
{
    const int t = (i * 37) % kTopCategories;
    const int c = (i * 13) % kChildrenPerCategory;
    return (topName(t) + QStringLiteral(":") + childName(t, c)).toUpper();
}

struct CoreStoreFile {
    QTemporaryDir folder;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> context;
};

std::unique_ptr<CoreStoreFile> openCoreStore()
{
    auto store = std::make_unique<CoreStoreFile>();
    static const orv::ManagedObjectModelRef model = ORVCAccountingCoreExtension().managedObjectModel();
    requireSuccess(bool(model), "core model");
    store->coordinator = orv::PersistentStoreCoordinator::create(model);
    orv::Error error;
    requireSuccess(bool(store->coordinator->addPersistentStore(orv::NSSQLiteStoreType, {},
                                                               QUrl::fromLocalFile(store->folder.filePath(QStringLiteral("core.sql"))), {}, &error)),
                   "add store", error);
    store->context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    store->context->setPersistentStoreCoordinator(store->coordinator);
    return store;
}

void insertThroughModel(CoreStoreFile& store)
{
    store.context->performAndWait([&] {
        orv::Error error;
        for (int i = 0; i < kAccounts; ++i)
            requireSuccess(bool(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, accountName(i), false,
                                                                                   nullptr, QString(), store.context, &error)),
                           "insert account", error);
        for (int t = 0; t < kTopCategories; ++t) {
            const auto top = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, topName(t), false,
                                                                                nullptr, QString(), store.context, &error);
            requireSuccess(bool(top), "insert category", error);
            for (int c = 0; c < kChildrenPerCategory; ++c)
                requireSuccess(bool(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, top, childName(t, c), false,
                                                                                       nullptr, QString(), store.context, &error)),
                               "insert subcategory", error);
        }
        requireSuccess(store.context->save(&error), "save", error);
    });
}

// The filled store the lookups run on, made once.
CoreStoreFile& filledCoreStore()
{
    static std::unique_ptr<CoreStoreFile> store = [] {
        auto made = openCoreStore();
        insertThroughModel(*made);
        return made;
    }();
    return *store;
}

// ---- Hand-written SQLite ----

struct RawDatabase {
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    RawDatabase()
    {
        requireSuccess(sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("raw.sql"))).constData(), &db) == SQLITE_OK, "open");
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE account (pk INTEGER PRIMARY KEY, ent INTEGER, uniqueID TEXT, creationTime REAL, modificationDate REAL,"
             " accountClass INTEGER, name TEXT, name_folded TEXT, fullName TEXT, fullName_folded TEXT, parent INTEGER);"
             "CREATE INDEX account_uniqueID ON account(uniqueID); CREATE INDEX account_parent ON account(parent);"
             "CREATE INDEX account_name ON account(name_folded); CREATE INDEX account_fullName ON account(fullName_folded);");
    }
    ~RawDatabase() { sqlite3_close(db); }
    void exec(const char* sql) { requireSuccess(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        requireSuccess(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK, sql);
        return statement;
    }
};

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void insertByHand(RawDatabase& raw)
{
    sqlite3_stmt* taken = raw.prepare("SELECT pk FROM account WHERE name_folded = ? AND (parent IS ? OR ent = 1) LIMIT 2");
    sqlite3_stmt* insert = raw.prepare("INSERT INTO account (ent, uniqueID, creationTime, modificationDate, accountClass, name, name_folded,"
                                       " fullName, fullName_folded, parent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    raw.exec("BEGIN IMMEDIATE");
    const double now = orv::Date::now().timeIntervalSinceReferenceDate();
    const auto add = [&](int entity, int accountClass, const QString& name, const QString& fullName, sqlite3_int64 parent) {
        bindText(taken, 1, name.toCaseFolded());
        if (parent)
            sqlite3_bind_int64(taken, 2, parent);
        else
            sqlite3_bind_null(taken, 2);
        requireSuccess(sqlite3_step(taken) == SQLITE_DONE, "name is free");
        sqlite3_reset(taken);
        sqlite3_bind_int(insert, 1, entity);
        bindText(insert, 2, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        sqlite3_bind_double(insert, 3, now);
        sqlite3_bind_double(insert, 4, now);
        sqlite3_bind_int(insert, 5, accountClass);
        bindText(insert, 6, name);
        bindText(insert, 7, name.toCaseFolded());
        bindText(insert, 8, fullName);
        bindText(insert, 9, fullName.toCaseFolded());
        if (parent)
            sqlite3_bind_int64(insert, 10, parent);
        else
            sqlite3_bind_null(insert, 10);
        requireSuccess(sqlite3_step(insert) == SQLITE_DONE, "insert");
        sqlite3_reset(insert);
        return sqlite3_last_insert_rowid(raw.db);
    };
    for (int i = 0; i < kAccounts; ++i)
        add(1, 1001, accountName(i), accountName(i), 0);
    for (int t = 0; t < kTopCategories; ++t) {
        const sqlite3_int64 top = add(2, 7000, topName(t), topName(t), 0);
        for (int c = 0; c < kChildrenPerCategory; ++c)
            add(2, 7000, childName(t, c), topName(t) + QStringLiteral(":") + childName(t, c), top);
    }
    raw.exec("COMMIT");
    sqlite3_finalize(taken);
    sqlite3_finalize(insert);
}

RawDatabase& filledRawDatabase()
{
    static std::unique_ptr<RawDatabase> raw = [] {
        auto made = std::make_unique<RawDatabase>();
        insertByHand(*made);
        return made;
    }();
    return *raw;
}

// ---- Benchmarks ----

void CoreModel_InsertAccountsAndCategories(benchmark::State& state)
{
    for (auto _ : state) {
        auto store = openCoreStore();
        const auto start = std::chrono::steady_clock::now();
        insertThroughModel(*store);
        state.SetIterationTime(elapsedSeconds(start));
    }
    state.counters["rows"] = kAccounts + kTopCategories * (1 + kChildrenPerCategory);
}

void CoreModel_InsertAccountsAndCategories_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        RawDatabase raw;
        const auto start = std::chrono::steady_clock::now();
        insertByHand(raw);
        state.SetIterationTime(elapsedSeconds(start));
    }
}

void CoreModel_CategoryForFullName(benchmark::State& state)
{
    CoreStoreFile& store = filledCoreStore();
    for (auto _ : state) {
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(store.coordinator);
        int found = 0;
        const auto start = std::chrono::steady_clock::now();
        context->performAndWait([&] {
            for (int i = 0; i < kLookups; ++i)
                if (const auto category = ORVCAccountingCategory::categoryForFullName(lookedUpFullName(i), *context)) {
                    benchmark::DoNotOptimize(category->name());
                    ++found;
                }
        });
        state.SetIterationTime(elapsedSeconds(start));
        if (found != kLookups)
            state.SkipWithError("a full name was not found");
    }
}

void CoreModel_CategoryForFullName_baseline(benchmark::State& state)
{
    RawDatabase& raw = filledRawDatabase();
    sqlite3_stmt* select = raw.prepare("SELECT pk, ent, uniqueID, creationTime, modificationDate, accountClass, name, fullName, parent"
                                       " FROM account WHERE ent = 2 AND fullName_folded = ? LIMIT 2");
    for (auto _ : state) {
        int found = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i) {
            bindText(select, 1, lookedUpFullName(i).toCaseFolded());
            while (sqlite3_step(select) == SQLITE_ROW) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 6)));
                const QString fullName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 7)));
                benchmark::DoNotOptimize(name);
                benchmark::DoNotOptimize(fullName);
                benchmark::DoNotOptimize(sqlite3_column_double(select, 3));
                ++found;
            }
            sqlite3_reset(select);
        }
        state.SetIterationTime(elapsedSeconds(start));
        if (found != kLookups)
            state.SkipWithError("a full name was not found");
    }
    sqlite3_finalize(select);
}

BENCHMARK(CoreModel_InsertAccountsAndCategories)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(CoreModel_InsertAccountsAndCategories_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(CoreModel_CategoryForFullName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(CoreModel_CategoryForFullName_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return orvbench::runWithRatios(argc, argv);
}
