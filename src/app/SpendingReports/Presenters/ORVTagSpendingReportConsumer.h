#pragma once
// What the tag spending calculation (ORVTagSpendingReportOperation) hands its consumer, call by
// call, on the operation's thread: per pass (the report period, then the comparison period) its
// begin and one call per tag within each category's own line items; last the finish. Names no
// model type beyond forward declarations, so that a run may be declared where pages can see it.
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Date.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVTagSpendingReportOperation;

class ORVTagSpendingReportOperationConsumer {
public:
    virtual ~ORVTagSpendingReportOperationConsumer();
    // A pass begins: the report period (comparison false), then the comparison period.
    virtual void tagSpendingReportOperationBeginProcessing(ORVTagSpendingReportOperation* operation,
                                                           const std::optional<orv::Date>& startDate,
                                                           const std::optional<orv::Date>& endDate, bool comparison,
                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // One tag within one category's own line items in the pass's period: its name, its total in the
    // engine's sign (spending positive; unavailable, with the pairs without a rate, when a line item
    // cannot be converted), its tags' and line items' unique ids and the category's unique id (null
    // for an uncategorised node).
    virtual void tagSpendingReportOperationProcessTag(ORVTagSpendingReportOperation* operation, const QString& tagName,
                                                      const ORVReportAmount& amount, const QSet<QString>& tagIDs,
                                                      const QSet<QString>& lineItemIDs, const QString& destinationAccountID,
                                                      bool comparison) = 0;
    // Last: false when the run was cancelled.
    virtual void tagSpendingReportOperationDidFinishProcessing(ORVTagSpendingReportOperation* operation, bool finished) = 0;
};
