#pragma once
// The action names of the budgets. The budget page's commands join here with the page.
#include <QString>

namespace ORVBudgetsActions {
} // namespace ORVBudgetsActions
