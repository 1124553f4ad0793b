#pragma once
// The action names of the account pages.
#include "Reports/ORVReportsActions.h"
#include "Schedules/ORVSchedulesActions.h"
#include "Shell/ORVShellActions.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"

#include <QString>

namespace ORVAccountViewsActions {
// Opens the register's editor on a new transaction of the shown account.
inline const QString& newTransaction = ORVShellActions::newTransaction;
// The Transaction menu's types: a new transaction of the type whose unique id the sender's data
// holds, and the submenu of the account's types.
inline const QString& insertNewTransactionType = ORVShellActions::insertNewTransactionType;
inline const QString& buildNewTransactionTypeMenu = ORVShellActions::buildNewTransactionTypeMenu;
inline const QString& insertNewTransaction = ORVTransactionEntryActions::insertNewTransaction;
// Opens the statement sheet on a new statement of the shown account ("Reconcile").
inline const QString makeNewStatement = QStringLiteral("makeNewStatement:");
// Opens the adjust-balance sheet of the shown account.
inline const QString adjustAccountBalance = QStringLiteral("adjustAccountBalance:");
// Opens the account editor popover of the shown account.
inline const QString editAccount = QStringLiteral("editAccount:");

// ---- The account page ----
inline const QString showRegisterAspect = QStringLiteral("showRegisterAspect:");
inline const QString showStatementAspect = QStringLiteral("showStatementAspect:");
inline const QString showSummaryAspect = QStringLiteral("showSummaryAspect:");
inline const QString toggleResolveGrouping = QStringLiteral("toggleResolveGrouping:");
inline const QString transactionFilterChanged = QStringLiteral("transactionFilterChanged:");
inline const QString clearTransactionFilters = QStringLiteral("clearTransactionFilters:");
inline const QString& findInSelection = ORVShellActions::findInSelection;
inline const QString showWebsite = QStringLiteral("showWebsite:");
inline const QString& performFixUpCostBasis = ORVShellActions::performFixUpCostBasis;
inline const QString importFiles = QStringLiteral("importFiles:");
inline const QString performShowConnectionSettings = QStringLiteral("performShowConnectionSettings:");
inline const QString downloadTransactions = QStringLiteral("downloadTransactions:");
inline const QString editLoanConfiguration = QStringLiteral("editLoanConfiguration:");
inline const QString showAccountStatus = QStringLiteral("showAccountStatus:");
// Pops the page's action menu up under the bar's "Account" button (the sender).
inline const QString showAccountActionMenu = QStringLiteral("showAccountActionMenu:");
inline const QString configureCheckPrinting = QStringLiteral("configureCheckPrinting:");
// The category spending report of the line item the command stands for (its represented object:
// a line item or its managed-object id); all source accounts with Shift.
inline const QString reportOnCategoryTakeLineItemFromSender = QStringLiteral("reportOnCategoryTakeLineItemFromSender:");
// Sent up the chain by the page to the window, the account's unique id in the command: the window's
// own names, so that the window's handlers are the ones found.
inline const QString& fixupCostBasis = ORVShellActions::fixupCostBasis;
inline const QString& importFilesToAccount = ORVShellActions::importFilesToAccount;
// File > Import…, which the page takes as its own Import Transactions… (so the import starts on the
// page's account), from the focus in the page or sent on by the window.
inline const QString& importFilesFromFileMenu = ORVShellActions::importFiles;
inline const QString& connectExistingAccount = ORVShellActions::connectExistingAccount;
using ORVShellActions::ConnectExistingAccountCommand;
using ORVShellActions::FixupCostBasisCommand;
using ORVShellActions::ImportFilesToAccountCommand;

// ---- The real-estate page ----
// Opens the estimate's details on the valuation service's site.
inline const QString moreDetailsAction = QStringLiteral("moreDetailsAction:");
// Runs the address assistant of the property.
inline const QString configureZillow = QStringLiteral("configureZillow:");
// Records the estimate's change as the property's new value (the adjust sheet).
inline const QString recordZillowValueChange = QStringLiteral("recordZillowValueChange:");
// Asks for the estimate again, past the wait after a failure.
inline const QString refreshZillowPrice = QStringLiteral("refreshZillowPrice:");
// Opens the page of the secured loan the command's row stands for.
inline const QString navigateToLiabilityPage = QStringLiteral("navigateToLiabilityPage:");

// ---- The summary aspects (their layouts' buttons) ----
inline const QString showCategorySpendingDetails = QStringLiteral("showCategorySpendingDetails:");
inline const QString showTagSpendingDetails = QStringLiteral("showTagSpendingDetails:");
inline const QString& configureUpcomingReminders = ORVSchedulesActions::configureUpcomingReminders;
inline const QString configureTagSpending = QStringLiteral("configureTagSpending:");
inline const QString configureSpending = QStringLiteral("configureSpending:");
inline const QString showInvestmentSummaryReport = QStringLiteral("showInvestmentSummaryReport:");
inline const QString& showSecurityDetails = ORVReportsActions::showSecurityDetails;
inline const QString showLoanReport = QStringLiteral("showLoanReport:");

// ---- The register and the statement list ----
// The File menu's Export…, answered by the register with its selected rows.
inline const QString& exportData = ORVShellActions::exportData;
inline const QString& makeScheduledTransactionFromSelection = ORVShellActions::makeScheduledTransactionFromSelection;
inline const QString toggleShowStatementLineItems = QStringLiteral("toggleShowStatementLineItems:");
inline const QString editStatementTakenFromSender = QStringLiteral("editStatementTakenFromSender:");
inline const QString deleteStatementTakenFromSender = QStringLiteral("deleteStatementTakenFromSender:");
} // namespace ORVAccountViewsActions
