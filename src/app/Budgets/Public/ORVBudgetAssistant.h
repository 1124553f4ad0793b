#pragma once
// The budget assistant's code: its step classes by name and its actions in the shared action
// table, registered once when the module registers.
#include "platform/Date.h"

#include <functional>

void orvRegisterBudgetAssistant();

// The moment the envelope cash and the cash distribution take as now (the environment's clock in
// the program).
void orvSetBudgetAssistantClock(std::function<orv::Date()> clock);
