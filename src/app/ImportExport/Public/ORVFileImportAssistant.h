#pragma once
// The file-import assistant: a session from the resources "file-import-assistant" that brings the
// transactions of OFX, QFX, QIF and CSV files into the document, one file after another. Sessions
// are made by the shell's session factory; this is the start-up call that registers the step
// classes its process names and its actions in the shared action table.
#include <QString>

inline const QString ORVFileImportAssistantResourceName = QStringLiteral("file-import-assistant");

// Safe to call again: a later registration replaces the earlier one.
void orvRegisterFileImportAssistant();
