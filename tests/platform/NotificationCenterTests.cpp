#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"

#include <QSemaphore>
#include <QTest>

#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using orv::DispatchQueue;
using orv::Notification;
using orv::NotificationCenter;

namespace {
const QString Changed = QStringLiteral("TestDidChangeNotification");
const QString Other = QStringLiteral("TestOtherNotification");
struct Sender {
    int id = 0;
};
} // namespace

TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder)
{
    NotificationCenter center;
    Sender first, second;
    QStringList calls;
    center.addObserver(Changed, nullptr, [&](const Notification&) { calls << QStringLiteral("any sender"); });
    center.addObserver(Changed, &first, [&](const Notification&) { calls << QStringLiteral("first only"); });
    center.addObserver(QString(), nullptr, [&](const Notification& n) { calls << QStringLiteral("all:") + n.name(); });

    center.post(Notification(Changed, &first, {{QStringLiteral("key"), 1}}));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("any sender"), QStringLiteral("first only"), QStringLiteral("all:") + Changed}));
    calls.clear();
    center.post(Changed, &second);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("any sender"), QStringLiteral("all:") + Changed}));
    calls.clear();
    center.post(Other);
    EXPECT_EQ(calls, QStringList{QStringLiteral("all:") + Other});
}

TEST(NotificationCenter, NotificationCarriesUserInfoAndTypedSender)
{
    NotificationCenter center;
    Sender sender{7};
    Notification received;
    center.addObserver(Changed, nullptr, [&](const Notification& n) { received = n; });
    center.post(Notification(Changed, &sender, {{QStringLiteral("count"), 3}}));
    EXPECT_EQ(received.sender(), &sender);
    ASSERT_NE(received.senderAs<Sender>(), nullptr);
    EXPECT_EQ(received.senderAs<Sender>()->id, 7);
    EXPECT_EQ(received.senderAs<int>(), nullptr);
    EXPECT_EQ(received.userInfo().value(QStringLiteral("count")).toInt(), 3);
}

TEST(NotificationCenter, RemovalDuringDeliveryIsSafe)
{
    NotificationCenter center;
    int firstCalls = 0, secondCalls = 0, thirdCalls = 0;
    NotificationCenter::Token second, third;
    NotificationCenter::Token first = center.addObserver(Changed, nullptr, [&](const Notification&) {
        ++firstCalls;
        center.removeObserver(second); // a later observer of this same delivery
        center.removeObserver(first); // itself
    });
    second = center.addObserver(Changed, nullptr, [&](const Notification&) { ++secondCalls; });
    third = center.addObserver(Changed, nullptr, [&](const Notification&) { ++thirdCalls; });

    center.post(Changed);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(thirdCalls, 1);
    center.post(Changed);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(thirdCalls, 2);
}

TEST(NotificationCenter, RemovalFromAnotherThreadWaitsForARunningDelivery)
{
    NotificationCenter center;
    QSemaphore entered, goOn;
    std::atomic<bool> blockEnded{false};
    NotificationCenter::Token token = center.addObserver(Changed, nullptr, [&](const Notification&) {
        entered.release();
        goOn.acquire();
        blockEnded.store(true);
    });
    std::thread poster([&] { center.post(Changed); });
    ASSERT_TRUE(entered.tryAcquire(1, orvtest::kEventWaitMs));
    std::thread releaser([&] { goOn.release(); });
    center.removeObserver(token);
    EXPECT_TRUE(blockEnded.load());
    poster.join();
    releaser.join();
}

TEST(NotificationCenter, RemovingByOwnerRemovesOnlyThatOwnersObservers)
{
    NotificationCenter center;
    int owned = 0, others = 0;
    const int ownerA = 0, ownerB = 0;
    center.addObserver(
        Changed, nullptr, [&](const Notification&) { ++owned; }, &ownerA);
    center.addObserver(
        Other, nullptr, [&](const Notification&) { ++owned; }, &ownerA);
    center.addObserver(
        Changed, nullptr, [&](const Notification&) { ++others; }, &ownerB);
    center.removeObserversOwnedBy(&ownerA);
    center.post(Changed);
    center.post(Other);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(others, 1);
}

TEST(NotificationCenter, PostOnMainThreadIsDeferredAndArrivesOnTheMainThread)
{
    NotificationCenter center;
    std::atomic<int> deliveries{0};
    std::atomic<int> onMain{0};
    center.addObserver(Changed, nullptr, [&](const Notification&) {
        if (DispatchQueue::isMainThread())
            onMain.fetch_add(1);
        deliveries.fetch_add(1);
    });

    center.postOnMainThread(Notification(Changed)); // from the main thread
    EXPECT_EQ(deliveries.load(), 0);
    std::thread worker([&] { center.postOnMainThread(Notification(Changed)); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveries.load() == 2; }, orvtest::kEventWaitMs));
    EXPECT_EQ(onMain.load(), 2);
}

TEST(NotificationCenter, DeferredPostKeepsASharedSenderAlive)
{
    NotificationCenter center;
    int seenId = 0;
    center.addObserver(Changed, nullptr, [&](const Notification& n) {
        if (const Sender* sender = n.senderAs<Sender>())
            seenId = sender->id;
    });
    std::weak_ptr<Sender> watch;
    {
        auto sender = std::make_shared<Sender>(Sender{42});
        watch = sender;
        center.postOnMainThread(Notification(Changed, sender));
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seenId == 42; }, orvtest::kEventWaitMs));
}
