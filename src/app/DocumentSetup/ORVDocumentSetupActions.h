#pragma once
// The names of the new-document setup assistant: the shared step actions its states file names
// and (through Public/ORVDocumentSetupTransitions.h) the transitions its steps and actions emit.
// Steps, the table of shared actions, the resources' test and the tests name them through these
// constants.
#include "DocumentSetup/Public/ORVDocumentSetupTransitions.h"

#include <QString>

namespace ORVDocumentSetupActions {
// ---- Shared step actions (document-setup-assistant.states) ----
inline const QString startDocumentSetupSessionForConfiguration = QStringLiteral("startDocumentSetupSessionForConfiguration:");
inline const QString configureNewDocument = QStringLiteral("configureNewDocument:");
inline const QString saveNewDocument = QStringLiteral("saveNewDocument:");
inline const QString sessionShouldRunAccountSetupSession = QStringLiteral("sessionShouldRunAccountSetupSession:");
inline const QString runAccountSetupSessionForDocumentSetup = QStringLiteral("runAccountSetupSessionForDocumentSetup:");
inline const QString runFileImportSessionForDocumentSetup = QStringLiteral("runFileImportSessionForDocumentSetup:");
inline const QString testCheckHasOlderVersionDocuments = QStringLiteral("testCheckHasOlderVersionDocuments:");
} // namespace ORVDocumentSetupActions
