#pragma once
// The door of the budgets: the budget page (opened from the sidebar's budget items, through the
// handler registered here), the budget editor popover, the budgeted-categories calculation
// (Public/ORVBudgetedCategoriesOperation.h, which the budget page and the envelope steps run) and
// the rows the budget page binds to. Other modules include this header, ORVBudgetsActions.h and
// Public/ only.
class ORVApplicationEnvironment;

class ORVBudgetsModule {
public:
    // Registers the budget items' handler (after the source list's, which it replaces) and hands
    // the page the environment's clock and keyboard.
    static void registerModule(ORVApplicationEnvironment& environment);
};
