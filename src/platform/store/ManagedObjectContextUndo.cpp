// Undo recording of ManagedObjectContext. Every change is recorded at the lowest level (one
// value, one member of a to-many set, whether an object exists), so replaying the records last
// first restores values, inverse sides and inserted/deleted state exactly, and replaying them
// registers the opposite records, which is what redo runs.

#include "platform/store/ManagedObjectContext.h"

#include "platform/UndoManager.h"
#include "platform/store/EntityDescription.h"

namespace orv {

void ManagedObjectContext::setUndoManager(std::shared_ptr<UndoManager> manager)
{
    onQueue([&] {
        if (m_undoManager == manager)
            return;
        if (m_undoManager) {
            closeUndoGroup();
            m_undoManager->removeAllActionsWithTarget(this);
        }
        m_undoManager = std::move(manager);
        m_renamedIDs.clear();
    });
}

void ManagedObjectContext::undo()
{
    performAndWait([this] {
        if (!m_undoManager)
            return;
        processPendingChanges();
        m_undoManager->undo();
    });
}

void ManagedObjectContext::redo()
{
    performAndWait([this] {
        if (!m_undoManager)
            return;
        processPendingChanges();
        m_undoManager->redo();
    });
}

void ManagedObjectContext::registerUndo(std::function<void(ManagedObjectContext&)> action)
{
    UndoManager& manager = *m_undoManager;
    if (!manager.isUndoRegistrationEnabled())
        return;
    if (!manager.isUndoing() && !manager.isRedoing() && manager.groupingLevel() == 0) {
        manager.beginUndoGrouping();
        m_undoGroupLevel = manager.groupingLevel();
    }
    scheduleProcessingOfPendingChanges();
    std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
    manager.registerUndo(this, [weak, action = std::move(action)] {
        if (const auto self = weak.lock())
            action(*self);
    });
}

void ManagedObjectContext::registerValueUndo(const ManagedObject& object, const PropertySlot& slot, const QVariant& previous)
{
    const ManagedObjectRef ref = m_objects.value(object.m_id);
    if (!ref)
        return;
    const PropertySlot* slotPointer = &slot;
    registerUndo([ref, slotPointer, previous](ManagedObjectContext& context) {
        ref->assignValue(*slotPointer, context.currentValue(previous));
        context.settleAfterUndo(*ref);
    });
}

void ManagedObjectContext::registerSetUndo(const ManagedObject& object, const PropertySlot& slot, const ManagedObjectID& id, bool added)
{
    const ManagedObjectRef ref = m_objects.value(object.m_id);
    if (!ref)
        return;
    const PropertySlot* slotPointer = &slot;
    registerUndo([ref, slotPointer, id, added](ManagedObjectContext& context) {
        if (added)
            ref->removeFromSet(*slotPointer, context.currentID(id));
        else
            ref->insertIntoSet(*slotPointer, context.currentID(id));
        context.settleAfterUndo(*ref);
    });
}

void ManagedObjectContext::setExistence(const ManagedObjectRef& object, bool exists)
{
    const bool registered = object->m_contextPointer == this;
    if (registered && exists == !object->m_deleted)
        return;
    if (exists && !registered) {
        // Forgotten since: its deletion was saved. It comes back as a new object with its id.
        object->m_contextPointer = this;
        object->m_inserted = true;
        object->m_deleted = false;
        object->m_updated = false;
        object->m_committed.reset();
        registerObject(object);
        m_inserted.append(object);
        noteInsertedOrDeleted(*object);
    } else if (exists) {
        object->m_deleted = false;
        if (object->m_inserted)
            m_inserted.append(object);
        else
            m_deleted.removeOne(object);
        indexUniqueIDsLater(object); // changed again: filed at the next lookup
        if (m_pending.deleted.removeOne(object)) {
            unmarkPending(*object);
        } else {
            m_pending.inserted.append(object);
            markPending(*object);
        }
        settleAfterUndo(*object);
    } else if (registered) {
        if (object->m_inserted) {
            m_inserted.removeOne(object);
        } else {
            object->rememberCommittedState();
            m_deleted.append(object);
        }
        object->m_deleted = true;
        noteInsertedOrDeleted(*object);
    } else {
        return;
    }
    if (m_undoManager)
        registerUndo([object, exists](ManagedObjectContext& context) { context.setExistence(object, !exists); });
}

// After an undo step an object whose values are back to what is stored counts as unchanged.
void ManagedObjectContext::settleAfterUndo(ManagedObject& object)
{
    if (!m_undoManager || (!m_undoManager->isUndoing() && !m_undoManager->isRedoing()))
        return;
    if (object.m_inserted || object.m_deleted || !object.m_updated || !object.m_committed)
        return;
    const auto& committed = *object.m_committed;
    if (object.m_values != committed.values)
        return;
    for (size_t i = 0; i < object.m_toMany.size(); ++i)
        if (committed.toMany[i] && object.m_toMany[i] && *committed.toMany[i] != *object.m_toMany[i])
            return;
    for (const PendingMembers& members : committed.pendingToMany)
        if (!members.isEmpty())
            return;
    object.m_updated = false;
    object.m_committed.reset();
    m_updated.removeOne(m_objects.value(object.m_id));
}

void ManagedObjectContext::closeUndoGroup()
{
    if (m_undoGroupLevel == 0 || !m_undoManager)
        return;
    if (m_undoManager->groupingLevel() == m_undoGroupLevel)
        m_undoManager->endUndoGrouping();
    m_undoGroupLevel = 0;
}

void ManagedObjectContext::dropUndoSteps()
{
    if (!m_undoManager)
        return;
    closeUndoGroup();
    m_undoManager->removeAllActionsWithTarget(this);
    m_renamedIDs.clear();
}

// Changes made outside a perform block (a main-queue context used directly on the main thread)
// are told, and their undo step closed, when the queue next gets to it.
void ManagedObjectContext::scheduleProcessingOfPendingChanges()
{
    if (m_processingScheduled || m_performDepth > 0)
        return;
    m_processingScheduled = true;
    std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
    m_queue.async([weak] {
        if (const auto self = weak.lock()) {
            self->m_processingScheduled = false;
            self->processPendingChanges();
        }
    });
}

ManagedObjectID ManagedObjectContext::currentID(const ManagedObjectID& id) const
{
    return m_renamedIDs.value(id, id);
}

QVariant ManagedObjectContext::currentValue(const QVariant& value) const
{
    if (m_renamedIDs.isEmpty() || value.typeId() != qMetaTypeId<ManagedObjectID>())
        return value;
    return QVariant::fromValue(currentID(value.value<ManagedObjectID>()));
}

} // namespace orv
