/*
 * Answers a budget report's questions about one goal by combining two sources: the goal's planned
 * contributions and the reserve kept in its cash-flow envelope. Planned amounts are converted from
 * the goal's currency and reserves from the budget's, so both are in the requested currency before
 * they are subtracted. The planned total also decides whether the goal reports as expense. Nothing
 * is cached here, so each call asks the goal and the budget again.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportGoal.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"

ORVCAccountingBudgetReportGoal::ORVCAccountingBudgetReportGoal(std::shared_ptr<ORVCAccountingContext> context, ORVCAccountingGoalRef goal,
                                                               ORVCAccountingBudgetRef budget)
    : m_context(std::move(context)), m_goal(std::move(goal)), m_budget(std::move(budget))
{
}

std::optional<orv::Decimal>
ORVCAccountingBudgetReportGoal::totalPlannedContributionsFromStartDate(orv::Date start, orv::Date end,
                                                                       const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!m_goal)
        return std::nullopt;
    return orvcBudgetReportConvertedAmount(m_goal->totalPlannedGoalContributionsFromStartDate(start, end, true), m_goal->goalCurrency(),
                                           currency);
}

bool ORVCAccountingBudgetReportGoal::shouldReportAsExpenseFromStartDate(orv::Date start, orv::Date end,
                                                                        const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto planned = totalPlannedContributionsFromStartDate(start, end, currency);
    return !planned || !planned->isNegative();
}

std::optional<orv::Decimal>
ORVCAccountingBudgetReportGoal::cashFlowBalanceByDate(orv::Date date, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto cashFlow = m_budget ? m_budget->cashFlowBudget() : nullptr;
    const auto started = cashFlow ? cashFlow->cashFlowStartDate() : std::nullopt;
    // The start date itself passes; only earlier dates give none.
    if (!started || !m_goal || date < *started)
        return std::nullopt;
    // With false passed, the result may be null, so it is checked before use.
    const auto envelope = cashFlow->findOrCreateCashFlowGoal(m_goal->uniqueID(), false);
    // Without an envelope the reserve is zero rather than none, so planned contributions of 120
    // leave a balance of -120.
    const auto reserved =
        orvcBudgetReportConvertedAmount(envelope ? envelope->cashReservedByDate(date) : orv::Decimal(), m_budget->currency(), currency);
    if (!reserved)
        return std::nullopt;
    // A missing planned amount counts as zero here, while a missing reserve has already ended the
    // call. A reserve of 300 with 120 planned gives 180.
    const auto planned = totalPlannedContributionsFromStartDate(*started, date, currency).value_or(orv::Decimal());
    // Without a currency the subtraction gets a null rounding behavior.
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    return reserved->subtracting(planned, rounding.get());
}

QList<ORVCAccountingCashFlowLineItemRef>
ORVCAccountingBudgetReportGoal::cashFlowLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                               const std::optional<orv::Date>& end) const
{
    const auto cashFlow = m_budget ? m_budget->cashFlowBudget() : nullptr;
    const auto envelope = cashFlow && m_goal ? cashFlow->findOrCreateCashFlowGoal(m_goal->uniqueID(), false) : nullptr;
    return envelope ? envelope->orderedCashFlowLineItemsFromStartDate(start, end) : QList<ORVCAccountingCashFlowLineItemRef>();
}
