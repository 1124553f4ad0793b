#pragma once
// What the transaction report's calculation (ORVLineItemReportOperation) tells its consumer, on the
// calculation thread: begin, the accounts with their line items, the totals (not after a
// cancellation), finish.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVLineItemReportOperation;

class ORVLineItemReportOperationConsumer {
public:
    virtual ~ORVLineItemReportOperationConsumer();
    // The period (none for the entire range) and the report currency (none without currencies).
    virtual void lineItemReportOperationDidBegin(ORVLineItemReportOperation* operation, const std::optional<orv::Date>& startDate,
                                                 const std::optional<orv::Date>& endDate,
                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // The account's full name and unique id and its next line items, by identifier.
    virtual void lineItemReportOperationProcessAccount(ORVLineItemReportOperation* operation, const QString& accountName,
                                                       const QString& accountID, const QList<orv::ManagedObjectID>& lineItemObjectIDs) = 0;
    virtual void lineItemReportOperationProcessTotals(ORVLineItemReportOperation* operation, const ORVReportAmount& totalWithdrawals,
                                                      const ORVReportAmount& totalDeposits) = 0;
    // True when the operation ran to its end, false when it was cancelled.
    virtual void lineItemReportOperationDidFinishProcessing(ORVLineItemReportOperation* operation, bool finished) = 0;
};
