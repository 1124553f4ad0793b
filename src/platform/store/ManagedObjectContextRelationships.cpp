// Relationship changes with their inverses, and deleting objects with their delete rules.

#include "platform/store/ManagedObjectContext.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/RelationshipDescription.h"

namespace orv {

// ---- Relationships ----

bool ManagedObjectContext::takesPendingMembers(const ManagedObject& owner, const PropertySlot& slot) const
{
    // A loaded set can be changed directly, and an owner inserted here has no saved members that
    // would have to be told apart.
    if (owner.m_toMany[size_t(slot.toManyIndex)] || owner.m_inserted || !slot.relationship)
        return false;
    // The inverse must be to-one and point back at this relationship: only then does a member's
    // own value name the one set holding it, which is what setBelowHolds reads.
    const RelationshipDescription* inverse = slot.relationship->inverseRelationship();
    return inverse && !inverse->isToMany() && inverse->inverseRelationship() == slot.relationship && source();
}

// Tells from the member's side whether the saved set holds it, so the owner's set need not be
// loaded. The inverse is used unchecked, so the slot must be one takesPendingMembers accepts. If a
// member saved under A was moved to B here, the answer is true for A and false for B.
bool ManagedObjectContext::setBelowHolds(const ManagedObject& owner, const PropertySlot& slot, const ManagedObjectID& memberID)
{
    const ManagedObjectRef member = registeredObjectOrFault(memberID);
    // A member inserted here is not yet known below, so no set there can hold it.
    if (!member || member->m_inserted)
        return false;
    const PropertySlot* inverseSlot = member->entity()->slotNamed(slot.relationship->inverseRelationship()->name());
    if (!inverseSlot || inverseSlot->kind != PropertySlot::Kind::ToOne)
        return false;
    // A fault carries no usable values, so its row has to be read before they are looked at.
    if (member->m_fault)
        fireFault(*member);
    // The values as read from below: the committed ones once the member changed here.
    const std::vector<QVariant>& values = member->m_committed ? member->m_committed->values : member->m_values;
    if (size_t(inverseSlot->valueIndex) >= values.size())
        return false;
    const QVariant& value = values[size_t(inverseSlot->valueIndex)];
    return value.isValid() && value.value<ManagedObjectID>() == owner.m_id;
}

// Takes an object deleted by another context's save out of the loaded sets here. The sets are
// edited directly, with no undo step and no change noted on the owner, because the deletion is
// already saved.
void ManagedObjectContext::leaveInverseSets(const ManagedObject& object)
{
    if (object.m_fault)
        return;
    for (const PropertySlot& slot : object.entity()->propertySlots()) {
        const RelationshipDescription* inverse = slot.relationship ? slot.relationship->inverseRelationship() : nullptr;
        if (slot.kind != PropertySlot::Kind::ToOne || !inverse || !inverse->isToMany() || size_t(slot.valueIndex) >= object.m_values.size())
            continue;
        const QVariant& value = object.m_values[size_t(slot.valueIndex)];
        // Looks only among the registered objects: an owner not registered has no set here to
        // correct.
        const ManagedObjectRef owner = value.isValid() ? m_objects.value(value.value<ManagedObjectID>()) : nullptr;
        const PropertySlot* ownerSlot = owner ? owner->entity()->slotNamed(inverse->name()) : nullptr;
        if (!ownerSlot || ownerSlot->kind != PropertySlot::Kind::ToMany)
            continue;
        if (auto& set = owner->m_toMany[size_t(ownerSlot->toManyIndex)])
            set->remove(object.m_id);
        // The committed set loses the member too, since a save finds changed sets by comparing the
        // two. With committed {a, b} and current {a, b, c}, deleting b leaves {a} and {a, c}, so c
        // is still the only difference.
        if (owner->m_committed) {
            if (auto& committed = owner->m_committed->toMany[size_t(ownerSlot->toManyIndex)])
                committed->remove(object.m_id);
            // A pending addition left here would go out with the owner's next save and name a
            // deleted object.
            if (!owner->m_committed->pendingToMany.empty())
                owner->m_committed->pendingToMany[size_t(ownerSlot->toManyIndex)].added.remove(object.m_id);
        }
    }
}

// Changes the destination's side only; the object's own side is left to the caller. A null
// destination or a relationship without an inverse is a no-op, so callers need not test for
// either.
void ManagedObjectContext::changeInverse(const ManagedObject& object, const PropertySlot& slot, const ManagedObjectID& destinationID,
                                         bool add)
{
    const RelationshipDescription* inverse = slot.relationship->inverseRelationship();
    if (!inverse || destinationID.isNull())
        return;
    const ManagedObjectRef destination = objectWithID(destinationID);
    const PropertySlot* inverseSlot = destination->entity()->slotNamed(inverse->name());
    if (!inverseSlot)
        return;
    if (inverseSlot->kind == PropertySlot::Kind::ToMany) {
        const bool present = destination->setContains(*inverseSlot, object.m_id);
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
            // The former partner is cleared only while it still names the destination. If A and X
            // are partners and B takes X, A's value is emptied here and X then gets B.
            if (const PropertySlot* formerSlot = former->entity()->slotNamed(slot.name());
                formerSlot && former->storedValue(*formerSlot).value<ManagedObjectID>() == destinationID)
                former->assignValue(*formerSlot, QVariant());
        }
        destination->assignValue(*inverseSlot, QVariant::fromValue(object.m_id));
    } else if (currentID == object.m_id) {
        destination->assignValue(*inverseSlot, QVariant());
    }
}

// Moves a to-one value and both inverses. Moving C from P to Q stores Q in C, takes C out of P's
// set and puts it into Q's; a null old or new destination just skips its step.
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

// Needs a destination, unlike setRelationship, which takes null as clearing the value.
void ManagedObjectContext::addToRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination)
{
    if (object.setContains(slot, destination->m_id))
        return;
    object.insertIntoSet(slot, destination->m_id);
    const RelationshipDescription* inverse = slot.relationship->inverseRelationship();
    if (inverse && !inverse->isToMany()) {
        // The destination leaves the set of its former owner.
        const PropertySlot* inverseSlot = destination->entity()->slotNamed(inverse->name());
        // The former owner has to be read before changeInverse below overwrites it. When B adds M
        // from A's set, M still names A here, so A loses M first and M is then pointed at B.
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
    if (!object.setContains(slot, destination->m_id))
        return;
    object.removeFromSet(slot, destination->m_id);
    changeInverse(object, slot, destination->m_id, false);
}

// ---- Deleting ----

void ManagedObjectContext::deleteObject(const ManagedObjectRef& object)
{
    checkQueue("deleteObject");
    // The deleted flag also ends cascades that run in a circle: when A cascades to B and B back to
    // A, the second call for A returns here.
    if (!object || object->m_deleted || object->m_contextPointer != this)
        return;
    QList<ManagedObjectRef> cascade;
    // The hook runs before the delete rules, while the relationships are still whole.
    object->prepareForDeletion();
    applyDeleteRules(object, cascade);
    object->m_deleted = true;
    if (object->m_inserted) {
        // An object never saved only leaves the inserted list; the store has no row of it to
        // delete.
        m_inserted.removeOne(object);
    } else {
        object->rememberCommittedState();
        m_deleted.append(object);
    }
    noteInsertedOrDeleted(*object);
    // The step holds a reference, so the object stays alive for as long as it can be brought back.
    if (m_undoManager)
        registerUndo([object](ManagedObjectContext& context) { context.setExistence(object, true); });
    // Cascaded objects follow once this one is flagged and recorded, each with its own delete
    // rules and undo step.
    for (const ManagedObjectRef& next : std::as_const(cascade))
        deleteObject(next);
}

// Takes the object out of its destinations' inverses and collects those to delete with it, leaving
// the deleting to deleteObject. The object's own values and sets are not cleared directly.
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
            // Copied, because changeInverse may alter the very set being walked when a
            // relationship leads back to the object itself.
            destinations = QList<ManagedObjectID>(set.begin(), set.end());
        } else if (const QVariant value = object->storedValue(slot); value.isValid()) {
            destinations.append(value.value<ManagedObjectID>());
        }
        for (const ManagedObjectID& id : std::as_const(destinations)) {
            changeInverse(*object, slot, id, false);
            // An object reached through two cascading relationships is listed twice; deleteObject
            // ignores the second.
            if (rule == DeleteRule::Cascade)
                cascade.append(objectWithID(id));
        }
    }
}

} // namespace orv
