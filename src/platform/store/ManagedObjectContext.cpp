#include "platform/store/ManagedObjectContext.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreRowSorting.h"

#include <QDebug>

namespace orv {

// The objects of one batch of a paged fetch result.
struct FaultBatch {
    QList<ManagedObjectID> ids;
};

namespace {

bool matchesEntity(const EntityDescription* candidate, const FetchPlan& plan)
{
    return plan.includesSubentities ? candidate->isKindOfEntity(plan.entity) : candidate == plan.entity;
}

Error unknownEntityError(const QString& name)
{
    return Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError, QStringLiteral("The model has no entity \"%1\".").arg(name));
}

} // namespace

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type)
{
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(type));
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type)
    : m_concurrencyType(type),
      m_queue(type == ConcurrencyType::MainQueue ? DispatchQueue::main() : DispatchQueue::serial(QStringLiteral("orv.store.context")))
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    dropUndoSteps();
    if (m_coordinator)
        m_coordinator->unregisterContext(this);
    for (const ManagedObjectRef& object : std::as_const(m_objects))
        object->m_contextPointer = nullptr;
}

void ManagedObjectContext::setPersistentStoreCoordinator(const std::shared_ptr<PersistentStoreCoordinator>& coordinator)
{
    m_coordinator = coordinator;
    m_parent.reset();
    if (coordinator)
        coordinator->registerContext(shared_from_this());
}

void ManagedObjectContext::setParentContext(const std::shared_ptr<ManagedObjectContext>& parent)
{
    m_parent = parent;
    if (m_coordinator)
        m_coordinator->unregisterContext(this);
    m_coordinator.reset();
    if (parent)
        parent->attachChild(shared_from_this());
}

void ManagedObjectContext::attachChild(const std::shared_ptr<ManagedObjectContext>& child)
{
    std::lock_guard lock(m_observerMutex);
    m_children.removeIf([](const std::weak_ptr<ManagedObjectContext>& weak) { return weak.expired(); });
    m_children.append(child);
}

std::shared_ptr<PersistentStoreCoordinator> ManagedObjectContext::persistentStoreCoordinator() const
{
    return m_parent ? m_parent->persistentStoreCoordinator() : m_coordinator;
}

const EntityDescription* ManagedObjectContext::entityNamed(const QString& name) const
{
    const auto coordinator = persistentStoreCoordinator();
    return coordinator ? coordinator->managedObjectModel()->entityNamed(name) : nullptr;
}

ObjectRowSource* ManagedObjectContext::source() const
{
    return m_parent ? static_cast<ObjectRowSource*>(m_parent.get()) : static_cast<ObjectRowSource*>(m_coordinator.get());
}

void ManagedObjectContext::perform(std::function<void()> block)
{
    std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
    m_queue.async([weak, block = std::move(block)] {
        const auto self = weak.lock();
        if (!self)
            return;
        ++self->m_performDepth;
        block();
        if (--self->m_performDepth == 0)
            self->processPendingChanges();
    });
}

void ManagedObjectContext::performAndWait(const std::function<void()>& block)
{
    const auto run = [this, &block] {
        ++m_performDepth;
        block();
        if (--m_performDepth == 0)
            processPendingChanges();
    };
    if (m_concurrencyType == ConcurrencyType::MainQueue && DispatchQueue::isMainThread())
        run();
    else
        m_queue.sync(run);
}

// ---- Objects ----

ManagedObjectRef ManagedObjectContext::makeObject(const EntityDescription* entity, const ManagedObjectID& id)
{
    ManagedObjectRef object = ManagedObjectClassRegistry::makeObject(entity->managedObjectClassName());
    object->m_entity = entity;
    object->m_id = id;
    object->m_context = weak_from_this();
    object->m_contextPointer = this;
    object->m_values.resize(size_t(entity->valueCount()));
    object->m_toMany.resize(size_t(entity->toManyCount()));
    return object;
}

void ManagedObjectContext::registerObject(const ManagedObjectRef& object)
{
    m_objects.insert(object->objectID(), object);
}

void ManagedObjectContext::fillObject(ManagedObject& object, const StoreRow& row)
{
    object.m_values = row.values;
    object.m_version = row.version;
    object.m_fault = false;
}

ManagedObjectRef ManagedObjectContext::insertNewObject(const QString& entityName, Error* error)
{
    const EntityDescription* entity = entityNamed(entityName);
    if (!entity || entity->isAbstract()) {
        setError(error, entity ? Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError,
                                             QStringLiteral("The entity %1 is abstract.").arg(entityName))
                               : unknownEntityError(entityName));
        return nullptr;
    }
    ManagedObjectRef object = makeObject(entity, ManagedObjectID::makeTemporary(entity));
    for (const PropertySlot& slot : entity->propertySlots()) {
        if (slot.attribute)
            object->m_values[size_t(slot.valueIndex)] = slot.attribute->defaultValue();
        else if (slot.kind == PropertySlot::Kind::ToMany)
            object->m_toMany[size_t(slot.toManyIndex)].emplace();
    }
    object->m_inserted = true;
    registerObject(object);
    m_inserted.append(object);
    noteInsertedOrDeleted(*object);
    if (m_undoManager)
        registerUndo([object](ManagedObjectContext& context) { context.setExistence(object, false); });
    object->awakeFromInsert();
    return object;
}

ManagedObjectRef ManagedObjectContext::objectRegisteredForID(const ManagedObjectID& id) const
{
    return m_objects.value(id);
}

ManagedObjectRef ManagedObjectContext::objectWithID(const ManagedObjectID& id)
{
    if (id.isNull())
        return nullptr;
    if (ManagedObjectRef object = m_objects.value(id))
        return object;
    ManagedObjectRef object = makeObject(id.entity(), id);
    object->m_fault = true;
    registerObject(object);
    return object;
}

ManagedObjectRef ManagedObjectContext::existingObjectWithID(const ManagedObjectID& id, Error* error)
{
    ManagedObjectRef object = objectWithID(id);
    if (object && object->m_fault)
        fireFault(*object);
    if (!object || (object->isDeleted() && !object->isInserted() && !m_deleted.contains(object))) {
        if (object && !object->hasChanges())
            forgetObject(object);
        setError(error, Error::make(NSCocoaErrorDomain, NSManagedObjectReferentialIntegrityError,
                                    QStringLiteral("The object %1 does not exist.").arg(id.uriRepresentation().toString())));
        return nullptr;
    }
    return object;
}

bool ManagedObjectContext::fireFault(ManagedObject& object) const
{
    if (!object.m_fault)
        return true;
    if (object.m_batch) {
        loadBatch(object.m_batch);
        if (!object.m_fault)
            return true;
    }
    object.m_fault = false; // before reading, so that a failed read does not retry forever
    Error error;
    const auto row = source() ? source()->rowForObjectID(object.m_id, &error) : std::nullopt;
    if (row) {
        object.m_values = row->values;
        object.m_version = row->version;
        object.awakeFromFetch();
        return true;
    }
    if (error)
        qWarning().noquote() << QStringLiteral("The object %1 could not be loaded: %2").arg(object.m_id.uriRepresentation().toString(), error.debugDescription());
    if (m_deleteInaccessibleFaults)
        object.m_deleted = true;
    return false;
}

void ManagedObjectContext::loadBatch(std::shared_ptr<FaultBatch> batch) const
{
    QList<ManagedObjectID> wanted;
    for (const ManagedObjectID& id : std::as_const(batch->ids)) {
        const ManagedObjectRef object = m_objects.value(id);
        if (object && object->m_batch == batch) {
            object->m_batch.reset();
            if (object->m_fault)
                wanted.append(id);
        }
    }
    if (wanted.isEmpty() || !source())
        return;
    Error error;
    const auto rows = source()->rowsForObjectIDs(wanted, &error);
    if (!rows) {
        qWarning().noquote() << QStringLiteral("A batch of %1 objects could not be loaded: %2").arg(wanted.size()).arg(error.debugDescription());
        return;
    }
    // Objects whose rows are gone stay faults and are dealt with one by one when used.
    for (const StoreRow& row : *rows) {
        const ManagedObjectRef object = m_objects.value(row.id);
        if (!object || !object->m_fault)
            continue;
        object->m_values = row.values;
        object->m_version = row.version;
        object->m_fault = false;
        object->awakeFromFetch();
    }
}

void ManagedObjectContext::pageResults(const QList<ManagedObjectRef>& objects, int batchSize) const
{
    std::shared_ptr<FaultBatch> first;
    for (qsizetype start = 0; start < objects.size(); start += batchSize) {
        auto batch = std::make_shared<FaultBatch>();
        for (qsizetype i = start; i < std::min<qsizetype>(start + batchSize, objects.size()); ++i) {
            const ManagedObjectRef& object = objects[i];
            if (object->m_fault && !object->m_batch) {
                object->m_batch = batch;
                batch->ids.append(object->m_id);
            }
        }
        if (!first)
            first = batch;
    }
    if (first)
        loadBatch(first);
}

void ManagedObjectContext::loadToMany(ManagedObject& object, const PropertySlot& slot) const
{
    auto& set = object.m_toMany[size_t(slot.toManyIndex)];
    set.emplace();
    if (object.m_inserted || !source())
        return;
    Error error;
    if (const auto ids = source()->relatedObjectIDs(object.m_id, *slot.relationship, &error))
        set->unite(QSet<ManagedObjectID>(ids->begin(), ids->end()));
    else if (error)
        qWarning().noquote() << QStringLiteral("The %1 of %2 could not be loaded: %3").arg(slot.name(), object.m_id.uriRepresentation().toString(), error.debugDescription());
}

// Each notice tells what changed since the previous one. An object inserted in this round is
// marked already (told once, as inserted); one inserted in an earlier round and still unsaved is
// told as updated, though it stays inserted and out of updatedObjects.
void ManagedObjectContext::noteUpdated(ManagedObject& object)
{
    if (object.m_deleted || !m_objects.contains(object.m_id))
        return;
    const ManagedObjectRef ref = m_objects.value(object.m_id);
    if (!object.m_inserted && !object.m_updated) {
        object.m_updated = true;
        m_updated.append(ref);
    }
    if (!m_pendingMarks.contains(&object)) {
        m_pendingMarks.insert(&object);
        m_pending.updated.append(ref);
    }
}

void ManagedObjectContext::noteInsertedOrDeleted(ManagedObject& object)
{
    const ManagedObjectRef ref = m_objects.value(object.m_id);
    if (!ref)
        return;
    if (object.m_deleted) {
        m_pending.updated.removeOne(ref);
        if (!m_pending.inserted.removeOne(ref))
            m_pending.deleted.append(ref);
        m_pendingMarks.insert(&object);
    } else {
        m_pending.inserted.append(ref);
        m_pendingMarks.insert(&object);
    }
}

bool ManagedObjectContext::obtainPermanentIDsForObjects(const QList<ManagedObjectRef>& objects, Error* error)
{
    QList<ManagedObjectID> temporary;
    for (const ManagedObjectRef& object : objects)
        if (object && object->m_id.isTemporaryID())
            temporary.append(object->m_id);
    if (temporary.isEmpty())
        return true;
    const auto assigned = source() ? source()->obtainPermanentIDs(temporary, error) : std::nullopt;
    if (!assigned)
        return source() ? false : setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
    rekey(*assigned);
    return true;
}

bool ManagedObjectContext::assignObjectToPersistentStore(const ManagedObjectRef& object, const std::shared_ptr<PersistentStore>& store, Error* error)
{
    const auto coordinator = persistentStoreCoordinator();
    const quint32 number = coordinator && store ? coordinator->numberOfStore(store) : 0;
    if (number == 0)
        return setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError,
                                           QStringLiteral("The store is not added to this context's coordinator.")));
    if (!object || object->m_contextPointer != this || !object->m_inserted || !object->m_id.isTemporaryID())
        return setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError,
                                           QStringLiteral("Only a new object of this context without a permanent id can be assigned to a store.")));
    if (object->m_id.storeNumber() != number)
        rekey({{object->m_id, object->m_id.assignedToStore(number)}});
    return true;
}

void ManagedObjectContext::rekey(const QHash<ManagedObjectID, ManagedObjectID>& newIDs)
{
    if (newIDs.isEmpty())
        return;
    for (auto it = newIDs.cbegin(); it != newIDs.cend(); ++it) {
        const ManagedObjectRef object = m_objects.take(it.key());
        if (!object)
            continue;
        object->m_id = it.value();
        m_objects.insert(it.value(), object);
    }
    if (m_undoManager) {
        // With no step left anywhere no record names an old id any more.
        const UndoManager& manager = *m_undoManager;
        if (!manager.canUndo() && !manager.canRedo() && manager.groupingLevel() == 0 && !manager.isUndoing() && !manager.isRedoing())
            m_renamedIDs.clear();
        m_renamedIDs.insert(newIDs);
    }
    // Relationships of objects here that name an old id now name the new one (one pass).
    const int idType = qMetaTypeId<ManagedObjectID>();
    for (const ManagedObjectRef& other : std::as_const(m_objects)) {
        for (QVariant& value : other->m_values)
            if (value.typeId() == idType)
                if (const auto found = newIDs.constFind(value.value<ManagedObjectID>()); found != newIDs.cend())
                    value = QVariant::fromValue(*found);
        for (auto& set : other->m_toMany) {
            if (!set)
                continue;
            QList<ManagedObjectID> renamed;
            for (auto id = set->begin(); id != set->end();) {
                if (const auto found = newIDs.constFind(*id); found != newIDs.cend()) {
                    renamed.append(*found);
                    id = set->erase(id);
                } else {
                    ++id;
                }
            }
            for (const ManagedObjectID& id : std::as_const(renamed))
                set->insert(id);
        }
    }
}

// ---- Relationships ----

void ManagedObjectContext::changeInverse(const ManagedObject& object, const PropertySlot& slot, const ManagedObjectID& destinationID, bool add)
{
    const RelationshipDescription* inverse = slot.relationship->inverseRelationship();
    if (!inverse || destinationID.isNull())
        return;
    const ManagedObjectRef destination = objectWithID(destinationID);
    const PropertySlot* inverseSlot = destination->entity()->slotNamed(inverse->name());
    if (!inverseSlot)
        return;
    if (inverseSlot->kind == PropertySlot::Kind::ToMany) {
        const bool present = destination->storedSet(*inverseSlot).contains(object.m_id);
        if (add && !present)
            destination->insertIntoSet(*inverseSlot, object.m_id);
        else if (!add && present)
            destination->removeFromSet(*inverseSlot, object.m_id);
        return;
    }
    const QVariant current = destination->storedValue(*inverseSlot);
    const ManagedObjectID currentID = current.isValid() ? current.value<ManagedObjectID>() : ManagedObjectID();
    if (add) {
        if (currentID == object.m_id)
            return;
        // One-to-one: the destination leaves its former partner.
        if (!currentID.isNull()) {
            const ManagedObjectRef former = objectWithID(currentID);
            if (const PropertySlot* formerSlot = former->entity()->slotNamed(slot.name());
                formerSlot && former->storedValue(*formerSlot).value<ManagedObjectID>() == destinationID)
                former->assignValue(*formerSlot, QVariant());
        }
        destination->assignValue(*inverseSlot, QVariant::fromValue(object.m_id));
    } else if (currentID == object.m_id) {
        destination->assignValue(*inverseSlot, QVariant());
    }
}

void ManagedObjectContext::setRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination)
{
    const QVariant current = object.storedValue(slot);
    const ManagedObjectID oldID = current.isValid() ? current.value<ManagedObjectID>() : ManagedObjectID();
    const ManagedObjectID newID = destination ? destination->m_id : ManagedObjectID();
    if (oldID == newID && oldID.isNull() == newID.isNull())
        return;
    object.assignValue(slot, destination ? QVariant::fromValue(newID) : QVariant());
    changeInverse(object, slot, oldID, false);
    changeInverse(object, slot, newID, true);
}

void ManagedObjectContext::addToRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination)
{
    if (object.storedSet(slot).contains(destination->m_id))
        return;
    object.insertIntoSet(slot, destination->m_id);
    const RelationshipDescription* inverse = slot.relationship->inverseRelationship();
    if (inverse && !inverse->isToMany()) {
        // The destination leaves the set of its former owner.
        const PropertySlot* inverseSlot = destination->entity()->slotNamed(inverse->name());
        const QVariant owner = destination->storedValue(*inverseSlot);
        if (owner.isValid() && owner.value<ManagedObjectID>() != object.m_id) {
            const ManagedObjectRef former = objectWithID(owner.value<ManagedObjectID>());
            if (const PropertySlot* formerSlot = former->entity()->slotNamed(slot.name()))
                former->removeFromSet(*formerSlot, destination->m_id);
        }
    }
    changeInverse(object, slot, destination->m_id, true);
}

void ManagedObjectContext::removeFromRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination)
{
    if (!object.storedSet(slot).contains(destination->m_id))
        return;
    object.removeFromSet(slot, destination->m_id);
    changeInverse(object, slot, destination->m_id, false);
}

// ---- Deleting ----

void ManagedObjectContext::deleteObject(const ManagedObjectRef& object)
{
    if (!object || object->m_deleted || object->m_contextPointer != this)
        return;
    QList<ManagedObjectRef> cascade;
    object->prepareForDeletion();
    applyDeleteRules(object, cascade);
    object->m_deleted = true;
    if (object->m_inserted) {
        m_inserted.removeOne(object);
    } else {
        object->rememberCommittedState();
        m_deleted.append(object);
    }
    noteInsertedOrDeleted(*object);
    if (m_undoManager)
        registerUndo([object](ManagedObjectContext& context) { context.setExistence(object, true); });
    for (const ManagedObjectRef& next : std::as_const(cascade))
        deleteObject(next);
}

void ManagedObjectContext::applyDeleteRules(const ManagedObjectRef& object, QList<ManagedObjectRef>& cascade)
{
    for (const PropertySlot& slot : object->entity()->propertySlots()) {
        if (!slot.relationship)
            continue;
        const DeleteRule rule = slot.relationship->deleteRule();
        if (rule == DeleteRule::Deny || rule == DeleteRule::NoAction)
            continue;
        QList<ManagedObjectID> destinations;
        if (slot.kind == PropertySlot::Kind::ToMany) {
            const QSet<ManagedObjectID>& set = object->storedSet(slot);
            destinations = QList<ManagedObjectID>(set.begin(), set.end());
        } else if (const QVariant value = object->storedValue(slot); value.isValid()) {
            destinations.append(value.value<ManagedObjectID>());
        }
        for (const ManagedObjectID& id : std::as_const(destinations)) {
            changeInverse(*object, slot, id, false);
            if (rule == DeleteRule::Cascade)
                cascade.append(objectWithID(id));
        }
    }
}

// ---- Changes ----

bool ManagedObjectContext::hasChanges() const
{
    if (!m_inserted.isEmpty() || !m_deleted.isEmpty())
        return true;
    for (const ManagedObjectRef& object : m_updated)
        if (object->isUpdated())
            return true;
    return false;
}

QList<ManagedObjectRef> ManagedObjectContext::insertedObjects() const { return m_inserted; }
QList<ManagedObjectRef> ManagedObjectContext::deletedObjects() const { return m_deleted; }

QList<ManagedObjectRef> ManagedObjectContext::updatedObjects() const
{
    QList<ManagedObjectRef> updated;
    for (const ManagedObjectRef& object : m_updated)
        if (object->isUpdated())
            updated.append(object);
    return updated;
}

QList<ManagedObjectRef> ManagedObjectContext::registeredObjects() const { return m_objects.values(); }

void ManagedObjectContext::processPendingChanges()
{
    closeUndoGroup();
    if (m_pending.isEmpty())
        return;
    ContextNotification notification = std::move(m_pending);
    m_pending = {};
    m_pendingMarks.clear();
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    post(notification);
}

void ManagedObjectContext::forgetObject(const ManagedObjectRef& object)
{
    m_objects.remove(object->m_id);
    m_inserted.removeOne(object);
    m_updated.removeOne(object);
    m_deleted.removeOne(object);
    object->m_contextPointer = nullptr;
    object->m_context.reset();
}

void ManagedObjectContext::turnIntoFault(ManagedObject& object)
{
    object.willTurnIntoFault();
    std::fill(object.m_values.begin(), object.m_values.end(), QVariant());
    for (auto& set : object.m_toMany)
        set.reset();
    object.m_committed.reset();
    object.m_updated = false;
    object.m_deleted = false;
    object.m_fault = true;
    object.didTurnIntoFault();
}

void ManagedObjectContext::rollback()
{
    dropUndoSteps();
    ContextNotification notification;
    for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_inserted)) {
        forgetObject(object);
        notification.invalidated.append(object);
    }
    QSet<ManagedObject*> restored;
    const auto restore = [&](const ManagedObjectRef& object) {
        if (restored.contains(object.get()) || !m_objects.contains(object->m_id))
            return;
        restored.insert(object.get());
        if (object->m_committed) {
            object->m_values = object->m_committed->values;
            object->m_toMany = object->m_committed->toMany;
            object->m_committed.reset();
        }
        object->m_updated = false;
        object->m_deleted = false;
        object->awakeFromSnapshotEvents(SnapshotEventRollback);
        notification.refreshed.append(object);
    };
    for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_updated))
        restore(object);
    for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_deleted))
        restore(object);
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    m_pending = {};
    m_pendingMarks.clear();
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    if (!notification.isEmpty())
        post(notification);
}

void ManagedObjectContext::reset()
{
    dropUndoSteps();
    for (const ManagedObjectRef& object : std::as_const(m_objects)) {
        object->m_contextPointer = nullptr;
        object->m_context.reset();
    }
    m_objects.clear();
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    m_pending = {};
    m_pendingMarks.clear();
    ContextNotification notification;
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    notification.invalidatedAll = true;
    post(notification);
}

void ManagedObjectContext::refreshObject(const ManagedObjectRef& object, bool mergeChanges)
{
    if (!object || object->m_contextPointer != this || object->m_inserted)
        return;
    if (!mergeChanges || !object->hasChanges()) {
        m_updated.removeOne(object);
        m_deleted.removeOne(object);
        turnIntoFault(*object);
    } else {
        mergeSavedChanges({object->m_id}, {});
        return;
    }
    ContextNotification notification;
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    notification.refreshed.append(object);
    post(notification);
}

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
    for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_inserted)) {
        Error e;
        if (!object->validateForInsert(&e))
            collect(e);
    }
    for (const ManagedObjectRef& object : updatedObjects()) {
        Error e;
        if (!object->validateForUpdate(&e))
            collect(e);
    }
    for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_deleted)) {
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
    change.toMany.resize(object.m_toMany.size());
    for (size_t i = 0; i < object.m_toMany.size(); ++i) {
        const auto& set = object.m_toMany[i];
        const bool changed = set && (allToMany || (object.m_committed && object.m_committed->toMany[i] && *object.m_committed->toMany[i] != *set));
        if (changed)
            change.toMany[i] = QList<ManagedObjectID>(set->begin(), set->end());
    }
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
        for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_inserted))
            object->willSave();
        for (const ManagedObjectRef& object : updatedObjects())
            object->willSave();
        for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_deleted))
            object->willSave();
        processPendingChanges();
        if (!validateChanges(error)) {
            ok = false;
            return;
        }
        if (!source()) {
            ok = setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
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
        for (const ManagedObjectRef& object : std::as_const(m_inserted))
            changes.inserted.push_back(changeForObject(*object, true));
        for (const ManagedObjectRef& object : updatedObjects())
            changes.updated.push_back(changeForObject(*object, false));
        for (const ManagedObjectRef& object : std::as_const(m_deleted))
            changes.deleted.append(object->m_id);
        QHash<ManagedObjectID, ManagedObjectID> assigned;
        if (!source()->saveChanges(changes, this, &assigned, error)) {
            ok = false;
            return;
        }
        ContextNotification didSave;
        acceptSavedChanges(assigned, didSave);
        post(didSave);
        if (m_coordinator)
            m_coordinator->notifyContextsOfSave(this, didSave.insertedIDs, didSave.updatedIDs, didSave.deletedIDs);
        mergeIntoChildren(didSave.insertedIDs + didSave.updatedIDs, didSave.deletedIDs);
    });
    return ok;
}

void ManagedObjectContext::acceptSavedChanges(const QHash<ManagedObjectID, ManagedObjectID>& assigned, ContextNotification& didSave)
{
    didSave.name = NSManagedObjectContextDidSaveNotification;
    didSave.context = this;
    didSave.inserted.reserve(m_inserted.size());
    didSave.insertedIDs.reserve(m_inserted.size());
    rekey(assigned);
    for (const ManagedObjectRef& object : std::as_const(m_inserted)) {
        object->m_inserted = false;
        object->m_committed.reset();
        didSave.inserted.append(object);
        didSave.insertedIDs.append(object->m_id);
    }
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
    for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_deleted)) {
        forgetObject(object);
        object->m_deleted = false;
    }
    for (const ManagedObjectRef& object : std::as_const(m_updated))
        object->m_updated = false;
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    for (const ManagedObjectRef& object : std::as_const(didSave.inserted))
        object->didSave();
    for (const ManagedObjectRef& object : std::as_const(didSave.updated))
        object->didSave();
    for (const ManagedObjectRef& object : std::as_const(didSave.deleted))
        object->didSave();
}

bool ManagedObjectContext::saveChanges(const ChangeSet& changes, const void* /*origin*/, QHash<ManagedObjectID, ManagedObjectID>* /*assigned*/,
                                       Error* /*error*/)
{
    performAndWait([&] {
        for (const ObjectChange& change : changes.inserted) {
            ManagedObjectRef object = m_objects.value(change.id);
            if (!object) {
                object = makeObject(change.id.entity(), change.id);
                registerObject(object);
            }
            object->m_values = *change.values;
            object->m_fault = false;
            for (size_t i = 0; i < change.toMany.size(); ++i)
                object->m_toMany[i] = change.toMany[i] ? std::optional(QSet<ManagedObjectID>(change.toMany[i]->begin(), change.toMany[i]->end()))
                                                       : std::optional(QSet<ManagedObjectID>());
            if (!object->m_inserted) {
                object->m_inserted = true;
                m_inserted.append(object);
                noteInsertedOrDeleted(*object);
            }
        }
        for (const ObjectChange& change : changes.updated) {
            const ManagedObjectRef object = objectWithID(change.id);
            fireFault(*object);
            object->rememberCommittedState();
            object->m_values = *change.values;
            for (size_t i = 0; i < change.toMany.size(); ++i)
                if (change.toMany[i]) {
                    const PropertySlot* slot = nullptr;
                    for (const PropertySlot& candidate : object->entity()->propertySlots())
                        if (candidate.toManyIndex == int(i))
                            slot = &candidate;
                    object->mutableSet(*slot) = QSet<ManagedObjectID>(change.toMany[i]->begin(), change.toMany[i]->end());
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
                continue;
            }
            fireFault(*object);
            object->rememberCommittedState();
            object->m_deleted = true;
            m_deleted.append(object);
            noteInsertedOrDeleted(*object);
        }
    });
    return true;
}

// ---- Rows for children ----

std::optional<StoreRow> ManagedObjectContext::rowForObjectID(const ManagedObjectID& id, Error* error)
{
    std::optional<StoreRow> row;
    performAndWait([&] {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object) {
            row = source() ? source()->rowForObjectID(id, error) : std::nullopt;
            return;
        }
        if (object->m_fault && !fireFault(*object))
            return;
        if (!object->m_deleted)
            row = rowForObject(*object);
    });
    return row;
}

std::optional<QList<StoreRow>> ManagedObjectContext::rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error)
{
    std::optional<QList<StoreRow>> rows;
    performAndWait([&] {
        QList<StoreRow> found;
        QList<ManagedObjectID> below;
        for (const ManagedObjectID& id : ids) {
            const ManagedObjectRef object = m_objects.value(id);
            if (!object || object->m_fault)
                below.append(id);
            else if (!object->m_deleted)
                found.append(rowForObject(*object));
        }
        if (!below.isEmpty()) {
            const auto more = source() ? source()->rowsForObjectIDs(below, error) : std::nullopt;
            if (!more)
                return;
            found.append(*more);
        }
        rows = std::move(found);
    });
    return rows;
}

std::optional<QList<ManagedObjectID>> ManagedObjectContext::relatedObjectIDs(const ManagedObjectID& id, const RelationshipDescription& relationship,
                                                                             Error* error)
{
    std::optional<QList<ManagedObjectID>> ids;
    performAndWait([&] {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object) {
            ids = source() ? source()->relatedObjectIDs(id, relationship, error) : std::nullopt;
            return;
        }
        const PropertySlot* slot = object->entity()->slotNamed(relationship.name());
        const QSet<ManagedObjectID>& set = object->storedSet(*slot);
        ids = QList<ManagedObjectID>(set.begin(), set.end());
    });
    return ids;
}

bool ManagedObjectContext::hasChangesForEntity(const EntityDescription* entity, bool includesSubentities) const
{
    FetchPlan plan;
    plan.entity = entity;
    plan.includesSubentities = includesSubentities;
    // Relationship changes of other entities do not move rows of this one; only its own objects count.
    for (const QList<ManagedObjectRef>* list : {&m_inserted, &m_deleted, &m_updated})
        for (const ManagedObjectRef& object : *list)
            if (matchesEntity(object->entity(), plan))
                return true;
    return false;
}

bool ManagedObjectContext::matchesPredicate(const ManagedObjectRef& object, const FetchPlan& plan) const
{
    return !plan.predicate || plan.predicate->evaluateWithObject(variantFromObject(object));
}

bool ManagedObjectContext::overlayChanges(QList<StoreRow>& rows, const FetchPlan& plan) const
{
    if (!hasChangesForEntity(plan.entity, plan.includesSubentities))
        return false;
    QHash<ManagedObjectID, qsizetype> indexByID;
    for (qsizetype i = 0; i < rows.size(); ++i)
        indexByID.insert(rows[i].id, i);
    QSet<qsizetype> removed;
    for (const ManagedObjectRef& object : m_deleted)
        if (const auto found = indexByID.constFind(object->m_id); found != indexByID.constEnd())
            removed.insert(*found);
    QList<StoreRow> added;
    for (const ManagedObjectRef& object : m_updated) {
        if (!object->isUpdated() || !matchesEntity(object->entity(), plan))
            continue;
        const auto found = indexByID.constFind(object->m_id);
        const bool matches = matchesPredicate(object, plan);
        if (found != indexByID.constEnd()) {
            if (matches)
                rows[*found] = rowForObject(*object);
            else
                removed.insert(*found);
        } else if (matches && plan.predicate) {
            added.append(rowForObject(*object)); // changed so that it matches now
        }
    }
    if (!removed.isEmpty()) {
        QList<StoreRow> kept;
        kept.reserve(rows.size() - removed.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!removed.contains(i))
                kept.append(std::move(rows[i]));
        rows = std::move(kept);
    }
    rows.append(added);
    for (const ManagedObjectRef& object : m_inserted)
        if (matchesEntity(object->entity(), plan) && matchesPredicate(object, plan))
            rows.append(rowForObject(*object));
    return true;
}

std::optional<FetchedRows> ManagedObjectContext::fetchRows(const FetchPlan& plan, Error* error)
{
    std::optional<FetchedRows> fetched;
    performAndWait([&] {
        FetchPlan below = plan;
        const bool changed = hasChangesForEntity(plan.entity, plan.includesSubentities);
        if (changed) {
            below.limit = 0;
            below.keysOnly = false; // laying changes over the rows needs their values
        }
        fetched = source() ? source()->fetchRows(below, error) : std::nullopt;
        if (!fetched || !overlayChanges(fetched->rows, plan))
            return;
        sortStoreRows(fetched->rows, plan.sort);
        if (plan.limit > 0 && !fetched->needsFiltering && fetched->rows.size() > plan.limit)
            fetched->rows.resize(plan.limit);
    });
    return fetched;
}

std::optional<qint64> ManagedObjectContext::countRows(const FetchPlan& plan, Error* error)
{
    std::optional<qint64> count;
    performAndWait([&] {
        if (!hasChangesForEntity(plan.entity, plan.includesSubentities)) {
            count = source() ? source()->countRows(plan, error) : std::nullopt;
            return;
        }
        const auto fetchedRows = fetchRows(plan, error);
        if (fetchedRows)
            count = fetchedRows->rows.size();
    });
    return count;
}

std::optional<QHash<ManagedObjectID, ManagedObjectID>> ManagedObjectContext::obtainPermanentIDs(const QList<ManagedObjectID>& ids, Error* error)
{
    return source() ? source()->obtainPermanentIDs(ids, error) : std::nullopt;
}

// ---- Fetching ----

std::optional<QList<ManagedObjectRef>> ManagedObjectContext::fetchObjects(const FetchRequest& request, Error* error)
{
    const EntityDescription* entity = entityNamed(request.entityName());
    if (!entity) {
        setError(error, unknownEntityError(request.entityName()));
        return std::nullopt;
    }
    if (!source()) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
        return std::nullopt;
    }
    FetchPlan plan;
    plan.entity = entity;
    plan.includesSubentities = request.includesSubentities();
    bool sortedBelow = true;
    for (const SortDescriptor& descriptor : request.sortDescriptors()) {
        const PropertySlot* slot = descriptor.isKeyPath() ? nullptr : entity->slotNamed(descriptor.key());
        if (!slot || !slot->attribute || descriptor.comparison() != SortDescriptor::Comparison::Natural) {
            sortedBelow = false;
            break;
        }
        plan.sort.append({descriptor.key(), descriptor.ascending()});
    }
    if (!sortedBelow)
        plan.sort.clear();
    plan.predicate = request.predicate();
    const bool limitBelow = !request.filter() && sortedBelow && !hasChangesForEntity(entity, plan.includesSubentities);
    if (limitBelow && request.fetchLimit() > 0)
        plan.limit = request.fetchLimit() + request.fetchOffset();
    // Paging needs nothing judged here: the order and the matches come from below.
    const bool paged = request.fetchBatchSize() > 0 && limitBelow;
    plan.keysOnly = paged;
    auto fetched = source()->fetchRows(plan, error);
    if (!fetched)
        return std::nullopt;
    QList<StoreRow>* rows = &fetched->rows;
    const bool overlaid = overlayChanges(*rows, plan);
    QList<ManagedObjectRef> objects;
    objects.reserve(rows->size());
    for (StoreRow& row : *rows) {
        ManagedObjectRef object = m_objects.value(row.id);
        const bool withoutValues = paged && row.values.size() != size_t(row.id.entity()->valueCount());
        if (!object) {
            object = makeObject(row.id.entity(), row.id);
            object->m_version = row.version;
            registerObject(object);
            if (withoutValues) {
                object->m_fault = true;
            } else {
                object->m_values = std::move(row.values);
                object->awakeFromFetch();
            }
        } else if (object->m_fault && !withoutValues) {
            fillObject(*object, row);
            object->awakeFromFetch();
        }
        if (object->m_deleted && !object->m_inserted)
            continue;
        if (fetched->needsFiltering && !matchesPredicate(object, plan))
            continue;
        if (!request.filter() || request.filter()(*object))
            objects.append(std::move(object));
    }
    if (!request.sortDescriptors().isEmpty() && (!sortedBelow || overlaid || fetched->needsFiltering))
        sortObjects(objects, request.sortDescriptors());
    if (request.fetchOffset() > 0)
        objects.remove(0, std::min<qsizetype>(request.fetchOffset(), objects.size()));
    if (request.fetchLimit() > 0 && objects.size() > request.fetchLimit())
        objects.resize(request.fetchLimit());
    if (paged)
        pageResults(objects, request.fetchBatchSize());
    prefetch(objects, request.relationshipKeyPathsForPrefetching());
    return objects;
}

void ManagedObjectContext::sortObjects(QList<ManagedObjectRef>& objects, const QList<SortDescriptor>& descriptors) const
{
    // Values are read once per object and key, not once per comparison.
    struct Keyed {
        ManagedObjectRef object;
        QVariantList values;
    };
    QList<Keyed> keyed;
    keyed.reserve(objects.size());
    for (ManagedObjectRef& object : objects) {
        Keyed entry{std::move(object), {}};
        for (const SortDescriptor& descriptor : descriptors)
            entry.values.append(entry.object->valueForKeyPath(descriptor.key()));
        keyed.append(std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        for (qsizetype i = 0; i < descriptors.size(); ++i) {
            const int order = descriptors[i].compare(a.values[i], b.values[i]);
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    objects.clear();
    for (Keyed& entry : keyed)
        objects.append(std::move(entry.object));
}

void ManagedObjectContext::prefetch(const QList<ManagedObjectRef>& objects, const QStringList& keyPaths)
{
    for (const QString& key : keyPaths) {
        QList<ManagedObjectRef> faults;
        for (const ManagedObjectRef& object : objects) {
            const PropertySlot* slot = object->entity()->slotNamed(key);
            if (!slot || slot->kind != PropertySlot::Kind::ToOne)
                continue;
            const QVariant value = object->storedValue(*slot);
            if (value.isValid())
                if (const ManagedObjectRef destination = objectWithID(value.value<ManagedObjectID>()); destination->m_fault)
                    faults.append(destination);
        }
        if (faults.isEmpty())
            continue;
        // One read of the destination entity fills every fault at once.
        FetchPlan plan;
        plan.entity = faults.first()->entity()->rootEntity();
        Error error;
        if (const auto fetchedRows = source()->fetchRows(plan, &error)) {
            for (const StoreRow& row : fetchedRows->rows)
                if (const ManagedObjectRef fault = m_objects.value(row.id); fault && fault->m_fault) {
                    fillObject(*fault, row);
                    fault->awakeFromFetch();
                }
        }
    }
}

std::optional<QList<ManagedObjectRef>> ManagedObjectContext::executeFetchRequest(const FetchRequest& request, Error* error)
{
    std::optional<QList<ManagedObjectRef>> result;
    performAndWait([&] { result = fetchObjects(request, error); });
    return result;
}

std::optional<QList<ManagedObjectID>> ManagedObjectContext::executeFetchRequestForObjectIDs(const FetchRequest& request, Error* error)
{
    std::optional<QList<ManagedObjectID>> result;
    performAndWait([&] {
        const auto objects = fetchObjects(request, error);
        if (!objects)
            return;
        QList<ManagedObjectID> ids;
        QSet<ManagedObjectID> seen;
        for (const ManagedObjectRef& object : *objects) {
            if (request.returnsDistinctResults() && seen.contains(object->m_id))
                continue;
            seen.insert(object->m_id);
            ids.append(object->m_id);
        }
        result = ids;
    });
    return result;
}

std::optional<qint64> ManagedObjectContext::countForFetchRequest(const FetchRequest& request, Error* error)
{
    std::optional<qint64> count;
    performAndWait([&] {
        const EntityDescription* entity = entityNamed(request.entityName());
        if (entity && !request.filter() && !request.predicate() && !hasChangesForEntity(entity, request.includesSubentities()) && source()) {
            FetchPlan plan;
            plan.entity = entity;
            plan.includesSubentities = request.includesSubentities();
            count = source()->countRows(plan, error);
            if (count && request.fetchLimit() > 0)
                count = std::min<qint64>(*count, request.fetchLimit());
            return;
        }
        if (const auto objects = fetchObjects(request, error))
            count = objects->size();
    });
    return count;
}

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
    QList<std::shared_ptr<ManagedObjectContext>> children;
    {
        std::lock_guard lock(m_observerMutex);
        for (const auto& weak : std::as_const(m_children))
            if (const auto child = weak.lock())
                children.append(child);
    }
    for (const auto& child : std::as_const(children))
        child->scheduleBatchDeletion(deleted);
}

void ManagedObjectContext::dropReferencesTo(const QSet<ManagedObjectID>& gone)
{
    const int idType = qMetaTypeId<ManagedObjectID>();
    const auto clearValues = [&](std::vector<QVariant>& values) {
        for (QVariant& value : values)
            if (value.typeId() == idType && gone.contains(value.value<ManagedObjectID>()))
                value = QVariant();
    };
    const auto clearSets = [&](std::vector<std::optional<QSet<ManagedObjectID>>>& sets) {
        for (auto& set : sets)
            if (set)
                set->removeIf([&gone](const ManagedObjectID& id) { return gone.contains(id); });
    };
    for (const ManagedObjectRef& object : std::as_const(m_objects)) {
        if (object->m_fault)
            continue;
        clearValues(object->m_values);
        clearSets(object->m_toMany);
        if (object->m_committed) {
            clearValues(object->m_committed->values);
            clearSets(object->m_committed->toMany);
        }
    }
}

// ---- Merging ----

void ManagedObjectContext::scheduleMergeOfSavedChanges(const QList<ManagedObjectID>& inserted, const QList<ManagedObjectID>& updated,
                                                       const QList<ManagedObjectID>& deleted)
{
    Q_UNUSED(inserted);
    if (!m_automaticallyMerges)
        return;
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
    for (const ManagedObjectID& id : updated) {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object || object->m_fault || object->m_inserted)
            continue;
        Error error;
        const auto row = source()->rowForObjectID(id, &error);
        if (!row)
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
        object->awakeFromSnapshotEvents(SnapshotEventRefresh | SnapshotEventMergePolicy);
        notification.refreshed.append(object);
    }
    for (const ManagedObjectID& id : deleted) {
        const ManagedObjectRef object = m_objects.value(id);
        if (!object)
            continue;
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
    QList<std::shared_ptr<ManagedObjectContext>> children;
    {
        std::lock_guard lock(m_observerMutex);
        for (const auto& weak : std::as_const(m_children))
            if (const auto child = weak.lock())
                children.append(child);
    }
    for (const auto& child : std::as_const(children))
        child->scheduleMergeOfSavedChanges({}, updated, deleted);
}

// ---- Notices ----

int ManagedObjectContext::addObserver(const QString& notificationName, ContextObserver observer)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.insert(m_nextObserverToken, {notificationName, std::move(observer)});
    return m_nextObserverToken++;
}

void ManagedObjectContext::removeObserver(int token)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.remove(token);
}

void ManagedObjectContext::post(const ContextNotification& notification)
{
    QList<ContextObserver> observers;
    {
        std::lock_guard lock(m_observerMutex);
        for (auto it = m_observers.cbegin(); it != m_observers.cend(); ++it)
            if (it->first == notification.name)
                observers.append(it->second);
    }
    for (const ContextObserver& observer : std::as_const(observers))
        observer(notification);
    if (m_postsToNotificationCenter)
        NotificationCenter::defaultCenter().post(Notification(notification.name, this, notification.userInfo()));
}

} // namespace orv
