#pragma once
// orv::ManagedObject: an object of a context, with its values by key, change tracking and the
// hooks that entity classes override. Entity classes derive from it and wrap their stored
// attributes in typed accessors; predicates, sorting and bindings reach the same values by
// key (KeyValueCoding). An object is used only on its context's queue.
//
// Relationships hold object ids, not objects: to-one values come back as objects of the
// context (faults when not yet loaded), to-many values as lists of them (a set: no repeats,
// no defined order). Setting either side keeps the inverse side in step.

#include "platform/KeyValueCoding.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace orv {

class EntityDescription;
class ManagedObjectContext;
class ManagedObject;
struct PropertySlot;
struct FaultBatch;
struct FetchedGroup;
using ManagedObjectRef = std::shared_ptr<ManagedObject>;

// Members that joined or left a to-many set while it was not loaded, as differences from the
// set below (an id is added only when the set below lacks it, taken out only when it holds it).
// Only a set whose inverse is a to-one takes them: whether the set below holds an object is then
// whether the object's to-one, as read, names the owner. They are applied when the set loads.
struct PendingMembers {
    QSet<ManagedObjectID> added;
    QSet<ManagedObjectID> removed;
    bool isEmpty() const { return added.isEmpty() && removed.isEmpty(); }
};

// What awakeFromSnapshotEvents was called for (bit flags).
enum SnapshotEvent : int {
    SnapshotEventUndoInsertion = 1 << 1,
    SnapshotEventUndoDeletion = 1 << 2,
    SnapshotEventUndoUpdate = 1 << 3,
    SnapshotEventRollback = 1 << 4,
    SnapshotEventRefresh = 1 << 5,
    SnapshotEventMergePolicy = 1 << 6,
};

class ORV_PLATFORM_EXPORT ManagedObject : public KeyValueCoding {
public:
    ManagedObject() = default;
    ~ManagedObject() override;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription* entity() const { return m_entity; }
    const ManagedObjectID& objectID() const { return m_id; }
    // Null once the context is gone or has let the object go.
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const;
    // Whether both objects are in one context (or both in none), as comparing their contexts
    // answers, without taking a reference to either.
    bool sharesContextWith(const ManagedObject& other) const { return m_contextPointer == other.m_contextPointer; }
    QString className() const override;

    bool isInserted() const { return m_inserted; }
    bool isUpdated() const { return m_updated && !m_inserted && !m_deleted; }
    bool isDeleted() const { return m_deleted; }
    bool isFault() const { return m_fault; }
    bool hasChanges() const { return m_inserted || m_deleted || m_updated; }

    // Values by key: attributes (canonical values, see AttributeValues.h), to-one relationships
    // (an ObjectRef) and to-many relationships (a QVariantList of ObjectRefs).
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, Error* error = nullptr) override;
    // The same without will/did-change notices (for accessors that send their own).
    QVariant primitiveValueForKey(const QString& key) const;
    [[nodiscard]] bool setPrimitiveValueForKey(const QVariant& value, const QString& key, Error* error = nullptr);

    // Relationships with objects.
    ManagedObjectRef objectForKey(const QString& key) const;
    [[nodiscard]] bool setObjectForKey(const ManagedObjectRef& object, const QString& key, Error* error = nullptr);
    QList<ManagedObjectRef> objectsForKey(const QString& key) const;
    [[nodiscard]] bool addObjectForKey(const ManagedObjectRef& object, const QString& key, Error* error = nullptr);
    [[nodiscard]] bool removeObjectForKey(const ManagedObjectRef& object, const QString& key, Error* error = nullptr);
    [[nodiscard]] bool setObjectsForKey(const QList<ManagedObjectRef>& objects, const QString& key, Error* error = nullptr);

    // The same through a property slot of the object's entity, without looking the key up:
    // entity classes bind their keys to slots once (ManagedObjectClassRegistry). A slot of
    // another kind answers nil, an empty list or false.
    const QVariant& valueInSlot(const PropertySlot& slot) const; // an attribute's value
    ManagedObjectRef objectInSlot(const PropertySlot& slot) const;
    QList<ManagedObjectRef> objectsInSlot(const PropertySlot& slot) const;
    qsizetype countInSlot(const PropertySlot& slot) const;
    // With will/did-change notices of the slot's key.
    [[nodiscard]] bool setValueInSlot(const QVariant& value, const PropertySlot& slot, Error* error = nullptr);
    [[nodiscard]] bool setObjectInSlot(const ManagedObjectRef& object, const PropertySlot& slot, Error* error = nullptr);

    // Changed keys with their new values (to-many: the new list), and the values as last
    // saved or fetched (keys empty: every key).
    QVariantMap changedValues() const;
    QVariantMap committedValuesForKeys(const QStringList& keys = {}) const;
    // Whether the value of an attribute or to-one key differs from the one last saved or
    // fetched, without making a map of every changed value (changedValues): true for an inserted
    // object with the key set, and for a changed object whose saved values are not known.
    bool hasChangedValueForKey(const QString& key) const;

    // Manual change notices: accessors that set primitive values call these around the change,
    // as setValueForKey does. They are the points where observers of a key are told; the change
    // itself is recorded for the context when the value is set.
    // They reach the observing layer; automatic notices are off for entities (see below).
    virtual void willChangeValueForKey(const QString& key);
    virtual void didChangeValueForKey(const QString& key);
    // Entities announce every change through their setters, so the observing layer must not
    // announce setValueForKeyPath changes a second time.
    bool automaticallyNotifiesObserversForKey(const QString& key) const override;

    // Validation. The per-key hook may adjust the value; the whole-object checks run the
    // model's rules (required values, value types) and then the per-key hook for every key;
    // several failures come back as one error of code 1560.
    [[nodiscard]] virtual bool validateValueForKey(QVariant& value, const QString& key, Error* error);
    [[nodiscard]] virtual bool validateForInsert(Error* error);
    [[nodiscard]] virtual bool validateForUpdate(Error* error);
    [[nodiscard]] virtual bool validateForDelete(Error* error);

    // Lifecycle hooks for entity classes; the base does nothing.
    virtual void awakeFromInsert() {}
    virtual void awakeFromFetch() {}
    virtual void awakeFromSnapshotEvents(int /*events*/) {}
    virtual void willSave() {}
    virtual void didSave() {}
    virtual void prepareForDeletion() {}
    virtual void willTurnIntoFault() {}
    virtual void didTurnIntoFault() {}

private:
    friend class ManagedObjectContext;
    friend class RegisteredObjects; // renames objects with their entries
    friend class ChangedObjects; // stamps the order objects joined its list in

    struct Snapshot {
        std::vector<QVariant> values;
        std::vector<std::optional<QSet<ManagedObjectID>>> toMany;
        // Edits of sets not loaded (by to-many index; empty until the first). They live here
        // because only changed objects have them, and go with the snapshot when the changes go
        // (saved, rolled back, undone, refreshed).
        std::vector<PendingMembers> pendingToMany;
    };

    [[nodiscard]] const PropertySlot* slotForKey(const QString& key, Error* error) const;
    // A slot's value by key-value coding's rules (objects for relationships).
    QVariant primitiveValueInSlot(const PropertySlot& slot) const;
    [[nodiscard]] bool setValueForSlot(const PropertySlot& slot, const QVariant& value, Error* error);
    [[nodiscard]] bool validateProperties(Error* error);
    void rememberCommittedState();
    // Values of a slot; loads the object (or the to-many set) from below when needed.
    const QVariant& storedValue(const PropertySlot& slot) const;
    const QSet<ManagedObjectID>& storedSet(const PropertySlot& slot) const;
    QSet<ManagedObjectID>& mutableSet(const PropertySlot& slot);
    // Whether the set holds `id`, answered without loading a set that takes pending members.
    bool setContains(const PropertySlot& slot, const ManagedObjectID& id) const;
    // The pending members of a set (null: none).
    const PendingMembers* pendingMembers(const PropertySlot& slot) const;
    bool hasPendingMembers(const PropertySlot& slot) const;
    // Changes without inverse maintenance or notices. By value: a value made for the change
    // (checked, converted) moves into place.
    void assignValue(const PropertySlot& slot, QVariant value);
    void insertIntoSet(const PropertySlot& slot, const ManagedObjectID& id);
    void removeFromSet(const PropertySlot& slot, const ManagedObjectID& id);
    // Adds or takes out one member: in the loaded set, or as a pending edit of a set that takes
    // them; records the undo step when `recordUndo`. Answers whether the set changed.
    bool changeMembership(const PropertySlot& slot, const ManagedObjectID& id, bool add, bool recordUndo);
    // `changed` names the slot whose value changed (null: any of them).
    void noteChange(const PropertySlot* changed = nullptr);
    bool recordsUndo() const;

    const EntityDescription* m_entity = nullptr;
    ManagedObjectID m_id;
    // Valid while registered (the context clears it when it lets the object go or is destroyed);
    // the object holds no reference of its own to its context, which saves one reference-count
    // change per object made (a large to-many set makes thousands at once).
    ManagedObjectContext* m_contextPointer = nullptr;
    mutable std::vector<QVariant> m_values;
    mutable std::vector<std::optional<QSet<ManagedObjectID>>> m_toMany; // nullopt: not loaded
    std::unique_ptr<Snapshot> m_committed; // made at the first change after a load or save
    std::shared_ptr<FaultBatch> m_batch; // a fault of a paged result or a to-many set: loads with its batch
    std::shared_ptr<FetchedGroup> m_fetchedWith; // the fetch that returned it: to-many faults load together
    qint64 m_version = 0;
    quint64 m_changeOrder = 0; // when it joined the context's inserted or updated objects (ChangedObjects)
    quint32 m_pendingRound = 0; // the context's round whose notice names this object (see ManagedObjectContext)
    mutable bool m_fault = false;
    bool m_inserted = false;
    bool m_deleted = false;
    bool m_updated = false;
};

} // namespace orv
