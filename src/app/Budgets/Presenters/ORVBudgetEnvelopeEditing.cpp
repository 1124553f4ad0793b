/*
 * Works on row and goal summaries taken from the page, not on model objects, until save turns
 * their ids into envelopes inside a write. The edited envelope is reduced to an identifier, a
 * balance and a goal flag; the flag matters because goals and categories are looked up by
 * different calls. The proposal, the resulting balance and the default source are computed from
 * the summaries alone, so they reflect the amounts the page had when it made them.
 */
#include "Budgets/Presenters/ORVBudgetEnvelopeEditing.h"

#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"

#include <QCoreApplication>

ORVBudgetAccountItemEnvelopeEditorDestionationSummary
ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forRow(const ORVBudgetDestinationAccountSummaryRef& row)
{
    ORVBudgetAccountItemEnvelopeEditorDestionationSummary summary;
    // A row without an account has no envelope; the summary's empty identifier makes save do
    // nothing.
    if (!row || !row->hasAccount())
        return summary;
    summary.identifier = row->accountID;
    summary.envelopeAmount = row->envelopeAmount;
    summary.title = row->fullName.isEmpty() ? row->name : row->fullName;
    return summary;
}

ORVBudgetAccountItemEnvelopeEditorDestionationSummary
ORVBudgetAccountItemEnvelopeEditorDestionationSummary::forGoal(const ORVBudgetGoalSummaryRef& goal)
{
    ORVBudgetAccountItemEnvelopeEditorDestionationSummary summary;
    if (!goal)
        return summary;
    summary.identifier = goal->uniqueID;
    summary.envelopeAmount = goal->envelopeAmount;
    summary.title = goal->name;
    summary.goal = true;
    return summary;
}

ORVBudgetEnvelopeEditing::ORVBudgetEnvelopeEditing(ORVBudgetAccountItemEnvelopeEditorDestionationSummary destination, Rows expenseSummaries,
                                                   Rows incomeSummaries, Goals goalSummaries, QString budgetID, orv::Date transactionDate)
    : m_destination(std::move(destination)), m_expense(std::move(expenseSummaries)), m_income(std::move(incomeSummaries)),
      m_goals(std::move(goalSummaries)), m_budgetID(std::move(budgetID)), m_date(transactionDate)
{
}

std::optional<orv::Decimal> ORVBudgetEnvelopeEditing::proposedAdjustmentAmount() const
{
    // A balance of -25 proposes 25; zero, a positive or an unknown balance proposes nothing.
    if (m_destination.envelopeAmount && m_destination.envelopeAmount->sign() < 0)
        return m_destination.envelopeAmount->negated();
    return std::nullopt;
}

orv::Decimal ORVBudgetEnvelopeEditing::finalAmount(const std::optional<orv::Decimal>& adjustment) const
{
    // An envelope at -25 given 40 ends at 15.
    return adjustment.value_or(orv::Decimal()).adding(m_destination.envelopeAmount.value_or(orv::Decimal()));
}

ORVBudgetDestinationAccountSummaryRef
ORVBudgetEnvelopeEditing::bestDefaultSourceAccountSummaryForAmount(const std::optional<orv::Decimal>& amount) const
{
    const orv::Decimal wanted = amount.value_or(orv::Decimal());
    const auto cash = [](const ORVBudgetDestinationAccountSummaryRef& row) {
        return row && row->envelopeAmount ? *row->envelopeAmount : orv::Decimal();
    };
    ORVBudgetDestinationAccountSummaryRef best;
    for (const auto& row : m_income) {
        const orv::Decimal held = cash(row);
        // The strict comparison with the best so far keeps the earlier of two equal rows. Income
        // rows that hold cash but less than wanted are passed over entirely.
        if ((held.sign() > 0) && held.compare(wanted) >= 0 && (!best || held.compare(cash(best)) > 0))
            best = row;
    }
    if (best)
        return best;
    for (const auto& row : m_expense) {
        const orv::Decimal held = cash(row);
        if (!(held.sign() > 0))
            continue;
        // The first row with cash is taken even if it falls short, then gives way only to a larger
        // one that covers the amount. For 50 wanted, rows of 20, 60 and 80 end at 80; for 100
        // wanted, the same rows stay at 20, not 80.
        if (!best || (held.compare(wanted) >= 0 && held.compare(cash(best)) > 0))
            best = row;
    }
    return best;
}

orv::Error ORVBudgetEnvelopeEditing::save(ORVDocument* document, ORVCalculationEnvironment* environment,
                                          const ORVBudgetEnvelopeSource& source, const std::optional<orv::Decimal>& adjustment) const
{
    QString sourceID;
    bool sourceIsGoal = false;
    // A null row, a row without an account or a null goal leaves the id empty, which the check
    // below treats as no source.
    if (const auto* row = std::get_if<ORVBudgetDestinationAccountSummaryRef>(&source); row && *row && (*row)->hasAccount()) {
        sourceID = (*row)->accountID;
    } else if (const auto* goal = std::get_if<ORVBudgetGoalSummaryRef>(&source); goal && *goal) {
        sourceID = (*goal)->uniqueID;
        sourceIsGoal = true;
    }
    // Nothing to move: no envelope is made for it either.
    if (sourceID.isEmpty() || m_destination.isEmpty() || !adjustment || adjustment->isZero())
        return {};
    // The kind must travel with the id, since a goal's id passed to the category lookup would ask
    // for a category envelope instead. True makes a missing envelope.
    const auto envelopeOf = [](ORVCAccountingCashFlowBudget& cashFlow, const QString& id, bool goal) {
        return goal ? cashFlow.findOrCreateCashFlowGoal(id, true) : cashFlow.findOrCreateCashFlowCategory(id, true);
    };
    const ORVBudgetAccountItemEnvelopeEditorDestionationSummary destination = m_destination;
    const orv::Date date = m_date;
    const ORVBudgetEnvelopeCashWrites writes(ORVPageWriteAccess(document, environment), m_budgetID);
    return writes.write(
        [&](const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlow, orv::Error* error) {
            // Both envelopes are resolved from the cash-flow budget passed in, so they share its
            // context with the transaction that will hold their lines.
            return orvMoveAmountBetweenEnvelopes(cashFlow, adjustment, envelopeOf(*cashFlow, sourceID, sourceIsGoal),
                                                 envelopeOf(*cashFlow, destination.identifier, destination.goal), date, error);
        },
        QCoreApplication::translate("ORVBudgetEnvelopeCashPresenter", "Move Cash"));
}
