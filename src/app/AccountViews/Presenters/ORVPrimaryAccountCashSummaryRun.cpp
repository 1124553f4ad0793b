/*
 * Sorts the messages of one run into two paths: totals go straight to their handlers, while bars,
 * scheduled transactions and spending gather in members until the end message releases them
 * together. Nothing is locked or cleared here, so messages must come one at a time and each run
 * needs a fresh collector.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryRun.h"

#include <algorithm>

ORVPrimaryAccountCashSummaryRun::ORVPrimaryAccountCashSummaryRun(Handlers handlers) : m_handlers(std::move(handlers)) {}

QList<ORVPrimaryAccountBankAspectSpendingSummary>
ORVPrimaryAccountCashSummaryRun::largestRows(QList<ORVPrimaryAccountBankAspectSpendingSummary> rows)
{
    rows.removeIf([](const ORVPrimaryAccountBankAspectSpendingSummary& row) { return row.amount.sign() <= 0; });
    // The sort is stable, so equal amounts keep their order of arrival: 30, 0, 50, 30, -5 becomes
    // 50, 30, 30, with the earlier 30 first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ORVPrimaryAccountBankAspectSpendingSummary& a, const ORVPrimaryAccountBankAspectSpendingSummary& b) {
                         return b.amount < a.amount;
                     });
    return rows.mid(0, maximumSpendingRows);
}

void ORVPrimaryAccountCashSummaryRun::processAccountBalance(ORVPrimaryAccountCashSummaryAspectOperationBase*,
                                                            const ORVPrimaryAccountBankAspectBarItem& bar)
{
    m_inProgress.bankBars.append(bar);
}

void ORVPrimaryAccountCashSummaryRun::processTotals(ORVPrimaryAccountCashSummaryAspectOperationBase*,
                                                    const ORVPrimaryAccountBankSummaryTotals& totals)
{
    // Totals are not held back, so a run cancelled later may already have delivered them.
    if (m_handlers.bankTotals)
        m_handlers.bankTotals(totals);
}

void ORVPrimaryAccountCashSummaryRun::processAccountHighBalance(ORVPrimaryAccountCashSummaryAspectOperationBase*,
                                                                const ORVPrimaryAccountCreditCardAspectBarItem& bar)
{
    m_inProgress.creditCardBars.append(bar);
}

void ORVPrimaryAccountCashSummaryRun::processCreditCardTotals(ORVPrimaryAccountCashSummaryAspectOperationBase*,
                                                              const ORVPrimaryAccountCreditCardSummaryTotals& totals)
{
    if (m_handlers.creditCardTotals)
        m_handlers.creditCardTotals(totals);
}

void ORVPrimaryAccountCashSummaryRun::processUpcomingReminder(ORVPrimaryAccountCashSummaryAspectOperationBase*, const QString& title,
                                                              const orv::Date& date, const std::optional<orv::Decimal>& amount,
                                                              const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency,
                                                              qint64 cashFlowType, const QString& scheduleID)
{
    // Negative amounts pass; only a missing amount or zero is dropped.
    if (!amount || amount->isZero())
        return;
    m_inProgress.upcomingReminders.append({title, date, *amount, scheduleID, currency, cashFlowType});
}

void ORVPrimaryAccountCashSummaryRun::processCategorySpending(ORVPrimaryAccountCashSummaryAspectOperationBase*,
                                                              const std::optional<orv::Decimal>& amount, const QString& accountName,
                                                              const QString& accountID)
{
    // Rows are appended as they come, not merged by ID as tags are.
    if (!amount || amount->sign() <= 0)
        return;
    m_inProgress.spendingSummaries.append({accountName, *amount, accountID});
}

void ORVPrimaryAccountCashSummaryRun::processTagSpending(ORVPrimaryAccountCashSummaryAspectOperationBase*,
                                                         const std::optional<orv::Decimal>& amount, const QString& tagName,
                                                         const QString& tagID)
{
    // A tag's contributions may be negative, so none is filtered before the sum is complete: 40,
    // then -10, then none gives 30. The first message fixes the tag's name, and one without an
    // amount still enters the tag at zero, which largestRows drops later.
    auto found = m_tagSums.find(tagID);
    if (found == m_tagSums.end()) {
        found = m_tagSums.insert(tagID, {tagName, orv::Decimal(), tagID});
        // QHash has no dependable order, so the order of first appearance is kept apart; it
        // decides between tags with equal sums.
        m_tagOrder.append(tagID);
    }
    if (amount)
        found->amount = found->amount.adding(*amount);
}

void ORVPrimaryAccountCashSummaryRun::didFinish(ORVPrimaryAccountCashSummaryAspectOperationBase*, bool finished)
{
    // Stays empty for an unfinished run, so partial lists never leave the collector, yet the
    // handler below is still told of the end.
    ORVPrimaryAccountCashSummaryResults results;
    if (finished) {
        // Copies the bars and scheduled transactions whole; the two spending lists are then
        // replaced by their cut versions.
        results = m_inProgress;
        results.spendingSummaries = largestRows(m_inProgress.spendingSummaries);
        QList<ORVPrimaryAccountBankAspectSpendingSummary> tags;
        for (const QString& tagID : std::as_const(m_tagOrder))
            tags.append(m_tagSums.value(tagID));
        results.tagSpendingSummaries = largestRows(tags);
    }
    if (m_handlers.finished)
        m_handlers.finished(finished, results);
}
