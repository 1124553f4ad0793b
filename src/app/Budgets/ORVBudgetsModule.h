#pragma once
// The door of the budgets: the budgeted-categories calculation (Public/ORVBudgetedCategoriesOperation.h,
// which the budget page and the envelope steps run) and the rows the budget page binds to. Other
// modules include this header, ORVBudgetsActions.h and Public/ only.
class ORVApplicationEnvironment;

class ORVBudgetsModule {
public:
    // Nothing to hand the environment yet: the budget page registers its handlers here when it
    // arrives.
    static void registerModule(ORVApplicationEnvironment& environment);
};
