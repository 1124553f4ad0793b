#pragma once
// One request object of an XML service: wraps a message in the common envelope, posts it to a
// URL of the service (https only), carries the service-account token as a cookie to the
// service's own host, blocks the calling thread until the answer is in, turns a non-200 status
// into an error and can log the exchange with every secret masked.
//
// Never call the sending operations on the main thread. Several sends may go through one object
// one after another, on its one ephemeral URL session; cancel() ends it for good.

#include "Foundation/Network/ORVFURLSession.h"
#include "Foundation/Network/URLRequest.h"
#include "Foundation/Network/URLResponse.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ORVCServiceRequestBroker;

// The envelope: a format with the placeholders %1 device identifier, %2 compatible service
// version, %3 client identifier, %4 client version (each XML-escaped when filled in).
extern const QString ORVCCommonServiceRequestXML;
// User default: seconds a request may wait without any data (registered as 120).
inline const QString ORVServiceRequestTimeoutDefault = QStringLiteral("ORVServiceRequestTimeoutDefault");

class ORV_SERVICE_ACCOUNT_EXPORT ORVCServiceRequest {
public:
    explicit ORVCServiceRequest(std::shared_ptr<ORVCServiceRequestBroker> broker);
    // Lets a running exchange finish, then releases the session.
    ~ORVCServiceRequest();
    ORVCServiceRequest(const ORVCServiceRequest&) = delete;
    ORVCServiceRequest& operator=(const ORVCServiceRequest&) = delete;

    // The envelope with the message fragment (inserted as it is) in its message element, UTF-8.
    QByteArray requestBodyWithMessage(const QString& message) const;

    // Posts the message in the envelope to `url` and waits. Answers the body (also with a status
    // error) and fills `error`: null on success, the transport's error, NSURLErrorDomain -1011
    // with "statusCode" and "statusDescription" for any status but 200, or -1022 for a URL that
    // is not https. After cancel(): nothing and no error.
    [[nodiscard]] std::optional<QByteArray> startWithURL(const QUrl& url, const QString& message, orv::Error* error = nullptr);
    // Runs one prepared request on this object's session and waits.
    [[nodiscard]] std::optional<QByteArray>
    startServiceRequest(const orv::URLRequest& request, std::optional<orv::URLResponse>* response = nullptr, orv::Error* error = nullptr);
    // Ends the session for good; a running exchange ends with the cancellation error.
    void cancel();

    const std::shared_ptr<ORVFURLSession>& session() const { return m_session; }
    const std::shared_ptr<ORVCServiceRequestBroker>& broker() const { return m_broker; }
    orv::URLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(orv::URLRequestCachePolicy policy) { m_cachePolicy = policy; }
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
    const QString& authenticationToken() const { return m_authenticationToken; }
    void setAuthenticationToken(const QString& token) { m_authenticationToken = token; }
    const QString& notificationToken() const { return m_notificationToken; }
    void setNotificationToken(const QString& token) { m_notificationToken = token; }
    bool logging() const { return m_logging; }
    void setLogging(bool logging) { m_logging = logging; }
    // The log file; empty logs to the platform log.
    const QUrl& loggingURL() const { return m_loggingURL; }
    void setLoggingURL(const QUrl& url) { m_loggingURL = url; }

    // Registers the timeout default (done by every new request object).
    static void registerDefaults();

private:
    void logExchange(const QString& headerFormat, const QUrl& url, const QString& body) const;

    const std::shared_ptr<ORVCServiceRequestBroker> m_broker;
    const std::shared_ptr<ORVFURLSession> m_session;
    orv::URLRequestCachePolicy m_cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    double m_timeoutInterval = 120.0;
    QString m_authenticationToken;
    QString m_notificationToken;
    bool m_logging = false;
    QUrl m_loggingURL;
};
