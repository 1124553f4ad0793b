#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orv;

namespace {

QStringList storedNames(const QUrl& url)
{
    auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
    EXPECT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, url, {}));
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    QStringList names;
    context->performAndWait([&] {
        names = storetest::valuesOf(storetest::fetchAll(context, QStringLiteral("Tag"), {SortDescriptor(QStringLiteral("pName"))}),
                                    QStringLiteral("pName"));
    });
    return names;
}

} // namespace

// The process dies between two statements of a save; the store must be as it was before.
TEST(CrashSafety, AKilledSaveLeavesTheStoreAsBefore)
{
    QUrl url;
    storetest::StoreStack stack;
    url = stack.storeUrl();
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("a")}});
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("b")}});
    ASSERT_TRUE(stack.context->save());
    ASSERT_TRUE(stack.coordinator->removePersistentStore(stack.coordinator->persistentStores().value(0)));
    const QStringList before = storedNames(url);
    ASSERT_EQ(before, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    for (int killAt : {1, 2, 4, 6}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
            if (!coordinator->addPersistentStore(NSSQLiteStoreType, {}, url, {}))
                _exit(2);
            auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
            context->setPersistentStoreCoordinator(coordinator);
            context->performAndWait([&] {
                const auto tags = storetest::fetchAll(context, QStringLiteral("Tag"), {SortDescriptor(QStringLiteral("pName"))});
                tags.value(0)->setValueForKey(QStringLiteral("changed"), QStringLiteral("pName"));
                context->deleteObject(tags.value(1));
                for (int i = 0; i < 3; ++i)
                    context->insertNewObject(QStringLiteral("Tag"))->setValueForKey(QStringLiteral("new"), QStringLiteral("pName"));
            });
            int writes = 0;
            sqlite::Connection::setWriteHookForTesting([&writes, killAt] {
                if (++writes == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            // The hook kills the process inside the save; its result is never looked at.
            (void)context->save();
            _exit(3); // reached only when the save had fewer writes than killAt
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killAt " << killAt << " exit " << WEXITSTATUS(status);
        EXPECT_EQ(storedNames(url), before) << "killAt " << killAt;
    }
}

TEST(CrashSafety, AFailedWriteRollsBackTheWholeSave)
{
    storetest::StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("kept")}});
    ASSERT_TRUE(stack.context->save());
    stack.context->performAndWait([&] {
        tag->setValueForKey(QStringLiteral("lost"), QStringLiteral("pName"));
        const auto attachment = stack.context->insertNewObject(QStringLiteral("Attachment"));
        // The transformer refuses anything but a map: the second write of the save fails.
        attachment->setValueForKey(QStringLiteral("not a map"), QStringLiteral("pInfo"));
    });
    Error error;
    EXPECT_FALSE(stack.context->save(&error));
    EXPECT_TRUE(error.is(ORVObjectStoreErrorDomain, ORVUnknownValueTransformerError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(stack.context->hasChanges());
    const auto fresh = stack.makeRootContext();
    EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(fresh, QStringLiteral("Tag")), QStringLiteral("pName")),
              QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(storetest::fetchAll(fresh, QStringLiteral("Attachment")).isEmpty());
    // Once the bad value is mended, the same changes save.
    stack.context->performAndWait([&] {
        stack.context->insertedObjects().value(0)->setValueForKey(QVariantMap{{QStringLiteral("ok"), true}}, QStringLiteral("pInfo"));
    });
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(stack.makeRootContext(), QStringLiteral("Tag")), QStringLiteral("pName")),
              QStringList{QStringLiteral("lost")});
}

namespace {

// Saves `count` new tags into the store at `url` in a process of its own that is killed before
// its `killAt`th write (0: never); answers how many writes the save made when not killed.
int saveNewTagsKilledAt(const QUrl& url, int count, int killAt)
{
    const pid_t child = fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
        if (!coordinator->addPersistentStore(NSSQLiteStoreType, {}, url, {}))
            _exit(100);
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        context->performAndWait([&] {
            for (int i = 0; i < count; ++i)
                context->insertNewObject(QStringLiteral("Tag"))
                    ->setValueForKey(QStringLiteral("tag %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("pName"));
        });
        int writes = 0;
        sqlite::Connection::setWriteHookForTesting([&writes, killAt] {
            if (++writes == killAt)
                ::kill(::getpid(), SIGKILL);
        });
        if (!context->save())
            _exit(101);
        _exit(writes < 100 ? writes : 99);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (killAt > 0) {
        EXPECT_TRUE(WIFSIGNALED(status)) << "killAt " << killAt;
        return -1;
    }
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

QString integrityOf(const QString& path)
{
    sqlite::Connection connection;
    if (!connection.open(path, true, false, nullptr))
        return QStringLiteral("does not open");
    return connection.queryValue(QStringLiteral("PRAGMA integrity_check"), nullptr).toString();
}

struct WrittenInPlaceThreshold {
    explicit WrittenInPlaceThreshold(qsizetype objects) { sqlite::SQLiteStore::setObjectsOfAFirstSaveWrittenInPlaceForTesting(objects); }
    ~WrittenInPlaceThreshold() { sqlite::SQLiteStore::setObjectsOfAFirstSaveWrittenInPlaceForTesting(10000); }
};

} // namespace

// A large first save of a new store is written in place with the rollback journal: killed
// before any of its writes or its commit, the store opens empty and whole; saved, it holds every
// object and the file then switches to the write-ahead log, as after any first write.
TEST(CrashSafety, AKilledLargeFirstSaveLeavesTheNewStoreEmpty)
{
    const WrittenInPlaceThreshold threshold(20);
    constexpr int kTags = 30;
    QTemporaryDir folder;
    const auto urlNamed = [&](const QString& name) { return QUrl::fromLocalFile(folder.filePath(name)); };
    const int writes = saveNewTagsKilledAt(urlNamed(QStringLiteral("counted.sql")), kTags, 0);
    ASSERT_GT(writes, kTags); // keys, every row, then the commit
    EXPECT_EQ(storedNames(urlNamed(QStringLiteral("counted.sql"))).size(), kTags);
    for (int killAt : {1, 2, writes / 2, writes}) {
        const QUrl url = urlNamed(QStringLiteral("killed-%1.sql").arg(killAt));
        saveNewTagsKilledAt(url, kTags, killAt);
        if (killAt > 1) { // the first write is killed before it writes anything
            EXPECT_TRUE(QFileInfo::exists(url.toLocalFile() + QStringLiteral("-journal"))) << "killAt " << killAt;
        }
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile() + QStringLiteral("-wal"))) << "killAt " << killAt;
        EXPECT_TRUE(storedNames(url).isEmpty()) << "killAt " << killAt;
        EXPECT_EQ(integrityOf(url.toLocalFile()), QStringLiteral("ok")) << "killAt " << killAt;
    }

    storetest::StoreStack stack;
    stack.context->performAndWait([&] {
        for (int i = 0; i < kTags; ++i)
            stack.context->insertNewObject(QStringLiteral("Tag"))->setValueForKey(QStringLiteral("first"), QStringLiteral("pName"));
    });
    ASSERT_TRUE(stack.context->save());
    const QString path = stack.storeUrl().toLocalFile();
    EXPECT_EQ(storetest::journalModeOf(path), QStringLiteral("wal"));
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("second")}});
    ASSERT_TRUE(stack.context->save());
    EXPECT_EQ(storetest::journalModeOf(path), QStringLiteral("wal"));
    EXPECT_EQ(storetest::fetchAll(stack.makeRootContext(), QStringLiteral("Tag")).size(), kTags + 1);
}

// A first save below the threshold, or one into a store that has saved before, switches to the
// write-ahead log before it writes.
TEST(CrashSafety, SmallOrLaterSavesUseTheWriteAheadLog)
{
    const WrittenInPlaceThreshold threshold(20);
    storetest::StoreStack small;
    for (int i = 0; i < 5; ++i)
        storetest::insert(small.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("t")}});
    ASSERT_TRUE(small.context->save());
    EXPECT_EQ(storetest::journalModeOf(small.storeUrl().toLocalFile()), QStringLiteral("wal"));

    storetest::StoreStack later;
    storetest::insert(later.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("t")}});
    ASSERT_TRUE(later.context->save());
    ASSERT_TRUE(later.coordinator->removePersistentStore(later.coordinator->persistentStores().value(0)));
    later.coordinator = later.openCoordinator();
    const auto context = later.makeRootContext(later.coordinator);
    for (int i = 0; i < 30; ++i)
        storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("u")}});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(storetest::journalModeOf(later.storeUrl().toLocalFile()), QStringLiteral("wal"));
}

// After a large first save written in place and the switch to the write-ahead log, another
// context's reads (the same fetch shape each time, so the statement is the cached one) see every
// later commit at once, and no read is left open on a snapshot from before a save: the log can
// be checkpointed after each one.
TEST(CrashSafety, ReadsAfterALargeFirstSaveSeeEveryLaterCommit)
{
    const WrittenInPlaceThreshold threshold(20);
    storetest::StoreStack stack;
    const auto reader = stack.makeRootContext();
    const auto namedCount = [&](const QString& name) {
        qsizetype count = -1;
        reader->performAndWait([&] {
            FetchRequest request(QStringLiteral("Tag"));
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pName == %@"), {name}));
            const auto found = reader->executeFetchRequest(request);
            count = found ? found->size() : -1;
        });
        return count;
    };
    EXPECT_EQ(namedCount(QStringLiteral("tag")), 0);
    ManagedObjectRef renamed;
    stack.context->performAndWait([&] {
        for (int i = 0; i < 30; ++i)
            renamed = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("tag")}});
    });
    ASSERT_TRUE(stack.context->save());
    ASSERT_EQ(storetest::journalModeOf(stack.storeUrl().toLocalFile()), QStringLiteral("wal"));
    EXPECT_EQ(namedCount(QStringLiteral("tag")), 30);
    for (int round = 1; round <= 4; ++round) {
        const QString name = QStringLiteral("round %1").arg(round);
        stack.context->performAndWait([&] { renamed->setValueForKey(name, QStringLiteral("pName")); });
        ASSERT_TRUE(stack.context->save());
        EXPECT_EQ(namedCount(name), 1) << "round " << round;
        EXPECT_EQ(namedCount(QStringLiteral("round %1").arg(round - 1)), 0) << "round " << round;
        EXPECT_EQ(namedCount(QStringLiteral("tag")), 29) << "round " << round;
        Error error;
        EXPECT_TRUE(stack.coordinator->checkpoint(stack.coordinator->persistentStores().value(0), &error))
            << "round " << round << ": " << error.debugDescription().toStdString();
    }
}
