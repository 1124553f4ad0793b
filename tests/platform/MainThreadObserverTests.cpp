#include "platform/DispatchQueue.h"
#include "platform/MainThreadObserver.h"
#include "platform/store/StoreConstants.h"
#include "store/StoreTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orv;

namespace {

constexpr int WaitMs = 10000;
const QString ObservedChange = QStringLiteral("TestDidChangeNotification");

// Runs the main queue until everything queued on it before this call has run.
void drainMainQueue()
{
    std::atomic<bool> reached{false};
    DispatchQueue::main().async([&] { reached = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, WaitMs));
}

TEST(MainThreadObserver, DeliversOnTheMainThreadInPostingOrder)
{
    NotificationCenter center;
    QList<int> received;
    std::atomic<int> offMain{0};
    MainThreadObserver observer(center, ObservedChange, nullptr, [&](const Notification& notification) {
        if (!DispatchQueue::isMainThread())
            ++offMain;
        received.append(notification.userInfo().value(QStringLiteral("n")).toInt());
    });
    std::thread worker([&] {
        for (int n = 1; n <= 3; ++n)
            center.post(ObservedChange, nullptr, {{QStringLiteral("n"), n}});
    });
    worker.join();
    EXPECT_TRUE(received.isEmpty()); // nothing runs on the main thread before its queue does
    drainMainQueue();
    center.post(ObservedChange, nullptr, {{QStringLiteral("n"), 4}}); // on the main thread: at once
    EXPECT_EQ(received, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(offMain.load(), 0);
}

TEST(MainThreadObserver, DestroyedObserverGetsNothingStillOnItsWay)
{
    NotificationCenter center;
    int calls = 0;
    auto observer = std::make_unique<MainThreadObserver>(center, ObservedChange, nullptr, [&](const Notification&) { ++calls; });
    std::thread worker([&] { center.post(ObservedChange); });
    worker.join();
    observer.reset();
    drainMainQueue();
    center.post(ObservedChange);
    EXPECT_EQ(calls, 0);
}

// A context on a private queue saves there; UI code hears of it on the main thread.
TEST(MainThreadObserver, CarriesStoreNoticesToTheMainThread)
{
    storetest::StoreStack stack;
    const auto& context = stack.context;
    context->setPostsToNotificationCenter(true);
    QList<ManagedObjectID> saved;
    bool onMain = false;
    MainThreadObserver observer(NotificationCenter::defaultCenter(), NSManagedObjectContextDidSaveNotification, context.get(),
                                [&](const Notification& notification) {
                                    onMain = DispatchQueue::isMainThread();
                                    for (const QVariant& id : notification.userInfo().value(NSInsertedObjectIDsKey).toList())
                                        saved.append(id.value<ManagedObjectID>());
                                });
    ManagedObjectRef tag;
    context->performAndWait([&] {
        tag = storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("t")}});
    });
    ASSERT_TRUE(context->save());
    drainMainQueue();
    EXPECT_TRUE(onMain);
    context->performAndWait([&] { EXPECT_EQ(saved, QList<ManagedObjectID>{tag->objectID()}); });
}

} // namespace
