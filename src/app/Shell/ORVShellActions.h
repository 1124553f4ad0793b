#pragma once
// The shell's action names: the commands of the File and Help menus as they travel the action chain
// (window controller, document, application delegate). Menus, handlers and tests name them
// through these constants, never as text. An action whose command carries arguments has its
// struct beside its name (`…Command`, the first parameter of its handler).
#include <QMetaType>
#include <QString>

namespace ORVShellActions {
inline const QString newDocument = QStringLiteral("newDocument");
// New documents whose data the setup assistant brings in: import files, another program's data,
// a cloud-sync document, an older document.
inline const QString newDocumentFromQIF = QStringLiteral("newDocumentFromQIF");
inline const QString newDocumentFromQuicken = QStringLiteral("newDocumentFromQuicken");
inline const QString newDocumentFromCloudSync = QStringLiteral("newDocumentFromCloudSync");
inline const QString newDocumentFromPreviousVersion = QStringLiteral("newDocumentFromPreviousVersion");
inline const QString openDocument = QStringLiteral("openDocument");
inline const QString saveDocument = QStringLiteral("saveDocument");
inline const QString saveDocumentAs = QStringLiteral("saveDocumentAs");
inline const QString performClose = QStringLiteral("performClose");
inline const QString printDocument = QStringLiteral("printDocument");
// The document's refresh commands (their work comes with the document refresh; until then their
// validators keep them off).
inline const QString performRefreshDocument = QStringLiteral("performRefreshDocument");
inline const QString performRefreshTransactions = QStringLiteral("performRefreshTransactions");
inline const QString performSyncDocument = QStringLiteral("performSyncDocument");
inline const QString performUpdateSecurityPrices = QStringLiteral("performUpdateSecurityPrices");
inline const QString openPreferences = QStringLiteral("openPreferences");
// The Help menu: the feedback window on its first page.
inline const QString showFeedback = QStringLiteral("showFeedback");
// The about window (name, version, copyright).
inline const QString showAboutWindow = QStringLiteral("showAboutWindow");
// The version check with its answer in an alert (the Help menu and the preferences send it).
inline const QString checkForVersionUpdate = QStringLiteral("checkForVersionUpdate");
inline const QString terminate = QStringLiteral("terminate");
// Commands that only windows answer; with no document window in front they reach the application
// delegate, which shows them off with their own titles. "findInSelection:" is the account pages'
// command of that name.
inline const QString urlDefaults = QStringLiteral("URLDefaults:");
inline const QString findInSelection = QStringLiteral("findInSelection:");

// The Edit menu. Undo and Redo are the document's (its undo manager, titled with the step's
// name); the others are answered by whatever holds the focus (the register, a text field's page).
inline const QString undo = QStringLiteral("undo:");
inline const QString redo = QStringLiteral("redo:");
inline const QString cut = QStringLiteral("cut:");
inline const QString copy = QStringLiteral("copy:");
inline const QString paste = QStringLiteral("paste:");
inline const QString deleteSelection = QStringLiteral("delete:");
inline const QString selectAll = QStringLiteral("selectAll:");

// The Transaction menu, answered by the shown account page: a new transaction of the account's
// default type, or of the type whose unique id the sender's data holds; the submenu of the types
// the account allows is filled by the page when the menu shows.
inline const QString newTransaction = QStringLiteral("newTransaction:");
inline const QString insertNewTransactionType = QStringLiteral("insertNewTransactionType:");
inline const QString buildNewTransactionTypeMenu = QStringLiteral("buildNewTransactionTypeMenu:");
// The Transaction menu's way to the shown investment account's cost-basis fix-up (the account page
// answers it and sends `fixupCostBasis` with its account).
inline const QString performFixUpCostBasis = QStringLiteral("performFixUpCostBasis:");
// A new scheduled transaction made from the one selected register row, in the schedule assistant.
inline const QString makeScheduledTransactionFromSelection = QStringLiteral("makeScheduledTransactionFromSelection:");

// The document window's commands (assistants, sheets, fixed items); a command whose assistant the
// application does not have yet is off through its validator.
inline const QString createNewAccount = QStringLiteral("createNewAccount");
// The account commands carry the account they are about; sent by name (the menus) they carry
// none, and the assistant asks.
inline const QString connectExistingAccount = QStringLiteral("connectExistingAccount");
struct ConnectExistingAccountCommand {
    QString accountID;
};
inline const QString fixupCostBasis = QStringLiteral("fixupCostBasis");
struct FixupCostBasisCommand {
    QString accountID;
};
inline const QString createNewBudget = QStringLiteral("createNewBudget");
inline const QString createNewReport = QStringLiteral("createNewReport");
inline const QString performMakeNewPayment = QStringLiteral("performMakeNewPayment");
inline const QString importFiles = QStringLiteral("importFiles");
inline const QString importFilesToAccount = QStringLiteral("importFilesToAccount");
struct ImportFilesToAccountCommand {
    QString accountID;
};
inline const QString exportToQIF = QStringLiteral("exportToQIF");
inline const QString exportToTXF = QStringLiteral("exportToTXF");
// Writes what the shown page holds (a report, a register's selected rows) as CSV or tab-delimited
// text; answered by the page, off where the page has nothing to write.
inline const QString exportData = QStringLiteral("exportData:");
inline const QString postScheduledTransaction = QStringLiteral("postScheduledTransaction");
inline const QString editSyncSettings = QStringLiteral("editSyncSettings");
inline const QString showSyncDocuments = QStringLiteral("showSyncDocuments");
inline const QString editDocumentPasscode = QStringLiteral("editDocumentPasscode");
inline const QString editFiscalBoundary = QStringLiteral("editFiscalBoundary");
// The fixed pages the window shows on request: the settings pages, the dashboards and search.
inline const QString showPrimaryAccountSettingsDisplayableItem = QStringLiteral("showPrimaryAccountSettingsDisplayableItem");
inline const QString showCategorySettingsDisplayableItem = QStringLiteral("showCategorySettingsDisplayableItem");
inline const QString showCurrencySettingsDisplayableItem = QStringLiteral("showCurrencySettingsDisplayableItem");
inline const QString showSecuritySettingsDisplayableItem = QStringLiteral("showSecuritySettingsDisplayableItem");
inline const QString showTagSettingsDisplayableItem = QStringLiteral("showTagSettingsDisplayableItem");
inline const QString showTransactionTemplateSettingsDisplayableItem = QStringLiteral("showTransactionTemplateSettingsDisplayableItem");
inline const QString showSummaryDisplayableItem = QStringLiteral("showSummaryDisplayableItem");
inline const QString showPortfolioDisplayableItem = QStringLiteral("showPortfolioDisplayableItem");
inline const QString showCalendarDisplayableItem = QStringLiteral("showCalendarDisplayableItem");
inline const QString showGoalsDisplayableItem = QStringLiteral("showGoalsDisplayableItem");
inline const QString showAdvisorDisplayableItem = QStringLiteral("showAdvisorDisplayableItem");
inline const QString showPaymentsDisplayableItem = QStringLiteral("showPaymentsDisplayableItem");
inline const QString showSearchDisplayableItem = QStringLiteral("showSearchDisplayableItem");

// The document status area: the status board's window and message, the document-status assistant
// (its overview step's resolve button) and the desktop's network settings.
inline const QString showStatusBoardWindow = QStringLiteral("showStatusBoardWindow");
inline const QString dismissStatusBoardMessage = QStringLiteral("dismissStatusBoardMessage");
inline const QString resolveDocumentErrors = QStringLiteral("resolveDocumentErrors");
inline const QString launchNetworkAssistant = QStringLiteral("launchNetworkAssistant");
inline const QString resolveSelectedError = QStringLiteral("resolveSelectedError:");

// Hides or shows the main window's sidebar (the source list answers it; the window pictures the
// program takes for review send it to hide the sidebar).
inline const QString toggleSidebar = QStringLiteral("toggleSidebar:");

// The main window's toolbar and its development commands.
inline const QString toggleToolbarDisplayMode = QStringLiteral("toggleToolbarDisplayMode");
inline const QString toggleCalculatorToolbarItem = QStringLiteral("toggleCalculatorToolbarItem");
// Puts the main window into full screen and back.
inline const QString toggleFullScreen = QStringLiteral("toggleFullScreen");
inline const QString launchCalculator = QStringLiteral("launchCalculator");
inline const QString showIdentityAuthenticationAssistant = QStringLiteral("showIdentityAuthenticationAssistant");
inline const QString downloadHomeValueEstimate = QStringLiteral("downloadHomeValueEstimate");
inline const QString refreshAllDirectAccessItemsOnServer = QStringLiteral("refreshAllDirectAccessItemsOnServer");
inline const QString showBankServicesLoginAssistant = QStringLiteral("showBankServicesLoginAssistant");

// The development commands that save one ready-made report of each kind (the "Debug" menu).
inline const QString createDebugSpendingReport = QStringLiteral("createDebugSpendingReport");
inline const QString createDebugIntervalSpendingReport = QStringLiteral("createDebugIntervalSpendingReport");
inline const QString createDebugPayeeSpendingReport = QStringLiteral("createDebugPayeeSpendingReport");
inline const QString createDebugCategorizedPayeeSpendingReport = QStringLiteral("createDebugCategorizedPayeeSpendingReport");
inline const QString createDebugCategorizedTransactionReport = QStringLiteral("createDebugCategorizedTransactionReport");
inline const QString createDebugNetWorthReport = QStringLiteral("createDebugNetWorthReport");
inline const QString createDebugDebtReport = QStringLiteral("createDebugDebtReport");
inline const QString createDebugTagSpendingReport = QStringLiteral("createDebugTagSpendingReport");
inline const QString createDebugInvestmentSummaryReport = QStringLiteral("createDebugInvestmentSummaryReport");
inline const QString createDebugTransactionReport = QStringLiteral("createDebugTransactionReport");
inline const QString createDebugUSTaxReport = QStringLiteral("createDebugUSTaxReport");

// ---- Shared by several modules' pages and assistants ----
// The assistants' step actions of a navigation button: go on to the next step, choose a file, end
// the assistant with Done.
inline const QString advance = QStringLiteral("advance:");
inline const QString chooseFile = QStringLiteral("chooseFile:");
inline const QString performDone = QStringLiteral("performDone:");
// Edit Budget: the budget page's bar and the advisor's budget recommendation run the budget
// assistant on the budget.
inline const QString editBudget = QStringLiteral("editBudget:");
} // namespace ORVShellActions

Q_DECLARE_METATYPE(ORVShellActions::ConnectExistingAccountCommand)
Q_DECLARE_METATYPE(ORVShellActions::FixupCostBasisCommand)
Q_DECLARE_METATYPE(ORVShellActions::ImportFilesToAccountCommand)
