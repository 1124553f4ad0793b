#pragma once
// The action names of the register: its sort commands, the commands of a row's buttons and the
// selection command. Menus, the register's responder and tests use these constants.
#include <QString>

namespace ORVTransactionEntryActions {
inline const QString toggleSortByDate = QStringLiteral("toggleSortByDate:");
inline const QString toggleSortByTitle = QStringLiteral("toggleSortByTitle:");
inline const QString toggleSortByType = QStringLiteral("toggleSortByType:");
inline const QString toggleSortByNote = QStringLiteral("toggleSortByNote:");
inline const QString toggleSortByBalance = QStringLiteral("toggleSortByBalance:");
inline const QString toggleSortByDeposit = QStringLiteral("toggleSortByDeposit:");
inline const QString toggleSortByWithdrawal = QStringLiteral("toggleSortByWithdrawal:");
inline const QString toggleSortByCategory = QStringLiteral("toggleSortByCategory:");
inline const QString toggleSortByReconciledState = QStringLiteral("toggleSortByReconciledState:");
inline const QString toggleSortByExchangeRate = QStringLiteral("toggleSortByExchangeRate:");
inline const QString toggleSortBySecurity = QStringLiteral("toggleSortBySecurity:");
inline const QString toggleSortByForeignWidthdrawAmount = QStringLiteral("toggleSortByForeignWidthdrawAmount:");
inline const QString toggleSortByForeignDepositAmount = QStringLiteral("toggleSortByForeignDepositAmount:");
inline const QString toggleSortBySecurityShares = QStringLiteral("toggleSortBySecurityShares:");
inline const QString toggleSortBySecurityPricePerShare = QStringLiteral("toggleSortBySecurityPricePerShare:");
inline const QString toggleSortBySecurityCommission = QStringLiteral("toggleSortBySecurityCommission:");
inline const QString toggleSortBySecurityIncome = QStringLiteral("toggleSortBySecurityIncome:");
inline const QString toggleSortByTransactionNumber = QStringLiteral("toggleSortByTransactionNumber:");

// The row buttons ("split", "reconciled-state-button", "go-to-transfer-button").
inline const QString toggleSplit = QStringLiteral("toggleSplit:");
inline const QString toggleClearedFlag = QStringLiteral("toggleClearedFlag:");
inline const QString goToTransferAccount = QStringLiteral("goToTransferAccount:");

inline const QString selectAll = QStringLiteral("selectAll:");
} // namespace ORVTransactionEntryActions
