/*
 * Turns the calls of one payee spending calculation into the rows, totals and account sections a
 * page shows. Each payee call finds or creates its row under the payee's key and fills in the
 * figures of one period, so the two passes meet in the same row. Line items go into sections by
 * account. The finish call takes everything collected, forms the results and publishes them; the
 * start call is published in the same way.
 */
#include "SpendingReports/Presenters/ORVPayeeSpendingRun.h"

#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <algorithm>

namespace {

// 12.50 spent becomes -12.50. An unavailable amount is returned untouched, which keeps its list of
// pairs without a rate and avoids reading a missing figure.
ORVReportAmount payeeRunNegated(const ORVReportAmount& amount)
{
    return amount.isAvailable() ? ORVReportAmount{amount.amount->negated(), {}} : amount;
}

// A negative count becomes 0; a bare cast would turn -1 into 18446744073709551615.
quint64 payeeRunCount(qint64 count)
{
    return quint64(std::max<qint64>(count, 0));
}

} // namespace

QString orvPayeeSpendingRowKey(const ORVCAccountingPayeeMatch& payee)
{
    // Match type 1 with the match title "cafe" gives "1:cafe". The number holds no colon, so the
    // first colon ends it and different type and title pairs cannot produce the same key.
    return QString::number(payee.matchType()) + QLatin1Char(':') + payee.matchTitle();
}

ORVPayeeSpendingResults ORVPayeeSpendingRun::formResults(const QList<RowRef>& rows, bool calculateComparisonAmounts, bool keepsEveryRow)
{
    ORVPayeeSpendingResults results;
    for (const RowRef& row : rows) {
        if (!row)
            continue;
        results.totalAmount = results.totalAmount.adding(row->amount);
        results.comparisonTotalAmount = results.comparisonTotalAmount.adding(row->comparisonAmount);
        results.totalCount += row->count;
        results.comparisonTotalCount += row->comparisonCount;
        // A row with count 0 and comparison count 3 stays while the report compares and is dropped
        // otherwise. Its figures were already added to the totals above, so the totals can cover
        // more than the rows listed.
        const bool hasTransactions = row->count != 0 || (calculateComparisonAmounts && row->comparisonCount != 0);
        if (keepsEveryRow || hasTransactions)
            results.rows.append(row);
    }
    return results;
}

bool ORVPayeeSpendingRun::collectLineItem(ORVPayeeSpendingCollected& collected, const orv::ManagedObjectID& lineItemID,
                                          const QString& accountName, const QString& accountID)
{
    // Tested before the index is touched, so that line items without an account do not gather in a
    // section with an empty id.
    if (accountID.isEmpty())
        return false;
    auto found = collected.sectionIndexByAccountID.constFind(accountID);
    if (found == collected.sectionIndexByAccountID.constEnd()) {
        // The size is read before the append and so is the position the new section is about to
        // get: with two sections present the index is 2. Swapping these two statements would make
        // each index one too high.
        found = collected.sectionIndexByAccountID.insert(accountID, collected.sections.size());
        collected.sections.append({accountName, accountID, {}});
    }
    collected.sections[*found].lineItemObjectIDs.append(lineItemID);
    return true;
}

void ORVPayeeSpendingRun::payeeSpendingDetailsPayeeSummaryOperationDidStart(ORVPayeeSpendingSummaryOperation*, const orv::Date& startDate,
                                                                            const orv::Date& endDate, bool comparison,
                                                                            const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // Everything is captured by value, because the parameters are references from the
    // calculation's call and the sink is to run on the main thread.
    publish([this, startDate, endDate, comparison, currencyInfo] {
        if (didBegin)
            didBegin(startDate, endDate, comparison, currencyInfo);
    });
}

void ORVPayeeSpendingRun::payeeSpendingDetailsPayeeSummaryOperationProcessPayee(ORVPayeeSpendingSummaryOperation*,
                                                                                const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                                                const QList<orv::ManagedObjectID>&,
                                                                                const ORVReportAmount& amount, qint64 count,
                                                                                bool comparison)
{
    collect([&](ORVPayeeSpendingCollected& collected) {
        // A new key creates a null entry, filled just below. The map and the ordered list share
        // the row, so figures set through one are seen through the other.
        RowRef& row = collected.byPayee[orvPayeeSpendingRowKey(payee)];
        if (!row) {
            row = std::make_shared<ORVPayeeSpendingReportSummary>();
            row->setPayeeSpecifier(payee);
            row->title = title;
            collected.inOrder.append(row);
        }
        // Shown as the report shows amounts: money paid negative, money received positive.
        if (comparison) {
            // Figures are assigned, not added: the calculation is expected to report a payee once
            // per period, and a second call would replace the first.
            row->comparisonCount = payeeRunCount(count);
            row->comparisonAmount = payeeRunNegated(amount);
        } else {
            row->count = payeeRunCount(count);
            row->amount = payeeRunNegated(amount);
        }
    });
}

void ORVPayeeSpendingRun::payeeSpendingDetailsPayeeSummaryOperationProcessLineItem(ORVPayeeSpendingSummaryOperation*,
                                                                                   const orv::ManagedObjectID& lineItemID,
                                                                                   const QString& accountName, const QString& accountID,
                                                                                   bool comparison)
{
    // The comparison period's transactions are listed only while the report compares.
    if (!takesLineItems || (comparison && !calculateComparisonAmounts))
        return;
    collect([&](ORVPayeeSpendingCollected& collected) {
        // The id is empty when the line item has no account; nothing has been filed then.
        const bool accountIDGiven = collectLineItem(collected, lineItemID, accountName, accountID);
        ORVFSoftAssert(accountIDGiven, "ID should always be non-nil");
    });
}

void ORVPayeeSpendingRun::payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(ORVPayeeSpendingSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    // The results are formed here, on the calling thread, and only the finished value travels to
    // the page.
    const ORVPayeeSpendingCollected collected = take();
    ORVPayeeSpendingResults results = formResults(collected.inOrder, calculateComparisonAmounts, keepsEveryRow);
    // formResults sees only the rows, so the sections have to be added before publishing.
    results.lineItemContainers = collected.sections;
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}
