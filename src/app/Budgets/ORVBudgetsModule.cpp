#include "Budgets/ORVBudgetsModule.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

void ORVBudgetsModule::registerModule(ORVApplicationEnvironment&) {}
