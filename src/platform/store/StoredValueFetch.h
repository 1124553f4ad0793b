#pragma once
// A read of plain stored values without making objects: for the rows a fetch request selects,
// in its order, the values of a few key paths straight from the store's columns. A key path is
// an attribute of the entity or an attribute of a to-one destination ("pTransaction.pDate";
// nil when there is no destination).
//
// Only the store's rows can answer it, so it answers only where they alone decide the result:
// a context on one store without unsaved changes in it or its parents, a predicate the store decides whole, no
// filter in code, sorts on attributes (or to-one attributes of a type whose stored form sorts
// as its values compare). Anywhere else it answers NotAnswerable and the caller reads objects,
// which see unsaved changes. Objects the context holds are not consulted: the values are what
// the store holds.

#include "platform/Error.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/StoreRow.h"

#include <QList>
#include <QStringList>
#include <QVariant>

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

struct StoredValueFetch {
    enum class Status { Answered, NotAnswerable, Failed };
    Status status = Status::NotAnswerable;
    StoredValueRows rows; // when answered
    // With fetchStoredValuesWithObjectIDs: the object id of each row, in the rows' order.
    QList<ManagedObjectID> objectIDs;
};

// Runs on the context's queue (waits for it). Failed: the store's error is in `error`.
[[nodiscard]] StoredValueFetch fetchStoredValues(ManagedObjectContext& context, const FetchRequest& request, const QStringList& keyPaths,
                                                 Error* error = nullptr);

// fetchStoredValues, with the object id of each row beside its values: for a reader that makes
// objects of a few of the rows only (objectWithID), or hands the ids on to another read.
[[nodiscard]] StoredValueFetch fetchStoredValuesWithObjectIDs(ManagedObjectContext& context, const FetchRequest& request,
                                                              const QStringList& keyPaths, Error* error = nullptr);

// The last row of each owner, read as above: `ownerRelationship` is a to-one relationship of the
// request's entity and `owners` are objects of its destination. For each owner, of the rows the
// request selects whose relationship names that owner, the last one in the request's order (ties
// in key order, as there). One statement for all owners: each owner's rows are found through the
// relationship's index and only its last row's values are read, so the cost follows the rows the
// owners have, not the rows the whole order would sort. One row per owner, in the owners' order:
// column 0 the last row's key (nil when the owner has no such row, the other columns then nil
// too), then the values of the key paths. The request's limit does not apply. Answered only where
// fetchStoredValues would answer, and only for owners saved in that store.
[[nodiscard]] StoredValueFetch fetchLastStoredValuesOfOwners(ManagedObjectContext& context, const FetchRequest& request,
                                                             const QString& ownerRelationship, const QList<ManagedObjectID>& owners,
                                                             const QStringList& keyPaths, Error* error = nullptr);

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
    // Set: each row's object id too (StoredValueFetch::objectIDs); not with an owner relationship.
    bool objectIDs = false;
};

} // namespace orv
