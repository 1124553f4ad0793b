#pragma once
// Optional behaviour an operation offers to ORVFOperationQueue.

#include <QString>

class ORVFOperationQueueBehaviors {
public:
    virtual ~ORVFOperationQueueBehaviors() = default;
    // A non-null identifier makes the operation a single-instance operation: enqueueing it
    // cancels the queue's other operations with the same identifier.
    virtual QString enqueuedSingleInstanceID() const = 0;
};
