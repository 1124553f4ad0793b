#pragma once
// The actions with which any assistant makes sure of a Tallora ID sign-in before it goes on, named
// by its action steps (shared step actions of "the Tallora ID"):
// - performRunIdentityLoginSession: a usable token in the session sends "done" at once; otherwise
//   the stored credentials sign in silently ("done" with the token in the session), and when that
//   fails the sign-in assistant is pushed at its step "login". Its end is the calling step's
//   transition; when it finished, "username" and "authenticationToken" are handed back (never
//   the password, which leaves the sign-in session as it ends).
// - attemptDocumentLogInToAuthenticationServer: the stored credentials sign in silently:
//   "success", or "failure" (the token stays with the authentication controller only).
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVIdentityLoginActions {

ORVMAssistantActionStep::SharedStepActions actions();

void performRunIdentityLoginSession(ORVMAssistantActionStep& step);
void attemptDocumentLogInToAuthenticationServer(ORVMAssistantActionStep& step);
// Pushes the sign-in assistant onto the step, started at "login".
void runLoginSession(ORVMAssistantStep& step);

} // namespace ORVIdentityLoginActions
