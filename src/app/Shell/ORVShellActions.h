#pragma once
// The shell's action names: the commands of the File and Help menus as they travel the action chain
// (window controller, document, application delegate). Menus, handlers and tests name them
// through these constants, never as text.
#include <QString>

namespace ORVShellActions {
inline const QString newDocument = QStringLiteral("newDocument");
inline const QString openDocument = QStringLiteral("openDocument");
inline const QString saveDocument = QStringLiteral("saveDocument");
inline const QString saveDocumentAs = QStringLiteral("saveDocumentAs");
inline const QString performClose = QStringLiteral("performClose");
inline const QString printDocument = QStringLiteral("printDocument");
// The document's refresh commands (their work comes with the document refresh; until then their
// validators keep them off).
inline const QString performRefreshDocument = QStringLiteral("performRefreshDocument");
inline const QString performRefreshTransactions = QStringLiteral("performRefreshTransactions");
inline const QString performSyncDocument = QStringLiteral("performSyncDocument");
inline const QString performUpdateSecurityPrices = QStringLiteral("performUpdateSecurityPrices");
inline const QString openPreferences = QStringLiteral("openPreferences");
// The Help menu: the feedback window on its first page.
inline const QString showFeedback = QStringLiteral("showFeedback");
inline const QString terminate = QStringLiteral("terminate");
} // namespace ORVShellActions
