#pragma once
// The action names of the import and export assistants: the actions their steps answer (named by
// the buttons of the assistants' screens) and the shared step actions their states files name.
// Steps, tables of shared actions and tests name them through these constants.
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVImportExportActions {
// ---- The file import's steps (file-import-assistant.screens) ----
inline const QString& chooseFile = ORVShellActions::chooseFile;
inline const QString continueForward = QStringLiteral("continueForward:");

// ---- The file import's shared step actions (file-import-assistant.states) ----
inline const QString importableTypeForCurrentSourceFile = QStringLiteral("importableTypeForCurrentSourceFile:");
inline const QString inferDateFormatForCurrentSourceFile = QStringLiteral("inferDateFormatForCurrentSourceFile:");
inline const QString parseCurrentSourceFile = QStringLiteral("parseCurrentSourceFile:");
inline const QString currentSourceFileContainsMultipleAccounts = QStringLiteral("currentSourceFileContainsMultipleAccounts:");
inline const QString sessionShouldCreateNewAccounts = QStringLiteral("sessionShouldCreateNewAccounts:");
inline const QString buildTransactionsForTabularDocument = QStringLiteral("buildTransactionsForTabularDocument:");
inline const QString importTransactionsForOFXDocument = QStringLiteral("importTransactionsForOFXDocument:");
inline const QString importTransactionsForQIFDocument = QStringLiteral("importTransactionsForQIFDocument:");
inline const QString importTransactionsForTabularDocument = QStringLiteral("importTransactionsForTabularDocument:");
inline const QString sessionShouldContinueImporting = QStringLiteral("sessionShouldContinueImporting:");

// ---- The export's steps: the format buttons of its options step, the buttons of its account
// selection (export-assistant.screens) ----
inline const QString importQIF = QStringLiteral("importQIF:");
inline const QString importTXF = QStringLiteral("importTXF:");
inline const QString toggleSelectAll = QStringLiteral("toggleSelectAll:");
inline const QString advanceWithSelectedAccounts = QStringLiteral("advanceWithSelectedAccounts:");

// ---- The export's shared step actions (export-assistant.states) ----
inline const QString startExportSessionForConfiguration = QStringLiteral("startExportSessionForConfiguration:");
inline const QString promptForExportDestination = QStringLiteral("promptForExportDestination:");
inline const QString exportQIFConfiguration = QStringLiteral("exportQIFConfiguration:");
inline const QString exportTXFConfiguration = QStringLiteral("exportTXFConfiguration:");
} // namespace ORVImportExportActions
