#pragma once
// The loan schedule of a loan account: its loan information (when it has any) as of a reference
// date, with the account's currency, the context's calendar and the balance still owed just after
// the first scheduled payment date (so transactions dated that day count).

#include "Accounting/Investments/Loans/ORVCAccountingLoanSchedule.h"
#include "Accounting/ORVAccountingExport.h"

class ORVCAccountingAccountBase;

// An account without loan information gives a schedule with zero balance, no rate, no payment and
// no interval. Call on the account's context queue.
ORV_ACCOUNTING_EXPORT ORVCAccountingLoanSchedule orvcLoanScheduleForAccount(const ORVCAccountingAccountBase& account,
                                                                            const std::optional<orv::Date>& referenceDate);
