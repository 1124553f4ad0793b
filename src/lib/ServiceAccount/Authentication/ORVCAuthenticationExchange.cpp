#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"

#include "Foundation/Network/ORVFURLSession.h"
#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

QList<QNetworkCookie> ORVCAuthenticationExchange::cookies() const
{
    return response ? ORVC_cookiesSetByResponse(*response, requestURL) : QList<QNetworkCookie>();
}

ORVCAuthenticationExchange ORVCAuthenticationExchange::send(const QUrl& serverURL, const QString& resource, const QByteArray& method,
                                                            const QByteArray& body, const QString& token,
                                                            const QList<QPair<QByteArray, QByteArray>>& headerFields)
{
    ORVCAuthenticationExchange exchange;
    exchange.requestURL = ORVC_serviceURLByAppendingPath(serverURL, resource);
    if (!ORVC_isSecureServiceURL(serverURL)) {
        exchange.transportError = ORVC_insecureServiceURLError(exchange.requestURL);
        exchange.refusedAsInsecure = true;
        return exchange;
    }
    orv::URLRequest request(exchange.requestURL);
    request.headerFields = headerFields.isEmpty()
        ? QList<QPair<QByteArray, QByteArray>>{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/xml")}}
        : headerFields;
    request.httpMethod = method;
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.httpBody = body;
    request.followsRedirects = false;
    ORVC_addAuthenticationCookieForToken(request, token, serverURL);
    exchange.body = ORVFURLSession::sendRequest(request, &exchange.response, &exchange.transportError);
    return exchange;
}

orv::Error ORVCAuthenticationStatusError(qint64 status, const QString& description)
{
    return orv::Error(ORVCAuthenticationServiceErrorDomain, status, {{orv::NSLocalizedDescriptionKey, description}});
}
