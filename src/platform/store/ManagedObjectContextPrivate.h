#pragma once
// Helpers shared by the ManagedObjectContext*.cpp files; not part of the store's interface.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/ObjectRowSource.h"

#include <QHash>
#include <QList>

#include <memory>
#include <vector>

namespace orv {

class ManagedObject;

// Calls `visit` with each object of the list in turn, asking first for the memory of the object
// a few steps ahead: a large save's new objects lie far apart, and each walk over them (the
// hooks, validation, the change list for the store, renaming, accepting the save) otherwise
// waited for every one of them in turn.
template <typename Visit>
void visitPrefetchingAhead(const QList<std::shared_ptr<ManagedObject>>& objects, Visit visit)
{
    constexpr qsizetype kAhead = 8;
    constexpr int kLines = 3; // an object's own fields
    const qsizetype count = objects.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(objects[i + kAhead].get());
            for (int line = 0; line < kLines; ++line)
                __builtin_prefetch(ahead + 64 * line);
        }
        visit(objects[i]);
    }
}

// Faults that load together: the objects of one batch of a paged fetch result, or the members
// of a to-many set (then `owner` and `relationship` name the set, and its members' rows are read
// with the relationship's own statement).
struct FaultBatch {
    // The members, held weakly as the registry holds them: a member freed meanwhile has nothing
    // left to load, and loading finds the others without looking their ids up.
    std::vector<std::weak_ptr<ManagedObject>> members;
    ManagedObjectID owner;
    const RelationshipDescription* relationship = nullptr;
};

// A row receiver calling a function of the context (which may reach its private state).
template <typename Function>
class ContextRowReceiver final : public StoreRowReceiver {
public:
    explicit ContextRowReceiver(Function function) : m_function(std::move(function)) {}
    std::vector<QVariant>* valuesForRow(const ManagedObjectID& id, qint64 version) override { return m_function(id, version); }

private:
    Function m_function;
};

// The objects one fetch returned: a to-many fault of one of them loads the same relationship of
// the others still unloaded in the same read. `nextByRelationship`: where the search for
// unloaded ones goes on, so a long result is walked once per relationship.
struct FetchedGroup {
    QList<ManagedObjectID> ids;
    QHash<QString, qsizetype> nextByRelationship;
};

// Keys per read of a batched to-many load.
constexpr qsizetype kToManyOwnersPerRead = 500;

inline bool matchesEntity(const EntityDescription* candidate, const FetchPlan& plan)
{
    return plan.includesSubentities ? candidate->isKindOfEntity(plan.entity) : candidate == plan.entity;
}

Error unknownEntityError(const QString& name);

// Whether this build checks that contexts and objects are used on their queue (ORV_THREAD_CHECKS).
ORV_PLATFORM_TESTS_EXPORT bool storeThreadChecksEnabled();

} // namespace orv
