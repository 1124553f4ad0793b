#pragma once
// What transactions and line items tell the accounts they touch about their registers: a
// balance to recompute from a date, a transaction date about to change, and the quick insertion
// of a transaction into the account. The account classes implement it with their registers
// and running balances; an account that does not has nothing to recompute, and its quick
// insertion is the two-line transaction of ORVCAccountingTransaction::insertNewTransactionType.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingTransactionType;

class ORVCAccountingAccountRegisterEvents {
public:
    virtual ~ORVCAccountingAccountRegisterEvents() = default;

    // Recompute running balances from the date (none: from the beginning).
    virtual void setNeedsBalanceRecalcForDate(const std::optional<orv::Date>& date) = 0;
    virtual void transactionDateWillChange() = 0;
    virtual void transactionDateDidChange() = 0;
    // A transaction of the type on the date for the amount, whose other side is an empty,
    // uncategorized line item; the account's own new line item, or null with the reason.
    [[nodiscard]] virtual std::shared_ptr<ORVCAccountingLineItem>
    insertNewTransactionOfType(const std::shared_ptr<ORVCAccountingTransactionType>& type, const std::optional<orv::Date>& date,
                               const std::optional<orv::Decimal>& amount, orv::Error* error) = 0;
};

// Shares ownership of the account: callers often pass a temporary (`item->account()`) that would
// otherwise be freed before the events are used.
inline std::shared_ptr<ORVCAccountingAccountRegisterEvents> orvcRegisterEvents(const orv::ManagedObjectRef& account)
{
    return std::dynamic_pointer_cast<ORVCAccountingAccountRegisterEvents>(account);
}
