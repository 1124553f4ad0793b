#pragma once
// The transitions the Tallora ID's steps and actions send (the contract with
// orv-identity-login.states, orv-identity-details.states and the states of the assistants that
// make sure of a sign-in).
#include <QString>

namespace ORVIdentityTransitions {
inline const QString success = QStringLiteral("success");
inline const QString failure = QStringLiteral("failure");
inline const QString done = QStringLiteral("done");
inline const QString lostPassword = QStringLiteral("lost-password");
inline const QString resendEmailConfirmation = QStringLiteral("resend-email-confirmation");
// The sign-in session's step that the actions start it at.
inline const QString loginStep = QStringLiteral("login");
} // namespace ORVIdentityTransitions
