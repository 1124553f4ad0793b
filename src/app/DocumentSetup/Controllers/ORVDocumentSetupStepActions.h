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

} // namespace ORVDocumentSetupStepActions
