/*
 * Keeps a list of waiting and running operations and passes the ready ones to a dispatch queue
 * within a concurrency limit. The state lives in Shared, which dispatched closures and operation
 * callbacks can reach after the OperationQueue itself is gone. Adding, finishing, a readiness
 * change, resuming or a new limit leads to a pass of schedule(). An operation stays listed from
 * add() until its finish() calls operationFinished(), which frees the slot and schedules again.
 * The lock order is the queue mutex first, then an operation's mutex.
 */
#include "platform/OperationQueue.h"

#include "platform/LogCategory.h"

#include <QtDebug>

#include <climits>
#include <condition_variable>
#include <mutex>

namespace orv {

struct OperationQueue::Shared : std::enable_shared_from_this<OperationQueue::Shared> {
    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started = false;
    };

    mutable std::mutex mutex;
    mutable std::condition_variable emptied;
    std::vector<Entry> entries;
    // Counts the entries with `started` set, so it includes blocks still waiting in the dispatch
    // queue.
    int running = 0;
    int maxCount = DefaultMaxConcurrentOperationCount;
    bool suspended = false;
    QString name;
    DispatchQueue underlying;
    std::shared_ptr<Shared> keepAliveWhileBusy;

    // Picks the ready operations that may start now and hands them to the dispatch queue.
    void schedule()
    {
        std::vector<std::shared_ptr<Operation>> toStart;
        DispatchQueue queue;
        {
            std::lock_guard lock(mutex);
            if (suspended)
                return;
            // Zero is a real limit and starts nothing; only a negative count means unlimited.
            const int limit = maxCount < 0 ? INT_MAX : maxCount;
            while (running < limit) {
                Entry* best = nullptr;
                for (Entry& entry : entries) {
                    if (entry.started || !entry.operation->isReady())
                        continue;
                    // Strictly greater keeps the earlier entry on a tie: with priorities 0, 4, 4
                    // and a limit of one, the second entry starts first, then the third, then the
                    // first.
                    if (!best || entry.operation->queuePriority() > best->operation->queuePriority())
                        best = &entry;
                }
                if (!best)
                    break;
                best->started = true;
                ++running;
                toStart.push_back(best->operation);
            }
            queue = underlying.isNull() ? DispatchQueue::global() : underlying;
        }
        // The closure holds both the state and the operation, so neither dies before start()
        // returns, although operationFinished() erases the entry in the middle of it.
        for (const std::shared_ptr<Operation>& operation : toStart)
            queue.async([self = shared_from_this(), operation] { operation->start(); });
    }

    void operationFinished(Operation& operation)
    {
        std::shared_ptr<Shared> releasedKeepAlive;
        {
            std::lock_guard lock(mutex);
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it->operation.get() != &operation)
                    continue;
                // An operation started by a direct start() call while still waiting here never
                // took a slot.
                if (it->started)
                    --running;
                entries.erase(it);
                break;
            }
            if (entries.empty()) {
                // Moved to a local outside the lock scope, so the self-reference is dropped on
                // return and not while the mutex is held.
                releasedKeepAlive = std::move(keepAliveWhileBusy);
                emptied.notify_all();
            }
        }
        schedule();
    }

    bool add(const std::shared_ptr<Operation>& operation)
    {
        // Weak, because the operation stores these callbacks and the entries hold the operation;
        // strong references would form a cycle.
        std::weak_ptr<Shared> weakSelf = weak_from_this();
        const bool attached = operation->attachToQueue(
            [weakSelf] {
                if (auto self = weakSelf.lock())
                    self->schedule();
            },
            [weakSelf](Operation& finished) {
                if (auto self = weakSelf.lock())
                    self->operationFinished(finished);
            });
        if (!attached) {
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("OperationQueue %1: operation %2 is already in a queue or started").arg(name, operation->description());
            return false;
        }
        std::lock_guard lock(mutex);
        if (entries.empty())
            keepAliveWhileBusy = shared_from_this();
        entries.push_back(Entry{operation, false});
        return true;
    }
};

OperationQueue::OperationQueue() : m_shared(std::make_shared<Shared>()) {}

// Neither waits nor cancels: with entries left, Shared lives on until they finish.
OperationQueue::~OperationQueue() = default;

std::shared_ptr<OperationQueue> OperationQueue::mainQueue()
{
    // Never destroyed, like the main dispatch queue it runs on.
    static const auto* queue = new std::shared_ptr<OperationQueue>([] {
        auto q = std::make_shared<OperationQueue>();
        q->setName(QStringLiteral("main"));
        q->setUnderlyingQueue(DispatchQueue::main());
        q->setMaxConcurrentOperationCount(1);
        return q;
    }());
    return *queue;
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation)
{
    if (!operation)
        return;
    if (m_shared->add(operation))
        m_shared->schedule();
}

// Listing the batch before scheduling lets priority decide across it: on an idle serial queue,
// Normal followed by High starts High first. Null and refused operations are skipped and not
// waited for.
void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished)
{
    std::vector<std::shared_ptr<Operation>> added;
    for (const std::shared_ptr<Operation>& operation : operations) {
        if (operation && m_shared->add(operation))
            added.push_back(operation);
    }
    m_shared->schedule();
    if (waitUntilFinished) {
        for (const std::shared_ptr<Operation>& operation : added)
            operation->waitUntilFinished();
    }
}

void OperationQueue::addOperationWithBlock(std::function<void()> block)
{
    if (block)
        addOperation(BlockOperation::make(std::move(block)));
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(m_shared->mutex);
    std::vector<std::shared_ptr<Operation>> result;
    result.reserve(m_shared->entries.size());
    for (const Shared::Entry& entry : m_shared->entries)
        result.push_back(entry.operation);
    return result;
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return static_cast<int>(m_shared->entries.size());
}

// Works on a copy, since cancel() leads back to schedule(), which needs the queue mutex. With A
// running and B and C waiting in a serial queue, C and B are marked before A.
void OperationQueue::cancelAllOperations()
{
    // Latest first: an operation that ends because it was cancelled frees its place at once, and
    // the next one must already be cancelled by then, or it starts before the loop reaches it.
    const auto all = operations();
    for (auto operation = all.rbegin(); operation != all.rend(); ++operation)
        (*operation)->cancel();
}

// Entries are removed after their completion blocks, so those have run when this returns.
// Suspended or unready entries count too and keep it blocked.
void OperationQueue::waitUntilAllOperationsAreFinished() const
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->emptied.wait(lock, [this] { return m_shared->entries.empty(); });
}

bool OperationQueue::waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->emptied.wait_for(lock, timeout, [this] { return m_shared->entries.empty(); });
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->maxCount;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->maxCount = count < 0 ? DefaultMaxConcurrentOperationCount : count;
    }
    // A raised limit can start waiting entries now. A lowered one stops nothing: with 4 running
    // and a new limit of 2, nothing starts until `running` drops to 1.
    m_shared->schedule();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->suspended;
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->suspended = suspended;
    }
    // Resuming needs this pass to start what became ready meanwhile; when suspending, schedule()
    // returns at once and blocks already dispatched still run.
    m_shared->schedule();
}

QString OperationQueue::name() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->name;
}

void OperationQueue::setName(const QString& name)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->name = name;
}

DispatchQueue OperationQueue::underlyingQueue() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->underlying;
}

// Applies to entries picked later; blocks already dispatched stay where they are, and no pass is
// triggered.
void OperationQueue::setUnderlyingQueue(const DispatchQueue& queue)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->underlying = queue;
}

} // namespace orv
