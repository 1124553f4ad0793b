#pragma once
// Helpers shared by the ManagedObjectContext*.cpp files; not part of the store's interface.

#include "platform/Error.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/ObjectRowSource.h"

#include <QList>

namespace orv {

// The objects of one batch of a paged fetch result.
struct FaultBatch {
    QList<ManagedObjectID> ids;
};

inline bool matchesEntity(const EntityDescription* candidate, const FetchPlan& plan)
{
    return plan.includesSubentities ? candidate->isKindOfEntity(plan.entity) : candidate == plan.entity;
}

Error unknownEntityError(const QString& name);

// Whether this build checks that contexts and objects are used on their queue (ORV_THREAD_CHECKS).
bool storeThreadChecksEnabled();

} // namespace orv
