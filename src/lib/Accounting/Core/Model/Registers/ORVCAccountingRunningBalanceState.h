#pragma once
// The per-object state of a primary account's running balances: how deeply bulk edits have
// suspended the recomputation, and from where it must start when they end. Not stored; it
// belongs to one account object in one context.

#include "platform/Date.h"

#include <memory>
#include <optional>

class ORVCAccountingLineItem;

struct ORVCAccountingRunningBalanceState {
    unsigned suspendBalanceCalcs = 0;
    // A recomputation waits (only while suspended): from the first line item, or from a date.
    bool recalcPending = false;
    std::optional<orv::Date> cachedRecalcDate; // none while pending: from the first line item
    // The line item whose stored balance a save during the suspension was made to clear, so the
    // saved state shows where the balances stop being right (markPendingBalanceRecalc).
    std::shared_ptr<ORVCAccountingLineItem> savedMark;

    // Remembers the earliest start asked for.
    void remember(const std::optional<orv::Date>& date)
    {
        if (!date) {
            cachedRecalcDate.reset();
        } else if (!recalcPending || (cachedRecalcDate && *date < *cachedRecalcDate)) {
            cachedRecalcDate = date;
        }
        recalcPending = true;
    }
    void forget()
    {
        recalcPending = false;
        cachedRecalcDate.reset();
        savedMark.reset();
    }
};
