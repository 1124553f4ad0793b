#pragma once
// The setup assistant's actions, which its process's action steps name: the first routing by the
// configuration's source origin, the search for older documents, the preparation and the first
// save of the new document, and the nested account-setup and file-import assistants. Registered
// once in the assistant framework's shared action table by the module. The work on the model is
// the presenters'; the actions route and report.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVDocumentSetupStepActions {

ORVMAssistantActionStep::SharedStepActions actions();

// The transition of the configuration's origin.
void startDocumentSetupSessionForConfiguration(ORVMAssistantActionStep& step);
// "yes" when a document of an older version that could be upgraded lies in the user's folders,
// else "no" (at once while no migrator with types is lent). The scan runs off the main thread; its
// object is in the session under "migratableDocumentsMetadataQuery" while it runs, and a step gone
// by the time it answers is not advanced.
void testCheckHasOlderVersionDocuments(ORVMAssistantActionStep& step);
// "continue" once the document is prepared and stored; on failure the assistant goes back one
// step and shows the error in words.
void configureNewDocument(ORVMAssistantActionStep& step);
// Saves the new document to the configuration's destination, else where the save panel says;
// "continue" once saved, "cancel" when the panel was cancelled or the save failed (the error shown;
// a failed destination is forgotten so that the next try asks).
void saveNewDocument(ORVMAssistantActionStep& step);
// "yes" when the standard reports are offered (a fresh start or imported data, with active
// accounts), else "no".
void checkShowCreateReportsOption(ORVMAssistantActionStep& step);
// "yes" for a document without active accounts while the account-setup assistant is there, else "no".
void sessionShouldRunAccountSetupSession(ORVMAssistantActionStep& step);
// Pushes the account-setup assistant with batch setup on; its end through an end transition goes
// on with "continue", Back goes back and a cancel cancels this assistant.
void runAccountSetupSessionForDocumentSetup(ORVMAssistantActionStep& step);
// Pushes the file-import assistant on the configuration's files with the switches of a new
// document (new accounts, transfers matched, no import rules, the bank's categories); its end
// transition leads this assistant on.
void runFileImportSessionForDocumentSetup(ORVMAssistantActionStep& step);

// ---- What the new accounts still lack ----
// Lists the real-estate accounts without an address (hidden ones too): "collect-addresses" when
// there is one, else "continue" (at once while the collect-address assistant is missing).
void checkForAccountsNeedingAddress(ORVMAssistantActionStep& step);
// Asks the address of the last listed property in a nested collect-address assistant, which
// works in a child of the session's context; the property leaves the list when that assistant
// reaches its end, whose transition comes back here. "continue" once the list is empty.
void processCollectAddress(ORVMAssistantActionStep& step);
// Lists the mortgages and home-equity lines without the property that secures them: "link" when
// there is one, else "continue" (at once while the select-existing assistant is missing).
void checkForAssociatableAccountClasses(ORVMAssistantActionStep& step);
// Asks which property secures the last listed loan in a nested select-existing assistant; when it
// reaches its end the loan leaves the list and, with a property chosen, is linked to it (an error
// shown on the assistant's window). "continue" once the list is empty.
void processAssociatableAccount(ORVMAssistantActionStep& step);
// "yes" when an active property has an address in the United States (its value can be estimated
// on its page), else "no".
void checkShowZillowIntegration(ORVMAssistantActionStep& step);

// ---- The upgrade of an older document and its credentials ----
// Upgrades the configuration's older document into the session's document with a determinate
// progress; the session then works on the migrated engine and keeps the outcome. "issues" when the
// upgrade failed or reported issues, else "continue"; without a source URL nothing happens.
void migrateNewDocument(ORVMAssistantActionStep& step);
// "migrate-keychain" when the new document has OFX connections or the older document left
// credentials that can be moved (ORVDocumentMigrationCredentials), else "skip".
void checkMigrateKeychainItems(ORVMAssistantActionStep& step);
// Moves them into the new document's key store with the operation the upgrade's information
// calls for, then "continue" whatever its outcome; the older key store is closed afterwards.
void migrateKeychainItems(ORVMAssistantActionStep& step);

} // namespace ORVDocumentSetupStepActions
