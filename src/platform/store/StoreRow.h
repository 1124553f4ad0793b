#pragma once
// What passes between a context and whatever lies beneath it (its parent context or the
// coordinator): rows of values, fetch plans and the changes of a save. Internal to the store.

#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectID.h"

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

} // namespace orv
