#pragma once
// The assistants that fix what the document-status assistant lists, made for its session: the
// service-account sign-in (at its login step) and the sync status. Main thread.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Error.h"

class ORVDocument;

namespace ORVDocumentStatusFixes {

// The sign-in assistant with the status session's service-account sign-in and queue, at its login
// step; null when it cannot be made.
ORVMAssistantSessionPtr makeSignInSession(const ORVMAssistantSession& statusSession);
// The sync status assistant of the document with the status session's context and queue; null
// when it cannot be made.
ORVMAssistantSessionPtr makeSyncStatusSession(ORVDocument* document, const ORVMAssistantSession& statusSession);
// Whether the error is one the bank service answered.
bool isBankServiceError(const orv::Error& error);

} // namespace ORVDocumentStatusFixes
