#pragma once
// The action names of the schedules' views.
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVSchedulesActions {
// ---- The template table ----
// The column headers' sort toggles.
inline const QString toggleSortByTitle = QStringLiteral("toggleSortByTitle:");
inline const QString toggleSortByType = QStringLiteral("toggleSortByType:");
inline const QString toggleSortByNote = QStringLiteral("toggleSortByNote:");
inline const QString toggleSortByDeposit = QStringLiteral("toggleSortByDeposit:");
inline const QString toggleSortByWithdrawal = QStringLiteral("toggleSortByWithdrawal:");
inline const QString toggleSortByCategory = QStringLiteral("toggleSortByCategory:");
// The next date; only in the scheduled list.
inline const QString toggleSortByAction = QStringLiteral("toggleSortByAction:");
// A split row's toggle: its template's lines shown or hidden.
inline const QString toggleSplit = QStringLiteral("toggleSplit:");
inline const QString& deleteSelection = ORVShellActions::deleteSelection;
inline const QString& selectAll = ORVShellActions::selectAll;

// ---- The settings page ----
inline const QString showAllTransactionTemplates = QStringLiteral("showAllTransactionTemplates:");
inline const QString showImportRuleTemplates = QStringLiteral("showImportRuleTemplates:");
inline const QString showScheduledTransactionTemplates = QStringLiteral("showScheduledTransactionTemplates:");
inline const QString insertNewTransactionTemplate = QStringLiteral("insertNewTransactionTemplate:");
inline const QString& findInSelection = ORVShellActions::findInSelection;
} // namespace ORVSchedulesActions
