#pragma once
// Where a line item of the budget page's history lives: the account of its transaction's main line
// item and that main line item (what the account's register opens on).
#include <QString>

struct ORVBudgetLineItemLocation {
    QString accountID;
    quint64 accountClass = 0;
    QString mainLineItemID;
};
