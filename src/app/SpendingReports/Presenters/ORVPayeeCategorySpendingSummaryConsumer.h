#pragma once
// What the payee-by-category calculation (ORVPayeeCategorySpendingSummaryOperation) hands its
// consumer, call by call, on the operation's thread: per period a start, then for every category
// of the report (and each uncategorised side it includes) a begin, the category's payees and an
// end, strictly nested, so that the consumer can keep one current category in between; then one
// finish. Names no model type beyond forward declarations.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"

#include <QString>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingPayeeMatch;
class ORVPayeeCategorySpendingSummaryOperation;

class ORVPayeeCategorySpendingSummaryOperationConsumer {
public:
    virtual ~ORVPayeeCategorySpendingSummaryOperationConsumer();
    // A pass over one period begins: the report period (comparison false), then the comparison
    // period.
    virtual void payeeCategorySpendingOperationDidStart(ORVPayeeCategorySpendingSummaryOperation* operation, const orv::Date& startDate,
                                                        const orv::Date& endDate, bool comparison,
                                                        const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // One category of the period begins: its unique id and full name (both null for an
    // uncategorised side), its own amount over every payee in the engine's sign (spending
    // positive; unavailable with the pairs without a rate) and the side it stands for.
    virtual void payeeCategorySpendingOperationBeginProcessingAccount(ORVPayeeCategorySpendingSummaryOperation* operation,
                                                                      const QString& accountID, const QString& name,
                                                                      const ORVReportAmount& amount, bool expense, bool comparison) = 0;
    // One payee of the current category: its amount in this category (engine's sign) and its
    // number of distinct transactions there.
    virtual void payeeCategorySpendingSummaryOperationProcessPayee(ORVPayeeCategorySpendingSummaryOperation* operation,
                                                                   const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                                   const ORVReportAmount& amount, qint64 count, bool comparison) = 0;
    // The current category ends.
    virtual void payeeCategorySpendingOperationEndProcessingAccount(ORVPayeeCategorySpendingSummaryOperation* operation,
                                                                    const QString& accountID, const QString& name, bool comparison) = 0;
    // The calculation is over; false when it was cancelled (no node after the cancellation was
    // delivered).
    virtual void payeeCategorySpendingOperationDidFinishProcessing(ORVPayeeCategorySpendingSummaryOperation* operation, bool finished) = 0;
};
