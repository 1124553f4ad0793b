// A counted to-many: the store keeps the number of each owner's members as rows come, go and
// change owner, and answers a count of one owner's members from it. A store made before the count
// was kept gains it at its first write, filled from its rows.

#include "StoreTestSupport.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoredValueFetch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;

namespace {

// Owners with counted members ("kept") and members of another kind ("others") whose to-one has
// the same name, so both live in one table and share its column.
const char* const kCountedModel = R"({
  "versionIdentifiers": ["counted"],
  "entities": [
    {"name": "Owner", "attributes": [{"name": "name", "type": "string"}],
     "relationships": [
       {"name": "kept", "destination": "Kept", "toMany": true, "inverse": "owner", "deleteRule": "nullify", "counted": true},
       {"name": "others", "destination": "Other", "toMany": true, "inverse": "owner", "deleteRule": "cascade"}]},
    {"name": "Item", "abstract": true, "attributes": [{"name": "amount", "type": "integer32"}]},
    {"name": "Kept", "parent": "Item",
     "relationships": [{"name": "owner", "destination": "Owner", "inverse": "kept", "deleteRule": "nullify"}]},
    {"name": "Other", "parent": "Item",
     "relationships": [{"name": "owner", "destination": "Owner", "inverse": "others", "deleteRule": "nullify"}]}
  ]
})";

ManagedObjectModelRef countedModel()
{
    static const ManagedObjectModelRef model = [] {
        Error error;
        auto loaded = ManagedObjectModel::fromJson(QByteArray(kCountedModel), &error);
        EXPECT_TRUE(loaded) << error.debugDescription().toStdString();
        return loaded;
    }();
    return model;
}

// A file-backed store of the counted model with a root context, reopened as asked.
struct CountedStore {
    QTemporaryDir folder;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ManagedObjectContext> context;

    CountedStore() { open(); }
    QString path() const { return folder.filePath(QStringLiteral("counted.sql")); }
    void open(const QVariantMap& options = {})
    {
        context.reset();
        coordinator.reset();
        coordinator = PersistentStoreCoordinator::create(countedModel());
        Error error;
        ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path()), options, &error))
            << error.debugDescription().toStdString();
        context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
    }
    void close()
    {
        context.reset();
        coordinator.reset();
    }
    void save()
    {
        Error error;
        ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    }
    ManagedObjectRef insert(const QString& entity, const ManagedObjectRef& owner = nullptr)
    {
        ManagedObjectRef made;
        context->performAndWait([&] {
            made = context->insertNewObject(entity);
            if (owner) {
                EXPECT_TRUE(made->setObjectForKey(owner, QStringLiteral("owner")));
            }
        });
        return made;
    }
    // The store's count of the owner's members of `entity` (only the store answers it: nothing unsaved).
    qlonglong storedCount(const ManagedObjectRef& owner, const QString& entity = QStringLiteral("Kept"))
    {
        FetchRequest request(entity);
        request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("owner == %@"), {variantFromObject(owner)}));
        Error error;
        const StoredValueFetch counted = countStoredValues(*context, request, &error);
        EXPECT_EQ(counted.status, StoredValueFetch::Status::Answered) << error.debugDescription().toStdString();
        return counted.rows.value(0, 0).toLongLong();
    }
    // The owner's members of `entity` as the objects of a fetch.
    qlonglong fetchedCount(const ManagedObjectRef& owner, const QString& entity = QStringLiteral("Kept"))
    {
        qlonglong found = -1;
        context->performAndWait([&] {
            FetchRequest request(entity);
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("owner == %@"), {variantFromObject(owner)}));
            found = context->executeFetchRequest(request).value_or(QList<ManagedObjectRef>()).size();
        });
        return found;
    }
};

// One SQL statement run straight on the file, outside the store; the first value of its first row.
QVariant runOnFile(const QString& path, const QString& sql)
{
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    QVariant value;
    EXPECT_EQ(sqlite3_prepare_v2(database, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sql.toStdString() << ": " << sqlite3_errmsg(database);
    if (statement && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_type(statement, 0) == SQLITE_NULL ? QVariant() : QVariant(qlonglong(sqlite3_column_int64(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return value;
}

qlonglong countTablesOnFile(const QString& path)
{
    return runOnFile(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'C!_%' ESCAPE '!'")).toLongLong();
}

} // namespace

// Every kind of write moves the kept count as it moves the rows: inserts, a member moved to
// another owner or let go of, a member deleted, an owner deleted (its members nullified), a
// batch delete. Members of the other kind sharing the column are never counted.
TEST(CountedMembers, TheKeptCountFollowsEveryWrite)
{
    CountedStore store;
    const auto first = store.insert(QStringLiteral("Owner"));
    const auto second = store.insert(QStringLiteral("Owner"));
    QList<ManagedObjectRef> members;
    for (int i = 0; i < 4; ++i)
        members.append(store.insert(QStringLiteral("Kept"), first));
    members.append(store.insert(QStringLiteral("Kept"), second));
    store.insert(QStringLiteral("Kept"));
    for (int i = 0; i < 3; ++i)
        store.insert(QStringLiteral("Other"), first);
    store.save();

    struct Step {
        const char* name;
        std::function<void()> change;
        qlonglong first;
        qlonglong second;
    };
    const auto onContext = [&](const std::function<void()>& work) { return [&store, work] { store.context->performAndWait(work); }; };
    const QList<Step> steps{
        {"as inserted", [] {}, 4, 1},
        {"a member moved", onContext([&] { EXPECT_TRUE(members[0]->setObjectForKey(second, QStringLiteral("owner"))); }), 3, 2},
        {"a member let go of", onContext([&] { EXPECT_TRUE(members[1]->setObjectForKey(nullptr, QStringLiteral("owner"))); }), 2, 2},
        {"a member given back", onContext([&] { EXPECT_TRUE(members[1]->setObjectForKey(first, QStringLiteral("owner"))); }), 3, 2},
        {"another value changed only", onContext([&] { members[2]->setValueForKey(7, QStringLiteral("amount")); }), 3, 2},
        {"a member deleted", onContext([&] { store.context->deleteObject(members[3]); }), 2, 2},
        {"a batch delete",
         [&] {
             FetchRequest request(QStringLiteral("Kept"));
             request.setPredicate(
                 Predicate::predicateWithFormat(QStringLiteral("owner == %@ AND amount == 7"), {variantFromObject(first)}));
             Error error;
             store.context->performAndWait(
                 [&] { ASSERT_TRUE(store.context->executeBatchDelete(request, &error)) << error.debugDescription().toStdString(); });
         },
         1, 2},
        {"an owner deleted", onContext([&] { store.context->deleteObject(second); }), 1, 0},
    };
    for (const Step& step : steps) {
        step.change();
        store.save();
        EXPECT_EQ(store.storedCount(first), step.first) << step.name;
        EXPECT_EQ(store.fetchedCount(first), step.first) << step.name;
        if (step.second > 0) {
            EXPECT_EQ(store.storedCount(second), step.second) << step.name;
            EXPECT_EQ(store.fetchedCount(second), step.second) << step.name;
        }
        // The owner's other members share the column and are not counted with these.
        EXPECT_EQ(store.storedCount(first, QStringLiteral("Other")), 3) << step.name;
        // The kept numbers are every member there is, and nothing else.
        EXPECT_EQ(runOnFile(store.path(), QStringLiteral("SELECT total(members) FROM C_Owner_kept")).toLongLong(),
                  runOnFile(store.path(),
                            QStringLiteral("SELECT count(*) FROM E_Item WHERE owner IS NOT NULL AND _ent = "
                                           "(SELECT number FROM _entities WHERE name = 'Kept')"))
                      .toLongLong())
            << step.name;
    }
}

// The count of one owner's members is read from what is kept, not from the rows: a kept number
// written by hand is what the count answers. A count the kept number cannot answer (a further
// condition) reads the rows.
TEST(CountedMembers, AnOwnersCountIsReadFromTheKeptNumber)
{
    CountedStore store;
    const auto owner = store.insert(QStringLiteral("Owner"));
    store.context->performAndWait([&] { store.insert(QStringLiteral("Kept"), owner)->setValueForKey(0, QStringLiteral("amount")); });
    store.insert(QStringLiteral("Other"), owner);
    store.save();
    const qlonglong key = owner->objectID().primaryKey();
    store.close();
    runOnFile(store.path(), QStringLiteral("UPDATE C_Owner_kept SET members = 41 WHERE owner = %1").arg(key));
    store.open();
    ManagedObjectRef reopened;
    store.context->performAndWait([&] { reopened = store.context->existingObjectWithID(owner->objectID()); });
    ASSERT_TRUE(reopened);
    EXPECT_EQ(store.storedCount(reopened), 41);
    EXPECT_EQ(store.fetchedCount(reopened), 1);
    FetchRequest narrower(QStringLiteral("Kept"));
    narrower.setPredicate(Predicate::predicateWithFormat(QStringLiteral("owner == %@ AND amount == 0"), {variantFromObject(reopened)}));
    const StoredValueFetch counted = countStoredValues(*store.context, narrower);
    ASSERT_EQ(counted.status, StoredValueFetch::Status::Answered);
    EXPECT_EQ(counted.rows.value(0, 0).toLongLong(), 1);
}

// A store made before the count was kept (its table and triggers dropped here) counts from its
// rows, gains nothing from being opened, and gains the kept count, filled from its rows, with
// its first write; read-only, it keeps counting from its rows.
TEST(CountedMembers, AStoreWithoutTheKeptCountGainsItWithItsFirstWrite)
{
    CountedStore store;
    const auto owner = store.insert(QStringLiteral("Owner"));
    for (int i = 0; i < 3; ++i)
        store.insert(QStringLiteral("Kept"), owner);
    store.save();
    const ManagedObjectID ownerID = owner->objectID();
    store.close();
    for (const char* name : {"C_Owner_kept_insert", "C_Owner_kept_update", "C_Owner_kept_delete"})
        runOnFile(store.path(), QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
    runOnFile(store.path(), QStringLiteral("DROP TABLE C_Owner_kept"));
    ASSERT_EQ(countTablesOnFile(store.path()), 0);

    const auto reopenedOwner = [&] {
        ManagedObjectRef found;
        store.context->performAndWait([&] { found = store.context->existingObjectWithID(ownerID); });
        EXPECT_TRUE(found);
        return found;
    };
    store.open({{NSReadOnlyPersistentStoreOption, true}});
    EXPECT_EQ(store.storedCount(reopenedOwner()), 3);
    store.close();
    store.open();
    EXPECT_EQ(store.storedCount(reopenedOwner()), 3);
    store.close();
    EXPECT_EQ(countTablesOnFile(store.path()), 0) << "opening alone wrote the count";

    store.open();
    store.insert(QStringLiteral("Kept"), reopenedOwner());
    store.save();
    EXPECT_EQ(countTablesOnFile(store.path()), 4); // the table and its three triggers
    EXPECT_EQ(store.storedCount(reopenedOwner()), 4);
    EXPECT_EQ(
        runOnFile(store.path(), QStringLiteral("SELECT members FROM C_Owner_kept WHERE owner = %1").arg(ownerID.primaryKey())).toLongLong(),
        4);
}

// Only a to-many with a to-one inverse can be counted; the mark survives the model's archive.
TEST(CountedMembers, OnlyAToManyWithAToOneInverseIsCounted)
{
    const auto modelWith = [](const char* relationships) {
        return QStringLiteral(R"({"entities": [{"name": "A", "relationships": [%1]}, {"name": "B", "relationships": [%2]}]})")
            .arg(QLatin1String(relationships))
            .arg(QStringLiteral(
                R"({"name": "a", "destination": "A", "inverse": "bs"}, {"name": "many", "destination": "A", "toMany": true, "inverse": "manyBs"})"));
    };
    struct Case {
        const char* name;
        const char* relationships;
        bool valid;
    };
    const QList<Case> cases{
        {"a to-many with a to-one inverse",
         R"({"name": "bs", "destination": "B", "toMany": true, "inverse": "a", "counted": true}, {"name": "manyBs", "destination": "B", "toMany": true, "inverse": "many"})",
         true},
        {"a to-many of a many-to-many",
         R"({"name": "bs", "destination": "B", "toMany": true, "inverse": "a"}, {"name": "manyBs", "destination": "B", "toMany": true, "inverse": "many", "counted": true})",
         false},
        {"a to-many without an inverse",
         R"({"name": "bs", "destination": "B", "toMany": true, "inverse": "a"}, {"name": "manyBs", "destination": "B", "toMany": true, "inverse": "many"}, {"name": "loose", "destination": "B", "toMany": true, "counted": true})",
         false},
        {"a to-one",
         R"({"name": "bs", "destination": "B", "toMany": true, "inverse": "a"}, {"name": "manyBs", "destination": "B", "toMany": true, "inverse": "many"}, {"name": "one", "destination": "B", "counted": true})",
         false},
    };
    for (const Case& c : cases) {
        Error error;
        const auto model = ManagedObjectModel::fromJson(modelWith(c.relationships).toUtf8(), &error);
        EXPECT_EQ(bool(model), c.valid) << c.name << ": " << error.debugDescription().toStdString();
        if (!model)
            continue;
        const auto archived = ManagedObjectModel::fromJson(model->toJson(), &error);
        ASSERT_TRUE(archived) << error.debugDescription().toStdString();
        EXPECT_TRUE(archived->entityNamed(QStringLiteral("A"))->slotNamed(QStringLiteral("bs"))->relationship->isCounted()) << c.name;
        EXPECT_FALSE(archived->entityNamed(QStringLiteral("A"))->slotNamed(QStringLiteral("manyBs"))->relationship->isCounted()) << c.name;
        // Counting changes nothing the entities store: the version hash stays.
        EXPECT_EQ(archived->entityNamed(QStringLiteral("A"))->versionHash(), model->entityNamed(QStringLiteral("A"))->versionHash());
    }
}
