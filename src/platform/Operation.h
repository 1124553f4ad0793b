#pragma once
// A unit of work with dependencies, cancellation, a completion block and a priority, run once
// by an OperationQueue (or by calling start()).
//
// - An operation is ready once every dependency has finished (cancelled ones included), or as
//   soon as it is cancelled.
// - A cancelled operation that starts skips main() and finishes at once; its completion block
//   still runs.
// - The completion block runs once, on the thread that finished the operation, after
//   isFinished() turns true; the operation drops it afterwards.
// Operations are shared: create them with std::make_shared.

#include "platform/ORVPlatformExport.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orv {

class ORV_PLATFORM_EXPORT Operation : public std::enable_shared_from_this<Operation> {
public:
    enum class QueuePriority {
        VeryLow = -8,
        Low = -4,
        Normal = 0,
        High = 4,
        VeryHigh = 8
    };

    Operation();
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Runs the work unless cancelled, then finishes. Starting an operation twice does nothing.
    void start();
    // Marks the operation cancelled; running work is expected to look at isCancelled() itself.
    virtual void cancel();

    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    bool isReady() const;

    void addDependency(const std::shared_ptr<Operation>& operation);
    void removeDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    std::function<void()> completionBlock() const;
    void setCompletionBlock(std::function<void()> block);

    QueuePriority queuePriority() const;
    void setQueuePriority(QueuePriority priority);

    QString name() const;
    void setName(const QString& name);
    // For logs: the name, or the class and address when unnamed.
    virtual QString description() const;

    // Blocks until the operation has finished, its completion block has run and its queue has let it go.
    void waitUntilFinished() const;

    // Values other layers attach to any operation, keyed by the address of a private key.
    // An invalid value removes the entry.
    QVariant associatedValue(const void* key) const;
    void setAssociatedValue(const void* key, const QVariant& value);

protected:
    // The work. The base does nothing.
    virtual void main();

private:
    friend class OperationQueue;

    // Set by the queue that takes the operation; false when another queue already has it.
    bool attachToQueue(std::function<void()> readinessChanged, std::function<void(Operation&)> finished);
    void notifyReadinessChanged() const;
    void finish();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedCondition;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_executing = false;
    bool m_finished = false;
    bool m_completionDone = false;
    bool m_attached = false;
    QueuePriority m_priority = QueuePriority::Normal;
    QString m_name;
    std::function<void()> m_completionBlock;
    std::vector<std::shared_ptr<Operation>> m_dependencies;
    std::vector<std::weak_ptr<Operation>> m_dependents;
    std::function<void()> m_readinessChanged;
    std::function<void(Operation&)> m_finishedInQueue;
    QHash<const void*, QVariant> m_associatedValues;
};

// An operation whose work is one closure.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : m_block(std::move(block)) {}
    static std::shared_ptr<BlockOperation> make(std::function<void()> block) { return std::make_shared<BlockOperation>(std::move(block)); }

protected:
    void main() override
    {
        if (m_block)
            m_block();
    }

private:
    std::function<void()> m_block;
};

} // namespace orv
