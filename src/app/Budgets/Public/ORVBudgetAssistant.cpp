#include "Budgets/Public/ORVBudgetAssistant.h"

#include "Budgets/Controllers/ORVBudgetAssistantActions.h"
#include "Budgets/Controllers/ORVBudgetAssistantSteps.h"
#include "Budgets/Controllers/ORVBudgetBudgetedItemsStep.h"

namespace {

template <typename Step>
void budgetAssistantRegisterStep()
{
    const QString name = Step(QVariantMap()).className();
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void orvRegisterBudgetAssistant()
{
    budgetAssistantRegisterStep<ORVBudgetGeneralSettingsStep>();
    budgetAssistantRegisterStep<ORVBudgetSourceAccountSelectionStep>();
    budgetAssistantRegisterStep<ORVBudgetDestinationAccountSelectionStep>();
    budgetAssistantRegisterStep<ORVBudgetBudgetedItemsStep>();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the budget assistant"), ORVBudgetAssistantActions::actions());
}
