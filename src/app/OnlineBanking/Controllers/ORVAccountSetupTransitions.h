#pragma once
// The transitions the account-setup steps send, which the assistant's states file names: the
// contract between the steps and the process.
#include <QString>

namespace ORVAccountSetupTransitions {
inline const QString next = QStringLiteral("next");
// The account-type question.
inline const QString linkedAccount = QStringLiteral("linked-account");
inline const QString assetAccount = QStringLiteral("asset-account");
// The site search: an institution that is not in the catalogue.
inline const QString create = QStringLiteral("create");
// The site search without a catalogue: a statement file downloaded from the bank's web site.
inline const QString statementFile = QStringLiteral("statement-file");
// The site search without a catalogue: the bank's OFX server typed by hand.
inline const QString ofxServer = QStringLiteral("ofx-server");
// The ways to connect, named as the provider step sends them.
inline const QString directAccess = QStringLiteral("direct-access");
inline const QString ofx = QStringLiteral("ofx");
inline const QString manual = QStringLiteral("manual");
// The end of an action that made or imported accounts.
inline const QString success = QStringLiteral("success");
} // namespace ORVAccountSetupTransitions
