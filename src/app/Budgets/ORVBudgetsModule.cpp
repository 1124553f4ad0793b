#include "Budgets/ORVBudgetsModule.h"

#include "Budgets/Controllers/ORVBudgetSummaryViewController.h"
#include "Budgets/Controllers/ORVBudgetsPresenterFactory.h"
#include "Budgets/Public/ORVBudgetAssistant.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

void ORVBudgetsModule::registerModule(ORVApplicationEnvironment& environment)
{
    ORVBudgetSummaryViewController::setEnvironment(environment);
    ORVBudgetsPresenterFactory::registerPresenterFactory();
    orvRegisterBudgetAssistant();
}
