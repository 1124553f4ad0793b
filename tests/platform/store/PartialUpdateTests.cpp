// An update writes only the columns whose values changed: never the key or the entity, so an
// update of one value leaves every other index of the table alone. Triggers on each column tell
// which columns an UPDATE named.

#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "support/CallError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace orv;

namespace {

// SubGroup exists so that an item's group can be of more than one entity; the row then needs
// group_ent beside group to say which.
const char* const kPartialUpdateModel = R"({"entities": [
  {"name": "Group", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "items", "destination": "Item", "toMany": true, "inverse": "group"}]},
  {"name": "SubGroup", "parent": "Group"},
  {"name": "Item", "attributes": [
    {"name": "pName", "type": "string"}, {"name": "pAmount", "type": "decimal"},
    {"name": "pCount", "type": "integer64", "indexed": true}, {"name": "pNote", "type": "string"}],
   "relationships": [{"name": "group", "destination": "Group", "inverse": "items"}]}
]})";

// Lists the key and entity columns too, so that a write to them would show up in the log. A column
// left out here gets no trigger, and writes to it would go unseen.
const QStringList kItemColumns{QStringLiteral("_pk"),   QStringLiteral("_ent"),    QStringLiteral("_opt"),
                               QStringLiteral("pName"), QStringLiteral("pAmount"), QStringLiteral("pCount"),
                               QStringLiteral("pNote"), QStringLiteral("group"),   QStringLiteral("group_ent")};

// A connection of the test's own on the store file, which logs every column an UPDATE names.
class ColumnLog {
public:
    // The table E_Item must already exist, so the store file has to be created before the log.
    explicit ColumnLog(const QString& path)
    {
        Error error;
        EXPECT_TRUE(m_connection.open(path, false, false, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(m_connection.execute(QStringLiteral("CREATE TABLE written (col TEXT)"), &error));
        // The triggers are stored in the database file, so they also fire for updates made through
        // the store's own connection. They fire for each column named in SET, even if its value
        // stays the same. The names are quoted because group is an SQL keyword.
        for (const QString& column : kItemColumns)
            EXPECT_TRUE(m_connection.execute(QStringLiteral("CREATE TRIGGER \"log_%1\" AFTER UPDATE OF \"%1\" ON E_Item "
                                                            "BEGIN INSERT INTO written VALUES ('%1'); END")
                                                 .arg(column),
                                             &error))
                << error.debugDescription().toStdString();
    }

    // Empties the log but keeps the triggers, ready for the next save.
    void clear()
    {
        orv::Error error;
        EXPECT_TRUE(m_connection.execute(QStringLiteral("DELETE FROM written"), &error)) << error.debugDescription().toStdString();
    }

    // The set drops duplicates and ignores the order in which triggers fired. If the statement
    // cannot be prepared the result is empty, which matches no expected set.
    std::set<std::string> columns()
    {
        std::set<std::string> names;
        sqlite::Statement* statement = m_connection.prepare(QStringLiteral("SELECT col FROM written"), nullptr);
        while (statement && statement->step(nullptr, nullptr))
            names.insert(statement->text(0).toStdString());
        return names;
    }

private:
    sqlite::Connection m_connection;
};

} // namespace

TEST(PartialUpdates, AnUpdateWritesOnlyTheChangedColumns)
{
    const auto model = ManagedObjectModel::fromJson(kPartialUpdateModel);
    ASSERT_TRUE(model);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("items.sql"));
    {
        // This coordinator serves only to create the file and its tables. The scope ends it before
        // the log adds its triggers, and a second coordinator then opens the prepared file.
        auto coordinator = PersistentStoreCoordinator::create(model);
        ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}));
    }
    ColumnLog log(path);
    auto coordinator = PersistentStoreCoordinator::create(model);
    ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}));
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    ManagedObjectRef item;
    ManagedObjectRef other;
    context->performAndWait([&] {
        item = context->insertNewObject(QStringLiteral("Item"));
        item->setValueForKey(QStringLiteral("first"), QStringLiteral("pName"));
        item->setValueForKey(QStringLiteral("1.50"), QStringLiteral("pAmount"));
        item->setValueForKey(7, QStringLiteral("pCount"));
        item->setValueForKey(QStringLiteral("note"), QStringLiteral("pNote"));
        EXPECT_TRUE(item->setObjectForKey(context->insertNewObject(QStringLiteral("Group")), QStringLiteral("group"), orvtest::callError()))
            << orvtest::callErrorText();
        // Saved up front along with the item, so that the later change of group has an existing
        // destination to point to.
        other = context->insertNewObject(QStringLiteral("SubGroup"));
    });
    ASSERT_TRUE(context->save());

    // The policy comes last with a default, so a case names it only when it differs.
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::set<std::string> expected;
        MergePolicy policy = MergePolicy::Error;
    };
    // The cases run in order on one item and build on each other: pName goes from first to second
    // to third, and pCount from 7 to 8. Each change must differ from the value before it. _opt is
    // expected in every set because each update writes it. Overwriting names seven of the nine
    // columns, all but _pk and _ent.
    const Case cases[] = {
        {"one attribute", [&] { item->setValueForKey(QStringLiteral("second"), QStringLiteral("pName")); }, {"_opt", "pName"}},
        {"two attributes",
         [&] {
             item->setValueForKey(QStringLiteral("2.25"), QStringLiteral("pAmount"));
             item->setValueForKey(8, QStringLiteral("pCount"));
         },
         {"_opt", "pAmount", "pCount"}},
        {"a to-one whose destination has sub-entities",
         [&] { EXPECT_TRUE(item->setObjectForKey(other, QStringLiteral("group"), orvtest::callError())) << orvtest::callErrorText(); },
         {"_opt", "group", "group_ent"}},
        {"a value cleared", [&] { item->setValueForKey(QVariant(), QStringLiteral("pNote")); }, {"_opt", "pNote"}},
        // Overwriting puts the whole object over the row, still leaving the key and entity alone.
        {"one attribute, overwriting",
         [&] { item->setValueForKey(QStringLiteral("third"), QStringLiteral("pName")); },
         {"_opt", "pName", "pAmount", "pCount", "pNote", "group", "group_ent"},
         MergePolicy::Overwrite},
    };
    for (const Case& each : cases) {
        // Drops what the initial save or the previous case logged, so the columns read below
        // belong to this save alone.
        log.clear();
        // Set in every round, so each case runs under its own policy whatever the one before it
        // used.
        context->setMergePolicy(each.policy);
        context->performAndWait(each.apply);
        Error error;
        ASSERT_TRUE(context->save(&error)) << each.change << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(log.columns(), each.expected) << each.change;
    }

    // Every value written over the saves is what a fresh reader finds.
    auto fresh = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    fresh->setPersistentStoreCoordinator(coordinator);
    fresh->performAndWait([&] {
        // A failed or empty fetch both end as a null reference here, which the next check catches.
        const auto stored = fresh->executeFetchRequest(FetchRequest(QStringLiteral("Item"))).value_or(QList<ManagedObjectRef>()).value(0);
        ASSERT_TRUE(stored);
        // Each value comes from the last case that touched it: the name from the overwrite, the
        // amount and count from the second case, and the note from the one that cleared it.
        EXPECT_EQ(stored->valueForKey(QStringLiteral("pName")).toString(), QStringLiteral("third"));
        EXPECT_EQ(stored->valueForKey(QStringLiteral("pAmount")).value<Decimal>().toString(), QStringLiteral("2.25"));
        EXPECT_EQ(stored->valueForKey(QStringLiteral("pCount")).toLongLong(), 8);
        EXPECT_FALSE(stored->valueForKey(QStringLiteral("pNote")).isValid());
        const auto group = stored->objectForKey(QStringLiteral("group"));
        ASSERT_TRUE(group);
        // The contexts have separate objects, so the ids are compared. The entity name shows that
        // group_ent was stored along with the key.
        EXPECT_EQ(group->objectID(), other->objectID());
        EXPECT_EQ(group->entity()->name(), QStringLiteral("SubGroup"));
    });
}

TEST(PartialUpdates, TheStatementCacheStaysBounded)
{
    QTemporaryDir folder;
    // The argument is the most statements the connection may keep cached.
    sqlite::Connection connection(8);
    Error error;
    ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("cache.sql")), false, true, &error));
    // The number is put into the SQL text itself, so the loop makes 50 different statements for 8
    // places. A bound parameter would reuse one text and never fill the cache.
    for (int i = 0; i < 50; ++i) {
        const QVariant value = connection.queryValue(QStringLiteral("SELECT %1").arg(i), &error);
        EXPECT_EQ(value.toInt(), i);
        EXPECT_LE(connection.cachedStatementCount(), 8);
    }
    // A statement evicted long ago is prepared again and still answers.
    EXPECT_EQ(connection.queryValue(QStringLiteral("SELECT 0"), &error).toInt(), 0);
    // The limit checks in the loop would also pass with an empty cache; the exact count shows that
    // statements are really kept, and that one more leaves it full at 8.
    EXPECT_EQ(connection.cachedStatementCount(), 8);
}
