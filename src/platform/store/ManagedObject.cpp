/*
 * Reads, changes and validates the properties of one managed object. Access by key first finds a
 * slot in the entity; attributes and to-one ids sit in m_values and to-many id sets in m_toMany,
 * where an empty optional means the set is not loaded. Reads fire a fault or load a set through
 * the context when needed. Writes to storage first keep a snapshot of the committed state, then
 * register undo and notify the context. The public relationship setters check their arguments and
 * leave the change itself to the context.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/AttributeValues.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

namespace orv {

namespace {

// Readers return references, so a missing value needs a nil that outlives the call.
const QVariant& nilValue()
{
    static const QVariant nil;
    return nil;
}

const QSet<ManagedObjectID>& emptySet()
{
    static const QSet<ManagedObjectID> empty;
    return empty;
}

Error validationError(qint64 code, const ManagedObject& object, const QString& key, const QVariant& value, const QString& description)
{
    Error error = Error::make(NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(NSValidationKeyErrorKey, key);
    error.setUserInfoValue(NSValidationObjectErrorKey, object.objectID().uriRepresentation());
    if (value.isValid())
        error.setUserInfoValue(NSValidationValueErrorKey, value);
    return error;
}

QVariantList objectList(const QList<ManagedObjectRef>& objects)
{
    QVariantList list;
    list.reserve(objects.size());
    for (const ManagedObjectRef& object : objects)
        list.append(variantFromObject(object));
    return list;
}

} // namespace

ManagedObject::~ManagedObject() = default;

std::shared_ptr<ManagedObjectContext> ManagedObject::managedObjectContext() const
{
    // The plain pointer is turned into a shared one through the context's own weak reference. The
    // result is also null while the context is being destroyed, since the lock then fails.
    return m_contextPointer ? m_contextPointer->weak_from_this().lock() : nullptr;
}

QString ManagedObject::className() const
{
    if (!m_entity)
        return QStringLiteral("NSManagedObject");
    return m_entity->managedObjectClassName().isEmpty() ? QStringLiteral("NSManagedObject") : m_entity->managedObjectClassName();
}

const PropertySlot* ManagedObject::slotForKey(const QString& key, Error* error) const
{
    const PropertySlot* slot = m_entity ? m_entity->slotNamed(key) : nullptr;
    if (!slot)
        setError(error,
                 Error::make(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError,
                             QStringLiteral("The entity %1 has no key \"%2\".").arg(m_entity ? m_entity->name() : QString(), key)));
    return slot;
}

const QVariant& ManagedObject::storedValue(const PropertySlot& slot) const
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject value");
    // The fault has to fire before the index is checked, because loading is what fills m_values.
    // If it stays too short, or the slot is to-many with index -1, the result is nil.
    if (m_fault && m_contextPointer)
        m_contextPointer->fireFault(const_cast<ManagedObject&>(*this));
    if (slot.valueIndex < 0 || size_t(slot.valueIndex) >= m_values.size())
        return nilValue();
    // The reference points into m_values: a later write to the slot changes what it shows, and a
    // resize makes it invalid. Copy the value to keep it across changes.
    return m_values[size_t(slot.valueIndex)];
}

const QSet<ManagedObjectID>& ManagedObject::storedSet(const PropertySlot& slot) const
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject relationship");
    // A reference to the optional itself, so the return below sees the set that loadToMany() has
    // stored. If nothing was stored, callers get the shared empty set.
    auto& set = m_toMany[size_t(slot.toManyIndex)];
    if (!set && m_contextPointer)
        m_contextPointer->loadToMany(const_cast<ManagedObject&>(*this), slot);
    return set ? *set : emptySet();
}

QSet<ManagedObjectID>& ManagedObject::mutableSet(const PropertySlot& slot)
{
    // Called for its effect: it loads the set when it is still missing.
    storedSet(slot);
    auto& set = m_toMany[size_t(slot.toManyIndex)];
    if (!set)
        set.emplace();
    // A snapshot taken before the set was loaded holds no copy of it. The copy must be made here,
    // before the caller changes the set, or changedValues() would have nothing to compare with and
    // miss the change.
    if (m_committed && !m_committed->toMany[size_t(slot.toManyIndex)])
        m_committed->toMany[size_t(slot.toManyIndex)] = *set;
    return *set;
}

void ManagedObject::rememberCommittedState()
{
    // The first snapshot stays until it is dropped elsewhere, so several changes in a row are all
    // compared with the same committed state. Inserted objects have none, as nothing of them is
    // stored yet.
    if (m_committed || m_inserted)
        return;
    // A fault is loaded first; otherwise the snapshot would take its unfilled values for the
    // committed ones.
    if (m_fault && m_contextPointer)
        m_contextPointer->fireFault(*this);
    m_committed = std::make_unique<Snapshot>();
    m_committed->values = m_values;
    m_committed->toMany.resize(m_toMany.size());
    for (size_t i = 0; i < m_toMany.size(); ++i)
        m_committed->toMany[i] = m_toMany[i];
}

void ManagedObject::noteChange(const PropertySlot* changed)
{
    if (m_contextPointer)
        m_contextPointer->noteUpdated(*this, changed);
}

bool ManagedObject::recordsUndo() const
{
    return m_contextPointer && m_contextPointer->m_undoManager;
}

// For attributes and to-one slots: a to-many slot has valueIndex -1, which is no place in
// m_values.
void ManagedObject::assignValue(const PropertySlot& slot, QVariant value)
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject change");
    rememberCommittedState();
    if (size_t(slot.valueIndex) >= m_values.size()) // a fault that cannot load any more
        m_values.resize(size_t(m_entity->valueCount()));
    QVariant& current = m_values[size_t(slot.valueIndex)];
    // The old value must be registered before the move below overwrites it. Setting an equal value
    // registers no undo, but the context is still told of an update.
    if (recordsUndo() && current != value)
        m_contextPointer->registerValueUndo(*this, slot, current);
    current = std::move(value);
    noteChange(&slot);
}

void ManagedObject::insertIntoSet(const PropertySlot& slot, const ManagedObjectID& id)
{
    changeMembership(slot, id, true, true);
}

void ManagedObject::removeFromSet(const PropertySlot& slot, const ManagedObjectID& id)
{
    changeMembership(slot, id, false, true);
}

// Adds or removes one member, in the loaded set or, where the context allows it, as a pending
// difference that spares loading the set. Returns whether membership really changed. With
// recordUndo false the change is made without registering its reverse.
bool ManagedObject::changeMembership(const PropertySlot& slot, const ManagedObjectID& id, bool add, bool recordUndo)
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject change");
    rememberCommittedState();
    bool changed = false;
    if (m_committed && m_contextPointer && m_contextPointer->takesPendingMembers(*this, slot)) {
        // Not loaded: the member joins or leaves as a difference from the set below.
        std::vector<PendingMembers>& pending = m_committed->pendingToMany;
        // The vector stays empty until the first pending change and is then sized for all to-many
        // slots at once; pendingMembers() relies on this when it tests for empty before indexing.
        if (pending.empty())
            pending.resize(m_toMany.size());
        PendingMembers& members = pending[size_t(slot.toManyIndex)];
        // An id is in at most one of the two sets. If the set below holds 1 and 2, removing 2 puts
        // it in removed; adding 2 again takes it out of removed and leaves no difference at all.
        QSet<ManagedObjectID>& undone = add ? members.removed : members.added;
        QSet<ManagedObjectID>& done = add ? members.added : members.removed;
        // Adding what the set below already holds, or removing what it lacks, records nothing, so
        // the pending sets contain real differences alone.
        if (undone.remove(id))
            changed = true; // back to what the set below holds
        else if (!done.contains(id) && m_contextPointer->setBelowHolds(*this, slot, id) != add) {
            done.insert(id);
            changed = true;
        }
    } else {
        QSet<ManagedObjectID>& set = mutableSet(slot);
        // Worked out before the set is touched: adding an id that is present, or removing one that
        // is absent, is no change.
        changed = set.contains(id) != add;
        if (add)
            set.insert(id);
        else
            set.remove(id);
    }
    // Undo is registered for a real change alone; otherwise undoing a repeated add would remove a
    // member that was there before. The context is notified in either case.
    if (changed && recordUndo && recordsUndo())
        m_contextPointer->registerSetUndo(*this, slot, id, add);
    noteChange(&slot);
    return changed;
}

const PendingMembers* ManagedObject::pendingMembers(const PropertySlot& slot) const
{
    if (!m_committed || m_committed->pendingToMany.empty())
        return nullptr;
    const PendingMembers& members = m_committed->pendingToMany[size_t(slot.toManyIndex)];
    // Differences that cancelled out count as none, so callers get null and not an empty pair of
    // sets.
    return members.isEmpty() ? nullptr : &members;
}

bool ManagedObject::hasPendingMembers(const PropertySlot& slot) const
{
    return pendingMembers(slot) != nullptr;
}

// Answers from the cheapest source that can decide: the loaded set, then the pending differences,
// then the set below. The whole set is loaded only where the context does not keep pending members
// for this slot.
bool ManagedObject::setContains(const PropertySlot& slot, const ManagedObjectID& id) const
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject relationship");
    if (const auto& set = m_toMany[size_t(slot.toManyIndex)])
        return set->contains(id);
    if (!m_contextPointer || !m_contextPointer->takesPendingMembers(*this, slot))
        return storedSet(slot).contains(id);
    // Pending differences must be asked before the set below, which still holds a member removed
    // here and lacks one added here.
    if (const PendingMembers* members = pendingMembers(slot)) {
        if (members->added.contains(id))
            return true;
        if (members->removed.contains(id))
            return false;
    }
    return m_contextPointer->setBelowHolds(*this, slot, id);
}

QVariant ManagedObject::valueForKey(const QString& key) const
{
    const PropertySlot* slot = m_entity ? m_entity->slotNamed(key) : nullptr;
    // Keys that are no property of the entity go to the general key-value lookup.
    // primitiveValueForKey() has no such fallback and gives an invalid value for them.
    if (!slot)
        return KeyValueCoding::valueForKey(key);
    if (slot->kind == PropertySlot::Kind::Attribute) // the most read, without the general dispatch
        return storedValue(*slot);
    return primitiveValueInSlot(*slot);
}

QVariant ManagedObject::primitiveValueForKey(const QString& key) const
{
    const PropertySlot* slot = slotForKey(key, nullptr);
    return slot ? primitiveValueInSlot(*slot) : QVariant();
}

QVariant ManagedObject::primitiveValueInSlot(const PropertySlot& slot) const
{
    switch (slot.kind) {
    case PropertySlot::Kind::Attribute:
        return storedValue(slot);
    case PropertySlot::Kind::ToOne:
        // Relationships are stored as ids but handed out as objects, a to-many one as a list.
        return variantFromObject(objectInSlot(slot));
    case PropertySlot::Kind::ToMany:
        return objectList(objectsInSlot(slot));
    }
    return {};
}

bool ManagedObject::setValueForKey(const QVariant& value, const QString& key, Error* error)
{
    const PropertySlot* slot = m_entity ? m_entity->slotNamed(key) : nullptr;
    if (!slot)
        return KeyValueCoding::setValueForKey(value, key, error);
    willChangeValueForKey(key);
    const bool ok = setValueForSlot(*slot, value, error);
    // Sent even when the value was refused, so that the notice before it has its partner.
    didChangeValueForKey(key);
    return ok;
}

bool ManagedObject::setPrimitiveValueForKey(const QVariant& value, const QString& key, Error* error)
{
    const PropertySlot* slot = slotForKey(key, error);
    // Attributes are written without change notices on this path. Relationships still send theirs,
    // from the setters that setValueForSlot() ends in.
    return slot && setValueForSlot(*slot, value, error);
}

bool ManagedObject::setValueForSlot(const PropertySlot& slotRef, const QVariant& value, Error* error)
{
    const PropertySlot* slot = &slotRef;
    const QString& key = slot->name();
    switch (slot->kind) {
    case PropertySlot::Kind::Attribute: {
        // No result means the value does not fit the attribute's type; the stored value is then
        // left as it was.
        auto canonical = canonicalAttributeValue(*slot->attribute, value);
        if (!canonical)
            return setError(
                error,
                validationError(NSManagedObjectValidationError, *this, key, value,
                                QStringLiteral("The value for %1 is not a %2.").arg(key, attributeTypeName(slot->attribute->type()))));
        assignValue(*slot, std::move(*canonical));
        return true;
    }
    case PropertySlot::Kind::ToOne: {
        const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value));
        // An invalid variant is allowed and clears the relationship; a valid one must hold a
        // managed object.
        if (value.isValid() && !object)
            return setError(error,
                            validationError(NSManagedObjectValidationError, *this, key, value,
                                            QStringLiteral("The value for %1 is not an object.").arg(key)));
        return setObjectInSlot(object, *slot, error);
    }
    case PropertySlot::Kind::ToMany: {
        QList<ManagedObjectRef> objects;
        // The whole list is converted before anything is set, so one wrong element leaves the
        // relationship unchanged. An invalid value gives an empty list and so empties the
        // relationship.
        for (const QVariant& element : value.toList()) {
            const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(element));
            if (!object)
                return setError(error,
                                validationError(NSManagedObjectValidationError, *this, key, value,
                                                QStringLiteral("The values for %1 are not all objects.").arg(key)));
            objects.append(object);
        }
        return setObjectsForKey(objects, key, error);
    }
    }
    return false;
}

ManagedObjectRef ManagedObject::objectForKey(const QString& key) const
{
    const PropertySlot* slot = slotForKey(key, nullptr);
    return slot ? objectInSlot(*slot) : nullptr;
}

QList<ManagedObjectRef> ManagedObject::objectsForKey(const QString& key) const
{
    const PropertySlot* slot = slotForKey(key, nullptr);
    return slot ? objectsInSlot(*slot) : QList<ManagedObjectRef>();
}

namespace {
// Shared by the relationship setters. A null object passes, since that is how a to-one
// relationship is cleared; objects of a sub-entity of the destination pass too. For a null slot no
// error is set here, because slotForKey() has already reported it.
bool checkRelationship(const ManagedObject& self, const PropertySlot* slot, PropertySlot::Kind kind, const ManagedObjectRef& object,
                       const QString& key, Error* error)
{
    if (!slot)
        return false;
    if (slot->kind != kind)
        return setError(error,
                        validationError(NSManagedObjectValidationError, self, key, {},
                                        QStringLiteral("%1 is not a relationship of this kind.").arg(key)));
    if (object && (!object->sharesContextWith(self) || !object->entity()->isKindOfEntity(slot->relationship->destinationEntity())))
        return setError(error,
                        validationError(NSManagedObjectValidationError, self, key, {},
                                        QStringLiteral("The object for %1 is of another entity or context.").arg(key)));
    return true;
}
} // namespace

bool ManagedObject::setObjectForKey(const ManagedObjectRef& object, const QString& key, Error* error)
{
    const PropertySlot* slot = slotForKey(key, error);
    return slot && setObjectInSlot(object, *slot, error);
}

bool ManagedObject::setObjectInSlot(const ManagedObjectRef& object, const PropertySlot& slot, Error* error)
{
    const QString& key = slot.name();
    // Checked before the first notice, so a refused object does not make observers think a change
    // has begun.
    if (!checkRelationship(*this, &slot, PropertySlot::Kind::ToOne, object, key, error))
        return false;
    if (!m_contextPointer)
        return setError(error,
                        validationError(NSManagedObjectValidationError, *this, key, {},
                                        QStringLiteral("The object is in no context, so %1 cannot be set.").arg(key)));
    willChangeValueForKey(key);
    m_contextPointer->setRelationship(*this, slot, object);
    didChangeValueForKey(key);
    return true;
}

const QVariant& ManagedObject::valueInSlot(const PropertySlot& slot) const
{
    // A to-one slot gives nil here and not its raw id; objectInSlot() is the way to read those.
    return slot.kind == PropertySlot::Kind::Attribute ? storedValue(slot) : nilValue();
}

ManagedObjectRef ManagedObject::objectInSlot(const PropertySlot& slot) const
{
    if (slot.kind != PropertySlot::Kind::ToOne || !m_contextPointer)
        return nullptr;
    const QVariant& value = storedValue(slot);
    // The slot holds the destination's id, which the context turns into the object it has
    // registered or into a fault.
    return value.isValid() ? m_contextPointer->registeredObjectOrFault(value.value<ManagedObjectID>()) : nullptr;
}

QList<ManagedObjectRef> ManagedObject::objectsInSlot(const PropertySlot& slot) const
{
    if (slot.kind != PropertySlot::Kind::ToMany || !m_contextPointer)
        return {};
    // Refers to the optional in m_toMany, so the test after loadToMany() sees the freshly loaded
    // set.
    auto& set = m_toMany[size_t(slot.toManyIndex)];
    if (!set) {
        // Loaded here: the members are made in the order their keys were read, which is the
        // order their rows come in when they load together.
        m_contextPointer->checkQueue("ManagedObject relationship");
        // Tried first, as it can give the members together with the set. Without a result the set
        // is loaded alone, with the ids in the order they were read.
        if (auto members = m_contextPointer->loadToManyWithMembers(const_cast<ManagedObject&>(*this), slot))
            return *std::move(members);
        QList<ManagedObjectID> inOrder;
        m_contextPointer->loadToMany(const_cast<ManagedObject&>(*this), slot, &inOrder);
        if (set && !inOrder.isEmpty())
            return m_contextPointer->membersOfSet(*set, *this, slot, &inOrder);
    }
    // Reached for a set that was loaded already, or whose load gave no order. A QSet keeps no
    // order of its own, so none is passed on.
    return m_contextPointer->membersOfSet(storedSet(slot), *this, slot);
}

qsizetype ManagedObject::countInSlot(const PropertySlot& slot) const
{
    // Counting loads the whole set if it is not loaded yet.
    return slot.kind == PropertySlot::Kind::ToMany && m_contextPointer ? storedSet(slot).size() : 0;
}

bool ManagedObject::setValueInSlot(const QVariant& value, const PropertySlot& slot, Error* error)
{
    // Handled apart because setObjectInSlot() sends the change notices itself.
    if (slot.kind == PropertySlot::Kind::ToOne) {
        const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value));
        if (value.isValid() && !object)
            return setError(error,
                            validationError(NSManagedObjectValidationError, *this, slot.name(), value,
                                            QStringLiteral("The value for %1 is not an object.").arg(slot.name())));
        return setObjectInSlot(object, slot, error);
    }
    willChangeValueForKey(slot.name());
    const bool ok = setValueForSlot(slot, value, error);
    didChangeValueForKey(slot.name());
    return ok;
}

bool ManagedObject::addObjectForKey(const ManagedObjectRef& object, const QString& key, Error* error)
{
    const PropertySlot* slot = slotForKey(key, error);
    // Null has to be turned down here, since checkRelationship() accepts it.
    if (!object || !checkRelationship(*this, slot, PropertySlot::Kind::ToMany, object, key, error) || !m_contextPointer)
        return false;
    willChangeValueForKey(key);
    m_contextPointer->addToRelationship(*this, *slot, object);
    didChangeValueForKey(key);
    return true;
}

bool ManagedObject::removeObjectForKey(const ManagedObjectRef& object, const QString& key, Error* error)
{
    const PropertySlot* slot = slotForKey(key, error);
    if (!object || !checkRelationship(*this, slot, PropertySlot::Kind::ToMany, object, key, error) || !m_contextPointer)
        return false;
    willChangeValueForKey(key);
    m_contextPointer->removeFromRelationship(*this, *slot, object);
    didChangeValueForKey(key);
    return true;
}

bool ManagedObject::setObjectsForKey(const QList<ManagedObjectRef>& objects, const QString& key, Error* error)
{
    const PropertySlot* slot = slotForKey(key, error);
    // All objects are checked before the first one is added or removed, so a refused list leaves
    // the relationship as it was.
    for (const ManagedObjectRef& object : objects)
        if (!checkRelationship(*this, slot, PropertySlot::Kind::ToMany, object, key, error))
            return false;
    // An empty list skips the loop above, so an unknown key has to be caught here as well.
    if (!slot || !m_contextPointer)
        return false;
    QSet<ManagedObjectID> wanted;
    for (const ManagedObjectRef& object : objects)
        wanted.insert(object->objectID());
    willChangeValueForKey(key);
    // The loop runs over a list returned by value, so removing members does not disturb it. With
    // members 1 and 2 and wanted 2 and 3, object 1 is removed here and the loop below passes 2 and
    // 3 to the context.
    for (const ManagedObjectRef& current : objectsForKey(key))
        if (!wanted.contains(current->objectID()))
            m_contextPointer->removeFromRelationship(*this, *slot, current);
    for (const ManagedObjectRef& object : objects)
        m_contextPointer->addToRelationship(*this, *slot, object);
    didChangeValueForKey(key);
    return true;
}

QVariantMap ManagedObject::changedValues() const
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject changedValues");
    QVariantMap changes;
    // An object that is not inserted and has no snapshot has not been changed through this class,
    // so there is nothing to compare.
    if (!m_entity || (!m_inserted && !m_committed))
        return changes;
    for (const PropertySlot& slot : m_entity->propertySlots()) {
        if (slot.kind == PropertySlot::Kind::ToMany) {
            const auto& current = m_toMany[size_t(slot.toManyIndex)];
            // An inserted object counts a non-empty set as changed. Otherwise either pending
            // members or a difference from the committed copy is needed; a set without a copy was
            // not altered in place, because mutableSet() makes one first.
            const bool changed = m_inserted ? (current && !current->isEmpty())
                                            : hasPendingMembers(slot)
                    || (m_committed->toMany[size_t(slot.toManyIndex)] && current != m_committed->toMany[size_t(slot.toManyIndex)]);
            if (changed)
                changes.insert(slot.name(), primitiveValueForKey(slot.name()));
            continue;
        }
        const QVariant& current = m_values[size_t(slot.valueIndex)];
        // The comparison is with the snapshot and not with the last write: an attribute set from 5
        // to 7 and back to 5 is not reported.
        const bool changed = m_inserted ? current.isValid() : current != m_committed->values[size_t(slot.valueIndex)];
        if (changed)
            changes.insert(slot.name(), slot.kind == PropertySlot::Kind::ToOne ? primitiveValueForKey(slot.name()) : current);
    }
    return changes;
}

// Compares one stored value without building the map of changes or loading anything. To-many keys
// and unknown keys give false.
bool ManagedObject::hasChangedValueForKey(const QString& key) const
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject hasChangedValueForKey");
    const PropertySlot* slot = m_entity ? m_entity->slotNamed(key) : nullptr;
    if (!slot || slot->kind == PropertySlot::Kind::ToMany || (!m_inserted && !m_updated))
        return false;
    const QVariant& current = m_values[size_t(slot->valueIndex)];
    if (m_inserted)
        return current.isValid();
    // An object marked updated but without a snapshot cannot be compared, so the key is taken as
    // changed.
    return !m_committed || current != m_committed->values[size_t(slot->valueIndex)];
}

QVariantMap ManagedObject::committedValuesForKeys(const QStringList& keys) const
{
    if (m_contextPointer)
        m_contextPointer->checkQueue("ManagedObject committedValues");
    QVariantMap committed;
    if (!m_entity || m_inserted)
        return committed;
    if (m_fault && m_contextPointer)
        m_contextPointer->fireFault(const_cast<ManagedObject&>(*this));
    for (const PropertySlot& slot : m_entity->propertySlots()) {
        // An empty key list asks for all properties.
        if (!keys.isEmpty() && !keys.contains(slot.name()))
            continue;
        if (slot.kind == PropertySlot::Kind::ToMany) {
            if (hasPendingMembers(slot))
                storedSet(slot); // loading keeps the set below as the committed one
            // The snapshot's copy comes first. Where it has none, the set was not altered in
            // place, so the current one is still the committed one.
            const auto& set = m_committed && m_committed->toMany[size_t(slot.toManyIndex)] ? m_committed->toMany[size_t(slot.toManyIndex)]
                                                                                           : m_toMany[size_t(slot.toManyIndex)];
            QVariantList list;
            if (set && m_contextPointer)
                for (const ManagedObjectID& id : *set)
                    list.append(variantFromObject(m_contextPointer->objectWithID(id)));
            committed.insert(slot.name(), list);
            continue;
        }
        // Without a snapshot nothing has been overwritten, so the stored value is the committed
        // value.
        const QVariant& value = m_committed ? m_committed->values[size_t(slot.valueIndex)] : storedValue(slot);
        if (slot.kind == PropertySlot::Kind::ToOne)
            committed.insert(slot.name(),
                             value.isValid() && m_contextPointer
                                 ? variantFromObject(m_contextPointer->objectWithID(value.value<ManagedObjectID>()))
                                 : QVariant());
        else
            committed.insert(slot.name(), value);
    }
    return committed;
}

void ManagedObject::willChangeValueForKey(const QString& key)
{
    KeyValueCoding::willChangeValueForKey(key);
}

void ManagedObject::didChangeValueForKey(const QString& key)
{
    KeyValueCoding::didChangeValueForKey(key);
}

bool ManagedObject::automaticallyNotifiesObserversForKey(const QString& /*key*/) const
{
    // The setters here send the notices themselves; automatic ones would come on top of them.
    return false;
}

// The default accepts any value. A class's own version may also alter the value it is given, and
// validateProperties() then stores the result.
bool ManagedObject::validateValueForKey(QVariant& /*value*/, const QString& /*key*/, Error* /*error*/)
{
    return true;
}

// Goes through all properties and gathers the errors, so a caller learns of several problems at
// once. It may change the object, when the class's hook corrects a value. The entity must be set.
bool ManagedObject::validateProperties(Error* error)
{
    QList<Error> errors;
    // Plain objects and classes without a hook of their own have nothing to check per key.
    const bool validatesValues = m_entity->classInfo() && m_entity->classInfo()->validatesValues;
    for (const PropertySlot& slot : m_entity->propertySlots()) {
        QVariant value;
        bool missing = false;
        if (slot.kind == PropertySlot::Kind::ToMany) {
            const PendingMembers* pending = pendingMembers(slot);
            // The order of the tests saves a load: a pending added member already proves the set
            // is not empty, so storedSet() is asked only when there is none.
            missing = !slot.relationship->isOptional() && (!pending || pending->added.isEmpty()) && storedSet(slot).isEmpty();
        } else {
            const QVariant& stored = storedValue(slot);
            const bool optional = slot.attribute ? slot.attribute->isOptional() : slot.relationship->isOptional();
            missing = !optional && !stored.isValid();
            if (validatesValues)
                value = stored;
        }
        if (missing) {
            errors.append(validationError(NSValidationMissingMandatoryPropertyError, *this, slot.name(), {},
                                          QStringLiteral("%1 of %2 is required.").arg(slot.name(), m_entity->name())));
            continue;
        }
        // The hook sees attributes that have a value; relationships and nil values are not passed
        // to it.
        if (validatesValues && slot.attribute && value.isValid()) {
            // The hook works on a copy, so that a corrected value can be told from the stored one
            // and goes through assignValue(), with its snapshot, undo and notice to the context.
            QVariant checked = value;
            Error keyError;
            if (!validateValueForKey(checked, slot.name(), &keyError))
                errors.append(keyError);
            else if (checked != value)
                assignValue(slot, std::move(checked));
        }
    }
    if (errors.isEmpty())
        return true;
    return setError(error, combinedErrors(errors));
}

bool ManagedObject::validateForInsert(Error* error)
{
    return validateProperties(error);
}

bool ManagedObject::validateForUpdate(Error* error)
{
    return validateProperties(error);
}

// Looks only at relationships whose delete rule is Deny. A destination that is itself deleted does
// not count: with three members of which two are deleted the third still blocks, and once it is
// deleted too the check passes.
bool ManagedObject::validateForDelete(Error* error)
{
    QList<Error> errors;
    for (const PropertySlot& slot : m_entity->propertySlots()) {
        if (!slot.relationship || slot.relationship->deleteRule() != DeleteRule::Deny)
            continue;
        bool present = false;
        if (slot.kind == PropertySlot::Kind::ToMany) {
            // All members are fetched as objects, because the deleted state is known by the object
            // and not by its id.
            for (const ManagedObjectRef& object : objectsForKey(slot.name()))
                present = present || !object->isDeleted();
        } else if (const ManagedObjectRef object = objectForKey(slot.name())) {
            present = !object->isDeleted();
        }
        if (present)
            errors.append(
                validationError(NSValidationRelationshipDeniedDeleteError, *this, slot.name(), {},
                                QStringLiteral("%1 cannot be deleted while its %2 are present.").arg(m_entity->name(), slot.name())));
    }
    if (errors.isEmpty())
        return true;
    return setError(error, combinedErrors(errors));
}

} // namespace orv
