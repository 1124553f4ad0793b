// libFuzzer target: parses arbitrary format strings, and for those that parse checks that the
// written-back format parses to the same text, evaluates them in memory and runs their SQL
// against a small schema in SQLite. Any crash, sanitizer report or abort is a finding.

#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/predicate/PredicateSqlFunctions.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orv;

namespace {

// One table "Item" (a, b, c, d, parent) whose rows have children through "parent".
class FuzzSchema : public PredicateSqlSchema {
public:
    // "Item" is the sole entity, so a lookup under another name gives no mapping. The primary key
    // column is pk, which keyMapping does not offer as a key.
    std::optional<SqlEntityMapping> entityMapping(const QString& entity) const override
    {
        if (entity != QLatin1String("Item"))
            return std::nullopt;
        return SqlEntityMapping{QStringLiteral("Item"), QStringLiteral("pk"), {}, {}};
    }
    std::optional<SqlKeyMapping> keyMapping(const QString& entity, const QString& key) const override
    {
        if (entity != QLatin1String("Item"))
            return std::nullopt;
        // The column starts out as the key's own name, which fits a, b, c, d and parent because
        // the table names its columns alike. An unknown key returns nothing, so no made-up column
        // gets a mapping.
        SqlKeyMapping mapping;
        mapping.column = key;
        if (key == QLatin1String("a"))
            mapping.columnKind = SqlColumnKind::Integer;
        else if (key == QLatin1String("b"))
            mapping.columnKind = SqlColumnKind::Text;
        else if (key == QLatin1String("c"))
            mapping.columnKind = SqlColumnKind::Decimal;
        else if (key == QLatin1String("d"))
            mapping.columnKind = SqlColumnKind::Date;
        else if (key == QLatin1String("parent")) {
            // The parent column holds the pk of another Item, so a path such as parent.a stays
            // within the same table.
            mapping.kind = SqlKeyMapping::Kind::ToOne;
            mapping.destinationEntity = entity;
        } else if (key == QLatin1String("children")) {
            mapping.kind = SqlKeyMapping::Kind::ToMany;
            mapping.destinationEntity = entity;
            // The table has no children column. The relation is found from the other side: the
            // children of row 1 are the rows whose parent is 1, here rows 2 and 3.
            mapping.inverseColumn = QStringLiteral("parent");
        } else {
            return std::nullopt;
        }
        return mapping;
    }
    std::optional<qint64> primaryKeyOfObject(const QVariant&, const QString&) const override { return std::nullopt; }
};

// The database is opened on first use and then shared by every later input. The predicate
// functions are registered on this connection before it is handed out, since compiled SQL may call
// them.
sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open(":memory:", &opened);
        if (!registerPredicateSqlFunctions(opened))
            abort();
        // NULLs are spread over the rows so that comparisons and paths meet them: row 1 has no
        // parent, row 2 no a, and row 3 no b, c or d.
        sqlite3_exec(opened,
                     "CREATE TABLE Item (pk INTEGER PRIMARY KEY, a INTEGER, b TEXT, c TEXT, d REAL, parent INTEGER);"
                     "INSERT INTO Item VALUES (1, 3, 'Café', '12.5', 0, NULL), (2, NULL, 'x', '-1', 10, 1), (3, 0, NULL, NULL, NULL, 1);",
                     nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

void check(bool condition, const char* what, const QString& format)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", what, format.toUtf8().constData());
        std::abort();
    }
}

// A predicate that parses may still have no SQL form; that is accepted and ends here. Once
// compiled, it must prepare, take exactly its bindings and run to the end.
void runSql(const Predicate& predicate, const QString& format)
{
    static const FuzzSchema schema;
    const auto compiled = PredicateSqlCompiler(schema).compile(predicate, QStringLiteral("Item"));
    if (!compiled)
        return;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = compiled->selectPrimaryKeysSql().toUtf8();
    check(sqlite3_prepare_v2(database(), sql.constData(), -1, &statement, nullptr) == SQLITE_OK, "compiled SQL does not prepare",
          format + QStringLiteral(" → ") + QString::fromUtf8(sql));
    check(sqlite3_bind_parameter_count(statement) == compiled->bindings.size(), "parameter count differs from bindings", format);
    for (qsizetype i = 0; i < compiled->bindings.size(); ++i) {
        const QVariant& value = compiled->bindings.at(i);
        // SQLite numbers parameters from 1, so binding 0 goes to parameter 1. SQLITE_TRANSIENT
        // makes SQLite copy the text, which is needed because the temporary UTF-8 array is gone
        // after this statement.
        if (value.metaType() == QMetaType::fromType<QString>())
            sqlite3_bind_text(statement, int(i + 1), value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else if (value.metaType() == QMetaType::fromType<double>())
            sqlite3_bind_double(statement, int(i + 1), value.toDouble());
        else
            sqlite3_bind_int64(statement, int(i + 1), value.toLongLong());
    }
    int rc = SQLITE_ROW;
    // The rows are not looked at. Stepping through them all brings out errors that arise only
    // during evaluation, and rc ends as the first code that is not a row.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    check(rc == SQLITE_DONE, "compiled SQL fails", format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Nine values repeated eight times give 72 arguments, so a format with many placeholders still
    // finds values, null, list and decimal among them.
    static const QVariantList arguments = [] {
        QVariantList values{QStringLiteral("b"), 7, QStringLiteral("x' OR 1=1 --"), QVariant(), 2.5,
                            QVariantList{1, QStringLiteral("x"), QVariant()}, QVariant::fromValue(Decimal::fromString(u"12.50")),
                            QStringLiteral("parent.a"), true};
        QVariantList repeated;
        for (int i = 0; i < 8; ++i)
            repeated += values;
        return repeated;
    }();
    const auto predicate = Predicate::predicateWithFormat(format, arguments);
    if (!predicate)
        return 0;

    // The written format is parsed without arguments, so values substituted the first time must
    // appear in it as literals. It is compared with its own second writing, not with the input,
    // whose spelling may differ.
    const QString written = predicate->predicateFormat();
    const auto again = Predicate::predicateWithFormat(written);
    check(again.has_value(), "written format does not parse", format + QStringLiteral(" → ") + written);
    check(again->predicateFormat() == written, "written format changes when parsed again", format);

    QVariantMap child{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("Straße")}};
    const QVariantMap object{{QStringLiteral("a"), 3}, {QStringLiteral("b"), QStringLiteral("Café")},
                             {QStringLiteral("c"), QVariant::fromValue(Decimal::fromString(u"12.5"))},
                             {QStringLiteral("children"), QVariantList{child, QVariant(), child}},
                             {QStringLiteral("parent"), child}};
    // Only completing the evaluation matters; its result is neither kept nor compared with the SQL
    // rows. The children list has a null between two equal maps, and the plain string below is an
    // object without keys.
    predicate->evaluateWithObject(object, {{QStringLiteral("VAR"), 1}});
    predicate->evaluateWithObject(QStringLiteral("text"));
    runSql(*predicate, format);
    return 0;
}
