#pragma once
// The action names of the online-banking assistants: the actions their steps answer (named by the
// buttons of the assistants' screens) and the shared step actions their states files name. Steps,
// tables of shared actions and tests name them through these constants.
#include "Shell/ORVShellActions.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"

#include <QString>

namespace ORVOnlineBankingActions {
// ---- The account-setup assistant's steps (account-setup-assistant.screens,
// account-collect-address.screens) ----
inline const QString skipAccountLink = QStringLiteral("skipAccountLink:");
inline const QString doneWithAddress = QStringLiteral("doneWithAddress:");
// The list of existing accounts to link (account-select-existing.screens): a new partner account.
inline const QString addNewAccount = QStringLiteral("addNewAccount:");
// The statement file from the bank (account-setup-assistant.screens): the browser sheet on the
// bank's site, and the open panel.
inline const QString showBrowser = QStringLiteral("showBrowser:");
inline const QString& chooseFile = ORVShellActions::chooseFile;
// Finding the bank: the account-type question, the site search, the way to connect.
inline const QString performChooseAccountType = QStringLiteral("performChooseAccountType:");
inline const QString createNewSite = QStringLiteral("createNewSite:");
inline const QString& advance = ORVShellActions::advance;
inline const QString openDABetaSupportPage = QStringLiteral("openDABetaSupportPage:");
// Signing in at the institution's OFX server (or changing the password it asks to change).
inline const QString performLogin = QStringLiteral("performLogin:");

// ---- The direct-access login assistant's step (orv-directaccess-login.screens) ----
inline const QString submitResponse = QStringLiteral("submitResponse:");
inline const QString submitSkip = QStringLiteral("submitSkip:");
// A pop-up of the bank's form was chosen in (sent by the step's own pop-ups).
inline const QString popupButtonPrimitiveDidChange = QStringLiteral("popupButtonPrimitiveDidChange:");
// The text above a sign-in form was clicked: the bank's web site in the desktop's browser (sent by
// the step's own text).
inline const QString openSiteLink = QStringLiteral("openSiteLink:");

// ---- The account-connection assistant's steps (account-connection-assistant.screens) ----
// Taking the account offline, after the user agrees.
inline const QString removeOnlineAccess = QStringLiteral("removeOnlineAccess:");

// ---- The account-setup assistant's shared step actions (account-setup-assistant.states) ----
inline const QString createAccountInfoFromBankServiceSelectedSite = QStringLiteral("createAccountInfoFromBankServiceSelectedSite:");
inline const QString advanceBasedOnAccountInfoType = QStringLiteral("advanceBasedOnAccountInfoType:");
inline const QString createAccountFromConfiguration = QStringLiteral("createAccountFromConfiguration:");
inline const QString performImportSelectedOFXAccounts = QStringLiteral("performImportSelectedOFXAccounts:");
inline const QString sessionShouldPromptForAccountSetup = QStringLiteral("sessionShouldPromptForAccountSetup:");
inline const QString runPrepareForAccountSetup = QStringLiteral("runPrepareForAccountSetup:");
inline const QString runProcessCreatedAccountsSession = QStringLiteral("runProcessCreatedAccountsSession:");
// After the accounts were made: the statement's file import, the holdings of an investment account,
// linking properties with their loans, and the properties' addresses.
inline const QString runFileImportSessionForAccountSetup = QStringLiteral("runFileImportSessionForAccountSetup:");
inline const QString runEnterSecurityHoldingsSession = QStringLiteral("runEnterSecurityHoldingsSession:");
inline const QString runCheckHasAssociatableAccounts = QStringLiteral("runCheckHasAssociatableAccounts:");
inline const QString runProcessAssociatableAccounts = QStringLiteral("runProcessAssociatableAccounts:");
inline const QString runAssociateAccountSession = QStringLiteral("runAssociateAccountSession:");
inline const QString runAssociateAccountsTogether = QStringLiteral("runAssociateAccountsTogether:");
inline const QString checkShouldCollectAddress = QStringLiteral("checkShouldCollectAddress:");
inline const QString runProcessAddressCollection = QStringLiteral("runProcessAddressCollection:");
inline const QString runCollectAddressSession = QStringLiteral("runCollectAddressSession:");
// Connecting through direct access: the item added for the chosen site's sources (or the debug
// site), the accounts ticked imported, the catalogue's sign-in screens walked.
inline const QString performAddDirectAccessAccountsForSelectedSources = QStringLiteral("performAddDirectAccessAccountsForSelectedSources:");
inline const QString performAddDirectAccessAccountsForSelectedSite = QStringLiteral("performAddDirectAccessAccountsForSelectedSite:");
inline const QString performImportSelectedDirectAccessAccounts = QStringLiteral("performImportSelectedDirectAccessAccounts:");
inline const QString performPresentSiteLoginScreens = QStringLiteral("performPresentSiteLoginScreens:");

// ---- The account-connection assistant's shared step actions (account-connection-assistant.states) ----
inline const QString performTestSelectedPrimaryAccountHasDownloadEnabled =
    QStringLiteral("performTestSelectedPrimaryAccountHasDownloadEnabled:");
inline const QString performRefreshSelectedPrimaryAccount = QStringLiteral("performRefreshSelectedPrimaryAccount:");
inline const QString performRetrieveSiteLoginInformationForSelectedAccount =
    QStringLiteral("performRetrieveSiteLoginInformationForSelectedAccount:");
inline const QString performRemoveBankServicesInformationForSelectedAccount =
    QStringLiteral("performRemoveBankServicesInformationForSelectedAccount:");
inline const QString performRefreshBankCatalog = QStringLiteral("performRefreshBankCatalog:");

// ---- The Tallora ID's sign-in assistant (orv-identity-login.screens) ----
inline const QString attemptLogin = QStringLiteral("attemptLogin:");
inline const QString lostPassword = QStringLiteral("lostPassword:");
inline const QString sendLostPassword = QStringLiteral("sendLostPassword:");
inline const QString sendEmailConfirmation = QStringLiteral("sendEmailConfirmation:");
inline const QString createAccount = QStringLiteral("createAccount:");
inline const QString tryLogin = QStringLiteral("tryLogin:");

// ---- The Tallora ID's details (orv-identity-details.screens) ----
inline const QString logout = QStringLiteral("logout:");
inline const QString done = QStringLiteral("done:");
inline const QString discardChanges = QStringLiteral("discardChanges:");

// ---- The Tallora ID's shared step actions (any assistant that needs a sign-in) ----
inline const QString performRunIdentityLoginSession = QStringLiteral("performRunIdentityLoginSession:");
inline const QString attemptDocumentLogInToAuthenticationServer = QStringLiteral("attemptDocumentLogInToAuthenticationServer:");

// ---- The Payments page (payment-summary.layout) ----
inline const QString makeNewPayment = QStringLiteral("makeNewPayment:");
inline const QString cancelPayment = QStringLiteral("cancelPayment:");
inline const QString showPaymentDetail = QStringLiteral("showPaymentDetail:");
inline const QString toggleSortByPayee = QStringLiteral("toggleSortByPayee:");
inline const QString toggleSortByAccount = QStringLiteral("toggleSortByAccount:");
inline const QString& toggleSortByDate = ORVTransactionEntryActions::toggleSortByDate;
inline const QString toggleSortByAmount = QStringLiteral("toggleSortByAmount:");
inline const QString toggleSortByStatus = QStringLiteral("toggleSortByStatus:");

// ---- The bill-payment assistants' steps (payment-cancel.screens) ----
inline const QString performAdvanceToNextStep = QStringLiteral("performAdvanceToNextStep:");
inline const QString& performDone = ORVShellActions::performDone;
inline const QString performSubmitPaymentsAgain = QStringLiteral("performSubmitPaymentsAgain:");
inline const QString performPrepareNewPayment = QStringLiteral("performPrepareNewPayment:");

// ---- The bill-payment assistants' shared step actions (payment-cancel.states) ----
inline const QString performTestPaymentHasCredentials = QStringLiteral("performTestPaymentHasCredentials:");
inline const QString performSubmitCancelSelectedPayment = QStringLiteral("performSubmitCancelSelectedPayment:");
inline const QString performSubmitPayment = QStringLiteral("performSubmitPayment:");
inline const QString performTestPaymentsEnabled = QStringLiteral("performTestPaymentsEnabled:");
inline const QString performTestPaymentsEnabledForSelectedLineItems = QStringLiteral("performTestPaymentsEnabledForSelectedLineItems:");
inline const QString performPreparePaymentsForSelectedLineItems = QStringLiteral("performPreparePaymentsForSelectedLineItems:");

// ---- The new-payment screens (payment-add.screens, payment-add-transaction.screens) ----
inline const QString checkDueDate = QStringLiteral("checkDueDate:");
inline const QString checkAmount = QStringLiteral("checkAmount:");
inline const QString performChangePaymentAccount = QStringLiteral("performChangePaymentAccount:");
inline const QString performSplitPaymentTransaction = QStringLiteral("performSplitPaymentTransaction:");
inline const QString learnMoreAccountSetup = QStringLiteral("learnMoreAccountSetup:");
inline const QString performEditCurrentRecordPayee = QStringLiteral("performEditCurrentRecordPayee:");
inline const QString performEditCurrentPaymentRecord = QStringLiteral("performEditCurrentPaymentRecord:");
inline const QString performEditRecordPayee = QStringLiteral("performEditRecordPayee:");
inline const QString performEditPaymentRecord = QStringLiteral("performEditPaymentRecord:");
inline const QString performSubmitPayments = QStringLiteral("performSubmitPayments:");
inline const QString performValidateAndAdvance = QStringLiteral("performValidateAndAdvance:");
} // namespace ORVOnlineBankingActions
