#pragma once
// The setup assistant's direct-access actions, which its process's action steps name: adding the
// item for the user's login at the chosen site (or the debug site) and keeping the accounts found,
// importing the accounts the user ticked, and walking the catalogue's sign-in screens. Registered
// once in the assistant framework's shared action table by the module. The service work is the
// presenter's (Presenters/ORVDirectAccessAccountSetup); the actions route and report.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVDirectAccessAccountActions {

// "performAddDirectAccessAccountsForSelectedSources:", "performAddDirectAccessAccountsForSelectedSite:",
// "performImportSelectedDirectAccessAccounts:" and "performPresentSiteLoginScreens:".
ORVMAssistantActionStep::SharedStepActions actions();

// The item added for the session's site and chosen sources, the bank's screens over the window the
// assistant is attached to: "success" with the accounts found in "importAccountSpecs"; otherwise the
// last item's error (or "No accounts were found…") is shown and the process goes back. Unless the
// user default preserves items, the items added and never imported are removed when the session ends.
void performAddDirectAccessAccountsForSelectedSources(ORVMAssistantActionStep& step);
// The same for "debugSelectedSiteID", every direct-access source of the site, the screens over the
// document's window; the accounts found go to "debugAccountSpecs".
void performAddDirectAccessAccountsForSelectedSite(ORVMAssistantActionStep& step);
// "success" at once without a selection; else the import of "selectedImportAccountSpecs" with the
// ids in "createdAccounts" and "success"; a failure is shown and the process goes back.
void performImportSelectedDirectAccessAccounts(ORVMAssistantActionStep& step);
// The walk through every direct-access site's sign-in screen; "success" when it was not cancelled.
void performPresentSiteLoginScreens(ORVMAssistantActionStep& step);

} // namespace ORVDirectAccessAccountActions
