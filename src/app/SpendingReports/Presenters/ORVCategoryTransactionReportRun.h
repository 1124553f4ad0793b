#pragma once
// One run of the categorized transaction report (and of the tag details report): the consumer of
// one category transaction calculation. On the calculation thread it files every node as a
// section under its key (the category id, or "uncategorized expense" / "uncategorized income")
// and appends the node's line items to it in delivery order; at a finished calculation it forms
// both sides (sections by name without regard to case, their totals) and hands them to the page
// on the main thread only while it is the page's current run. A cancelled run publishes nothing,
// and the late calls of a superseded run collect into its own sections only.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportConsumer.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRows.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>
#include <QList>

#include <functional>

// What a finished run hands over.
struct ORVCategoryTransactionReportResults {
    using SectionRef = ORVCategoryTransactionReportDestinationAccountSummary::Ref;
    QList<SectionRef> expenseAccounts;
    QList<SectionRef> incomeAccounts;
    // The sums of the sides' section amounts; unavailable when one of them is.
    ORVReportAmount expensesTotal{orv::Decimal(), {}};
    ORVReportAmount incomeTotal{orv::Decimal(), {}};
    ORVReportAmount netAmount() const { return incomeTotal.adding(expensesTotal); }
};

class ORVCategoryTransactionReportRun
    : public ORVReportRunCollector<QHash<QString, ORVCategoryTransactionReportDestinationAccountSummary::Ref>>,
      public ORVCategoryTransactionReportOperationConsumer {
public:
    using SectionRef = ORVCategoryTransactionReportDestinationAccountSummary::Ref;
    using Sections = QHash<QString, SectionRef>;
    using BeginSink = std::function<void(const orv::Date& startDate, const orv::Date& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)>;
    using FinishSink = std::function<void(const ORVCategoryTransactionReportResults& results)>;

    // Set on the main thread before the calculation starts; the sinks are called there only.
    // Whether sections without rows are shown and counted (the tag details report leaves them out).
    bool keepsEmptySections = true;
    BeginSink didBegin;
    FinishSink didFinish;

    // The key of a node's section and its name (the localized uncategorised names for a node
    // without account).
    static QString sectionKey(const QString& accountID, bool expense);
    static QString sectionName(const QString& name, bool expense);
    // Both sides of the collected sections: by name ignoring case (ties by the plain order), with
    // the sums of their amounts.
    static ORVCategoryTransactionReportResults formResults(const Sections& sections, bool keepsEmptySections);

    void transactionReportOperationWillProcessData(ORVCategoryTransactionReportOperation* operation, const orv::Date& startDate,
                                                   const orv::Date& endDate,
                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void transactionReportOperationBeginProcessDestinationAccount(ORVCategoryTransactionReportOperation* operation,
                                                                  const QString& accountID, const QString& name,
                                                                  const ORVReportAmount& amount, bool expense) override;
    void transactionReportOperationProcessLineItem(ORVCategoryTransactionReportOperation* operation,
                                                   const ORVCategoryTransactionReportLineItemValues& lineItem) override;
    void transactionReportOperationEndProcessDestinationAccount(ORVCategoryTransactionReportOperation* operation,
                                                                const QString& accountID) override;
    void transactionReportOperationDidFinishProcessing(ORVCategoryTransactionReportOperation* operation, bool finished) override;
};
