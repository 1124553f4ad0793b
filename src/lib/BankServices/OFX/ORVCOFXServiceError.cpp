/*
 * Turns OFX status codes into errors that users can read, and answers questions about such errors.
 * A static array pairs codes with texts marked for translation; a hash built from it on first use
 * serves the lookups. An error gets the server's own message if there is one, and otherwise the
 * looked-up text, with a generic sentence for codes outside the array. The two checks at the end
 * compare domain and code and never look at the text, so the wording can change without affecting
 * them.
 */
#include "BankServices/OFX/ORVCOFXServiceError.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// One row of the table below. It stays a plain aggregate so that the array can be constexpr and
// needs no construction at program start.
struct OFXStatusText {
    qint64 code;
    // Untranslated source text, a string literal that lives as long as the program, so the pointer
    // can be copied freely and is never released.
    const char* text;
};

// Our own wording for each status code of the OFX standard.
constexpr OFXStatusText ofxStatusTexts[] = {
    {0, QT_TRANSLATE_NOOP("text", "The request succeeded.")},
    {1, QT_TRANSLATE_NOOP("text", "The program is up to date.")},
    {2000, QT_TRANSLATE_NOOP("text", "The bank's server reported a general error.")},
    {2001, QT_TRANSLATE_NOOP("text", "The account is not valid.")},
    {2002, QT_TRANSLATE_NOOP("text", "The bank reported a problem with the account.")},
    {2003, QT_TRANSLATE_NOOP("text", "The bank could not find the account.")},
    {2004, QT_TRANSLATE_NOOP("text", "The account is closed.")},
    {2005, QT_TRANSLATE_NOOP("text", "You are not allowed to use this account online.")},
    {2006, QT_TRANSLATE_NOOP("text", "The bank could not find the account the money comes from.")},
    {2007, QT_TRANSLATE_NOOP("text", "The account the money comes from is closed.")},
    {2008, QT_TRANSLATE_NOOP("text", "You are not allowed to use the account the money comes from.")},
    {2009, QT_TRANSLATE_NOOP("text", "The bank could not find the account the money goes to.")},
    {2010, QT_TRANSLATE_NOOP("text", "The account the money goes to is closed.")},
    {2011, QT_TRANSLATE_NOOP("text", "You are not allowed to use the account the money goes to.")},
    {2012, QT_TRANSLATE_NOOP("text", "The amount is not valid.")},
    {2014, QT_TRANSLATE_NOOP("text", "The date is too soon.")},
    {2015, QT_TRANSLATE_NOOP("text", "The date is too far in the future.")},
    {2016, QT_TRANSLATE_NOOP("text", "The transaction has already been committed.")},
    {2017, QT_TRANSLATE_NOOP("text", "The transaction has already been cancelled.")},
    {2018, QT_TRANSLATE_NOOP("text", "The bank does not know the transaction's server identifier.")},
    {2019, QT_TRANSLATE_NOOP("text", "The request was sent twice.")},
    {2020, QT_TRANSLATE_NOOP("text", "The date is not valid.")},
    {2021, QT_TRANSLATE_NOOP("text", "The bank does not support this version of the protocol.")},
    {2022, QT_TRANSLATE_NOOP("text", "The transaction authorisation number is not valid.")},
    {2023, QT_TRANSLATE_NOOP("text", "The bank does not know the transaction's identifier.")},
    {2025, QT_TRANSLATE_NOOP("text", "The branch identifier is missing.")},
    {2026, QT_TRANSLATE_NOOP("text", "The bank's name does not match its routing number.")},
    {2027, QT_TRANSLATE_NOOP("text", "The date range is not valid.")},
    {2028, QT_TRANSLATE_NOOP("text", "The bank does not know a requested element.")},
    {3000, QT_TRANSLATE_NOOP("text", "The bank needs you to answer its security questions.")},
    {3001, QT_TRANSLATE_NOOP("text", "The answers to the bank's security questions are not valid.")},
    {6500, QT_TRANSLATE_NOOP("text", "The synchronisation request needs a token.")},
    {6501, QT_TRANSLATE_NOOP("text", "The requests could not be processed because the synchronisation token is out of date.")},
    {6502, QT_TRANSLATE_NOOP("text", "A request could not be processed because the synchronisation token is out of date.")},
    {10000, QT_TRANSLATE_NOOP("text", "A stop-payment request for the check is in process.")},
    {10500, QT_TRANSLATE_NOOP("text", "There are too many checks to process.")},
    {10501, QT_TRANSLATE_NOOP("text", "The payee is not valid.")},
    {10502, QT_TRANSLATE_NOOP("text", "The payee's address is not valid.")},
    {10503, QT_TRANSLATE_NOOP("text", "The payee's account number is not valid.")},
    {10504, QT_TRANSLATE_NOOP("text", "There are not enough funds.")},
    {10505, QT_TRANSLATE_NOOP("text", "The element cannot be changed.")},
    {10506, QT_TRANSLATE_NOOP("text", "The account the money comes from cannot be changed.")},
    {10507, QT_TRANSLATE_NOOP("text", "The account the money goes to cannot be changed.")},
    {10508, QT_TRANSLATE_NOOP("text", "The frequency is not valid.")},
    {10509, QT_TRANSLATE_NOOP("text", "The repeating payment has already been cancelled.")},
    {10510, QT_TRANSLATE_NOOP("text", "The payee identifier is not valid.")},
    {10511, QT_TRANSLATE_NOOP("text", "The payee's city is not valid.")},
    {10512, QT_TRANSLATE_NOOP("text", "The payee's state is not valid.")},
    {10513, QT_TRANSLATE_NOOP("text", "The payee's postal code is not valid.")},
    {10514, QT_TRANSLATE_NOOP("text", "The transaction has already been processed.")},
    {10515, QT_TRANSLATE_NOOP("text", "This payee cannot be changed from the program.")},
    {10516, QT_TRANSLATE_NOOP("text", "The wire transfer's beneficiary is not valid.")},
    {10517, QT_TRANSLATE_NOOP("text", "The payee's name is not valid.")},
    {10518, QT_TRANSLATE_NOOP("text", "The bank does not know the repeating payment.")},
    {10519, QT_TRANSLATE_NOOP("text", "The payee list identifier is not valid.")},
    {10600, QT_TRANSLATE_NOOP("text", "The table type was not found.")},
    {12250, QT_TRANSLATE_NOOP("text", "The broker does not offer investment transactions for download.")},
    {12251, QT_TRANSLATE_NOOP("text", "The broker does not offer investment positions for download.")},
    {12252, QT_TRANSLATE_NOOP("text", "Investment positions are not available for the date asked for.")},
    {12253, QT_TRANSLATE_NOOP("text", "The broker does not offer open orders for download.")},
    {12254, QT_TRANSLATE_NOOP("text", "The broker does not offer investment balances for download.")},
    {12255, QT_TRANSLATE_NOOP("text", "Retirement plan information is not available for this account.")},
    {12500, QT_TRANSLATE_NOOP("text", "One or more securities were not found.")},
    {13000, QT_TRANSLATE_NOOP("text", "Your user id and password will be sent to you separately.")},
    {13500, QT_TRANSLATE_NOOP("text", "The bank could not enrol you.")},
    {13501, QT_TRANSLATE_NOOP("text", "You are already enrolled.")},
    {13502, QT_TRANSLATE_NOOP("text", "The service is not valid.")},
    {13503, QT_TRANSLATE_NOOP("text", "Your user information cannot be changed.")},
    {13504, QT_TRANSLATE_NOOP("text", "The institution's identification is missing or not valid.")},
    {14500, QT_TRANSLATE_NOOP("text", "Tax forms are not available.")},
    {14501, QT_TRANSLATE_NOOP("text", "Tax forms are not available yet.")},
    {15000, QT_TRANSLATE_NOOP("text", "You must change your password before going on.")},
    {15500, QT_TRANSLATE_NOOP("text", "The user id or password is not valid.")},
    {15501, QT_TRANSLATE_NOOP("text", "The customer account is already in use.")},
    {15502, QT_TRANSLATE_NOOP("text", "Your password is locked.")},
    {15503, QT_TRANSLATE_NOOP("text", "The password could not be changed.")},
    {15504, QT_TRANSLATE_NOOP("text", "The bank could not provide random data.")},
    {15505, QT_TRANSLATE_NOOP("text", "The bank's country system is not available.")},
    {15506, QT_TRANSLATE_NOOP("text", "The bank does not accept an empty sign-on.")},
    {15507, QT_TRANSLATE_NOOP("text", "The sign-on is only valid together with a password change.")},
    {15508, QT_TRANSLATE_NOOP("text", "The transaction is not authorised.")},
    {15510, QT_TRANSLATE_NOOP("text", "The bank did not accept this program's client identifier.")},
    {15511, QT_TRANSLATE_NOOP("text", "The bank reported an error with its security questions.")},
    {15512, QT_TRANSLATE_NOOP("text", "The bank needs an authentication token.")},
    {15513, QT_TRANSLATE_NOOP("text", "The authentication token is not valid.")},
    {16500, QT_TRANSLATE_NOOP("text", "The message may not contain HTML.")},
    {16501, QT_TRANSLATE_NOOP("text", "The bank does not know the message's recipient.")},
    {16502, QT_TRANSLATE_NOOP("text", "The address is not valid.")},
    {16503, QT_TRANSLATE_NOOP("text", "The bank could not get the address.")},
};

// Gives the lookup form of the array. The hash stores the untranslated literals rather than
// translated strings, so a translator installed after the first call still takes effect.
const QHash<qint64, const char*>& ofxStatusTextTable()
{
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe. The hash is const afterwards, so concurrent lookups need no
    // lock.
    static const QHash<qint64, const char*> table = [] {
        QHash<qint64, const char*> built;
        // Inserting a code that is already present replaces its text, so if a code were listed
        // twice the later row would win. Keep the codes in the array unique.
        for (const OFXStatusText& entry : ofxStatusTexts)
            built.insert(entry.code, entry.text);
        return built;
    }();
    return table;
}

// Every code here also has a text in the table above. The list repeats the one in the header's
// comment on orvcIsFatalSignonStatus, so change both together. Neighbours such as 15503 to 15508
// are left out, and so is the client's own -100.
constexpr qint64 ofxFatalSignonCodes[] = {2000, 2021, 3000, 3001, 15000, 15500, 15501, 15502, 15510, 15511, 15512, 15513};

} // namespace

// Never returns an error for an unknown code: 2003 gives the sentence about the account that was
// not found, while 2013, which has no row, gives the generic text ending in "(code 2013)".
QString ORVCOFXServiceError::descriptionForStatusCode(qint64 code)
{
    // The nullptr default tells a missing code from a listed one. The context "text" must equal
    // the one in the QT_TRANSLATE_NOOP rows, because the translation is looked up by context and
    // source text together.
    if (const char* text = ofxStatusTextTable().value(code, nullptr))
        return QCoreApplication::translate("text", text);
    // The number is filled in after translating. The catalogue holds the sentence with its %1, so
    // a string that already contained the number would find no translation.
    return QCoreApplication::translate("text", "The bank's server reported an error (code %1).").arg(code);
}

// The code is stored as given and not judged, so 0 also yields an error object, with the text for
// success. Callers decide beforehand whether a status is a failure.
orv::Error orvcErrorForOFXStatus(qint64 code, const QString& message)
{
    // Trimming comes before the emptiness test, so a message of blanks or line breaks counts as no
    // message and falls back to the code's text.
    const QString serverMessage = message.trimmed();
    // A server message is passed on in the server's language, without translation. It hides the
    // table's text, but the code stays in the error for the checks below.
    const QString description = serverMessage.isEmpty() ? ORVCOFXServiceError::descriptionForStatusCode(code) : serverMessage;
    return orv::Error(ORVCOFXServiceErrorDomain, code, {{orv::NSLocalizedDescriptionKey, description}});
}

// Narrower than orvcIsFatalSignonStatus: 15500 satisfies both checks, whereas 15502 satisfies only
// the other one.
bool orvcIsOFXSignonInvalidError(const orv::Error& error)
{
    return error.is(ORVCOFXServiceErrorDomain, ORVCOFXStatusSignonInvalid);
}

bool orvcIsFatalSignonStatus(const orv::Error& error)
{
    // The domain must be compared first, since codes are only meaningful within one: an error of
    // another domain that happens to carry the code 2000 is not a sign-on failure.
    if (error.domain() != ORVCOFXServiceErrorDomain)
        return false;
    // A linear search is enough for a dozen codes, and the order of the list does not matter.
    for (const qint64 code : ofxFatalSignonCodes) {
        if (error.code() == code)
            return true;
    }
    return false;
}
