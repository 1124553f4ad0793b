#pragma once
// What passes between a context and whatever lies beneath it (its parent context or the
// coordinator): rows of values, fetch plans and the changes of a save. Internal to the store.

#include "platform/ORVPlatformExport.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectID.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>
#include <QVariant>

#include <optional>
#include <vector>

namespace orv {

class EntityDescription;
struct PendingMembers;

// The values of one object as it stands below the asking context: attributes (canonical
// values) and to-one relationships (a ManagedObjectID or nil), by the entity's value index.
struct StoreRow {
    ManagedObjectID id;
    std::vector<QVariant> values;
    qint64 version = 0; // the row's update count in the store, for conflict detection
};

} // namespace orv

// A row holds a key and a vector's pointers: moving it in memory is moving its bytes, so
// lists of rows grow without running a move per row.
Q_DECLARE_TYPEINFO(orv::StoreRow, Q_RELOCATABLE_TYPE);

namespace orv {

struct SortKey {
    QString attributeName;
    bool ascending = true;
    // Set: the attribute is the to-one destination's, read through a join below (nil when
    // there is no destination). Only a single store with nothing laid over its rows sorts so.
    QString throughRelationship;
};

struct FetchPlan {
    const EntityDescription* entity = nullptr;
    bool includesSubentities = true;
    std::optional<Predicate> predicate; // compiled to SQL where it can be
    QList<SortKey> sort; // plain attributes only; empty: no order
    int limit = 0; // 0: all rows
    // The rows may come back without values (an empty `values`) where the source can leave
    // them out; a row with values is complete. Used for results that load in batches.
    bool keysOnly = false;
};

// Rows of a fetch. `needsFiltering`: part of the predicate could not be decided below, so the
// asking context must still evaluate it on the objects.
struct FetchedRows {
    QList<StoreRow> rows;
    bool needsFiltering = false;
};

// One object's state in a save: all its values, and the full contents of its to-many
// relationships that changed (by to-many index; null when unchanged). The values and sets are
// the saving object's own, not copies; they stay put while the save runs, since the saving
// context waits for it.
struct ObjectChange {
    ManagedObjectID id;
    const std::vector<QVariant>* values = nullptr;
    // The values as last read or saved (nullptr when not known): a store writes only the values
    // that differ from them.
    const std::vector<QVariant>* storedValues = nullptr;
    qint64 version = 0;
    QVarLengthArray<const QSet<ManagedObjectID>*, 4> toMany;
    // Members added to and taken from to-many sets the saving context never loaded (by to-many
    // index; nullptr when none). Only sets whose inverse is a to-one have them, so a store (which
    // keeps those as the members' foreign keys) ignores them; a parent applies them as edits.
    const std::vector<PendingMembers>* pendingToMany = nullptr;
};

// Takes the rows of a read one by one as the store steps through them, so that an object is
// filled straight from the statement's columns instead of through a list of rows. The store
// asks for the vector a row's values go into (it sizes the vector and decodes every value into
// it); null passes the row by. Called while the read is under way: a receiver must not read
// from the store itself (it collects what it made and finishes it afterwards).
class StoreRowReceiver {
public:
    virtual ~StoreRowReceiver() = default;
    virtual std::vector<QVariant>* valuesForRow(const ManagedObjectID& id, qint64 version) = 0;
};

struct ChangeSet {
    std::vector<ObjectChange> inserted;
    std::vector<ObjectChange> updated;
    QList<ManagedObjectID> deleted;
    bool overwriteConflicts = false;
};

// Temporary ids and what they are renamed to (the permanent ids a save gave its new objects, ids
// obtained ahead of a save, an object assigned to a store), in the order they were given. An id
// is found by its temporary key's place in a table over their range: temporary keys come from one
// counter, so the keys of a save's new objects lie close together, and a hash of them cost a
// large save as much to fill and walk as binding its values (an entry allocated and a cache miss
// per id, at every look-up again). Keys spread too far apart, and renamed permanent ids, are
// found through a hash of their places instead.
class ORV_PLATFORM_TESTS_EXPORT TemporaryIDRenaming {
public:
    struct Renamed {
        ManagedObjectID from;
        ManagedObjectID to;
    };

    TemporaryIDRenaming() = default;
    // `inOrder`: each renamed id once, in the order the new ids were given.
    explicit TemporaryIDRenaming(std::vector<Renamed> inOrder);
    explicit TemporaryIDRenaming(const QHash<ManagedObjectID, ManagedObjectID>& newIDs);

    // The new id of a renamed id, or null.
    const ManagedObjectID* find(const ManagedObjectID& id) const
    {
        if (!id.isTemporaryID() || m_places.empty())
            return id.isTemporaryID() || !m_onlyTemporary ? hashed(id) : nullptr;
        const quint64 place = quint64(-id.primaryKey()) - m_lowest;
        if (place >= m_places.size() || m_places[size_t(place)] == kNoPlace)
            return nullptr;
        const Renamed& renamed = m_inOrder[m_places[size_t(place)]];
        return renamed.from == id ? &renamed.to : nullptr;
    }
    qsizetype size() const { return qsizetype(m_inOrder.size()); }
    bool isEmpty() const { return m_inOrder.empty(); }
    // No permanent id is renamed.
    bool onlyTemporary() const { return m_onlyTemporary; }
    const std::vector<Renamed>& inOrder() const { return m_inOrder; }
    // Takes the other's renamings in after its own (the parts of a save over several stores).
    void append(const TemporaryIDRenaming& other);

private:
    static constexpr quint32 kNoPlace = ~quint32(0);
    void index();
    const ManagedObjectID* hashed(const ManagedObjectID& id) const
    {
        const auto found = m_hashed.constFind(id);
        return found == m_hashed.cend() ? nullptr : &m_inOrder[*found].to;
    }

    std::vector<Renamed> m_inOrder;
    // By the negated temporary key less m_lowest: the place in m_inOrder, or kNoPlace. Empty when
    // the keys lie too far apart, or a permanent id is renamed; m_hashed holds the places then.
    std::vector<quint32> m_places;
    quint64 m_lowest = 0;
    QHash<ManagedObjectID, quint32> m_hashed;
    bool m_onlyTemporary = true;
};

} // namespace orv
