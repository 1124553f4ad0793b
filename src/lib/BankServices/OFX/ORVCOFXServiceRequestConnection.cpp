/*
 * Sends OFX requests to a bank's server over HTTPS and turns the answers into profiles, accounts,
 * statements and payment responses. A typical method empties the caller's writer, adds its own
 * request and passes it to an exchange helper, which calls sendServiceRequest and then looks at
 * the sign-on status before the transaction's. Requests leave through sendServiceRequest alone,
 * one at a time for the whole process. The cache directory and the clock are process-wide settings
 * under a separate mutex. The writer is changed without a lock, so two threads must not share one.
 */
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"

#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "Foundation/Network/URLResponse.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>
#include <QXmlStreamReader>

namespace {

constexpr qint64 ORVCOFXDefaultPauseMilliseconds = 500;
constexpr double ORVCOFXDefaultTimeoutSeconds = 60.0;
constexpr double ORVCOFXProfileCacheLifetimeSeconds = 24 * 60 * 60;

// Every exchange of the process goes through this lock (some servers refuse overlapping sign-ons).
QMutex& ORVCOFXExchangeMutex()
{
    static QMutex mutex;
    return mutex;
}

// Settings shared by all connections; the mutex guards both fields. An empty directory and an
// empty function stand for the defaults, which are worked out when the setting is read.
struct ORVCOFXConnectionState {
    QMutex mutex;
    QString cacheDirectory;
    std::function<orv::Date()> clock;
};

ORVCOFXConnectionState& ORVCOFXConnectionSettings()
{
    static ORVCOFXConnectionState state;
    return state;
}

orv::Date ORVCOFXConnectionNow()
{
    ORVCOFXConnectionState& state = ORVCOFXConnectionSettings();
    QMutexLocker locker(&state.mutex);
    // The clock runs while the lock is held, so an installed clock must not call setClock,
    // setProfileCacheDirectory or profileCacheDirectory: the mutex is not recursive and the call
    // would wait for itself.
    return state.clock ? state.clock() : orv::Date::now();
}

// Lets callers pass null when they do not want the error. An existing value is overwritten, so the
// last error set is the one the caller sees.
void ORVCOFXConnectionSetError(orv::Error* error, const orv::Error& value)
{
    if (error)
        *error = value;
}

// The STATUS of the first transaction aggregate of that name in the answer (none when absent).
std::optional<ORVCOFXStatus> ORVCOFXTransactionStatusIn(const QByteArray& answer, const QString& transactionName)
{
    const auto xml = ORVCOFXServiceResponse::readableOFXXML(answer);
    if (!xml)
        return std::nullopt;
    QXmlStreamReader reader(*xml);
    // The names of the open elements, outermost first. The checks below look only at its end, so
    // the depth at which the transaction sits in the document does not matter.
    QStringList path;
    QString text;
    std::optional<ORVCOFXStatus> status;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path.append(reader.name().toString());
            // Text is cleared at each start and each end tag, so at an end tag it holds only what
            // came since the last tag: for a leaf, its own value, and for an aggregate, the white
            // space after its last child.
            text.clear();
            if (!status && path.size() >= 2 && path.last() == u"STATUS" && path.at(path.size() - 2) == transactionName)
                status = ORVCOFXStatus{};
        } else if (token == QXmlStreamReader::Characters) {
            // The reader may deliver one value in several pieces, so they are joined until the end
            // tag.
            text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            // Takes only direct children of the wanted STATUS. With the name PROFTRNRS, a path
            // ending in PROFTRNRS, STATUS, CODE matches, while the CODE of the sign-on's STATUS
            // has another grandparent and is passed over.
            if (status && path.size() >= 3 && path.at(path.size() - 2) == u"STATUS" && path.at(path.size() - 3) == transactionName) {
                const QString value = text.trimmed();
                if (path.last() == u"CODE") {
                    bool ok = false;
                    const qint64 code = value.toLongLong(&ok);
                    // A CODE that is not a whole number leaves the status with its initial code;
                    // empty SEVERITY and MESSAGE values below are likewise ignored.
                    if (ok)
                        status->code = code;
                } else if (path.last() == u"SEVERITY" && !value.isEmpty()) {
                    status->severity = value;
                } else if (path.last() == u"MESSAGE" && !value.isEmpty()) {
                    status->message = value;
                }
            }
            // Must come before the path is shortened, since it needs the closing element still at
            // the end. Returning here means that a later transaction of the same name cannot
            // change the result.
            if (path.size() >= 2 && path.last() == u"STATUS" && path.at(path.size() - 2) == transactionName)
                return status;
            path.removeLast();
            text.clear();
        }
    }
    // Reached when no such STATUS was closed: the result is then empty, or holds what had been
    // read when the XML broke off inside it.
    return status;
}

// The sign-on's error, else the transaction's; null when neither failed.
orv::Error ORVCOFXStatusError(const ORVCOFXServiceResponse& response, const std::optional<ORVCOFXStatus>& transaction)
{
    // The sign-on comes first, so when both failed the caller learns of the refused sign-on and
    // not of the transaction that failed with it.
    if (response.signonStatus().isError())
        return response.signonStatus().error();
    if (transaction && transaction->isError())
        return transaction->error();
    return {};
}

// For answers whose statuses report no failure but which lack the part asked for. Without it the
// caller would get an empty result and no reason.
orv::Error ORVCOFXMissingAnswerError(const QString& what)
{
    return orvcErrorForOFXStatus(ORVCOFXStatusUnspecifiedError, QStringLiteral("The bank's server sent no %1 in its answer.").arg(what));
}

// Sends the writer's request and checks the sign-on and the named transaction's status.
ORVCOFXServiceResponseRef ORVCOFXExchange(const QUrl& server, const ORVCOFXServiceRequestTransformer& writer,
                                          const QString& transactionName, QByteArray* answer, orv::Error* error)
{
    QByteArray data;
    const ORVCOFXServiceResponseRef response = ORVCOFXServiceRequestConnection::sendServiceRequest(server, writer, &data, error);
    if (!response)
        return nullptr;
    // An empty name skips this check: the caller then either sent a sign-on alone or examines the
    // transaction's status itself in the parsed response. A named transaction without a STATUS is
    // not an error here.
    const std::optional<ORVCOFXStatus> status =
        transactionName.isEmpty() ? std::nullopt : ORVCOFXTransactionStatusIn(data, transactionName);
    if (const orv::Error statusError = ORVCOFXStatusError(*response, status)) {
        ORVCOFXConnectionSetError(error, statusError);
        return nullptr;
    }
    // Written only once the statuses have passed, so a caller never receives the bytes of a
    // refused request, and the profile cache never stores them.
    if (answer)
        *answer = data;
    return response;
}

// The statement of the first statement answer, after its status.
ORVCOFXStatementRef ORVCOFXStatementExchange(const QUrl& server, ORVCOFXServiceRequestTransformer& writer,
                                             const ORVCOFXMessageRequest& request, orv::Error* error)
{
    // The writer may still hold requests of an earlier call. They would be sent again, and their
    // answers could come first, where the code below expects the statement just asked for.
    writer.removeAllRequests();
    writer.addRequest(request);
    const ORVCOFXServiceResponseRef response = ORVCOFXExchange(server, writer, {}, nullptr, error);
    if (!response)
        return nullptr;
    if (response->statementTransactionResponses().isEmpty()) {
        ORVCOFXConnectionSetError(error, ORVCOFXMissingAnswerError(QStringLiteral("statement")));
        return nullptr;
    }
    // One statement request was sent, so the first answer is the one that belongs to it.
    const auto& transaction = response->statementTransactionResponses().first();
    // Tested before the statement itself, because a refused request normally carries no statement;
    // the other order would replace the bank's reason with the general message about a missing
    // answer.
    if (const orv::Error transactionError = transaction->transactionError()) {
        ORVCOFXConnectionSetError(error, transactionError);
        return nullptr;
    }
    if (!transaction->statement()) {
        ORVCOFXConnectionSetError(error, ORVCOFXMissingAnswerError(QStringLiteral("statement")));
        return nullptr;
    }
    return transaction->statement();
}

// Copies a statement's balances (and positions) onto an account description.
void ORVCOFXCopyBalances(const ORVCOFXStatementRef& statement, ORVCOFXAccount& account)
{
    // A currency the account already has is kept; the balances below are overwritten each time.
    if (account.currencyCode().isEmpty())
        account.setCurrencyCode(statement->currencyCode());
    if (const auto bankStatement = std::dynamic_pointer_cast<ORVCOFXBankStatement>(statement)) {
        account.setAccountBalance(bankStatement->ledgerBalance());
        // The statement's class picks the branch and the account's class is tested on its own. If
        // the two differ, only the general balance is set and the kind's own field is left alone.
        if (auto* bank = dynamic_cast<ORVCOFXBankAccount*>(&account))
            bank->setAvailableBalance(bankStatement->availableBalance());
    } else if (const auto cardStatement = std::dynamic_pointer_cast<ORVCOFXCreditCardStatement>(statement)) {
        account.setAccountBalance(cardStatement->ledgerBalance());
        if (auto* card = dynamic_cast<ORVCOFXCreditCardAccount*>(&account))
            card->setAvailableBalance(cardStatement->availableBalance());
    } else if (const auto investmentStatement = std::dynamic_pointer_cast<ORVCOFXInvestmentStatement>(statement)) {
        // An investment account's balance is its cash alone; the value of its holdings is found in
        // the positions.
        account.setAccountBalance(investmentStatement->cashBalance());
        if (auto* investment = dynamic_cast<ORVCOFXInvestmentAccount*>(&account))
            investment->setPositions(investmentStatement->positions());
    }
}

QString ORVCOFXProfileCachePath(const QUrl& server, const ORVCOFXServiceRequestTransformer& writer)
{
    // The line breaks keep the parts apart: without them ORG "AB" with FID "1" and ORG "A" with
    // FID "B1" would share a file. The user is not part of the key, so all users of the same
    // server, ORG and FID share one cached profile.
    const QByteArray key = server.toString(QUrl::FullyEncoded).toUtf8() + '\n' + writer.org().toUtf8() + '\n' + writer.fid().toUtf8();
    // Hashing gives a name of fixed length made of hexadecimal digits, whatever characters the
    // address or the ORG contains.
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) + QStringLiteral(".ofxprofile");
    return QDir(ORVCOFXServiceRequestConnection::profileCacheDirectory()).filePath(name);
}

// The cached answer's bytes when it was fetched within the last day; the first line holds the
// fetch time in seconds since 1970.
std::optional<QByteArray> ORVCOFXReadProfileCache(const QString& path, const orv::Date& now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is bounded so that an oversized file cannot fill memory; the extra 64 bytes leave
    // room for the line with the fetch time.
    const QByteArray contents = file.read(ORVCOFXServiceResponse::maximumResponseSize() + 64);
    const qsizetype lineEnd = contents.indexOf('\n');
    // Covers both a file without a line break (-1) and one whose first line is empty (0). Either
    // way there is no fetch time to judge by, and the profile is fetched again.
    if (lineEnd <= 0)
        return std::nullopt;
    bool ok = false;
    const double fetched = contents.left(lineEnd).toDouble(&ok);
    // A file stamped 1000.000 is used up to, but not including, 87400, when its age reaches 86400
    // seconds. A negative age means that the clock was set back since the file was written; such a
    // file is refused, or it could stay in use far longer than a day.
    const double age = now.timeIntervalSince1970() - fetched;
    if (!ok || age < 0 || age >= ORVCOFXProfileCacheLifetimeSeconds)
        return std::nullopt;
    return contents.mid(lineEnd + 1);
}

// Failures are silent because the cache is only a shortcut: the caller already holds the profile,
// and the next call simply fetches it again.
void ORVCOFXWriteProfileCache(const QString& path, const orv::Date& now, const QByteArray& answer)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // The data goes to a temporary file that takes the final name only at commit, so a crash or a
    // full disk leaves the earlier file in place and a reader never meets half an answer. A failed
    // write makes commit fail as well.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArray::number(now.timeIntervalSince1970(), 'f', 3) + '\n');
    file.write(answer);
    file.commit();
}

} // namespace

// An empty directory brings back the default. Files in the former directory are neither moved nor
// deleted.
void ORVCOFXServiceRequestConnection::setProfileCacheDirectory(const QString& directory)
{
    ORVCOFXConnectionState& state = ORVCOFXConnectionSettings();
    QMutexLocker locker(&state.mutex);
    state.cacheDirectory = directory;
}

QString ORVCOFXServiceRequestConnection::profileCacheDirectory()
{
    ORVCOFXConnectionState& state = ORVCOFXConnectionSettings();
    QMutexLocker locker(&state.mutex);
    if (!state.cacheDirectory.isEmpty())
        return state.cacheDirectory;
    // The location depends on the application's name as Qt knows it, so that name must be set
    // before the first profile is looked up, or the cache ends up in another directory.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/OFXProfiles");
}

// Replaces the time used for cache ages and for statement start dates; an empty function returns
// to the system time. The pause and the timeout of an exchange do not follow this clock.
void ORVCOFXServiceRequestConnection::setClock(std::function<orv::Date()> clock)
{
    ORVCOFXConnectionState& state = ORVCOFXConnectionSettings();
    QMutexLocker locker(&state.mutex);
    state.clock = std::move(clock);
}

// Returns a response whenever the answer reads as OFX, even if the bank refused the sign-on or a
// transaction. A non-null result is therefore not yet a success, and callers must check the
// statuses. The call blocks its thread for the wait on other exchanges, the pause and the
// transfer, so it does not belong on a user interface thread.
ORVCOFXServiceResponseRef ORVCOFXServiceRequestConnection::sendServiceRequest(const QUrl& server,
                                                                              const ORVCOFXServiceRequestTransformer& writer,
                                                                              QByteArray* answerData, orv::Error* error)
{
    // The sign-on carries the password: never in the clear.
    if (!server.isValid() || server.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || server.host().isEmpty()) {
        ORVCOFXConnectionSetError(error,
                                  orv::Error::make(orv::NSURLErrorDomain, ORVCOFXURLErrorInsecureServer,
                                                   QStringLiteral("The bank's server address is not a secure (https) address.")));
        return nullptr;
    }
    // The body is built before the lock is taken, so a request that cannot be written fails at
    // once, without the pause and without holding up others.
    const std::optional<QByteArray> body = writer.serviceRequestData(error);
    if (!body)
        return nullptr;

    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    // The setting is fetched as an object first to tell a missing value from 0: missing means 500
    // ms, 0 means no pause, and a negative value is raised to 0. The timeout has no such case, and
    // there 0 or less gives 60 seconds.
    const QVariant pauseSetting = defaults.objectForKey(ORVCOFXRequestPauseDefault);
    const qint64 pause =
        pauseSetting.isValid() ? qMax<qint64>(0, defaults.integerForKey(ORVCOFXRequestPauseDefault)) : ORVCOFXDefaultPauseMilliseconds;
    const double timeoutSetting = defaults.doubleForKey(ORVCOFXRequestTimeoutDefault);

    orv::URLRequest request(server);
    request.httpMethod = "POST";
    request.setValue("application/x-ofx", "Content-Type");
    request.setValue("application/x-ofx", "Accept");
    request.httpBody = *body;
    request.timeoutInterval = timeoutSetting > 0 ? timeoutSetting : ORVCOFXDefaultTimeoutSeconds;
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    // A redirected POST would carry the password to another host.
    request.followsRedirects = false;

    std::optional<orv::URLResponse> urlResponse;
    orv::Error sendError;
    std::optional<QByteArray> answer;
    {
        // The pause is taken under the lock, so it also separates requests from different threads.
        // With three callers arriving together and a pause of 500 ms, the third waits for two
        // pauses and two exchanges before its own pause begins.
        QMutexLocker locker(&ORVCOFXExchangeMutex());
        if (pause > 0)
            QThread::msleep(static_cast<unsigned long>(pause));
        // Both log calls stay inside the lock so that a request and its answer are logged
        // together, with no other exchange's entries between them.
        ORVCOFXProtocolLog::append(QStringLiteral("request"), server, 0, *body);
        answer = ORVFURLSession::sendRequest(request, &urlResponse, &sendError);
        // Without an answer the entry holds the description of the transport error instead, and
        // status 0 stands for no HTTP response.
        ORVCOFXProtocolLog::append(QStringLiteral("answer"), server, urlResponse ? urlResponse->statusCode : 0,
                                   answer.value_or(sendError ? sendError.localizedDescription().toUtf8() : QByteArray()));
    }
    // A transport error ends the call before anything is parsed, even if some bytes had arrived.
    if (sendError) {
        ORVCOFXConnectionSetError(error, sendError);
        return nullptr;
    }
    const int status = urlResponse ? urlResponse->statusCode : 0;
    const QByteArray data = answer.value_or(QByteArray());

    // An answer that reads as OFX carries its own statuses, whatever the HTTP status.
    orv::Error readError;
    const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processOFX(data, &readError);
    if (response) {
        if (answerData)
            *answerData = data;
        return response;
    }
    // Status 0, when no HTTP response was given, also ends here. An unreadable answer with a
    // status from 200 to 299 falls through to the reader's error, which says more than the HTTP
    // status would.
    if (status < 200 || status > 299) {
        ORVCOFXConnectionSetError(error,
                                  orv::Error(orv::NSURLErrorDomain, ORVCOFXURLErrorBadServerResponse,
                                             {{QStringLiteral("statusCode"), status},
                                              {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)},
                                              {orv::NSLocalizedDescriptionKey,
                                               QStringLiteral("The bank's server answered with an error (HTTP %1).").arg(status)}}));
        return nullptr;
    }
    ORVCOFXConnectionSetError(error, readError);
    return nullptr;
}

// Answers from the cache when it can, and then neither the network nor the writer's requests are
// touched; a hit therefore says nothing about whether the user's password is still accepted.
ORVCOFXServiceProfileRef
ORVCOFXServiceRequestConnection::retrieveProfileAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer, orv::Error* error)
{
    const QString cachePath = ORVCOFXProfileCachePath(server, writer);
    // Taken once, for judging the cached file and for stamping the new one. The stamp is thus the
    // time before the exchange, so a slow server makes the entry expire slightly early and not
    // late.
    const orv::Date now = ORVCOFXConnectionNow();
    if (const auto cached = ORVCOFXReadProfileCache(cachePath, now)) {
        // Read like any answer from outside: a damaged file is fetched again.
        if (const auto profile = ORVCOFXServiceProfile::profileFromResponseData(*cached))
            return profile;
    }

    writer.removeAllRequests();
    writer.addRequest(ORVCOFXMessageRequest::profile());
    QByteArray answer;
    if (!ORVCOFXExchange(server, writer, QStringLiteral("PROFTRNRS"), &answer, error))
        return nullptr;
    ORVCOFXServiceProfileRef profile = ORVCOFXServiceProfile::profileFromResponseData(answer, error);
    // Only an answer that gave a profile is stored. The raw bytes are kept and go through the same
    // parser on the next call, so a cached and a fresh profile are read alike.
    if (profile)
        ORVCOFXWriteProfileCache(cachePath, now, answer);
    return profile;
}

// No value means that the exchange failed and the error is set; an empty list is a success in
// which the server named no accounts.
std::optional<QList<ORVCOFXAccountRef>>
ORVCOFXServiceRequestConnection::retrieveAccountsAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer, orv::Error* error)
{
    writer.removeAllRequests();
    writer.addRequest(ORVCOFXMessageRequest::accountInformation());
    const ORVCOFXServiceResponseRef response = ORVCOFXExchange(server, writer, QStringLiteral("ACCTINFOTRNRS"), nullptr, error);
    if (!response)
        return std::nullopt;
    return response->accounts();
}

// Checks an account typed in by hand by asking for its statement. The start date is now, since the
// balances are wanted and not past transactions. The numbers and the type in the result are the
// caller's own; only the currency and the balances come from the bank.
ORVCOFXAccountRef ORVCOFXServiceRequestConnection::retrieveBankAccountWithNumber(const QString& accountNumber, qint32 type,
                                                                                 const QString& routingNumber, const QString& branchId,
                                                                                 const QString& accountKey, const QUrl& server,
                                                                                 ORVCOFXServiceRequestTransformer& writer,
                                                                                 orv::Error* error)
{
    ORVCOFXBankAccountInfo info;
    info.setAccountType(type);
    info.setAccountNumber(accountNumber);
    info.setRoutingNumber(routingNumber);
    info.setBranchId(branchId);
    info.setAccountKey(accountKey);
    const auto statement =
        ORVCOFXStatementExchange(server, writer, ORVCOFXMessageRequest::bankStatement(info, ORVCOFXConnectionNow()), error);
    if (!statement)
        return nullptr;
    // The name stays empty because a statement supplies none here, and the account counts as
    // active because the bank has just answered for it.
    auto account = std::make_shared<ORVCOFXBankAccount>(QString(), ORVCOFXServiceStatusActive, statement->currencyCode(), type,
                                                        accountNumber, routingNumber, branchId, accountKey);
    ORVCOFXCopyBalances(statement, *account);
    return account;
}

// Works as for a bank account, with the card number and account key as the only identification.
// Null means that the bank refused the request or sent no statement, and the error says which.
ORVCOFXAccountRef ORVCOFXServiceRequestConnection::retrieveCreditCardAccountWithNumber(const QString& accountNumber,
                                                                                       const QString& accountKey, const QUrl& server,
                                                                                       ORVCOFXServiceRequestTransformer& writer,
                                                                                       orv::Error* error)
{
    const auto statement = ORVCOFXStatementExchange(
        server, writer, ORVCOFXMessageRequest::creditCardStatement(accountNumber, accountKey, ORVCOFXConnectionNow()), error);
    if (!statement)
        return nullptr;
    auto account = std::make_shared<ORVCOFXCreditCardAccount>(QString(), ORVCOFXServiceStatusActive, statement->currencyCode(),
                                                              accountNumber, accountKey);
    ORVCOFXCopyBalances(statement, *account);
    return account;
}

// Here the broker id takes the place of the routing data. The copied balances include the
// positions, so the new account already lists its holdings.
ORVCOFXAccountRef ORVCOFXServiceRequestConnection::retrieveInvestmentAccountWithNumber(const QString& accountNumber,
                                                                                       const QString& brokerId, const QUrl& server,
                                                                                       ORVCOFXServiceRequestTransformer& writer,
                                                                                       orv::Error* error)
{
    const auto statement = ORVCOFXStatementExchange(
        server, writer, ORVCOFXMessageRequest::investmentStatement(accountNumber, brokerId, ORVCOFXConnectionNow()), error);
    if (!statement)
        return nullptr;
    auto account = std::make_shared<ORVCOFXInvestmentAccount>(QString(), ORVCOFXServiceStatusActive, statement->currencyCode(), 0, 0,
                                                              accountNumber, brokerId);
    ORVCOFXCopyBalances(statement, *account);
    return account;
}

// Turns the date a caller has into the one to ask for. Unless it must be exact, the start moves
// back to midnight UTC and then three more days: 15:30 UTC on the 10th becomes 00:00 UTC on the
// 7th. The overlap catches transactions that the bank posts late, so callers must expect some they
// already have.
orv::Date ORVCOFXServiceRequestConnection::downloadStartDate(const orv::Date& startDate, bool exact, const orv::Date& now)
{
    if (exact)
        return startDate;
    // A start in the future is replaced by now before rounding; an exact date is returned above
    // unchanged, even when it lies ahead.
    const orv::Date earlier = startDate.timeIntervalSince(now) < 0 ? startDate : now;
    const QDateTime utc = earlier.toQDateTime().toUTC();
    const QDateTime dayStart(utc.date(), QTime(0, 0), QTimeZone::utc());
    return orv::Date::fromQDateTime(dayStart.addDays(-3));
}

// Downloads a statement and, on success, also updates the balances of the account object passed
// in, which the caller shares. On failure the account keeps its earlier balances.
ORVCOFXStatementRef ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(const ORVCOFXAccountRef& account,
                                                                                          const orv::Date& startDate, bool exact,
                                                                                          const QUrl& server,
                                                                                          ORVCOFXServiceRequestTransformer& writer,
                                                                                          orv::Error* error)
{
    if (!account) {
        ORVCOFXConnectionSetError(error,
                                  orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError,
                                                   QStringLiteral("No account was given for the download.")));
        return nullptr;
    }
    const orv::Date start = downloadStartDate(startDate, exact, ORVCOFXConnectionNow());
    ORVCOFXMessageRequest request;
    // The casts below are unchecked and rely on the kind matching the object's class. A new
    // account class must therefore report a kind of its own and get its own case here.
    switch (account->accountKind()) {
    case ORVCOFXAccountKindBank: {
        const auto& bank = static_cast<const ORVCOFXBankAccount&>(*account);
        request = ORVCOFXMessageRequest::bankStatement(*bank.bankAccountInfo(), start);
        break;
    }
    case ORVCOFXAccountKindCreditCard:
        request = ORVCOFXMessageRequest::creditCardStatement(account->accountNumber(),
                                                             static_cast<const ORVCOFXCreditCardAccount&>(*account).accountKey(), start);
        break;
    case ORVCOFXAccountKindInvestment:
        request = ORVCOFXMessageRequest::investmentStatement(account->accountNumber(),
                                                             static_cast<const ORVCOFXInvestmentAccount&>(*account).brokerId(), start);
        break;
    // Other kinds are refused before anything is sent, because there is no statement request to
    // make for them.
    default:
        ORVCOFXConnectionSetError(error,
                                  orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError,
                                                   QStringLiteral("Transactions of this kind of account cannot be downloaded.")));
        return nullptr;
    }
    const auto statement = ORVCOFXStatementExchange(server, writer, request, error);
    if (statement)
        ORVCOFXCopyBalances(statement, *account);
    return statement;
}

// Repeats a download for a statement already held, by building a temporary account from its
// details. The new balances land on that temporary account too, which is then dropped, so the
// caller finds them only in the returned statement.
ORVCOFXStatementRef ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForStatement(const ORVCOFXStatementRef& statement,
                                                                                            const orv::Date& startDate, bool exact,
                                                                                            const QUrl& server,
                                                                                            ORVCOFXServiceRequestTransformer& writer,
                                                                                            orv::Error* error)
{
    // Stays null for a null statement, an unsupported class or a bank statement without account
    // details; the call at the end then reports that no account was given.
    ORVCOFXAccountRef account;
    if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankStatement>(statement); bank && bank->bankAccountInfo()) {
        const ORVCOFXBankAccountInfo& info = *bank->bankAccountInfo();
        account = std::make_shared<ORVCOFXBankAccount>(QString(), 0, bank->currencyCode(), info.accountType(), info.accountNumber(),
                                                       info.routingNumber(), info.branchId(), info.accountKey());
    } else if (std::dynamic_pointer_cast<ORVCOFXCreditCardStatement>(statement)) {
        account =
            std::make_shared<ORVCOFXCreditCardAccount>(QString(), 0, statement->currencyCode(), statement->accountNumber(), QString());
    } else if (const auto investment = std::dynamic_pointer_cast<ORVCOFXInvestmentStatement>(statement)) {
        account = std::make_shared<ORVCOFXInvestmentAccount>(QString(), 0, statement->currencyCode(), 0, 0, statement->accountNumber(),
                                                             investment->brokerId());
    }
    return retrieveLatestTransactionsForAccount(account, startDate, exact, server, writer, error);
}

// With no requests in the writer only the sign-on is sent, so the result depends on the sign-on
// status alone.
bool ORVCOFXServiceRequestConnection::validateUserAtServer(const QUrl& server, ORVCOFXServiceRequestTransformer& writer, orv::Error* error)
{
    writer.removeAllRequests();
    return ORVCOFXExchange(server, writer, {}, nullptr, error) != nullptr;
}

// True needs three things: an accepted sign-on, a password change response in the answer, and no
// error in that response. Nothing here gives the writer the new password for later sign-ons; that
// is left to the caller.
bool ORVCOFXServiceRequestConnection::submitNewSignonPassword(const QString& newPassword, const QUrl& server,
                                                              ORVCOFXServiceRequestTransformer& writer, orv::Error* error)
{
    writer.removeAllRequests();
    writer.addRequest(ORVCOFXMessageRequest::passwordChange(newPassword));
    const ORVCOFXServiceResponseRef response = ORVCOFXExchange(server, writer, {}, nullptr, error);
    if (!response)
        return false;
    // An accepted sign-on alone does not prove the change, so a missing response counts as
    // failure; otherwise the caller might store a password the bank never took over.
    if (!response->passwordChangeResponse()) {
        ORVCOFXConnectionSetError(error, ORVCOFXMissingAnswerError(QStringLiteral("password change")));
        return false;
    }
    if (const orv::Error transactionError = response->passwordChangeResponse()->transactionError()) {
        ORVCOFXConnectionSetError(error, transactionError);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bill payment

namespace {

using ORVCOFXPaymentResponses = ORVCOFXServiceRequestConnection::PaymentResponses;

void ORVCOFXLogPaymentError(const char* text, const orv::Error& error)
{
    // The description only: it holds the server's message or the code's text, never a request.
    ORVFLog(QString::fromLatin1(text), QStringLiteral("%1 %2: %3").arg(error.domain()).arg(error.code()).arg(error.localizedDescription()));
}

// One bill-payment exchange of the writer's requests. The error is the sign-on's, else that of
// the transaction sent (when there is one), else the transport's or reader's.
ORVCOFXPaymentResponses ORVCOFXPaymentExchange(const QUrl& server, const ORVCOFXServiceRequestTransformer& writer,
                                               const QString& transactionId, const char* logText, orv::Error* error)
{
    // Collected locally because the log and the checks below need it even when the caller passed
    // no error pointer.
    orv::Error failure;
    const ORVCOFXServiceResponseRef response = ORVCOFXServiceRequestConnection::sendServiceRequest(server, writer, nullptr, &failure);
    ORVCOFXPaymentResponses responses;
    if (response) {
        // Kept even when an error is found below, so a caller can receive responses and an error
        // together and must look at both. No value means that no readable answer came back.
        responses = response->paymentSynchronizedResponses();
        if (response->signonStatus().isError())
            failure = response->signonStatus().error();
        for (const ORVCOFXSynchronizedResponseRef& sync : *responses) {
            for (const ORVCOFXTransactionResponseRef& transaction : sync->transactions()) {
                // Looks only at the transaction just sent, since a synchronised answer may also
                // list others from the bank's history, whose errors are not this call's. An
                // earlier failure is kept, so the sign-on's error wins. With an empty id, as in a
                // plain synchronisation, no transaction error is reported.
                if (!failure && !transactionId.isEmpty() && transaction->transactionId() == transactionId)
                    failure = transaction->transactionError();
            }
        }
    }
    if (failure)
        ORVCOFXLogPaymentError(logText, failure);
    // Also runs on success, writing an empty error, so a value left over from an earlier call is
    // cleared.
    ORVCOFXConnectionSetError(error, failure);
    return responses;
}

// Replaces the writer's requests by the item inside its synchronisation request and exchanges.
ORVCOFXPaymentResponses ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind syncKind, const ORVCOFXBankAccountInfo& account,
                                                 ORVCOFXPaymentItemRequest item, qint32 syncOption, const QString& token,
                                                 const QUrl& server, ORVCOFXServiceRequestTransformer& writer, const char* logText,
                                                 QString* transactionId, orv::Error* error)
{
    writer.removeAllRequests();
    // The id is what ties the answer to this item. It is made here, on a private copy of the item,
    // so the submit methods below leave it unset.
    item.transactionId = writer.newIdentifier();
    // Handed out before sending: if the connection breaks, the caller still knows the id under
    // which the bank may have carried out the item.
    if (transactionId)
        *transactionId = item.transactionId;
    writer.addPaymentItem(syncKind, account, syncOption, token, item);
    return ORVCOFXPaymentExchange(server, writer, item.transactionId, logText, error);
}

// Without payment details or a payer account this gives an empty account, so the submit methods
// need no null test of their own.
ORVCOFXBankAccountInfo ORVCOFXPayerAccountOf(const ORVCOFXPaymentInfoRef& info)
{
    return info && info->payerBankAccount() ? *info->payerBankAccount() : ORVCOFXBankAccountInfo();
}

} // namespace

// The payee list does not belong to one account, so the synchronisation request gets an empty one.
// The token and option pass through unchanged, and the answer may hold other payee changes besides
// the new entry.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitAddPayee(const ORVCOFXPayeeAddressRef& payeeAddress,
                                                                        const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                                                                        const QStringList& accountNumbers, qint32 syncOption,
                                                                        const QString& token, const QUrl& server,
                                                                        ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                                                        orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::AddPayee;
    item.payeeAddress = payeeAddress;
    item.payeeBankAccount = payeeBankAccount;
    item.accountNumbers = accountNumbers;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PayeeSynchronization, {}, item, syncOption, token, server, writer,
                                    "Error submitting new payee: %1", transactionId, error);
}

// The payment's own payer account also serves as the account of the synchronisation request around
// it, so the two cannot differ.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitAddPayment(const ORVCOFXPaymentInfoRef& paymentInfo, qint32 syncOption,
                                                                          const QString& token, const QUrl& server,
                                                                          ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
                                                                          orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::AddPayment;
    item.paymentInfo = paymentInfo;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, ORVCOFXPayerAccountOf(paymentInfo), item,
                                    syncOption, token, server, writer, "Error submitting payment: %1", transactionId, error);
}

// Submits a repeating payment. The number of payments and the first and last amounts are optional,
// and a missing value is handed to the writer as missing, not as 0.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitAddPaymentModelForPayment(
    const ORVCOFXPaymentInfoRef& paymentInfo, std::optional<qint64> totalPayments, qint32 frequency, qint32 syncOption,
    const QString& token, const QUrl& server, ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error,
    std::optional<orv::Decimal> firstPaymentAmount, std::optional<orv::Decimal> finalPaymentAmount)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::AddPaymentModel;
    item.paymentInfo = paymentInfo;
    item.totalPayments = totalPayments;
    item.frequency = frequency;
    item.firstPaymentAmount = firstPaymentAmount;
    item.finalPaymentAmount = finalPaymentAmount;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PaymentModelSynchronization, ORVCOFXPayerAccountOf(paymentInfo), item,
                                    syncOption, token, server, writer, "Error submitting payment model: %1", transactionId, error);
}

// A cancellation carries only the server's id and no payment details, so the account for the
// synchronisation request must come from the caller.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitCancelPaymentModelWithId(
    const QString& paymentModelId, const ORVCOFXBankAccountInfo& account, qint32 syncOption, const QString& token, const QUrl& server,
    ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::CancelPaymentModel;
    item.serverId = paymentModelId;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PaymentModelSynchronization, account, item, syncOption, token, server,
                                    writer, "Error canceling payment: %1", transactionId, error);
}

// Cancels a single payment; a repeating one goes through the payment model call above, which uses
// another kind of synchronisation request and so needs that kind's token.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitCancelPaymentWithId(const QString& paymentId,
                                                                                   const ORVCOFXBankAccountInfo& account, qint32 syncOption,
                                                                                   const QString& token, const QUrl& server,
                                                                                   ORVCOFXServiceRequestTransformer& writer,
                                                                                   QString* transactionId, orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::CancelPayment;
    item.serverId = paymentId;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, account, item, syncOption, token, server, writer,
                                    "Error canceling payment: %1", transactionId, error);
}

// Payees are named by their list id, which has its own field in the item, apart from the server id
// used for payments and models.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitDeletePayeeWithListId(const QString& payeeListId, qint32 syncOption,
                                                                                     const QString& token, const QUrl& server,
                                                                                     ORVCOFXServiceRequestTransformer& writer,
                                                                                     QString* transactionId, orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::DeletePayee;
    item.payeeListId = payeeListId;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PayeeSynchronization, {}, item, syncOption, token, server, writer,
                                    "Error canceling payment: %1", transactionId, error);
}

// The item holds just what the caller passes. Nothing is merged with the payee's present data, so
// details that should stay must be given again.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitModifyPayeeWithListId(
    const QString& payeeListId, const ORVCOFXPayeeAddressRef& payeeAddress, const ORVCOFXBankAccountInfoRef& payeeBankAccount,
    const QStringList& accountNumbers, qint32 syncOption, const QString& token, const QUrl& server,
    ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::ModifyPayee;
    item.payeeListId = payeeListId;
    item.payeeAddress = payeeAddress;
    item.payeeBankAccount = payeeBankAccount;
    item.accountNumbers = accountNumbers;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PayeeSynchronization, {}, item, syncOption, token, server, writer,
                                    "Error modifying payment: %1", transactionId, error);
}

// The id selects the model and the payment details describe its new state; the account comes from
// those details, which should therefore name the payer even when only the amount or the frequency
// changes.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitModifyPaymentModelWithId(
    const QString& paymentModelId, const ORVCOFXPaymentInfoRef& paymentInfo, std::optional<qint64> totalPayments, qint32 frequency,
    qint32 syncOption, const QString& token, const QUrl& server, ORVCOFXServiceRequestTransformer& writer, QString* transactionId,
    orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::ModifyPaymentModel;
    item.serverId = paymentModelId;
    item.paymentInfo = paymentInfo;
    item.totalPayments = totalPayments;
    item.frequency = frequency;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PaymentModelSynchronization, ORVCOFXPayerAccountOf(paymentInfo), item,
                                    syncOption, token, server, writer, "Error modifying payment model: %1", transactionId, error);
}

// Needs the id that the server gave the payment, not the transaction id handed out when it was
// submitted; the new transaction id identifies only this change.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::submitModifyPaymentWithId(
    const QString& paymentId, const ORVCOFXPaymentInfoRef& paymentInfo, qint32 syncOption, const QString& token, const QUrl& server,
    ORVCOFXServiceRequestTransformer& writer, QString* transactionId, orv::Error* error)
{
    ORVCOFXPaymentItemRequest item;
    item.kind = ORVCOFXPaymentItemRequest::Kind::ModifyPayment;
    item.serverId = paymentId;
    item.paymentInfo = paymentInfo;
    return ORVCOFXSubmitPaymentItem(ORVCOFXMessageRequest::Kind::PaymentSynchronization, ORVCOFXPayerAccountOf(paymentInfo), item,
                                    syncOption, token, server, writer, "Error modifying payment: %1", transactionId, error);
}

// Returns the first payee response in the answer and skips synchronised responses of other
// classes. Null always comes with an error, including the case where the server answered without a
// payee list.
ORVCOFXPayeeSyncResponseRef ORVCOFXServiceRequestConnection::syncPayeeListWithOption(qint32 syncOption, const QString& payeeToken,
                                                                                     const QUrl& server,
                                                                                     ORVCOFXServiceRequestTransformer& writer,
                                                                                     orv::Error* error)
{
    writer.removeAllRequests();
    writer.addSynchronization(ORVCOFXMessageRequest::Kind::PayeeSynchronization, {}, syncOption, payeeToken);
    // The result depends on the failure, which could not be tested through the caller's pointer
    // when that is null.
    orv::Error failure;
    const ORVCOFXPaymentResponses responses =
        ORVCOFXPaymentExchange(server, writer, QString(), "Error synchronizing payee list: %1", &failure);
    ORVCOFXConnectionSetError(error, failure);
    if (failure || !responses)
        return nullptr;
    for (const ORVCOFXSynchronizedResponseRef& response : *responses) {
        if (auto payees = std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(response))
            return payees;
    }
    const orv::Error missing = ORVCOFXMissingAnswerError(QStringLiteral("payee list"));
    // The exchange saw no failure and so logged nothing; a missing list has to be logged here.
    ORVCOFXLogPaymentError("Error synchronizing payee list: %1", missing);
    ORVCOFXConnectionSetError(error, missing);
    return nullptr;
}

// Asks for single payments and payment models in one exchange, with one sign-on. Each list has its
// own token, and swapping them would ask the server for changes since the wrong point.
ORVCOFXPaymentResponses ORVCOFXServiceRequestConnection::syncScheduledPaymentsForAccount(
    const ORVCOFXBankAccountInfo& account, qint32 syncOption, const QString& paymentToken, const QString& paymentModelToken,
    const QUrl& server, ORVCOFXServiceRequestTransformer& writer, orv::Error* error)
{
    writer.removeAllRequests();
    writer.addSynchronization(ORVCOFXMessageRequest::Kind::PaymentSynchronization, account, syncOption, paymentToken);
    writer.addSynchronization(ORVCOFXMessageRequest::Kind::PaymentModelSynchronization, account, syncOption, paymentModelToken);
    orv::Error failure;
    ORVCOFXPaymentResponses responses =
        ORVCOFXPaymentExchange(server, writer, QString(), "Error synchronizing scheduled payments: %1", &failure);
    ORVCOFXConnectionSetError(error, failure);
    // Unlike the submit methods, this drops the responses on failure, so a value returned here
    // always comes without an error.
    if (failure)
        return std::nullopt;
    return responses;
}
