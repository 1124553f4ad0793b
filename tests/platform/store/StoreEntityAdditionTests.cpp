// A store made with one model gains the entities of a larger model as tables of their own, in
// one transaction, without touching a row or a table it already has.
#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace storeentityadditiontest {

using namespace orv;

// A hierarchy of its own with a one-to-many inside it, an inverse-less to-one and to-many into
// the ledger's accounts (which have sub-entities, so the to-one carries their entity number).
const char* kEnvelopeEntities = R"([
    {"name": "Envelope", "attributes": [{"name": "pTitle", "type": "string"}, {"name": "pUniqueID", "type": "string"}],
     "relationships": [{"name": "pItems", "destination": "EnvelopeItem", "toMany": true, "inverse": "pEnvelope", "deleteRule": "cascade"},
                       {"name": "pFundingAccount", "destination": "Account"},
                       {"name": "pWatchedAccounts", "destination": "Account", "toMany": true}]},
    {"name": "SavingsEnvelope", "parent": "Envelope", "attributes": [{"name": "pTarget", "type": "decimal"}]},
    {"name": "EnvelopeItem", "attributes": [{"name": "pAmount", "type": "decimal"}],
     "relationships": [{"name": "pEnvelope", "destination": "Envelope", "inverse": "pItems"}]}
])";

// A new sub-entity of the ledger's accounts: it would add columns to their table.
const char* kLoanAccountEntities = R"([
    {"name": "LoanAccount", "parent": "Account", "attributes": [{"name": "pRate", "type": "decimal"}]}
])";

// The ledger model with its entities edited.
ManagedObjectModelRef editedLedger(const std::function<void(QJsonArray&)>& edit)
{
    // The shared ledger model is turned into JSON and parsed back after the edit, so the tests get
    // a new model and the ledger itself is never altered.
    QJsonObject root = QJsonDocument::fromJson(storetest::ledgerModel()->toJson()).object();
    QJsonArray entities = root.value(QStringLiteral("entities")).toArray();
    // The edit works on a copy of the array, since Qt's JSON values are copied out of their
    // parents. Without the insert that follows, the root would keep the old entities.
    edit(entities);
    root.insert(QStringLiteral("entities"), entities);
    Error error;
    // A failed parse is recorded as a test failure but the null model is still returned, so a
    // caller that dereferences the result should assert on it first.
    auto model = ManagedObjectModel::fromJson(QJsonDocument(root).toJson(), &error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    return model;
}

// The ledger with more entities.
ManagedObjectModelRef ledgerWith(const char* entitiesJson)
{
    // The extra entities go after the ledger's own, whose order and text stay as they are.
    // Relationships of the new entities may name ledger entities such as Account because the whole
    // list is parsed as one model.
    return editedLedger([&](QJsonArray& entities) {
        for (const QJsonValue& entity : QJsonDocument::fromJson(QByteArray(entitiesJson)).array())
            entities.append(entity);
    });
}

// The ledger with its tags changed (a new attribute): the same names, another hash.
ManagedObjectModelRef changedLedger()
{
    return editedLedger([](QJsonArray& entities) {
        for (qsizetype i = 0; i < entities.size(); ++i) {
            // Object and attribute list are both copies, so the change is written back in two
            // steps: the attributes into the entity, then the entity into its slot in the array.
            // Leaving out either step would return an unchanged ledger.
            QJsonObject entity = entities[i].toObject();
            if (entity.value(QStringLiteral("name")).toString() != QStringLiteral("Tag"))
                continue;
            QJsonArray attributes = entity.value(QStringLiteral("attributes")).toArray();
            attributes.append(
                QJsonObject{{QStringLiteral("name"), QStringLiteral("pColour")}, {QStringLiteral("type"), QStringLiteral("string")}});
            entity.insert(QStringLiteral("attributes"), attributes);
            entities[i] = entity;
        }
    });
}

// The ledger without its attachments, plus the envelopes.
ManagedObjectModelRef ledgerWithoutAttachments()
{
    return editedLedger([](QJsonArray& entities) {
        // Runs from the last index down because removing an element shifts those after it. With a
        // match at index 3, the old index 4 moves to 3, but it has already been looked at.
        for (qsizetype i = entities.size() - 1; i >= 0; --i)
            if (entities[i].toObject().value(QStringLiteral("name")).toString() == QStringLiteral("Attachment"))
                entities.removeAt(i);
        // With the envelopes added, this model both lacks an entity of the store and brings new
        // ones, so the refusal has to come from the missing entity and not from there being
        // nothing to add.
        for (const QJsonValue& entity : QJsonDocument::fromJson(QByteArray(kEnvelopeEntities)).array())
            entities.append(entity);
    });
}

// The whole main file as it lies on disk. A file that can't be opened gives an empty array, the
// same as an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows of a query on a connection of its own, one line per row with the columns joined.
QStringList queryRows(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QStringList rows;
    // Read-only, so looking at a store can neither create a missing file nor change the bytes that
    // the tests compare.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // A statement that can't be prepared gives the same empty list as a query without rows.
        // Finalizing a null statement is harmless in SQLite, so both ways share the cleanup below.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                // Numbers come out as text too, and NULL as an empty string: a row of 1, NULL and
                // 'x' becomes "1||x". Rows are therefore compared as text, not by column type.
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    columns.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
                rows.append(columns.join(QLatin1Char('|')));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Every table and index of the store with the page it starts at: a table made again (copied)
// starts elsewhere or has another text.
QStringList schemaOf(const QString& path)
{
    return queryRows(path, QStringLiteral("SELECT type, name, rootpage, sql FROM sqlite_master ORDER BY name"));
}

// Each row is prefixed with its table, as in "E_Tag:...", so one list covers all the tables and
// can still be filtered by table. Sorting by the first two columns keeps the join table's rows in
// a fixed order; it also means that every table listed here needs at least two columns.
QStringList ledgerRowsOf(const QString& path)
{
    QStringList rows;
    for (const char* table :
         {"E_Currency", "E_Account", "E_Transaction", "E_LineItem", "E_Tag", "J_LineItem_pTags", "_entities", "_sequences"})
        for (const QString& row : queryRows(path, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table))))
            rows.append(QLatin1String(table) + QLatin1Char(':') + row);
    return rows;
}

// A closed ledger store with a few rows of every kind.
struct LedgerStore {
    // Builds the store through the normal coordinator and context, then closes it. Closing
    // matters: the tests compare, copy and reopen the main file alone, so nothing may be left in a
    // log beside it.
    LedgerStore()
    {
        path = QFileInfo(folder.filePath(QStringLiteral("ledger.sql"))).absoluteFilePath();
        auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
        EXPECT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}));
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        auto account = storetest::insert(context, QStringLiteral("PrimaryAccount"), {{storetest::kName, QStringLiteral("Checking")}});
        context->performAndWait([&] {
            // Three transactions with one line item each, all booked to the same account: notes t0
            // to t2, memos m0 to m2. Other tests rely on the count of three and on these memos.
            for (int i = 0; i < 3; ++i) {
                auto transaction = context->insertNewObject(QStringLiteral("Transaction"));
                EXPECT_TRUE(transaction->setValueForKey(QStringLiteral("t%1").arg(i), QStringLiteral("pNote")));
                auto item = context->insertNewObject(QStringLiteral("LineItem"));
                EXPECT_TRUE(item->setValueForKey(QStringLiteral("m%1").arg(i), QStringLiteral("pMemo")));
                EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
                EXPECT_TRUE(item->setObjectForKey(account, storetest::kAccount));
            }
            EXPECT_TRUE(context->save());
        });
        // The context goes before its store is removed from the coordinator, so no object in it
        // outlives the store that backs it.
        context.reset();
        EXPECT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().value(0)));
    }
    // The directory is deleted together with this struct, so the store file lasts exactly as long
    // as the LedgerStore in the test.
    QTemporaryDir folder;
    QString path;
};

TEST(StoreEntityAddition, NewEntitiesGetTablesOfTheirOwnAndTheRestStaysAsItWas)
{
    LedgerStore ledger;
    const auto extended = ledgerWith(kEnvelopeEntities);
    const auto metadata = sqlite::SQLiteStore::readMetadata(ledger.path, nullptr);
    ASSERT_TRUE(metadata);
    // The question is answered from the model and the metadata alone; the file itself is changed
    // only by addEntitiesOfModel further down.
    EXPECT_TRUE(sqlite::SQLiteStore::canAddEntitiesOfModel(*extended, *metadata));
    const QStringList schemaBefore = schemaOf(ledger.path);
    const QStringList rowsBefore = ledgerRowsOf(ledger.path);
    // Shows that the query helper really reads rows here, so the before and after lists are not
    // equal merely by both being empty.
    ASSERT_EQ(queryRows(ledger.path, QStringLiteral("SELECT count(*) FROM E_LineItem")), QStringList{QStringLiteral("3")});

    Error error;
    ASSERT_TRUE(sqlite::SQLiteStore::addEntitiesOfModel(extended, ledger.path, &error)) << error.debugDescription().toStdString();

    QStringList kept = schemaOf(ledger.path);
    // A schema row holds the object's name and its SQL, so one search for "Envelope" drops the new
    // tables along with their indexes. What is left must match the old list down to the root
    // pages.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QString& row) { return row.contains(QLatin1String("Envelope")); }),
               kept.end());
    EXPECT_EQ(kept, schemaBefore) << "no table or index of the ledger was made again";
    QStringList rowsAfter = ledgerRowsOf(ledger.path);
    // One more row for each new entity: Envelope, SavingsEnvelope and EnvelopeItem. The sub-entity
    // has a number of its own even though it belongs to the Envelope hierarchy.
    EXPECT_EQ(rowsAfter.filter(QStringLiteral("_entities:")).size(), rowsBefore.filter(QStringLiteral("_entities:")).size() + 3);
    rowsAfter.erase(
        std::remove_if(rowsAfter.begin(), rowsAfter.end(), [](const QString& row) { return row.contains(QLatin1String("Envelope")); }),
        rowsAfter.end());
    EXPECT_EQ(rowsAfter, rowsBefore) << "rows and entity numbers already there stay as they were";
    const QStringList newNumbers =
        queryRows(ledger.path, QStringLiteral("SELECT number FROM _entities WHERE name LIKE '%Envelope%' ORDER BY number"));
    // Rows that point into a hierarchy carry entity numbers, so a number already given out must
    // not pass to another entity. The new numbers are sorted, so if the lowest is above the old
    // maximum, all three are.
    const int highestOld =
        queryRows(ledger.path, QStringLiteral("SELECT max(number) FROM _entities WHERE name NOT LIKE '%Envelope%'")).value(0).toInt();
    ASSERT_EQ(newNumbers.size(), 3);
    EXPECT_GT(newNumbers.first().toInt(), highestOld);
    EXPECT_TRUE(QFileInfo::exists(ledger.path) && !QFileInfo::exists(ledger.path + QStringLiteral("-wal")));

    // The store now opens with the larger model as one made with it does, and the new
    // entities work with the old ones.
    const auto after = sqlite::SQLiteStore::readMetadata(ledger.path, nullptr);
    ASSERT_TRUE(after);
    EXPECT_TRUE(extended->isConfigurationCompatibleWithStoreMetadata(*after));
    // The addition rewrites metadata, since the model now matches, but it must still be the same
    // store and keep its UUID.
    EXPECT_EQ(after->value(NSStoreUUIDKey), metadata->value(NSStoreUUIDKey));
    EXPECT_FALSE(sqlite::SQLiteStore::canAddEntitiesOfModel(*extended, *after)) << "nothing is lacking any more";
    {
        auto coordinator = PersistentStoreCoordinator::create(extended);
        ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(ledger.path), {}, &error))
            << error.debugDescription().toStdString();
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        // A fetch of Account also returns its sub-entities, which is how the PrimaryAccount made
        // by LedgerStore is found.
        const auto accounts = storetest::fetchAll(context, QStringLiteral("Account"));
        ASSERT_EQ(accounts.size(), 1);
        // A failing ASSERT in this lambda returns from the lambda only; the test then goes on
        // after performAndWait with the failure recorded.
        context->performAndWait([&] {
            auto envelope = context->insertNewObject(QStringLiteral("SavingsEnvelope"));
            ASSERT_TRUE(envelope->setValueForKey(QStringLiteral("holiday"), QStringLiteral("pTitle")));
            ASSERT_TRUE(envelope->setObjectForKey(accounts.first(), QStringLiteral("pFundingAccount")));
            ASSERT_TRUE(envelope->addObjectForKey(accounts.first(), QStringLiteral("pWatchedAccounts")));
            auto item = context->insertNewObject(QStringLiteral("EnvelopeItem"));
            // Only the to-one side is set. The envelope's pItems is its inverse and is checked
            // after the store has been reopened.
            ASSERT_TRUE(item->setObjectForKey(envelope, QStringLiteral("pEnvelope")));
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
        });
        context.reset();
        ASSERT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().value(0)));
    }
    // A second coordinator and context read the envelope back, so the values checked below come
    // from the file and not from objects still held in memory.
    auto coordinator = PersistentStoreCoordinator::create(extended);
    ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(ledger.path), {}));
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    const auto envelopes = storetest::fetchAll(context, QStringLiteral("Envelope"));
    ASSERT_EQ(envelopes.size(), 1);
    context->performAndWait([&] {
        EXPECT_EQ(envelopes.first()->entity()->name(), QStringLiteral("SavingsEnvelope"));
        EXPECT_EQ(envelopes.first()->valueForKey(QStringLiteral("pTitle")).toString(), QStringLiteral("holiday"));
        const auto funding = envelopes.first()->objectForKey(QStringLiteral("pFundingAccount"));
        ASSERT_TRUE(funding);
        EXPECT_EQ(funding->entity()->name(), QStringLiteral("PrimaryAccount"));
        EXPECT_EQ(funding->valueForKey(storetest::kName).toString(), QStringLiteral("Checking"));
        EXPECT_EQ(envelopes.first()->objectsForKey(QStringLiteral("pItems")).size(), 1);
        // The account is reached by two routes, the to-one and the to-many without an inverse, and
        // within one context both must lead to the same object.
        EXPECT_EQ(envelopes.first()->objectsForKey(QStringLiteral("pWatchedAccounts")), QList<ManagedObjectRef>{funding});
    });
    EXPECT_EQ(storetest::fetchAll(context, QStringLiteral("LineItem")).size(), 3);
}

TEST(StoreEntityAddition, AStoreThatLacksNothingIsLeftAsItIs)
{
    LedgerStore ledger;
    const QByteArray before = bytesOf(ledger.path);
    Error error;
    // Nothing to add counts as success here, while canAddEntitiesOfModel answers false for the
    // same model. A false from that check therefore doesn't by itself mean that the model is
    // refused.
    EXPECT_TRUE(sqlite::SQLiteStore::addEntitiesOfModel(storetest::ledgerModel(), ledger.path, &error))
        << error.debugDescription().toStdString();
    // Comparing bytes is stricter than comparing rows: SQLite advances a change counter in the
    // file header when it commits a write in rollback mode, so even a write that altered no row
    // would show.
    EXPECT_EQ(bytesOf(ledger.path), before);
    EXPECT_FALSE(
        sqlite::SQLiteStore::canAddEntitiesOfModel(*storetest::ledgerModel(), *sqlite::SQLiteStore::readMetadata(ledger.path, nullptr)));
}

TEST(StoreEntityAddition, ModelsThatChangeWhatTheStoreHasAreRefused)
{
    struct Refusal {
        const char* what;
        ManagedObjectModelRef model;
    };
    // The first model has the store's entity names but another hash for Tag, the second would
    // widen the accounts' table, and the third drops Attachment while adding the envelopes.
    const Refusal refusals[] = {
        {"an entity of the store changed", changedLedger()},
        {"a new sub-entity of a hierarchy of the store", ledgerWith(kLoanAccountEntities)},
        {"an entity of the store missing", ledgerWithoutAttachments()},
    };
    LedgerStore ledger;
    const QByteArray before = bytesOf(ledger.path);
    const auto metadata = sqlite::SQLiteStore::readMetadata(ledger.path, nullptr);
    ASSERT_TRUE(metadata);
    // One store serves all the refusals, so the byte comparison at the end of each round also
    // proves that the next model starts from an untouched file.
    for (const Refusal& refusal : refusals) {
        ASSERT_TRUE(refusal.model) << refusal.what;
        EXPECT_FALSE(sqlite::SQLiteStore::canAddEntitiesOfModel(*refusal.model, *metadata)) << refusal.what;
        Error error;
        EXPECT_FALSE(sqlite::SQLiteStore::addEntitiesOfModel(refusal.model, ledger.path, &error)) << refusal.what;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPersistentStoreIncompatibleVersionHashError))
            << refusal.what << " " << error.debugDescription().toStdString();
        EXPECT_EQ(bytesOf(ledger.path), before) << refusal.what;
    }
}

// A table in the way of one of the later new ones: the additions made before it are undone.
TEST(StoreEntityAddition, AFailureHalfwayChangesNothing)
{
    LedgerStore ledger;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ledger.path).constData(), &db), SQLITE_OK);
        // The table bears the name that the join table of pWatchedAccounts will need. It is made
        // behind the store's back, so the metadata still allows the addition and the clash only
        // shows when the SQL runs.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE \"J_Envelope_pWatchedAccounts\" (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Taken after the obstacle is in place, so the file must come back with that table still in
    // it.
    const QByteArray before = bytesOf(ledger.path);
    int writes = 0;
    sqlite::Connection::setWriteHookForTesting([&writes] { ++writes; });
    Error error;
    // An EXPECT, not an ASSERT: returning here would leave the hook installed with a reference to
    // a local counter that no longer exists.
    EXPECT_FALSE(sqlite::SQLiteStore::addEntitiesOfModel(ledgerWith(kEnvelopeEntities), ledger.path, &error));
    sqlite::Connection::setWriteHookForTesting({});
    EXPECT_GT(writes, 3) << "the failure came after other tables were made";
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSSQLiteError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("J_Envelope_pWatchedAccounts")))
        << error.debugDescription().toStdString();
    EXPECT_EQ(bytesOf(ledger.path), before);
    // Asks for the exact name, because a search for "Envelope" would also find the obstacle made
    // above.
    EXPECT_TRUE(queryRows(ledger.path, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'E_Envelope'")).isEmpty());
}

// The process dies between two statements of the addition; the store must be as it was before
// and take the entities when asked again.
TEST(StoreEntityAddition, AKilledAdditionLeavesTheStoreAsBefore)
{
    LedgerStore ledger;
    const auto extended = ledgerWith(kEnvelopeEntities);
    const QByteArray before = bytesOf(ledger.path);
    int total = 0;
    {
        // A trial run on a copy counts the write statements of a full addition, so the kill points
        // below follow the code when it gains or loses a statement. The ledger stays as it was.
        QTemporaryDir scratch;
        const QString copy = scratch.filePath(QStringLiteral("copy.sql"));
        ASSERT_TRUE(QFile::copy(ledger.path, copy));
        sqlite::Connection::setWriteHookForTesting([&total] { ++total; });
        EXPECT_TRUE(sqlite::SQLiteStore::addEntitiesOfModel(extended, copy, nullptr));
        sqlite::Connection::setWriteHookForTesting({});
    }
    // With more than three writes the three kill points differ: a total of 9 gives 1, 4 and 9,
    // whereas a total of 3 would give 1, 1 and 3.
    ASSERT_GT(total, 3);
    // The first, a middle and the last write. Each round goes on with the same file, so a later
    // child starts from a store that has already been through a kill.
    for (int killAt : {1, total / 2, total}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int writes = 0;
            // SIGKILL can't be caught, so no destructor and no rollback code runs in the child;
            // only what SQLite has put on disk can bring the store back. The hook is set in the
            // child's copy of the memory and doesn't reach the parent.
            sqlite::Connection::setWriteHookForTesting([&writes, killAt] {
                if (++writes == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            (void)sqlite::SQLiteStore::addEntitiesOfModel(extended, ledger.path, nullptr);
            // _exit also skips destructors, so the child can't delete the temporary folder that
            // the parent is still using.
            _exit(3); // reached only when the addition had fewer writes than killAt
        }
        int status = 0;
        // Waiting until the child is gone also means its file locks are released before the parent
        // opens the store.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killAt " << killAt << " exit " << WEXITSTATUS(status);
        const auto metadata = sqlite::SQLiteStore::readMetadata(ledger.path, nullptr);
        ASSERT_TRUE(metadata) << "killAt " << killAt;
        // The metadata must still match the plain ledger model; tables undone but metadata already
        // moved to the larger model would fail here.
        EXPECT_TRUE(storetest::ledgerModel()->isConfigurationCompatibleWithStoreMetadata(*metadata)) << "killAt " << killAt;
        EXPECT_TRUE(queryRows(ledger.path, QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE '%Envelope%'")).isEmpty())
            << "killAt " << killAt;
    }
    Error error;
    EXPECT_TRUE(sqlite::SQLiteStore::addEntitiesOfModel(extended, ledger.path, &error)) << error.debugDescription().toStdString();
    // The addition also succeeds when nothing is lacking, so the changed bytes show that this run
    // really added the entities.
    EXPECT_NE(bytesOf(ledger.path), before);
}

// Opened read-only, the file cannot gain the tables: the new entities read as empty, the rows
// already there as they are, and nothing is written. A model that changes what the store has is
// still refused.
TEST(StoreEntityAddition, AReadOnlyStoreShowsTheNewEntitiesAsEmpty)
{
    LedgerStore ledger;
    const QByteArray before = bytesOf(ledger.path);
    const QVariantMap readOnly{{NSReadOnlyPersistentStoreOption, true}};
    {
        auto coordinator = PersistentStoreCoordinator::create(ledgerWith(kEnvelopeEntities));
        Error error;
        // The larger model is accepted although the file lacks its tables, because the store is
        // opened read-only and the rest of the model agrees with it.
        ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(ledger.path), readOnly, &error))
            << error.debugDescription().toStdString();
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        EXPECT_TRUE(storetest::fetchAll(context, QStringLiteral("Envelope")).isEmpty());
        EXPECT_TRUE(storetest::fetchAll(context, QStringLiteral("EnvelopeItem")).isEmpty());
        const auto items = storetest::fetchAll(context, QStringLiteral("LineItem"), {SortDescriptor(QStringLiteral("pMemo"))});
        EXPECT_EQ(storetest::valuesOf(items, QStringLiteral("pMemo")),
                  (QStringList{QStringLiteral("m0"), QStringLiteral("m1"), QStringLiteral("m2")}));
        context->performAndWait([&] {
            // A count that fails becomes -1, so the 0 expected here stands for a query that worked
            // and found nothing.
            EXPECT_EQ(context->countForFetchRequest(FetchRequest(QStringLiteral("SavingsEnvelope"))).value_or(-1), 0);
            EXPECT_EQ(items.value(0)->objectForKey(storetest::kAccount)->valueForKey(storetest::kName).toString(),
                      QStringLiteral("Checking"));
        });
        context.reset();
        ASSERT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().value(0)));
    }
    EXPECT_EQ(bytesOf(ledger.path), before);
    // The byte comparison covers the main file only, so a journal or log left beside it has to be
    // looked for separately.
    EXPECT_FALSE(QFileInfo::exists(ledger.path + QStringLiteral("-journal")) || QFileInfo::exists(ledger.path + QStringLiteral("-wal")));

    // The same read-only option with a changed Tag: the leniency covers entities that the store
    // lacks, not those it holds in another form.
    auto coordinator = PersistentStoreCoordinator::create(changedLedger());
    Error error;
    EXPECT_FALSE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(ledger.path), readOnly, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPersistentStoreIncompatibleVersionHashError)) << error.debugDescription().toStdString();
}

} // namespace storeentityadditiontest
