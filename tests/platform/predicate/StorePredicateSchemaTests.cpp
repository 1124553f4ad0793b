/*
 * Compiles predicates for the store's own table layout and runs the SQL on a small database filled
 * by hand. SetUp builds the schema from a model file, opens a connection, registers the SQL
 * functions, creates the tables and inserts the rows, in that order. fetch() takes a format
 * through parsing, compiling, binding and stepping, and returns the matching primary keys in
 * ascending order. Nothing is evaluated in memory here, so a predicate must compile completely,
 * and the expected keys follow from the inserted rows.
 */
#include "platform/store/sqlite/StorePredicateSchema.h"

#include "platform/Decimal.h"
#include "platform/predicate/PredicateSqlCompiler.h"
#include "platform/predicate/PredicateSqlFunctions.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/StoreSchema.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orv;

namespace {

// The store's own layout of the ledger model, filled with a few rows by hand.
class StorePredicates : public ::testing::Test {
protected:
    // The steps build on one another: the schema needs the model, the tables need the schema, and
    // the rows need both the tables and the entity numbers from the schema. ASSERT stops at the
    // first step that fails.
    void SetUp() override
    {
        Error error;
        model = ManagedObjectModel::fromFile(orvtest::fixturePath(QStringLiteral("store/ledger.model.json")), &error);
        ASSERT_TRUE(model) << qPrintable(error.debugDescription());
        ASSERT_TRUE(schema.build(model, &error)) << qPrintable(error.debugDescription());
        ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("core.sql")), false, true, &error))
            << qPrintable(error.debugDescription());
        // SQLite keeps application-defined functions per connection, so they must be registered on
        // the same handle that later prepares the compiled statements.
        ASSERT_TRUE(registerPredicateSqlFunctions(connection.handle(), &error));
        for (const QString& statement : schema.creationStatements())
            ASSERT_TRUE(connection.execute(statement, &error)) << qPrintable(statement);
        // The numbered markers are entity numbers for the _ent columns. E_Account holds both
        // PrimaryAccount (key 1) and Category (keys 2 and 3), told apart only by _ent. A line
        // item's account is stored as a key plus an entity number, and both are NULL in line item
        // 3, which has no account. Amounts are text, written in different forms on purpose:
        // '-12.50', '12.5' and '100'.
        const QString rows =
            QStringLiteral("INSERT INTO E_Account (_pk, _ent, pName, pHidden, pBalance) VALUES (1, %1, 'Checking', 0, '100.50');"
                           "INSERT INTO E_Account (_pk, _ent, pName, pExpense) VALUES (2, %2, 'Food', 1);"
                           "INSERT INTO E_Account (_pk, _ent, pName, pExpense, pParent) VALUES (3, %2, 'Groceries', 1, 2);"
                           "INSERT INTO E_Transaction (_pk, _ent, pNote) VALUES (1, %3, 'weekly'), (2, %3, NULL);"
                           "INSERT INTO E_LineItem (_pk, _ent, pAmount, pMemo, pAccount, pAccount_ent, pTransaction) VALUES"
                           " (1, %4, '-12.50', 'Café', 3, %2, 1), (2, %4, '12.5', NULL, 1, %1, 1), (3, %4, '100', NULL, NULL, NULL, 2);"
                           "INSERT INTO E_Tag (_pk, _ent, pName) VALUES (1, %5, 'Food');")
                .arg(number("PrimaryAccount"))
                .arg(number("Category"))
                .arg(number("Transaction"))
                .arg(number("LineItem"))
                .arg(number("Tag"));
        // Splitting at semicolons works because no inserted value contains one; a memo with a
        // semicolon would be cut in two.
        for (const QString& statement : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ASSERT_TRUE(connection.execute(statement, &error)) << qPrintable(statement) << qPrintable(error.debugDescription());
        const sqlite::JoinTable* tags =
            schema.joinTableFor(model->entityNamed(QStringLiteral("LineItem"))->relationshipNamed(QStringLiteral("pTags")));
        ASSERT_TRUE(tags);
        // A join table has one row format, with src on the owning side. The schema decides which
        // side that is, so the test asks instead of assuming. Only the entity numbers depend on
        // the answer: line item and tag both have key 1, so src and dst are 1 either way.
        const bool lineItemOwns =
            schema.ownsJoinRows(model->entityNamed(QStringLiteral("LineItem"))->relationshipNamed(QStringLiteral("pTags")));
        ASSERT_TRUE(connection.execute(QStringLiteral("INSERT INTO \"%1\" (src, src_ent, dst, dst_ent) VALUES (1, %2, 1, %3)")
                                           .arg(tags->name)
                                           .arg(number(lineItemOwns ? "LineItem" : "Tag"))
                                           .arg(number(lineItemOwns ? "Tag" : "LineItem")),
                                       &error));
    }

    // The number that this layout writes into _ent for rows of the named entity.
    int number(const char* entity) const { return schema.layoutFor(model->entityNamed(QString::fromUtf8(entity))).number; }

    // Problems are recorded as test failures; an empty list is then returned if there is no
    // statement to run. An empty list without a failure means that no row matched.
    QList<qint64> fetch(const char* entity, const char* format, const QVariantList& arguments = {})
    {
        Error error;
        const auto predicate = Predicate::predicateWithFormat(QString::fromUtf8(format), arguments, &error);
        EXPECT_TRUE(predicate) << format;
        const sqlite::StorePredicateSchema mapping(schema, 1);
        // The conditional keeps a predicate that failed to parse from being dereferenced.
        const auto compiled =
            predicate ? PredicateSqlCompiler(mapping).compile(*predicate, QString::fromUtf8(entity), &error) : std::nullopt;
        EXPECT_TRUE(compiled) << format << ": " << qPrintable(error.debugDescription());
        if (!compiled)
            return {};
        // This helper never evaluates a residual, so a predicate compiled only in part would
        // return too many keys.
        EXPECT_FALSE(compiled->residual.has_value()) << format;
        sqlite3_stmt* statement = nullptr;
        // Ordering by the key gives a fixed sequence, so the tests can compare whole lists.
        const QByteArray sql = (compiled->selectPrimaryKeysSql() + QStringLiteral(" ORDER BY 1")).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(connection.handle(), sql.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(connection.handle()) << "\n"
            << sql.constData();
        // SQLite numbers parameters from 1 and the list counts from 0, hence i + 1.
        for (qsizetype i = 0; i < compiled->bindings.size(); ++i) {
            const QVariant& value = compiled->bindings.at(i);
            // The variant's exact type selects the bind call, and whatever is neither text nor
            // double is bound as a 64-bit integer. The UTF-8 buffer is a temporary that ends with
            // the statement, so SQLITE_TRANSIENT is needed to make SQLite copy it.
            if (value.metaType() == QMetaType::fromType<QString>())
                sqlite3_bind_text(statement, int(i + 1), value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (value.metaType() == QMetaType::fromType<double>())
                sqlite3_bind_double(statement, int(i + 1), value.toDouble());
            else
                sqlite3_bind_int64(statement, int(i + 1), value.toLongLong());
        }
        QList<qint64> keys;
        while (sqlite3_step(statement) == SQLITE_ROW)
            keys.append(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        return keys;
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its database file. Keep the folder first.
    QTemporaryDir folder;
    ManagedObjectModelRef model;
    sqlite::StoreSchema schema;
    sqlite::Connection connection;
};

using Keys = QList<qint64>;

} // namespace

TEST_F(StorePredicates, CompiledPredicatesRunOnTheStoresOwnLayout)
{
    const QVariant twelveFifty = QVariant::fromValue(Decimal::fromString(u"12.5"));
    EXPECT_EQ(fetch("Account", "pName BEGINSWITH[cd] 'g' OR pName == 'Checking'"), (Keys{1, 3}));
    // The same table as the line above, but the entity limits the rows to one _ent value, so the
    // two categories are left out.
    EXPECT_EQ(fetch("PrimaryAccount", "pName != nil"), (Keys{1}));
    EXPECT_EQ(fetch("Category", "pName != nil"), (Keys{2, 3}));
    EXPECT_EQ(fetch("Category", "pParent.pName == 'Food'"), (Keys{3}));
    // The reverse of the query before it: Food (2) has Groceries (3) as its only child, so only
    // Food has a count above 0.
    EXPECT_EQ(fetch("Category", "pChildren.@count > 0"), (Keys{2}));
    EXPECT_EQ(fetch("PrimaryAccount", "pBalance == 100.5 AND pBalance > 100.49"), (Keys{1}));
    // Decimal text is stored as written ("-12.50"): equality and order are still numeric.
    EXPECT_EQ(fetch("LineItem", "pAmount == %@", {twelveFifty}), (Keys{2}));
    EXPECT_EQ(fetch("LineItem", "pAmount == -12.5"), (Keys{1}));
    // '-12.50' is below 0 and '100' equals 100.0 despite the different text; 12.5 satisfies
    // neither side.
    EXPECT_EQ(fetch("LineItem", "pAmount < 0 OR pAmount >= %@", {QVariant::fromValue(Decimal::fromString(u"100.0"))}), (Keys{1, 3}));
    // stringValue gives the number's normal form, so the stored '-12.50' compares as '-12.5'.
    EXPECT_EQ(fetch("LineItem", "pAmount.stringValue == '-12.5'"), (Keys{1}));
    EXPECT_EQ(fetch("LineItem", "pAccount == nil OR pAccount.pName == 'Groceries'"), (Keys{1, 3}));
    // A path through a missing parent is nil as well, so Food would pass the first test. The
    // second test removes it and leaves Groceries, whose parent has no parent.
    EXPECT_EQ(fetch("Category", "pParent.pParent == nil AND pParent != nil"), (Keys{3}));
    EXPECT_EQ(fetch("LineItem", "ANY pTags.pName == 'Food'"), (Keys{1}));
    // Uses the join row from the tag's side, while the query before it goes from the line item.
    // 'cafe' finds 'Café' because [cd] ignores case and accents.
    EXPECT_EQ(fetch("Tag", "ANY pLineItems.pMemo CONTAINS[cd] 'cafe'"), (Keys{1}));
    // Line item 3 is the only one without an account and belongs to transaction 2.
    EXPECT_EQ(fetch("Transaction", "SUBQUERY(pLineItems, $li, $li.pAccount == nil).@count > 0"), (Keys{2}));
    EXPECT_EQ(fetch("Transaction", "ANY pLineItems.pAccount.pName == 'Checking'"), (Keys{1}));
    // Transaction 1 is the weekly one, and its line items point to accounts 3 and 1. Asking for
    // Account covers both of its sub-entities.
    EXPECT_EQ(fetch("Account", "ANY pLineItems.pTransaction.pNote == 'weekly'"), (Keys{1, 3}));
}

// Separates two situations: a name the model doesn't know is an error, while a value that isn't a
// saved object is a valid argument that simply equals nothing.
TEST_F(StorePredicates, UnknownKeysAndUnsavedObjects)
{
    const sqlite::StorePredicateSchema mapping(schema, 1);
    Error error;
    const auto unknown = Predicate::predicateWithFormat(QStringLiteral("pNoSuchKey == 1"));
    EXPECT_FALSE(PredicateSqlCompiler(mapping).compile(*unknown, QStringLiteral("LineItem"), &error));
    EXPECT_TRUE(error.is(ORVPredicateErrorDomain, ORVPredicateUnknownKeyError));
    EXPECT_FALSE(mapping.entityMapping(QStringLiteral("NoSuchEntity")));
    // Something that is no saved object of this store matches no row.
    EXPECT_FALSE(mapping.primaryKeyOfObject(QStringLiteral("1"), QStringLiteral("Account")));
    // The text "1" must not be read as primary key 1, although an account with that key exists and
    // line item 2 refers to it.
    EXPECT_EQ(fetch("LineItem", "pAccount == %@", {QStringLiteral("1")}), Keys{});
    // Being unequal to such a value is true for any account that is set, so line items 1 and 2
    // match. Line item 3 is removed by the nil test.
    EXPECT_EQ(fetch("LineItem", "pAccount != %@ AND pAccount != nil", {QStringLiteral("1")}), (Keys{1, 2}));
}
