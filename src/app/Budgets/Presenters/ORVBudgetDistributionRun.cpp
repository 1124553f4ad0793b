/*
 * Gathers the figures of one budget calculation into an info per category or goal and hands them
 * over when it ends. A category has to be begun before its amounts arrive, since the amount
 * callbacks change an existing info and drop figures for an unknown account. Scheduled and
 * unscheduled expectations add up in one field, while the balance and the actual amount are
 * overwritten. A completed run takes the collected state and publishes it; the fill priorities are
 * read in a separate step.
 */
#include "Budgets/Presenters/ORVBudgetDistributionRun.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"

// The lookup and the change run inside one collect call, so both see the same state. For an
// unknown id value() gives a null pointer and adds no entry, and the change is skipped.
void ORVBudgetDistributionRun::toCategory(const QString& accountID, const std::function<void(ORVDistributeCashFlowInfo&)>& change)
{
    collect([&](ORVBudgetDistributionCollected& collected) {
        if (const auto info = collected.categories.value(accountID))
            change(*info);
    });
}

void ORVBudgetDistributionRun::beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation*, const QString& accountID, const QString&,
                                                                const QString& fullName, bool expense)
{
    if (accountID.isEmpty())
        return;
    collect([&](ORVBudgetDistributionCollected& collected) {
        // A repeated announcement keeps the first info, with the amounts gathered so far, and adds
        // no second entry to the order.
        if (collected.categories.contains(accountID))
            return;
        auto info = std::make_shared<ORVDistributeCashFlowInfo>();
        info->identifier = accountID;
        info->title = fullName;
        info->expenseAccount = expense;
        collected.categories.insert(accountID, info);
        collected.categoryOrder.append(accountID);
    });
}

void ORVBudgetDistributionRun::processDestinationAccountIDTotalExpectedScheduled(
    ORVBudgetedCategoriesOperation*, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
    const std::optional<orv::Decimal>&, const ORVBudgetScheduledEvents&, const ORVBudgetScheduledEvents&,
    const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&, const QString& parentAccountID, bool)
{
    toCategory(accountID, [&](ORVDistributeCashFlowInfo& info) {
        info.parentIdentifier = parentAccountID;
        // Subtracting gives the negated sign the info expects and lets this and the unscheduled
        // callback add up in either order: 100 scheduled and 50 unscheduled end at -150.
        info.expectedAmount = info.expectedAmount.value_or(orv::Decimal()).subtracting(totalExpectedScheduled.value_or(orv::Decimal()));
    });
}

void ORVBudgetDistributionRun::processDestinationAccountIDTotalExpectedUnscheduled(
    ORVBudgetedCategoriesOperation*, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedUnscheduled,
    const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>& actualAmount, const std::optional<orv::Decimal>&,
    const QString& parentAccountID, bool)
{
    toCategory(accountID, [&](ORVDistributeCashFlowInfo& info) {
        info.parentIdentifier = parentAccountID;
        info.expectedAmount = info.expectedAmount.value_or(orv::Decimal()).subtracting(totalExpectedUnscheduled.value_or(orv::Decimal()));
        info.actualAmount = actualAmount;
    });
}

void ORVBudgetDistributionRun::processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation*, const QString& accountID,
                                                                          const std::optional<orv::Decimal>& cashFlowBalance,
                                                                          const std::optional<orv::Decimal>&, const QString&, orv::Date,
                                                                          bool)
{
    // Sent for the start and then the end of the month: the end's balance stays.
    toCategory(accountID, [&](ORVDistributeCashFlowInfo& info) { info.envelopeAmount = cashFlowBalance; });
}

void ORVBudgetDistributionRun::processGoalID(ORVBudgetedCategoriesOperation*, const QString& goalID, const QString& goalName,
                                             const std::optional<orv::Decimal>& plannedAmount, const std::optional<orv::Decimal>&,
                                             const orv::Decimal& actualEnvelopeAmount, const std::shared_ptr<ORVCAccountingCurrencyInfo>&)
{
    auto info = std::make_shared<ORVDistributeCashFlowInfo>();
    info->goal = true;
    info->title = goalName;
    info->identifier = goalID;
    info->envelopeAmount = actualEnvelopeAmount;
    info->actualAmount = actualEnvelopeAmount;
    // A plan of 200 becomes -200, the same sign as a category's expectation; a goal without a plan
    // gets zero, not an empty value.
    info->expectedAmount = plannedAmount.value_or(orv::Decimal()).negated();
    collect([&](ORVBudgetDistributionCollected& collected) { collected.goals.insert(goalID, info); });
}

void ORVBudgetDistributionRun::didFinshProcessing(ORVBudgetedCategoriesOperation*, bool finished)
{
    if (!finished)
        return;
    ORVBudgetDistributionCollected collected = take();
    QList<ORVDistributeCashFlowInfoRef> categories;
    // The hash has no order of its own, so the list of ids restores the sequence in which the
    // categories were begun.
    for (const QString& id : std::as_const(collected.categoryOrder))
        categories.append(collected.categories.value(id));
    // Goals come out in the hash's arbitrary order; assembling the rows sorts them by name.
    const QList<ORVDistributeCashFlowInfoRef> goals = collected.goals.values();
    // The lists are captured by value, because the callback may run after this method has
    // returned.
    publish([this, categories, goals] {
        if (m_finished)
            m_finished(categories, goals);
    });
}

void orvReadDistributionFillPriorities(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                       const QList<ORVDistributeCashFlowInfoRef>& categories)
{
    for (const auto& info : categories) {
        // Passing false asks for no envelope to be created, so reading the priorities does not
        // fill the budget with empty ones.
        const auto envelope = cashFlowBudget ? cashFlowBudget->findOrCreateCashFlowCategory(info->identifier, false) : nullptr;
        info->fillPriority = envelope ? envelope->fillPriority().value_or(0) : 0;
    }
}
