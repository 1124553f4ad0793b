#pragma once
// A budget report's node for a goal the budget funds: the goal's planned contributions in a range,
// whether it counts as expense, and its envelope's balance and line items.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"

class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetReportGoal {
public:
    using Ref = std::shared_ptr<ORVCAccountingBudgetReportGoal>;

    ORVCAccountingBudgetReportGoal(std::shared_ptr<ORVCAccountingContext> context, ORVCAccountingGoalRef goal,
                                   ORVCAccountingBudgetRef budget);

    const ORVCAccountingGoalRef& goal() const { return m_goal; }
    const ORVCAccountingBudgetRef& budget() const { return m_budget; }

    // The goal's planned contributions over the range (continuous), in the currency. None when the
    // goal answers none, or when its currency differs and no stored rate converts it (an amount is
    // never passed on in the wrong currency).
    std::optional<orv::Decimal> totalPlannedContributionsFromStartDate(orv::Date start, orv::Date end,
                                                                       const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // Unless the planned contributions are negative: zero and none count as expense.
    bool shouldReportAsExpenseFromStartDate(orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // Reserved in the goal's envelope by the date minus planned since envelope budgeting started;
    // none before that start, without envelope budgeting, or when the reserve cannot be converted.
    std::optional<orv::Decimal> cashFlowBalanceByDate(orv::Date date, const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The envelope's line items in cash-flow order dated start <= date < end (either bound may be
    // open); empty without an envelope.
    QList<ORVCAccountingCashFlowLineItemRef> cashFlowLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                            const std::optional<orv::Date>& end) const;

private:
    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVCAccountingGoalRef m_goal;
    ORVCAccountingBudgetRef m_budget;
};

using ORVCAccountingBudgetReportGoalRef = ORVCAccountingBudgetReportGoal::Ref;
