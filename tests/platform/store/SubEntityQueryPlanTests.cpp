// A predicate on a sub-entity of a shared table must search its own index, not the entity
// column's: the fetch restricts the entity with a unary plus so the planner never picks it.

#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/StorePredicateSchema.h"
#include "platform/store/sqlite/StoreSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char* const subEntityQueryPlanModel = R"({ "entities": [
  { "name": "Account", "abstract": true, "attributes": [ { "name": "pUniqueID", "type": "string" },
      { "name": "pFullName", "type": "string", "foldedIndex": true } ] },
  { "name": "PrimaryAccount", "parent": "Account" },
  { "name": "Category", "parent": "Account" } ] })";

} // namespace

TEST(SubEntityQueryPlan, APredicateOnASubEntitySearchesItsOwnIndex)
{
    orv::Error error;
    const auto model = orv::ManagedObjectModel::fromJson(QByteArray(subEntityQueryPlanModel), &error);
    ASSERT_TRUE(model) << qPrintable(error.debugDescription());
    orv::sqlite::StoreSchema schema;
    ASSERT_TRUE(schema.build(model, &error)) << qPrintable(error.debugDescription());
    QTemporaryDir folder;
    orv::sqlite::Connection connection;
    ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("plan.sql")), false, true, &error)) << qPrintable(error.debugDescription());
    for (const QString& statement : schema.creationStatements())
        ASSERT_TRUE(connection.execute(statement, &error)) << qPrintable(statement);
    struct {
        const char* format;
        const char* index;
    } const cases[] = {
        {"pFullName ==[cd] 'auto:fuel'", "E_Account_pFullName_folded"},
        {"pUniqueID == 'ID-1'", "E_Account_pUniqueID"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.format);
        const auto predicate = orv::Predicate::predicateWithFormat(QString::fromUtf8(testCase.format));
        ASSERT_TRUE(predicate);
        const orv::sqlite::StorePredicateSchema mapping(schema, 1);
        const auto compiled = orv::PredicateSqlCompiler(mapping).compile(*predicate, QStringLiteral("Category"), &error);
        ASSERT_TRUE(compiled) << qPrintable(error.debugDescription());
        const QByteArray explain = (QStringLiteral("EXPLAIN QUERY PLAN ") + compiled->selectPrimaryKeysSql()).toUtf8();
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(connection.handle(), explain.constData(), -1, &statement, nullptr), SQLITE_OK) << explain.constData();
        QStringList lines;
        while (sqlite3_step(statement) == SQLITE_ROW)
            lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))));
        sqlite3_finalize(statement);
        const QString wanted = QStringLiteral("USING INDEX %1 (").arg(QString::fromUtf8(testCase.index));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(wanted); }))
            << explain.constData() << "\n  plan: " << qPrintable(lines.join(QStringLiteral(" | ")));
    }
}
