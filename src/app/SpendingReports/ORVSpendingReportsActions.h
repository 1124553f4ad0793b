#pragma once
// The action names of the spending report pages. The rows' expand and drill-down buttons send the
// report frame's names (Reports/ORVReportsActions.h), as the US tax summary's rows do.
#include "Reports/ORVReportsActions.h"

#include <QString>

namespace ORVSpendingReportsActions {
inline const QString toggleSortIncome = QStringLiteral("toggleSortIncome:");
inline const QString toggleSortExpenses = QStringLiteral("toggleSortExpenses:");
// A legend entry of the pie (its represented object is the entry's row).
inline const QString clickedLegend = QStringLiteral("clickedLegend:");
// The category details report's payee list: its Show More/Show Less button, its column headers
// (sort by the header's identifier) and its rows (their represented payee).
inline const QString toggleAllPayees = QStringLiteral("toggleAllPayees:");
inline const QString toggleSortPayees = QStringLiteral("toggleSortPayees:");
inline const QString clickedPayee = QStringLiteral("clickedPayee:");
inline const QString& toggleSubAccounts = ORVReportsActions::toggleSubAccounts;
inline const QString& showDestinationSpending = ORVReportsActions::showDestinationSpending;
inline const QString& showTagSpending = ORVReportsActions::showTagSpending;
// The interval report: a category's name (its represented row) and one of its cells (the
// represented cell) open the category's details.
inline const QString showCategoryDetails = QStringLiteral("showCategoryDetails:");
inline const QString showTimePeriodDetails = QStringLiteral("showTimePeriodDetails:");
} // namespace ORVSpendingReportsActions
