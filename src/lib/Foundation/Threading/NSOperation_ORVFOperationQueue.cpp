/*
 * Keeps the group and the barrier flag as associated values on the operation itself, so no
 * separate table has to follow its lifetime. The single-instance identifier comes from the
 * operation's class instead, if that implements the behaviours interface.
 */
#include "Foundation/Threading/NSOperation_ORVFOperationQueue.h"

#include "Foundation/Threading/ORVFOperationQueueBehaviors.h"

namespace {
// Private keys: only their addresses identify the values.
const char ORVFOperationGroupIDKey = 0;
// Must stay a separate variable from the group key: equal contents do not matter, but a shared
// address would mix the two values.
const char ORVFOperationBarrierKey = 0;
} // namespace

QString orvfGroupID(const orv::Operation& operation)
{
    return operation.associatedValue(&ORVFOperationGroupIDKey).toString();
}

void orvfSetGroupID(orv::Operation& operation, const QString& groupID)
{
    // An empty variant reads back as a null string.
    operation.setAssociatedValue(&ORVFOperationGroupIDKey, groupID.isNull() ? QVariant() : QVariant(groupID));
}

bool orvfIsBarrierOperation(const orv::Operation& operation)
{
    return operation.associatedValue(&ORVFOperationBarrierKey).toBool();
}

void orvfSetIsBarrierOperation(orv::Operation& operation, bool isBarrier)
{
    operation.setAssociatedValue(&ORVFOperationBarrierKey, isBarrier ? QVariant(true) : QVariant());
}

QString orvfSingleInstanceID(const orv::Operation& operation)
{
    if (const auto* behaviors = dynamic_cast<const ORVFOperationQueueBehaviors*>(&operation))
        return behaviors->enqueuedSingleInstanceID();
    return QString();
}
