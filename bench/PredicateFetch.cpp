// Fetch of 300,000 line items by amount and transaction date: the compiled predicate against
// the equivalent hand-written SQL on the same in-memory database.

#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/predicate/PredicateSqlFunctions.h"

#include <QDateTime>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace orv;

namespace {

constexpr int kLineItems = 300000;
constexpr int kTransactions = 100000;

class BenchSchema : public PredicateSqlSchema {
public:
    std::optional<SqlEntityMapping> entityMapping(const QString& entity) const override
    {
        if (entity == QLatin1String("LineItem") || entity == QLatin1String("Transaction"))
            return SqlEntityMapping{entity, QStringLiteral("pk"), {}, {}};
        return std::nullopt;
    }
    std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const override
    {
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
        if (entity == QLatin1String("Transaction") && key == QLatin1String("pDate")) {
            mapping.columnKind = SqlColumnKind::Date;
            return mapping;
        }
        return std::nullopt;
    }
    std::optional<qint64> primaryKeyOfObject(const QVariant&, const QString&) const override { return std::nullopt; }
};

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open(":memory:", &opened);
        registerPredicateSqlFunctions(opened);
        sqlite3_exec(opened,
                     "CREATE TABLE \"Transaction\" (pk INTEGER PRIMARY KEY, pDate REAL);"
                     "CREATE TABLE LineItem (pk INTEGER PRIMARY KEY, pTransactionAmount TEXT, pTransaction INTEGER);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(opened, "INSERT INTO \"Transaction\" VALUES (?, ?)", -1, &insert, nullptr);
        for (int i = 1; i <= kTransactions; ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_double(insert, 2, 700000000.0 + i * 3600.0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(opened, "INSERT INTO LineItem VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int i = 1; i <= kLineItems; ++i) {
            const QByteArray amount = Decimal::fromString(QString::number((i % 2000) - 1000) + QStringLiteral(".25")).toString().toUtf8();
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, amount.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, (i - 1) / 3 + 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(opened, "COMMIT;", nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

const QDateTime kFrom = QDateTime::fromSecsSinceEpoch(978307200 + 700000000 + 50000 * 3600, Qt::UTC);
const Decimal kAmount = Decimal::fromString(u"-250.25");

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<double>())
        sqlite3_bind_double(statement, index, value.toDouble());
    else if (value.metaType() == QMetaType::fromType<QString>())
        sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(statement, index, value.toLongLong());
}

qint64 countRows(sqlite3_stmt* statement)
{
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return rows;
}

void BM_CompiledPredicateFetch(benchmark::State& state)
{
    sqlite3* db = database();
    static const BenchSchema schema;
    for (auto _ : state) {
        const auto predicate = Predicate::predicateWithFormat(QStringLiteral("pTransactionAmount == %@ AND pTransaction.pDate >= %@"),
                                                              {QVariant::fromValue(kAmount), kFrom});
        const auto compiled = PredicateSqlCompiler(schema).compile(*predicate, QStringLiteral("LineItem"));
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, compiled->selectPrimaryKeysSql().toUtf8().constData(), -1, &statement, nullptr);
        for (qsizetype i = 0; i < compiled->bindings.size(); ++i)
            bindValue(statement, int(i + 1), compiled->bindings.at(i));
        benchmark::DoNotOptimize(countRows(statement));
    }
}
BENCHMARK(BM_CompiledPredicateFetch)->Unit(benchmark::kMillisecond);

void BM_HandWrittenSqlFetch(benchmark::State& state)
{
    sqlite3* db = database();
    const QByteArray amount = kAmount.toString().toUtf8();
    const double from = double(kFrom.toSecsSinceEpoch()) - 978307200.0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT li.pk FROM LineItem li JOIN \"Transaction\" t ON t.pk = li.pTransaction "
                           "WHERE li.pTransactionAmount = ? AND t.pDate >= ?",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, amount.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 2, from);
        benchmark::DoNotOptimize(countRows(statement));
    }
}
BENCHMARK(BM_HandWrittenSqlFetch)->Unit(benchmark::kMillisecond);

} // namespace
