#pragma once
// The goal setup assistant ("goal-setup") as the program registers it: its step classes by the
// names its process gives, and the actions its action steps name: going on to the configuration's
// type setup, storing the goal (then "success", or the error on the assistant's window and one
// step back), and starting the nested benefits assistant of the retirement goal's person or
// spouse (nothing without a spouse: the assistant goes back where it was). Main thread.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVGoalAssistantActions {

// The shared actions, by name.
ORVMAssistantActionStep::SharedStepActions actions();
// Registers the step classes and the actions (the name the actions are registered under is
// "the goal setup assistant").
void registerGoalAssistant();

} // namespace ORVGoalAssistantActions
