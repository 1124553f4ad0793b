#pragma once
// One run of the Income & Expense page: the consumer of one category spending calculation. On the
// calculation thread it builds the category tree (ORVCategorySpendingReportTree), feeds the bars
// to the page's timeline run and, once the calculation finished, forms each side's top-level rows
// without the empty ones, their totals, white colours and the pie's rings. It hands them to the
// page on the main thread only while it is the page's current run: the late calls of a superseded
// run change nothing, and a cancelled run publishes nothing (the page keeps what it shows).
//
// The comparison flag is copied into the run when it starts; the page sorts and expands the rows
// on the main thread when it takes them.
#include "Reports/Public/ORVCategorySpendingReportConsumer.h"
#include "Reports/Public/ORVCategorySpendingReportRows.h"
#include "Reports/Public/ORVCategorySpendingReportTree.h"
#include "Reports/Public/ORVCategorySpendingTreeRun.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

// Where a run hands its bars: the timeline's run of the same refresh (the page connects them), on
// the calculation thread.
struct ORVCategorySpendingReportBarFeed {
    std::function<void(const orv::Date& startDate, const orv::Date& endDate)> begin;
    std::function<void(const std::optional<orv::Decimal>& income, const std::optional<orv::Decimal>& expense, const orv::Date& fromDate,
                       const orv::Date& toDate, bool comparison)>
        bar;
    std::function<void()> finish;
};

// What a finished run hands over for one side (income or expense).
struct ORVCategorySpendingReportSide {
    using RowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;
    // The rows without a parent, empty rows left out, in the order they were first met.
    QList<RowRef> topLevelRows;
    // The report period's and the comparison period's totals (own and children amounts of the
    // top-level rows); unavailable when a figure in them is.
    ORVReportAmount total{orv::Decimal(), {}};
    ORVReportAmount comparisonTotal{orv::Decimal(), {}};
    // The ring of the pie, in the order it is published (ORVCategorySpendingPieSlices).
    QList<RowRef> pieItems;
};

struct ORVCategorySpendingReportResults {
    ORVCategorySpendingReportSide income;
    ORVCategorySpendingReportSide expense;
};

class ORVCategorySpendingReportRun : public ORVCategorySpendingTreeRun {
public:
    using RowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;
    using FinishSink = std::function<void(const ORVCategorySpendingReportResults& results)>;

    // Set on the main thread before the calculation starts; the sinks are called there only.
    bool calculateComparisonAmounts = false;
    ORVCategorySpendingReportBarFeed bars;
    FinishSink didFinish;

    // The rows that stay shown: a row with a kept child, a non-zero or unavailable own amount, or
    // (only when the run compares) a non-zero or unavailable comparison amount. Kept rows' children become their kept children.
    static QList<RowRef> filterOutEmptyAccounts(const QList<RowRef>& rows, bool calculateComparisonAmounts);
    // One side's rows, totals, colours and ring from a finished tree.
    static ORVCategorySpendingReportSide formSide(const ORVCategorySpendingReportTree& tree, bool expense, bool calculateComparisonAmounts);

    void categorySpendingReportOperationDidBegin(ORVCategorySpendingReportOperation* operation, const orv::Date& startDate,
                                                 const orv::Date& endDate, bool comparison,
                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation* operation, const ORVReportAmount& income,
                                                             const ORVReportAmount& expense, const orv::Date& fromDate,
                                                             const orv::Date& toDate, bool comparison) override;
    void categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation* operation, bool finished) override;

private:
    std::atomic<bool> m_begun{false};
};
