#pragma once
// The action names of the register: its sort commands, the commands of a row's buttons, the
// selection, clipboard, bulk-edit and quick-report commands. Menus, the register's responder and
// tests use these constants.
#include "Shell/ORVShellActions.h"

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

inline const QString& selectAll = ORVShellActions::selectAll;

// The clipboard commands of the register (the Copy, Cut, Paste and Delete keys send them too).
inline const QString& copy = ORVShellActions::copy;
inline const QString& cut = ORVShellActions::cut;
inline const QString& paste = ORVShellActions::paste;
inline const QString& deleteLineItems = ORVShellActions::deleteSelection;

// Bulk edits of the line items the menu commands act on; a menu item's data holds the chosen
// object's unique id.
inline const QString updateWithCategory = QStringLiteral("updateSelectedLineItemsWithCategoryTakenFromSender:");
inline const QString updateWithTag = QStringLiteral("updateSelectedLineItemsWithTagTakenFromSender:");
inline const QString updateWithSecurity = QStringLiteral("updateSelectedLineItemsWithSecurityTakenFromSender:");
inline const QString updateWithTransactionType = QStringLiteral("updateSelectedLineItemsWithTransactionTypeTakenFromSender:");
inline const QString toggleReconciledStateOfSelection = QStringLiteral("updateSelectedLineItemsByTogglingReconciledState:");
// A row's reconcile control in statement editing (Alt or Ctrl: the row's whole section).
inline const QString toggleReconciledState = QStringLiteral("toggleReconciledState:");
inline const QString editPayee = QStringLiteral("editPayeeForSelectedLineItems:");
inline const QString printSelectedLineItems = QStringLiteral("printSelectedLineItems:");
// Menu items whose submenus are built when the menu shows.
inline const QString buildCategoryMenu = QStringLiteral("buildCategoryMenu:");
inline const QString buildTransactionTypeMenu = QStringLiteral("buildTransactionTypeMenu:");

// The register's commands that an open transaction editor answers first (it stands before the
// register in the chain while it holds the focus); the clipboard and bulk-edit names above too.
inline const QString editSelectedTransaction = QStringLiteral("editSelectedTransaction:");
inline const QString insertNewTransaction = QStringLiteral("insertNewTransaction:");
inline const QString insertNewLineItem = QStringLiteral("insertNewLineItem:");
inline const QString buildReportMenu = QStringLiteral("buildReportMenu:");
inline const QString& makeScheduledTransaction = ORVShellActions::makeScheduledTransactionFromSelection;
inline const QString buildTagsMenu = QStringLiteral("buildTagsMenu:");
inline const QString buildSecuritiesMenu = QStringLiteral("buildSecuritiesMenu:");

// The quick reports of the report submenu; a member item's data holds the chosen category's,
// tag's or security's unique id, or the payee's transaction title.
inline const QString reportOnCategory = QStringLiteral("reportOnCategoryOfSelectedLineItems:");
inline const QString reportOnAllCategories = QStringLiteral("reportOnAllCategoriesOfSelectedLineItems:");
inline const QString reportOnPayee = QStringLiteral("reportOnPayeeOfSelectedLineItems:");
inline const QString reportOnAllPayees = QStringLiteral("reportOnAllPayeesOfSelectedLineItems:");
inline const QString reportOnTag = QStringLiteral("reportOnTagOfSelectedLineItems:");
inline const QString reportOnAllTags = QStringLiteral("reportOnAllTagsOfSelectedLineItems:");
inline const QString reportOnSecurity = QStringLiteral("reportOnSecurityOfSelectedLineItems:");
inline const QString reportOnAllSecurities = QStringLiteral("reportOnAllSecuritiesOfSelectedLineItems:");
// A row that stands for a line item opens it in its account's register (a security's history, a
// calendar day's popover).
inline const QString showLineItem = QStringLiteral("showLineItem:");
} // namespace ORVTransactionEntryActions
