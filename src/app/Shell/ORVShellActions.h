#pragma once
// The shell's action names: the commands of the File menu as they travel the action chain
// (window controller, document, application delegate). Menus, handlers and tests name them
// through these constants, never as text.
#include <QString>

namespace ORVShellActions {
inline const QString newDocument = QStringLiteral("newDocument");
inline const QString openDocument = QStringLiteral("openDocument");
inline const QString saveDocument = QStringLiteral("saveDocument");
inline const QString saveDocumentAs = QStringLiteral("saveDocumentAs");
inline const QString performClose = QStringLiteral("performClose");
inline const QString terminate = QStringLiteral("terminate");
} // namespace ORVShellActions
