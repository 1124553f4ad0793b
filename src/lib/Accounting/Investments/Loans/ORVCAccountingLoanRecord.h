#pragma once
// The base of the loan store's records: the bookkeeping they share. A unique id and creation time
// are given on insertion, the modification date is stamped on marked changes and lowered by sync.
// Each subclass names the slots of its unique id, creation time and modification date.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

class ORVCAccountingLoanRecord : public ORVCAccountingManagedObject {
public:
    void awakeFromInsert() override;
    // Gives a unique id when none is stored, and creation and modification times (the same
    // moment) when no creation time is stored.
    void markAsCreated();
    void markAsModified();
    // Lowers the modification date and, independently, the creation time to the date when it is
    // earlier or none is stored; whether either changed. Nothing for an absent date.
    bool floorModifiedDateTo(const std::optional<orv::Date>& date);

    QString uniqueID() const { return stringAt(uniqueIDSlot()); }
    std::optional<orv::Date> creationTime() const { return dateAt(creationTimeSlot()); }
    std::optional<orv::Date> modificationDate() const { return dateAt(modificationDateSlot()); }

protected:
    virtual int uniqueIDSlot() const = 0;
    virtual int creationTimeSlot() const = 0;
    virtual int modificationDateSlot() const = 0;
    // Stores the value; a failure is logged with what was being done.
    void storeOrLog(int slot, const QVariant& value, const char* what);
};
