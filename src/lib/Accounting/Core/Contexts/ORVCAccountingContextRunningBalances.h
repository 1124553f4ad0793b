#pragma once
// The accounting context's check of stored running balances, for the integrity check: every
// primary account's register against a sum from its first line item. Call on the context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QStringList>

class ORVCAccountingContext;

// True when every primary account's balances are right. Otherwise false, with the unique ids of
// the accounts found wrong; with `fix` those accounts are recomputed from their first line item.
// A failed read fails with the store's error (nothing fixed after it).
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT bool verifyRunningBalances(ORVCAccountingContext& context, bool fix,
                                                                     QStringList* wrongAccountIds = nullptr, orv::Error* error = nullptr);
