#pragma once
// The action names of report pages: the three bar items and the rows' buttons. The period steps are the stepper's
// (ReportEditors/ORVReportEditorsActions.h).
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVReportsActions {
// The File menu's Export… (the Export bar item sends it too).
inline const QString& exportData = ORVShellActions::exportData;
inline const QString editReport = QStringLiteral("editReport:");
inline const QString saveReport = QStringLiteral("saveReport:");
inline const QString showLineItemDetails = QStringLiteral("showLineItemDetails:");
inline const QString showAccountDetails = QStringLiteral("showAccountDetails:");
inline const QString showSourceAccount = QStringLiteral("showSourceAccount:");
inline const QString applyAdditionalLoanAmount = QStringLiteral("applyAdditionalLoanAmount:");
// The account value report's column headers (sort by the header's identifier).
inline const QString toggleSortCashAssets = QStringLiteral("toggleSortCashAssets:");
inline const QString toggleSortCashLiabilities = QStringLiteral("toggleSortCashLiabilities:");
inline const QString toggleSortSecurityAssets = QStringLiteral("toggleSortSecurityAssets:");
inline const QString toggleSortSecurityLiabilities = QStringLiteral("toggleSortSecurityLiabilities:");
// The tax summary's column headers (sort by the header's identifier) and rows (their represented
// row).
inline const QString toggleSortTaxableAccounts = QStringLiteral("toggleSortTaxableAccounts:");
inline const QString toggleSortNonTaxableAccounts = QStringLiteral("toggleSortNonTaxableAccounts:");
inline const QString toggleSubAccounts = QStringLiteral("toggleSubAccounts:");
inline const QString showDestinationSpending = QStringLiteral("showDestinationSpending:");
inline const QString showTagSpending = QStringLiteral("showTagSpending:");
inline const QString selectedCapGainsRow = QStringLiteral("selectedCapGainsRow:");
inline const QString selectedAccountIncome = QStringLiteral("selectedAccountIncome:");

// ---- Shared by the securities pages (the investment summary, the watch list, an account's
// holdings) and the dashboards ----
// The grouping menu; a group's disclosure (with Alt every group); a column header's sort.
inline const QString changeGrouping = QStringLiteral("changeGrouping:");
inline const QString toggleSecurities = QStringLiteral("toggleSecurities:");
inline const QString toggleSortSecurities = QStringLiteral("toggleSortSecurities:");
// A security's row opens that security's details; a tag's row that tag's spending.
inline const QString showSecurityDetails = QStringLiteral("showSecurityDetails:");
inline const QString showTagDetails = QStringLiteral("showTagDetails:");
} // namespace ORVReportsActions
