#pragma once
// An operation queue bound to one accounting context: every accounting or calculation operation
// added without a parent context gets the queue's context. The engine's input and calculation
// queues are such queues.
//
// The engine tells an input queue how its latest save of the queue's context went. While that
// save has failed, the completion of an accounting operation of the queue (delivered after the
// save) finds the save's error as its operationError, unless the work handed out its own.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "platform/Error.h"

#include <atomic>
#include <memory>
#include <mutex>

class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingOperationQueue : public ORVFOperationQueue {
public:
    ORVCAccountingOperationQueue(std::shared_ptr<ORVCAccountingContext> context,
                                 std::shared_ptr<orv::OperationQueue> targetQueue = nullptr);
    ~ORVCAccountingOperationQueue() override;

    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }

    using ORVFOperationQueue::addOperation;
    void addOperation(const OperationPtr& operation) override;
    void addOperations(const std::vector<OperationPtr>& operations, bool waitUntilFinished) override;

    // Once the engine is closed, operations added are cancelled on arrival: they finish without
    // running their work.
    void close();

    // The outcome of the latest save of the queue's context: a null error for success.
    void noteSaveOutcome(const orv::Error& error);
    orv::Error latestSaveError() const;

private:
    void prepare(const OperationPtr& operation);

    const std::shared_ptr<ORVCAccountingContext> m_context;
    std::atomic<bool> m_closed{false};
    mutable std::mutex m_saveMutex;
    orv::Error m_latestSaveError;
};
