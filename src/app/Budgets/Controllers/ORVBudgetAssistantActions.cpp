/*
 * Decides where the budget assistant goes next at its two branching points. The table built by
 * `actions()` maps action names to functions; both functions pass a presenter function to one
 * helper, which asks it for a transition and advances the session's process with the answer.
 */
#include "Budgets/Controllers/ORVBudgetAssistantActions.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Presenters/ORVBudgetAssistantPresenter.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

// Without a session or a process nothing is decided and nothing advances.
void budgetAssistantAdvance(ORVMAssistantActionStep& step, QString (*decide)(const ORVMAssistantSession&))
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(decide(*session));
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVBudgetAssistantActions::actions()
{
    namespace Names = ORVBudgetsActions;
    // Adapts a plain step function to the table's signature by dropping the QVariant argument.
    const auto entry = [](void (*action)(ORVMAssistantActionStep&)) {
        return [action](ORVMAssistantActionStep& step, const QVariant&) { action(step); };
    };
    return {
        {Names::checkEditingExistingBudget, entry(checkEditingExistingBudget)},
        {Names::checkForCashFlow, entry(checkForCashFlow)},
    };
}

void ORVBudgetAssistantActions::checkEditingExistingBudget(ORVMAssistantActionStep& step)
{
    budgetAssistantAdvance(step, ORVBudgetAssistantPresenter::firstTransition);
}

void ORVBudgetAssistantActions::checkForCashFlow(ORVMAssistantActionStep& step)
{
    budgetAssistantAdvance(step, ORVBudgetAssistantPresenter::cashFlowTransition);
}
