#pragma once
// The budget assistant's actions, which its process's action steps name: the first routing of a
// new or an existing budget and the way on after the categories. The presenter decides; the
// actions advance.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVBudgetAssistantActions {

ORVMAssistantActionStep::SharedStepActions actions();

// "next" for an existing budget, "intro" for a new one.
void checkEditingExistingBudget(ORVMAssistantActionStep& step);
// "edit-cash-flow" for an existing budget with envelopes, else "next".
void checkForCashFlow(ORVMAssistantActionStep& step);

} // namespace ORVBudgetAssistantActions
