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
// The payee report's rows (their represented payee) and the payee-by-category report's column
// headers (sort by the header's identifier) and category rows (their represented category).
inline const QString showPayeeDetails = QStringLiteral("showPayeeDetails:");
inline const QString toggleSortCategories = QStringLiteral("toggleSortCategories:");
inline const QString clickedCategory = QStringLiteral("clickedCategory:");
inline const QString& toggleSubAccounts = ORVReportsActions::toggleSubAccounts;
inline const QString& showDestinationSpending = ORVReportsActions::showDestinationSpending;
inline const QString& showTagSpending = ORVReportsActions::showTagSpending;
// The category transaction tables: their column headers (sort by the header's identifier), their
// section headers and footers (the section) and their rows (the line item row).
inline const QString toggleSortTransactions = QStringLiteral("toggleSortTransactions:");
inline const QString showCategoryDetails = QStringLiteral("showCategoryDetails:");
inline const QString& showLineItemDetails = ORVReportsActions::showLineItemDetails;
// The tag summary: its column headers (sort by the header's identifier) and its rows (the tag row).
inline const QString toggleSortTags = QStringLiteral("toggleSortTags:");
inline const QString& showTagDetails = ORVReportsActions::showTagDetails;
// The interval report: a category's name (its represented row) opens the category's details
// (showCategoryDetails above), one of its cells (the represented cell) those of the cell's period.
inline const QString showTimePeriodDetails = QStringLiteral("showTimePeriodDetails:");
} // namespace ORVSpendingReportsActions
