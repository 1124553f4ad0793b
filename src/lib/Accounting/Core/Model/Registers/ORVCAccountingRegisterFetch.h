#pragma once
// The one batched read behind every register list: an account's line items in register order
// (transaction date, intra-day sort index, creation time), with their transactions loaded and
// held. The context keeps fetched objects only weakly, so a register that let go of its
// transactions would fault each one back with a read of its own; the rows keep them instead.
// Two statements whatever the length of the register; call on the context's queue.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;

namespace orv {
class ManagedObjectContext;
}

struct ORVCAccountingRegisterQuery {
    std::optional<orv::Date> startDate; // inclusive
    std::optional<orv::Date> endDate;   // exclusive
    std::optional<qint64> reconciledState;
    bool excludingAdjustments = false;
    // The newest rows first (the end of the register, as a register window opens on it).
    bool newestFirst = false;
    // At most this many rows (0: all); the store limits in SQL when it alone decides the order.
    int fetchLimit = 0;
    // A further condition on the line item, with its arguments (fixed text of the caller's).
    QString condition;
    QVariantList conditionArguments;
};

class ORVCAccountingRegisterRows {
public:
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    // The transactions of the line items, held so that they stay loaded while the rows live.
    QList<orv::ManagedObjectRef> transactions;
    // The currencies the rows' amounts round by (the account's, or for a category the
    // transactions'), held for the same reason: a currency let go is read again, and its
    // rounding description made again, by the next amount that needs it.
    QList<orv::ManagedObjectRef> currencies;
};

// Null with the store's error when a fetch fails.
[[nodiscard]] std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRows(const ORVCAccountingAccountBase& account,
                                                                              orv::ManagedObjectContext& context,
                                                                              const ORVCAccountingRegisterQuery& query,
                                                                              orv::Error* error = nullptr);

// The last line item in register order of each account (null for an account without one) among
// those the query selects, in the accounts' order: one read per batch of accounts rather than one
// an account. The query's order and limit do not apply. Accounts of the context only.
[[nodiscard]] std::optional<QList<std::shared_ptr<ORVCAccountingLineItem>>> orvcFetchLastRegisterLineItems(
    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, orv::ManagedObjectContext& context, const ORVCAccountingRegisterQuery& query,
    orv::Error* error = nullptr);

// The stored running balance of each account's last line item in register order among those the
// query selects (0 for an account without one, or whose last row has none), in the accounts'
// order: one statement for all the accounts that reads only each account's last line item,
// making no objects (orv::fetchLastStoredValuesOfOwners). The query's order and limit do not
// apply. Null where the store alone cannot answer (unsaved changes: see orv::fetchStoredValues);
// the caller then reads the line items (orvcFetchLastRegisterLineItems).
[[nodiscard]] std::optional<QList<orv::Decimal>>
orvcFetchStoredLastRunningBalances(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, orv::ManagedObjectContext& context,
                                   const ORVCAccountingRegisterQuery& query);

// One register row as plain stored values: its transaction's date and its running balance.
struct ORVCAccountingRegisterBalanceRow {
    std::optional<orv::Date> date;
    std::optional<orv::Decimal> runningBalance;
};

// The rows the query selects in register order as plain values read from the store, making no
// objects: only where the store alone decides them (the context without unsaved changes, see
// orv::fetchStoredValues). Null when it cannot answer or the read fails; the caller then reads
// the rows as objects (orvcFetchRegisterRows), which also sees unsaved changes.
[[nodiscard]] std::optional<QList<ORVCAccountingRegisterBalanceRow>> orvcFetchStoredRegisterBalances(const ORVCAccountingAccountBase& account,
                                                                                                     orv::ManagedObjectContext& context,
                                                                                                     const ORVCAccountingRegisterQuery& query);
