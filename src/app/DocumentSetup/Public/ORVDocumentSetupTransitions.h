#pragma once
// The transitions the new-document setup assistant's steps and actions emit, the vocabulary of its
// states file. They are kept apart from the action names of ORVDocumentSetupActions.h because
// words such as "continue" and "cancel" are every assistant's transitions, not this module's
// actions, and the typed-name rule would claim them for this module everywhere.
#include <QString>

// The transitions the assistant's code emits.
namespace ORVDocumentSetupTransitions {
inline const QString continueOn = QStringLiteral("continue");
inline const QString cancel = QStringLiteral("cancel");
inline const QString yes = QStringLiteral("yes");
inline const QString no = QStringLiteral("no");
inline const QString import = QStringLiteral("import");
inline const QString cloudSync = QStringLiteral("cloudsync");
inline const QString upgradePrevious = QStringLiteral("upgrade-previous");
inline const QString importQIF = QStringLiteral("import-qif");
inline const QString importQuicken = QStringLiteral("import-quicken");
inline const QString importCloudSync = QStringLiteral("import-cloudsync");
inline const QString importPrevious = QStringLiteral("import-previous");
// The suggest-migrate screen's way on to the usual choices, and the complete screen's way to the
// account-setup assistant.
inline const QString skip = QStringLiteral("skip");
inline const QString accounts = QStringLiteral("accounts");
// The follow-ups of the accounts: properties to ask the address of, loans to link to the
// property that secures them.
inline const QString collectAddresses = QStringLiteral("collect-addresses");
inline const QString link = QStringLiteral("link");
// The upgrade failed or reported issues.
inline const QString issues = QStringLiteral("issues");
// The credentials of an upgraded document are to be moved.
inline const QString migrateKeychain = QStringLiteral("migrate-keychain");
// The issues step after a failed upgrade: the setup ends there.
inline const QString done = QStringLiteral("done");
// The cloud-sync set-up: how its synchronisation ended, and the failure screen's way back to it.
inline const QString success = QStringLiteral("success");
inline const QString failure = QStringLiteral("failure");
inline const QString retry = QStringLiteral("retry");
// The sync status screen's ways on, and the end of its binding.
inline const QString editName = QStringLiteral("edit-name");
inline const QString editPassword = QStringLiteral("edit-password");
inline const QString troubleshoot = QStringLiteral("troubleshoot");
inline const QString stopped = QStringLiteral("stopped");
// The troubleshooting choices.
inline const QString mergeDocument = QStringLiteral("merge-document");
inline const QString resetDocument = QStringLiteral("reset-document");
inline const QString resetServer = QStringLiteral("reset-server");
} // namespace ORVDocumentSetupTransitions
