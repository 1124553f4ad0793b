#pragma once
// What the payee spending calculation (ORVPayeeSpendingSummaryOperation) hands its consumer, call
// by call, on the operation's thread. Names no model type beyond forward declarations, so that a
// run may be declared where pages can see it; the operation itself is made in a presenter.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingPayeeMatch;
class ORVPayeeSpendingSummaryOperation;

class ORVPayeeSpendingSummaryOperationConsumer {
public:
    virtual ~ORVPayeeSpendingSummaryOperationConsumer();
    // A pass over one period begins: the report period (comparison false), then the comparison
    // period.
    virtual void payeeSpendingDetailsPayeeSummaryOperationDidStart(ORVPayeeSpendingSummaryOperation* operation, const orv::Date& startDate,
                                                                   const orv::Date& endDate, bool comparison,
                                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // One payee group of the period: its identity and title, the best line item of each of its
    // transactions for the source accounts, its amount in the engine's sign (spending positive;
    // unavailable, with the pairs without a rate, when a line item cannot be converted) and its
    // number of transactions.
    virtual void payeeSpendingDetailsPayeeSummaryOperationProcessPayee(ORVPayeeSpendingSummaryOperation* operation,
                                                                       const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                                       const QList<orv::ManagedObjectID>& lineItemIDs,
                                                                       const ORVReportAmount& amount, qint64 count, bool comparison) = 0;
    // The calculation is over; false when it was cancelled after its load.
    virtual void payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(ORVPayeeSpendingSummaryOperation* operation,
                                                                              bool finished) = 0;

    // Whether the consumer reads the best line items of each group's transactions (asked once per
    // pass); a consumer that neither reads them nor takes the line items spares the calculation
    // looking every transaction's line items up (the identifiers then come empty).
    virtual bool payeeSpendingDetailsPayeeSummaryOperationTakesLineItemIDs() const { return true; }
    // Whether the consumer takes the line items behind the groups (asked once per pass).
    virtual bool payeeSpendingDetailsPayeeSummaryOperationTakesLineItems() const { return false; }
    // One line item behind the period's groups, with its account's full name and unique id.
    virtual void payeeSpendingDetailsPayeeSummaryOperationProcessLineItem(ORVPayeeSpendingSummaryOperation*,
                                                                          const orv::ManagedObjectID& /*lineItemID*/,
                                                                          const QString& /*accountName*/, const QString& /*accountID*/,
                                                                          bool /*comparison*/)
    {
    }
};
