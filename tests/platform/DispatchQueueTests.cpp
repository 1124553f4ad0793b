/*
 * Runs the dispatch queues, groups and work items on real threads and checks order, mutual
 * exclusion, barriers, suspension, delays, waiting and targeting between queues. Blocks mostly
 * capture a test's locals by reference, so the tests end by draining them with a sync, a group
 * wait or a semaphore before those locals go away. Semaphores force a particular interleaving,
 * atomics count overlaps, and EventLog records order across threads. The limit
 * orvtest::kEventWaitMs is in milliseconds and is divided by 1000.0 for DispatchGroup::wait, which
 * takes seconds. The main queue tests need to run on the main thread, because qWaitFor turns its
 * event loop.
 */
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "platform/DispatchWorkItem.h"
#include "platform/DispatchWorkerPool.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

using orv::DispatchGroup;
using orv::DispatchQueue;
using orv::DispatchWorkItem;

namespace {

// Records events from many threads in the order they happen.
using orvtest::EventLog;

} // namespace

TEST(DispatchQueue, SerialQueueRunsBlocksOneAtATimeInOrder)
{
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.serial"));
    std::vector<int> order; // unguarded on purpose: a serial queue must not overlap blocks
    std::atomic<int> active{0};
    std::atomic<int> overlaps{0};
    for (int i = 0; i < 2000; ++i) {
        queue.async([&, i] {
            // fetch_add returns the value from before the addition: 0 means this block is alone, 1
            // means another block is still between its add and its sub.
            if (active.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            order.push_back(i);
            active.fetch_sub(1);
        });
    }
    // The empty block goes in behind the 2000 others, so once sync returns they have all run and
    // order can be read without a lock.
    queue.sync([] {});
    // Fatal on purpose: the loop below would index past the end if blocks were missing.
    ASSERT_EQ(order.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(DispatchQueue, ConcurrentQueueRunsBlocksSideBySide)
{
    // Each block waits for the other: only side-by-side execution lets both finish.
    DispatchQueue queue = DispatchQueue::concurrent(QStringLiteral("test.concurrent"));
    QSemaphore first, second, done;
    // Each block releases its own semaphore before waiting for the other's. Run one after the
    // other, the first would time out and only the second would find its permit, leaving done at 1
    // instead of the 2 acquired below.
    queue.async([&] {
        first.release();
        if (second.tryAcquire(1, orvtest::kEventWaitMs))
            done.release();
    });
    queue.async([&] {
        second.release();
        if (first.tryAcquire(1, orvtest::kEventWaitMs))
            done.release();
    });
    EXPECT_TRUE(done.tryAcquire(2, orvtest::kEventWaitMs));
}

TEST(DispatchQueue, BarrierOnConcurrentQueueRunsAloneUnderLoad)
{
    DispatchQueue queue = DispatchQueue::concurrent(QStringLiteral("test.barrier"));
    std::atomic<int> active{0};
    std::atomic<bool> barrierRunning{false};
    std::atomic<int> violations{0};
    std::atomic<int> barriersRun{0};
    std::vector<int> barrierSeen; // written only by barriers, which must never overlap
    DispatchGroup group;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i) {
            // Blocks raise active before reading barrierRunning, and the barrier sets
            // barrierRunning before reading active. If either side read first, both could miss an
            // overlap.
            queue.async(group, [&] {
                active.fetch_add(1);
                if (barrierRunning.load())
                    violations.fetch_add(1);
                // Yielding while active is raised widens the window in which a wrongly started
                // barrier would be noticed.
                std::this_thread::yield();
                active.fetch_sub(1);
            });
        }
        // The barrier is not submitted through the group, so it is counted by hand. Entering here
        // rather than inside the barrier keeps the final wait from returning while a barrier is
        // still queued.
        group.enter();
        queue.asyncBarrier([&, round] {
            barrierRunning.store(true);
            if (active.load() != 0)
                violations.fetch_add(1);
            barrierSeen.push_back(round);
            std::this_thread::yield();
            // The second look catches blocks that were let in after the barrier had started.
            if (active.load() != 0)
                violations.fetch_add(1);
            barrierRunning.store(false);
            barriersRun.fetch_add(1);
            group.leave();
        });
    }
    ASSERT_TRUE(group.wait(orvtest::kEventWaitMs / 1000.0));
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(barriersRun.load(), 20);
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    // Equality with 0 to 19 shows that no barrier was lost or repeated and that they ran in the
    // order they were submitted.
    EXPECT_EQ(barrierSeen, expected);
}

TEST(DispatchQueue, BarrierWaitsForBlocksOfQueuesThatTargetIt)
{
    // The engine's layout: serial input lanes and concurrent calculation queues on one concurrent
    // internal queue; a save barrier on the internal queue must wait for running calculations.
    DispatchQueue internal = DispatchQueue::concurrent(QStringLiteral("test.internal"));
    // The second argument is the target: blocks of calculation and lane pass through internal,
    // which is why a barrier there has to take them into account.
    DispatchQueue calculation = DispatchQueue::concurrent(QStringLiteral("test.calculation"), internal);
    DispatchQueue lane = DispatchQueue::serial(QStringLiteral("test.lane"), internal);
    EventLog log;
    std::atomic<int> childrenRunning{0};
    QSemaphore started, release, done;

    calculation.async([&] {
        childrenRunning.fetch_add(1);
        started.release();
        release.acquire();
        log.add(QStringLiteral("calculation end"));
        // Lowered only after the log entry, so a barrier that reads 0 comes after both "end"
        // entries.
        childrenRunning.fetch_sub(1);
    });
    lane.async([&] {
        childrenRunning.fetch_add(1);
        started.release();
        release.acquire();
        log.add(QStringLiteral("lane end"));
        childrenRunning.fetch_sub(1);
    });
    // Both blocks must be running before the barrier is queued; otherwise it could rightly run
    // ahead of them.
    ASSERT_TRUE(started.tryAcquire(2, orvtest::kEventWaitMs));

    internal.asyncBarrier([&] {
        log.add(childrenRunning.load() == 0 ? QStringLiteral("barrier alone") : QStringLiteral("barrier overlapped"));
        done.release();
    });
    // Submitted to the child queues, not to internal, yet still expected to stay behind the
    // barrier already queued on their shared target.
    calculation.async([&] {
        log.add(QStringLiteral("calculation after barrier"));
        done.release();
    });
    lane.async([&] {
        log.add(QStringLiteral("lane after barrier"));
        done.release();
    });
    // One permit for each of the two blocked blocks. Until now neither could end, so the barrier
    // could not start.
    release.release(2);
    ASSERT_TRUE(done.tryAcquire(3, orvtest::kEventWaitMs));

    const QStringList events = log.events();
    // Expected layout: the two "end" entries at 0 and 1, the barrier at 2, the two later blocks at
    // 3 and 4. Within each pair the order is open, because the blocks belong to different queues,
    // hence the contains checks.
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events[2], QStringLiteral("barrier alone"));
    EXPECT_TRUE(events.mid(0, 2).contains(QStringLiteral("calculation end")));
    EXPECT_TRUE(events.mid(0, 2).contains(QStringLiteral("lane end")));
    EXPECT_TRUE(events.mid(3).contains(QStringLiteral("calculation after barrier")));
    EXPECT_TRUE(events.mid(3).contains(QStringLiteral("lane after barrier")));
}

TEST(DispatchQueue, SerialQueuesSharingASerialTargetNeverOverlap)
{
    DispatchQueue input = DispatchQueue::serial(QStringLiteral("test.input"));
    // Each lane by itself only keeps its own blocks apart; blocks of different lanes are kept
    // apart by the serial target they share.
    std::vector<DispatchQueue> lanes;
    for (int i = 0; i < 4; ++i)
        lanes.push_back(DispatchQueue::serial(QStringLiteral("test.input.lane"), input));
    std::atomic<int> active{0};
    std::atomic<int> overlaps{0};
    DispatchGroup group;
    for (int i = 0; i < 400; ++i) {
        // Spreads the 400 blocks round robin, 100 to a lane, so neighbouring submissions always
        // come from different lanes.
        lanes[i % 4].async(group, [&] {
            if (active.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            std::this_thread::yield();
            active.fetch_sub(1);
        });
    }
    ASSERT_TRUE(group.wait(orvtest::kEventWaitMs / 1000.0));
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(DispatchQueue, SuspensionHoldsBackBlocksUntilResumed)
{
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.suspend"));
    QSemaphore running, finishRunning;
    std::atomic<bool> firstFinished{false};
    std::atomic<bool> heldRan{false};
    queue.async([&] {
        running.release();
        finishRunning.acquire();
        firstFinished.store(true);
    });
    // The first block must have started before the queue is suspended, or it would be held back as
    // well and firstFinished would never be set.
    ASSERT_TRUE(running.tryAcquire(1, orvtest::kEventWaitMs));
    queue.suspend();
    // Suspensions are counted: after two of them, the first resume below leaves the queue
    // suspended and only the second lets blocks run.
    queue.suspend();
    EXPECT_TRUE(queue.isSuspended());
    queue.async([&] { heldRan.store(true); });
    finishRunning.release(); // a block already running goes on while suspended

    // Let everything else in the process run; the held block must not start.
    DispatchQueue::global().sync([] {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstFinished.load(); }, orvtest::kEventWaitMs));
    EXPECT_FALSE(heldRan.load());

    queue.resume();
    EXPECT_TRUE(queue.isSuspended());
    EXPECT_FALSE(heldRan.load());
    queue.resume();
    EXPECT_FALSE(queue.isSuspended());
    // Queued behind the held block on a serial queue, so heldRan is settled when this returns.
    queue.sync([] {});
    EXPECT_TRUE(heldRan.load());
}

TEST(DispatchQueue, SuspendedTargetHoldsBackQueuesThatTargetIt)
{
    DispatchQueue target = DispatchQueue::concurrent(QStringLiteral("test.target"));
    DispatchQueue child = DispatchQueue::serial(QStringLiteral("test.child"), target);
    std::atomic<bool> ran{false};
    target.suspend();
    // The child itself is not suspended; its block is held because it has to run through the
    // suspended target.
    child.async([&] { ran.store(true); });
    DispatchQueue::global().sync([] {});
    EXPECT_FALSE(ran.load());
    target.resume();
    // The child is serial, so this empty block runs after the one that was held back.
    child.sync([] {});
    EXPECT_TRUE(ran.load());
}

TEST(DispatchQueue, ResumeWithoutSuspendIsReportedAndIgnored)
{
    // Created before the resume call so that the message it logs is captured.
    orvtest::LogCapture log;
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.resume"));
    queue.resume();
    EXPECT_TRUE(log.contains(QStringLiteral("not suspended")));
    std::atomic<bool> ran{false};
    // The surplus resume must not upset the suspension count: the queue still has to accept and
    // run blocks.
    queue.sync([&] { ran.store(true); });
    EXPECT_TRUE(ran.load());
}

TEST(DispatchQueue, AsyncAfterFiresOnceAndCanBeCancelled)
{
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.after"));
    std::atomic<int> fired{0};
    std::atomic<int> cancelledFired{0};
    QSemaphore last;
    DispatchWorkItem cancelled = queue.asyncAfter(0.02, [&] { cancelledFired.fetch_add(1); });
    // The returned item is the handle to the pending block; cancelling it before its 0.02 second
    // deadline keeps the block from running.
    cancelled.cancel();
    queue.asyncAfter(0.02, [&] { fired.fetch_add(1); });
    // Fires later than both above; the serial queue keeps deadline order.
    queue.asyncAfter(0.06, [&] { last.release(); });
    // Once the 0.06 second block has run, both 0.02 second deadlines are past and handled, so the
    // counters below are final.
    ASSERT_TRUE(last.tryAcquire(1, orvtest::kEventWaitMs));
    EXPECT_EQ(fired.load(), 1);
    EXPECT_EQ(cancelledFired.load(), 0);
    EXPECT_TRUE(cancelled.isCancelled());
}

TEST(DispatchQueue, WorkItemRunsOnceEvenWhenSubmittedTwice)
{
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.item"));
    std::atomic<int> runs{0};
    // The item carries the record of having run, so both submissions share it and the second one
    // does nothing.
    DispatchWorkItem item([&] { runs.fetch_add(1); });
    queue.async(item);
    queue.async(item);
    queue.sync([] {});
    EXPECT_EQ(runs.load(), 1);
}

TEST(DispatchQueue, SyncRunsOnTheCallingThreadAfterEarlierBlocks)
{
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.sync"));
    QSemaphore release;
    std::atomic<bool> earlierDone{false};
    queue.async([&] {
        release.acquire();
        earlierDone.store(true);
    });
    // Must come before the sync: this thread is about to wait for the earlier block, which could
    // not finish if the permit were released afterwards.
    release.release();
    // A default thread id matches no running thread, so the comparison below also fails if the
    // block never ran. Plain variables are enough here because sync returns only after the block
    // has finished.
    std::thread::id ranOn;
    bool sawEarlier = false;
    queue.sync([&] {
        ranOn = std::this_thread::get_id();
        sawEarlier = earlierDone.load();
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(sawEarlier);
}

TEST(DispatchQueue, SyncIsReentrantOnTheQueueAndItsTargets)
{
    DispatchQueue target = DispatchQueue::serial(QStringLiteral("test.reentrant.target"));
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.reentrant"), target);
    std::atomic<int> depth{0};
    queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        EXPECT_TRUE(target.isCurrent());
        // Both calls wait on queues this thread is already running. Simply queueing and waiting
        // would deadlock, so the block has to run in place; depth reaches 2 only if the innermost
        // one did.
        queue.sync([&] { target.syncBarrier([&] { depth.store(2); }); });
    });
    EXPECT_EQ(depth.load(), 2);
    // Being current lasts only as long as the sync that caused it.
    EXPECT_FALSE(queue.isCurrent());
}

TEST(DispatchQueue, SyncBarrierWaitsForRunningBlocks)
{
    DispatchQueue queue = DispatchQueue::concurrent(QStringLiteral("test.syncbarrier"));
    QSemaphore started, release;
    std::atomic<bool> blockDone{false};
    queue.async([&] {
        started.release();
        release.acquire();
        blockDone.store(true);
    });
    ASSERT_TRUE(started.tryAcquire(1, orvtest::kEventWaitMs));
    // The permit has to come from another thread, because this one is about to block in
    // syncBarrier until the running block ends.
    std::thread releaser([&] { release.release(); });
    bool sawDone = false;
    queue.syncBarrier([&] { sawDone = blockDone.load(); });
    releaser.join();
    EXPECT_TRUE(sawDone);
}

TEST(DispatchQueue, MainQueueRunsOnTheMainThreadThroughTheEventLoop)
{
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        DispatchQueue::main().async([&] {
            // Stored before ran, so that ranOnMain is already final when the wait below sees ran.
            ranOnMain.store(DispatchQueue::isMainThread() && DispatchQueue::main().isCurrent());
            ran.store(true);
        });
    });
    // After the join the block is certainly queued, and this thread has not been back in its event
    // loop since, so ran must still be false.
    worker.join();
    EXPECT_FALSE(ran.load()); // only the event loop runs it
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, orvtest::kEventWaitMs));
    EXPECT_TRUE(ranOnMain.load());
}

TEST(DispatchQueue, SyncOnTheMainQueueFromAWorkerWaitsForTheMainThread)
{
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        DispatchQueue::main().sync([&] { ranOnMain.store(DispatchQueue::isMainThread()); });
        returned.store(true);
    });
    // Has to come before the join: the worker is waiting for this thread to run its block, and
    // joining first would leave each waiting for the other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, orvtest::kEventWaitMs));
    worker.join();
    EXPECT_TRUE(ranOnMain.load());

    bool inline_ = false;
    DispatchQueue::main().sync([&] { inline_ = true; }); // on the main thread: runs at once
    EXPECT_TRUE(inline_);
}

TEST(DispatchQueue, GroupWaitsForAllBlocksAndNotifiesOnce)
{
    DispatchQueue queue = DispatchQueue::concurrent(QStringLiteral("test.group"));
    DispatchGroup group;
    std::atomic<int> done{0};
    QSemaphore notified;
    // Starts at -1 so that a notification that never ran differs from one that ran with 0 blocks
    // done.
    std::atomic<int> doneAtNotify{-1};
    for (int i = 0; i < 100; ++i)
        queue.async(group, [&] { done.fetch_add(1); });
    // Registered after all 100 submissions; any earlier, the group could be empty for a moment and
    // notify too soon.
    group.notify(queue, [&] {
        doneAtNotify.store(done.load());
        notified.release();
    });
    EXPECT_TRUE(group.wait(orvtest::kEventWaitMs / 1000.0));
    EXPECT_EQ(done.load(), 100);
    // The group being empty does not mean the notification block has run yet, so it gets a
    // semaphore of its own.
    ASSERT_TRUE(notified.tryAcquire(1, orvtest::kEventWaitMs));
    EXPECT_EQ(doneAtNotify.load(), 100);
}

TEST(DispatchQueue, GroupWaitTimesOutWhileWorkIsOutstanding)
{
    DispatchGroup group;
    group.enter();
    EXPECT_FALSE(group.wait(0.01));
    group.leave();
    // A timeout of 0 only polls; it succeeds because leave has balanced the single enter.
    EXPECT_TRUE(group.wait(0));
}

TEST(DispatchQueue, ExceptionInABlockIsLoggedAndTheQueueGoesOn)
{
    orvtest::LogCapture log;
    DispatchQueue queue = DispatchQueue::serial(QStringLiteral("test.throwing"));
    std::atomic<bool> next{false};
    queue.async([] { throw std::runtime_error("boom"); });
    // Runs behind the throwing block on the serial queue, so it shows both that the queue survived
    // and that the exception has been dealt with before the log is checked.
    queue.sync([&] { next.store(true); });
    EXPECT_TRUE(next.load());
    EXPECT_TRUE(log.contains(QStringLiteral("Exception in a block of queue \"test.throwing\": boom")));
}

TEST(DispatchQueue, TargetCycleIsRefused)
{
    DispatchQueue a = DispatchQueue::serial(QStringLiteral("test.a"));
    DispatchQueue b = DispatchQueue::serial(QStringLiteral("test.b"), a);
    orvtest::LogCapture log;
    // b already targets a, so accepting this would close the loop a to b to a. The refused call
    // must leave both targets as they were.
    EXPECT_FALSE(a.setTarget(b));
    EXPECT_TRUE(a.target().isNull());
    EXPECT_EQ(b.target(), a);
    // No loop is involved here, since a has no target; the main queue refuses a new target in any
    // case.
    EXPECT_FALSE(DispatchQueue::main().setTarget(a));
}

TEST(DispatchQueue, ManyBlockedBlocksDoNotStarveThePool)
{
    // Blocks that wait for each other (as operations waiting on semaphores do) all get a thread.
    // The second, larger round starts while the first round's threads are idle: the pool must
    // still grow past them.
    DispatchQueue queue = DispatchQueue::concurrent(QStringLiteral("test.starve"));
    for (const int count : {20, 40}) {
        // All blocks of a round hold a thread at the same time, so the pool's limit must be at
        // least 20 and then 40, or the round could not succeed.
        ASSERT_LE(count, orv::DispatchWorkerPool::shared().maximumThreadCount());
        QSemaphore arrived, leave, done;
        for (int i = 0; i < count; ++i) {
            queue.async([&] {
                arrived.release();
                if (leave.tryAcquire(1, orvtest::kEventWaitMs))
                    done.release();
            });
        }
        // No block can leave before this succeeds, so count arrivals mean count threads in use at
        // once. With one thread too few in the first round, arrivals would stop at 19 while the
        // others wait.
        ASSERT_TRUE(arrived.tryAcquire(count, orvtest::kEventWaitMs)) << count;
        leave.release(count);
        EXPECT_TRUE(done.tryAcquire(count, orvtest::kEventWaitMs)) << count;
    }
}

TEST(DispatchQueue, LaneShutdownBarriersWaitForRunningWorkOnBothLanes)
{
    // The engine's close: a barrier on the serial input lane suspends it and queues a barrier on
    // the concurrent internal queue, which runs after every running calculation and input block.
    DispatchQueue input = DispatchQueue::serial(QStringLiteral("test.close.input"));
    // Targets input, so the barrier placed on input below also waits for the block running here.
    DispatchQueue inputQueue = DispatchQueue::serial(QStringLiteral("test.close.input.queue"), input);
    DispatchQueue internal = DispatchQueue::concurrent(QStringLiteral("test.close.internal"));
    DispatchQueue calculation = DispatchQueue::concurrent(QStringLiteral("test.close.calculation"), internal);
    EventLog log;
    QSemaphore started, release, closed;

    inputQueue.async([&] {
        started.release();
        release.acquire();
        log.add(QStringLiteral("input end"));
    });
    calculation.async([&] {
        started.release();
        release.acquire();
        log.add(QStringLiteral("calculation end"));
    });
    ASSERT_TRUE(started.tryAcquire(2, orvtest::kEventWaitMs));

    input.asyncBarrier([&] {
        // Suspends the lane from inside its own barrier. The barrier carries on, while later input
        // blocks are held until the nested barrier resumes the lane.
        input.suspend();
        log.add(QStringLiteral("input lane closed"));
        internal.asyncBarrier([&] {
            internal.suspend();
            log.add(QStringLiteral("internal closed"));
            // Each resume balances one suspend, and both come before closed is released, so the
            // isSuspended checks at the end see the final state.
            input.resume();
            internal.resume();
            closed.release();
        });
    });
    release.release(2);
    ASSERT_TRUE(closed.tryAcquire(1, orvtest::kEventWaitMs));

    const QStringList events = log.events();
    // Needed for the index comparisons too: indexOf gives -1 for an absent entry, which would pass
    // as "earlier". "calculation end" may fall on either side of "input lane closed", so those two
    // are not compared.
    ASSERT_EQ(events.size(), 4);
    EXPECT_LT(events.indexOf(QStringLiteral("input end")), events.indexOf(QStringLiteral("input lane closed")));
    EXPECT_LT(events.indexOf(QStringLiteral("calculation end")), events.indexOf(QStringLiteral("internal closed")));
    EXPECT_EQ(events.last(), QStringLiteral("internal closed"));
    EXPECT_FALSE(input.isSuspended());
    EXPECT_FALSE(internal.isSuspended());
}

namespace {

// Waits on a queue from its destructor, as a static object whose destructor lets a queue's work
// end does when its thread (or the process) ends.
struct DispatchQueueTestsWaitsAtThreadExit {
    orv::DispatchQueue queue;
    // Not owned. While it is null the destructor does nothing; otherwise the counter must outlive
    // the thread, which the test ensures by joining.
    std::atomic<int>* nestedRuns = nullptr;
    ~DispatchQueueTestsWaitsAtThreadExit()
    {
        if (!nestedRuns)
            return;
        // A block that itself waits on the same queue from inside it runs at once.
        queue.sync([this] { queue.sync([this] { ++*nestedRuns; }); });
    }
};

} // namespace

TEST(DispatchQueue, WaitingOnAQueueWorksWhileTheThreadsObjectsAreBeingDestroyed)
{
    std::atomic<int> nestedRuns = 0;
    std::thread thread([&] {
        // Made before the thread first runs a block, so it is destroyed after the queue's own
        // per-thread bookkeeping would be.
        thread_local DispatchQueueTestsWaitsAtThreadExit waiter{orv::DispatchQueue::serial(QStringLiteral("thread-exit"))};
        waiter.nestedRuns = &nestedRuns;
        // The first block run on this thread, and so the point where the queue's per-thread state
        // appears. Thread-local objects are destroyed in reverse order of construction, so
        // waiter's destructor runs when that state is already gone.
        waiter.queue.sync([] {});
    });
    // Returns only after the thread's thread_local destructors have run, so the nested count is
    // final.
    thread.join();
    EXPECT_EQ(nestedRuns.load(), 1) << "the nested wait saw that its thread already runs the queue";
}
