// Saving (into the store or into a parent) and merging what other contexts saved.

#include "platform/store/ManagedObjectContext.h"

#include "platform/LogCategory.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QDebug>

namespace orv {

namespace {
// A change list as it stands, for a walk whose hooks may change the list. Const, so that the
// walk shares the list's storage instead of detaching it: a copy of each reference is an
// atomic write to memory far apart per object, twice, in a large save.
const QList<ManagedObjectRef> savingSnapshotOf(const QList<ManagedObjectRef>& objects)
{
    return objects;
}
} // namespace

// ---- Saving ----

bool ManagedObjectContext::validateChanges(Error* error)
{
    QList<Error> errors;
    const auto collect = [&errors](const Error& e) {
        if (e.code() == NSValidationMultipleErrorsError && e.domain() == NSCocoaErrorDomain)
            errors.append(e.detailedErrors());
        else
            errors.append(e);
    };
    visitPrefetchingAhead(savingSnapshotOf(m_inserted), [&](const ManagedObjectRef& object) {
        Error e;
        if (!object->validateForInsert(&e))
            collect(e);
    });
    for (const ManagedObjectRef& object : updatedObjects()) {
        Error e;
        if (!object->validateForUpdate(&e))
            collect(e);
    }
    for (const ManagedObjectRef& object : savingSnapshotOf(m_deleted)) {
        Error e;
        if (!object->validateForDelete(&e))
            collect(e);
    }
    if (errors.isEmpty())
        return true;
    return setError(error, combinedErrors(errors));
}

StoreRow ManagedObjectContext::rowForObject(const ManagedObject& object) const
{
    if (object.m_fault)
        fireFault(const_cast<ManagedObject&>(object));
    return StoreRow{object.m_id, object.m_values, object.m_version};
}

ObjectChange ManagedObjectContext::changeForObject(const ManagedObject& object, bool allToMany) const
{
    ObjectChange change;
    change.id = object.m_id;
    change.values = &object.m_values;
    change.storedValues = object.m_committed ? &object.m_committed->values : nullptr;
    change.version = object.m_version;
    // The sets themselves, not copies: copying every new object's sets into lists cost more
    // than binding its values, and a store writes join rows for few of them.
    change.toMany.resize(qsizetype(object.m_toMany.size()));
    for (size_t i = 0; i < object.m_toMany.size(); ++i) {
        const auto& set = object.m_toMany[i];
        const bool changed =
            set && (allToMany || (object.m_committed && object.m_committed->toMany[i] && *object.m_committed->toMany[i] != *set));
        change.toMany[qsizetype(i)] = changed ? &*set : nullptr;
    }
    if (object.m_committed && !object.m_committed->pendingToMany.empty())
        change.pendingToMany = &object.m_committed->pendingToMany;
    return change;
}

bool ManagedObjectContext::save(Error* error)
{
    bool ok = true;
    performAndWait([&] {
        processPendingChanges();
        if (!hasChanges())
            return;
        ContextNotification willSave;
        willSave.name = NSManagedObjectContextWillSaveNotification;
        willSave.context = this;
        post(willSave);
        visitPrefetchingAhead(savingSnapshotOf(m_inserted), [](const ManagedObjectRef& object) { object->willSave(); });
        for (const ManagedObjectRef& object : updatedObjects())
            object->willSave();
        for (const ManagedObjectRef& object : savingSnapshotOf(m_deleted))
            object->willSave();
        processPendingChanges();
        if (m_validatesOnSave && !validateChanges(error)) {
            ok = false;
            return;
        }
        if (!source()) {
            ok = setError(error,
                          Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
            return;
        }
        // A child hands its parent permanent ids, so every context names new objects alike.
        if (m_parent && !obtainPermanentIDsForObjects(m_inserted, error)) {
            ok = false;
            return;
        }
        ChangeSet changes;
        changes.inserted.reserve(size_t(m_inserted.size()));
        changes.overwriteConflicts = m_mergePolicy == MergePolicy::Overwrite;
        visitPrefetchingAhead(m_inserted,
                              [&](const ManagedObjectRef& object) { changes.inserted.push_back(changeForObject(*object, true)); });
        for (const ManagedObjectRef& object : updatedObjects())
            changes.updated.push_back(changeForObject(*object, false));
        for (const ManagedObjectRef& object : std::as_const(m_deleted))
            changes.deleted.append(object->m_id);
        TemporaryIDRenaming assigned;
        if (!source()->saveChanges(changes, this, &assigned, error)) {
            ok = false;
            return;
        }
        ContextNotification didSave;
        acceptSavedChanges(assigned, didSave);
        // The other contexts hear of the save before this context's observers do: whatever an
        // observer sets off (a document's change notice, a page's refresh) reads the saved state.
        if (m_coordinator)
            m_coordinator->notifyContextsOfSave(this, didSave.insertedIDs, didSave.updatedIDs, didSave.deletedIDs);
        mergeIntoChildren(didSave.insertedIDs + didSave.updatedIDs, didSave.deletedIDs);
        post(didSave);
    });
    return ok;
}

void ManagedObjectContext::acceptSavedChanges(const TemporaryIDRenaming& assigned, ContextNotification& didSave)
{
    didSave.name = NSManagedObjectContextDidSaveNotification;
    didSave.context = this;
    rekey(assigned);
    // The notice takes the list's references over (the list is emptied below anyway).
    didSave.inserted = m_inserted.takeAll();
    didSave.insertedIDs.reserve(didSave.inserted.size());
    visitPrefetchingAhead(didSave.inserted, [&](const ManagedObjectRef& object) {
        object->m_inserted = false;
        object->m_committed.reset();
        didSave.insertedIDs.append(object->m_id);
    });
    for (const ManagedObjectRef& object : updatedObjects()) {
        object->m_updated = false;
        object->m_committed.reset();
        if (m_coordinator)
            ++object->m_version;
        didSave.updated.append(object);
        didSave.updatedIDs.append(object->m_id);
    }
    for (const ManagedObjectRef& object : std::as_const(m_deleted)) {
        didSave.deleted.append(object);
        didSave.deletedIDs.append(object->m_id);
    }
    for (const ManagedObjectRef& object : savingSnapshotOf(m_deleted)) {
        forgetObject(object);
        object->m_deleted = false;
    }
    for (const ManagedObjectRef& object : std::as_const(m_updated))
        object->m_updated = false;
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    clearUniqueIDIndex();
    visitPrefetchingAhead(didSave.inserted, [](const ManagedObjectRef& object) { object->didSave(); });
    for (const ManagedObjectRef& object : std::as_const(didSave.updated))
        object->didSave();
    for (const ManagedObjectRef& object : std::as_const(didSave.deleted))
        object->didSave();
}

bool ManagedObjectContext::saveChanges(const ChangeSet& changes, const void* /*origin*/, TemporaryIDRenaming* /*assigned*/,
                                       Error* /*error*/)
{
    // A child's save replaces an object's values and changed to-many sets here at once: with a
    // manager, what differs is recorded as if it had been set one by one, so that the save is one
    // undo step of this context. Members of sets this context never loaded are recorded as they
    // are applied (changeMembership), new and deleted objects by their existence.
    const auto recordUndo = [this](ManagedObject& object, const ObjectChange& change) {
        if (!m_undoManager || !change.values)
            return;
        for (const PropertySlot& slot : object.entity()->propertySlots()) {
            if (slot.kind == PropertySlot::Kind::ToMany) {
                const auto index = qsizetype(slot.toManyIndex);
                const QSet<ManagedObjectID>* replacement = index < change.toMany.size() ? change.toMany[index] : nullptr;
                if (!replacement)
                    continue;
                const QSet<ManagedObjectID> current = object.mutableSet(slot); // the save replaces it anyway
                for (const ManagedObjectID& id : *replacement)
                    if (!current.contains(id))
                        registerSetUndo(object, slot, id, true);
                for (const ManagedObjectID& id : current)
                    if (!replacement->contains(id))
                        registerSetUndo(object, slot, id, false);
                continue;
            }
            const auto index = size_t(slot.valueIndex);
            if (index >= change.values->size())
                continue;
            const QVariant previous = index < object.m_values.size() ? object.m_values[index] : QVariant();
            if (previous != (*change.values)[index])
                registerValueUndo(object, slot, previous);
        }
    };
    performAndWait([&] {
        for (const ObjectChange& change : changes.inserted) {
            ManagedObjectRef object = m_objects.value(change.id);
            const bool known = object != nullptr;
            if (!object) {
                object = makeObject(change.id.entity(), change.id);
                registerObject(object);
            }
            if (known && object->m_inserted)
                recordUndo(*object, change); // saved from the child again
            object->m_values = *change.values;
            object->m_fault = false;
            for (qsizetype i = 0; i < change.toMany.size(); ++i)
                object->m_toMany[size_t(i)] = change.toMany[i] ? *change.toMany[i] : QSet<ManagedObjectID>();
            if (!object->m_inserted) {
                object->m_inserted = true;
                m_inserted.append(object);
                noteInsertedOrDeleted(*object);
                if (m_undoManager)
                    registerUndo([object](ManagedObjectContext& context) { context.setExistence(object, false); });
            } else {
                indexUniqueIDsLater(object); // its values were replaced: filed again at the next lookup
            }
        }
        // The updated objects not loaded here (a batch's accounts, currency, type: objects a
        // child changed through an inverse set) are read in one batch, not one row each.
        QList<ManagedObjectRef> updated;
        updated.reserve(qsizetype(changes.updated.size()));
        for (const ObjectChange& change : changes.updated)
            updated.append(objectWithID(change.id));
        loadFaults(updated);
        for (qsizetype index = 0; index < updated.size(); ++index) {
            const ObjectChange& change = changes.updated[size_t(index)];
            const ManagedObjectRef& object = updated[index];
            fireFault(*object);
            object->rememberCommittedState();
            recordUndo(*object, change);
            object->m_values = *change.values;
            for (qsizetype i = 0; i < change.toMany.size(); ++i)
                if (change.toMany[i]) {
                    const PropertySlot* slot = nullptr;
                    for (const PropertySlot& candidate : object->entity()->propertySlots())
                        if (candidate.toManyIndex == int(i))
                            slot = &candidate;
                    object->mutableSet(*slot) = *change.toMany[i];
                }
            // Members that joined or left sets the child never loaded join or leave them here,
            // without loading them either when they are not loaded here.
            if (change.pendingToMany)
                for (const PropertySlot& slot : object->entity()->propertySlots()) {
                    if (slot.kind != PropertySlot::Kind::ToMany)
                        continue;
                    const PendingMembers& members = (*change.pendingToMany)[size_t(slot.toManyIndex)];
                    for (const ManagedObjectID& id : members.removed)
                        object->changeMembership(slot, id, false, true);
                    for (const ManagedObjectID& id : members.added)
                        object->changeMembership(slot, id, true, true);
                }
            object->noteChange();
        }
        for (const ManagedObjectID& id : changes.deleted) {
            const ManagedObjectRef object = objectWithID(id);
            if (object->m_deleted)
                continue;
            if (object->m_inserted) {
                object->m_deleted = true;
                noteInsertedOrDeleted(*object);
                forgetObject(object);
            } else {
                fireFault(*object);
                object->rememberCommittedState();
                object->m_deleted = true;
                m_deleted.append(object);
                noteInsertedOrDeleted(*object);
            }
            if (m_undoManager)
                registerUndo([object](ManagedObjectContext& context) { context.setExistence(object, true); });
        }
    });
    return true;
}

// ---- Merging ----

void ManagedObjectContext::scheduleMergeOfSavedChanges(const QList<ManagedObjectID>& inserted, const QList<ManagedObjectID>& updated,
                                                       const QList<ManagedObjectID>& deleted)
{
    Q_UNUSED(inserted);
    if (!m_automaticallyMerges)
        return;
    // A root context of the main queue saved into on the main thread takes the save in at once,
    // unless it is inside a block of its own: queued, the merge came after everything the save
    // set off in its own call (a page refreshed there read its loaded objects with the values
    // before the save, and nothing told it again).
    if (!m_parent && m_concurrencyType == ConcurrencyType::MainQueue && DispatchQueue::isMainThread() && m_performDepth == 0) {
        performAndWait([&] { mergeSavedChanges(updated, deleted); });
        return;
    }
    perform([this, updated, deleted] { mergeSavedChanges(updated, deleted); });
}

void ManagedObjectContext::mergeChangesFromContextDidSave(const ContextNotification& notification)
{
    performAndWait([&] { mergeSavedChanges(notification.updatedIDs, notification.deletedIDs); });
}

void ManagedObjectContext::mergeSavedChanges(const QList<ManagedObjectID>& updated, const QList<ManagedObjectID>& deleted)
{
    ContextNotification notification;
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    // The saved rows of the loaded objects here, in one batched read.
    QList<ManagedObjectRef> merging;
    QList<ManagedObjectID> wanted;
    for (const ManagedObjectID& id : updated) {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object || object->m_fault || object->m_inserted)
            continue;
        merging.append(object);
        wanted.append(id);
    }
    QHash<ManagedObjectID, StoreRow> savedRows;
    if (!wanted.isEmpty()) {
        Error error;
        auto rows = source()->rowsForObjectIDs(wanted, &error);
        if (!rows && error)
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("The saved state of %1 objects could not be read: %2").arg(wanted.size()).arg(error.debugDescription());
        if (rows)
            for (StoreRow& row : *rows)
                savedRows.insert(row.id, std::move(row));
    }
    for (const ManagedObjectRef& object : std::as_const(merging)) {
        const auto row = savedRows.constFind(object->m_id);
        if (row == savedRows.cend())
            continue;
        if (!object->hasChanges()) {
            object->m_values = row->values;
            for (auto& set : object->m_toMany)
                set.reset();
        } else {
            // In-memory changes win; everything else takes the saved state.
            const auto& committed = object->m_committed;
            for (const PropertySlot& slot : object->entity()->propertySlots()) {
                if (slot.valueIndex >= 0) {
                    const size_t i = size_t(slot.valueIndex);
                    if (!committed || object->m_values[i] == committed->values[i])
                        object->m_values[i] = row->values[i];
                    if (committed)
                        committed->values[i] = row->values[i];
                } else if (!committed || !committed->toMany[size_t(slot.toManyIndex)]) {
                    object->m_toMany[size_t(slot.toManyIndex)].reset();
                }
            }
        }
        object->m_version = row->version;
        if (object->hasChanges())
            indexUniqueIDsLater(object); // saved values taken in: filed again under them at the next lookup
        object->awakeFromSnapshotEvents(SnapshotEventRefresh | SnapshotEventMergePolicy);
        notification.refreshed.append(object);
    }
    for (const ManagedObjectID& id : deleted) {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object)
            continue;
        leaveInverseSets(*object);
        forgetObject(object);
        object->m_deleted = true;
        notification.deleted.append(object);
    }
    if (!notification.isEmpty())
        post(notification);
    mergeIntoChildren(updated, deleted);
}

void ManagedObjectContext::mergeIntoChildren(const QList<ManagedObjectID>& updated, const QList<ManagedObjectID>& deleted)
{
    for (const auto& child : liveChildren())
        child->scheduleMergeOfSavedChanges({}, updated, deleted);
}

} // namespace orv
