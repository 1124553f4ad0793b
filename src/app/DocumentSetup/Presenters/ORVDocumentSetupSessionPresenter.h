#pragma once
// What the setup assistant's actions read and do of their session (its configuration and its
// document), so that the actions include no model header.
#include "platform/Error.h"

#include <QString>

class ORVMAssistantSession;

namespace ORVDocumentSetupSessionPresenter {

// The first transition, by the session configuration's source origin.
QString firstTransition(ORVMAssistantSession& session);
// Prepares the session's document with the session's configuration; no with the error in words
// (none without a document).
[[nodiscard]] bool prepareDocument(ORVMAssistantSession& session, orv::Error* error = nullptr);

} // namespace ORVDocumentSetupSessionPresenter
