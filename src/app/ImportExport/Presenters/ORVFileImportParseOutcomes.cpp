/*
 * Turns what a parse leaves behind into the error to show, and finds a currency for accounts whose
 * file names none. The bank's words are taken out of the answer by bankStatusMessage, and
 * ofxParseError weighs them against the statements found, the general texts and the parser's own
 * error. A null error means that there are statements to go on with. The functions keep no state
 * between calls.
 */
#include "ImportExport/Presenters/ORVFileImportParseOutcomes.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "platform/format/Locale.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

namespace {

QString ORVFileImportParseText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

} // namespace

namespace ORVFileImportParseOutcomes {

orv::Error fileReadError(const QString& description)
{
    orv::Error error(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError);
    error.setUserInfoValue(orv::NSLocalizedDescriptionKey, description);
    return error;
}

QString nothingToImportDescription()
{
    return ORVFileImportParseText("The file holds no statement to import. Please choose a file of account transactions and try again.");
}

QString unreadableOFXDescription()
{
    return ORVFileImportParseText("An error occurred attempting to read the file. Please verify this is a valid OFX file and try again.");
}

QString bankStatusMessage(const ORVCOFXServiceResponse& response)
{
    // A sign-on error ends the search, so the statements are looked at only when the sign-on
    // carries no error.
    if (response.signonStatus().isError())
        return response.signonStatus().message.trimmed();
    for (const ORVCOFXStatementTransactionResponseRef& statement : response.statementTransactionResponses()) {
        // An erring statement without words is passed over, so that a later one that gives a
        // reason can still be quoted.
        if (statement && statement->status().isError() && !statement->status().message.trimmed().isEmpty())
            return statement->status().message.trimmed();
    }
    return {};
}

orv::Error ofxParseError(bool parsed, const std::optional<ORVImportAccountSpecList>& specs, const orv::Error& parseError,
                         const QString& bankMessage, const QString& fileName)
{
    // The caller dereferences the specs after a null error, so both their presence and at least
    // one entry are required here.
    if (parsed && specs && !specs->isEmpty())
        return {};
    // An answer without statements (an account list, a refused sign-on) has nothing to import; a
    // bank that said why is quoted as the bank's answer.
    if (parsed && !bankMessage.isEmpty() && !fileName.isEmpty())
        return fileReadError(ORVFileImportParseText("The bank answered with an error instead of a statement in \u201C%1\u201D: "
                                                    "\u201C%2\u201D")
                                 .arg(fileName, bankMessage));
    if (parsed)
        return fileReadError(bankMessage.isEmpty() ? nothingToImportDescription() : bankMessage);
    orv::Error error = parseError.isNull() ? fileReadError(unreadableOFXDescription()) : parseError;
    // Only the description is replaced; the error keeps its domain and code. For "may.ofx" it
    // starts with “may.ofx” cannot be imported, followed by the former description. Both values go
    // into one arg call, so a "%2" within a file name is not taken for a placeholder.
    if (!fileName.isEmpty())
        error.setUserInfoValue(orv::NSLocalizedDescriptionKey,
                               ORVFileImportParseText("\u201C%1\u201D cannot be imported. %2").arg(fileName, error.localizedDescription()));
    return error;
}

QString defaultQIFCurrencyCode(const std::shared_ptr<ORVCAccountingContext>& context, const QString& localeId)
{
    const QString code = orv::Locale::currencyCode(localeId);
    // A context is needed only when the locale gives no currency; lacking both, the result is an
    // empty string.
    if (!code.isEmpty() || !context)
        return code;
    QString fallback;
    context->performBlockAndWait([&] {
        for (const auto& account : context->orderedActiveSourceAccounts()) {
            if (const auto currency = account ? account->currency() : nullptr; currency && !currency->code().isEmpty()) {
                fallback = currency->code();
                // This leaves the block, not the function: the account's currency is kept and the
                // document's currency list is not consulted.
                return;
            }
        }
        if (const auto& store = context->managedObjectContext()) {
            const auto currencies = ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(*store);
            if (!currencies.isEmpty() && currencies.first())
                fallback = currencies.first()->code();
        }
    });
    return fallback;
}

} // namespace ORVFileImportParseOutcomes
