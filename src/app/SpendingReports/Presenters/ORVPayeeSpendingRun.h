#pragma once
// One run of a payee page: the consumer of one payee spending calculation, kept apart from every
// other run (ORVReportRunCollector). On the calculation thread it files one row per payee, keyed
// by the payee's identity (its match type and key), the row taking its title from the payee's
// first call; a payee whose first transaction in the comparison period was written otherwise is
// still one row. A run that takes line items also files the transactions behind the groups by
// the account they were paid from or into (sections in the order their account was first met,
// the report period's transactions first; the comparison period's only while the report compares).
//
// At the finish the rows' totals are formed over every row; the payee report then drops the rows
// without transactions (without a comparison: no report-period transaction; with one: none in
// either period), the payee details report keeps them all. The results reach the page on the main
// thread only while the run is the page's current one, and only when the calculation finished: a
// cancelled run publishes nothing. The comparison flag is copied in when the run starts; the page
// sorts the rows when it takes them.
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryConsumer.h"
#include "SpendingReports/Presenters/ORVReportLineItemAccountContainer.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>

#include <functional>

// The key under which a payee's rows are filed: its match type and match key.
QString orvPayeeSpendingRowKey(const ORVCAccountingPayeeMatch& payee);

struct ORVPayeeSpendingCollected {
    QHash<QString, ORVPayeeSpendingReportSummary::Ref> byPayee;
    QList<ORVPayeeSpendingReportSummary::Ref> inOrder;
    QList<ORVReportLineItemAccountContainer> sections;
    QHash<QString, qsizetype> sectionIndexByAccountID;
};

struct ORVPayeeSpendingResults {
    using RowRef = ORVPayeeSpendingReportSummary::Ref;
    // In the order the calculation first met them.
    QList<RowRef> rows;
    // Over every row, those dropped included; unavailable when a figure in them is.
    ORVReportAmount totalAmount{orv::Decimal(), {}};
    ORVReportAmount comparisonTotalAmount{orv::Decimal(), {}};
    quint64 totalCount = 0;
    quint64 comparisonTotalCount = 0;
    QList<ORVReportLineItemAccountContainer> lineItemContainers;
};

class ORVPayeeSpendingRun : public ORVReportRunCollector<ORVPayeeSpendingCollected>, public ORVPayeeSpendingSummaryOperationConsumer {
public:
    using RowRef = ORVPayeeSpendingReportSummary::Ref;
    using BeginSink = std::function<void(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)>;
    using FinishSink = std::function<void(const ORVPayeeSpendingResults& results)>;

    // Set on the main thread before the calculation starts; the sinks are called there only.
    bool calculateComparisonAmounts = false;
    // The details report: every row stays, and the transactions are filed by account.
    bool keepsEveryRow = false;
    bool takesLineItems = false;
    BeginSink didBegin;
    FinishSink didFinish;

    // The totals over the rows, then the rows with transactions (see the class comment).
    static ORVPayeeSpendingResults formResults(const QList<RowRef>& rows, bool calculateComparisonAmounts, bool keepsEveryRow);
    // Files one transaction's line item into the section of its account; false (and nothing filed)
    // for a line item without an account id.
    static bool collectLineItem(ORVPayeeSpendingCollected& collected, const orv::ManagedObjectID& lineItemID, const QString& accountName,
                                const QString& accountID);

    void payeeSpendingDetailsPayeeSummaryOperationDidStart(ORVPayeeSpendingSummaryOperation* operation, const orv::Date& startDate,
                                                           const orv::Date& endDate, bool comparison,
                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void payeeSpendingDetailsPayeeSummaryOperationProcessPayee(ORVPayeeSpendingSummaryOperation* operation,
                                                               const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                               const QList<orv::ManagedObjectID>& lineItemIDs,
                                                               const ORVReportAmount& amount, qint64 count, bool comparison) override;
    void payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(ORVPayeeSpendingSummaryOperation* operation, bool finished) override;
    bool payeeSpendingDetailsPayeeSummaryOperationTakesLineItems() const override { return takesLineItems; }
    // The rows never read the groups' line item identifiers.
    bool payeeSpendingDetailsPayeeSummaryOperationTakesLineItemIDs() const override { return false; }
    void payeeSpendingDetailsPayeeSummaryOperationProcessLineItem(ORVPayeeSpendingSummaryOperation* operation,
                                                                  const orv::ManagedObjectID& lineItemID, const QString& accountName,
                                                                  const QString& accountID, bool comparison) override;
};
