/*
 * Checks the helpers that move work between threads: posting notifications on the main thread,
 * running a continuation after work on another queue, delayed closures with receipts, and
 * releasing objects on the main thread. The tests themselves run on the main thread, so whatever
 * is queued for it waits until a test turns the event loop, through QTest::qWaitFor or runOnePass.
 * The closures that record results capture the test's locals by reference, and results that cross
 * threads go through atomics, a semaphore or a join.
 */
#include "Foundation/Threading/NSNotificationCenter_ORVFNSNotificationCenter_Utils.h"
#include "Foundation/Threading/NSObject_ORVFThreading.h"
#include "Foundation/Threading/ORVFDelayedBlock.h"
#include "Foundation/Threading/ORVFDispatchContinuation.h"
#include "platform/DispatchQueue.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using orv::DispatchQueue;
using orv::Notification;
using orv::NotificationCenter;

namespace {

// Runs every pending queued call of the main thread once (one turn of the run loop).
void runOnePass()
{
    // A null receiver takes in the objects of the calling thread, so this has to be called on the
    // main thread. The MetaCall filter leaves timers and other events alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Destruction on another thread goes uncounted, so a count of 3 for three objects shows that none
// of them died on the worker.
struct Released {
    std::atomic<int>* releasedOnMain;
    ~Released()
    {
        if (DispatchQueue::isMainThread())
            releasedOnMain->fetch_add(1);
    }
};

} // namespace

TEST(ORVFNotificationCenterUtils, MainThreadPostIsDeferredEvenFromTheMainThread)
{
    NotificationCenter center;
    const int sender = 0;
    std::atomic<int> delivered{0};
    std::atomic<int> deliveredOnMain{0};
    QVariantMap seenInfo;
    center.addObserver(QStringLiteral("ORVDocumentDidChangeNotification"), &sender, [&](const Notification& n) {
        delivered.fetch_add(1);
        if (DispatchQueue::isMainThread())
            deliveredOnMain.fetch_add(1);
        seenInfo = n.userInfo();
    });
    orvfPostNotificationNameOnMainThread(center, QStringLiteral("ORVDocumentDidChangeNotification"), &sender,
                                         {{QStringLiteral("changed"), true}});
    // The main thread has not returned to its event loop since the post, so a nonzero count here
    // would mean a synchronous delivery.
    EXPECT_EQ(delivered.load(), 0);
    std::thread worker(
        [&] { orvfPostNotificationOnMainThread(center, Notification(QStringLiteral("ORVDocumentDidChangeNotification"), &sender)); });
    worker.join();
    // Waiting this way keeps the event loop turning, which the deliveries depend on. Observer and
    // predicate share the main thread, so once the count is 2 seenInfo has been assigned as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.load() == 2; }, orvtest::kEventWaitMs));
    EXPECT_EQ(deliveredOnMain.load(), 2);
    EXPECT_TRUE(seenInfo.isEmpty()); // the second post carried none
}

TEST(ORVFDispatchContinuation, ContinuesOnTheGivenQueueAfterTheWork)
{
    DispatchQueue work = DispatchQueue::serial(QStringLiteral("test.work"));
    DispatchQueue next = DispatchQueue::serial(QStringLiteral("test.next"));
    std::atomic<bool> workDone{false};
    std::atomic<bool> sawWorkDone{false};
    std::atomic<bool> onNext{false};
    QSemaphore finished;
    // workDone receives work.isCurrent(), so the continuation sees true only if the work had
    // finished and had run on its own queue.
    orvfDispatch_async_continue(
        work, [&] { workDone.store(work.isCurrent()); }, next,
        [&] {
            sawWorkDone.store(workDone.load());
            onNext.store(next.isCurrent() && !work.isCurrent());
            finished.release();
        });
    // Neither queue is the main one, so blocking on a semaphore is enough and no event loop is
    // needed.
    ASSERT_TRUE(finished.tryAcquire(1, orvtest::kEventWaitMs));
    EXPECT_TRUE(sawWorkDone.load());
    EXPECT_TRUE(onNext.load());
}

TEST(ORVFDispatchContinuation, WithoutQueueOrContinuationOnlyTheWorkRuns)
{
    DispatchQueue work = DispatchQueue::serial(QStringLiteral("test.work"));
    std::atomic<int> workRuns{0};
    std::atomic<int> continuations{0};
    // An empty queue with a valid continuation comes first, then a valid queue with a null
    // continuation; the work has to run in both cases.
    orvfDispatch_async_continue(
        work, [&] { workRuns.fetch_add(1); }, DispatchQueue(), [&] { continuations.fetch_add(1); });
    orvfDispatch_async_continue(
        work, [&] { workRuns.fetch_add(1); }, work, nullptr);
    work.sync([] {});
    work.sync([] {}); // anything the first pass submitted to `work` has run by now
    EXPECT_EQ(workRuns.load(), 2);
    EXPECT_EQ(continuations.load(), 0);
}

TEST(ORVFDispatchContinuation, MainVariantContinuesOnTheMainThread)
{
    std::atomic<bool> continuedOnMain{false};
    std::atomic<bool> done{false};
    orvfDispatch_async_continue_main(
        DispatchQueue::global(), [] {},
        [&] {
            // Stored before done, so the waiting thread cannot see done set while this result is
            // still missing.
            continuedOnMain.store(DispatchQueue::isMainThread());
            done.store(true);
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, orvtest::kEventWaitMs));
    EXPECT_TRUE(continuedOnMain.load());
}

TEST(ORVFDelayedBlock, ReceiptsRiseByOneWhateverTheTarget)
{
    // Only the addresses identify the targets; both values are 0, yet the requests are kept apart.
    const int targetA = 0, targetB = 0;
    // Receipts are compared with the first one because the counter may already have moved in
    // earlier tests. If first is 5, the others must be 6, 7 and 8.
    const qint64 first = orvfPerformBlockOnMainThread(
        &targetA, [] {}, 60);
    const qint64 second = orvfPerformBlockOnMainThread(
        &targetB, [] {}, 60);
    // Creating a block takes a receipt without scheduling it, so it counts for neither target.
    const qint64 third = ORVFDelayedBlock::delayedBlock([] {})->receiptID();
    const qint64 fourth = orvfPerformBlockOnMainThread(
        &targetA, [] {}, 60);
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    EXPECT_EQ(fourth, first + 3);
    // The first and fourth requests are still waiting, thanks to the long delay. They are
    // cancelled below so that they do not outlive the test.
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&targetA), 2);
    orvfCancelPreviousPerformBlockRequestsWithTarget(&targetA);
    orvfCancelPreviousPerformBlockRequestsWithTarget(&targetB);
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&targetA), 0);
}

TEST(ORVFDelayedBlock, NullBlockGivesReceiptZeroAndSchedulesNothing)
{
    const int target = 0;
    // Issued receipts start at 1 or above, which leaves 0 free to mean that nothing was scheduled.
    EXPECT_EQ(orvfPerformBlockOnMainThread(&target, nullptr, 0), 0);
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&target), 0);
}

TEST(ORVFDelayedBlock, RunsOnTheMainThreadAfterTheDelayAndIsForgotten)
{
    const int target = 0;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> ran{false};
    orvfPerformBlockOnMainThread(
        &target,
        [&] {
            ranOnMain.store(DispatchQueue::isMainThread());
            ran.store(true);
        },
        0.01);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&target), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, orvtest::kEventWaitMs));
    EXPECT_TRUE(ranOnMain.load());
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&target), 0);
}

TEST(ORVFDelayedBlock, CancellingByReceiptStopsOnlyThatClosure)
{
    const int target = 0;
    std::atomic<bool> cancelledRan{false};
    std::atomic<bool> keptRan{false};
    const qint64 cancelled = orvfPerformBlockOnMainThread(
        &target, [&] { cancelledRan.store(true); }, 0.01);
    // The later delay matters: once this closure has run, the time of the cancelled one has passed
    // too.
    orvfPerformBlockOnMainThread(
        &target, [&] { keptRan.store(true); }, 0.02);
    orvfCancelPreviousPerformBlockRequestsWithTarget(&target, cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return keptRan.load(); }, orvtest::kEventWaitMs));
    EXPECT_FALSE(cancelledRan.load());
    // Receipts that have run, or were never issued, change nothing.
    orvfCancelPreviousPerformBlockRequestsWithTarget(&target, cancelled);
    orvfCancelPreviousPerformBlockRequestsWithTarget(&target, 0);
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&target), 0);
}

TEST(ORVFDelayedBlock, CancellingATargetStopsAllItsClosuresOnly)
{
    const int target = 0, other = 0;
    std::atomic<int> targetRuns{0};
    std::atomic<bool> otherRan{false};
    orvfPerformBlockOnMainThread(
        &target, [&] { targetRuns.fetch_add(1); }, 0.01);
    orvfPerformBlockOnMainThread(
        &target, [&] { targetRuns.fetch_add(1); }, 0.01);
    // Due last, so the wait below also covers the moment when the two cancelled closures would
    // have run.
    orvfPerformBlockOnMainThread(
        &other, [&] { otherRan.store(true); }, 0.02);
    orvfCancelPreviousPerformBlockRequestsWithTarget(&target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return otherRan.load(); }, orvtest::kEventWaitMs));
    EXPECT_EQ(targetRuns.load(), 0);
    orvfCancelPreviousPerformBlockRequestsWithTarget(&other); // all have run: nothing to do
    EXPECT_EQ(orvfPendingPerformBlockRequestCount(&other), 0);
}

TEST(ORVFDelayedBlock, CallsFromOtherThreadsRunOnTheMainThread)
{
    const int target = 0;
    std::atomic<qint64> receipt{-1};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        receipt.store(orvfPerformBlockOnMainThread(
            &target, [&] { ran.store(DispatchQueue::isMainThread()); }, 0));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, orvtest::kEventWaitMs));
    // The closure may run before the worker has stored the receipt, so the join must come before
    // the receipt is read.
    worker.join();
    EXPECT_GT(receipt.load(), 0);
}

TEST(ORVFDelayedBlock, PerformingForATargetWithoutRequestsLogsAndStillRuns)
{
    orvtest::LogCapture log;
    const int target = 0;
    // A plain bool is enough because the call below runs the block directly, before it returns.
    bool ran = false;
    orvfPerformDelayedBlock_(&target, ORVFDelayedBlock::delayedBlock([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("Condition Failed: delayedBlockRequests != nil No delayed block requests dictionary!")});
}

TEST(ORVFReleaseOnMainThread, OnePassReleasesEverythingAddedBeforeIt)
{
    std::atomic<int> releasedOnMain{0};
    std::vector<std::weak_ptr<Released>> watched;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // make_shared copies a temporary, whose destructor also runs here on the worker and is
            // therefore not counted.
            auto object = std::make_shared<Released>(Released{&releasedOnMain});
            watched.push_back(object);
            // Moving hands over the last strong reference; watched holds weak ones that keep
            // nothing alive.
            orvfReleaseOnMainThread(std::move(object));
        }
    });
    worker.join();
    for (const auto& weak : watched)
        EXPECT_FALSE(weak.expired());
    runOnePass();
    for (const auto& weak : watched)
        EXPECT_TRUE(weak.expired());
    // The count is read before the next object is made, because the temporary used there dies on
    // the main thread and raises it.
    EXPECT_EQ(releasedOnMain.load(), 3);

    // The next object starts a new list with its own pass.
    auto later = std::make_shared<Released>(Released{&releasedOnMain});
    std::weak_ptr<Released> watchLater = later;
    orvfAddObjectToRelease(std::move(later));
    EXPECT_FALSE(watchLater.expired());
    runOnePass();
    EXPECT_TRUE(watchLater.expired());
}
