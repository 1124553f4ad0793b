#pragma once
// The cloud-sync assistants' shared step actions, which their processes' action steps name (and,
// for `runSyncSetupSession:`, the new-document assistant's). Registered once in the assistant
// framework's shared action table by the module.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVSyncSetupStepActions {

ORVMAssistantActionStep::SharedStepActions actions();

// Pushes the sync set-up with this session's document, context and queue, to fill the document
// from a server document; no transition of its own.
void runSyncSetupSession(ORVMAssistantActionStep& step);
// Pushes the sync options with this session's document, context and queue.
void runSyncOptionsSession(ORVMAssistantActionStep& step);
// Removes the document's sync cache (errors are ignored); "continue".
void removeSyncCache(ORVMAssistantActionStep& step);
// "yes" for a set-up that fills the document from a server document, else "no".
void testShouldCreateFromServer(ORVMAssistantActionStep& step);

} // namespace ORVSyncSetupStepActions
