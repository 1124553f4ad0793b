#pragma once
// The OFX exchanges with an institution's server. Every class method writes one request with
// the given writer (replacing the writer's message requests), posts it over HTTPS as
// "application/x-ofx", reads the answer and makes errors of its statuses: a sign-on status of
// severity ERROR first, then the request's transaction status, as ORVCOFXServiceErrorDomain
// errors. Transport failures stay in NSURLErrorDomain as the URL session reports them; an
// answer that is not OFX with a non-2xx status is NSURLErrorDomain -1011 with "statusCode".
//
// Synchronous on the caller's thread, which must not be the main thread. One process-wide lock
// serialises every exchange, with a pause before each send; every exchange has a time limit.

#include "BankServices/OFX/ORVCOFXAccount.h"
#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Milliseconds to wait before each send (integer; 500 when not set, 0 allowed).
inline const QString ORVCOFXRequestPauseDefault = QStringLiteral("ORVCOFXRequestPause");
// Seconds an exchange may go without data before it fails (number; 60 when not positive).
inline const QString ORVCOFXRequestTimeoutDefault = QStringLiteral("ORVCOFXRequestTimeout");

// NSURLErrorDomain code of an answer that is neither OFX nor a success.
inline constexpr qint64 ORVCOFXURLErrorBadServerResponse = -1011;
// NSURLErrorDomain code of a server address that is not https.
inline constexpr qint64 ORVCOFXURLErrorInsecureServer = -1022;

class ORVCOFXServiceRequestConnection {
public:
    // One exchange of the writer's request as it stands. The answer read, or none with the
    // transport, HTTP or reader error. Statuses inside the answer are not looked at.
    static ORVCOFXServiceResponseRef sendServiceRequest(const QUrl& server, const ORVCOFXServiceRequestTransformer& writer,
                                                        QByteArray* answerData, orv::Error* error);

    // The server's profile, read with an anonymous sign-on when the writer has no credentials.
    // Answers from the cache when the same profile URL, ORG and FID were read in the last day.
    static ORVCOFXServiceProfileRef retrieveProfileAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                            orv::Error* error);
    // The user's accounts at the institution (account-information request).
    static std::optional<QList<ORVCOFXAccountRef>> retrieveAccountsAtServer(const QUrl& server,
                                                                           ORVCOFXServiceRequestTransformer& writer,
                                                                           orv::Error* error);
    // Probes of one described account by a statement request: an account of that kind with the
    // statement's currency and balances (and positions), numbered as given; none with the error.
    static ORVCOFXAccountRef retrieveBankAccountWithNumber(const QString& accountNumber, qint32 type, const QString& routingNumber,
                                                           const QString& branchId, const QString& accountKey, const QUrl& server,
                                                           ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    static ORVCOFXAccountRef retrieveCreditCardAccountWithNumber(const QString& accountNumber, const QString& accountKey,
                                                                 const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                 orv::Error* error);
    static ORVCOFXAccountRef retrieveInvestmentAccountWithNumber(const QString& accountNumber, const QString& brokerId,
                                                                 const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                 orv::Error* error);
    // The statement of the account since the start. Unless exact, the start becomes the start of
    // the GMT day of the earlier of start and now, minus 3 days. The account's balances and
    // positions are updated from the statement.
    static ORVCOFXStatementRef retrieveLatestTransactionsForAccount(const ORVCOFXAccountRef& account, const orv::Date& startDate,
                                                                    bool exact, const QUrl& server,
                                                                    ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // The same for the account a statement describes.
    static ORVCOFXStatementRef retrieveLatestTransactionsForStatement(const ORVCOFXStatementRef& statement,
                                                                      const orv::Date& startDate, bool exact, const QUrl& server,
                                                                      ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // A sign-on-only request: true, or false with the error.
    static bool validateUserAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // A password change (PINCHRQ): true, or false with the error.
    static bool submitNewSignonPassword(const QString& newPassword, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                        orv::Error* error);

    // The DTSTART of a download (see retrieveLatestTransactionsForAccount).
    static orv::Date downloadStartDate(const orv::Date& startDate, bool exact, const orv::Date& now);

    // For tests: the profile cache's folder (the application's cache folder when empty) and the
    // clock of the cache and of download starts (the system clock when empty).
    static void setProfileCacheDirectory(const QString& directory);
    static QString profileCacheDirectory();
    static void setClock(std::function<orv::Date()> clock);
};
