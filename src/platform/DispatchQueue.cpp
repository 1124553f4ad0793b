#include "platform/DispatchQueue.h"

#include "platform/DispatchGroup.h"
#include "platform/DispatchTimer.h"
#include "platform/DispatchWorkItem.h"
#include "platform/DispatchWorkerPool.h"
#include "platform/LogCategory.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QtDebug>

#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

// How blocks move: a block submitted to a queue waits in that queue's FIFO until the queue
// admits it (not suspended, a free place, barrier rules). Once admitted it moves on to the FIFO
// of the queue's target, and so on; when the last queue of the chain admits it, it runs on the
// thread pool (or the main thread). Each admitted block holds a place in every queue of its
// chain until it finishes, which is how a barrier on a target waits for the blocks of the
// queues that target it. One scheduler lock guards every queue's bookkeeping.

namespace orv {

namespace {
struct DispatchItem;
using ItemPtr = std::shared_ptr<DispatchItem>;
} // namespace

struct DispatchQueue::State {
    QString label;
    int width = 1; // places for blocks running at once: 1 serial, INT_MAX concurrent
    bool isMain = false;
    bool isGlobal = false;
    // Everything below is guarded by the scheduler lock.
    std::shared_ptr<State> target;
    std::deque<ItemPtr> fifo;
    int running = 0;
    bool barrierRunning = false;
    int suspendCount = 0;
};

namespace {

using StatePtr = std::shared_ptr<DispatchQueue::State>;

// A caller of sync waits on this until its block may run on the calling thread (or, on the
// main queue, until the main thread has run it).
struct SyncWaiter {
    enum class Phase {
        Waiting,
        RunHere,
        Done
    };
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Waiting;

    void set(Phase next)
    {
        std::lock_guard lock(mutex);
        phase = next;
        changed.notify_all();
    }
    Phase waitForChange()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return phase != Phase::Waiting; });
        return phase;
    }
};

struct DispatchItem {
    std::function<void()> block;
    bool barrier = false;
    // While it runs: the item this thread was running when it started (see innermostRunningItem).
    DispatchItem* runningInside = nullptr;
    bool holdsBarrier = false; // admitted as a barrier by its first queue
    std::vector<StatePtr> chain; // queues that admitted it, submission queue first
    std::shared_ptr<SyncWaiter> waiter;
};

std::mutex& schedulerMutex()
{
    static std::mutex* mutex = new std::mutex; // outlives every detached worker
    return *mutex;
}

// The innermost block running on this thread; each running item names the one it runs inside.
// A plain pointer, not a container: the chain must still work for blocks run while the thread's
// (or at exit, the process's) thread-local objects are being destroyed, e.g. a static object's
// destructor that waits on a queue.
thread_local DispatchItem* innermostRunningItem = nullptr;

bool actsAsBarrier(const DispatchQueue::State& queue, const DispatchItem& item)
{
    return item.barrier && item.chain.empty() && !queue.isGlobal;
}

bool admits(const DispatchQueue::State& queue, const DispatchItem& item)
{
    if (queue.suspendCount > 0)
        return false;
    if (actsAsBarrier(queue, item))
        return queue.running == 0;
    return !queue.barrierRunning && queue.running < queue.width;
}

// Moves admitted blocks down the chain; blocks that reach the end land in `ready`.
void pump(const StatePtr& queue, std::vector<ItemPtr>& ready)
{
    while (!queue->fifo.empty() && admits(*queue, *queue->fifo.front())) {
        ItemPtr item = std::move(queue->fifo.front());
        queue->fifo.pop_front();
        if (actsAsBarrier(*queue, *item)) {
            queue->barrierRunning = true;
            item->holdsBarrier = true;
        }
        ++queue->running;
        item->chain.push_back(queue);
        if (queue->target) {
            queue->target->fifo.push_back(item);
            pump(queue->target, ready);
        } else {
            ready.push_back(std::move(item));
        }
    }
}

void dispatchReady(std::vector<ItemPtr>& ready);

void finish(const ItemPtr& item)
{
    std::vector<ItemPtr> ready;
    {
        std::lock_guard lock(schedulerMutex());
        for (const StatePtr& queue : item->chain)
            --queue->running;
        if (item->holdsBarrier)
            item->chain.front()->barrierRunning = false;
        for (auto it = item->chain.rbegin(); it != item->chain.rend(); ++it)
            pump(*it, ready);
        item->chain.clear();
    }
    dispatchReady(ready);
}

void runBlockReportingExceptions(const std::function<void()>& block, const QString& label)
{
    try {
        if (block)
            block();
    } catch (const std::exception& exception) {
        qCWarning(orvPlatformLog).noquote()
            << QStringLiteral("Exception in a block of queue \"%1\": %2").arg(label, QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        qCWarning(orvPlatformLog).noquote() << QStringLiteral("Exception in a block of queue \"%1\"").arg(label);
    }
}

void runItem(const ItemPtr& item)
{
    item->runningInside = innermostRunningItem;
    innermostRunningItem = item.get();
    runBlockReportingExceptions(item->block, item->chain.front()->label);
    innermostRunningItem = item->runningInside;
    item->runningInside = nullptr;
    item->block = nullptr;
    const std::shared_ptr<SyncWaiter> waiter = item->waiter;
    finish(item);
    if (waiter)
        waiter->set(SyncWaiter::Phase::Done);
}

void dispatchReady(std::vector<ItemPtr>& ready)
{
    for (ItemPtr& item : ready) {
        if (item->chain.back()->isMain) {
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) {
                qCWarning(orvPlatformLog, "DispatchQueue: no application object runs the main queue; block dropped");
                item->block = nullptr;
                finish(item);
                if (item->waiter)
                    item->waiter->set(SyncWaiter::Phase::Done);
                continue;
            }
            QMetaObject::invokeMethod(
                app, [item] { runItem(item); }, Qt::QueuedConnection);
        } else if (item->waiter) {
            item->waiter->set(SyncWaiter::Phase::RunHere);
        } else {
            DispatchWorkerPool::shared().post([item] { runItem(item); });
        }
    }
    ready.clear();
}

bool threadHolds(const DispatchQueue::State* queue)
{
    for (const DispatchItem* item = innermostRunningItem; item; item = item->runningInside) {
        for (const StatePtr& held : item->chain) {
            if (held.get() == queue)
                return true;
        }
    }
    return false;
}

bool endsAtMain(const DispatchQueue::State& queue)
{
    std::lock_guard lock(schedulerMutex());
    const DispatchQueue::State* end = &queue;
    while (end->target)
        end = end->target.get();
    return end->isMain;
}

StatePtr makeState(const QString& label, int width)
{
    auto state = std::make_shared<DispatchQueue::State>();
    state->label = label;
    state->width = width;
    return state;
}

} // namespace

DispatchQueue DispatchQueue::serial(const QString& label, const DispatchQueue& target)
{
    DispatchQueue queue(makeState(label, 1));
    if (!target.isNull())
        queue.setTarget(target);
    return queue;
}

DispatchQueue DispatchQueue::concurrent(const QString& label, const DispatchQueue& target)
{
    DispatchQueue queue(makeState(label, INT_MAX));
    if (!target.isNull())
        queue.setTarget(target);
    return queue;
}

DispatchQueue DispatchQueue::main()
{
    // Never destroyed: detached pool threads may still refer to it while the process exits.
    static const StatePtr* state = new StatePtr([] {
        StatePtr s = makeState(QStringLiteral("main"), 1);
        s->isMain = true;
        return s;
    }());
    return DispatchQueue(*state);
}

DispatchQueue DispatchQueue::global()
{
    static const StatePtr* state = new StatePtr([] {
        StatePtr s = makeState(QStringLiteral("global"), INT_MAX);
        s->isGlobal = true;
        return s;
    }());
    return DispatchQueue(*state);
}

QString DispatchQueue::label() const
{
    return m_state ? m_state->label : QString();
}

bool DispatchQueue::isSerial() const
{
    return m_state && m_state->width == 1;
}

bool DispatchQueue::isMain() const
{
    return m_state && m_state->isMain;
}

bool DispatchQueue::setTarget(const DispatchQueue& target) const
{
    if (!m_state || m_state->isMain || m_state->isGlobal)
        return false;
    std::vector<ItemPtr> ready;
    {
        std::lock_guard lock(schedulerMutex());
        for (State* up = target.m_state.get(); up; up = up->target.get()) {
            if (up == m_state.get()) {
                qCWarning(orvPlatformLog).noquote()
                    << QStringLiteral("DispatchQueue: target of \"%1\" would form a cycle").arg(m_state->label);
                return false;
            }
        }
        m_state->target = target.m_state;
        pump(m_state, ready);
    }
    dispatchReady(ready);
    return true;
}

DispatchQueue DispatchQueue::target() const
{
    if (!m_state)
        return {};
    std::lock_guard lock(schedulerMutex());
    return DispatchQueue(m_state->target);
}

void DispatchQueue::submit(std::function<void()> block, bool barrier) const
{
    if (!m_state)
        return;
    auto item = std::make_shared<DispatchItem>();
    item->block = std::move(block);
    item->barrier = barrier;
    std::vector<ItemPtr> ready;
    {
        std::lock_guard lock(schedulerMutex());
        m_state->fifo.push_back(std::move(item));
        pump(m_state, ready);
    }
    dispatchReady(ready);
}

void DispatchQueue::submitAndWait(const std::function<void()>& block, bool barrier) const
{
    if (!m_state)
        return;
    // Already running on this queue, or on the main thread for the main queue: run at once.
    if (threadHolds(m_state.get()) || (isMainThread() && endsAtMain(*m_state))) {
        runBlockReportingExceptions(block, m_state->label);
        return;
    }
    auto item = std::make_shared<DispatchItem>();
    item->block = block;
    item->barrier = barrier;
    item->waiter = std::make_shared<SyncWaiter>();
    const std::shared_ptr<SyncWaiter> waiter = item->waiter;
    std::vector<ItemPtr> ready;
    {
        std::lock_guard lock(schedulerMutex());
        m_state->fifo.push_back(item);
        pump(m_state, ready);
    }
    dispatchReady(ready);
    if (waiter->waitForChange() == SyncWaiter::Phase::RunHere)
        runItem(item);
}

void DispatchQueue::async(std::function<void()> block) const
{
    submit(std::move(block), false);
}

void DispatchQueue::async(const DispatchWorkItem& item) const
{
    submit([item] { item.perform(); }, false);
}

void DispatchQueue::async(const DispatchGroup& group, std::function<void()> block) const
{
    group.enter();
    submit(
        [group, block = std::move(block)] {
            struct Leave {
                const DispatchGroup& group;
                ~Leave() { group.leave(); }
            } leave{group};
            block();
        },
        false);
}

void DispatchQueue::asyncBarrier(std::function<void()> block) const
{
    submit(std::move(block), true);
}

void DispatchQueue::sync(const std::function<void()>& block) const
{
    submitAndWait(block, false);
}

void DispatchQueue::syncBarrier(const std::function<void()>& block) const
{
    submitAndWait(block, true);
}

DispatchWorkItem DispatchQueue::asyncAfter(double seconds, std::function<void()> block) const
{
    DispatchWorkItem item(std::move(block));
    asyncAfter(seconds, item);
    return item;
}

void DispatchQueue::asyncAfter(double seconds, const DispatchWorkItem& item) const
{
    if (!m_state)
        return;
    const auto delay = std::chrono::duration_cast<DispatchTimer::Clock::duration>(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    DispatchTimer::shared().schedule(DispatchTimer::Clock::now() + delay, [queue = *this, item] {
        if (!item.isCancelled())
            queue.async(item);
    });
}

void DispatchQueue::suspend() const
{
    if (!m_state || m_state->isGlobal)
        return;
    std::lock_guard lock(schedulerMutex());
    ++m_state->suspendCount;
}

void DispatchQueue::resume() const
{
    if (!m_state || m_state->isGlobal)
        return;
    std::vector<ItemPtr> ready;
    {
        std::lock_guard lock(schedulerMutex());
        if (m_state->suspendCount == 0) {
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("DispatchQueue: resume of \"%1\", which is not suspended").arg(m_state->label);
            return;
        }
        if (--m_state->suspendCount == 0)
            pump(m_state, ready);
    }
    dispatchReady(ready);
}

bool DispatchQueue::isSuspended() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(schedulerMutex());
    return m_state->suspendCount > 0;
}

bool DispatchQueue::isCurrent() const
{
    if (!m_state)
        return false;
    if (m_state->isMain && isMainThread())
        return true;
    return threadHolds(m_state.get());
}

bool DispatchQueue::isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace orv
