#pragma once
// The rows of the budget assistant's categories: a tri-state node per category or account (its
// sub-categories below it) and the titled group rows between them. The tree and its rules are
// the application's one category tree; the budget assistant fills it with what the budget plans.
#include "ReportEditors/Public/ORVCategorySelectionTree.h"

using ORVBudgetCategoryNode = ORVCategorySelectionNode;
using ORVCategorySeparator = ORVCategorySelectionSeparator;
