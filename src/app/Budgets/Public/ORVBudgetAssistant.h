#pragma once
// The budget assistant's code: its step classes by name and its actions in the shared action
// table, registered once when the module registers.
void orvRegisterBudgetAssistant();
