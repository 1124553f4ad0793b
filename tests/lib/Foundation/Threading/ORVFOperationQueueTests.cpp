/*
 * Checks an operation queue that adds barriers, groups, single-instance operations and redirected
 * completions to a plain one. Semaphores and suspension bring the queue into a known state before
 * the test acts, so the results do not hang on timing. Work records what it did in an event log or
 * in atomics, and the test reads them after waiting for the queue. Blocks capture locals by
 * reference, so a test must wait for its operations before it returns.
 */
#include "Foundation/Threading/NSOperation_ORVFOperationQueue.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "Foundation/Threading/ORVFOperationQueueBehaviors.h"
#include "support/EventLog.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using orv::BlockOperation;
using orv::DispatchQueue;
using orv::Operation;
using OperationPtr = std::shared_ptr<Operation>;

namespace {

// Upper limit in milliseconds for semaphore waits, so that an operation that never starts fails
// the test instead of hanging it.
constexpr int WaitMs = 10000;

using orvtest::EventLog;

// An operation that waits at a gate and carries a single-instance identifier.
class SingleInstanceOperation : public Operation, public ORVFOperationQueueBehaviors {
public:
    // The log and the semaphores are borrowed and must outlive the run. Without a semaphore the
    // matching step is skipped, and the operation runs straight through.
    SingleInstanceOperation(QString id, EventLog& log, QString name, QSemaphore* started = nullptr, QSemaphore* gate = nullptr)
        : m_id(std::move(id)), m_log(log), m_started(started), m_gate(gate)
    {
        setName(std::move(name));
    }
    QString enqueuedSingleInstanceID() const override { return m_id; }

protected:
    void main() override
    {
        // Signalling before blocking lets the test wait until the operation has surely begun and
        // then act while it is held at the gate.
        if (m_started)
            m_started->release();
        if (m_gate)
            m_gate->acquire();
        // Cancelling does not interrupt main. The flag is read after the gate, so a cancel that
        // arrived during the wait shows up in the log.
        m_log.add(name() + (isCancelled() ? QStringLiteral(" saw cancel") : QStringLiteral(" ran")));
    }

private:
    QString m_id;
    EventLog& m_log;
    QSemaphore* m_started;
    QSemaphore* m_gate;
};

// Without a target queue, completions run on the thread that finishes the operation.
std::shared_ptr<ORVFOperationQueue> makeQueue(std::shared_ptr<orv::OperationQueue> target = nullptr)
{
    return std::make_shared<ORVFOperationQueue>(std::move(target));
}

} // namespace

TEST(ORVFOperationQueue, SingleInstanceOperationCancelsQueuedAndRunningNamesakesButNotItself)
{
    auto queue = makeQueue();
    // With a single slot, the operation held at the gate keeps the others queued, and the log
    // order is fixed.
    queue->setMaxConcurrentOperationCount(1);
    EventLog log;
    QSemaphore started, gate;
    auto running = std::make_shared<SingleInstanceOperation>(QStringLiteral("sync"), log, QStringLiteral("running"), &started, &gate);
    auto queued = std::make_shared<SingleInstanceOperation>(QStringLiteral("sync"), log, QStringLiteral("queued"));
    auto other = std::make_shared<SingleInstanceOperation>(QStringLiteral("refresh"), log, QStringLiteral("other"));
    queue->addOperation(running);
    // Without this wait the first operation might still be queued, and the cancelling of a running
    // one would go untested.
    ASSERT_TRUE(started.tryAcquire(1, WaitMs));
    queue->addOperation(queued);
    queue->addOperation(other);
    auto latest = std::make_shared<SingleInstanceOperation>(QStringLiteral("sync"), log, QStringLiteral("latest"));
    queue->addOperation(latest);
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_FALSE(other->isCancelled());
    EXPECT_FALSE(latest->isCancelled());
    gate.release();
    queue->waitUntilAllOperationsAreFinished();
    // "queued" leaves no entry because it was cancelled before its start, so its main never ran.
    // "other" has a different ID and is spared.
    EXPECT_EQ(log.events(), (QStringList{QStringLiteral("running saw cancel"), QStringLiteral("other ran"), QStringLiteral("latest ran")}));
}

TEST(ORVFOperationQueue, BatchEnqueuesOnlyTheLastOfEachSingleInstanceID)
{
    auto queue = makeQueue();
    EventLog log;
    auto first = std::make_shared<SingleInstanceOperation>(QStringLiteral("sync"), log, QStringLiteral("first"));
    auto plain = BlockOperation::make([&] { log.add(QStringLiteral("plain ran")); });
    auto second = std::make_shared<SingleInstanceOperation>(QStringLiteral("sync"), log, QStringLiteral("second"));
    std::atomic<bool> firstCompletion{false};
    first->setCompletionBlock([&] { firstCompletion.store(true); });
    // The true makes the call wait for the batch, so the log is complete when it is read.
    queue->addOperations({first, plain, second}, true);
    QStringList events = log.events();
    // The two operations may run side by side, so the log is sorted before comparing.
    events.sort();
    EXPECT_EQ(events, (QStringList{QStringLiteral("plain ran"), QStringLiteral("second ran")}));
    EXPECT_FALSE(firstCompletion.load());
    // An operation replaced within its batch is never enqueued. It neither finishes nor is
    // cancelled and its completion is not called, so nothing may wait for it.
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(first->isCancelled());
}

TEST(ORVFOperationQueue, PauseRunsAfterEarlierOperationsAndHoldsBackLaterOnes)
{
    auto queue = makeQueue();
    // Suspending first lets the test queue everything and inspect the dependencies before anything
    // can run.
    queue->setSuspended(true);
    EventLog log;
    QSemaphore earlierStarted, earlierGate;
    std::atomic<bool> pauseRunning{false};
    std::atomic<bool> laterOverlapped{false};
    auto earlier = BlockOperation::make([&] {
        earlierStarted.release();
        earlierGate.acquire();
        log.add(QStringLiteral("earlier end"));
    });
    queue->addOperation(earlier);
    queue->pauseQueueWithBlock([&] {
        pauseRunning.store(true);
        log.add(QStringLiteral("pause"));
        // Yielding while the flag is set gives a wrongly released operation a chance to run and be
        // noticed.
        std::this_thread::yield();
        pauseRunning.store(false);
    });
    std::vector<OperationPtr> later;
    for (int i = 0; i < 5; ++i) {
        later.push_back(BlockOperation::make([&] {
            if (pauseRunning.load())
                laterOverlapped.store(true);
            log.add(QStringLiteral("later"));
        }));
    }
    // Later work enters as a single operation, a block, a batch and a group member, because each
    // way of adding has to respect the barrier.
    queue->addOperation(later[0]);
    queue->addOperationWithBlock([&] { log.add(QStringLiteral("later")); });
    queue->addOperations({later[1], later[2]}, false);
    queue->addOperation(later[3], QStringLiteral("view"), nullptr);
    // The barrier works through dependencies: an operation added after it depends on it, and on
    // nothing else here.
    EXPECT_TRUE(later[0]->dependencies().size() == 1 && orvfIsBarrierOperation(*later[0]->dependencies().front()));

    queue->setSuspended(false);
    // The earlier operation is not held back by the pause queued after it.
    ASSERT_TRUE(earlierStarted.tryAcquire(1, WaitMs));
    // The earlier operation still waits at its gate, so the pause cannot have run yet.
    EXPECT_FALSE(log.events().contains(QStringLiteral("pause")));
    earlierGate.release();
    queue->waitUntilAllOperationsAreFinished();

    const QStringList events = log.events();
    // One earlier entry, one pause and five later ones. The order among the later ones is left
    // open, which is why they share one text.
    ASSERT_EQ(events.size(), 7);
    EXPECT_EQ(events[0], QStringLiteral("earlier end"));
    EXPECT_EQ(events[1], QStringLiteral("pause"));
    EXPECT_EQ(events.mid(2), QStringList(5, QStringLiteral("later")));
    EXPECT_FALSE(laterOverlapped.load());

    // A finished barrier no longer holds back later additions.
    auto afterwards = BlockOperation::make([] {});
    queue->addOperation(afterwards);
    EXPECT_TRUE(afterwards->dependencies().empty());
    afterwards->waitUntilFinished();
}

TEST(ORVFOperationQueue, BarriersNeverOverlapOtherWorkUnderLoad)
{
    auto queue = makeQueue();
    std::atomic<int> active{0};
    std::atomic<bool> barrierActive{false};
    std::atomic<int> violations{0};
    std::atomic<int> barriers{0};
    auto addWork = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // Work raises its counter before it reads the flag, and the barrier sets its flag
            // before it reads the counter. With either order reversed, both could read the old
            // value and an overlap would go uncounted.
            queue->addOperationWithBlock([&] {
                active.fetch_add(1);
                if (barrierActive.load())
                    violations.fetch_add(1);
                std::this_thread::yield();
                active.fetch_sub(1);
            });
        }
    };
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p) {
        producers.emplace_back([&] {
            for (int round = 0; round < 10; ++round) {
                addWork(10);
                queue->pauseQueueWithBlock([&] {
                    barrierActive.store(true);
                    if (active.load() != 0)
                        violations.fetch_add(1);
                    std::this_thread::yield();
                    if (active.load() != 0)
                        violations.fetch_add(1);
                    barrierActive.store(false);
                    barriers.fetch_add(1);
                });
            }
        });
    }
    // The producers must be done before the queue is waited for, or they could add more work after
    // the wait has returned.
    for (std::thread& producer : producers)
        producer.join();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(violations.load(), 0);
    // Three producers with ten rounds each give 30 barriers among 300 ordinary operations.
    EXPECT_EQ(barriers.load(), 30);
}

TEST(ORVFOperationQueue, GroupCompletionReportsHowEachMemberEnded)
{
    auto queue = makeQueue();
    queue->setSuspended(true);
    EventLog log;
    std::map<QString, bool> finished;
    std::mutex finishedMutex;
    auto completion = [&](const OperationPtr& operation, bool didFinish) {
        log.add(operation->name() + QStringLiteral(" group completion"));
        // The two operations may complete on different threads, so writes to the map need the
        // lock.
        std::lock_guard lock(finishedMutex);
        finished[operation->name()] = didFinish;
    };
    auto cancelled = BlockOperation::make([] {});
    cancelled->setName(QStringLiteral("cancelled"));
    cancelled->setCompletionBlock([&] { log.add(QStringLiteral("cancelled own completion")); });
    auto kept = BlockOperation::make([] {});
    kept->setName(QStringLiteral("kept"));
    auto ungrouped = BlockOperation::make([] {});
    queue->addOperation(cancelled, QStringLiteral("chart"), completion);
    queue->addOperation(kept, QStringLiteral("register"), completion);
    queue->addOperation(ungrouped);
    EXPECT_EQ(orvfGroupID(*cancelled), QStringLiteral("chart"));

    // A group that no operation belongs to cancels nothing. The queue is still suspended, so the
    // cancel below reaches its operation before the start.
    queue->cancelAllOperationsForGroup(QStringLiteral("no such group"));
    EXPECT_FALSE(cancelled->isCancelled());
    EXPECT_FALSE(kept->isCancelled());
    queue->cancelAllOperationsForGroup(QStringLiteral("chart"));
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_FALSE(kept->isCancelled());
    EXPECT_FALSE(ungrouped->isCancelled());

    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    // A cancelled member still gets its group completion, with false. The at() call throws if a
    // completion was never delivered.
    EXPECT_FALSE(finished.at(QStringLiteral("cancelled")));
    EXPECT_TRUE(finished.at(QStringLiteral("kept")));
    const QStringList events = log.events();
    // The operation's own completion comes first, and the group's completion follows it.
    EXPECT_LT(events.indexOf(QStringLiteral("cancelled own completion")), events.indexOf(QStringLiteral("cancelled group completion")));
    // The group ID is cleared once the operation has ended, so code that needs it later must keep
    // its own copy.
    EXPECT_TRUE(orvfGroupID(*cancelled).isNull());
    EXPECT_TRUE(orvfGroupID(*kept).isNull());
}

TEST(ORVFOperationQueue, CompletionsRunOnTheCompletingThreadOrOnTheTargetQueue)
{
    DispatchQueue workLane = DispatchQueue::serial(QStringLiteral("test.work"));
    DispatchQueue targetLane = DispatchQueue::serial(QStringLiteral("test.target"));
    auto target = std::make_shared<orv::OperationQueue>();
    target->setUnderlyingQueue(targetLane);

    struct Case {
        std::shared_ptr<orv::OperationQueue> target;
        bool onWorkLane;
        bool onTargetLane;
    };
    // Without a target both completions stay on the work lane; with one, both move to the target
    // lane.
    for (const Case& c : {Case{nullptr, true, false}, Case{target, false, true}}) {
        auto queue = makeQueue(c.target);
        queue->setUnderlyingQueue(workLane);
        std::atomic<bool> onWork{false}, onTarget{false}, groupOnTarget{false};
        QSemaphore done;
        auto operation = BlockOperation::make([] {});
        operation->setCompletionBlock([&] {
            onWork.store(workLane.isCurrent());
            onTarget.store(targetLane.isCurrent());
        });
        queue->addOperation(operation, QStringLiteral("group"), [&](const OperationPtr&, bool) {
            groupOnTarget.store(targetLane.isCurrent());
            // The group completion runs last, so releasing here means that the flags from the
            // operation's own completion are set too.
            done.release();
        });
        ASSERT_TRUE(done.tryAcquire(1, WaitMs));
        EXPECT_EQ(onWork.load(), c.onWorkLane);
        EXPECT_EQ(onTarget.load(), c.onTargetLane);
        EXPECT_EQ(groupOnTarget.load(), c.onTargetLane);
    }
}

TEST(ORVFOperationQueue, CompletionIsWrappedOnlyWhenLoggingOrAlreadySet)
{
    auto queue = makeQueue();
    // Suspension keeps the operations from running before their completion blocks are inspected.
    queue->setSuspended(true);
    auto bare = BlockOperation::make([] {});
    queue->addOperation(bare);
    EXPECT_FALSE(bare->completionBlock());

    queue->setLogsActivity(true);
    auto logged = BlockOperation::make([] {});
    queue->addOperation(logged);
    // With logging on, an operation that had no completion block gets one from the queue.
    EXPECT_TRUE(static_cast<bool>(logged->completionBlock()));
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
}

// The waiting call must not hold a lock that adding needs, or the adder would block on it while
// the batch waits for the adder.
TEST(ORVFOperationQueue, WaitingBatchLetsItsOperationsAddToTheSameQueue)
{
    auto queue = makeQueue();
    queue->setMaxConcurrentOperationCount(1);
    std::atomic<bool> nestedRan{false};
    auto adder = BlockOperation::make([&] { queue->addOperationWithBlock([&] { nestedRan.store(true); }); });
    auto plain = BlockOperation::make([] {});
    queue->addOperations({adder, plain}, true);
    EXPECT_TRUE(adder->isFinished());
    EXPECT_TRUE(plain->isFinished());
    // The nested operation is not a member of the batch, so it needs a wait of its own before the
    // flag is read.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(nestedRan.load());
}

TEST(ORVFOperationQueue, NullArgumentsAreIgnored)
{
    auto queue = makeQueue();
    // In a suspended queue an operation added by mistake would stay and show in the count.
    queue->setSuspended(true);
    std::atomic<bool> completionCalled{false};
    queue->addOperation(nullptr);
    queue->addOperations({}, true);
    queue->addOperations({nullptr}, true);
    queue->addOperationWithBlock(nullptr);
    queue->pauseQueueWithBlock(nullptr);
    queue->addOperation(nullptr, QStringLiteral("group"), [&](const OperationPtr&, bool) { completionCalled.store(true); });
    queue->cancelAllOperationsForGroup(QString());
    queue->cancelOperationForSingleInstanceID(QString());
    EXPECT_EQ(queue->operationCount(), 0);
    EXPECT_FALSE(completionCalled.load());
}

// Group and barrier marks can be set on an operation that was never added to a queue. A null text
// removes the group again, and a plain block operation has no single-instance ID.
TEST(ORVFOperationQueue, GroupAndBarrierValuesOnAnyOperation)
{
    auto operation = BlockOperation::make([] {});
    EXPECT_TRUE(orvfGroupID(*operation).isNull());
    EXPECT_FALSE(orvfIsBarrierOperation(*operation));
    orvfSetGroupID(*operation, QStringLiteral("view"));
    orvfSetIsBarrierOperation(*operation, true);
    EXPECT_EQ(orvfGroupID(*operation), QStringLiteral("view"));
    EXPECT_TRUE(orvfIsBarrierOperation(*operation));
    orvfSetGroupID(*operation, QString());
    orvfSetIsBarrierOperation(*operation, false);
    EXPECT_TRUE(orvfGroupID(*operation).isNull());
    EXPECT_FALSE(orvfIsBarrierOperation(*operation));
    EXPECT_TRUE(orvfSingleInstanceID(*operation).isNull());
}

TEST(ORVFOperationQueue, InternalSerialQueueCarriesTheLabel)
{
    auto queue = makeQueue();
    EXPECT_EQ(queue->internalDispatchQueue().label(), QStringLiteral("com.orvworks.foundation.ORVFOperationQueue"));
    EXPECT_TRUE(queue->internalDispatchQueue().isSerial());
    EXPECT_EQ(queue->targetQueue(), nullptr);
}
