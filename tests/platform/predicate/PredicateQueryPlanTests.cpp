// Compiled predicates on indexed columns must let SQLite search the index instead of scanning
// the table: the plan of each predicate form is checked on the store's own layout.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/StorePredicateSchema.h"
#include "platform/store/sqlite/StoreSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orv;

namespace {

// The flags decide part of the layout: "indexed" gives an index named like E_Transaction_pDate,
// and "foldedIndex" one ending in _folded for comparisons with [cd]. pUniqueID and the to-one
// relationships carry no flag, yet the tests below expect an index on them as well. Account's
// pName has no flag either. Renaming an entity or attribute here changes the index names that the
// tests look for.
const char* const kModel = R"({
  "versionIdentifiers": ["1"],
  "entities": [
    {"name": "Account", "attributes": [{"name": "pName", "type": "string"}],
     "relationships": [{"name": "pTransactions", "destination": "Transaction", "toMany": true, "inverse": "pAccount"}]},
    {"name": "Payee", "attributes": [{"name": "pName", "type": "string"}],
     "relationships": [{"name": "pTransactions", "destination": "Transaction", "toMany": true, "inverse": "pPayee"}]},
    {"name": "Transaction",
     "attributes": [
       {"name": "pUniqueID", "type": "string"},
       {"name": "pDate", "type": "date", "indexed": true},
       {"name": "pCheckNumber", "type": "integer64", "indexed": true},
       {"name": "pWeight", "type": "double", "indexed": true},
       {"name": "pAmount", "type": "decimal", "indexed": true},
       {"name": "pTitle", "type": "string", "indexed": true},
       {"name": "pNote", "type": "string", "foldedIndex": true}],
     "relationships": [{"name": "pAccount", "destination": "Account", "inverse": "pTransactions"},
                       {"name": "pPayee", "destination": "Payee", "inverse": "pTransactions"}]}
  ]
})";

// Builds the real store layout in a temporary database file for each test: the model gives the
// schema, and the schema gives the statements that create tables and indexes. The test adds no
// rows, since a query plan can be had from the layout alone. plan() then takes a format through
// parsing, compiling and EXPLAIN QUERY PLAN, and the tests examine the lines it returns or the SQL
// it stores.
class PredicateQueryPlan : public ::testing::Test {
protected:
    // The order is fixed: the schema is built from the model, and the statements need both a built
    // schema and an open connection. A fatal failure here makes GoogleTest skip the test body, so
    // the tests can use the members without checking them again.
    void SetUp() override
    {
        Error error;
        model = ManagedObjectModel::fromJson(QByteArray(kModel), &error);
        ASSERT_TRUE(model) << qPrintable(error.debugDescription());
        ASSERT_TRUE(schema.build(model, &error)) << qPrintable(error.debugDescription());
        ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("plan.sql")), false, true, &error))
            << qPrintable(error.debugDescription());
        for (const QString& statement : schema.creationStatements())
            ASSERT_TRUE(connection.execute(statement, &error)) << qPrintable(statement) << qPrintable(error.debugDescription());
    }

    // The lines of the query plan of the compiled predicate, and its SQL.
    QStringList plan(const QString& format, const QVariantList& arguments, QString* sql,
                     const QString& entity = QStringLiteral("Transaction"))
    {
        Error error;
        const auto predicate = Predicate::predicateWithFormat(format, arguments, &error);
        EXPECT_TRUE(predicate) << qPrintable(format);
        const sqlite::StorePredicateSchema mapping(schema, 1);
        // Compiling is skipped when parsing failed, so the empty optional is not dereferenced.
        // Both failures are reported without ending the test, and the caller then gets an empty
        // list and an SQL string that was not written to.
        const auto compiled = predicate ? PredicateSqlCompiler(mapping).compile(*predicate, entity, &error) : std::nullopt;
        EXPECT_TRUE(compiled) << qPrintable(format) << ": " << qPrintable(error.debugDescription());
        if (!compiled)
            return {};
        // A residual would be a part of the predicate that the SQL does not cover. The plan would
        // then describe a weaker query than the format asks for, so it must be absent.
        EXPECT_FALSE(compiled->residual.has_value()) << qPrintable(format);
        *sql = compiled->selectPrimaryKeysSql();
        sqlite3_stmt* statement = nullptr;
        // With this prefix SQLite describes how it would run the query instead of running it, so
        // no values need to be bound first.
        const QByteArray explain = (QStringLiteral("EXPLAIN QUERY PLAN ") + *sql).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(connection.handle(), explain.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(connection.handle()) << "\n"
            << explain.constData();
        QStringList lines;
        // When preparing fails the statement stays null: the loop is skipped, and
        // sqlite3_finalize() accepts a null pointer. Column 3 is the readable detail text of a
        // plan row. SQLite owns that memory only until the next step, so each line is copied into
        // a QString at once.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))));
        sqlite3_finalize(statement);
        return lines;
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its database file. Keep the folder declared first.
    QTemporaryDir folder;
    ManagedObjectModelRef model;
    sqlite::StoreSchema schema;
    sqlite::Connection connection;
};

// Each form has to reach SQLite as a test on the bare column, since an expression wrapped around
// the column would keep the index from being used. This includes a constant on the left (%@ <
// pWeight), two equalities joined by OR, a fraction or long decimal against an integer column, and
// NOT around !=, which has to end up as a plain equality. Text compared with [cd] needs the folded
// index.
TEST_F(PredicateQueryPlan, EveryComparisonFormOnAnIndexedColumnSearchesTheIndex)
{
    const QVariant date = QVariant::fromValue(Date(700000000));
    const QVariant later = QVariant::fromValue(Date(700086400));
    const auto amount = [](const char* text) { return QVariant::fromValue(Decimal::fromString(QString::fromUtf8(text))); };
    const QVariant account = QVariant::fromValue(ManagedObjectID::makePermanent(model->entityNamed(QStringLiteral("Account")), 1, 7));
    struct Case {
        const char* format;
        QVariantList arguments;
        const char* index; // the index the plan must search
    };
    const Case cases[] = {
        {"pCheckNumber == %@", {42}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber != nil AND pCheckNumber > %@", {42}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber < %@", {42}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber <= %@", {42.5}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber >= %@", {amount("1.0000000000000000001")}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber BETWEEN %@", {QVariantList{1, 9}}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber IN %@", {QVariantList{1, 2, 3}}, "E_Transaction_pCheckNumber"},
        {"pCheckNumber == 1 OR pCheckNumber == 5", {}, "E_Transaction_pCheckNumber"},
        {"pDate >= %@ AND pDate < %@", {date, later}, "E_Transaction_pDate"},
        {"pDate == nil", {}, "E_Transaction_pDate"},
        {"%@ < pWeight", {2.5}, "E_Transaction_pWeight"},
        {"pWeight > %@", {amount("0.1")}, "E_Transaction_pWeight"},
        {"pAmount == %@", {amount("-12.50")}, "E_Transaction_pAmount"},
        {"pAmount > %@", {amount("100")}, "E_Transaction_pAmount"},
        {"pAmount BETWEEN %@", {QVariantList{amount("-1"), 2.5}}, "E_Transaction_pAmount"},
        {"pAmount IN %@", {QVariantList{amount("1"), amount("2")}}, "E_Transaction_pAmount"},
        {"pTitle == %@", {QStringLiteral("Rent")}, "E_Transaction_pTitle"},
        {"pTitle BEGINSWITH %@", {QStringLiteral("Re")}, "E_Transaction_pTitle"},
        {"pTitle IN %@", {QStringList{QStringLiteral("a"), QStringLiteral("b")}}, "E_Transaction_pTitle"},
        {"pNote ==[cd] %@", {QStringLiteral("Café")}, "E_Transaction_pNote_folded"},
        {"pNote BEGINSWITH[cd] %@", {QStringLiteral("CAF")}, "E_Transaction_pNote_folded"},
        {"pNote >=[cd] %@", {QStringLiteral("m")}, "E_Transaction_pNote_folded"},
        {"pNote IN[cd] %@", {QStringList{QStringLiteral("É"), QStringLiteral("b")}}, "E_Transaction_pNote_folded"},
        {"pAccount == %@", {account}, "E_Transaction_pAccount"},
        {"pAccount.pName == 'x' AND pAccount == %@", {account}, "E_Transaction_pAccount"},
        {"pUniqueID IN %@", {QStringList{QStringLiteral("U1")}}, "E_Transaction_pUniqueID"},
        {"NOT (pCheckNumber != %@)", {42}, "E_Transaction_pCheckNumber"},
    };
    for (const Case& c : cases) {
        QString sql;
        const QStringList lines = plan(QString::fromUtf8(c.format), c.arguments, &sql);
        // SEARCH means that SQLite seeks within the index, while a walk through the whole index is
        // reported as SCAN and does not match. The opening bracket ends the index name, so
        // E_Transaction_pNote can't pass for E_Transaction_pNote_folded, and it requires that a
        // column is constrained. The second form appears when the index alone holds every column
        // the query reads.
        const QString search = QStringLiteral("SEARCH t0 USING INDEX %1 (").arg(QString::fromUtf8(c.index));
        const QString covering = QStringLiteral("SEARCH t0 USING COVERING INDEX %1 (").arg(QString::fromUtf8(c.index));
        // One matching line is enough, as a plan can have further lines, for instance for the
        // account joined by pAccount.pName.
        const bool searches = std::any_of(lines.begin(), lines.end(),
                                          [&](const QString& line) { return line.startsWith(search) || line.startsWith(covering); });
        EXPECT_TRUE(searches) << c.format << "\n  " << qPrintable(sql) << "\n  plan: " << qPrintable(lines.join(QStringLiteral(" | ")));
    }
}

// Under NOT a nil value must count as a mismatch (memory: NOT (nil < 5) is true), so the
// two-valued forms come back there; the plain form stays elsewhere.
TEST_F(PredicateQueryPlan, NullHandlingOnlyUnderNot)
{
    // Take a row whose pCheckNumber is nil. In SQL, NULL < 5 gives NULL, and a WHERE clause drops
    // the row just as it does for false, so the plain form is enough. NOT NULL is still NULL,
    // however, and would drop a row that must match; ifnull turns the inner NULL into a definite
    // value before NOT is applied.
    QString plain, negated, quantified;
    plan(QStringLiteral("pCheckNumber < 5"), {}, &plain);
    plan(QStringLiteral("NOT (pCheckNumber < 5)"), {}, &negated);
    // A member without a pWeight fails the test inside the EXISTS, which itself yields only 0 or
    // 1, so NOT can be applied to it directly.
    plan(QStringLiteral("NOT (pAccount.pTransactions.@count > 0 AND ANY pAccount.pTransactions.pWeight < 2)"), {}, &quantified);
    EXPECT_FALSE(plain.contains(QStringLiteral("ifnull"))) << qPrintable(plain);
    EXPECT_TRUE(negated.contains(QStringLiteral("ifnull("))) << qPrintable(negated);
    // An EXISTS is two-valued by itself: the test inside it stays plain.
    EXPECT_FALSE(quantified.contains(QStringLiteral("ifnull"))) << qPrintable(quantified);
}

// An owner whose members point at an object is found from the members' index, never by testing
// every owner in turn (a whole-table scan of the accounts, each with a search of its members).
TEST_F(PredicateQueryPlan, AnyMemberPointingAtAnObjectSearchesTheMembersIndex)
{
    // The same member test is tried alone, under NOT, and beside a comparison on pName. In the
    // last form the accounts can't be narrowed down by the member test alone, yet the lookup of
    // members must not change.
    for (const QString& format :
         {QStringLiteral("ANY pTransactions.pPayee == nil"), QStringLiteral("NOT (ANY pTransactions.pPayee == nil)"),
          QStringLiteral("pName == 'a' OR ANY pTransactions.pPayee == nil")}) {
        QString sql;
        const QStringList lines = plan(format, {}, &sql, QStringLiteral("Account"));
        // Exactly one line may use this index, so the members are searched in one place in the
        // plan. SQLite shows an equality constraint as (pPayee=?), and the search for nil has to
        // appear in that form too.
        EXPECT_TRUE(lines.filter(QStringLiteral("USING INDEX E_Transaction_pPayee (pPayee=?)")).size() == 1) << qPrintable(
            format) << "\n" << qPrintable(lines.join(QLatin1Char('\n'))) << "\n" << qPrintable(sql);
        // SQLite marks a subquery as CORRELATED when it depends on the current outer row and has
        // to run again for each one. Without that mark the set of owners can be worked out once.
        EXPECT_TRUE(lines.filter(QStringLiteral("CORRELATED")).isEmpty()) << qPrintable(format) << "\n"
                                                                          << qPrintable(lines.join(QLatin1Char('\n')));
    }
}

} // namespace
