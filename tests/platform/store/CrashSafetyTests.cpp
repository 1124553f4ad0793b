#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"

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
    EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(fresh, QStringLiteral("Tag")), QStringLiteral("pName")), QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(storetest::fetchAll(fresh, QStringLiteral("Attachment")).isEmpty());
    // Once the bad value is mended, the same changes save.
    stack.context->performAndWait([&] {
        stack.context->insertedObjects().value(0)->setValueForKey(QVariantMap{{QStringLiteral("ok"), true}}, QStringLiteral("pInfo"));
    });
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(stack.makeRootContext(), QStringLiteral("Tag")), QStringLiteral("pName")),
              QStringList{QStringLiteral("lost")});
}
