#pragma once
// The account setup's actions after its accounts were made, each named by an action step of its
// states file: the file import of the statement file ("runFileImportSessionForAccountSetup:"),
// the holdings of a new investment account ("runEnterSecurityHoldingsSession:"), linking new
// properties and loans with their partners ("runCheckHasAssociatableAccounts:",
// "runProcessAssociatableAccounts:", "runAssociateAccountSession:",
// "runAssociateAccountsTogether:") and the addresses of new properties
// ("checkShouldCollectAddress:", "runProcessAddressCollection:", "runCollectAddressSession:").
// Registered once in the shared action table by the module; the model work is
// Presenters/ORVAccountAssociation's.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVAccountAssociationActions {

ORVMAssistantActionStep::SharedStepActions actions();

// Pushes the file import of "webConnectSourceFileURL" (none: the user chooses the file there),
// making new accounts in the setup's context; the parent goes on as the import ends.
void runFileImportSessionForAccountSetup(ORVMAssistantActionStep& step);
// Pushes the holdings entry in a child of the setup's context; only when it ends through its end
// its entries are committed into the setup's context and become the session's fix-ups. "done" at
// once while the holdings resources are missing.
void runEnterSecurityHoldingsSession(ORVMAssistantActionStep& step);
// "associate" with "remainingAssociatableAccountIDs" when a created account needs a partner and
// the session is no partner's own setup; else "done".
void runCheckHasAssociatableAccounts(ORVMAssistantActionStep& step);
// The last remaining id becomes "currentAccountIDToAssociate": "associate"; "done" when none is left.
void runProcessAssociatableAccounts(ORVMAssistantActionStep& step);
// Pushes the choice of the current account's existing partners; its ticks become
// "associatedAccountIDs" however it ends.
void runAssociateAccountSession(ORVMAssistantActionStep& step);
// Links the current account with "associatedAccountIDs" and commits; "done" (also after a failed
// commit, which is shown).
void runAssociateAccountsTogether(ORVMAssistantActionStep& step);
// "collect" with "remainingAccountsThatNeedAddresses" when properties were created, else
// "no-collect".
void checkShouldCollectAddress(ORVMAssistantActionStep& step);
// "collect" while properties are left, else "done".
void runProcessAddressCollection(ORVMAssistantActionStep& step);
// Pushes the address of the last remaining property in a child of the setup's context and commits
// the setup's context when it finished; a failed commit is shown and the setup steps back. "done"
// when none is left.
void runCollectAddressSession(ORVMAssistantActionStep& step);

} // namespace ORVAccountAssociationActions
