// Reads beside writes: a read never waits for a save, sees one snapshot, and the store file
// stands alone once checkpointed or closed.

#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::kName;

// The tag names the coordinator reads, straight from the store (no context in between).
QStringList storedTagNames(PersistentStoreCoordinator& coordinator)
{
    const EntityDescription* tag = coordinator.managedObjectModel()->entityNamed(QStringLiteral("Tag"));
    int nameIndex = -1;
    for (const PropertySlot& slot : tag->propertySlots())
        if (slot.attribute && slot.name() == kName)
            nameIndex = slot.valueIndex;
    FetchPlan plan;
    plan.entity = tag;
    Error error;
    const auto fetched = coordinator.fetchRows(plan, &error);
    EXPECT_TRUE(fetched) << error.debugDescription().toStdString();
    QStringList names;
    for (const StoreRow& row : fetched ? fetched->rows : QList<StoreRow>())
        names.append(row.values[size_t(nameIndex)].toString());
    names.sort();
    return names;
}

using storetest::journalModeOf;

// Rows of the Tag table in the main file alone: an immutable open reads no log.
int tagCountIgnoringAnyLog(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM E_Tag", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs `hook` at the first write statement of the next save (inside its open transaction).
class FirstWriteHook {
public:
    explicit FirstWriteHook(std::function<void()> hook)
    {
        sqlite::Connection::setWriteHookForTesting([this, hook = std::move(hook)] {
            if (!m_ran.exchange(true))
                hook();
        });
    }
    ~FirstWriteHook() { sqlite::Connection::setWriteHookForTesting({}); }

private:
    std::atomic<bool> m_ran{false};
};

} // namespace

TEST(StoreConcurrency, AReadCompletesWhileASaveHoldsItsWriteTransaction)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{kName, QStringLiteral("before")}});
    ASSERT_TRUE(stack.context->save());
    const ManagedObjectID tagID = tag->objectID();

    std::promise<void> writing;
    std::promise<void> readDone;
    std::future<void> readFinished = readDone.get_future();
    bool readFinishedDuringWrite = false;
    QStringList namesDuringWrite;
    QString faultedName;
    std::thread reader([&] {
        writing.get_future().wait();
        namesDuringWrite = storedTagNames(*stack.coordinator);
        const auto fresh = stack.makeRootContext();
        fresh->performAndWait([&] {
            if (const auto object = fresh->existingObjectWithID(tagID))
                faultedName = object->valueForKey(kName).toString();
        });
        readDone.set_value();
    });
    {
        // The save stops inside its write transaction until the read is done. A read that
        // waited for the save would never finish; the bound only keeps such a failure from
        // hanging the suite.
        FirstWriteHook hook([&] {
            writing.set_value();
            readFinishedDuringWrite = readFinished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        });
        stack.context->performAndWait([&] {
            tag->setValueForKey(QStringLiteral("after"), kName);
            stack.context->insertNewObject(QStringLiteral("Tag"))->setValueForKey(QStringLiteral("new"), kName);
        });
        Error error;
        EXPECT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    }
    reader.join();
    EXPECT_TRUE(readFinishedDuringWrite);
    // The read saw the last commit, nothing of the save under way.
    EXPECT_EQ(namesDuringWrite, QStringList{QStringLiteral("before")});
    EXPECT_EQ(faultedName, QStringLiteral("before"));
    EXPECT_EQ(storedTagNames(*stack.coordinator), (QStringList{QStringLiteral("after"), QStringLiteral("new")}));
}

TEST(StoreConcurrency, ReadsInOneSnapshotBlockIgnoreSavesMadeMeanwhile)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{kName, QStringLiteral("before")}});
    ASSERT_TRUE(stack.context->save());

    QStringList first;
    QStringList second;
    stack.coordinator->performReadSnapshot([&] {
        first = storedTagNames(*stack.coordinator);
        std::thread saver([&] {
            stack.context->performAndWait([&] { tag->setValueForKey(QStringLiteral("after"), kName); });
            EXPECT_TRUE(stack.context->save());
            // Another thread reads outside the snapshot and sees the save.
            EXPECT_EQ(storedTagNames(*stack.coordinator), QStringList{QStringLiteral("after")});
        });
        saver.join();
        second = storedTagNames(*stack.coordinator);
    });
    EXPECT_EQ(first, QStringList{QStringLiteral("before")});
    EXPECT_EQ(second, QStringList{QStringLiteral("before")});
    EXPECT_EQ(storedTagNames(*stack.coordinator), QStringList{QStringLiteral("after")});
}

TEST(StoreConcurrency, TheMainFileAloneHoldsTheStoreOnceCheckpointedCopiedOrClosed)
{
    StoreStack stack;
    const QString path = stack.storeUrl().toLocalFile();
    storetest::insert(stack.context, QStringLiteral("Tag"), {{kName, QStringLiteral("saved")}});
    ASSERT_TRUE(stack.context->save());
    // While written to, the store keeps a write-ahead log beside the file.
    EXPECT_EQ(journalModeOf(path), QStringLiteral("wal"));
    EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

    // Checkpointed, the main file alone holds the save (read without its log).
    const auto store = stack.coordinator->persistentStores().value(0);
    const QString checkpointed = stack.folder.filePath(QStringLiteral("checkpointed.sql"));
    Error error;
    stack.coordinator->performBlockAndWait([&] {
        ASSERT_TRUE(stack.coordinator->checkpoint(store, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(QFile::copy(path, checkpointed));
    });
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    EXPECT_EQ(tagCountIgnoringAnyLog(checkpointed), 1);

    // A copy made from the open store is one file in rollback mode.
    const QString copy = stack.folder.filePath(QStringLiteral("copy.sql"));
    ASSERT_TRUE(stack.coordinator->copyPersistentStore(store, QUrl::fromLocalFile(copy), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(journalModeOf(copy), QStringLiteral("delete"));
    EXPECT_EQ(tagCountIgnoringAnyLog(copy), 1);
    EXPECT_FALSE(stack.coordinator->copyPersistentStore(store, QUrl::fromLocalFile(copy), &error)) << "an existing file is kept";

    // A read-only coordinator on the open store reads what was committed.
    auto sameFile = PersistentStoreCoordinator::create(storetest::ledgerModel());
    ASSERT_TRUE(sameFile->addPersistentStore(NSSQLiteStoreType, {}, stack.storeUrl(), {{NSReadOnlyPersistentStoreOption, true}}, &error));
    EXPECT_EQ(storedTagNames(*sameFile), QStringList{QStringLiteral("saved")});
    ASSERT_TRUE(sameFile->removePersistentStore(sameFile->persistentStores().value(0)));

    // Closed, the file is back in rollback mode with nothing beside it, and opening it
    // read-only writes nothing.
    ASSERT_TRUE(stack.coordinator->removePersistentStore(store));
    const QStringList files{QStringLiteral("checkpointed.sql"), QStringLiteral("copy.sql"), QStringLiteral("core.sql")};
    EXPECT_EQ(folderEntries(stack.folder.path()), files);
    EXPECT_EQ(journalModeOf(path), QStringLiteral("delete"));
    const qint64 modified = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    {
        auto reader = PersistentStoreCoordinator::create(storetest::ledgerModel());
        ASSERT_TRUE(reader->addPersistentStore(NSSQLiteStoreType, {}, stack.storeUrl(), {{NSReadOnlyPersistentStoreOption, true}}, &error));
        EXPECT_EQ(storedTagNames(*reader), QStringList{QStringLiteral("saved")});
    }
    EXPECT_EQ(folderEntries(stack.folder.path()), files);
    EXPECT_EQ(QFileInfo(path).lastModified().toMSecsSinceEpoch(), modified);
}

TEST(StoreConcurrency, AnInMemoryStoreReadsAndWritesOnItsOneConnection)
{
    auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
    Error error;
    ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(QStringLiteral(":memory:")), {}, &error))
        << error.debugDescription().toStdString();
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    storetest::insert(context, QStringLiteral("Tag"), {{kName, QStringLiteral("kept in memory")}});
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    // Another context, on its own queue, reads what was saved.
    auto other = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    other->setPersistentStoreCoordinator(coordinator);
    EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(other, QStringLiteral("Tag")), kName), QStringList{QStringLiteral("kept in memory")});
    EXPECT_TRUE(coordinator->checkpoint(coordinator->persistentStores().value(0), &error));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":memory:")));
}

// The to-many sets of objects fetched together load in one read of their foreign key; that read
// runs on a reader like every other, so while another context's save holds its write
// transaction it sees the last commit, not the rows the save has written so far (it ran on the
// writer's connection before, which also served two threads at once).
TEST(StoreConcurrency, ToManySetsLoadedTogetherDuringASaveSeeTheLastCommit)
{
    StoreStack stack;
    ManagedObjectRef firstTransaction;
    stack.context->performAndWait([&] {
        for (int t = 0; t < 2; ++t) {
            const auto transaction = stack.context->insertNewObject(QStringLiteral("Transaction"));
            transaction->setValueForKey(QStringLiteral("T%1").arg(t), QStringLiteral("pUniqueID"));
            const auto item = stack.context->insertNewObject(QStringLiteral("LineItem"));
            EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
            if (t == 0)
                firstTransaction = transaction;
        }
    });
    ASSERT_TRUE(stack.context->save());
    const ManagedObjectID first = firstTransaction->objectID();
    // Counts the line items of the first transaction the way a fresh context loads them.
    const auto membersSeen = [&] {
        const auto reader = stack.makeRootContext();
        qsizetype members = -1;
        reader->performAndWait([&] {
            FetchRequest request(QStringLiteral("Transaction"));
            request.setSortDescriptors({SortDescriptor(QStringLiteral("pUniqueID"))});
            const auto transactions = reader->executeFetchRequest(request);
            if (transactions && transactions->size() == 2 && transactions->first()->objectID() == first)
                members = transactions->first()->objectsForKey(storetest::kLineItems).size();
        });
        return members;
    };
    ASSERT_EQ(membersSeen(), 1);
    QList<qsizetype> seenDuringSave;
    {
        // At every write of the save, the last one just before its commit.
        sqlite::Connection::setWriteHookForTesting([&] { seenDuringSave.append(membersSeen()); });
        stack.context->performAndWait([&] {
            const auto item = stack.context->insertNewObject(QStringLiteral("LineItem"));
            EXPECT_TRUE(item->setObjectForKey(stack.context->objectWithID(first), QStringLiteral("pTransaction")));
        });
        Error error;
        EXPECT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
        sqlite::Connection::setWriteHookForTesting({});
    }
    ASSERT_GE(seenDuringSave.size(), 2);
    EXPECT_EQ(seenDuringSave, QList<qsizetype>(seenDuringSave.size(), 1));
    EXPECT_EQ(membersSeen(), 2);
}
