#pragma once
// The amount of a template's line as a budget shows it. Read on the queue of its context.
#include "platform/Decimal.h"

#include <optional>

class ORVCAccountingLineItemTemplate;

// The line's amount as stored for a balance-sheet account, negated for a category or no account.
std::optional<orv::Decimal> budgetDisplayAmount(const ORVCAccountingLineItemTemplate& lineItemTemplate);
