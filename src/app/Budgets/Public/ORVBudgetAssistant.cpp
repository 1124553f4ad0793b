/*
 * Makes the budget assistant known to the assistant framework: ten step classes, their pictures
 * and the shared actions. Each step class is stored as a factory under the name the class itself
 * reports, and the framework builds the step later from a parameter map. The clock is set apart
 * from registration and reaches the two steps that work with envelope cash.
 */
#include "Budgets/Public/ORVBudgetAssistant.h"

#include "Budgets/Controllers/ORVBudgetAssistantActions.h"
#include "Budgets/Controllers/ORVBudgetAssistantSteps.h"
#include "Budgets/Controllers/ORVBudgetBudgetedItemsStep.h"
#include "Budgets/Controllers/ORVBudgetCashFlowExpensesStep.h"
#include "Budgets/Controllers/ORVBudgetDistributeCashFlowStep.h"
#include "Budgets/Controllers/ORVBudgetOptionSteps.h"
#include "Budgets/Controllers/ORVBudgetUnscheduledDetailStep.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

// The category field controller's inline accessor needs the whole line edit.
#include <QLineEdit>

namespace {

template <typename Step>
void budgetAssistantRegisterStep()
{
    // The name comes from a throwaway step built with an empty map, so a step's constructor must
    // cope with having no parameters.
    const QString name = Step(QVariantMap()).className();
    // A repeated registration finds the name taken and keeps the first factory.
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

// The pictures of the choice buttons and the distribution's cash pile: the module's own drawings.
void budgetAssistantRegisterImages()
{
    for (const char* name : {"orv-budget-salary", "orv-budget-bonus", "orv-budget-under-the-table", "orv-budget-stack-o-coins",
                             "orv-budget-water-electric", "orv-budget-grocery-cart", "orv-budget-envelopes", "orv-budget-income1"}) {
        // The one name is both the key the steps ask for and the drawing's file name, so renaming
        // either means renaming both.
        const QString image = QString::fromLatin1(name);
        ORVMAssets::registerImage(image, QIcon(QStringLiteral(":/Tallora/Budgets/Images/%1.svg").arg(image)));
    }
}

} // namespace

void orvRegisterBudgetAssistant()
{
    budgetAssistantRegisterStep<ORVBudgetGeneralSettingsStep>();
    budgetAssistantRegisterStep<ORVBudgetSourceAccountSelectionStep>();
    budgetAssistantRegisterStep<ORVBudgetDestinationAccountSelectionStep>();
    budgetAssistantRegisterStep<ORVBudgetBudgetedItemsStep>();
    budgetAssistantRegisterStep<ORVBudgetIncomeOptionsStep>();
    budgetAssistantRegisterStep<ORVBudgetExpenseOptionsStep>();
    budgetAssistantRegisterStep<ORVBudgetCashFlowIntroStep>();
    budgetAssistantRegisterStep<ORVBudgetUnscheduledDetailStep>();
    budgetAssistantRegisterStep<ORVBudgetCashFlowExpensesStep>();
    budgetAssistantRegisterStep<ORVBudgetDistributeCashFlowStep>();
    budgetAssistantRegisterImages();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the budget assistant"), ORVBudgetAssistantActions::actions());
}

void orvSetBudgetAssistantClock(std::function<orv::Date()> clock)
{
    // This setter gets a copy because the next line moves the clock away; moving it here would
    // hand the second step a moved-from function.
    ORVBudgetCashFlowExpensesStep::setClock(clock);
    ORVBudgetDistributeCashFlowStep::setClock(std::move(clock));
}
