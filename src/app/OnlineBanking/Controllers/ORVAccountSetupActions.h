#pragma once
// The account-setup assistant's actions, which its process's action steps name: the institution
// from the catalogue site the user picked, the way on by the kind of account, and the creation of
// the account described by hand. Registered once in the assistant framework's shared action
// table by the module. The model work is the creation presenter's; the actions route and report.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVAccountSetupActions {

// "createAccountInfoFromBankServiceSelectedSite:", "advanceBasedOnAccountInfoType:" and
// "createAccountFromConfiguration:".
ORVMAssistantActionStep::SharedStepActions actions();

// The site of "selectedSiteId" fills the configuration's institution: "web" with a site URL, else
// "manual".
void createAccountInfoFromBankServiceSelectedSite(ORVMAssistantActionStep& step);
// "asset", "cash", "bank", "investment", "liability", "loan" or "credit".
void advanceBasedOnAccountInfoType(ORVMAssistantActionStep& step);
// "success" with the new account in "createdAccounts"; on failure the error is shown on the
// assistant window and the process goes back.
void createAccountFromConfiguration(ORVMAssistantActionStep& step);
// "performImportSelectedOFXAccounts:": the accounts chosen after the OFX sign-in imported, with the
// imported ids in "createdAccounts", then their payment services brought in step; "success" (also
// when the payment sync fails). A failed import is shown on the assistant window and the process
// goes back. The sign-in's credentials leave the session once the import has run.
void performImportSelectedOFXAccounts(ORVMAssistantActionStep& step);
// "yes" when the assistant runs inside a new document's set-up ("supportsBatchSetup"), else "no".
void sessionShouldPromptForAccountSetup(ORVMAssistantActionStep& step);
// A fresh account configuration and every class allowed for the next account; "next".
void runPrepareForAccountSetup(ORVMAssistantActionStep& step);
// The loans among "createdAccounts" configured one after another, each in a "loan-details"
// assistant; then the parent goes on with the last one's way out (back or cancel from any of them
// takes the parent back or cancels it). "done" at once without a loan, or while the loan-details
// resources are missing.
void runProcessCreatedAccountsSession(ORVMAssistantActionStep& step);
// Pushes the loan-details assistant of the first loan among the ids; false when there is none.
bool processCreatedAccounts(ORVMAssistantActionStep& step, const QStringList& accountIDs);

} // namespace ORVAccountSetupActions
