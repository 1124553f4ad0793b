// The "Tag" handler: a mapped type. An incoming tag pairs with the tag the identifier map names;
// without one it adopts an unpaired local tag of the same name (names compared in canonical
// form), and otherwise is created, its name numbered "Food1", "Food2", … while the name is taken.
// References to tags on line items go through the identifier map both ways.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

namespace {

// The rows are keyed by this name together with an id, so the lookups and the new mappings have to
// share it.
const QString& tagType()
{
    return ORVCSyncAccountingTag::EntityTypeName;
}

// Objects that are not tags are skipped, and a missing list gives an empty result.
QStringList tagUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object))
            ids.append(tag->uniqueID());
    return ids;
}

// Inserts the tag, numbering the name while another tag holds it. Null with the model's refusal
// (none for a name that is empty once trimmed).
std::shared_ptr<ORVCAccountingTag> tagInsertNumbered(ORVCAccountingContext& context, const QString& name, const QString& uniqueID,
                                                     orv::Error* error)
{
    // The plain name is tried first and each number is added to the original name, not to the last
    // attempt. With "Food" and "Food1" taken, the third try is "Food2", not "Food11" or "Food12".
    QString candidate = name;
    for (int counter = 1;; ++counter) {
        // Declared inside the loop, so the test below sees the refusal of this attempt and nothing
        // left from an earlier one.
        orv::Error failure;
        auto tag = insertNewTagWithName(context, candidate, uniqueID, &failure);
        // Another number helps just when the name was taken, so any other refusal ends the search
        // at once. The counter bounds the loop: the first try runs at 1 and the last at 10001,
        // with the number 10000 on the name.
        if (tag || !failure.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorTagNameNotUnique) || counter > 10000) {
            if (!tag && error)
                *error = failure;
            return tag;
        }
        candidate = QStringLiteral("%1%2").arg(name).arg(counter);
    }
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTagEntityIDsAddedAfterDate(const Document& document,
                                                                                                    const OptionalDate& date,
                                                                                                    ORVCAccountingContext&, orv::Error*)
{
    // Without a document there is nothing to ask, and the answer is an empty list rather than
    // nullopt.
    return document ? tagUniqueIDs(document->createdAfter(ORVCAccountingTag::EntityName, date)) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTagEntityIDsModifiedAfterDate(const Document& document,
                                                                                                       const OptionalDate& date,
                                                                                                       ORVCAccountingContext&, orv::Error*)
{
    return document ? tagUniqueIDs(document->modifiedAfter(ORVCAccountingTag::EntityName, date)) : QStringList();
}

// Each key is the record's id and each value the local tag's. The pair R1 and L7 sends the name of
// tag L7 as record R1, and a pair whose tag is gone sends nothing.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTagEntitiesWithMappedIDs(const IDMap& map, const Document&, ORVCAccountingContext& context,
                                                                       orv::Error*)
{
    EntityMap records;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto tag = tagForID(context, it.value());
        if (!tag)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingTag>(it.key());
        record->setName(tag->name());
        records.insert(record->uniqueID(), record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncTagEntities(const Entities& entities, const IDMap& map,
                                                                         const Document& document, bool, const orv::Date& effectiveSyncDate,
                                                                         ORVCAccountingContext& context, Entities* updated, QStringList*,
                                                                         orv::Error* error)
{
    bool ok = true;
    Entities corrected;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTag>(entity);
        if (!record)
            continue;
        // Empty when the map has no entry for the record. It can also name a tag that has since
        // gone; both cases go on to the search by name, but they differ in the id used for a new
        // tag and in how the pair is stored.
        const QString mappedID = map.value(record->uniqueID());
        std::shared_ptr<ORVCAccountingTag> tag = mappedID.isEmpty() ? nullptr : tagForID(context, mappedID);
        std::optional<orv::Date> floor;
        bool needsMapping = false;
        if (tag) {
            // Read ahead of setName, so that the floor is the date from before the rename.
            floor = tag->modificationDate();
            // A refused name does not stop the record: the tag keeps what it had, and the
            // comparison near the end of the loop writes that name back into the record.
            if (!tag->setName(record->name()))
                ORVFLog("%1 %2: the record's name was not taken", tagType(), tag->uniqueID());
        } else {
            // A new tag takes the mapped id if there is one, else the record's id if no local tag
            // holds it. If one does, the id stays empty.
            QString uniqueID = mappedID;
            if (uniqueID.isEmpty() && !tagForID(context, record->uniqueID()))
                uniqueID = record->uniqueID();
            const auto byName = tagForName(context, record->name(), false);
            // A tag already tied to a record must not be adopted by a second one. If "Food" is
            // paired with another record, this one falls through to the insert, becomes "Food1",
            // and is returned as corrected with that name.
            if (byName && !(document && document->syncedHostedEntityOfTypeWithLocalID(tagType(), byName->uniqueID()))) {
                tag = byName;
                floor = tag->modificationDate();
                needsMapping = true;
                // The tag was found by name, yet the name is still set: a match need not be
                // identical character by character, and the record's spelling is the one to store.
                if (!tag->setName(record->name()))
                    ORVFLog("%1 %2: the record's name was not taken", tagType(), tag->uniqueID());
            } else if (ok) {
                orv::Error failure;
                tag = tagInsertNumbered(context, record->name(), uniqueID, &failure);
                if (!tag) {
                    ORVFLog("%1 record %2 was not applied: %3 %4", tagType(), record->uniqueID(), failure.domain(),
                            QString::number(failure.code()));
                    if (error)
                        *error = failure;
                    // Stays false for the rest of the run, so no further tag is inserted and the
                    // call reports failure.
                    ok = false;
                    continue;
                }
                // A new tag has no earlier modification date, so the sync's date is its floor.
                floor = effectiveSyncDate;
                needsMapping = true;
            } else {
                continue;
            }
        }
        if (ok && needsMapping) {
            // A row is sought when the map knew the record but its tag was gone. If the map paired
            // R1 with L1 and the record landed on L5, the row for R1 is pointed at L5 instead of a
            // second pair being added for R1. With no map entry, a new mapping is written.
            const auto row =
                mappedID.isEmpty() || !document ? nullptr : document->syncedHostedEntityOfTypeWithRemoteID(tagType(), record->uniqueID());
            if (row) {
                // The pair stands (now naming the tag the record landed on), and its pending deletion is void.
                row->setRemoteIDLocalID(record->uniqueID(), tag->uniqueID());
                row->setSyncedStateModificationDate(ORVCAccountingSyncedStateInStep, orv::Date::now());
            } else {
                ok = addEntityTypeMapping(tagType(), record->uniqueID(), tag->uniqueID(), error);
            }
        }
        if (!ok)
            continue;
        // The tag's name wins at this point. It differs from the record's after a refused rename
        // or a numbered insert, and the sender then gets the record back with the name actually
        // stored.
        if (record->name() != tag->name()) {
            record->setName(tag->name());
            corrected.append(record);
        }
        tag->floorModifiedDateTo(floor);
    }
    // Corrections are handed over just for a run without failures; otherwise the caller's list
    // keeps its contents.
    if (ok && updated)
        *updated = corrected;
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncTagEntityIDs(const QStringList& localIDs, const Document&, const orv::Date&,
                                                                         ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                         orv::Error*)
{
    // A tag that is already gone needs no deletion and is not reported. A refused one goes into
    // rejectedIDs, while the return value stays true.
    for (const QString& localID : localIDs) {
        const auto tag = tagForID(context, localID);
        if (tag && !orvcDeleteTag(context, tag) && rejectedIDs)
            rejectedIDs->append(localID);
    }
    return true;
}

// ---- References ----

std::optional<ORVCSyncEntityReference> ORVCAccountingSyncDataSourceAdaptor::tagEntityReferenceForTagID(const QString& localID,
                                                                                                       const Document& document) const
{
    // A null id means no tag and gives no reference.
    if (localID.isNull())
        return std::nullopt;
    const auto row = document ? document->syncedHostedEntityOfTypeWithLocalID(tagType(), localID) : nullptr;
    // The remote id is used where a row supplies one; a tag not yet paired goes out under its
    // local id.
    return ORVCSyncEntityReference(tagType(), row && !row->remoteID().isNull() ? row->remoteID() : localID);
}

QString ORVCAccountingSyncDataSourceAdaptor::tagIDForTagEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                        const Document& document) const
{
    // A reference to another type of entity is treated like a missing one, so its id is not looked
    // up among the tags.
    if (!reference || reference->entityTypeName() != tagType())
        return QString();
    const auto row = document ? document->syncedHostedEntityOfTypeWithRemoteID(tagType(), reference->uniqueID()) : nullptr;
    // Mirrors the fallback of the outgoing direction: an id that has no row is read as a local id.
    return row ? row->localID() : reference->uniqueID();
}

// Resolves a reference in two steps, first the cache keyed by the reference, then the row and the
// context. The accounting context member must be set before a call that misses the cache, since it
// is dereferenced without a test.
std::shared_ptr<ORVCAccountingTag>
ORVCAccountingSyncDataSourceAdaptor::tagForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                           const Document& document)
{
    if (!reference || reference->entityTypeName() != tagType())
        return nullptr;
    const auto cached = cachedManagedObject(*reference);
    // The cast fails both for an empty cache entry and for an object of another class; the
    // assertion below tells the two apart.
    if (auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(cached))
        return tag;
    const orv::ManagedObject* object = cached.get();
    ORVFSoftAssert(object == nullptr, "We should never get a non tag object here");
    auto tag = tagForID(*m_accountingContext, tagIDForTagEntityReference(reference, document));
    // Just a found tag is cached. A miss is looked up again next time, so a tag that arrives later
    // in the sync can still be found.
    if (tag)
        setCachedManagedObject(tag, *reference);
    return tag;
}
