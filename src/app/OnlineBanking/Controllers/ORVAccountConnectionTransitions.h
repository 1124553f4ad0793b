#pragma once
// The transitions of the account-connection assistant's steps and actions, which its states file
// names: the contract between them and the process.
#include <QString>

namespace ORVAccountConnectionTransitions {
// Whether the account already downloads.
inline const QString yes = QStringLiteral("yes");
inline const QString no = QStringLiteral("no");
// The status screen: take the account offline.
inline const QString remove = QStringLiteral("remove");
// Checking the connection again.
inline const QString verified = QStringLiteral("verified");
inline const QString rejectedOFXCredentials = QStringLiteral("rejected-ofx-credentials");
inline const QString rejectedOFX = QStringLiteral("rejected-ofx");
inline const QString rejectedDirectAccessCredentials = QStringLiteral("rejected-directaccess-credentials");
inline const QString rejectedDirectAccess = QStringLiteral("rejected-directaccess");
// The site's sign-in looked up again.
inline const QString loginOFX = QStringLiteral("login-ofx");
inline const QString loginDirectAccess = QStringLiteral("login-directaccess");
inline const QString error = QStringLiteral("error");
// The end of an action that has nothing more to tell.
inline const QString success = QStringLiteral("success");
inline const QString done = QStringLiteral("done");
} // namespace ORVAccountConnectionTransitions
