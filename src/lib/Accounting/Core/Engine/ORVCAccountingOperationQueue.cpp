/*
 * Prepares operations before the base queue can start them: it fills in a missing parent context,
 * cancels what arrives after closing, and wraps completions so that a failed save shows up as the
 * operation's error. Save outcomes come in through noteSaveOutcome and are read later by the
 * wrapped completions, possibly on another thread, so the stored error has its own mutex.
 */
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

ORVCAccountingOperationQueue::ORVCAccountingOperationQueue(std::shared_ptr<ORVCAccountingContext> context,
                                                           std::shared_ptr<orv::OperationQueue> targetQueue)
    : ORVFOperationQueue(std::move(targetQueue)), m_context(std::move(context))
{
    setName(QStringLiteral("ORVCAccountingOperationQueue"));
}

ORVCAccountingOperationQueue::~ORVCAccountingOperationQueue() = default;

void ORVCAccountingOperationQueue::close()
{
    m_closed = true;
}

void ORVCAccountingOperationQueue::prepare(const OperationPtr& operation)
{
    // The operation is cancelled but still added, so that it finishes and whoever waits for it is
    // released.
    if (m_closed)
        operation->cancel();
    if (auto* accounting = dynamic_cast<ORVCAccountingOperation*>(operation.get())) {
        if (!accounting->parentContext())
            accounting->setParentContext(m_context);
        // Completions are delivered after the save of what the work committed, so they can
        // report a save that failed.
        if (auto completion = accounting->completionBlock()) {
            // Weak, because the operation holds its completion block and a strong reference back
            // would be a cycle that keeps it alive. Set the completion before adding the
            // operation: one set later is not wrapped.
            std::weak_ptr<orv::Operation> weakOperation = operation;
            std::weak_ptr<ORVFOperationQueue> weakQueue = weak_from_this();
            accounting->setCompletionBlock([weakOperation, weakQueue, completion = std::move(completion)] {
                const auto queue = std::static_pointer_cast<ORVCAccountingOperationQueue>(weakQueue.lock());
                const auto finished = std::static_pointer_cast<ORVCAccountingOperation>(weakOperation.lock());
                // An error from the work itself wins. Otherwise the latest save counts, even if
                // this operation committed nothing, so completions keep reporting a failed save
                // until a null error is noted.
                if (queue && finished && finished->operationError().isNull()) {
                    const orv::Error saveError = queue->latestSaveError();
                    if (!saveError.isNull())
                        finished->setOperationError(saveError);
                }
                completion();
            });
        }
    } else if (auto* calculation = dynamic_cast<ORVCAccountingCalculationOperation*>(operation.get())) {
        if (!calculation->parentContext())
            calculation->setParentContext(m_context);
    }
}

void ORVCAccountingOperationQueue::addOperation(const OperationPtr& operation)
{
    if (!operation)
        return;
    prepare(operation);
    ORVFOperationQueue::addOperation(operation);
}

void ORVCAccountingOperationQueue::addOperations(const std::vector<OperationPtr>& operations, bool waitUntilFinished)
{
    // The whole batch is prepared before any of it is handed over, since an operation may start as
    // soon as it is added. Null entries are skipped here but stay in the list given to the base.
    for (const OperationPtr& operation : operations)
        if (operation)
            prepare(operation);
    ORVFOperationQueue::addOperations(operations, waitUntilFinished);
}

void ORVCAccountingOperationQueue::noteSaveOutcome(const orv::Error& error)
{
    std::lock_guard guard(m_saveMutex);
    m_latestSaveError = error;
}

orv::Error ORVCAccountingOperationQueue::latestSaveError() const
{
    std::lock_guard guard(m_saveMutex);
    return m_latestSaveError;
}
