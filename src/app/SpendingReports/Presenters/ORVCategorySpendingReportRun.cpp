/*
 * Collects one calculation's rows into a tree and, once it finishes, turns the tree into an
 * expense and an income side with totals and pie items. The first start clears the collection and
 * opens the bar feed; bars then go straight to that feed without entering the tree. Finishing
 * takes the tree, forms both sides on the calling thread and publishes the results. An unfinished
 * calculation ends without doing any of this.
 */
#include "SpendingReports/Presenters/ORVCategorySpendingReportRun.h"

#include "SpendingReports/Presenters/ORVCategorySpendingPieSlices.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

namespace {

// An absent amount counts as zero here, so callers check the missing currency pairs separately to
// keep rows whose figure is unavailable.
bool categorySpendingRunIsNonZero(const std::optional<orv::Decimal>& amount)
{
    return amount && !amount->isZero();
}

} // namespace

QList<ORVCategorySpendingReportRun::RowRef> ORVCategorySpendingReportRun::filterOutEmptyAccounts(const QList<RowRef>& rows,
                                                                                                 bool calculateComparisonAmounts)
{
    QList<RowRef> kept;
    for (const RowRef& row : rows) {
        if (!row)
            continue;
        // Children are filtered first, and in place, since the test below asks whether any
        // survived. A parent at 0 with a child at -40 stays; if the child is 0 as well, both go.
        row->children = filterOutEmptyAccounts(row->children, calculateComparisonAmounts);
        if (!row->children.isEmpty() || categorySpendingRunIsNonZero(row->amount) || !row->missingCurrencyPairs.isEmpty()
            || (calculateComparisonAmounts
                && (categorySpendingRunIsNonZero(row->comparisonAmount) || !row->comparisonMissingCurrencyPairs.isEmpty())))
            kept.append(row);
    }
    return kept;
}

ORVCategorySpendingReportSide ORVCategorySpendingReportRun::formSide(const ORVCategorySpendingReportTree& tree, bool expense,
                                                                     bool calculateComparisonAmounts)
{
    QList<RowRef> side;
    for (const RowRef& row : tree.topLevelRows())
        if (row->expense == expense)
            side.append(row);
    ORVCategorySpendingReportSide formed;
    formed.topLevelRows = filterOutEmptyAccounts(side, calculateComparisonAmounts);
    // A row without an own amount (known only as a parent) counts as zero, as designed; an
    // unavailable figure makes the total unavailable.
    const auto add = [](ORVReportAmount& total, const std::optional<orv::Decimal>& amount, const QStringList& missing) {
        total =
            total.adding(missing.isEmpty() ? ORVReportAmount{amount.value_or(orv::Decimal()), {}} : ORVReportAmount{std::nullopt, missing});
    };
    // Own and children's amounts are added separately: a row with -20 of its own and -30 in its
    // children brings -50 to the total. Summing after the filter loses nothing but zeros.
    for (const RowRef& row : formed.topLevelRows) {
        add(formed.total, row->amount, row->missingCurrencyPairs);
        add(formed.total, row->childrenAmount, row->childrenMissingCurrencyPairs);
        add(formed.comparisonTotal, row->comparisonAmount, row->comparisonMissingCurrencyPairs);
        add(formed.comparisonTotal, row->comparisonChildrenAmount, row->comparisonChildrenMissingCurrencyPairs);
        // White is set on the whole subtree before the slices are chosen. Rows that become no
        // slice keep it; done afterwards, it would wipe out the slice colours.
        row->setColor(QColor(Qt::white), true);
    }
    formed.pieItems = ORVCategorySpendingPieSlices::chooseSlices(formed.topLevelRows, expense);
    return formed;
}

void ORVCategorySpendingReportRun::categorySpendingReportOperationDidBegin(ORVCategorySpendingReportOperation* operation,
                                                                           const orv::Date& startDate, const orv::Date& endDate,
                                                                           bool comparison,
                                                                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The first start of the calculation begins the run's collection and its timeline.
    if (!m_begun.exchange(true)) {
        // exchange returns the previous value, so a later start of the same calculation neither
        // empties the tree nor begins the bars again.
        collect([](ORVCategorySpendingReportTree& tree) { tree = ORVCategorySpendingReportTree(); });
        if (bars.begin)
            bars.begin(startDate, endDate);
    }
    // The base class is told of every start, and only after the reset, so nothing it collects can
    // be cleared by it.
    ORVCategorySpendingTreeRun::categorySpendingReportOperationDidBegin(operation, startDate, endDate, comparison, currencyInfo);
}

void ORVCategorySpendingReportRun::categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation*,
                                                                                       const ORVReportAmount& income,
                                                                                       const ORVReportAmount& expense,
                                                                                       const orv::Date& fromDate, const orv::Date& toDate,
                                                                                       bool comparison)
{
    if (bars.bar)
        bars.bar(income.amount, expense.amount, fromDate, toDate, comparison);
}

void ORVCategorySpendingReportRun::categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation*, bool finished)
{
    if (!finished)
        return;
    const ORVCategorySpendingReportTree tree = take();
    ORVCategorySpendingReportResults results;
    // The tree is const, but its rows are shared references: forming a side trims their children
    // and sets their colours. The two calls do not collide, as each takes only the top-level rows
    // of its own side.
    results.expense = formSide(tree, true, calculateComparisonAmounts);
    results.income = formSide(tree, false, calculateComparisonAmounts);
    if (bars.finish)
        bars.finish();
    // The results are captured by value because the block may run after this method has returned.
    // didFinish is tested inside the block, where it is also called.
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}
