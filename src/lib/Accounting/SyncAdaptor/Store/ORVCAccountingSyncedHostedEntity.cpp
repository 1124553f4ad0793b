/*
 * Finds, inserts and marks the rows that tie synced records to local objects. The lookups go
 * through hostedFetch, which turns a format and its arguments into typed rows; those with an id or
 * state term pass through hostedFetchByID, which filters type and document in memory. A row made
 * by insertNewSyncedHostedEntity can later be marked as deleted by its local id, and
 * syncedHostedEntitiesMarkedForDeletion then finds it by its state. Changes are made on the
 * objects in the context, and none of these methods saves it.
 */
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedHostedEntity.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using hostedSlots = ORVCAccountingSyncedHostedEntity;
// These slots run on from the base class's SlotCount, so a slot added to
// ORVCAccountingSyncedEntity shifts their numbers without an edit to this table.
constexpr ORVCAccountingStoredKey hostedEntityKeys[] = {
    {hostedSlots::HostedEntityTypeSlot, u"pHostedEntityType", orv::BoundKeyKind::String, u"hostedEntityType"},
    {hostedSlots::RemoteEntityDataSlot, u"pRemoteEntityData", orv::BoundKeyKind::Binary, u"remoteEntityData"},
};
static_assert(orvcStoredKeysFollowSlots(hostedEntityKeys, ORVCAccountingSyncedEntity::SlotCount, hostedSlots::SlotCount));

// The document must already be owned by a shared_ptr, or shared_from_this throws. The cast drops
// const only to wrap the object as a predicate argument.
QVariant hostedDocumentArgument(const ORVCAccountingSyncedDocument* document)
{
    return orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(document->shared_from_this()));
}

// The rows the predicate selects; null when the fetch fails (the error is dropped).
std::optional<QList<ORVCAccountingSyncedHostedEntityRef>> hostedFetch(orv::ManagedObjectContext& context, const QString& format,
                                                                      const QVariantList& arguments, int batchSize = 0)
{
    orv::FetchRequest request(ORVCAccountingSyncedHostedEntity::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    request.setFetchBatchSize(batchSize);
    const auto objects = orvcExecuteFetchRequest(context, request);
    if (!objects)
        return std::nullopt;
    QList<ORVCAccountingSyncedHostedEntityRef> rows;
    rows.reserve(objects->size());
    // An object of another class is skipped and does not make the fetch fail, so the list can be
    // shorter than the fetch result.
    for (const auto& object : *objects)
        if (auto row = std::dynamic_pointer_cast<ORVCAccountingSyncedHostedEntity>(object))
            rows.append(std::move(row));
    return rows;
}

// The rows an id term selects ("pLocalID == %@", "pRemoteID IN %@": one indexed column) that are
// of the type and, given one, of the document. Type and document are checked on the rows found and
// not in the store: with equal terms on several indexed columns and no statistics, the store's
// planner may walk the index of the document or of the type instead of the id's, and every lookup
// then reads every row of the document (with their stored records).
std::optional<QList<ORVCAccountingSyncedHostedEntityRef>> hostedFetchByID(orv::ManagedObjectContext& context, const QString& idFormat,
                                                                          const QVariant& ids, const QString& type,
                                                                          const ORVCAccountingSyncedDocument* document, int batchSize = 0)
{
    // The ids are wrapped as one argument: for an IN term the whole string list fills the single
    // placeholder and is not spread over several.
    auto rows = hostedFetch(context, idFormat, {ids}, batchSize);
    if (!rows)
        return rows;
    rows->removeIf([&](const ORVCAccountingSyncedHostedEntityRef& row) {
        if (row->hostedEntityType() != type)
            return true;
        if (!document)
            return false;
        // Documents are compared by object id and not by pointer, so two objects that stand for
        // the same stored document match. A row without a document never matches a given one.
        const auto owner = row->document();
        return !owner || owner->objectID() != document->objectID();
    });
    return rows;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSyncedHostedEntity::classEntityKeys()
{
    // Asking the base class for its keys here builds that table first, whatever the order in which
    // the classes are first used.
    static const ORVCAccountingEntityKeys keys(&ORVCAccountingSyncedEntity::classEntityKeys(), hostedEntityKeys);
    return keys;
}

QByteArray ORVCAccountingSyncedHostedEntity::remoteEntityData() const
{
    return dataAt(RemoteEntityDataSlot);
}

// Null data is stored as no value, which is what hasRemoteEntityData tests for; empty but non-null
// data still counts as present.
void ORVCAccountingSyncedHostedEntity::setRemoteEntityData(const QByteArray& data)
{
    storeOrLog(RemoteEntityDataSlot, data.isNull() ? QVariant() : QVariant(data));
}

// A given list selects by remote id and filters the rest in memory, and an empty list is not the
// same as no list: it matches no rows. Without a list there is no id term to start from, so type
// and document go into the predicate itself.
std::optional<QList<ORVCAccountingSyncedHostedEntityRef>>
ORVCAccountingSyncedHostedEntity::syncedHostedEntitiesOfType(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                             const std::optional<QStringList>& remoteIDs, int batchSize,
                                                             orv::ManagedObjectContext& context)
{
    if (!document)
        return std::nullopt;
    if (remoteIDs)
        return hostedFetchByID(context, QStringLiteral("pRemoteID IN %@"), QVariant(*remoteIDs), type, document, batchSize);
    return hostedFetch(context, QStringLiteral("pHostedEntityType == %@ AND pDocument == %@"), {type, hostedDocumentArgument(document)},
                       batchSize);
}

ORVCAccountingSyncedHostedEntityRef
ORVCAccountingSyncedHostedEntity::syncedHostedEntityOfTypeWithRemoteID(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                                       const QString& remoteID, orv::ManagedObjectContext& context)
{
    if (!document || remoteID.isEmpty())
        return nullptr;
    // The request has no sort order, so with duplicate rows the last one is the last in the order
    // the store returned them. A failed fetch and no match both give null.
    const auto rows = hostedFetchByID(context, QStringLiteral("pRemoteID == %@"), remoteID, type, document);
    return rows && !rows->isEmpty() ? rows->constLast() : nullptr;
}

ORVCAccountingSyncedHostedEntityRef
ORVCAccountingSyncedHostedEntity::syncedHostedEntityOfTypeWithLocalID(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                                      const QString& localID, orv::ManagedObjectContext& context)
{
    if (!document || localID.isEmpty())
        return nullptr;
    const auto rows = hostedFetchByID(context, QStringLiteral("pLocalID == %@"), localID, type, document);
    return rows && !rows->isEmpty() ? rows->constLast() : nullptr;
}

ORVCAccountingSyncedHostedEntityRef ORVCAccountingSyncedHostedEntity::insertNewSyncedHostedEntity(
    const QString& type, const std::shared_ptr<ORVCAccountingSyncedDocument>& document, const QString& localID, const QString& remoteID,
    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // One identifier is enough: a record known only locally, or only at the service, can have a
    // row before the other id exists.
    if (!document || !context || (localID.isEmpty() && remoteID.isEmpty()))
        return nullptr;
    orv::Error failure;
    auto row = std::dynamic_pointer_cast<ORVCAccountingSyncedHostedEntity>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!row) {
        ORVFLog("Synced entity: could not insert a %1 row: %2", type, failure.debugDescription());
        return nullptr;
    }
    row->setDocument(document);
    row->storeOrLog(HostedEntityTypeSlot, type);
    // This setter takes the remote id first, the reverse of this method's own parameters; both are
    // strings, so a swap would compile. No state is stored, because syncedState() reads a missing
    // one as 0, in step.
    row->setRemoteIDLocalID(remoteID, localID);
    return row;
}

QList<ORVCAccountingSyncedHostedEntityRef>
ORVCAccountingSyncedHostedEntity::markSyncedHostedEntitiesForDeletion(const QString& type, const QStringList& localIDs,
                                                                      orv::ManagedObjectContext& context)
{
    if (localIDs.isEmpty())
        return {};
    // The null document switches off the document filter, so a local id found under two documents
    // marks both rows.
    const auto rows = hostedFetchByID(context, QStringLiteral("pLocalID IN %@"), QVariant(localIDs), type, nullptr);
    if (!rows)
        return {};
    // The time is taken once, so all rows marked by one call carry the same date. A row marked
    // before gets the new date.
    const orv::Date now = orv::Date::now();
    for (const auto& row : *rows)
        row->setSyncedStateModificationDate(ORVCAccountingSyncedStateDeleted, now);
    return *rows;
}

// An empty list means that nothing is marked, while null also covers a failed fetch. Marking
// reaches rows of any document, but this answers only those of the given one.
std::optional<QList<ORVCAccountingSyncedHostedEntityRef>>
ORVCAccountingSyncedHostedEntity::syncedHostedEntitiesMarkedForDeletion(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                                        orv::ManagedObjectContext& context)
{
    if (type.isEmpty() || !document)
        return std::nullopt;
    // The state term alone, answered from its index (few rows are ever marked); with the type and
    // the document as well the planner walked the document's index, reading every hosted row of
    // the document with its stored record for each type asked, four times a sync.
    return hostedFetchByID(context, QStringLiteral("pSyncedState == %@"), QVariant(qlonglong(ORVCAccountingSyncedStateDeleted)), type,
                           document);
}
