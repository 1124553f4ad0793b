#pragma once
// The setup assistant's actions, which its process's action steps name: the first routing by the
// configuration's source origin and the preparation of the new document. Registered once in the
// assistant framework's shared action table by the module. The work is the presenters'; the
// actions route and report.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVDocumentSetupStepActions {

// "startDocumentSetupSessionForConfiguration:" and "configureNewDocument:".
ORVMAssistantActionStep::SharedStepActions actions();

// The transition of the configuration's origin.
void startDocumentSetupSessionForConfiguration(ORVMAssistantActionStep& step);
// "continue" once the document is prepared and stored; on failure the assistant goes back one
// step and shows the error in words.
void configureNewDocument(ORVMAssistantActionStep& step);

} // namespace ORVDocumentSetupStepActions
