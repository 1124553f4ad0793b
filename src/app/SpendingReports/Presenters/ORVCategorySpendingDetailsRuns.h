#pragma once
// The two runs of one refresh of the category details report, each the consumer of one
// calculation and each kept apart from every other refresh's (ORVReportRunCollector): a run hands
// what it collected to the page on the main thread only when its calculation finished and the run
// is still the page's current one; a cancelled run publishes nothing.
//
// - The category run builds the category tree of the chosen categories (ORVCategorySpendingReportTree),
//   feeds the bars to the timeline's run of the same refresh and collects the transaction sections
//   (main line items by the account they went through, each once, sections in the order their
//   account was first met) and the report's own line items (for the export). Comparison-period line
//   items are taken only while the report compares (the flag is copied in when the run starts).
//   At the finish it forms each side's top-level rows without the empty ones (the report period's
//   amounts decide), their totals and whether the report shows one single category.
// - The payee run collects one row per payee (ORVCategorySpendingDetailsPayeeItem) and, at the
//   finish, keeps those with an amount (or, while comparing, a comparison amount). The page sorts
//   them on the main thread.
#include "SpendingReports/Presenters/ORVCategorySpendingReportRun.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryConsumer.h"
#include "SpendingReports/Presenters/ORVReportLineItemAccountContainer.h"

#include <QHash>
#include <QSet>
#include <QVariantList>

// ---- The categories, bars and transactions ----

struct ORVCategorySpendingDetailsCollected {
    ORVCategorySpendingReportTree tree;
    QList<ORVReportLineItemAccountContainer> sections;
    QHash<QString, qsizetype> sectionIndexByAccountID;
    QList<QSet<orv::ManagedObjectID>> sectionLineItems; // by section, to take each main line item once
    QList<QList<QVariantList>> sectionRegisterKeys; // by section, beside its line items
    QList<orv::ManagedObjectID> lineItemsForReport;
};

struct ORVCategorySpendingDetailsResults {
    using RowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;
    QList<RowRef> topLevelIncomeAccounts;
    QList<RowRef> topLevelExpenseAccounts;
    ORVReportAmount totalIncome{orv::Decimal(), {}};
    ORVReportAmount totalExpenses{orv::Decimal(), {}};
    ORVReportAmount comparisonTotalIncome{orv::Decimal(), {}};
    ORVReportAmount comparisonTotalExpenses{orv::Decimal(), {}};
    // The calculation gave exactly one row, without children.
    bool reportsOnSingleCategory = false;
    QList<ORVReportLineItemAccountContainer> lineItemContainers;
    QList<orv::ManagedObjectID> lineItemsForReport;
};

class ORVCategorySpendingDetailsCategoryRun : public ORVReportRunCollector<ORVCategorySpendingDetailsCollected>,
                                              public ORVCategorySpendingReportOperationConsumer {
public:
    using RowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;
    using BeginSink = ORVCategorySpendingReportRun::BeginSink;
    using FinishSink = std::function<void(const ORVCategorySpendingDetailsResults& results)>;

    // Set on the main thread before the calculation starts; the sinks are called there only.
    bool calculateComparisonAmounts = false;
    ORVCategorySpendingReportBarFeed bars;
    BeginSink didBegin;
    FinishSink didFinish;

    // One side's top-level rows of a finished tree, empty rows left out (comparison amounts not
    // consulted), with their totals.
    static void formSide(const ORVCategorySpendingReportTree& tree, bool expense, QList<RowRef>& rows, ORVReportAmount& total,
                         ORVReportAmount& comparisonTotal);
    // Files one line item: its main line item into the section of the main line item's account
    // (once, with its register order keys), its own id into the report's line items.
    static void collectLineItem(ORVCategorySpendingDetailsCollected& collected, const orv::ManagedObjectID& lineItemID,
                                const orv::ManagedObjectID& mainLineItemID, const QString& mainLineItemAccountName,
                                const QString& mainLineItemAccountID, const QVariantList& mainLineItemRegisterKeys = {});
    // The collected sections with their line items newest first in the register's order (those
    // equal in every key in the order met), as the table reads them by place.
    static QList<ORVReportLineItemAccountContainer> sectionsInRegisterOrder(const ORVCategorySpendingDetailsCollected& collected);

    void categorySpendingReportOperationDidBegin(ORVCategorySpendingReportOperation* operation, const orv::Date& startDate,
                                                 const orv::Date& endDate, bool comparison,
                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation* operation, const ORVReportAmount& income,
                                                             const ORVReportAmount& expense, const orv::Date& fromDate,
                                                             const orv::Date& toDate, bool comparison) override;
    void categorySpendingReportOperationProcessDestinationAccount(ORVCategorySpendingReportOperation* operation, const QString& accountID,
                                                                  const QString& name, const ORVReportAmount& amount,
                                                                  const ORVReportAmount& childrenTotal, bool expense,
                                                                  const QString& parentAccountID, bool comparison) override;
    void categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation* operation, bool finished) override;
    bool categorySpendingReportOperationTakesLineItems() const override { return true; }
    void categorySpendingReportOperationProcessLineItem(ORVCategorySpendingReportOperation* operation,
                                                        const orv::ManagedObjectID& lineItemID, const QString& accountName,
                                                        const QString& accountID, const orv::ManagedObjectID& mainLineItemID,
                                                        const QString& mainLineItemAccountName, const QString& mainLineItemAccountID,
                                                        const QVariantList& mainLineItemRegisterKeys, bool comparison) override;

private:
    std::atomic<bool> m_begun{false};
};

// ---- The payees ----

struct ORVCategorySpendingDetailsPayees {
    // By payee (match type and key), in the order first met.
    QHash<QString, ORVCategorySpendingDetailsPayeeItem::Ref> byPayee;
    QList<ORVCategorySpendingDetailsPayeeItem::Ref> inOrder;
};

class ORVCategorySpendingDetailsPayeeRun : public ORVReportRunCollector<ORVCategorySpendingDetailsPayees>,
                                           public ORVPayeeSpendingSummaryOperationConsumer {
public:
    using PayeeRef = ORVCategorySpendingDetailsPayeeItem::Ref;
    using BeginSink = ORVCategorySpendingReportRun::BeginSink;
    using FinishSink = std::function<void(const QList<PayeeRef>& payees)>;

    bool calculateComparisonAmounts = false;
    BeginSink didBegin;
    FinishSink didFinish;

    // The payees with an amount (or, when comparing, a comparison amount); an unavailable amount
    // counts as one.
    static QList<PayeeRef> filterPayees(const QList<PayeeRef>& payees, bool calculateComparisonAmounts);

    void payeeSpendingDetailsPayeeSummaryOperationDidStart(ORVPayeeSpendingSummaryOperation* operation, const orv::Date& startDate,
                                                           const orv::Date& endDate, bool comparison,
                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void payeeSpendingDetailsPayeeSummaryOperationProcessPayee(ORVPayeeSpendingSummaryOperation* operation,
                                                               const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                               const QList<orv::ManagedObjectID>& lineItemIDs,
                                                               const ORVReportAmount& amount, qint64 count, bool comparison) override;
    void payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(ORVPayeeSpendingSummaryOperation* operation, bool finished) override;
};
