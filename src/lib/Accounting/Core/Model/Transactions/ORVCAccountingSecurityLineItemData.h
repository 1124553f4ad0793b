#pragma once
// What transactions and line items ask of a line item's security data (the investment side of
// an entity "SecurityLineItem": shares, price, commission, income). The security line item class
// implements it; an object that does not (no class registered for the entity) has no security
// data, so its line item's amounts are never locked.

#include "platform/Decimal.h"
#include "platform/store/ManagedObject.h"

#include <memory>
#include <optional>

class ORVCAccountingSecurityLineItemData {
public:
    virtual ~ORVCAccountingSecurityLineItemData() = default;

    virtual bool hasSecurityData() const = 0;
    // Spelled as the stored documents' clients know it.
    virtual bool secuirtyDataLocksLineItemAmounts() const = 0;
    virtual orv::Decimal transactionAmount() const = 0;
    virtual orv::Decimal accountAmount() const = 0;
    virtual orv::Decimal amount() const = 0;
    virtual std::optional<orv::Decimal> income() const = 0;
    virtual qint64 distributionType() const = 0;
    // The category line item that books the income of a security income transaction, or null.
    virtual orv::ManagedObjectRef incomeCategoryLineItem() const = 0;
    // Refreshes the derived values from the owning transaction.
    virtual void updateFromTransaction() = 0;
    // Gives another security line item this one's security, distribution type and income, then
    // its shares, price, price multiplier, commission and amount in one step.
    virtual void copySecurityDataTo(ORVCAccountingSecurityLineItemData& other) const = 0;
};

// The security data of an object, or null. It shares ownership of the object: callers often pass a
// temporary (`lineItem->securityLineItem()`) that would otherwise be freed before the data is used.
inline std::shared_ptr<ORVCAccountingSecurityLineItemData> orvcSecurityData(const orv::ManagedObjectRef& object)
{
    return std::dynamic_pointer_cast<ORVCAccountingSecurityLineItemData>(object);
}
