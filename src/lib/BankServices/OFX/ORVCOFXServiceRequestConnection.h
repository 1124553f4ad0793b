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
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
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

class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceRequestConnection {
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
    static std::optional<QList<ORVCOFXAccountRef>> retrieveAccountsAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                            orv::Error* error);
    // Probes of one described account by a statement request: an account of that kind with the
    // statement's currency and balances (and positions), numbered as given; none with the error.
    static ORVCOFXAccountRef retrieveBankAccountWithNumber(const QString& accountNumber, qint32 type, const QString& routingNumber,
                                                           const QString& branchId, const QString& accountKey, const QUrl& server,
                                                           ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    static ORVCOFXAccountRef retrieveCreditCardAccountWithNumber(const QString& accountNumber, const QString& accountKey,
                                                                 const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                                 orv::Error* error);
    static ORVCOFXAccountRef retrieveInvestmentAccountWithNumber(const QString& accountNumber, const QString& brokerId, const QUrl& server,
                                                                 ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // The statement of the account since the start. Unless exact, the start becomes the start of
    // the GMT day of the earlier of start and now, minus 3 days. The account's balances and
    // positions are updated from the statement.
    static ORVCOFXStatementRef retrieveLatestTransactionsForAccount(const ORVCOFXAccountRef& account, const orv::Date& startDate,
                                                                    bool exact, const QUrl& server,
                                                                    ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // The same for the account a statement describes.
    static ORVCOFXStatementRef retrieveLatestTransactionsForStatement(const ORVCOFXStatementRef& statement, const orv::Date& startDate,
                                                                      bool exact, const QUrl& server,
                                                                      ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // A sign-on-only request: true, or false with the error.
    static bool validateUserAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // A password change (PINCHRQ): true, or false with the error.
    static bool submitNewSignonPassword(const QString& newPassword, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                        orv::Error* error);

    // Bill payment. Each call is one exchange: the writer's requests are replaced by one request
    // inside the synchronisation request for the payee list or the payer account (with the
    // option: 1 TOKEN with the token, "0" when none; 2 TOKENONLY; any other REFRESH). It answers
    // the answer's synchronisation responses (payee list, payments, payment models, payment
    // mail, in that order), or none when no answer was read; *transactionId is the TRNUID sent.
    // The error is the sign-on's, else the sent transaction's, else the transport's; it is also
    // logged. An answer that was read keeps its responses when an error comes with it.
    using PaymentResponses = std::optional<QList<ORVCOFXSynchronizedResponseRef>>;
    static PaymentResponses submitAddPayee(const ORVCOFXPayeeAddressRef& payeeAddress, const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                                           const QStringList& accountNumbers, qint32 syncOption, const QString& token, const QUrl& server,
                                           ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error);
    // For the payment information's payer account.
    static PaymentResponses submitAddPayment(const ORVCOFXPaymentInfoRef& paymentInfo, qint32 syncOption, const QString& token,
                                             const QUrl& server, ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                             orv::Error* error);
    // NINSTS only when the total is given; INITIALAMT and FINALAMT only when set.
    static PaymentResponses submitAddPaymentModelForPayment(const ORVCOFXPaymentInfoRef& paymentInfo, std::optional<qint64> totalPayments,
                                                            qint32 frequency, qint32 syncOption, const QString& token, const QUrl& server,
                                                            ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                                            orv::Error* error,
                                                            std::optional<orv::Decimal> firstPaymentAmount = std::nullopt,
                                                            std::optional<orv::Decimal> finalPaymentAmount = std::nullopt);
    static PaymentResponses submitCancelPaymentModelWithId(const QString& paymentModelId, const ORVCOFXBankAccountInfo& account,
                                                           qint32 syncOption, const QString& token, const QUrl& server,
                                                           ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                                           orv::Error* error);
    static PaymentResponses submitCancelPaymentWithId(const QString& paymentId, const ORVCOFXBankAccountInfo& account, qint32 syncOption,
                                                      const QString& token, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                      QString* transactionId, orv::Error* error);
    static PaymentResponses submitDeletePayeeWithListId(const QString& payeeListId, qint32 syncOption, const QString& token,
                                                        const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                        QString* transactionId, orv::Error* error);
    static PaymentResponses submitModifyPayeeWithListId(const QString& payeeListId, const ORVCOFXPayeeAddressRef& payeeAddress,
                                                        const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                                                        const QStringList& accountNumbers, qint32 syncOption, const QString& token,
                                                        const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                        QString* transactionId, orv::Error* error);
    static PaymentResponses submitModifyPaymentModelWithId(const QString& paymentModelId, const ORVCOFXPaymentInfoRef& paymentInfo,
                                                           std::optional<qint64> totalPayments, qint32 frequency, qint32 syncOption,
                                                           const QString& token, const QUrl& server,
                                                           ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                                           orv::Error* error);
    static PaymentResponses submitModifyPaymentWithId(const QString& paymentId, const ORVCOFXPaymentInfoRef& paymentInfo, qint32 syncOption,
                                                      const QString& token, const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                      QString* transactionId, orv::Error* error);
    // The payee list alone: its synchronisation response, or none with the error (logged).
    static ORVCOFXPayeeSyncResponseRef syncPayeeListWithOption(qint32 syncOption, const QString& payeeToken, const QUrl& server,
                                                               ORVCOFXServiceRequestTransformer& writer, orv::Error* error);
    // The payments and payment models of the account in one exchange: the answer's
    // synchronisation responses (payments, payment models, payment mail), or none with the error.
    static PaymentResponses syncScheduledPaymentsForAccount(const ORVCOFXBankAccountInfo& account, qint32 syncOption,
                                                            const QString& paymentToken, const QString& paymentModelToken,
                                                            const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                                            orv::Error* error);

    // The DTSTART of a download (see retrieveLatestTransactionsForAccount).
    static orv::Date downloadStartDate(const orv::Date& startDate, bool exact, const orv::Date& now);

    // For tests: the profile cache's folder (the application's cache folder when empty) and the
    // clock of the cache and of download starts (the system clock when empty).
    static void setProfileCacheDirectory(const QString& directory);
    static QString profileCacheDirectory();
    static void setClock(std::function<orv::Date()> clock);
};
