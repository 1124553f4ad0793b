// Loading faults: single objects, the batches of a paged fetch and to-many sets.

#include "platform/store/ManagedObjectContext.h"

#include "platform/LogCategory.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/ObjectBlocks.h"

#include <QDebug>

#include <algorithm>
#include <optional>

namespace orv {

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
        qCWarning(orvPlatformLog).noquote() << QStringLiteral("The object %1 could not be loaded: %2")
                                                   .arg(object.m_id.uriRepresentation().toString(), error.debugDescription());
    object.m_values.resize(size_t(object.m_entity->valueCount())); // nil values
    if (m_deleteInaccessibleFaults)
        object.m_deleted = true;
    return false;
}

void ManagedObjectContext::loadBatch(std::shared_ptr<FaultBatch> batch) const
{
    std::vector<ManagedObjectRef> wanted;
    wanted.reserve(batch->members.size());
    for (const std::weak_ptr<ManagedObject>& member : batch->members) {
        ManagedObjectRef object = member.lock();
        // Still registered here and still of this batch.
        if (object && object->m_batch == batch && object->m_contextPointer == this) {
            object->m_batch.reset();
            if (object->m_fault)
                wanted.push_back(std::move(object));
        }
    }
    if (wanted.empty() || !source())
        return;
    if (batch->relationship) {
        // The members of a set: their rows come with the relationship's own read (an index range
        // on the foreign key), not by key. A member that has left the set since it was read is
        // not among those rows and loads by key below.
        Error error;
        const bool read = fillFaultsFromRows(wanted, [&](StoreRowReceiver& receiver) {
            return source()->receiveRowsOfRelatedObjects(batch->owner, *batch->relationship, receiver, &error);
        });
        if (!read && error)
            qCWarning(orvPlatformLog).noquote() << QStringLiteral("The members of %1 could not be loaded together: %2")
                                                       .arg(batch->owner.uriRepresentation().toString(), error.debugDescription());
        wanted.erase(std::remove_if(wanted.begin(), wanted.end(), [](const ManagedObjectRef& object) { return !object->m_fault; }),
                     wanted.end());
    }
    loadFaults(wanted);
}

bool ManagedObjectContext::fillFaultsFromRows(std::vector<ManagedObjectRef>& wanted,
                                              const std::function<bool(StoreRowReceiver&)>& reader) const
{
    // Rows mostly come in the order the objects are wanted (a set's members are made in the
    // order their keys were read, and the relationship's read returns them in that order): each
    // row is first matched against the next wanted object. At the first row out of that order
    // the wanted objects go into a small open-addressed table of their own, by table and key, so
    // a row finds its object without a probe of the registry. A row of another registered fault
    // fills it too, as a read of those rows would.
    struct Wanted {
        qint64 key = 0;
        const EntityDescription* root = nullptr; // null: an empty place
        quint32 store = 0;
        ManagedObject* object = nullptr;
    };
    std::vector<Wanted> table;
    size_t mask = 0;
    const auto placeOf = [&mask](qint64 key) { return size_t((quint64(key) * 0x9E3779B97F4A7C15ULL) >> 32) & mask; };
    const auto fillTable = [&] {
        size_t places = 16;
        while (places < 2 * wanted.size())
            places *= 2;
        table.resize(places);
        mask = places - 1;
        for (const ManagedObjectRef& object : wanted) {
            const Wanted entry{object->m_id.primaryKey(), object->m_id.entity()->rootEntity(), object->m_id.storeNumber(), object.get()};
            size_t at = placeOf(entry.key);
            while (table[at].root && !(table[at].key == entry.key && table[at].root == entry.root && table[at].store == entry.store))
                at = (at + 1) & mask;
            table[at] = entry;
        }
    };
    size_t next = 0; // the wanted object the next row is expected to be of, while rows come in order
    bool inOrder = true;
    std::vector<ManagedObject*> filled;
    filled.reserve(wanted.size());
    QList<ManagedObjectRef> othersFilled; // held until they are finished
    ContextRowReceiver receiver([&](const ManagedObjectID& id, qint64 version) -> std::vector<QVariant>* {
        ManagedObject* object = nullptr;
        if (inOrder && next < wanted.size() && wanted[next]->m_id == id) {
            object = wanted[next++].get();
        } else {
            if (inOrder) {
                inOrder = false;
                fillTable();
            }
            const EntityDescription* root = id.entity()->rootEntity();
            for (size_t at = placeOf(id.primaryKey()); table[at].root; at = (at + 1) & mask) {
                if (table[at].key == id.primaryKey() && table[at].root == root && table[at].store == id.storeNumber()) {
                    object = table[at].object;
                    break;
                }
            }
        }
        if (!object) {
            if (ManagedObjectRef registered = m_objects.value(id)) {
                object = registered.get();
                othersFilled.append(std::move(registered));
            }
        }
        if (!object || !object->m_fault)
            return nullptr;
        object->m_version = version;
        filled.push_back(object);
        return &object->m_values;
    });
    const bool read = source() && reader(receiver);
    // Rows read before a failure are whole rows of one snapshot: those objects are loaded.
    for (ManagedObject* object : filled) {
        object->m_fault = false;
        object->awakeFromFetch();
    }
    return read;
}

void ManagedObjectContext::loadFaults(const std::vector<ManagedObjectRef>& objects) const
{
    std::vector<ManagedObjectRef> wanted;
    QList<ManagedObjectID> ids;
    for (const ManagedObjectRef& object : objects)
        if (object->m_fault && !object->m_inserted) {
            wanted.push_back(object);
            ids.append(object->m_id);
        }
    if (wanted.empty() || !source())
        return;
    Error error;
    if (!fillFaultsFromRows(wanted, [&](StoreRowReceiver& receiver) { return source()->receiveRowsForObjectIDs(ids, receiver, &error); }))
        qCWarning(orvPlatformLog).noquote()
            << QStringLiteral("A batch of %1 objects could not be loaded: %2").arg(ids.size()).arg(error.debugDescription());
}

void ManagedObjectContext::loadFaults(const QList<ManagedObjectRef>& objects) const
{
    // Mostly asked of objects loaded already (each level of a prefetch): only the faults are taken.
    std::vector<ManagedObjectRef> faults;
    for (const ManagedObjectRef& object : objects)
        if (object->m_fault && !object->m_inserted)
            faults.push_back(object);
    if (!faults.empty())
        loadFaults(faults);
}

QList<ManagedObjectRef> ManagedObjectContext::prefetchRelationships(const QList<ManagedObjectRef>& objects, const QStringList& keyPaths)
{
    checkQueue("prefetchRelationships");
    return prefetch(objects, keyPaths);
}

QList<ManagedObjectRef> ManagedObjectContext::objectsWithIDs(const QList<ManagedObjectID>& ids)
{
    checkQueue("objectsWithIDs");
    QList<ManagedObjectRef> objects;
    objects.reserve(ids.size());
    std::shared_ptr<FaultBatch> batch;
    ManagedObject* onlyMemberOfBatch = nullptr;
    for (const ManagedObjectID& id : ids) {
        ManagedObjectRef object = registeredObjectOrFault(id);
        if (!object)
            continue;
        if (object->m_fault && !object->m_batch && !object->m_inserted) {
            if (!batch) {
                batch = std::make_shared<FaultBatch>();
                onlyMemberOfBatch = object.get();
            }
            object->m_batch = batch;
            batch->members.push_back(object);
        }
        objects.append(std::move(object));
    }
    if (batch && batch->members.size() == 1)
        onlyMemberOfBatch->m_batch.reset(); // one fault loads on its own
    groupFetched(objects);
    return objects;
}

QList<ManagedObjectRef> ManagedObjectContext::membersOfSet(const QSet<ManagedObjectID>& ids, const ManagedObject& owner,
                                                           const PropertySlot& slot, const QList<ManagedObjectID>* inOrder)
{
    Q_ASSERT(!inOrder || inOrder->size() == ids.size());
    // Every id yields its object: the list is sized once and filled in place.
    QList<ManagedObjectRef> objects(ids.size());
    ManagedObjectRef* next = objects.data();
    // A large set met for the first time mostly registers new objects: the registry grows once.
    constexpr qsizetype kMembersWorthReserving = 256;
    const bool mostlyNew = ids.size() >= kMembersWorthReserving && !m_objects.value(*ids.cbegin());
    if (mostlyNew)
        m_objects.reserveMore(ids.size());
    // Members made in a run share blocks of memory (see ObjectBlocks.h).
    constexpr qsizetype kMembersWorthBlocks = 16;
    std::optional<ObjectBlockMaker> blocks;
    if (ids.size() >= kMembersWorthBlocks)
        blocks.emplace(size_t(ids.size()));
    std::shared_ptr<FaultBatch> batch;
    ManagedObject* onlyMemberOfBatch = nullptr;
    const auto member = [&](const ManagedObjectID& id) {
        ManagedObjectRef object = m_objects.valueOrInsert(id, [&] {
            ManagedObjectRef made = makeObject(id.entity(), id, blocks ? &*blocks : nullptr);
            made->m_fault = true;
            return made;
        });
        if (object->m_fault && !object->m_batch && !object->m_inserted) {
            if (!batch) {
                batch = std::make_shared<FaultBatch>();
                batch->members.reserve(size_t(ids.size()));
                // An owner not saved yet has no rows below to read its members by.
                if (!owner.m_inserted && !owner.m_id.isTemporaryID()) {
                    batch->owner = owner.m_id;
                    batch->relationship = slot.relationship;
                }
                onlyMemberOfBatch = object.get();
            }
            object->m_batch = batch;
            batch->members.push_back(object);
        }
        *next++ = std::move(object);
    };
    if (inOrder)
        std::for_each(inOrder->cbegin(), inOrder->cend(), member);
    else
        std::for_each(ids.cbegin(), ids.cend(), member);
    if (batch && batch->members.size() == 1)
        onlyMemberOfBatch->m_batch.reset(); // one fault loads on its own
    // The relationship's read brings every member's row: worth it when most members are faults,
    // not for a few among members loaded already.
    if (batch && qsizetype(batch->members.size()) * 2 < ids.size())
        batch->relationship = nullptr;
    return objects;
}

namespace {

// The slot of a fetched peer that holds the same to-many, when its set is still to be loaded.
const PropertySlot* unloadedToMany(const ManagedObject& peer, const PropertySlot& slot)
{
    const PropertySlot* peerSlot = peer.entity()->slotNamed(slot.name());
    if (!peerSlot || peerSlot->kind != PropertySlot::Kind::ToMany || peer.isInserted())
        return nullptr;
    return peerSlot;
}

} // namespace

QList<ManagedObjectRef> ManagedObjectContext::toManyPeers(const ManagedObject& object, const PropertySlot& slot) const
{
    QList<ManagedObjectRef> peers;
    FetchedGroup* group = object.m_fetchedWith.get();
    if (!group)
        return peers;
    qsizetype& next = group->nextByRelationship[slot.name()];
    for (; next < group->ids.size() && peers.size() < kToManyOwnersPerRead - 1; ++next) {
        const ManagedObjectRef peer = m_objects.value(group->ids[next]);
        // One read serves owners of one table: the same root entity.
        if (!peer || peer.get() == &object || peer->m_fetchedWith.get() != group
            || peer->entity()->rootEntity() != object.entity()->rootEntity())
            continue;
        if (const PropertySlot* peerSlot = unloadedToMany(*peer, slot); peerSlot && !peer->m_toMany[size_t(peerSlot->toManyIndex)])
            peers.append(peer);
    }
    return peers;
}

bool ManagedObjectContext::applyPendingMembers(ManagedObject& owner, const PropertySlot& slot) const
{
    if (!owner.m_committed || owner.m_committed->pendingToMany.empty())
        return false;
    PendingMembers& pending = owner.m_committed->pendingToMany[size_t(slot.toManyIndex)];
    if (pending.isEmpty())
        return false;
    QSet<ManagedObjectID>& set = *owner.m_toMany[size_t(slot.toManyIndex)];
    auto& committed = owner.m_committed->toMany[size_t(slot.toManyIndex)];
    if (!committed)
        committed = set;
    for (const ManagedObjectID& id : std::as_const(pending.removed))
        set.remove(id);
    for (const ManagedObjectID& id : std::as_const(pending.added))
        set.insert(id);
    pending = {};
    return true;
}

namespace {
// A set of at most this many members loads with its members' rows in the relationship's one
// read: a register row's splits, a transaction's line items. A larger one is found by the same
// read stopping one row later; its keys are then read alone (on the foreign key's index,
// visiting no row) and its members stay faults that load together when one is first used, so
// a caller that only walks a large set's objects does not pay for every row.
constexpr qsizetype kMembersLoadedWithSet = 16;
} // namespace

std::optional<QList<ManagedObjectRef>> ManagedObjectContext::loadToManyWithMembers(ManagedObject& owner, const PropertySlot& slot)
{
    // The one read is the members' foreign key in a store below a root context; a set fetched
    // with others loads with theirs, a join table or a parent's set as before.
    const RelationshipDescription* inverse = slot.relationship ? slot.relationship->inverseRelationship() : nullptr;
    if (m_parent || !source() || owner.m_inserted || owner.m_id.isTemporaryID() || owner.m_fetchedWith || !inverse || inverse->isToMany())
        return std::nullopt;
    struct Row {
        ManagedObjectID id;
        qint64 version = 0;
        std::vector<QVariant> values;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(kMembersLoadedWithSet));
    bool large = false;
    ContextRowReceiver receiver([&](const ManagedObjectID& id, qint64 version) -> std::vector<QVariant>* {
        if (qsizetype(rows.size()) == kMembersLoadedWithSet) {
            large = true;
            return nullptr;
        }
        rows.push_back({id, version, {}});
        return &rows.back().values;
    });
    Error error;
    if (!source()->receiveRowsOfRelatedObjects(owner.m_id, *slot.relationship, receiver, &error, kMembersLoadedWithSet + 1))
        return std::nullopt; // read again as before, which tells the failure
    if (large) {
        QList<ManagedObjectID> inOrder;
        loadToMany(owner, slot, &inOrder);
        const QSet<ManagedObjectID>& set = *owner.m_toMany[size_t(slot.toManyIndex)];
        return inOrder.isEmpty() ? membersOfSet(set, owner, slot) : membersOfSet(set, owner, slot, &inOrder);
    }
    QList<ManagedObjectID> read;
    read.reserve(qsizetype(rows.size()));
    QList<ManagedObjectRef> members; // held until the set hands them out (the registry holds them weakly)
    members.reserve(qsizetype(rows.size()));
    std::vector<ManagedObject*> filled;
    for (Row& row : rows) {
        read.append(row.id);
        ManagedObjectRef member = m_objects.valueOrInsert(row.id, [&] {
            ManagedObjectRef object = makeObject(row.id.entity(), row.id);
            object->m_fault = true;
            return object;
        });
        // A member loaded or changed here keeps what it holds.
        if (member->m_fault && !member->m_inserted) {
            member->m_values = std::move(row.values);
            member->m_version = row.version;
            member->m_fault = false;
            filled.push_back(member.get());
        }
        members.append(std::move(member));
    }
    // Woken once the read is over: the hook may read from the store itself.
    for (ManagedObject* object : filled)
        object->awakeFromFetch();
    auto& set = owner.m_toMany[size_t(slot.toManyIndex)];
    set.emplace();
    set->reserve(read.size());
    for (const ManagedObjectID& id : std::as_const(read))
        set->insert(id);
    if (!applyPendingMembers(owner, slot) && set->size() == read.size())
        return membersOfSet(*set, owner, slot, &read);
    return membersOfSet(*set, owner, slot);
}

void ManagedObjectContext::loadToMany(ManagedObject& object, const PropertySlot& slot, QList<ManagedObjectID>* inOrder) const
{
    // The ids as read are handed out only when they are exactly the set (no edits over them).
    const auto handOut = [&](const QList<ManagedObjectID>& read, ManagedObject& owner, const PropertySlot& ownerSlot) {
        const bool edited = applyPendingMembers(owner, ownerSlot);
        if (inOrder && !edited && owner.m_toMany[size_t(ownerSlot.toManyIndex)]->size() == read.size())
            *inOrder = read;
    };
    object.m_toMany[size_t(slot.toManyIndex)].emplace();
    if (object.m_inserted || !source()) {
        applyPendingMembers(object, slot);
        return;
    }
    // The same relationship of the other unloaded objects of its fetch comes in the same read.
    const QList<ManagedObjectRef> peers = toManyPeers(object, slot);
    if (peers.isEmpty()) {
        Error error;
        const auto ids = source()->relatedObjectIDs(object.m_id, *slot.relationship, &error);
        if (!ids) {
            if (error)
                qCWarning(orvPlatformLog).noquote()
                    << QStringLiteral("The %1 of %2 could not be loaded: %3")
                           .arg(slot.name(), object.m_id.uriRepresentation().toString(), error.debugDescription());
            applyPendingMembers(object, slot);
            return;
        }
        QSet<ManagedObjectID>& set = *object.m_toMany[size_t(slot.toManyIndex)];
        set.reserve(ids->size());
        for (const ManagedObjectID& id : *ids)
            set.insert(id);
        handOut(*ids, object, slot);
        return;
    }
    QList<ManagedObjectID> owners{object.m_id};
    for (const ManagedObjectRef& peer : peers) {
        peer->m_toMany[size_t(unloadedToMany(*peer, slot)->toManyIndex)].emplace();
        owners.append(peer->m_id);
    }
    Error error;
    const auto related = source()->relatedObjectIDsOfMany(owners, *slot.relationship, &error);
    if (!related) {
        if (error)
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("The %1 of %2 could not be loaded: %3")
                       .arg(slot.name(), object.m_id.uriRepresentation().toString(), error.debugDescription());
        // The peers stay unloaded, to be read again when used.
        for (const ManagedObjectRef& peer : peers)
            peer->m_toMany[size_t(unloadedToMany(*peer, slot)->toManyIndex)].reset();
        applyPendingMembers(object, slot);
        return;
    }
    const auto fill = [&](ManagedObject& owner, const PropertySlot& ownerSlot) {
        const auto found = related->constFind(owner.m_id);
        if (found != related->cend()) {
            QSet<ManagedObjectID>& set = *owner.m_toMany[size_t(ownerSlot.toManyIndex)];
            set.reserve(found->size());
            for (const ManagedObjectID& id : *found)
                set.insert(id);
        }
        if (&owner == &object && found != related->cend())
            handOut(*found, owner, ownerSlot);
        else
            applyPendingMembers(owner, ownerSlot);
    };
    fill(object, slot);
    for (const ManagedObjectRef& peer : peers)
        fill(*peer, *unloadedToMany(*peer, slot));
}

} // namespace orv
