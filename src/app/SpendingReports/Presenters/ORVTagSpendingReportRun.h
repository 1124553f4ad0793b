#pragma once
// One run of the tag summary page: the consumer of one tag spending calculation. On the
// calculation thread it merges the per-category deliveries into one row per upper-cased tag name
// (amounts negated and added, line-item ids and tag ids united, titled as first delivered); at a
// finished calculation it forms the totals and hands the rows to the page on the main thread only
// while it is the page's current run. A cancelled run publishes nothing.
#include "SpendingReports/Presenters/ORVTagSpendingReportConsumer.h"
#include "SpendingReports/Presenters/ORVTagSpendingReportRows.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>
#include <QList>

#include <functional>

struct ORVTagSpendingReportResults {
    // In the order the names were first met.
    QList<ORVTagSpendingReportTagSummary::Ref> tags;
    ORVReportAmount totalAmount{orv::Decimal(), {}};
    ORVReportAmount comparisonTotalAmount{orv::Decimal(), {}};
    // A line item with two tags counts in both rows.
    qint64 totalCount = 0;
    qint64 comparisonTotalCount = 0;
};

struct ORVTagSpendingReportCollected {
    QList<ORVTagSpendingReportTagSummary::Ref> order;
    QHash<QString, ORVTagSpendingReportTagSummary::Ref> byName;
};

class ORVTagSpendingReportRun : public ORVReportRunCollector<ORVTagSpendingReportCollected>, public ORVTagSpendingReportOperationConsumer {
public:
    using BeginSink = std::function<void(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                         bool comparison, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)>;
    using FinishSink = std::function<void(const ORVTagSpendingReportResults& results)>;

    BeginSink didBegin;
    FinishSink didFinish;

    static ORVTagSpendingReportResults formResults(const ORVTagSpendingReportCollected& collected);

    void tagSpendingReportOperationBeginProcessing(ORVTagSpendingReportOperation* operation, const std::optional<orv::Date>& startDate,
                                                   const std::optional<orv::Date>& endDate, bool comparison,
                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void tagSpendingReportOperationProcessTag(ORVTagSpendingReportOperation* operation, const QString& tagName,
                                              const ORVReportAmount& amount, const QSet<QString>& tagIDs, const QSet<QString>& lineItemIDs,
                                              const QString& destinationAccountID, bool comparison) override;
    void tagSpendingReportOperationDidFinishProcessing(ORVTagSpendingReportOperation* operation, bool finished) override;
};
