/*
 * Gathers the deliveries of a tag spending operation into rows and passes the finished results to
 * the page's sinks. Tags arrive one delivery at a time and are merged inside collect; the finish
 * call takes what was collected, forms the totals and publishes them. Both passes, report and
 * comparison, fill the same rows.
 */
#include "SpendingReports/Presenters/ORVTagSpendingReportRun.h"

namespace {

// An amount without a value is passed through, as there is nothing to negate.
ORVReportAmount tagSpendingNegated(const ORVReportAmount& amount)
{
    if (!amount.amount)
        return amount;
    return {amount.amount->negated(), {}};
}

} // namespace

// The results share the row objects with the collected data; only the totals are new.
ORVTagSpendingReportResults ORVTagSpendingReportRun::formResults(const ORVTagSpendingReportCollected& collected)
{
    ORVTagSpendingReportResults results;
    results.tags = collected.order;
    for (const auto& row : collected.order) {
        results.totalAmount = results.totalAmount.adding(row->amount);
        results.comparisonTotalAmount = results.comparisonTotalAmount.adding(row->comparisonAmount);
        results.totalCount += row->count();
        results.comparisonTotalCount += row->comparisonCount();
    }
    return results;
}

void ORVTagSpendingReportRun::tagSpendingReportOperationBeginProcessing(ORVTagSpendingReportOperation*,
                                                                        const std::optional<orv::Date>& startDate,
                                                                        const std::optional<orv::Date>& endDate, bool comparison,
                                                                        const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The arguments are captured by value because the references may be gone when the block runs;
    // the sink is tested at that time too.
    publish([this, startDate, endDate, comparison, currencyInfo] {
        if (didBegin)
            didBegin(startDate, endDate, comparison, currencyInfo);
    });
}

void ORVTagSpendingReportRun::tagSpendingReportOperationProcessTag(ORVTagSpendingReportOperation*, const QString& tagName,
                                                                   const ORVReportAmount& amount, const QSet<QString>& tagIDs,
                                                                   const QSet<QString>& lineItemIDs, const QString&, bool comparison)
{
    // "Travel" followed by "TRAVEL" gives one key and one row, titled "Travel".
    const QString key = tagName.toUpper();
    const ORVReportAmount shown = tagSpendingNegated(amount);
    collect([&](ORVTagSpendingReportCollected& collected) {
        // A new name yields a null entry here, which is filled and added to the order once.
        auto& row = collected.byName[key];
        if (!row) {
            row = std::make_shared<ORVTagSpendingReportTagSummary>();
            row->title = tagName;
            collected.order.append(row);
        }
        // Every merged tag, so that the row's drill-down covers all it counted.
        row->tagIDs.unite(tagIDs);
        auto& total = comparison ? row->comparisonAmount : row->amount;
        // Deliveries of 30 and 12 leave the row at -42.
        total = total.adding(shown);
        (comparison ? row->comparisonLineItemIDs : row->lineItemIDs).unite(lineItemIDs);
    });
}

void ORVTagSpendingReportRun::tagSpendingReportOperationDidFinishProcessing(ORVTagSpendingReportOperation*, bool finished)
{
    if (!finished)
        return;
    const auto results = formResults(take());
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}
