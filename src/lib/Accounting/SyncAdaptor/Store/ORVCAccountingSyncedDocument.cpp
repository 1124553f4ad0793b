/*
 * Keeps the record that binds a local document to a server document, and answers what has to be
 * synced since the last run. Field writes go through setStoredValueAt into slots described by one
 * key table, and a write that fails is logged rather than reported to the caller. Hosted entity
 * calls are forwarded to ORVCAccountingSyncedHostedEntity with this document and its context. The
 * created and modified queries split objects around one date, as objects or as bare unique ids,
 * and an empty optional means the question could not be answered, unlike an empty list. Creation
 * times are stamped on insertion from a clock shared by the process, because the order of the
 * bindings depends on them.
 */
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QSet>

#include <mutex>

namespace {

using syncedDocumentSlots = ORVCAccountingSyncedDocument;
// One row per slot, in the order of the Slot enum: the slot, the stored attribute name, its kind
// and the public key. The predicates and sort descriptors below use the stored names, such as
// pCreationTime, so renaming one here means changing those strings too.
constexpr ORVCAccountingStoredKey syncedDocumentKeys[] = {
    {syncedDocumentSlots::DocumentIDSlot, u"pDocumentID", orv::BoundKeyKind::String, u"documentID"},
    {syncedDocumentSlots::DocumentNameSlot, u"pDocumentName", orv::BoundKeyKind::String, u"documentName"},
    {syncedDocumentSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {syncedDocumentSlots::LastSyncDateSlot, u"pLastSyncDate", orv::BoundKeyKind::Date, u"lastSyncDate"},
    {syncedDocumentSlots::SyncTokenSlot, u"pSyncToken", orv::BoundKeyKind::Binary, u"syncToken"},
    {syncedDocumentSlots::SyncTypeSlot, u"pSyncType", orv::BoundKeyKind::Integer, u"syncType"},
    {syncedDocumentSlots::LastSyncedVersionsSlot, u"pLastSyncedVersions", orv::BoundKeyKind::Transformable, u"lastSyncedVersions"},
    {syncedDocumentSlots::EntitiesSlot, u"pEntities", orv::BoundKeyKind::ToMany, u"entities"},
};
// Stops the build when the table and the enum drift apart, so a new slot needs its row at the same
// position. The slots start where those of the base class end.
static_assert(orvcStoredKeysFollowSlots(syncedDocumentKeys, ORVCAccountingManagedObject::SlotCount, syncedDocumentSlots::SlotCount));

// Creation times order the bindings, so two made in the same instant still get distinct times.
orv::Date syncedDocumentCreationClock()
{
    // The last time handed out is shared by every document in the process, so reading and
    // advancing it has to happen under one lock.
    static std::mutex mutex;
    static double last = 0;
    std::lock_guard lock(mutex);
    double now = orv::Date::now().timeIntervalSinceReferenceDate();
    // Covers a repeated instant and a clock that was set back. With last at 100.000, a call at
    // 100.000 or at 90.000 gets 100.001, and a further call at 100.0005 gets 100.002. The memory
    // starts at 0 in each process, so times from earlier runs are not compared.
    if (now <= last)
        now = last + 0.001;
    last = now;
    return orv::Date(now);
}

// The failure is taken by reference on purpose: callers fill it in the neighbouring argument, and
// it is read only in the body, after all arguments have been evaluated. Passed by value, it could
// be copied before the store call had written to it.
void syncedDocumentStore(ORVCAccountingSyncedDocument& document, bool stored, const orv::Error& failure)
{
    if (!stored)
        ORVFLog("Synced document %1: could not store a value: %2", document.documentID(), failure.debugDescription());
}

// Without a predicate the request is unfiltered and asks for every object of the entity. An empty
// optional from the context is handed on as it is, so callers can tell it from a result with no
// objects.
std::optional<ORVCAccountingSyncedDocument::Objects> syncedDocumentPlainFetch(orv::ManagedObjectContext& context, const QString& entityName,
                                                                              std::optional<orv::Predicate> predicate)
{
    orv::FetchRequest request(entityName);
    request.setPredicate(std::move(predicate));
    return context.executeFetchRequest(request);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSyncedDocument::classEntityKeys()
{
    // Built once, on the first call, and shared by all instances; the language makes this
    // initialisation safe across threads.
    static const ORVCAccountingEntityKeys keys(nullptr, syncedDocumentKeys);
    return keys;
}

void ORVCAccountingSyncedDocument::awakeFromInsert()
{
    // The base class does its own insertion work first, then the creation time is stamped. This
    // file has no other write to that slot, so the place of a binding in the order is fixed when
    // it is inserted.
    ORVCAccountingManagedObject::awakeFromInsert();
    orv::Error failure;
    syncedDocumentStore(*this, setStoredValueAt(CreationTimeSlot, QVariant::fromValue(syncedDocumentCreationClock()), &failure), failure);
}

std::shared_ptr<orv::ManagedObjectContext> ORVCAccountingSyncedDocument::ownContext() const
{
    return managedObjectContext();
}

// ---- Fields ----

void ORVCAccountingSyncedDocument::setLastSyncDate(const std::optional<orv::Date>& date)
{
    orv::Error failure;
    syncedDocumentStore(*this, setStoredValueAt(LastSyncDateSlot, date ? QVariant::fromValue(*date) : QVariant(), &failure), failure);
}

std::optional<QByteArray> ORVCAccountingSyncedDocument::syncToken() const
{
    const QVariant value = storedValueAt(SyncTokenSlot);
    // Only an invalid variant means that there is no token. An empty byte array is still a valid
    // variant and comes back as an empty token, which is why the setter writes an invalid variant
    // for a missing one.
    return value.isValid() ? std::optional<QByteArray>(value.toByteArray()) : std::nullopt;
}

void ORVCAccountingSyncedDocument::setSyncToken(const std::optional<QByteArray>& token)
{
    orv::Error failure;
    syncedDocumentStore(*this, setStoredValueAt(SyncTokenSlot, token ? QVariant(*token) : QVariant(), &failure), failure);
}

void ORVCAccountingSyncedDocument::setSyncType(qint64 type)
{
    orv::Error failure;
    syncedDocumentStore(*this, setStoredValueAt(SyncTypeSlot, QVariant(qlonglong(type)), &failure), failure);
}

void ORVCAccountingSyncedDocument::setDocumentID(const QString& documentID)
{
    orv::Error failure;
    // A null string clears the value, while an empty but non-null string is stored as text. The
    // test is needed because a variant made from a null string would still count as valid.
    syncedDocumentStore(*this, setStoredValueAt(DocumentIDSlot, documentID.isNull() ? QVariant() : QVariant(documentID), &failure),
                        failure);
}

void ORVCAccountingSyncedDocument::setDocumentName(const QString& name)
{
    orv::Error failure;
    syncedDocumentStore(*this, setStoredValueAt(DocumentNameSlot, name.isNull() ? QVariant() : QVariant(name), &failure), failure);
}

// ---- Hosted entities ----

std::optional<QList<ORVCAccountingSyncedHostedEntityRef>>
ORVCAccountingSyncedDocument::syncedHostedEntitiesOfType(const QString& type, const std::optional<QStringList>& remoteIDs) const
{
    const auto context = ownContext();
    // The 0 is the batch size, which this overload leaves unset; the next overload takes one but
    // passes no list of remote ids.
    return context ? ORVCAccountingSyncedHostedEntity::syncedHostedEntitiesOfType(type, this, remoteIDs, 0, *context) : std::nullopt;
}

std::optional<QList<ORVCAccountingSyncedHostedEntityRef>> ORVCAccountingSyncedDocument::syncedHostedEntitiesOfType(const QString& type,
                                                                                                                   int batchSize) const
{
    const auto context = ownContext();
    return context ? ORVCAccountingSyncedHostedEntity::syncedHostedEntitiesOfType(type, this, std::nullopt, batchSize, *context)
                   : std::nullopt;
}

ORVCAccountingSyncedHostedEntityRef ORVCAccountingSyncedDocument::syncedHostedEntityOfTypeWithRemoteID(const QString& type,
                                                                                                       const QString& remoteID) const
{
    const auto context = ownContext();
    return context ? ORVCAccountingSyncedHostedEntity::syncedHostedEntityOfTypeWithRemoteID(type, this, remoteID, *context) : nullptr;
}

ORVCAccountingSyncedHostedEntityRef ORVCAccountingSyncedDocument::syncedHostedEntityOfTypeWithLocalID(const QString& type,
                                                                                                      const QString& localID) const
{
    const auto context = ownContext();
    return context ? ORVCAccountingSyncedHostedEntity::syncedHostedEntityOfTypeWithLocalID(type, this, localID, *context) : nullptr;
}

ORVCAccountingSyncedHostedEntityRef ORVCAccountingSyncedDocument::insertNewSyncedHostedEntity(const QString& type, const QString& localID,
                                                                                              const QString& remoteID)
{
    // The pointer handed out is typed as the key-value base, so the casts bring back this class
    // while sharing the same ownership. The document must already be held by a shared pointer when
    // this is called.
    auto self = std::dynamic_pointer_cast<ORVCAccountingSyncedDocument>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this()));
    return ORVCAccountingSyncedHostedEntity::insertNewSyncedHostedEntity(type, self, localID, remoteID, ownContext());
}

std::optional<QList<ORVCAccountingSyncedHostedEntityRef>>
ORVCAccountingSyncedDocument::syncedHostedEntitiesMarkedForDeletionOfType(const QString& type) const
{
    const auto context = ownContext();
    return context ? ORVCAccountingSyncedHostedEntity::syncedHostedEntitiesMarkedForDeletion(type, this, *context) : std::nullopt;
}

bool ORVCAccountingSyncedDocument::deleteSyncedHostedEntity(const ORVCAccountingSyncedHostedEntityRef& entity, orv::Error*)
{
    // A null entity or a document without a context is skipped quietly and still gives true. The
    // error argument is not written.
    if (const auto context = ownContext(); context && entity)
        context->deleteObject(entity);
    return true;
}

// ---- Versions ----

quint64 ORVCAccountingSyncedDocument::lastSyncedVersionForEntityType(const QString& type) const
{
    // A dictionary that was never written converts to an empty map, so it gives 0 just like a type
    // that is missing from it.
    const QVariant version = lastSyncedVersions().toMap().value(type);
    return version.isValid() ? quint64(version.toLongLong()) : 0;
}

void ORVCAccountingSyncedDocument::setLastSyncedVersions(const QVariantMap& versions)
{
    orv::Error failure;
    // Replaces the whole dictionary. Callers that want to change single types must start from the
    // stored one, as the two methods below do.
    syncedDocumentStore(*this, setStoredValueAt(LastSyncedVersionsSlot, QVariant(versions), &failure), failure);
}

void ORVCAccountingSyncedDocument::setLastSyncedVersionForEntityTypes(quint64 version, const QStringList& types)
{
    // Works on a copy and writes it back whole, so types outside the list keep their versions.
    // Recording version 5 for B on top of {A: 4} stores {A: 4, B: 5}.
    QVariantMap versions = lastSyncedVersions().toMap();
    for (const QString& type : types)
        versions.insert(type, QVariant(qlonglong(version)));
    setLastSyncedVersions(versions);
}

void ORVCAccountingSyncedDocument::removeSyncedVersionForEntityTypes(const QStringList& types)
{
    // Types that have no recorded version are ignored. The map is written back even if nothing was
    // removed, so a dictionary that was never written becomes an empty one.
    QVariantMap versions = lastSyncedVersions().toMap();
    for (const QString& type : types)
        versions.remove(type);
    setLastSyncedVersions(versions);
}

std::optional<QStringList> ORVCAccountingSyncedDocument::lastSyncedEntityTypes() const
{
    const QVariant versions = lastSyncedVersions();
    if (!versions.isValid())
        return std::nullopt;
    // The names come out in ascending order, since the map is sorted by key.
    return versions.toMap().keys();
}

// ---- Created and modified queries ----

std::optional<ORVCAccountingSyncedDocument::Objects>
ORVCAccountingSyncedDocument::entitiesCreatedAfterDate(const QString& entityName, const std::optional<orv::Date>& date,
                                                       orv::ManagedObjectContext& context)
{
    if (!date)
        return syncedDocumentPlainFetch(context, entityName, std::nullopt);
    // The comparison is strict: an object created exactly at the date is not new. The modified
    // query takes that case with its <=, so the two must be changed together.
    return syncedDocumentPlainFetch(context, entityName,
                                    orv::Predicate::predicateWithFormat(QStringLiteral("pCreationTime>%@"), {QVariant::fromValue(*date)}));
}

std::optional<ORVCAccountingSyncedDocument::Objects>
ORVCAccountingSyncedDocument::entitiesModifiedAfterDate(const QString& entityName, const std::optional<orv::Date>& date,
                                                        orv::ManagedObjectContext& context)
{
    // Without a date the created query already returns every object, so reporting modified ones as
    // well would list them twice.
    if (!date)
        return Objects();
    const QVariant when = QVariant::fromValue(*date);
    // With the date at 100, an object created at 80 and modified at 110 is found here. One created
    // at 120 and modified at 130 belongs to the created query alone, and one created at 80 and
    // last modified at 90 is in neither.
    return syncedDocumentPlainFetch(
        context, entityName,
        orv::Predicate::predicateWithFormat(QStringLiteral("pModificationDate>%@ && pCreationTime<=%@"), {when, when}));
}

std::optional<ORVCAccountingSyncedDocument::Objects> ORVCAccountingSyncedDocument::createdAfter(const QString& entityName,
                                                                                                const std::optional<orv::Date>& date) const
{
    const auto context = ownContext();
    return context ? entitiesCreatedAfterDate(entityName, date, *context) : std::nullopt;
}

std::optional<ORVCAccountingSyncedDocument::Objects> ORVCAccountingSyncedDocument::modifiedAfter(const QString& entityName,
                                                                                                 const std::optional<orv::Date>& date) const
{
    const auto context = ownContext();
    return context ? entitiesModifiedAfterDate(entityName, date, *context) : std::nullopt;
}

namespace {

const QString syncedDocumentUniqueIDKey = QStringLiteral("pUniqueID");

// The unique ids of the request's rows, read as stored values, or from the objects where the
// store cannot answer alone (unsaved changes in the context or its parents).
std::optional<QStringList> syncedDocumentUniqueIDs(orv::ManagedObjectContext& context, const QString& entityName,
                                                   std::optional<orv::Predicate> predicate)
{
    // The same request serves the read of stored values and the fallback to objects, so both paths
    // apply the same filter.
    orv::FetchRequest request(entityName);
    request.setPredicate(std::move(predicate));
    orv::Error error;
    const orv::StoredValueFetch stored = orv::fetchStoredValues(context, request, {syncedDocumentUniqueIDKey}, &error);
    // A failed read ends here. The object path below is for the case where the store did not fail
    // but could not answer.
    if (stored.status == orv::StoredValueFetch::Status::Failed)
        return std::nullopt;
    QStringList ids;
    if (stored.status == orv::StoredValueFetch::Status::Answered) {
        ids.reserve(stored.rows.size());
        // Only one key was requested, so each id is in column 0.
        for (qsizetype row = 0; row < stored.rows.size(); ++row)
            ids.append(stored.rows.value(row, 0).toString());
        return ids;
    }
    const auto objects = context.executeFetchRequest(request);
    if (!objects)
        return std::nullopt;
    ids.reserve(objects->size());
    for (const auto& object : *objects)
        if (const auto stamped = std::dynamic_pointer_cast<ORVCAccountingStampedObject>(object))
            ids.append(stamped->uniqueID());
    return ids;
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncedDocument::uniqueIDsCreatedAfter(const QString& entityName,
                                                                               const std::optional<orv::Date>& date) const
{
    const auto context = ownContext();
    if (!context)
        return std::nullopt;
    // Follows the same rules as entitiesCreatedAfterDate, including no filter without a date. Keep
    // the predicates identical, or the ids and the objects would describe different sets.
    if (!date)
        return syncedDocumentUniqueIDs(*context, entityName, std::nullopt);
    return syncedDocumentUniqueIDs(*context, entityName,
                                   orv::Predicate::predicateWithFormat(QStringLiteral("pCreationTime>%@"), {QVariant::fromValue(*date)}));
}

std::optional<QStringList> ORVCAccountingSyncedDocument::uniqueIDsModifiedAfter(const QString& entityName,
                                                                                const std::optional<orv::Date>& date) const
{
    const auto context = ownContext();
    if (!context)
        return std::nullopt;
    // Matches entitiesModifiedAfterDate: no date means an empty list, which is an answer, not a
    // failure.
    if (!date)
        return QStringList();
    const QVariant when = QVariant::fromValue(*date);
    return syncedDocumentUniqueIDs(
        *context, entityName,
        orv::Predicate::predicateWithFormat(QStringLiteral("pModificationDate>%@ && pCreationTime<=%@"), {when, when}));
}

std::optional<QList<std::shared_ptr<ORVCAccountingExchangeRate>>>
ORVCAccountingSyncedDocument::exchangeRatesCreatedAfter(const std::optional<orv::Date>& date, bool notCurrentlySynced) const
{
    // When unsynced rates are wanted, the date must not narrow the fetch, since an old rate may
    // still have no synced record. The date is applied later, rate by rate.
    const auto objects = notCurrentlySynced ? createdAfter(ORVCAccountingExchangeRate::EntityName, std::nullopt)
                                            : createdAfter(ORVCAccountingExchangeRate::EntityName, date);
    if (!objects)
        return std::nullopt;
    QList<std::shared_ptr<ORVCAccountingExchangeRate>> rates;
    for (const auto& object : *objects)
        if (auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(object))
            rates.append(std::move(rate));
    if (!notCurrentlySynced || rates.isEmpty())
        return rates;
    QStringList rateIDs;
    rateIDs.reserve(rates.size());
    for (const auto& rate : rates)
        rateIDs.append(rate->uniqueID());
    // Collects the remote ids that are already recorded, limited to the fetched rates. If that
    // lookup gives no answer it counts as no records, so the rates are treated as not yet synced.
    QSet<QString> synced;
    for (const auto& row : syncedHostedEntitiesOfType(ORVCSyncAccountingExchangeRate::EntityTypeName, rateIDs)
                               .value_or(QList<ORVCAccountingSyncedHostedEntityRef>()))
        synced.insert(row->remoteID());
    QList<std::shared_ptr<ORVCAccountingExchangeRate>> result;
    for (const auto& rate : rates) {
        const auto created = rate->creationTime();
        // With the date at 100, a rate created at 120 is kept even if it has a record, one created
        // at 80 is kept only without a record. A rate with no creation time is also decided by its
        // record alone.
        if (!date || (created && *created > *date) || !synced.contains(rate->uniqueID()))
            result.append(rate);
    }
    return result;
}

// ---- Bindings ----

ORVCAccountingSyncedDocumentRef
ORVCAccountingSyncedDocument::syncedDocumentWithID(const QString& documentID, bool create, qint64,
                                                   const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // An empty id is refused before the search, so no binding is looked up or created for it.
    if (documentID.isEmpty() || !context)
        return nullptr;
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pDocumentID == %@"), {documentID}));
    // An existing row wins over creating one, whatever the create flag says, which keeps repeated
    // calls from adding bindings for the same id.
    if (const auto found = orvcExecuteFetchRequest(*context, request); found && !found->isEmpty())
        return std::dynamic_pointer_cast<ORVCAccountingSyncedDocument>(found->constLast());
    if (!create)
        return nullptr;
    orv::Error failure;
    auto document = std::dynamic_pointer_cast<ORVCAccountingSyncedDocument>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!document) {
        ORVFLog("Synced document: could not insert one: %1", failure.debugDescription());
        return nullptr;
    }
    // The id is set only after insertion, because the stored value needs the inserted object. The
    // new row is not saved here; that is left to the owner of the context.
    document->setDocumentID(documentID);
    return document;
}

QList<ORVCAccountingSyncedDocumentRef> ORVCAccountingSyncedDocument::orderedActiveSyncedDocuments(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // The false asks for descending order, so the first element of the list is the active binding.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pCreationTime"), false)});
    QList<ORVCAccountingSyncedDocumentRef> documents;
    // A fetch without an answer gives an empty list, which callers cannot tell from a document
    // that has no bindings.
    for (const auto& object : orvcExecuteFetchRequest(context, request).value_or(Objects()))
        if (auto document = std::dynamic_pointer_cast<ORVCAccountingSyncedDocument>(object))
            documents.append(std::move(document));
    return documents;
}
