/*
 * Runs a window's calculations on one replaceable queue and brings their results to the main
 * thread. `renew` installs a queue from the document's engine and `close` takes it away; in
 * between, `add`, `runReplacingGroup` and `pause` work on the copy that `queue()` returns. The
 * mutex guards only the pointer, and a copied pointer keeps its queue alive through a concurrent
 * `close`.
 */
#include "Shell/Presenters/ORVDocumentWindowCalculations.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

bool ORVDocumentWindowCalculations::renew(ORVDocument* document)
{
    // The old queue's work is cancelled even when no new queue can be made; the member then
    // becomes null.
    if (const auto previous = queue())
        previous->cancelAllOperations();
    const auto engine = document ? document->accountingEngine() : nullptr;
    const auto made = engine ? engine->makeNewCalculationQueue() : nullptr;
    std::lock_guard lock(m_mutex);
    m_queue = made;
    return made != nullptr;
}

void ORVDocumentWindowCalculations::close()
{
    // Swapped out under the lock but cancelled after it, so `queue()` is not blocked meanwhile and
    // may be called from whatever the cancelling sets off.
    std::shared_ptr<ORVCAccountingOperationQueue> closed;
    {
        std::lock_guard lock(m_mutex);
        closed.swap(m_queue);
    }
    if (closed)
        closed->cancelAllOperations();
}

std::shared_ptr<ORVCAccountingOperationQueue> ORVDocumentWindowCalculations::queue() const
{
    std::lock_guard lock(m_mutex);
    return m_queue;
}

void ORVDocumentWindowCalculations::add(const OperationPtr& operation, const QString& group, Completion completion)
{
    const auto current = queue();
    if (!current) {
        // With no queue the completion runs at once on the caller's thread, not through a
        // dispatch.
        if (completion)
            completion(operation, false);
        return;
    }
    current->addOperation(operation, group, [completion](const OperationPtr& ended, bool finished) {
        if (completion)
            orvDispatchToMainThread([completion, ended, finished] { completion(ended, finished); });
    });
}

void ORVDocumentWindowCalculations::cancelGroup(const QString& group)
{
    if (const auto current = queue())
        current->cancelAllOperationsForGroup(group);
}

void ORVDocumentWindowCalculations::pause(std::function<void()> block, bool idleRunsAtOnce)
{
    if (!block)
        return;
    const auto current = queue();
    // Nothing queued before the call is left to wait for when the queue is idle.
    if (!current || (idleRunsAtOnce && current->operationCount() == 0)) {
        block();
        return;
    }
    // The barrier only hands the block over, so the queue goes on while the block runs.
    current->pauseQueueWithBlock([block] { orvDispatchToMainThread(block); });
}

bool ORVDocumentWindowCalculations::runReplacingGroup(const std::shared_ptr<ORVCAccountingOperation>& operation, const QString& group,
                                                      std::function<void(const QVariant& result)> result)
{
    const auto current = queue();
    if (!current || !operation)
        return false;
    // Cancelling must come before adding, or the new operation would be cancelled with its group.
    current->cancelAllOperationsForGroup(group);
    current->addOperation(operation, group, [operation, result](const OperationPtr&, bool finished) {
        if (!finished || operation->isCancelled())
            return;
        orvDispatchToMainThread([operation, result] {
            // Asked a second time because a newer run may cancel this operation while the dispatch
            // is still waiting; its outdated result is then dropped.
            if (operation->isCancelled() || !result)
                return;
            result(operation->operationResultError(nullptr));
        });
    });
    return true;
}

std::shared_ptr<ORVCAccountingContext> ORVDocumentWindowCalculations::makeContext(ORVDocument* document, orv::ConcurrencyType type,
                                                                                  bool writable)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    return engine ? engine->makeNewContextWithConcurrencyType(type, writable) : nullptr;
}
