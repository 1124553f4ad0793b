// Batch deletes: rows deleted in the store at once, and what every context drops of them.

#include "platform/store/ManagedObjectContext.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

namespace orv {

// Finds the matching rows through a temporary context on the same coordinator, has the coordinator
// delete them, then updates this context before the coordinator is told to notify contexts. The
// list returned by the deletion, not the fetched one, drives both updates. Applying it unregisters
// the objects held for those ids, clears the ids from loaded objects that stay, posts at most one
// notification and passes the list on to live children. A missing store, a failed fetch or a
// failed deletion returns nullopt before this context's objects are touched.
std::optional<QList<ManagedObjectID>> ManagedObjectContext::executeBatchDelete(const FetchRequest& request, Error* error)
{
    const auto coordinator = persistentStoreCoordinator();
    if (!coordinator) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
        return std::nullopt;
    }
    // The matches as stored, without anyone's unsaved changes.
    const auto scratch = create(ConcurrencyType::PrivateQueue);
    scratch->setPersistentStoreCoordinator(coordinator);
    const auto ids = scratch->executeFetchRequestForObjectIDs(request, error);
    if (!ids)
        return std::nullopt;
    const auto deleted = coordinator->deleteObjectsDirectly(*ids, error);
    if (!deleted)
        return std::nullopt;
    performAndWait([&] { applyBatchDeletion(*deleted); });
    coordinator->notifyContextsOfBatchDeletion(this, *deleted);
    return deleted;
}

void ManagedObjectContext::scheduleBatchDeletion(const QList<ManagedObjectID>& deleted)
{
    // The list is captured by value because the block may run after the caller's list is gone.
    perform([this, deleted] { applyBatchDeletion(deleted); });
}

// Rows deleted in the store behind every context's back: whatever a context holds of them goes,
// changed or not (a later save must not write them back), and so do references to them.
void ManagedObjectContext::applyBatchDeletion(const QList<ManagedObjectID>& deleted)
{
    const QSet<ManagedObjectID> gone(deleted.begin(), deleted.end());
    ContextNotification notification;
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    for (const ManagedObjectID& id : deleted) {
        // This strong reference keeps the object alive through forgetObject, until the
        // notification holds it too.
        const ManagedObjectRef object = m_objects.value(id);
        if (!object)
            continue;
        m_pending.inserted.removeOne(object);
        m_pending.updated.removeOne(object);
        m_pending.deleted.removeOne(object);
        forgetObject(object);
        object->m_deleted = true;
        notification.deleted.append(object);
    }
    if (!notification.deleted.isEmpty())
        dropReferencesTo(gone);
    if (!notification.isEmpty())
        post(notification);
    // Children get the whole list, even if nothing was registered here: each checks the ids
    // against its own registry.
    for (const auto& child : liveChildren())
        child->scheduleBatchDeletion(deleted);
}

void ManagedObjectContext::dropReferencesTo(const QSet<ManagedObjectID>& gone)
{
    dropValueIndexes(/*toOnesOnly*/ true); // the to-ones cleared here pass no noteUpdated
    const int idType = qMetaTypeId<ManagedObjectID>();
    const auto clearValues = [&](std::vector<QVariant>& values) {
        for (QVariant& value : values)
            if (value.typeId() == idType && gone.contains(value.value<ManagedObjectID>()))
                value = QVariant();
    };
    const auto clearSets = [&](std::vector<std::optional<QSet<ManagedObjectID>>>& sets) {
        // A set without a value is not loaded yet and stays that way; a loaded {1, 2, 3} with 2
        // gone becomes {1, 3}.
        for (auto& set : sets)
            if (set)
                set->removeIf([&gone](const ManagedObjectID& id) { return gone.contains(id); });
    };
    for (const ManagedObjectRef& object : m_objects.values()) {
        if (object->m_fault)
            continue;
        clearValues(object->m_values);
        clearSets(object->m_toMany);
        if (object->m_committed) {
            // The committed copy is cleared alike, so the two do not differ over a deleted id.
            clearValues(object->m_committed->values);
            clearSets(object->m_committed->toMany);
            // These edits wait for their set to load; applyPendingMembers would otherwise insert a
            // deleted id again.
            for (PendingMembers& members : object->m_committed->pendingToMany) {
                members.added.removeIf([&gone](const ManagedObjectID& id) { return gone.contains(id); });
                members.removed.removeIf([&gone](const ManagedObjectID& id) { return gone.contains(id); });
            }
        }
    }
}

} // namespace orv
