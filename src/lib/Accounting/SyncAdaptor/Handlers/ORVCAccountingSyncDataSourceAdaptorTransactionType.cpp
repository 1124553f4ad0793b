// The "TransactionTypeV2" handler: a mapped type. An incoming type pairs with the type the
// identifier map names; without one with an unpaired local type of its base type and name, or
// (a built-in record) with the built-in type of its base type, and otherwise is created with
// names the model makes unique. Transaction types are never deleted through sync.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include <algorithm>

namespace {

const QString& transactionTypeType()
{
    return ORVCSyncAccountingTransactionType::EntityTypeName;
}

// The list holds every base type that may cross between model and sync. Zero is not in it, so both
// conversions below can use 0 to mean "not known". A base type missing here is exchanged as 0, in
// either direction.
bool transactionTypeKnownBaseType(qint64 baseType)
{
    static constexpr qint64 known[] = {1, 2, 3, 4, 100, 101, 102, 103, 104, 105, 210, 211, 212, 250, 300, 301, 302, 303, 304, 310};
    return std::find(std::begin(known), std::end(known), baseType) != std::end(known);
}

// An absent result reads as an empty list, and objects of another class are passed over.
QStringList transactionTypeUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(object))
            ids.append(type->uniqueID());
    return ids;
}

// An empty id is answered with null without a lookup. Callers count on this: they pass the result
// of a map lookup, which is empty for a record that has no pair yet.
ORVCAccountingTransactionTypeRef transactionTypeWithID(ORVCAccountingContext& context, const QString& uniqueID)
{
    return uniqueID.isEmpty() ? nullptr : std::dynamic_pointer_cast<ORVCAccountingTransactionType>(context.transactionTypeForID(uniqueID));
}

} // namespace

// Both sides use the same numbers, so the conversion is a filter: 101 stays 101, while 999 and -1
// become 0. As negative values are not in the list, the cast to unsigned never meets one.
quint64 ORVCAccountingSyncDataSourceAdaptor::syncTransactionBaseTypeFromAccountingTransactionBaseType(qint64 baseType)
{
    return transactionTypeKnownBaseType(baseType) ? quint64(baseType) : 0;
}

qint64 ORVCAccountingSyncDataSourceAdaptor::accountingTransactionBaseTypeFromSyncTransactionBaseType(quint64 baseType)
{
    // The bound is tested before the cast, so that a huge unsigned value cannot turn into a
    // negative number. 310 is the largest value in the list; a larger one added there needs this
    // bound raised too, or it would go out unchanged and come back as 0.
    return baseType <= 310 && transactionTypeKnownBaseType(qint64(baseType)) ? qint64(baseType) : 0;
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTypeV2EntityIDsAddedAfterDate(const Document& document,
                                                                                                                  const OptionalDate& date,
                                                                                                                  ORVCAccountingContext&,
                                                                                                                  orv::Error*)
{
    return document ? transactionTypeUniqueIDs(document->createdAfter(ORVCAccountingTransactionType::EntityName, date)) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTypeV2EntityIDsModifiedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return document ? transactionTypeUniqueIDs(document->modifiedAfter(ORVCAccountingTransactionType::EntityName, date)) : QStringList();
}

// The map runs from the record's id to the local id: the key names the record sent out, the value
// finds the type. A local id without a type gets no record and raises no error.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTypeV2EntitiesWithMappedIDs(const IDMap& map, const Document&,
                                                                                     ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto type = transactionTypeWithID(context, it.value());
        if (!type)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingTransactionType>(it.key());
        record->setName(type->name());
        record->setShortName(type->shortName());
        record->setBaseType(syncTransactionBaseTypeFromAccountingTransactionBaseType(type->baseType()));
        record->setBuiltInType(type->isBuiltIn());
        records.insert(record->uniqueID(), record);
    }
    return records;
}

// Each record passes through the same steps: find, adopt or make its type, take over the names,
// store the pair, then compare the record with what the model kept. Only a failed mapping makes
// the call fail. From then on later records still find or make their types and set names, but get
// no mapping, correction or date floor.
bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncTransactionTypeV2Entities(const Entities& entities, const IDMap& map,
                                                                                       const Document& document, bool,
                                                                                       const orv::Date& effectiveSyncDate,
                                                                                       ORVCAccountingContext& context, Entities* updated,
                                                                                       QStringList*, orv::Error* error)
{
    bool ok = true;
    Entities corrected;
    // A type that already has a synced row belongs to some other record, and adopting it would tie
    // two records to one type. Without a document there are no rows to ask, so any type found
    // counts as unpaired.
    auto unpaired = [&](const ORVCAccountingTransactionTypeRef& type) {
        return type && !(document && document->syncedHostedEntityOfTypeWithLocalID(transactionTypeType(), type->uniqueID()));
    };
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransactionType>(entity);
        if (!record)
            continue;
        const qint64 baseType = accountingTransactionBaseTypeFromSyncTransactionBaseType(record->baseType());
        const QString mappedID = map.value(record->uniqueID());
        ORVCAccountingTransactionTypeRef type = transactionTypeWithID(context, mappedID);
        bool needsMapping = false;
        std::optional<orv::Date> floor;
        if (!type) {
            // The id wanted for a new type: the mapped one if the map names a type that is gone,
            // so that its pair can stand, otherwise the record's own. If another local type
            // already uses the record's id, an empty id is handed on instead of asking for the
            // same id twice.
            QString uniqueID = mappedID.isEmpty() ? record->uniqueID() : mappedID;
            if (uniqueID == record->uniqueID() && transactionTypeWithID(context, uniqueID))
                uniqueID = QString();
            // The name match goes first because it is the closer one. A type of that name that is
            // already paired does not end the search: a built-in record may still take the
            // built-in type of its base type.
            if (const auto byName = transactionTypeForBaseType(context, baseType, record->name()); unpaired(byName))
                type = byName;
            else if (const auto builtIn = record->builtInType() ? transactionTypeForBaseType(context, baseType) : nullptr;
                     unpaired(builtIn))
                type = builtIn;
            if (!type) {
                type = insertNewTransactionTypeWithBaseType(context, baseType, record->name(), record->shortName(), true, uniqueID);
                if (!type) {
                    // The model refuses only what the record says (no name, say): it can never apply.
                    ORVFLog("Skipped %1 record %2: the model refused the type", transactionTypeType(), record->uniqueID());
                    continue;
                }
                // A floor set here also tells the next step that the type is new and already
                // carries the record's names.
                floor = effectiveSyncDate;
            }
            needsMapping = true;
        }
        // The date is read before the names are set, so that the floor is the type's date from
        // before this record and not one the setters caused. The two setters are chained: if the
        // name is refused, the short name is not tried. A refusal is only logged, and the
        // comparison below then sends the kept names back.
        if (!floor) {
            floor = type->modificationDate();
            orv::Error failure;
            if (!type->setName(record->name(), &failure) || !type->setShortName(record->shortName(), &failure))
                ORVFLog("%1 %2: the record's names were not taken: %3 %4", transactionTypeType(), type->uniqueID(), failure.domain(),
                        QString::number(failure.code()));
        }
        if (ok && needsMapping) {
            // Example: the map pairs record R with local id A, and A is gone. If the insert made
            // the type under A again, the stored row is still right and only its state date is
            // renewed. If a type B was adopted by name instead, the row has to be written for B.
            if (!mappedID.isEmpty() && mappedID == type->uniqueID()) {
                // Recreated under its pair's local id: the pair stands.
                if (const auto row =
                        document ? document->syncedHostedEntityOfTypeWithRemoteID(transactionTypeType(), record->uniqueID()) : nullptr)
                    row->setSyncedStateModificationDate(ORVCAccountingSyncedStateInStep, orv::Date::now());
            } else {
                ok = addEntityTypeMapping(transactionTypeType(), record->uniqueID(), type->uniqueID(), error);
            }
        }
        if (!ok)
            continue;
        bool changed = false;
        // The flag is only ever raised: a record that says built-in is not corrected when the
        // local type is not. The record is shared with the caller's list, so these setters change
        // the caller's object as well.
        if (type->isBuiltIn() && !record->builtInType()) {
            record->setBuiltInType(true);
            changed = true;
        }
        if (record->shortName() != type->shortName()) {
            record->setShortName(type->shortName());
            changed = true;
        }
        if (record->name() != type->name()) {
            record->setName(type->name());
            changed = true;
        }
        // This has to come after all changes to the type, since a later setter could move the
        // modification date again.
        type->floorModifiedDateTo(floor);
        if (changed)
            corrected.append(record);
    }
    // The list is handed over only when the whole batch succeeded; on failure the caller's list
    // stays as it was.
    if (ok && updated)
        *updated = corrected;
    return ok;
}

// Ids whose type still exists are reported back as rejected, and ids without a type need nothing.
// The call succeeds either way, so a refused deletion does not stop the run.
bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncTransactionTypeV2EntityIDs(const QStringList& localIDs, const Document&,
                                                                                       const orv::Date&, ORVCAccountingContext& context,
                                                                                       QStringList* rejectedIDs, orv::Error*)
{
    for (const QString& localID : localIDs)
        if (transactionTypeWithID(context, localID) && rejectedIDs)
            rejectedIDs->append(localID);
    return true;
}

// ---- References ----

std::optional<ORVCSyncEntityReference>
ORVCAccountingSyncDataSourceAdaptor::transactionTypeEntityReferenceForTransactionTypeID(const QString& localID,
                                                                                        const Document& document) const
{
    // The test is for a null string, not an empty one: an empty but non-null id still yields a
    // reference.
    if (localID.isNull())
        return std::nullopt;
    return pairedEntityReference(transactionTypeType(), localID, document);
}

// Without a row, or with a row that has no remote id, the local id itself becomes the reference.
// This fallback is cached like a real pair, so a pair made while the cache is in use is not seen
// by later calls for the same id.
ORVCSyncEntityReference ORVCAccountingSyncDataSourceAdaptor::pairedEntityReference(const QString& type, const QString& localID,
                                                                                   const Document& document) const
{
    // The newline keeps type and id apart: without it "ab" with "c" and "a" with "bc" would share
    // one key.
    const QString key = m_pairReferencesOfFetch ? type + u'\n' + localID : QString();
    if (m_pairReferencesOfFetch)
        if (const auto found = m_pairReferencesOfFetch->constFind(key); found != m_pairReferencesOfFetch->constEnd())
            return found.value();
    const auto row = document ? document->syncedHostedEntityOfTypeWithLocalID(type, localID) : nullptr;
    ORVCSyncEntityReference reference(type, row && !row->remoteID().isNull() ? row->remoteID() : localID);
    if (m_pairReferencesOfFetch)
        m_pairReferencesOfFetch->insert(key, reference);
    return reference;
}

// The reverse of the lookup above, with the same fallback: an unpaired reference's id is taken as
// the local id. That fits types inserted under their record's own id.
QString ORVCAccountingSyncDataSourceAdaptor::transactionTypeIDForTransactionTypeEntityReference(
    const std::optional<ORVCSyncEntityReference>& reference, const Document& document) const
{
    if (!reference || reference->entityTypeName() != transactionTypeType())
        return QString();
    const auto row = document ? document->syncedHostedEntityOfTypeWithRemoteID(transactionTypeType(), reference->uniqueID()) : nullptr;
    return row ? row->localID() : reference->uniqueID();
}

ORVCAccountingTransactionTypeRef
ORVCAccountingSyncDataSourceAdaptor::transactionTypeForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                       const Document& document)
{
    if (!reference || reference->entityTypeName() != transactionTypeType())
        return nullptr;
    const auto cached = cachedManagedObject(*reference);
    if (auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(cached))
        return type;
    const orv::ManagedObject* object = cached.get();
    ORVFSoftAssert(object == nullptr, "We shoudl never get a non transaction type object here");
    auto type = transactionTypeWithID(*m_accountingContext, transactionTypeIDForTransactionTypeEntityReference(reference, document));
    // Only a type that was found is cached. A miss is looked up again next time, so a type that
    // arrives later in the run is still found.
    if (type)
        setCachedManagedObject(type, *reference);
    return type;
}
