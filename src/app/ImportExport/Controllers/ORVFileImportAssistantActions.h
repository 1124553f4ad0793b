#pragma once
// The file-import assistant's actions, which its process's action steps name: the kind of the
// current file, its date order, parsing it, choosing the destination screens, building a CSV
// file's transactions, the three imports and the loop to the next file. Registered in the
// assistant framework's shared action table.
#include "OnlineBanking/Public/ORVImportAccountSpecs.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Error.h"

#include <QString>

#include <optional>

class ORVCAccountingContext;
class ORVCOFXServiceResponse;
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

// The currency of an account a QIF file makes: the locale's (the current one unless named), else
// (a locale naming no country, as C and POSIX do) the first active account's, else the
// document's first currency.
QString defaultQIFCurrencyCode(const std::shared_ptr<ORVCAccountingContext>& context, const QString& localeId = {});

// The error of an OFX file that parsed but holds no statement to import.
QString nothingToImportDescription();
// The error of an OFX file that could not be parsed and told nothing more.
QString unreadableOFXDescription();
// The words of the bank's refusal in a parsed answer, as the bank wrote them: the MESSAGE of the
// sign-on STATUS when its severity is ERROR, else that of the first statement answer's erring
// STATUS; empty when no erring status carries a message.
QString bankStatusMessage(const ORVCOFXServiceResponse& response);
// What the OFX parse of the current file leaves to show: nothing when it parsed into statements
// to import; when it parsed into none, the bank's own message (see above) or, without one, the
// "nothing to import" error; else the parser's error, or without one the general file-read error
// (Cocoa 256) with the unreadable-OFX description.
orv::Error ofxParseError(bool parsed, const std::optional<ORVImportAccountSpecList>& specs, const orv::Error& parseError,
                         const QString& bankMessage = {});

} // namespace ORVFileImportAssistantActions
