#pragma once
// The file-import assistant's actions, which its process's action steps name: the kind of the
// current file, its date order, parsing it, choosing the destination screens, building a CSV
// file's transactions, the three imports and the loop to the next file. Registered in the
// assistant framework's shared action table. What a file's parse leaves to say is read by
// ORVFileImportParseOutcomes (Presenters); the runs are made and read by ORVFileImportRuns.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QString>

class ORVMAssistantSession;

namespace ORVFileImportAssistantActions {

// The ten actions by the names the process uses.
ORVMAssistantActionStep::SharedStepActions actions();

// "ofx", "qif" or "tabular"; anything else shows "Unreadable File Format", drops the files after
// it and answers "failure". Forgets the values of the previous file first.
void importableTypeForCurrentSourceFile(ORVMAssistantActionStep& step);
// "success" when the file's dates read one way (or need no reading), "failure" when the user chooses.
void inferDateFormatForCurrentSourceFile(ORVMAssistantActionStep& step);
// The file's import accounts; on failure the error, then back.
void parseCurrentSourceFile(ORVMAssistantActionStep& step);
void currentSourceFileContainsMultipleAccounts(ORVMAssistantActionStep& step);
void sessionShouldCreateNewAccounts(ORVMAssistantActionStep& step);
void buildTransactionsForTabularDocument(ORVMAssistantActionStep& step);
void importTransactionsForOFXDocument(ORVMAssistantActionStep& step);
void importTransactionsForQIFDocument(ORVMAssistantActionStep& step);
void importTransactionsForTabularDocument(ORVMAssistantActionStep& step);
// Drops the current file (every entry equal to it); "yes" while files remain, then "summary" (the
// last screen) once a file was imported, "no" when none was.
void sessionShouldContinueImporting(ORVMAssistantActionStep& step);

} // namespace ORVFileImportAssistantActions
