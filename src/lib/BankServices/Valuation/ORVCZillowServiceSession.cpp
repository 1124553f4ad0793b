#include "BankServices/Valuation/ORVCZillowServiceSession.h"

#include "BankServices/Sessions/ORVCServiceSessionAnswer.h"
#include "BankServices/Valuation/ORVCZillowXMLParser.h"
#include "Foundation/Collections/NSDictionary_ORVFNSDictionary_Utils.h"
#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

namespace {

// The estimate of a 200 answer's body, or the reader's or the service's error.
ORVCZillowPropertyEstimateRef valuationSessionEstimate(const QByteArray& body, orv::Error* error)
{
    ORVCZillowXMLParser parser;
    if (!parser.parseData(body, error))
        return nullptr;
    if (parser.errorCode() >= 1) {
        const QString message =
            parser.message().isEmpty() ? QStringLiteral("An error occurred retrieving an estimate for this property") : parser.message();
        orv::setError(error, orv::Error::make(ORVCZillowServiceErrorDomain, parser.errorCode(), message));
        return nullptr;
    }
    return parser.result();
}

} // namespace

ORVCZillowServiceSession::ORVCZillowServiceSession(QUrl serviceURL)
    : ORVFURLSession(Configuration::Default, nullptr, nullptr), m_serviceURL(std::move(serviceURL))
{
}

std::shared_ptr<ORVCZillowServiceSession> ORVCZillowServiceSession::sessionWithURL(const QUrl& serviceURL)
{
    return std::make_shared<ORVCZillowServiceSession>(serviceURL);
}

QUrl ORVCZillowServiceSession::propertyRequestURL(const ORVCZillowPropertyAddress& address) const
{
    QVariantMap query;
    const auto add = [&query](const char* key, const QString& value) {
        if (!value.isEmpty())
            query.insert(QString::fromLatin1(key), value);
    };
    add("street", address.street());
    add("city", address.city());
    add("state", address.state());
    add("zipcode", address.postalCode());
    QUrl url = ORVC_serviceURLByAppendingPath(m_serviceURL, QStringLiteral("property"));
    url.setQuery(orvfURLQueryString(query), QUrl::StrictMode);
    return url;
}

std::shared_ptr<ORVFURLSessionTask> ORVCZillowServiceSession::retrieveEstimateForPropertyAtAddress(const ORVCZillowPropertyAddress& address,
                                                                                                   const QString& user,
                                                                                                   EstimateCompletion completion,
                                                                                                   orv::Error* error)
{
    const QUrl url = propertyRequestURL(address);
    if (!ORVC_isSecureServiceURL(url)) {
        orv::setError(error, ORVC_insecureServiceURLError(url)); // the token never travels in the clear
        return nullptr;
    }
    orv::URLRequest request(url);
    request.setValue("application/xml", "Accept");
    ORVC_addAuthenticationCookieForToken(request, user, m_serviceURL);
    request.followsRedirects = false; // a redirect would carry the token cookie to wherever it points
    auto task = taskWithRequest(request, [completion](const std::shared_ptr<ORVFURLSessionTask>& finished, const orv::Error& taskError) {
        orv::Error failure;
        ORVCZillowPropertyEstimateRef estimate;
        if (const std::optional<QByteArray> body = ORVC_bodyOfSuccessfulTask(*finished, taskError, &failure))
            estimate = valuationSessionEstimate(*body, &failure);
        if (completion)
            completion(estimate, failure);
    });
    if (!task)
        orv::setError(error, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    return task;
}
