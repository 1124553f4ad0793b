/*
 * Extends an operation queue with single-instance replacement, groups, barriers and completions
 * delivered on a target queue. An added operation first cancels queued ones with its
 * single-instance identifier, then has its completion wrapped, and finally enters the serial
 * section, where it is made dependent on queued barriers and enqueued. Barriers are added in the
 * same section, so scanning the queued operations and inserting form one step for both. A mutex
 * guards the dispatch queue and target queue members and is released before any work runs.
 */
#include "Foundation/Threading/ORVFOperationQueue.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Threading/NSOperation_ORVFOperationQueue.h"

#include <QHash>

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
}

ORVFOperationQueue::ORVFOperationQueue(std::shared_ptr<orv::OperationQueue> targetQueue)
    : m_internalDispatchQueue(orv::DispatchQueue::serial(QStringLiteral("com.orvworks.foundation.ORVFOperationQueue"))),
      m_targetQueue(std::move(targetQueue))
{
}

ORVFOperationQueue::~ORVFOperationQueue() = default;

QString ORVFOperationQueue::description() const
{
    const QString ownName = name();
    return ownName.isEmpty() ? QStringLiteral("ORVFOperationQueue") : ownName;
}

orv::DispatchQueue ORVFOperationQueue::internalDispatchQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_internalDispatchQueue;
}

void ORVFOperationQueue::setInternalDispatchQueue(const orv::DispatchQueue& queue)
{
    std::lock_guard lock(m_mutex);
    m_internalDispatchQueue = queue;
}

// Answers a shared copy, so the target stays alive for the caller even if another thread replaces
// it meanwhile.
std::shared_ptr<orv::OperationQueue> ORVFOperationQueue::targetQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_targetQueue;
}

void ORVFOperationQueue::setTargetQueue(std::shared_ptr<orv::OperationQueue> targetQueue)
{
    std::lock_guard lock(m_mutex);
    m_targetQueue = std::move(targetQueue);
}

// Copies the dispatch queue under the mutex and runs the work without it, so the work may use the
// locked accessors. With a null dispatch queue the work runs directly on the calling thread and
// nothing serialises it against other callers.
void ORVFOperationQueue::inSerialSection(const std::function<void()>& work) const
{
    const orv::DispatchQueue section = internalDispatchQueue();
    if (section.isNull())
        work();
    else
        section.sync(work);
}

void ORVFOperationQueue::addOperation(const OperationPtr& operation)
{
    if (!operation)
        return;
    const bool logs = logsActivity();
    if (logs)
        _ORVFDebugLog("ENQUEUING OPERATION: %1 (queue: %2)", operation->description(), description());

    // Runs before the new operation is enqueued; afterwards the search would find and cancel the
    // new one as well.
    const QString singleInstanceID = orvfSingleInstanceID(*operation);
    if (!singleInstanceID.isNull())
        cancelOperationForSingleInstanceID(singleInstanceID);

    // Wrapping comes before enqueuing, because an operation may start and finish as soon as it is
    // in the queue.
    if (logs || operation->completionBlock())
        wrapCompletion(operation, logs);

    // The base class method is named in full, since a plain call would enter this method again.
    inSerialSection([&] {
        makeOperationDependOnAllBarrierOperations(operation);
        orv::OperationQueue::addOperation(operation);
    });
}

// Replaces the completion block with one that logs if asked and then passes the earlier block to
// the target queue.
void ORVFOperationQueue::wrapCompletion(const OperationPtr& operation, bool logs)
{
    // The queue is held so that its target (read when the operation completes) stays reachable;
    // a queue not owned by a shared pointer hands over its target as it is now.
    std::shared_ptr<ORVFOperationQueue> queue = weak_from_this().lock();
    std::shared_ptr<orv::OperationQueue> targetNow = queue ? nullptr : targetQueue();
    const QString queueDescription = description();
    const Clock::time_point enqueued = Clock::now();
    // Held weakly because the operation owns this completion block; a strong pointer would make it
    // own itself.
    std::weak_ptr<orv::Operation> weakOperation = operation;
    std::function<void()> previous = operation->completionBlock();

    operation->setCompletionBlock([weakOperation, queue, targetNow, queueDescription, enqueued, logs, previous] {
        if (logs) {
            if (const OperationPtr completed = weakOperation.lock()) {
                // Measured from enqueuing, so the time spent waiting in the queue is included.
                const double seconds = std::chrono::duration<double>(Clock::now() - enqueued).count();
                if (completed->isCancelled())
                    _ORVFDebugLog("CANCELING OPERATION [%1]: %2 (queue: %3)", seconds, completed->description(), queueDescription);
                else
                    _ORVFDebugLog("FINISHING OPERATION [%1]: %2 (queue: %3)", seconds, completed->description(), queueDescription);
                (void)seconds; // the debug log discards its arguments unread
            }
        }
        if (!previous)
            return;
        // For a shared queue the target is read at completion, so a target set after enqueuing
        // still applies. Without any target the earlier block runs right here, on the thread that
        // delivers the completion.
        const std::shared_ptr<orv::OperationQueue> target = queue ? queue->targetQueue() : targetNow;
        if (target)
            target->addOperation(orv::BlockOperation::make(previous));
        else
            previous();
    });
}

void ORVFOperationQueue::addOperations(const std::vector<OperationPtr>& operations, bool waitUntilFinished)
{
    if (operations.empty())
        return;
    // Within a batch the last operation of each single-instance identifier wins. For A1, B, A2,
    // where A1 and A2 share one, the batch becomes B, A2 and A1 is never enqueued. Operations
    // already in the queue are cancelled once, when the identifier first appears.
    QHash<QString, OperationPtr> latestBySingleInstanceID;
    std::vector<OperationPtr> batch;
    for (const OperationPtr& operation : operations) {
        if (!operation)
            continue;
        const QString singleInstanceID = orvfSingleInstanceID(*operation);
        if (!singleInstanceID.isNull()) {
            auto earlier = latestBySingleInstanceID.constFind(singleInstanceID);
            if (earlier != latestBySingleInstanceID.constEnd())
                batch.erase(std::remove(batch.begin(), batch.end(), *earlier), batch.end());
            else
                cancelOperationForSingleInstanceID(singleInstanceID);
            latestBySingleInstanceID.insert(singleInstanceID, operation);
        }
        if (operation->completionBlock())
            wrapCompletion(operation, false);
        batch.push_back(operation);
    }
    // One section covers the whole batch, so no barrier can be placed between its operations. The
    // base class is told not to wait, as that would hold the section until they had all finished.
    inSerialSection([&] {
        for (const OperationPtr& operation : batch)
            makeOperationDependOnAllBarrierOperations(operation);
        orv::OperationQueue::addOperations(batch, false);
    });
    // Waits outside the section, so running operations can still add to or cancel on this queue.
    if (waitUntilFinished) {
        for (const OperationPtr& operation : batch)
            operation->waitUntilFinished();
    }
}

void ORVFOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    if (block)
        addOperation(orv::BlockOperation::make(std::move(block)));
}

void ORVFOperationQueue::addOperation(const OperationPtr& operation, const QString& group, GroupCompletion completion)
{
    if (!operation)
        return;
    // Set before enqueuing, so that cancelling the group finds the operation as soon as it is
    // queued.
    orvfSetGroupID(*operation, group);
    std::function<void()> previous = operation->completionBlock();
    // The operation holds itself through its completion until the completion has run (the
    // operation then drops it), so a completion delivered later on a target queue still has it.
    operation->setCompletionBlock([operation, previous, completion] {
        // The earlier block runs first, then the group completion with true unless the operation
        // was cancelled. The group is cleared last, so the completion can still read it. With a
        // target queue, all three steps run there.
        if (previous)
            previous();
        if (completion)
            completion(operation, !operation->isCancelled());
        orvfSetGroupID(*operation, QString());
    });
    addOperation(operation);
}

void ORVFOperationQueue::cancelAllOperationsForGroup(const QString& group)
{
    // Operations without a group also read as null, so without this test a null group would match
    // all of them.
    if (group.isNull())
        return;
    inSerialSection([&] {
        for (const OperationPtr& operation : operations()) {
            if (orvfGroupID(*operation) == group)
                operation->cancel();
        }
    });
}

void ORVFOperationQueue::cancelOperationForSingleInstanceID(const QString& singleInstanceID)
{
    if (singleInstanceID.isNull())
        return;
    inSerialSection([&] {
        for (const OperationPtr& operation : operations()) {
            if (orvfSingleInstanceID(*operation) == singleInstanceID)
                operation->cancel();
        }
    });
}

// Adds a block that waits for everything queued and holds back what is added later. With A and B
// queued, the barrier depends on both, and a C added afterwards depends on the barrier. A second
// barrier waits for the first, which is then among the queued operations.
void ORVFOperationQueue::pauseQueueWithBlock(std::function<void()> block)
{
    if (!block)
        return;
    OperationPtr barrier = orv::BlockOperation::make(std::move(block));
    orvfSetIsBarrierOperation(*barrier, true);
    // Listing the operations and adding the barrier share one section; otherwise an operation
    // enqueued in between would neither be waited for nor wait.
    inSerialSection([&] {
        for (const OperationPtr& operation : operations())
            barrier->addDependency(operation);
        orv::OperationQueue::addOperation(barrier);
    });
}

void ORVFOperationQueue::makeOperationDependOnAllBarrierOperations(const OperationPtr& operation)
{
    for (const OperationPtr& queued : operations()) {
        // An operation that depended on itself could never start.
        if (queued != operation && orvfIsBarrierOperation(*queued))
            operation->addDependency(queued);
    }
}
