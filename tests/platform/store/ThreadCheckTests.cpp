// The thread checks: a context and its objects used off the context's queue stop the program
// (in builds with ORV_THREAD_CHECKS); the entry points that run themselves on the queue do not.

#include "StoreTestSupport.h"

#include "platform/store/ManagedObjectContextPrivate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orv;

namespace {

constexpr const char* kOffQueue = "used off the context's queue";

TEST(ThreadChecks, PrivateQueueContextAndItsObjectsOffTheQueueStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    storetest::StoreStack stack;
    const auto& context = stack.context;
    const auto tag = storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("t")}});
    if (!storeThreadChecksEnabled()) {
        // Built without the checks, the same call goes through unchecked.
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("t"));
        return;
    }
    EXPECT_DEATH(context->insertNewObject(QStringLiteral("Tag")), kOffQueue);
    EXPECT_DEATH(context->objectWithID(tag->objectID()), kOffQueue);
    EXPECT_DEATH(context->deleteObject(tag), kOffQueue);
    EXPECT_DEATH(tag->valueForKey(QStringLiteral("pName")), kOffQueue);
    EXPECT_DEATH(tag->setValueForKey(QStringLiteral("u"), QStringLiteral("pName")), kOffQueue);
    // The same on the queue, and the entry points that go to the queue themselves, are fine.
    context->performAndWait([&] { EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("t")); });
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(context->save());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(context->executeFetchRequestForObjectIDs(FetchRequest(QStringLiteral("Tag")))->size(), 1);
}

// Inside a block of the context its thread passes the checks at once; once the block (and any
// block around it) has ended, that thread is off the queue again, and another thread never passes.
TEST(ThreadChecks, ThreadThatRanABlockIsOffTheQueueAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    storetest::StoreStack stack;
    const auto& context = stack.context;
    const auto tag = storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("t")}});
    if (!storeThreadChecksEnabled()) {
        // Built without the checks, reads in nested blocks and after them go through unchecked.
        context->performAndWait(
            [&] { context->performAndWait([&] { EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("t")); }); });
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("t"));
        return;
    }
    context->performAndWait([&] {
        context->performAndWait([&] { EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("t")); });
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("t")); // still in the outer block
        EXPECT_DEATH(std::thread([&] { tag->valueForKey(QStringLiteral("pName")); }).join(), kOffQueue);
    });
    EXPECT_DEATH(tag->valueForKey(QStringLiteral("pName")), kOffQueue);
    // A block queued with perform runs on another thread; this one stays off the queue.
    std::atomic<bool> ran = false;
    context->perform([&] { ran = tag->valueForKey(QStringLiteral("pName")) == QStringLiteral("t"); });
    context->performAndWait([] {});
    EXPECT_TRUE(ran);
    EXPECT_DEATH(tag->valueForKey(QStringLiteral("pName")), kOffQueue);
}

TEST(ThreadChecks, MainQueueContextIsForTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    storetest::StoreStack stack;
    auto context = ManagedObjectContext::create(ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(stack.coordinator);
    const auto tag = context->insertNewObject(QStringLiteral("Tag")); // on the main thread: allowed directly
    ASSERT_TRUE(tag);
    if (!storeThreadChecksEnabled()) {
        // Built without the checks, another thread's read goes through unchecked.
        QVariant read;
        std::thread([&] { read = tag->valueForKey(QStringLiteral("pName")); }).join();
        EXPECT_FALSE(read.isValid());
        context->rollback();
        return;
    }
    EXPECT_DEATH(std::thread([&] { tag->valueForKey(QStringLiteral("pName")); }).join(), kOffQueue);
    context->rollback();
}

} // namespace
