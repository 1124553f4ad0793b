#pragma once
// The action names of the account pages.
#include <QString>

namespace ORVAccountViewsActions {
// Opens the register's editor on a new transaction of the shown account.
inline const QString newTransaction = QStringLiteral("newTransaction:");
// Opens the statement sheet on a new statement of the shown account.
inline const QString makeNewStatement = QStringLiteral("makeNewStatement:");
// Opens the adjust-balance sheet of the shown account.
inline const QString adjustAccountBalance = QStringLiteral("adjustAccountBalance:");
// Opens the account editor popover of the shown account.
inline const QString editAccount = QStringLiteral("editAccount:");
} // namespace ORVAccountViewsActions
