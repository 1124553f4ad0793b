#pragma once
// Runs operations once they are ready: highest priority first, then in the order added, at most
// maxConcurrentOperationCount at a time (1 gives a serial queue; -1, the default, no limit).
// Operations run as blocks on the underlying dispatch queue (the global queue when none is
// set). A suspended queue starts nothing new. A queue stays alive while it holds operations,
// even when its owner lets it go.

#include "platform/DispatchQueue.h"
#include "platform/ORVPlatformExport.h"
#include "platform/Operation.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

class ORV_PLATFORM_EXPORT OperationQueue {
public:
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    OperationQueue();
    virtual ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // The queue of the main thread: serial, on the main dispatch queue.
    static std::shared_ptr<OperationQueue> mainQueue();

    // An operation that is already in a queue, started or finished is refused with a warning.
    virtual void addOperation(const std::shared_ptr<Operation>& operation);
    // With `waitUntilFinished`, returns once every operation of the batch has finished.
    virtual void addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished);
    virtual void addOperationWithBlock(std::function<void()> block);

    // Operations queued or executing, not yet finished, in the order added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;
    void cancelAllOperations();
    // Blocks until the queue holds no operation. Never call it from one of its operations.
    void waitUntilAllOperationsAreFinished() const;
    // As above for at most `timeout`; true when the queue is empty.
    bool waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout) const;

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    bool isSuspended() const;
    void setSuspended(bool suspended);
    QString name() const;
    void setName(const QString& name);
    DispatchQueue underlyingQueue() const;
    void setUnderlyingQueue(const DispatchQueue& queue);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace orv
