#pragma once
// A read of plain stored values without making objects: for the rows a fetch request selects,
// in its order, the values of a few key paths straight from the store's columns. A key path is
// an attribute of the entity or an attribute of a to-one destination ("pTransaction.pDate";
// nil when there is no destination). A to-one relationship there ("pAccount",
// "pTransaction.pCurrency") reads as its destination's ManagedObjectID (nil when none), and
// "objectID" as the row's own; neither can sort.
//
// Only the store's rows can answer it, so it answers only where they alone decide the result:
// a context on one store without unsaved changes in it or its parents, a predicate the store decides whole, no
// filter in code, sorts on attributes (or to-one attributes of a type whose stored form sorts
// as its values compare). Anywhere else it answers NotAnswerable and the caller reads objects,
// which see unsaved changes. Objects the context holds are not consulted: the values are what
// the store holds.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/StoreRow.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace orv {

class ManagedObjectContext;

// Rows of values, one value per key path, in the key paths' order.
class StoredValueRows {
public:
    StoredValueRows() = default;
    explicit StoredValueRows(int columnCount) : m_columnCount(columnCount) {}
    qsizetype size() const { return m_columnCount > 0 ? qsizetype(m_values.size()) / m_columnCount : 0; }
    bool isEmpty() const { return size() == 0; }
    int columnCount() const { return m_columnCount; }
    const QVariant& value(qsizetype row, int column) const { return m_values[size_t(row * m_columnCount + column)]; }
    void appendValue(QVariant value) { m_values.push_back(std::move(value)); }
    void reserveRows(qsizetype rows) { m_values.reserve(size_t(rows * m_columnCount)); }
    // Grows to `rows` rows, the new ones nil throughout.
    void resizeRows(qsizetype rows) { m_values.resize(size_t(rows * m_columnCount)); }
    void setValue(qsizetype row, int column, QVariant value) { m_values[size_t(row * m_columnCount + column)] = std::move(value); }

private:
    int m_columnCount = 0;
    std::vector<QVariant> m_values;
};

// The key path of a row's own id.
inline const QString storedValueObjectIDKey = QStringLiteral("objectID");

struct StoredValueFetch {
    enum class Status {
        Answered,
        NotAnswerable,
        Failed
    };
    Status status = Status::NotAnswerable;
    StoredValueRows rows; // when answered
};

// Where the context itself has unsaved changes:
//   Decline          NotAnswerable, as every read above.
//   LeftToTheCaller  answered all the same (its parents must have none) from what the store
//                    holds, leaving the context's own changes out: for a caller that lays them
//                    over the answer itself (a handful of edited objects over a long history).
enum class OwnUnsavedChanges {
    Decline,
    LeftToTheCaller
};

// Runs on the context's queue (waits for it). Failed: the store's error is in `error`.
[[nodiscard]] ORV_PLATFORM_EXPORT StoredValueFetch fetchStoredValues(ManagedObjectContext& context, const FetchRequest& request,
                                                                     const QStringList& keyPaths, Error* error = nullptr,
                                                                     OwnUnsavedChanges ownChanges = OwnUnsavedChanges::Decline);

// One row of a visited read (visitStoredValues): the value of each key path, by its place among
// the read's key paths, read from the row's columns when asked for. Valid during the visit only.
class StoredValueRow {
public:
    virtual QVariant value(int column) const = 0;

protected:
    ~StoredValueRow() = default;
};
using StoredValueVisitor = std::function<void(const StoredValueRow&)>;

// The rows fetchStoredValues would answer, in its order, handed to `visit` one by one as the store
// reads them instead of kept: a caller that needs some values of some rows reads only those.
// `visit` runs inside the store's read and must not use the context or the store. Answered: every
// row was visited; NotAnswerable: none was (objects must answer); Failed: the store's error is in
// `error`, and the rows before it were visited. The answer's rows stay empty.
[[nodiscard]] ORV_PLATFORM_EXPORT StoredValueFetch visitStoredValues(ManagedObjectContext& context, const FetchRequest& request,
                                                                     const QStringList& keyPaths, const StoredValueVisitor& visit,
                                                                     Error* error = nullptr);

// The number of rows fetchStoredValues would answer for the request (its sort and limit not
// applied), counted by the store without reading them one by one: where an index decides the
// predicate the count steps through the index alone. Answered: one row, its one value the count
// (a qlonglong); NotAnswerable and Failed as there, the context's own changes declined or left
// to the caller as there.
[[nodiscard]] ORV_PLATFORM_EXPORT StoredValueFetch countStoredValues(ManagedObjectContext& context, const FetchRequest& request,
                                                                     Error* error = nullptr,
                                                                     OwnUnsavedChanges ownChanges = OwnUnsavedChanges::Decline);

// The last row of each owner, read as above: `ownerRelationship` is a to-one relationship of the
// request's entity and `owners` are objects of its destination. For each owner, of the rows the
// request selects whose relationship names that owner, the last one in the request's order (ties
// in key order, as there). One statement for all owners: each owner's rows are found through the
// relationship's index and only its last row's values are read, so the cost follows the rows the
// owners have, not the rows the whole order would sort. One row per owner, in the owners' order:
// column 0 the last row's key (nil when the owner has no such row, the other columns then nil
// too), then the values of the key paths. The request's limit does not apply. Answered only where
// fetchStoredValues would answer, and only for owners saved in that store.
//
// How each owner's last row is found:
//   EachOwnersRows    every row of each owner is read once through the relationship's index, as
//                     described above.
//   FromTheOrdersEnd  the request's rows are read backwards along the order's first key, for all
//                     owners at once: an owner's last row is known once every row of the first
//                     key's value it was first met at has been read, and the read stops when
//                     every owner is known. Owners still unknown when the read stops paying (more
//                     than four rows read for each owner found, beyond the first 256) are then
//                     searched by their own rows. It reads the newest rows only, however long the
//                     owners' histories, but only where the store can read in that order without
//                     sorting: the first key indexed, and the predicate leading the store to that
//                     index (a bound on the key), which the caller knows and the store does not.
//                     Only with number sort keys; otherwise the owners' rows are read.
enum class LastRowSearch {
    EachOwnersRows,
    FromTheOrdersEnd
};
[[nodiscard]] ORV_PLATFORM_EXPORT StoredValueFetch fetchLastStoredValuesOfOwners(ManagedObjectContext& context, const FetchRequest& request,
                                                                                 const QString& ownerRelationship,
                                                                                 const QList<ManagedObjectID>& owners,
                                                                                 const QStringList& keyPaths, Error* error = nullptr,
                                                                                 LastRowSearch search = LastRowSearch::EachOwnersRows,
                                                                                 OwnUnsavedChanges ownChanges = OwnUnsavedChanges::Decline);

// What the store reads: the rows of `fetch` (whose sort keys and limit the store applies) and
// the values of `columns`. A column with `throughRelationship` reads the destination's attribute
// through a join. Internal to the store.
struct StoredValueColumn {
    QString attributeName;
    QString throughRelationship;
};

struct StoredValuePlan {
    FetchPlan fetch;
    QList<StoredValueColumn> columns;
    // Set: the last row of each owner (fetchLastStoredValuesOfOwners) rather than every row.
    QString ownerRelationship;
    QList<ManagedObjectID> owners;
    LastRowSearch lastRowSearch = LastRowSearch::EachOwnersRows;
    // Set: every row is handed to it rather than kept (visitStoredValues; not with owners).
    StoredValueVisitor visit;
    // Set: the rows are counted rather than read (countStoredValues; no columns, sort or owners).
    bool countsRows = false;
};

} // namespace orv
