/*
 * Looks for a user's accounts in at most two attempts and keeps the outcome as the operation's
 * result, which accounts() unpacks. The constructor and the factory functions fill in a kind and
 * the account's details, and both attempts share one request writer whose client identity is
 * switched between requests. performOperationWithAccountingContext decides from the first
 * attempt's error whether a second one is worth making. The outcome of the first attempt, unless
 * it was a refused sign-on or was cancelled, is turned into a small XML report and handed to a
 * serial queue, so sending it never delays or fails the operation.
 */
#include "Finance/OFX/ORVSOFXAccountInfoOperation.h"

#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "platform/UserDefaults.h"

#include <exception>
#include <mutex>

namespace {

// The status code is present for errors that sendAccountInfoReport builds from an HTTP answer; a
// 503 adds " (statusCode 503)". Errors without that entry keep their plain description.
QString accountInfoReportErrorText(const orv::Error& error)
{
    QString text = error.debugDescription();
    const QVariant status = error.userInfo().value(QStringLiteral("statusCode"));
    if (status.isValid())
        text += QStringLiteral(" (statusCode %1)").arg(status.toInt());
    return text;
}

void sendAccountInfoReport(const QUrl& address, const QByteArray& body)
{
    // This runs as a block on the report queue with no caller waiting, so errors and standard
    // exceptions both end in the log here.
    try {
        orv::URLRequest request(address);
        request.httpMethod = "POST";
        request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
        request.httpBody = body;
        request.setValue("application/xml", "Content-Type");
        // The length counts the bytes of the encoded body, not its characters, so accented letters
        // in a name are counted correctly.
        request.setValue(QByteArray::number(body.size()), "Content-Length");
        std::optional<orv::URLResponse> response;
        orv::Error error;
        (void)ORVFURLSession::sendRequest(request, &response, &error);
        // An answer without a body is an answer too: its status decides.
        if (!error && response && response->statusCode != 200) {
            const int status = response->statusCode;
            // Puts the status under the key that accountInfoReportErrorText reads. 200 is the one
            // status taken as success, so a 204 is logged as well.
            error = orv::Error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                               {{QStringLiteral("statusCode"), status},
                                {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)}});
        }
        if (error)
            ORVFLog("submitAccountInfoRequestNotification:serviceRequestClient: recived error %1", accountInfoReportErrorText(error));
    } catch (const std::exception& exception) {
        ORVFLog("submitAccountInfoRequestNotification:serviceRequestClient: exception thrown %1", QString::fromUtf8(exception.what()));
    }
}

} // namespace

// Builds a new credentials object from the caller's, so the profile flags set during an attempt go
// to the operation's own object. The kind stays 0, discovery, unless a factory function changes
// it.
ORVSOFXAccountInfoOperation::ORVSOFXAccountInfoOperation(const ORVCOFXUserCredentials& credentials, const ORVSOFXConnectionInfo& endpoint)
    : ORVCAccountingOperation(QStringLiteral("ORVSOFXAccountInfoOperation")), m_endpoint(endpoint)
{
    static std::once_flag registered;
    // Runs once per process, before an operation can read the setting. It covers the standard
    // defaults; an object given to setUserDefaults needs its own registerDefaults call.
    std::call_once(registered, [] { registerDefaults(orv::UserDefaults::standard()); });
    m_transformer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(
        std::make_shared<ORVCOFXUserCredentials>(credentials), endpoint.org, endpoint.fid);
    m_transformer->setServiceVersion(endpoint.version);
    m_transformer->setServiceClient(endpoint.preferredServiceClient);
}

ORVSOFXAccountInfoOperation::~ORVSOFXAccountInfoOperation() = default;

std::shared_ptr<ORVSOFXAccountInfoOperation>
ORVSOFXAccountInfoOperation::makeBankAccountProbe(const QString& accountNumber, qint32 type, const QString& routingNumber,
                                                  const QString& branchId, const QString& accountKey,
                                                  const ORVCOFXUserCredentials& credentials, const ORVSOFXConnectionInfo& endpoint)
{
    // The constructor leaves a discovery operation, so the kind and the details must all be in
    // place before the operation is started. Details that a kind does not use stay empty.
    auto operation = std::make_shared<ORVSOFXAccountInfoOperation>(credentials, endpoint);
    operation->m_accountKind = ORVCOFXAccountKindBank;
    operation->m_bankAccountType = type;
    operation->m_accountNumber = accountNumber;
    operation->m_routingNumber = routingNumber;
    operation->m_branchId = branchId;
    operation->m_accountKey = accountKey;
    return operation;
}

std::shared_ptr<ORVSOFXAccountInfoOperation>
ORVSOFXAccountInfoOperation::makeCreditCardAccountProbe(const QString& accountNumber, const QString& accountKey,
                                                        const ORVCOFXUserCredentials& credentials, const ORVSOFXConnectionInfo& endpoint)
{
    auto operation = std::make_shared<ORVSOFXAccountInfoOperation>(credentials, endpoint);
    operation->m_accountKind = ORVCOFXAccountKindCreditCard;
    operation->m_accountNumber = accountNumber;
    operation->m_accountKey = accountKey;
    return operation;
}

std::shared_ptr<ORVSOFXAccountInfoOperation>
ORVSOFXAccountInfoOperation::makeInvestmentAccountProbe(const QString& accountNumber, const QString& brokerId,
                                                        const ORVCOFXUserCredentials& credentials, const ORVSOFXConnectionInfo& endpoint)
{
    // An investment account is identified by its broker and number; there is no account key to
    // set.
    auto operation = std::make_shared<ORVSOFXAccountInfoOperation>(credentials, endpoint);
    operation->m_accountKind = ORVCOFXAccountKindInvestment;
    operation->m_accountNumber = accountNumber;
    operation->m_brokerId = brokerId;
    return operation;
}

void ORVSOFXAccountInfoOperation::registerDefaults(orv::UserDefaults& defaults)
{
    defaults.registerDefaults({{ORVSOFXSupportsCoffraAppIDDefault, true}});
}

orv::UserDefaults& ORVSOFXAccountInfoOperation::defaults() const
{
    // The pointer is not owned, so an object given to setUserDefaults must outlive its use by the
    // operation.
    return m_defaults ? *m_defaults : orv::UserDefaults::standard();
}

orv::DispatchQueue ORVSOFXAccountInfoOperation::reportQueue()
{
    // The static local is created once, even with several threads calling, and is shared by all
    // operations. Because the queue is serial, reports are sent one at a time in the order they
    // were queued.
    static const orv::DispatchQueue queue =
        orv::DispatchQueue::serial(QStringLiteral("com.orvworks.service.ORVSOFXAccountInfoOperation.report"), orv::DispatchQueue::global());
    return queue;
}

std::optional<ORVSOFXAccountInfoOperation::Accounts> ORVSOFXAccountInfoOperation::accounts(orv::Error* error) const
{
    // An invalid variant means failure or cancellation. An empty list is a valid variant, so "the
    // server knows no accounts" stays distinct from "no answer".
    const QVariant result = operationResultError(error);
    if (!result.isValid())
        return std::nullopt;
    return result.value<Accounts>();
}

QVariant ORVSOFXAccountInfoOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>&,
                                                                            orv::Error* error)
{
    std::optional<Accounts> found;
    orv::Error held;
    // Starts as true so that the preferred identity is still tried when the setting turns the
    // first attempt off.
    bool secondAttempt = true;
    if (defaults().boolForKey(ORVSOFXSupportsCoffraAppIDDefault) && !isCancelled()) {
        const auto own = ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(ORVCOFXServiceRequestClientOwnDescriptor);
        found = retrieveAccountInfosWithServiceRequestClient(own, &held);
        // A found list ends the run even when it is empty. A refused sign-on ends it too, since
        // the second attempt would present the same credentials. Any other error, such as a
        // timeout, leads on to the second attempt.
        if (isCancelled() || found || orvcIsOFXSignonInvalidError(held)) {
            secondAttempt = false;
            if (found && !isCancelled())
                submitAccountInfoRequestNotification(orv::Error(), own);
        } else {
            // The failure is reported before the second attempt starts; the outcome of that
            // attempt is not reported.
            submitAccountInfoRequestNotification(held, own);
        }
    }
    if (secondAttempt && !isCancelled()) {
        // An attempt writes the error only when it fails, so the first attempt's error has to be
        // cleared here. Left in place, it would make the check below discard accounts that the
        // second attempt found.
        held = orv::Error();
        found = retrieveAccountInfosWithServiceRequestClient(m_endpoint.preferredServiceClient, &held);
    }
    // Cancellation is checked before the error, so a cancelled run returns an invalid result
    // without passing on an error.
    if (isCancelled())
        return {};
    if (held) {
        ORVFLog("Error retrieving accounts: %1", held.debugDescription());
        orv::setError(error, held);
        return {};
    }
    return QVariant::fromValue(found.value_or(Accounts()));
}

std::optional<ORVSOFXAccountInfoOperation::Accounts>
ORVSOFXAccountInfoOperation::retrieveAccountInfosWithServiceRequestClient(const ORVCOFXServiceRequestClientRef& client, orv::Error* error)
{
    ORVCOFXServiceRequestTransformer& writer = *m_transformer;
    // An earlier discovery attempt may have left another identity on the shared writer. The
    // preferred one is put back for the profile request and for the probes, which do not change it
    // again.
    writer.setServiceClient(m_endpoint.preferredServiceClient);
    const auto& credentials = writer.credentials();
    // Once a profile has been read its flag is set, and a second attempt skips the request. A
    // failed read is ignored and leaves the flag unset, so the next attempt asks again.
    if (m_endpoint.profileURL.isValid() && !m_endpoint.profileURL.isEmpty() && credentials
        && !(credentials->status() & ORVCOFXUserCredentialsProfileReadStatus)) {
        if (const auto profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(m_endpoint.profileURL, writer, nullptr))
            orvsApplyProfileToCredentials(*profile, *credentials);
    }
    if (isCancelled())
        return std::nullopt;
    orv::Error attemptError;
    std::optional<Accounts> accounts;
    const QUrl& server = m_endpoint.url;
    ORVCOFXAccountRef probed;
    switch (m_accountKind) {
    case 0:
        // The switch comes after the profile request, so the given identity is presented for the
        // account list alone.
        writer.setServiceClient(client);
        accounts = ORVCOFXServiceRequestConnection::retrieveAccountsAtServer(server, writer, &attemptError);
        break;
    case ORVCOFXAccountKindBank:
        probed = ORVCOFXServiceRequestConnection::retrieveBankAccountWithNumber(m_accountNumber, m_bankAccountType, m_routingNumber,
                                                                                m_branchId, m_accountKey, server, writer, &attemptError);
        break;
    case ORVCOFXAccountKindCreditCard:
        probed = ORVCOFXServiceRequestConnection::retrieveCreditCardAccountWithNumber(m_accountNumber, m_accountKey, server, writer,
                                                                                      &attemptError);
        break;
    case ORVCOFXAccountKindInvestment:
        probed = ORVCOFXServiceRequestConnection::retrieveInvestmentAccountWithNumber(m_accountNumber, m_brokerId, server, writer,
                                                                                      &attemptError);
        break;
    default:
        ORVFLog("Unsupported account type: %1", m_accountKind);
        // The empty list counts as an answer, so no second attempt follows.
        return Accounts();
    }
    // Wraps the single account so that probes and discovery return the same type. A probe that
    // gives neither an account nor an error ends as an empty list.
    if (probed)
        accounts = Accounts{probed};
    // An error outweighs any accounts received. On cancellation the error passed on may be a null
    // one.
    if (attemptError || isCancelled()) {
        orv::setError(error, attemptError);
        return std::nullopt;
    }
    return accounts ? accounts : Accounts();
}

QByteArray ORVSOFXAccountInfoOperation::clientIdentityReport(const ORVSOFXConnectionInfo& endpoint,
                                                             const ORVCOFXServiceRequestClientRef& client, const orv::Error& error)
{
    // Both values go into one arg call, which replaces the markers in a single pass. With chained
    // calls, a "%20" in an encoded URL would itself be taken for a marker. The escaping keeps
    // characters such as "&" in a name from breaking the document.
    const auto element = [](const char* name, const QString& value) {
        const QString tag = QString::fromLatin1(name);
        return QStringLiteral("<%1>%2</%1>").arg(tag, orvfStringByEscapingStandardXMLEntities(value));
    };
    QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><client-request>");
    document += element("end-point-url", endpoint.url.toString(QUrl::FullyEncoded));
    document += element("end-point-id", endpoint.connectionId);
    // Missing values give empty elements instead of being left out, so the report has the same
    // seven elements every time. Empty error elements mean that the attempt succeeded.
    document += element("client-name", client ? client->name() : QString());
    document += element("client-id", client ? client->identifier() : QString());
    document += element("client-version", client ? client->version() : QString());
    document += element("error-domain", error ? error.domain() : QString());
    document += element("error-code", error ? QString::number(error.code()) : QString());
    document += QStringLiteral("</client-request>");
    // The bytes must match the encoding named in the XML declaration.
    return document.toUtf8();
}

bool ORVSOFXAccountInfoOperation::submitAccountInfoRequestNotification(const orv::Error& error,
                                                                       const ORVCOFXServiceRequestClientRef& client)
{
    // The values are taken here, on the calling thread; the send runs in the background.
    const QByteArray body = clientIdentityReport(m_endpoint, client, error);
    // Strict parsing turns a malformed setting into an invalid URL instead of repairing it into
    // some other address.
    const QUrl address(defaults().stringForKey(ORVSOFXAppIDNotificationURLEndpointDefault), QUrl::StrictMode);
    // The report names the institution's server: it only goes out over https.
    if (!ORVC_isSecureServiceURL(address))
        return false;
    // The block copies the address and the body and does not capture the operation, which may be
    // gone when it runs. The true returned afterwards means queued, not delivered.
    reportQueue().async([address, body] { sendAccountInfoReport(address, body); });
    return true;
}
