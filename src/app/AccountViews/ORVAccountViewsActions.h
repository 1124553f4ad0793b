#pragma once
// The action names of the account pages.
#include <QString>

namespace ORVAccountViewsActions {
// Opens the register's editor on a new transaction of the shown account.
inline const QString newTransaction = QStringLiteral("newTransaction:");
} // namespace ORVAccountViewsActions
