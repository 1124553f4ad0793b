#pragma once
// What the category interval calculation (ORVCategoryIntervalSpendingOperation) hands its
// consumer, call by call, on the operation's thread: the start of the pass over the report period,
// every category announced with its side, then for each interval every category's figures (each
// after all of its descendants), then the finish. Amounts carry the engine's signs (spending
// positive, income negative). Names no model type, so that a page may consume the calculation
// without including the model.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCategoryIntervalSpendingOperation;

class ORVCategoryIntervalSpendingReportOperationConsumer {
public:
    virtual ~ORVCategoryIntervalSpendingReportOperationConsumer();
    // A pass over a period begins (this calculation passes only the report period, comparison false).
    virtual void categoryIntervalSpendingOperationWillStart(ORVCategoryIntervalSpendingOperation* operation, const orv::Date& startDate,
                                                            const orv::Date& endDate, bool comparison,
                                                            const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // One category row and its side, before any figures (id and name null for an uncategorised side).
    virtual void categoryIntervalSpendingOperationWillProcessAccount(ORVCategoryIntervalSpendingOperation* operation,
                                                                     const QString& accountID, const QString& name, bool expense) = 0;
    // One category's figures in [from, to): its own amount (none without line items there;
    // unavailable when it could not be converted), its parent's id (null at the top) and the total
    // of all its descendants (zero when none).
    virtual void
    categoryIntervalSpendingOperationProcessDestinationAccount(ORVCategoryIntervalSpendingOperation* operation, const QString& accountID,
                                                               const QString& name, const orv::Date& from, const orv::Date& to,
                                                               const std::optional<ORVReportAmount>& amount, const QString& parentAccountID,
                                                               const ORVReportAmount& childrenTotal, bool expense, bool comparison) = 0;
    // The calculation is over; false when it was cancelled.
    virtual void categoryIntervalSpendingOperationDidFinishProcessing(ORVCategoryIntervalSpendingOperation* operation, bool finished) = 0;
};
