// Fetches through compiled predicates against the same work done by hand-written SQL (statement
// prepared once, same columns read) on one in-memory database with the indexes a real document
// has (dates, foreign keys, amounts):
//   - 300,000 line items by amount and transaction date (100,000 transactions);
//   - 50 of 20,000 entries by a date range on an indexed date column, which must be an index
//     search, not a scan.

#include "BenchRequire.h"
#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/predicate/PredicateSqlFunctions.h"

#include "RatioReporter.h"

#include <QDateTime>

#include <map>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace orv;

namespace {

// Must stay three times kTransactions: the fill gives line item i the transaction (i - 1) / 3 + 1,
// so items 1 to 3 belong to transaction 1 and item 300,000 to transaction 100,000. More items
// would point at transactions that do not exist, and the baseline's join would drop them.
constexpr int kLineItems = 300000;
constexpr int kTransactions = 100000;
constexpr int kEntries = 20000;
constexpr double kFirstEntryDate = 700000000.0;
constexpr double kEntrySpacing = 3600.0; // one an hour; a 50-hour range holds 50 entries

// Tells the predicate compiler how the three tables made in database() are laid out. Column names
// equal the key names, so renaming a column there means changing it here and in the baselines' SQL
// as well.
class BenchSchema : public PredicateSqlSchema {
public:
    std::optional<SqlEntityMapping> entityMapping(const QString& entity) const override
    {
        if (entity == QLatin1String("LineItem") || entity == QLatin1String("Transaction") || entity == QLatin1String("Entry"))
            return SqlEntityMapping{entity, QStringLiteral("pk"), {}, {}};
        return std::nullopt;
    }
    std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const override
    {
        // Each branch sets only what differs from a default mapping: the amount is a decimal
        // column, pTransaction leads to the Transaction table, and pDate is a date. Any other key
        // gets nullopt.
        SqlKeyMapping mapping;
        mapping.column = key;
        if (entity == QLatin1String("LineItem") && key == QLatin1String("pTransactionAmount")) {
            mapping.columnKind = SqlColumnKind::Decimal;
            return mapping;
        }
        if (entity == QLatin1String("LineItem") && key == QLatin1String("pTransaction")) {
            mapping.kind = SqlKeyMapping::Kind::ToOne;
            mapping.destinationEntity = QStringLiteral("Transaction");
            return mapping;
        }
        if ((entity == QLatin1String("Transaction") || entity == QLatin1String("Entry")) && key == QLatin1String("pDate")) {
            mapping.columnKind = SqlColumnKind::Date;
            return mapping;
        }
        return std::nullopt;
    }
    // The predicates here compare with decimals and dates, not with objects, so there is no key to
    // give.
    std::optional<qint64> primaryKeyOfObject(const QVariant&, const QString&) const override { return std::nullopt; }
};

// One connection for the whole process, filled on the first call and never closed. The statements
// kept by cachedStatement belong to it and stay usable until exit.
sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open(":memory:", &opened);
        // Comes before the schema because SQLite has to know the ORVDecimal collation on this
        // connection before it can build the index on pTransactionAmount.
        requireSuccess(registerPredicateSqlFunctions(opened), "registerPredicateSqlFunctions");
        // The closing BEGIN holds all 420,000 inserts in one transaction, ended by the COMMIT
        // below, instead of one commit per row. "Transaction" is quoted because it is an SQL
        // keyword.
        sqlite3_exec(opened,
                     "CREATE TABLE \"Transaction\" (pk INTEGER PRIMARY KEY, pDate REAL);"
                     "CREATE TABLE LineItem (pk INTEGER PRIMARY KEY, pTransactionAmount TEXT COLLATE ORVDecimal, pTransaction INTEGER);"
                     "CREATE TABLE Entry (pk INTEGER PRIMARY KEY, pDate REAL);"
                     "CREATE INDEX Transaction_pDate ON \"Transaction\" (pDate);"
                     "CREATE INDEX LineItem_pTransaction ON LineItem (pTransaction);"
                     "CREATE INDEX LineItem_pTransactionAmount ON LineItem (pTransactionAmount);"
                     "CREATE INDEX Entry_pDate ON Entry (pDate);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(opened, "INSERT INTO \"Transaction\" VALUES (?, ?)", -1, &insert, nullptr);
        for (int i = 1; i <= kTransactions; ++i) {
            sqlite3_bind_int(insert, 1, i);
            // Repeats the values of kFirstEntryDate and kEntrySpacing as literals, as kFrom does;
            // change them together or the date condition selects a different share of the rows.
            sqlite3_bind_double(insert, 2, 700000000.0 + i * 3600.0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(opened, "INSERT INTO LineItem VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int i = 1; i <= kLineItems; ++i) {
            // Amounts cycle through 2,000 values from -1000.25 to 999.25. Item 750 gives 750 -
            // 1000 = -250, hence "-250.25", which comes back every 2,000 items: 150 line items
            // carry kAmount. Going through Decimal stores the same text form that the baseline
            // binds.
            const QByteArray amount =
                Decimal::fromString(QString(QString::number((i % 2000) - 1000) + QStringLiteral(".25"))).toString().toUtf8();
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, amount.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, (i - 1) / 3 + 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(opened, "INSERT INTO Entry VALUES (?, ?)", -1, &insert, nullptr);
        for (int i = 1; i <= kEntries; ++i) {
            // Spread over the table, not in date order, as entries are typed in.
            sqlite3_bind_int(insert, 1, i);
            // 7919 shares no factor with kEntries, so the remainders hit each hour from 0 to
            // 19,999 exactly once: entry 1 gets hour 7919, entry 2 hour 15,838, entry 3 hour 3757.
            // A kEntries divisible by 7919 would leave gaps and duplicates, and a 50-hour range
            // would no longer hold 50 entries.
            sqlite3_bind_double(insert, 2, kFirstEntryDate + double((i * 7919) % kEntries) * kEntrySpacing);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(opened, "COMMIT;", nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

// The date of transaction 50,000, moved from the column's scale to Unix seconds by adding
// 978307200. Since the comparison is >=, transactions 50,000 to 100,000 pass, which leaves 75 of
// the 150 line items with kAmount.
const QDateTime kFrom = QDateTime::fromSecsSinceEpoch(978307200 + 700000000 + 50000 * 3600, Qt::UTC);
const Decimal kAmount = Decimal::fromString(u"-250.25");

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // The type of the variant picks the SQLite type, and whatever is neither double nor QString is
    // bound as an integer. Text needs SQLITE_TRANSIENT, as its UTF-8 bytes are a temporary gone
    // after the call.
    if (value.metaType() == QMetaType::fromType<double>())
        sqlite3_bind_double(statement, index, value.toDouble());
    else if (value.metaType() == QMetaType::fromType<QString>())
        sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(statement, index, value.toLongLong());
}

// Statements prepared once per SQL text, as the store's connection keeps them.
sqlite3_stmt* cachedStatement(sqlite3* db, const QString& sql)
{
    // Keyed by SQL text alone, which is enough because callers pass the single connection of
    // database(). Values travel as bindings, so repeated fetches of one predicate format can share
    // a statement.
    static std::map<QString, sqlite3_stmt*> statements;
    sqlite3_stmt*& statement = statements[sql];
    if (!statement)
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    // The previous fetch left the statement stepped, and SQLite refuses new bindings until it is
    // reset. Resetting keeps the old values, so they are cleared separately.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
}

// Steps through the rows reading the key, as a fetch does.
qint64 stepRows(sqlite3_stmt* statement)
{
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Keeps the compiler from dropping the column read, which is part of the work being
        // compared.
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        ++rows;
    }
    return rows;
}


void AmountAndDateFetch(benchmark::State& state)
{
    sqlite3* db = database();
    static const BenchSchema schema;
    for (auto _ : state) {
        // Parsing, compiling, the statement lookup and binding all sit inside the timed loop; the
        // baseline has only binding and stepping there, so the ratio shows what the predicate
        // layer adds.
        const auto predicate = Predicate::predicateWithFormat(QStringLiteral("pTransactionAmount == %@ AND pTransaction.pDate >= %@"),
                                                              {QVariant::fromValue(kAmount), kFrom});
        const auto compiled = PredicateSqlCompiler(schema).compile(*predicate, QStringLiteral("LineItem"));
        sqlite3_stmt* statement = cachedStatement(db, compiled->selectPrimaryKeysSql());
        // Bindings count from 0 but SQLite parameters from 1, hence i + 1.
        for (qsizetype i = 0; i < compiled->bindings.size(); ++i)
            bindValue(statement, int(i + 1), compiled->bindings.at(i));
        benchmark::DoNotOptimize(stepRows(statement));
    }
}
BENCHMARK(AmountAndDateFetch)->Unit(benchmark::kMicrosecond);

void AmountAndDateFetch_baseline(benchmark::State& state)
{
    sqlite3* db = database();
    const QByteArray amount = kAmount.toString().toUtf8();
    // Back to the column's scale: 1858307200 - 978307200 = 880000000, the stored date of
    // transaction 50,000.
    const double from = double(kFrom.toSecsSinceEpoch()) - 978307200.0;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT li.pk FROM LineItem li JOIN \"Transaction\" t ON t.pk = li.pTransaction "
                       "WHERE li.pTransactionAmount = ? AND t.pDate >= ?",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, amount.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 2, from);
        benchmark::DoNotOptimize(stepRows(statement));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}
BENCHMARK(AmountAndDateFetch_baseline)->Unit(benchmark::kMicrosecond);

// 50 of 20,000 entries by a date range: compiled and run as a store fetch does it (the
// predicate compiled per fetch, the statement prepared once per SQL text).
void DateRangeFetch(benchmark::State& state)
{
    sqlite3* db = database();
    static const BenchSchema schema;
    // Hour 1000 of the entries, 703600000 in the column; the end is 50 hours later, 703780000. The
    // end is excluded, so hours 1000 to 1049 match: 50 rows.
    const QDateTime from = QDateTime::fromSecsSinceEpoch(qint64(978307200 + kFirstEntryDate + 1000 * kEntrySpacing), Qt::UTC);
    const QDateTime to = from.addSecs(qint64(50 * kEntrySpacing));
    qint64 rows = 0;
    for (auto _ : state) {
        const auto predicate = Predicate::predicateWithFormat(QStringLiteral("pDate >= %@ AND pDate < %@"), {from, to});
        const auto compiled = PredicateSqlCompiler(schema).compile(*predicate, QStringLiteral("Entry"));
        sqlite3_stmt* statement = cachedStatement(db, compiled->selectPrimaryKeysSql());
        for (qsizetype i = 0; i < compiled->bindings.size(); ++i)
            bindValue(statement, int(i + 1), compiled->bindings.at(i));
        rows = stepRows(statement);
        benchmark::DoNotOptimize(rows);
    }
    // The count of the last iteration. The baseline reports the same counter, so a difference
    // between the two shows that they did not select the same entries.
    state.counters["rows"] = double(rows);
}
BENCHMARK(DateRangeFetch)->Unit(benchmark::kMicrosecond);

void DateRangeFetch_baseline(benchmark::State& state)
{
    sqlite3* db = database();
    const double from = kFirstEntryDate + 1000 * kEntrySpacing;
    const double to = from + 50 * kEntrySpacing;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT pk FROM Entry WHERE pDate >= ? AND pDate < ?", -1, &statement, nullptr);
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_bind_double(statement, 1, from);
        sqlite3_bind_double(statement, 2, to);
        rows = stepRows(statement);
        benchmark::DoNotOptimize(rows);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    state.counters["rows"] = double(rows);
}
BENCHMARK(DateRangeFetch_baseline)->Unit(benchmark::kMicrosecond);

// The plans SQLite chose for the compiled predicates, printed once so a scan shows in the output.
void printPlan(const char* name, const QString& format, const QVariantList& arguments, const QString& entity)
{
    static const BenchSchema schema;
    const auto predicate = Predicate::predicateWithFormat(format, arguments);
    const auto compiled = PredicateSqlCompiler(schema).compile(*predicate, entity);
    // EXPLAIN QUERY PLAN describes the query without running it, so the parameters are left
    // unbound. Column 3 of each row holds the readable text.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database(), (QStringLiteral("EXPLAIN QUERY PLAN ") + compiled->selectPrimaryKeysSql()).toUtf8().constData(), -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        std::printf("%s plan: %s\n", name, reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    sqlite3_finalize(statement);
}

} // namespace

// Printing the plans first also makes the first call to database(), so the tables are filled
// before any benchmark is timed. No paths are described here, so the reporter prints plain ratio
// lines, pairing each benchmark with its _baseline by name.
int main(int argc, char** argv)
{
    printPlan("AmountAndDateFetch", QStringLiteral("pTransactionAmount == %@ AND pTransaction.pDate >= %@"),
              {QVariant::fromValue(kAmount), kFrom}, QStringLiteral("LineItem"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Only the types of the dates matter for the plan, so the empty range from now to now will do.
    printPlan("DateRangeFetch", QStringLiteral("pDate >= %@ AND pDate < %@"), {now, now}, QStringLiteral("Entry"));
    return orvbench::runWithRatios(argc, argv);
}
