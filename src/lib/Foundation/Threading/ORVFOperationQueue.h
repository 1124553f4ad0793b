#pragma once
// The operation queue for the system's background work. On top of the platform queue it adds:
// - named groups: members report their end to a per-operation completion (finished = false when
//   cancelled) and can be cancelled together;
// - barrier operations: they run after everything queued before them and hold back everything
//   queued after them;
// - single-instance operations: enqueueing one cancels the queued or running operations that
//   carry the same single-instance identifier;
// - a target queue on which the operations' completion blocks are delivered (none: on the
//   thread that completed the operation).
// All dependency wiring, hand-overs to the base queue and cancellations run synchronously in
// the queue's own serial section, so no barrier can come between the wiring and the hand-over
// of another operation. Own queues with std::shared_ptr (completions keep the queue alive).

#include "Foundation/ORVFoundationExport.h"
#include "platform/DispatchQueue.h"
#include "platform/OperationQueue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ORV_FOUNDATION_EXPORT ORVFOperationQueue : public orv::OperationQueue, public std::enable_shared_from_this<ORVFOperationQueue> {
public:
    using OperationPtr = std::shared_ptr<orv::Operation>;
    using GroupCompletion = std::function<void(const OperationPtr& operation, bool finished)>;

    explicit ORVFOperationQueue(std::shared_ptr<orv::OperationQueue> targetQueue = nullptr);
    ~ORVFOperationQueue() override;

    void addOperation(const OperationPtr& operation) override;
    // With `waitUntilFinished` the batch is handed over first and waited for outside the serial
    // section, so other callers (and operations of the batch adding to this queue) go on.
    void addOperations(const std::vector<OperationPtr>& operations, bool waitUntilFinished) override;
    void addOperationWithBlock(std::function<void()> block) override;
    void addOperation(const OperationPtr& operation, const QString& group, GroupCompletion completion);

    void cancelAllOperationsForGroup(const QString& group);
    void cancelOperationForSingleInstanceID(const QString& singleInstanceID);
    // Adds a barrier operation that runs `block`.
    void pauseQueueWithBlock(std::function<void()> block);
    void makeOperationDependOnAllBarrierOperations(const OperationPtr& operation);

    bool logsActivity() const { return m_logsActivity.load(); }
    void setLogsActivity(bool logsActivity) { m_logsActivity.store(logsActivity); }
    orv::DispatchQueue internalDispatchQueue() const;
    void setInternalDispatchQueue(const orv::DispatchQueue& queue);
    std::shared_ptr<orv::OperationQueue> targetQueue() const;
    void setTargetQueue(std::shared_ptr<orv::OperationQueue> targetQueue);

    QString description() const;

private:
    void wrapCompletion(const OperationPtr& operation, bool logs);
    void inSerialSection(const std::function<void()>& work) const;

    std::atomic<bool> m_logsActivity{false};
    mutable std::mutex m_mutex;
    orv::DispatchQueue m_internalDispatchQueue;
    std::shared_ptr<orv::OperationQueue> m_targetQueue;
};
