#include "Accounting/Investments/Loans/ORVCAccountingLoanRecord.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

void ORVCAccountingLoanRecord::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

void ORVCAccountingLoanRecord::storeOrLog(int slot, const QVariant& value, const char* what)
{
    orv::Error failure;
    if (!setStoredValueAt(slot, value, &failure))
        ORVFLog("Could not %1 of a loan record: %2", QString::fromLatin1(what), failure.debugDescription());
}

void ORVCAccountingLoanRecord::markAsCreated()
{
    if (uniqueID().isEmpty())
        storeOrLog(uniqueIDSlot(), orvfGenerateUniqueId(), "set the unique id");
    if (creationTime())
        return;
    const QVariant now = QVariant::fromValue(orv::Date::now());
    storeOrLog(creationTimeSlot(), now, "set the creation time");
    storeOrLog(modificationDateSlot(), now, "set the modification date");
}

void ORVCAccountingLoanRecord::markAsModified()
{
    storeOrLog(modificationDateSlot(), QVariant::fromValue(orv::Date::now()), "stamp the modification date");
}

bool ORVCAccountingLoanRecord::floorModifiedDateTo(const std::optional<orv::Date>& date)
{
    if (!date)
        return false;
    bool changed = false;
    for (const int slot : {modificationDateSlot(), creationTimeSlot()}) {
        const std::optional<orv::Date> stored = dateAt(slot);
        if (!stored || *date < *stored) {
            orv::Error failure;
            if (setStoredValueAt(slot, QVariant::fromValue(*date), &failure))
                changed = true;
            else
                ORVFLog("Could not lower the dates of a loan record: %1", failure.debugDescription());
        }
    }
    return changed;
}
