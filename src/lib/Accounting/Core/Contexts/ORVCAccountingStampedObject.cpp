#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/EntityDescription.h"

#include <mutex>

orv::Date orvcRisingCreationNow()
{
    static std::mutex mutex;
    static double last = 0;
    const std::lock_guard lock(mutex);
    double now = orv::Date::now().timeIntervalSinceReferenceDate();
    if (now <= last)
        now = last + 1e-6;
    last = now;
    return orv::Date(now);
}

QString ORVCAccountingStampedObject::uniqueID() const
{
    const int slot = stampSlots().uniqueID;
    return slot < 0 ? QString() : stringAt(slot);
}

std::optional<orv::Date> ORVCAccountingStampedObject::creationTime() const
{
    const int slot = stampSlots().creationTime;
    return slot < 0 ? std::nullopt : dateAt(slot);
}

std::optional<orv::Date> ORVCAccountingStampedObject::modificationDate() const
{
    const int slot = stampSlots().modificationDate;
    return slot < 0 ? std::nullopt : dateAt(slot);
}

void ORVCAccountingStampedObject::storeValue(int slot, const QVariant& value)
{
    orv::Error failure;
    if (setStoredValueAt(slot, value, &failure))
        return;
    const orv::PropertySlot* bound = slotAt(slot);
    ORVFLog("Could not store %1 of %2: %3", bound ? bound->name() : QString::number(slot), className(), failure.debugDescription());
}

void ORVCAccountingStampedObject::markAsCreated()
{
    using NewModificationDate = ORVCAccountingStampSlots::NewModificationDate;
    const ORVCAccountingStampSlots& trio = stampSlots();
    bool newCreationTime = false;
    if (trio.creationTime >= 0 && !creationTime()) {
        storeValue(trio.creationTime, QVariant::fromValue(trio.creationClock ? trio.creationClock() : orv::Date::now()));
        newCreationTime = true;
    }
    if (trio.modificationDate >= 0 && trio.creationTime >= 0) {
        const bool fill = trio.newModificationDate == NewModificationDate::CreationTimeWhenNew
            ? newCreationTime
            : trio.newModificationDate == NewModificationDate::CreationTimeIfMissing && !modificationDate();
        if (fill)
            storeValue(trio.modificationDate, storedValueAt(trio.creationTime));
    }
    // Last: the context indexes the unique id again at every later write.
    if (trio.uniqueID >= 0 && trio.newUniqueID && uniqueID().isEmpty())
        storeValue(trio.uniqueID, trio.newUniqueID());
}

void ORVCAccountingStampedObject::markAsModified()
{
    stampModificationDate(orv::Date::now());
}

void ORVCAccountingStampedObject::stampModificationDate(const orv::Date& date)
{
    const int slot = stampSlots().modificationDate;
    // An edit makes many stamps; the same instant again would store nothing new.
    if (slot >= 0 && modificationDate() != date)
        storeValue(slot, QVariant::fromValue(date));
}

bool ORVCAccountingStampedObject::floorModifiedDateTo(const std::optional<orv::Date>& date)
{
    if (!date)
        return false;
    const ORVCAccountingStampSlots& trio = stampSlots();
    bool changed = false;
    for (const int slot : {trio.modificationDate, trio.creationTime}) {
        if (slot < 0)
            continue;
        const std::optional<orv::Date> stored = dateAt(slot);
        if (stored && !(*date < *stored))
            continue;
        orv::Error failure;
        if (setStoredValueAt(slot, QVariant::fromValue(*date), &failure))
            changed = true;
        else
            ORVFLog("Could not lower a time stamp of %1: %2", className(), failure.debugDescription());
    }
    return changed;
}

bool ORVCAccountingStampedObject::setStampedValueAt(int slot, const QVariant& value, orv::Error* error)
{
    if (storedValueAt(slot) == value)
        return true;
    if (!setStoredValueAt(slot, value, error))
        return false;
    markAsModified();
    return true;
}
