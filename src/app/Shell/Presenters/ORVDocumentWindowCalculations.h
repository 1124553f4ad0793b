#pragma once
// A document window's calculations: a calculation queue of the document's engine, made anew when
// the engine changes (the operations of the one before are cancelled), in which the window's view
// controllers queue their work in groups named by their owner and the window counts its upcoming
// reminders; and the contexts the window hands them. This header names the model's types by
// declaration only, so that the window controller reaches no model header.
//
// The queue is guarded: operations end on the queue's threads, and what they tell is handed to the
// main thread.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

class ORVCAccountingContext;
class ORVCAccountingOperation;
class ORVCAccountingOperationQueue;
class ORVDocument;
namespace orv {
class Operation;
enum class ConcurrencyType;
} // namespace orv

class ORVDocumentWindowCalculations {
public:
    using OperationPtr = std::shared_ptr<orv::Operation>;
    // Told on the main thread; finished is false when the operation was cancelled.
    using Completion = std::function<void(const OperationPtr& operation, bool finished)>;

    // A new queue of the document's engine in place of the current one, whose operations are
    // cancelled; none when the document has no engine. Answers whether there is a queue now.
    bool renew(ORVDocument* document);
    // Lets go of the queue and cancels its operations.
    void close();
    std::shared_ptr<ORVCAccountingOperationQueue> queue() const;

    // Queues the operation in the group. Without a queue it never runs and the completion is told
    // at once, on the calling thread, with false.
    void add(const OperationPtr& operation, const QString& group, Completion completion);
    void cancelGroup(const QString& group);
    // Runs the block on the main thread once every operation queued before the call has ended; at
    // once without a queue, or when `idleRunsAtOnce` and nothing is queued.
    void pause(std::function<void()> block, bool idleRunsAtOnce);
    // Cancels what runs in the group and queues the operation there; `result` hears the operation's
    // result on the main thread once it finished and was not cancelled meanwhile. False (nothing
    // queued) without a queue or an operation.
    bool runReplacingGroup(const std::shared_ptr<ORVCAccountingOperation>& operation, const QString& group,
                           std::function<void(const QVariant& result)> result);

    // A new context of the document's engine (read-only unless `writable`); none without an engine.
    static std::shared_ptr<ORVCAccountingContext> makeContext(ORVDocument* document, orv::ConcurrencyType type, bool writable);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<ORVCAccountingOperationQueue> m_queue;
};
