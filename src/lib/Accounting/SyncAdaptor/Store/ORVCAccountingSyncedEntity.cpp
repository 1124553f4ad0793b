/*
 * Keeps a synced record's identifiers, state, date and document in numbered slots of the base
 * managed object, with one table binding each slot to a stored key. The text, state and date
 * setters end in storeOrLog, and setDocument handles its error the same way, so a refused write
 * reaches the log and not the caller. Subclasses chain their key table to this one and number
 * their slots from where this class stops.
 */
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedEntity.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/KeyValueCoding.h"

namespace {

using syncedEntitySlots = ORVCAccountingSyncedEntity;
// Rows stand in the order of the Slot enum, and the assertion below ties the two together; a new
// slot needs its row at the same place.
constexpr ORVCAccountingStoredKey syncedEntityKeys[] = {
    {syncedEntitySlots::RemoteIDSlot, u"pRemoteID", orv::BoundKeyKind::String, u"remoteID"},
    {syncedEntitySlots::LocalIDSlot, u"pLocalID", orv::BoundKeyKind::String, u"localID"},
    {syncedEntitySlots::SyncedStateSlot, u"pSyncedState", orv::BoundKeyKind::Integer, u"syncedState"},
    {syncedEntitySlots::SyncedModificationDateSlot, u"pSyncedModificationDate", orv::BoundKeyKind::Date, u"syncedModificationDate"},
    {syncedEntitySlots::DocumentSlot, u"pDocument", orv::BoundKeyKind::ToOne, u"document"},
};
static_assert(orvcStoredKeysFollowSlots(syncedEntityKeys, ORVCAccountingManagedObject::SlotCount, syncedEntitySlots::SlotCount));

// Null text becomes an invalid variant, which stands for no value, while an empty but non-null
// string is kept as text.
QVariant syncedEntityText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSyncedEntity::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, syncedEntityKeys);
    return keys;
}

void ORVCAccountingSyncedEntity::storeOrLog(int slot, const QVariant& value)
{
    orv::Error failure;
    if (!setStoredValueAt(slot, value, &failure))
        ORVFLog("Synced entity: could not store a value: %1", failure.debugDescription());
}

void ORVCAccountingSyncedEntity::setRemoteIDLocalID(const QString& remoteID, const QString& localID)
{
    storeOrLog(RemoteIDSlot, syncedEntityText(remoteID));
    storeOrLog(LocalIDSlot, syncedEntityText(localID));
}

void ORVCAccountingSyncedEntity::setRemoteID(const QString& remoteID)
{
    // The old value has to be read before the store below replaces it. The null tests are explicit
    // because Qt's == treats a null and an empty string as equal.
    const QString current = this->remoteID();
    ORVFSoftAssert(current.isNull() || (!remoteID.isNull() && current == remoteID), "Once a remote ID is set it cannot be changed");
    storeOrLog(RemoteIDSlot, syncedEntityText(remoteID));
}

void ORVCAccountingSyncedEntity::setLocalID(const QString& localID)
{
    const QString current = this->localID();
    ORVFSoftAssert(localID.isNull() || current.isNull() || current == localID, "Once a local ID is set it cannot be changed");
    storeOrLog(LocalIDSlot, syncedEntityText(localID));
}

std::shared_ptr<ORVCAccountingSyncedDocument> ORVCAccountingSyncedEntity::document() const
{
    return objectAt<ORVCAccountingSyncedDocument>(DocumentSlot);
}

void ORVCAccountingSyncedEntity::setDocument(const std::shared_ptr<ORVCAccountingSyncedDocument>& document)
{
    orv::Error failure;
    if (!setObjectAt(DocumentSlot, document, &failure))
        ORVFLog("Synced entity: could not set its document: %1", failure.debugDescription());
}

// State 0 is stored as a number and not as a missing value; an absent date clears the stored one.
void ORVCAccountingSyncedEntity::setSyncedStateModificationDate(qint32 state, const std::optional<orv::Date>& date)
{
    storeOrLog(SyncedStateSlot, QVariant(qlonglong(state)));
    storeOrLog(SyncedModificationDateSlot, date ? QVariant::fromValue(*date) : QVariant());
}
