#include "Budgets/ORVBudgetsModule.h"

#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Controllers/ORVBudgetsPresenterFactory.h"
#include "Budgets/Public/ORVBudgetAssistant.h"
#include "Budgets/Views/ORVBudgetBarPrimitive.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

void ORVBudgetsModule::registerModule(ORVApplicationEnvironment& environment)
{
    // The layouts use the bar elements: they are known before any layout is read.
    ORVBudgetBars::registerBarElements();
    ORVBudgetSummaryViewController::setEnvironment(environment);
    ORVBudgetsPresenterFactory::registerPresenterFactory();
    orvRegisterBudgetAssistant();
    orvSetBudgetAssistantClock([environment] { return environment.now(); });
}
