#pragma once
// When the document's transaction data begins, as far as it can tell. Call on the context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"

class ORVCAccountingContext;

// The stored transaction data start date; else the date of the earliest transaction that counts
// as valid data (no adjustment, a base type below 100); else now.
ORV_ACCOUNTING_TESTS_EXPORT orv::Date orvcEstimatedTransactionDataStartDate(ORVCAccountingContext& context);
