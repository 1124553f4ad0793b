#pragma once
// The base of the entities that carry the model's bookkeeping trio: a unique id, a creation time
// and a modification date. Sync finds records by their id, sends what was modified since it last
// ran and, for records arriving from another device, lowers the stamps to the sender's ("floor").
//
// Each entity names the slots of its trio once (stampSlots); an entity without one of the three
// names no slot for it (-1) and the operations on it do nothing. Setters of stamped attributes go
// through setStampedValueAt, which stores only a changed value and then marks the object modified.
// A stamp the store refuses (only a model without the attribute does, and the current model is
// checked when it loads) is logged with the entity's class name and not reported further.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include <QString>

#include <optional>

// The current time, strictly later than the last time this answered. Entities ordered by their
// creation time (line items in a day's register, line-item templates, selectors) are often made
// several within one tick of the clock; a strictly rising clock keeps their order the order they
// were made in.
ORV_ACCOUNTING_EXPORT orv::Date orvcRisingCreationNow();

// Where an entity keeps its trio, and how a new object's modification date is filled.
struct ORVCAccountingStampSlots {
    enum class NewModificationDate {
        // markAsCreated leaves the modification date as it is; the first edit stamps it.
        Untouched,
        // A missing modification date takes the creation time.
        CreationTimeIfMissing,
        // A creation time given now is given to the modification date as well.
        CreationTimeWhenNew,
    };
    int uniqueID = -1;
    int creationTime = -1;
    int modificationDate = -1;
    NewModificationDate newModificationDate = NewModificationDate::CreationTimeIfMissing;
    // How markAsCreated makes a missing unique id; null where whoever makes the object gives it.
    QString (*newUniqueID)() = &orvfGenerateUniqueId;
    // The clock of new creation times; null for the current time. Entities ordered by creation
    // time use one that keeps the times of objects made in the same instant distinct.
    orv::Date (*creationClock)() = nullptr;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingStampedObject : public ORVCAccountingManagedObject {
public:
    // Nil (a null string, no date) for a member the entity does not carry. An entity whose id
    // is derived from other attributes answers that.
    virtual QString uniqueID() const;
    std::optional<orv::Date> creationTime() const;
    std::optional<orv::Date> modificationDate() const;

    // Gives a missing (or empty) unique id a generated one and a missing creation time the
    // current time (see creationStamp); the modification date as the entity's slots say.
    virtual void markAsCreated();
    // Stamps the modification date with the current time; an entity whose changes belong to an
    // owner stamps the owner too (or only the owner, when it has no date of its own).
    virtual void markAsModified();
    // Stores the date as the modification date; a stamp equal to the stored one stores nothing.
    void stampModificationDate(const orv::Date& date);
    // The time-stamp floor for records arriving from another device: the modification date and,
    // independently, the creation time become the date when missing or later (an equal one
    // stays). True when either changed; a nil date changes nothing.
    bool floorModifiedDateTo(const std::optional<orv::Date>& date);

    // Stores the value where the entity's own algorithms (and migrations) write and a refusal
    // cannot be handed on; a refusal is logged with the stored key and the class name.
    void storeValue(int slot, const QVariant& value);

protected:
    virtual const ORVCAccountingStampSlots& stampSlots() const = 0;

    // Stores the value unless it equals the stored one (nil equals nil), then marks the object
    // modified. False with the error when the store refuses the value (nothing is stamped).
    [[nodiscard]] bool setStampedValueAt(int slot, const QVariant& value, orv::Error* error);
};
