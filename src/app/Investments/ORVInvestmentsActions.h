#pragma once
// The action names of the investment pages: the security details report's rows, the investment
// summary's grouping button, group disclosures and column headings, and the securities page's
// commands (the list's and the day form's).
#include "Reports/ORVReportsActions.h"
#include "Shell/ORVShellActions.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"

#include <QString>

namespace ORVInvestmentsActions {
// A row of the security details report (an activity, lot or sale row) opens its transaction.
inline const QString& showLineItem = ORVTransactionEntryActions::showLineItem;
// A gain row or an income row of the capital gains and income report opens its transaction.
inline const QString& selectedCapGainsRow = ORVReportsActions::selectedCapGainsRow;
inline const QString selectedIncomeRow = QStringLiteral("selectedIncomeRow:");
// The investment summary's grouping button opens the grouping picker.
inline const QString& changeGrouping = ORVReportsActions::changeGrouping;
// A group's disclosure expands or collapses its securities (with Alt, every shown group's).
inline const QString& toggleSecurities = ORVReportsActions::toggleSecurities;
// A column heading sorts by the key it sends as its identifier.
inline const QString& toggleSortSecurities = ORVReportsActions::toggleSortSecurities;
// The investment summary's gain and income figures open the reports behind them.
inline const QString showRealizedGains = QStringLiteral("showRealizedGains:");
inline const QString showUnrealizedGains = QStringLiteral("showUnrealizedGains:");
inline const QString showIncome = QStringLiteral("showIncome:");
// The investment summary's drill-downs: a security row opens its Security Details, a group row the
// summary narrowed to it; the gain and income figures above are on.
inline const QString& showSecurityDetails = ORVReportsActions::showSecurityDetails;
inline const QString showContainerDetails = QStringLiteral("showContainerDetails:");
// The securities page: a new security, the selected one edited or the selected ones deleted (also
// as the window's Delete and Find commands), and the day form's price commands.
inline const QString insertNewSecurity = QStringLiteral("insertNewSecurity:");
inline const QString editSelectedSecurity = QStringLiteral("editSelectedSecurity:");
inline const QString deleteSelectedSecurities = QStringLiteral("deleteSelectedSecurities:");
inline const QString& deleteSelection = ORVShellActions::deleteSelection;
inline const QString& findInSelection = ORVShellActions::findInSelection;
inline const QString addNewSecurityPriceForSelectedDate = QStringLiteral("addNewSecurityPriceForSelectedDate:");
inline const QString deleteSelectedSecurityPrice = QStringLiteral("deleteSelectedSecurityPrice:");
inline const QString deleteSecurityPrices = QStringLiteral("deleteSecurityPrices:");
inline const QString downloadSecurityPricesSinceToday = QStringLiteral("downloadSecurityPricesSinceToday:");
inline const QString downloadSecurityPricesSinceLastYear = QStringLiteral("downloadSecurityPricesSinceLastYear:");
inline const QString downloadSecurityPricesSinceNewestTransaction = QStringLiteral("downloadSecurityPricesSinceNewestTransaction:");
// The cost-basis assistants: the two action steps of the fix-up's process, the securities list's
// and the summary's commands, and the lot entry's.
inline const QString performCheckIfCostBasisNeedsFixup = QStringLiteral("performCheckIfCostBasisNeedsFixup:");
inline const QString performCreateAccountSecurityFixups = QStringLiteral("performCreateAccountSecurityFixups:");
inline const QString addLot = QStringLiteral("addLot:");
inline const QString doneEnteringCostBasis = QStringLiteral("doneEnteringCostBasis:");
inline const QString clickedContinue = QStringLiteral("clickedContinue:");
inline const QString editButtonClicked = QStringLiteral("editButtonClicked:");
inline const QString doneEditingLot = QStringLiteral("doneEditingLot:");
inline const QString deleteLot = QStringLiteral("deleteLot:");
} // namespace ORVInvestmentsActions
