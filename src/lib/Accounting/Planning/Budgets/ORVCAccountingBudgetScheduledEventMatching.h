#pragma once
// Matching the actual line items of a period to the scheduled events a budget-report node expects:
// each event gets the line item closest to it in date and amount, first among line items of the
// same title within two days in the event's month, then among all that remain.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"
#include "platform/Calendar.h"

// sqrt((actual − expected)² + (seconds between the dates)²): one day weighs 86,400, so the date
// difference dominates.
ORV_ACCOUNTING_TESTS_EXPORT double orvcProximityOfLineItemWithAmount(const orv::Decimal& actualAmount, orv::Date actualDate,
                                                                     const orv::Decimal& expectedAmount, orv::Date expectedDate);

struct ORVCAccountingBudgetMatchingTotals {
    // Totals in this currency (none: the line items' own amounts), converting with the handler.
    std::shared_ptr<ORVCAccountingCurrency> currency;
    ORVCAccountingExchangeRateHandler exchangeRateHandler;
};

// With `unmatchedAmount`: events are matched one line item each (by title within the window,
// then by proximity, the closest pair of open event and line item left first), the unmatched
// total is written and the matched total answered. Without it:
// every line item goes to the nearest event date and the total of all is answered. None with no
// events (the unmatched total is then that of all line items) or no line items. Title groups and
// event dates are visited in ascending order, so the pairing is reproducible.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Decimal>
orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents(const ORVCAccountingLineItemList& lineItems,
                                                           const QList<ORVCAccountingBudgetReportScheduledEventRef>& events,
                                                           const orv::Calendar& calendar, const ORVCAccountingBudgetMatchingTotals& totals,
                                                           std::optional<std::optional<orv::Decimal>>* unmatchedAmount);

// Whether the event's occurrence is still due: its recurring transaction has neither posted nor
// skipped the occurrence of its schedule on the event's day (a missed one or one from the first
// unprocessed date on). False for an event without a schedule or recurring transaction, and when
// the missed events cannot be read. On the queue of the schedule's context.
ORV_ACCOUNTING_EXPORT bool orvcBudgetScheduledEventIsUnprocessed(const ORVCAccountingBudgetReportScheduledEvent& event);
