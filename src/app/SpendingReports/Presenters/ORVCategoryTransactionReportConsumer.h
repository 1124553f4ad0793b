#pragma once
// What the category transaction calculation (ORVCategoryTransactionReportOperation) hands its
// consumer, call by call, on the operation's thread: the period once, then for every destination
// node, depth first and each parent before its children, its begin (with its total), its selected
// line items in register order and its end; last the finish. Names no model type beyond forward
// declarations, so that a run may be declared where pages can see it.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCategoryTransactionReportOperation;

// One selected line item of a node, in the report currency and the engine's sign (spending
// positive).
struct ORVCategoryTransactionReportLineItemValues {
    // The category line item's unique id.
    QString lineItemID;
    // The unique id of the transaction's line item in the source accounts.
    QString mainLineItemID;
    // The node's account unique id (null for an uncategorised node) and its expense flag.
    QString destinationAccountID;
    bool expenseAccount = false;
    std::optional<orv::Date> date;
    QString title;
    std::optional<qint64> number;
    QString note;
    // The category line item's memo.
    QString memo;
    // Unavailable (with the pairs without a rate) when it cannot be converted.
    ORVReportAmount amount;
    // The name and unique id of the account of the transaction's line item in the source accounts.
    QString mainLineItemAccountName;
    QString mainLineItemAccountID;
};

class ORVCategoryTransactionReportOperationConsumer {
public:
    virtual ~ORVCategoryTransactionReportOperationConsumer();
    // Once, after the load and before any node: the period (end excluded) and the report currency.
    virtual void transactionReportOperationWillProcessData(ORVCategoryTransactionReportOperation* operation, const orv::Date& startDate,
                                                           const orv::Date& endDate,
                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // A node begins: its account's unique id and full name (both null for an uncategorised node),
    // the total of its selected line items and whether it counts as expense.
    virtual void transactionReportOperationBeginProcessDestinationAccount(ORVCategoryTransactionReportOperation* operation,
                                                                          const QString& accountID, const QString& name,
                                                                          const ORVReportAmount& amount, bool expense) = 0;
    virtual void transactionReportOperationProcessLineItem(ORVCategoryTransactionReportOperation* operation,
                                                           const ORVCategoryTransactionReportLineItemValues& lineItem) = 0;
    // The node's line items are over (sent for every node begun, cancelled or not).
    virtual void transactionReportOperationEndProcessDestinationAccount(ORVCategoryTransactionReportOperation* operation,
                                                                        const QString& accountID) = 0;
    // Last: true when the run completed, false when it was cancelled.
    virtual void transactionReportOperationDidFinishProcessing(ORVCategoryTransactionReportOperation* operation, bool finished) = 0;
};
