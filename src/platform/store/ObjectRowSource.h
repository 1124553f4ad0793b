#pragma once
// What a context asks of whatever lies beneath it: the coordinator for a root context, the
// parent context for a child. Internal to the store.

#include "platform/Error.h"
#include "platform/store/StoreRow.h"

#include <QHash>

namespace orv {

class RelationshipDescription;

class ObjectRowSource {
public:
    virtual ~ObjectRowSource() = default;
    // The object's values as they stand below; nullopt when there is no such object (error
    // untouched) or reading failed (error set).
    [[nodiscard]] virtual std::optional<StoreRow> rowForObjectID(const ManagedObjectID& id, Error* error) = 0;
    // The rows of those objects that exist below (in no particular order), in as few reads as
    // the source can manage.
    [[nodiscard]] virtual std::optional<QList<StoreRow>> rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error) = 0;
    [[nodiscard]] virtual std::optional<QList<ManagedObjectID>>
    relatedObjectIDs(const ManagedObjectID& id, const RelationshipDescription& relationship, Error* error) = 0;
    // The same for many objects at once, by object; objects without destinations may be left out.
    [[nodiscard]] virtual std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
    relatedObjectIDsOfMany(const QList<ManagedObjectID>& ids, const RelationshipDescription& relationship, Error* error) = 0;
    // The rows of the destinations of the owner's to-many relationship as they stand below, in
    // one read where the source can (the members of a set loading together); an owner unknown
    // below has none.
    [[nodiscard]] virtual std::optional<QList<StoreRow>>
    rowsOfRelatedObjects(const ManagedObjectID& owner, const RelationshipDescription& relationship, Error* error) = 0;
    // Rows of the plan's entity with their values as they stand below.
    [[nodiscard]] virtual std::optional<FetchedRows> fetchRows(const FetchPlan& plan, Error* error) = 0;

    // The same reads handing each row to a receiver as it is read (see StoreRowReceiver). A
    // source that reads a store decodes the rows straight into what the receiver hands out;
    // these defaults read the rows as a list and hand them on. The fetch answers whether the
    // rows still need filtering (as FetchedRows::needsFiltering); the plan must not be keys only.
    [[nodiscard]] virtual std::optional<bool> receiveFetchedRows(const FetchPlan& plan, StoreRowReceiver& receiver, Error* error)
    {
        auto fetched = fetchRows(plan, error);
        if (!fetched)
            return std::nullopt;
        handRowsTo(fetched->rows, receiver);
        return fetched->needsFiltering;
    }
    [[nodiscard]] virtual bool receiveRowsForObjectIDs(const QList<ManagedObjectID>& ids, StoreRowReceiver& receiver, Error* error)
    {
        auto rows = rowsForObjectIDs(ids, error);
        if (rows)
            handRowsTo(*rows, receiver);
        return rows.has_value();
    }
    // `limit` (above 0): a source reading a store may stop after that many rows.
    [[nodiscard]] virtual bool receiveRowsOfRelatedObjects(const ManagedObjectID& owner, const RelationshipDescription& relationship,
                                                           StoreRowReceiver& receiver, Error* error, qsizetype limit = 0)
    {
        Q_UNUSED(limit)
        auto rows = rowsOfRelatedObjects(owner, relationship, error);
        if (rows)
            handRowsTo(*rows, receiver);
        return rows.has_value();
    }
    [[nodiscard]] virtual std::optional<qint64> countRows(const FetchPlan& plan, Error* error) = 0;
    // Permanent ids for temporary ones (by the temporary id).
    [[nodiscard]] virtual std::optional<QHash<ManagedObjectID, ManagedObjectID>> obtainPermanentIDs(const QList<ManagedObjectID>& ids,
                                                                                                    Error* error) = 0;
    // Takes the changes of a context that saves; `assigned` receives permanent ids given to
    // temporary ones.
    [[nodiscard]] virtual bool saveChanges(const ChangeSet& changes, const void* origin, TemporaryIDRenaming* assigned, Error* error) = 0;

protected:
    static void handRowsTo(QList<StoreRow>& rows, StoreRowReceiver& receiver)
    {
        for (StoreRow& row : rows)
            if (std::vector<QVariant>* values = receiver.valuesForRow(row.id, row.version))
                *values = std::move(row.values);
    }
};

} // namespace orv
