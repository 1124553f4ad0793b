#pragma once
// What the category spending calculation (ORVCategorySpendingReportOperation) hands its consumer,
// call by call, on the operation's thread. Names no model type, so that a page may consume the
// calculation without including the model; the operation itself is made in a presenter.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectID.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCategorySpendingReportOperation;

class ORVCategorySpendingReportOperationConsumer {
public:
    virtual ~ORVCategorySpendingReportOperationConsumer();
    // A pass over one period begins: the report period, or the comparison period.
    virtual void categorySpendingReportOperationDidBegin(ORVCategorySpendingReportOperation* operation, const orv::Date& startDate,
                                                         const orv::Date& endDate, bool comparison,
                                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // The income and expense totals of one bar (unavailable when an amount in them could not be
    // converted into the report currency).
    virtual void categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation* operation,
                                                                     const ORVReportAmount& income, const ORVReportAmount& expense,
                                                                     const orv::Date& fromDate, const orv::Date& toDate,
                                                                     bool comparison) = 0;
    // One category of the period: its id and name (both null for uncategorised income or
    // expense), its own amount, the total of its descendants, its side and its parent's id (null
    // at the top). An amount that could not be converted into the report currency is unavailable,
    // with the currency pairs that had no rate; a category without line items has zero.
    virtual void categorySpendingReportOperationProcessDestinationAccount(ORVCategorySpendingReportOperation* operation,
                                                                          const QString& accountID, const QString& name,
                                                                          const ORVReportAmount& amount,
                                                                          const ORVReportAmount& childrenTotal, bool expense,
                                                                          const QString& parentAccountID, bool comparison) = 0;
    // The calculation is over; false when it was cancelled.
    virtual void categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation* operation, bool finished) = 0;

    // One tag total inside a category (sent only with tag summaries on; amount none when a line
    // item could not be converted).
    virtual void categorySpendingReportOperationProcessTag(ORVCategorySpendingReportOperation*, const QString& /*tagName*/,
                                                           const std::optional<orv::Decimal>& /*amount*/, const QSet<QString>& /*tagIDs*/,
                                                           const QSet<QString>& /*lineItemIDs*/, const QString& /*destinationAccountID*/,
                                                           bool /*expense*/, bool /*comparison*/)
    {
    }
    // Whether the consumer takes the line items behind each category (asked once per pass).
    virtual bool categorySpendingReportOperationTakesLineItems() const { return false; }
    // One line item behind a category, with the main line item of its transaction and that main
    // line item's values of the register's order keys (orderedLineItemSortDescriptors), so that a
    // table of main line items can be put in register order without reading them again.
    virtual void categorySpendingReportOperationProcessLineItem(
        ORVCategorySpendingReportOperation*, const orv::ManagedObjectID& /*lineItemID*/, const QString& /*accountName*/,
        const QString& /*accountID*/, const orv::ManagedObjectID& /*mainLineItemID*/, const QString& /*mainLineItemAccountName*/,
        const QString& /*mainLineItemAccountID*/, const QVariantList& /*mainLineItemRegisterKeys*/, bool /*comparison*/)
    {
    }
};
