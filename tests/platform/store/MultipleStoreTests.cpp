/*
 * Exercises one coordinator over two SQLite files: where objects are written, how fetches, counts
 * and batch deletes combine the stores, and what a save across both leaves behind when it is
 * refused or killed. TwoStores supplies the file locations and opens coordinators and contexts on
 * one file or both. Tests change objects through one context and then read each file through a new
 * coordinator, so they see what was stored and not what the writer holds in memory. New objects go
 * to the first store unless they are assigned to another before their first save.
 */
#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::kName;

// Two store files; coordinators over both, or over one of them.
struct TwoStores {
    TwoStores()
    {
        first = QUrl::fromLocalFile(folder.filePath(QStringLiteral("first.sql")));
        second = QUrl::fromLocalFile(folder.filePath(QStringLiteral("second.sql")));
    }
    // The order of the URLs sets the order of persistentStores, so value(1) is the second file in
    // the tests below. A store that cannot be added is recorded as a test failure, and the
    // coordinator is still returned.
    std::shared_ptr<PersistentStoreCoordinator> open(const QList<QUrl>& urls) const
    {
        auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
        for (const QUrl& url : urls) {
            Error error;
            EXPECT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, url, {}, &error)) << error.debugDescription().toStdString();
        }
        return coordinator;
    }
    static std::shared_ptr<ManagedObjectContext> contextOn(const std::shared_ptr<PersistentStoreCoordinator>& coordinator)
    {
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }
    // Opens the given files anew on each call. The names are sorted so that they can be compared
    // as a list, and the coordinator is a temporary here, so the context has to keep it alive for
    // the fetch.
    QStringList names(const QList<QUrl>& urls, const QString& entity = QStringLiteral("Tag")) const
    {
        const auto context = contextOn(open(urls));
        return storetest::valuesOf(storetest::fetchAll(context, entity, {SortDescriptor(kName)}), kName);
    }

    // Removes both files when the struct is destroyed. The tests declare it before their
    // coordinators and contexts, so those are gone by then.
    QTemporaryDir folder;
    QUrl first;
    QUrl second;
};

// Leaves the tag unsaved and unassigned. Callers run it inside performAndWait because contextOn
// creates private queue contexts.
ManagedObjectRef insertTagNamed(const std::shared_ptr<ManagedObjectContext>& context, const QString& name)
{
    const auto tag = context->insertNewObject(QStringLiteral("Tag"));
    tag->setValueForKey(name, kName);
    return tag;
}

} // namespace

TEST(MultipleStores, ObjectsGoToTheirStoreAndFetchesSpanBoth)
{
    TwoStores files;
    const auto coordinator = files.open({files.first, files.second});
    const auto secondStore = coordinator->persistentStores().value(1);
    const auto context = TwoStores::contextOn(coordinator);
    // Ends up as the tag c, the last one assigned. The line item is linked to it, and its object
    // ID is checked after the save.
    ManagedObjectRef assigned;
    context->performAndWait([&] {
        for (const QString& name : {QStringLiteral("b"), QStringLiteral("d")})
            insertTagNamed(context, name);
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("c")}) {
            assigned = insertTagNamed(context, name);
            Error error;
            ASSERT_TRUE(context->assignObjectToPersistentStore(assigned, secondStore, &error)) << error.debugDescription().toStdString();
        }
        // Related objects of the second store stay together.
        const auto item = context->insertNewObject(QStringLiteral("LineItem"));
        ASSERT_TRUE(context->assignObjectToPersistentStore(item, secondStore));
        EXPECT_TRUE(item->addObjectForKey(assigned, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
    });
    Error error;
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(coordinator->persistentStoreForObjectID(assigned->objectID()), secondStore);
    // The URI has to carry enough to find the right store again, since the coordinator must turn
    // it back into an equal ID.
    EXPECT_EQ(coordinator->managedObjectIDForURIRepresentation(assigned->objectID().uriRepresentation()), assigned->objectID());

    EXPECT_EQ(files.names({files.first}), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    EXPECT_EQ(files.names({files.second}), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

    // A fresh coordinator over both: one order across the stores, limits and counts over both,
    // relationships read from the right file, and pages that load from both.
    const auto reader = TwoStores::contextOn(files.open({files.first, files.second}));
    reader->performAndWait([&] {
        FetchRequest request(QStringLiteral("Tag"));
        request.setSortDescriptors({SortDescriptor(kName, false)});
        // The stores hold b, d and a, c. Descending order over both is d, c, b, a, and the limit
        // of 3 must cut that combined list, leaving d, c, b.
        request.setFetchLimit(3);
        const auto objects = reader->executeFetchRequest(request);
        ASSERT_TRUE(objects);
        EXPECT_EQ(storetest::valuesOf(*objects, kName), (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b")}));
        // Index 1 is c, the tag linked to the line item, so its relationship has to be read from
        // the second file.
        EXPECT_EQ(objects->at(1)->objectsForKey(QStringLiteral("pLineItems")).size(), 1);
        EXPECT_EQ(reader->countForFetchRequest(FetchRequest(QStringLiteral("Tag"))), std::optional<qint64>(4));
        FetchRequest paged(QStringLiteral("Tag"));
        // A batch size of 1 makes the four tags span several batches over both files. No sort
        // order is set, so just the number of values is compared.
        paged.setFetchBatchSize(1);
        EXPECT_EQ(storetest::valuesOf(reader->executeFetchRequest(paged).value_or(QList<ManagedObjectRef>()), kName).size(), 4);
    });
}

TEST(MultipleStores, ASaveThatFailsInOneStoreWritesNothing)
{
    TwoStores files;
    const auto coordinator = files.open({files.first, files.second});
    const auto context = TwoStores::contextOn(coordinator);
    ManagedObjectRef inSecond;
    context->performAndWait([&] {
        inSecond = insertTagNamed(context, QStringLiteral("kept"));
        ASSERT_TRUE(context->assignObjectToPersistentStore(inSecond, coordinator->persistentStores().value(1)));
    });
    ASSERT_TRUE(context->save());

    // Another context changes the second store's tag, so this context's update of it conflicts
    // after its insert into the first store has been written.
    const auto other = TwoStores::contextOn(coordinator);
    // The database holds one tag at this point, "kept" in the second store, so the first fetched
    // object is the one to change.
    other->performAndWait(
        [&] { storetest::fetchAll(other, QStringLiteral("Tag")).value(0)->setValueForKey(QStringLiteral("theirs"), kName); });
    ASSERT_TRUE(other->save());
    context->performAndWait([&] {
        insertTagNamed(context, QStringLiteral("new"));
        inSecond->setValueForKey(QStringLiteral("mine"), kName);
    });
    Error error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectMergeError)) << error.debugDescription().toStdString();
    // A failed save must keep the pending changes, because the same insert and update are saved
    // again further down.
    EXPECT_TRUE(context->hasChanges());
    // The tag "new" was bound for the first store. Finding that file empty shows that its insert
    // was undone along with the refused update in the second.
    EXPECT_TRUE(files.names({files.first}).isEmpty());
    EXPECT_EQ(files.names({files.second}), QStringList{QStringLiteral("theirs")});

    // Once the conflict is gone the same changes save to both.
    context->setMergePolicy(MergePolicy::Overwrite);
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(files.names({files.first}), QStringList{QStringLiteral("new")});
    EXPECT_EQ(files.names({files.second}), QStringList{QStringLiteral("mine")});
}

TEST(MultipleStores, RelationshipsAndAssignmentsStayWithinTheRules)
{
    TwoStores files;
    const auto coordinator = files.open({files.first, files.second});
    const auto secondStore = coordinator->persistentStores().value(1);
    const auto context = TwoStores::contextOn(coordinator);
    context->performAndWait([&] {
        const auto tag = insertTagNamed(context, QStringLiteral("t"));
        const auto item = context->insertNewObject(QStringLiteral("LineItem"));
        ASSERT_TRUE(context->assignObjectToPersistentStore(item, secondStore));
        // The tag is unassigned and belongs to the first store, while the item belongs to the
        // second. Linking them is accepted in memory; the save is what refuses a relationship
        // across stores.
        EXPECT_TRUE(item->addObjectForKey(tag, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
    });
    Error error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectValidationError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(files.names({files.first}).isEmpty());
    // Drops the refused pair. If they stayed pending, the save further down would fail on them
    // again.
    context->performAndWait([&] { context->rollback(); });

    // A store from a different coordinator, taken from a temporary StoreStack that is destroyed at
    // the end of this statement.
    const auto elsewhere = StoreStack().coordinator->persistentStores().value(0);
    context->performAndWait([&] {
        const auto tag = insertTagNamed(context, QStringLiteral("saved"));
        EXPECT_FALSE(context->assignObjectToPersistentStore(tag, elsewhere, &error)); // not on this coordinator
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPersistentStoreOperationError));
        EXPECT_FALSE(context->assignObjectToPersistentStore(nullptr, secondStore, &error));
    });
    ASSERT_TRUE(context->save());
    context->performAndWait([&] {
        // The tag t was rolled back, so "saved" is the one tag there is to fetch.
        const auto saved = storetest::fetchAll(context, QStringLiteral("Tag")).value(0);
        EXPECT_FALSE(context->assignObjectToPersistentStore(saved, secondStore, &error)); // has a permanent id
    });

    // A copy of an added store has its identifier, so it cannot be added beside it.
    const QString copy = files.folder.filePath(QStringLiteral("copy.sql"));
    ASSERT_TRUE(QFile::copy(files.first.toLocalFile(), copy));
    EXPECT_FALSE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(copy), {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPersistentStoreOpenError));
    // The refused copy must leave the coordinator with the two stores it had.
    EXPECT_EQ(coordinator->persistentStores().size(), 2);
}

TEST(MultipleStores, BatchDeletesReachBothStores)
{
    TwoStores files;
    const auto coordinator = files.open({files.first, files.second});
    const auto context = TwoStores::contextOn(coordinator);
    context->performAndWait([&] {
        insertTagNamed(context, QStringLiteral("x1"));
        insertTagNamed(context, QStringLiteral("y"));
        ASSERT_TRUE(context->assignObjectToPersistentStore(insertTagNamed(context, QStringLiteral("x2")),
                                                           coordinator->persistentStores().value(1)));
    });
    ASSERT_TRUE(context->save());
    FetchRequest request(QStringLiteral("Tag"));
    // The predicate matches x1 in the first store and x2 in the second, so the result has two
    // entries, and y has to survive beside the deleted x1.
    request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pName BEGINSWITH 'x'")));
    Error error;
    const auto deleted = context->executeBatchDelete(request, &error);
    ASSERT_TRUE(deleted) << error.debugDescription().toStdString();
    EXPECT_EQ(deleted->size(), 2);
    EXPECT_EQ(files.names({files.first}), QStringList{QStringLiteral("y")});
    EXPECT_TRUE(files.names({files.second}).isEmpty());
}

// The process dies at each write of a save into two stores in turn. Neither store is ever half
// written, and the second store never has its part without the first (commits run in order).
TEST(MultipleStores, AKilledSaveNeverLeavesAStoreHalfWritten)
{
    bool completed = false;
    // Each round dies one write later than the round before. If a save made 5 writes, rounds 1 to
    // 5 would be killed and round 6 would complete and end the loop. The cap of 39 rounds stops a
    // save that never completes.
    for (int killAt = 1; !completed && killAt < 40; ++killAt) {
        TwoStores files;
        // The child opens its coordinator after the fork, since SQLite connections must not be
        // carried across one. New files in each round keep earlier rounds from affecting the
        // result.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto coordinator = PersistentStoreCoordinator::create(storetest::ledgerModel());
            if (!coordinator->addPersistentStore(NSSQLiteStoreType, {}, files.first, {})
                || !coordinator->addPersistentStore(NSSQLiteStoreType, {}, files.second, {}))
                _exit(2);
            const auto context = TwoStores::contextOn(coordinator);
            context->performAndWait([&] {
                for (int i = 0; i < 2; ++i) {
                    insertTagNamed(context, QStringLiteral("a"));
                    EXPECT_TRUE(context->assignObjectToPersistentStore(insertTagNamed(context, QStringLiteral("b")),
                                                                       coordinator->persistentStores().value(1), orvtest::callError()))
                        << orvtest::callErrorText();
                }
            });
            int writes = 0;
            // Set after the stores are open and the objects inserted, so the count starts with the
            // writes of the save. SIGKILL cannot be caught, so neither SQLite nor any destructor
            // gets to clean up.
            sqlite::Connection::setWriteHookForTesting([&writes, killAt] {
                if (++writes == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            // _exit skips destructors, so the child does not remove the temporary directory that
            // the parent still has to read. Code 3 means saved and 4 means the save was refused.
            _exit(context->save() ? 3 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        completed = WIFEXITED(status) && WEXITSTATUS(status) == 3;
        // Codes 2 and 4 are neither a completed save nor a death by signal, so they stop the test
        // here.
        ASSERT_TRUE(completed || WIFSIGNALED(status)) << "killAt " << killAt << " exit " << WEXITSTATUS(status);
        // Reading opens the files again in the parent, which lets SQLite recover from whatever the
        // killed child left behind.
        const QStringList first = files.names({files.first});
        const QStringList second = files.names({files.second});
        // Two tags for each store make a partial write visible: one "a" alone is neither empty nor
        // the full part.
        const QStringList firstPart{QStringLiteral("a"), QStringLiteral("a")};
        const QStringList secondPart{QStringLiteral("b"), QStringLiteral("b")};
        EXPECT_TRUE(first.isEmpty() || first == firstPart) << "killAt " << killAt;
        EXPECT_TRUE(second.isEmpty() || second == secondPart) << "killAt " << killAt;
        // The reverse is allowed: a kill between the two commits leaves the first store full and
        // the second empty.
        if (!second.isEmpty()) {
            EXPECT_EQ(first, firstPart) << "killAt " << killAt;
        }
        if (completed) {
            EXPECT_EQ(first, firstPart);
            EXPECT_EQ(second, secondPart);
        }
    }
    // Fails if the cap was reached without a completed save, in which case not every write would
    // have been tried.
    EXPECT_TRUE(completed);
}
