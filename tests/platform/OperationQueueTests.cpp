#include "platform/DispatchQueue.h"
#include "platform/OperationQueue.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"

#include <QSemaphore>
#include <QTest>

#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using orv::BlockOperation;
using orv::DispatchQueue;
using orv::Operation;
using orv::OperationQueue;

namespace {

using orvtest::EventLog;

// Work that waits until the test lets it go.
std::shared_ptr<BlockOperation> gatedOperation(QSemaphore& started, QSemaphore& gate, std::function<void()> after = {})
{
    return BlockOperation::make([&started, &gate, after] {
        started.release();
        gate.acquire();
        if (after)
            after();
    });
}

} // namespace

TEST(OperationQueue, DependentRunsOnlyAfterItsDependencyFinished)
{
    OperationQueue queue;
    EventLog log;
    auto first = BlockOperation::make([&] { log.add(QStringLiteral("first")); });
    auto second = BlockOperation::make([&] { log.add(QStringLiteral("second")); });
    auto third = BlockOperation::make([&] { log.add(QStringLiteral("third")); });
    third->addDependency(second);
    second->addDependency(first);
    EXPECT_FALSE(third->isReady());
    queue.addOperations({third, second}, false); // added before their dependency
    queue.addOperation(first);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log.events(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_TRUE(third->isFinished());
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, DependencyInAnotherQueueHoldsTheDependentBack)
{
    OperationQueue a, b;
    QSemaphore started, gate;
    std::atomic<bool> dependencyDone{false};
    std::atomic<bool> sawDependencyDone{false};
    auto dependency = gatedOperation(started, gate, [&] { dependencyDone.store(true); });
    auto dependent = BlockOperation::make([&] { sawDependencyDone.store(dependencyDone.load()); });
    dependent->addDependency(dependency);
    a.addOperation(dependency);
    b.addOperation(dependent);
    ASSERT_TRUE(started.tryAcquire(1, orvtest::kEventWaitMs));
    EXPECT_FALSE(dependent->isExecuting());
    gate.release();
    dependent->waitUntilFinished();
    EXPECT_TRUE(sawDependencyDone.load());
}

TEST(OperationQueue, CancelledOperationSkipsItsWorkButRunsItsCompletion)
{
    OperationQueue queue;
    queue.setSuspended(true);
    std::atomic<bool> worked{false};
    std::atomic<bool> completionSawCancelled{false};
    auto operation = BlockOperation::make([&] { worked.store(true); });
    operation->setCompletionBlock([&, raw = operation.get()] { completionSawCancelled.store(raw->isCancelled() && raw->isFinished()); });
    queue.addOperation(operation);
    operation->cancel();
    queue.setSuspended(false);
    operation->waitUntilFinished();
    EXPECT_FALSE(worked.load());
    EXPECT_TRUE(completionSawCancelled.load());
    EXPECT_FALSE(operation->completionBlock()); // dropped after it ran
}

// Running work that a cancel lets go of, and whose cancel returns only once the work queued
// behind it has been decided (run or skipped): the worst moment for a cancel of the whole queue.
class OperationQueueCancelReleasedOperation : public Operation {
public:
    QSemaphore started;
    std::shared_ptr<Operation> next;
    void cancel() override
    {
        Operation::cancel();
        m_gate.release();
        if (next)
            next->waitUntilFinished();
    }

protected:
    void main() override
    {
        started.release();
        m_gate.acquire();
    }

private:
    QSemaphore m_gate;
};

TEST(OperationQueue, CancellingAllSkipsTheWorkQueuedBehindTheRunningOperation)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    auto running = std::make_shared<OperationQueueCancelReleasedOperation>();
    std::atomic<bool> queuedWorked{false};
    auto queued = BlockOperation::make([&] { queuedWorked.store(true); });
    running->next = queued;
    queue.addOperation(running);
    queue.addOperation(queued);
    ASSERT_TRUE(running->started.tryAcquire(1, orvtest::kEventWaitMs));
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_FALSE(queuedWorked.load()) << "the queued work ran once the running operation let go";
}

TEST(OperationQueue, CancelledOperationDoesNotWaitForItsDependencies)
{
    OperationQueue queue;
    QSemaphore started, gate;
    auto blocker = gatedOperation(started, gate);
    auto dependent = BlockOperation::make([] {});
    dependent->addDependency(blocker);
    queue.addOperations({blocker, dependent}, false);
    ASSERT_TRUE(started.tryAcquire(1, orvtest::kEventWaitMs));
    dependent->cancel();
    dependent->waitUntilFinished(); // would hang if it still waited for the blocker
    EXPECT_FALSE(blocker->isFinished());
    gate.release();
    queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueue, MaximumConcurrencyIsHonoured)
{
    struct Case {
        int maxCount;
        int expectedPeak;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 3}}) {
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(c.maxCount);
        std::atomic<int> active{0};
        std::atomic<int> peak{0};
        QSemaphore arrivals, gate;
        std::vector<std::shared_ptr<Operation>> operations;
        for (int i = 0; i < 12; ++i) {
            operations.push_back(BlockOperation::make([&] {
                const int now = active.fetch_add(1) + 1;
                int seen = peak.load();
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
                arrivals.release();
                gate.acquire();
                active.fetch_sub(1);
            }));
        }
        queue.addOperations(operations, false);
        for (int round = 0; round < 12 / c.maxCount; ++round) {
            // Exactly maxCount operations arrive before any is let go.
            ASSERT_TRUE(arrivals.tryAcquire(c.maxCount, orvtest::kEventWaitMs)) << c.maxCount;
            EXPECT_EQ(active.load(), c.maxCount);
            gate.release(c.maxCount);
        }
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(peak.load(), c.expectedPeak) << c.maxCount;
    }
}

TEST(OperationQueue, SerialQueueRunsInOrderOfAddingAtEqualPriority)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    EventLog log;
    std::vector<std::shared_ptr<Operation>> operations;
    for (int i = 0; i < 50; ++i)
        operations.push_back(BlockOperation::make([&, i] { log.add(QString::number(i)); }));
    queue.addOperations(operations, true);
    QStringList expected;
    for (int i = 0; i < 50; ++i)
        expected << QString::number(i);
    EXPECT_EQ(log.events(), expected);
}

TEST(OperationQueue, HigherPriorityStartsFirstAmongReadyOperations)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    queue.setSuspended(true);
    EventLog log;
    const std::vector<std::pair<QString, Operation::QueuePriority>> table = {
        {QStringLiteral("low"), Operation::QueuePriority::Low},
        {QStringLiteral("normal"), Operation::QueuePriority::Normal},
        {QStringLiteral("very high"), Operation::QueuePriority::VeryHigh},
        {QStringLiteral("high"), Operation::QueuePriority::High},
        {QStringLiteral("normal 2"), Operation::QueuePriority::Normal},
    };
    for (const auto& [name, priority] : table) {
        auto operation = BlockOperation::make([&log, name = name] { log.add(name); });
        operation->setQueuePriority(priority);
        queue.addOperation(operation);
    }
    EXPECT_EQ(queue.operationCount(), 5);
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log.events(),
              (QStringList{QStringLiteral("very high"), QStringLiteral("high"), QStringLiteral("normal"), QStringLiteral("normal 2"),
                           QStringLiteral("low")}));
}

TEST(OperationQueue, SuspensionHoldsBackNewStartsButNotRunningWork)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    QSemaphore started, gate;
    std::atomic<bool> laterRan{false};
    auto running = gatedOperation(started, gate);
    queue.addOperation(running);
    ASSERT_TRUE(started.tryAcquire(1, orvtest::kEventWaitMs));
    queue.setSuspended(true);
    queue.addOperationWithBlock([&] { laterRan.store(true); });
    gate.release();
    running->waitUntilFinished();
    EXPECT_EQ(queue.operationCount(), 1);
    EXPECT_FALSE(laterRan.load());
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(laterRan.load());
}

TEST(OperationQueue, CancelAllOperationsCancelsPendingAndRunning)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    QSemaphore started, gate;
    std::atomic<bool> pendingWorked{false};
    std::atomic<bool> runningSawCancel{false};
    std::shared_ptr<BlockOperation> running;
    running = BlockOperation::make([&] {
        started.release();
        gate.acquire();
        runningSawCancel.store(running->isCancelled());
    });
    auto pending = BlockOperation::make([&] { pendingWorked.store(true); });
    queue.addOperations({running, pending}, false);
    ASSERT_TRUE(started.tryAcquire(1, orvtest::kEventWaitMs));
    queue.cancelAllOperations();
    gate.release();
    queue.waitUntilAllOperationsAreFinished();
    running.reset();
    EXPECT_TRUE(runningSawCancel.load());
    EXPECT_FALSE(pendingWorked.load());
    EXPECT_TRUE(pending->isCancelled());
}

TEST(OperationQueue, OperationsRunOnTheUnderlyingDispatchQueue)
{
    OperationQueue queue;
    DispatchQueue lane = DispatchQueue::serial(QStringLiteral("test.operations.lane"));
    queue.setUnderlyingQueue(lane);
    std::atomic<bool> onLane{false};
    queue.addOperationWithBlock([&] { onLane.store(lane.isCurrent()); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(onLane.load());
}

TEST(OperationQueue, MainQueueRunsOperationsOnTheMainThread)
{
    std::atomic<bool> onMain{false};
    std::atomic<bool> done{false};
    OperationQueue::mainQueue()->addOperationWithBlock([&] {
        onMain.store(DispatchQueue::isMainThread());
        done.store(true);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, orvtest::kEventWaitMs));
    EXPECT_TRUE(onMain.load());
}

TEST(OperationQueue, QueueFinishesItsOperationsAfterItsOwnerLetsItGo)
{
    QSemaphore started, gate;
    auto first = gatedOperation(started, gate);
    auto second = BlockOperation::make([] {});
    {
        auto queue = std::make_unique<OperationQueue>();
        queue->setMaxConcurrentOperationCount(1);
        queue->addOperations({first, second}, false);
        ASSERT_TRUE(started.tryAcquire(1, orvtest::kEventWaitMs));
    }
    gate.release();
    second->waitUntilFinished();
    EXPECT_TRUE(second->isFinished());
}

TEST(OperationQueue, OperationCannotJoinTwoQueues)
{
    OperationQueue a, b;
    a.setSuspended(true);
    auto operation = BlockOperation::make([] {});
    a.addOperation(operation);
    orvtest::LogCapture log;
    b.addOperation(operation);
    EXPECT_EQ(b.operationCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("already in a queue")));
    a.setSuspended(false);
    a.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueue, AssociatedValuesAreKeyedByIdentity)
{
    static const char keyA = 0, keyB = 0;
    auto operation = BlockOperation::make([] {});
    operation->setAssociatedValue(&keyA, QStringLiteral("group"));
    EXPECT_EQ(operation->associatedValue(&keyA).toString(), QStringLiteral("group"));
    EXPECT_FALSE(operation->associatedValue(&keyB).isValid());
    operation->setAssociatedValue(&keyA, QVariant());
    EXPECT_FALSE(operation->associatedValue(&keyA).isValid());
}
