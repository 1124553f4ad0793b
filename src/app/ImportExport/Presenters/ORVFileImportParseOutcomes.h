#pragma once
// What the file import reads from a parsed file and the document to say or to choose: the currency
// of the accounts a QIF file makes, and the error an OFX file's parse leaves to show (the import
// assistant's actions show it).
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"

#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCOFXServiceResponse;

namespace ORVFileImportParseOutcomes {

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
// (Cocoa 256) with the unreadable-OFX description. With a file name, the words say which file
// could not be imported and that a message is the bank's answer, not the program's.
orv::Error ofxParseError(bool parsed, const std::optional<ORVImportAccountSpecList>& specs, const orv::Error& parseError,
                         const QString& bankMessage = {}, const QString& fileName = {});

// A file-read error (Cocoa 256) with the description.
orv::Error fileReadError(const QString& description);

} // namespace ORVFileImportParseOutcomes
