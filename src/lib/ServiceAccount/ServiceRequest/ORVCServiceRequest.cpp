/*
 * Sends XML messages to a service and waits for the answers. startWithURL checks the URL, builds
 * the envelope from the broker's current values, adds the token cookie and passes the request to
 * startServiceRequest, which runs it on the session and blocks. The status check and the optional
 * logging follow once the answer is back. All sends of one object share its session, so cancel()
 * affects a running exchange as well as later ones.
 */
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"

#include "Foundation/Network/NSProcessInfo_ORVFNSProcessInfo_Device.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestLog.h"
#include "platform/UserDefaults.h"

#include <mutex>

const QString ORVCCommonServiceRequestXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                           "<request>\n"
                                                           "\t<sender>\n"
                                                           "\t\t<device-id>%1</device-id>\n"
                                                           "\t\t<compatible-service-version>%2</compatible-service-version>\n"
                                                           "\t\t<client-id>%3</client-id>\n"
                                                           "\t\t<client-version>%4</client-version>\n"
                                                           "\t</sender>\n"
                                                           "\t<message></message>\n"
                                                           "</request>");

namespace {

// Must match the message element in the template above character for character, since
// requestBodyWithMessage finds the insertion point by this text.
const QString emptyMessage = QStringLiteral("<message></message>");

// Describes an HTTP answer that arrived with the wrong status, as opposed to a transport failure.
// The number is stored under "statusCode" and also appears in the message, so 503 ends the text
// with "(503).".
orv::Error statusError(int statusCode)
{
    return orv::Error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                      {{QStringLiteral("statusCode"), statusCode},
                       {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(statusCode)},
                       {orv::NSLocalizedDescriptionKey,
                        QStringLiteral("An unexpected server error prevented the request from completing (%1).").arg(statusCode)}});
}

} // namespace

void ORVCServiceRequest::registerDefaults()
{
    // The flag is shared by the whole process, so the default is registered once even when several
    // threads create requests together.
    static std::once_flag registered;
    std::call_once(registered, [] { orv::UserDefaults::standard().registerDefaults({{ORVServiceRequestTimeoutDefault, 120.0}}); });
}

ORVCServiceRequest::ORVCServiceRequest(std::shared_ptr<ORVCServiceRequestBroker> broker)
    : m_broker(std::move(broker)), m_session(ORVFURLSession::create(ORVFURLSession::Configuration::Ephemeral))
{
    // Registration has to come before the read below, or the first request could find no timeout
    // value.
    registerDefaults();
    // The value passes through float and is rounded to single precision: 120 stays exact, while
    // 0.1 becomes about 0.100000001.
    m_timeoutInterval = float(orv::UserDefaults::standard().doubleForKey(ORVServiceRequestTimeoutDefault));
}

ORVCServiceRequest::~ORVCServiceRequest()
{
    // Passing false lets running tasks end normally; cancel() passes true to stop them.
    m_session->invalidateSessionCancelingTasks(false);
}

QByteArray ORVCServiceRequest::requestBodyWithMessage(const QString& message) const
{
    const auto escaped = [](const QString& value) { return orvfStringByEscapingStandardXMLEntities(value); };
    // The four values are filled in by one arg call, so a "%2" inside the device identifier is not
    // taken for a placeholder. Without a broker the last three elements stay empty.
    QString body = ORVCCommonServiceRequestXML.arg(
        escaped(orvfDeviceIdentifier()), escaped(m_broker ? m_broker->serviceVersion() : QString()),
        escaped(m_broker ? m_broker->applicationId() : QString()), escaped(m_broker ? m_broker->applicationVersion() : QString()));
    // A null message leaves the empty element as it is. The fragment goes in after the
    // placeholders are filled, so a "%1" in it survives, and it is not escaped, so the caller must
    // supply well-formed XML.
    if (!message.isNull()) {
        const qsizetype at = body.lastIndexOf(emptyMessage);
        body.replace(at, emptyMessage.size(), QStringLiteral("<message>") + message + QStringLiteral("</message>"));
    }
    return body.toUtf8();
}

std::optional<QByteArray> ORVCServiceRequest::startWithURL(const QUrl& url, const QString& message, orv::Error* error)
{
    // The check comes before the body and cookie are built, so a refused URL causes no traffic and
    // no log entry.
    if (!ORVC_isSecureServiceURL(url)) {
        orv::setError(error, ORVC_insecureServiceURLError(url));
        return std::nullopt;
    }
    orv::URLRequest request(url);
    request.cachePolicy = m_cachePolicy;
    request.timeoutInterval = m_timeoutInterval;
    request.httpMethod = "POST";
    request.httpBody = requestBodyWithMessage(message);
    // A redirect would carry the token cookie to wherever it points.
    request.followsRedirects = false;
    // The cookie helper gets the broker's service URL as well as the request, whose own URL is
    // chosen by the caller. Without a broker no cookie is added.
    if (m_broker)
        ORVC_addAuthenticationCookieForToken(request, m_authenticationToken, m_broker->serviceURL());

    // Only the header line and the body are logged; the request's header fields, and with them the
    // token cookie, are not.
    if (m_logging)
        logExchange(QStringLiteral("<!-- SENT BY %1 TO %2 ON %3 -->"), url, QString::fromUtf8(request.httpBody));

    std::optional<orv::URLResponse> response;
    orv::Error sendError;
    std::optional<QByteArray> body = startServiceRequest(request, &response, &sendError);
    // A transport error takes precedence, so the status is examined only when there is none. Any
    // status but 200 counts as a failure, even 204, and the body is still returned for the caller
    // to read.
    if (!sendError && response && response->isHTTPResponse() && response->statusCode != 200)
        sendError = statusError(response->statusCode);

    // When no body came back, the error's description is logged in its place.
    if (m_logging)
        logExchange(QStringLiteral("<!-- RECEIVED BY %1 FROM %2 ON %3 -->"), url,
                    body ? QString::fromUtf8(*body) : sendError.localizedDescription());
    // Written on success too, so an error left in the caller's variable by an earlier send is
    // cleared.
    if (error)
        *error = sendError;
    return body;
}

std::optional<QByteArray> ORVCServiceRequest::startServiceRequest(const orv::URLRequest& request, std::optional<orv::URLResponse>* response,
                                                                  orv::Error* error)
{
    // Shared with the completion handler, so the error's storage lives as long as the handler
    // does, even beyond this call.
    auto kept = std::make_shared<orv::Error>();
    const auto task = m_session->taskWithRequest(
        request, [kept](const std::shared_ptr<ORVFURLSessionTask>&, const orv::Error& taskError) { *kept = taskError; });
    // No task means the session gives out no more work, as after cancel(). Both outputs are reset
    // so that no old values remain in them.
    if (!task) {
        if (response)
            *response = std::nullopt;
        if (error)
            *error = orv::Error();
        return std::nullopt;
    }
    task->resume();
    // Blocks the calling thread. The response, the error and the result are read only after this,
    // as they are not final earlier.
    task->waitUntilFinished();
    if (response)
        *response = task->response();
    if (error)
        *error = *kept;
    const QVariant result = task->result();
    // An empty byte array still counts as a body; nullopt means that the task produced no data
    // object at all.
    if (result.typeId() == QMetaType::QByteArray)
        return result.toByteArray();
    return std::nullopt;
}

void ORVCServiceRequest::cancel()
{
    m_session->invalidateSessionCancelingTasks(true);
}

void ORVCServiceRequest::logExchange(const QString& headerFormat, const QUrl& url, const QString& body) const
{
    // Fills the format's %1 to %3 with client name, URL and date. The URL loses its user name and
    // password here, because the masking below covers only the body.
    const QString header =
        headerFormat.arg(ORVCServiceRequestLogClientName(), url.adjusted(QUrl::RemoveUserInfo).toString(), ORVCServiceRequestLogDateText());
    ORVCServiceRequestLog(header, ORVCServiceRequestMaskedText(body), m_loggingURL);
}
