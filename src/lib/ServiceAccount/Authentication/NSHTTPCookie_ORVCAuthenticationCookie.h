#pragma once
// The service-account token on the wire: the cookie "orv_authenticity_token", and how requests
// carry it. The cookie is Secure and goes only to the configured service host over https.

#include "Foundation/Network/URLRequest.h"
#include "Foundation/Network/URLResponse.h"
#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <optional>

inline const QString ORVCAuthenticationCookieName = QStringLiteral("orv_authenticity_token");
// User default: the cookie's domain for a URL without host; registered with the service's domain.
inline const QString ORVCAuthenticationCookieDefaultDomainKey = QStringLiteral("ORVCAuthenticationCookieDefaultDomain");

// The token cookie for `url`: value the token, path "/", domain the URL's host (the default
// domain when it has none), Secure. Nothing for an empty token or one that is no valid cookie
// value (RFC 6265 cookie octets only, so no header can be smuggled in with it).
ORV_SERVICE_ACCOUNT_TESTS_EXPORT std::optional<QNetworkCookie> ORVC_authenticationCookieForToken(const QString& token, const QUrl& url);

// Adds the token cookie to the request's "Cookie" field (after any cookie already there, joined
// with "; "), but only when the request goes over https to the host and port of `serviceURL`.
// Nothing happens without a token or for a token that is no valid cookie value.
ORV_SERVICE_ACCOUNT_EXPORT void ORVC_addAuthenticationCookieForToken(orv::URLRequest& request, const QString& token,
                                                                     const QUrl& serviceURL);

// The cookies an answer's "Set-Cookie" fields set for the request URL, in order (cookies for
// another domain are left out).
ORV_SERVICE_ACCOUNT_TESTS_EXPORT QList<QNetworkCookie> ORVC_cookiesSetByResponse(const orv::URLResponse& response, const QUrl& requestURL);
// The value of the first token cookie among `cookies`; null when there is none.
ORV_SERVICE_ACCOUNT_TESTS_EXPORT QString ORVC_authenticationTokenFromCookies(const QList<QNetworkCookie>& cookies);
