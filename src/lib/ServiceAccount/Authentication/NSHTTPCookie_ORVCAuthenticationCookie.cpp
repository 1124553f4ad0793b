/*
 * Carries an authentication token in a cookie, both ways. For a request, the token is checked,
 * made into a cookie and added to the Cookie header, but only if the request goes to the service's
 * own https host and port. For a response, the Set-Cookie headers are parsed and filtered against
 * the request URL, and the token can then be looked up in the resulting list.
 */
#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"

#include "platform/UserDefaults.h"

#include <QNetworkCookieJar>

#include <mutex>

namespace {

// Leaves out control characters, space, double quote, comma, semicolon, backslash and anything
// beyond ASCII. A semicolon, for one, would end the value early in a Cookie header.
bool isCookieOctet(QChar character)
{
    const char16_t c = character.unicode();
    return c == 0x21 || (c >= 0x23 && c <= 0x2B) || (c >= 0x2D && c <= 0x3A) || (c >= 0x3C && c <= 0x5B) || (c >= 0x5D && c <= 0x7E);
}

QString defaultCookieDomain()
{
    static std::once_flag registered;
    // The default must be registered before the read below; call_once ensures this even if several
    // threads arrive first together.
    std::call_once(registered, [] {
        orv::UserDefaults::standard().registerDefaults({{ORVCAuthenticationCookieDefaultDomainKey, QStringLiteral("orvworks.com")}});
    });
    return orv::UserDefaults::standard().stringForKey(ORVCAuthenticationCookieDefaultDomainKey);
}

// Makes a URL without a port equal to one that names the default: https gives 443 with or without
// ":443".
int effectivePort(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// Opens the jar's own domain check to this file.
class CookieValidator : public QNetworkCookieJar {
public:
    bool accepts(const QNetworkCookie& cookie, const QUrl& url) const { return validateCookie(cookie, url); }
};

} // namespace

std::optional<QNetworkCookie> ORVC_authenticationCookieForToken(const QString& token, const QUrl& url)
{
    // The empty test is needed separately, because all_of is true for an empty range.
    if (token.isEmpty() || !std::all_of(token.begin(), token.end(), isCookieOctet))
        return std::nullopt;
    QNetworkCookie cookie(ORVCAuthenticationCookieName.toUtf8(), token.toUtf8());
    cookie.setPath(QStringLiteral("/"));
    const QString host = url.host();
    cookie.setDomain(host.isEmpty() ? defaultCookieDomain() : host);
    cookie.setSecure(true);
    return cookie;
}

void ORVC_addAuthenticationCookieForToken(orv::URLRequest& request, const QString& token, const QUrl& serviceURL)
{
    const QUrl& url = request.url;
    const bool toService = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && serviceURL.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
        && url.host().compare(serviceURL.host(), Qt::CaseInsensitive) == 0 && effectivePort(url) == effectivePort(serviceURL);
    if (!toService)
        return;
    const std::optional<QNetworkCookie> cookie = ORVC_authenticationCookieForToken(token, url);
    if (!cookie)
        return;
    const QByteArray pair = cookie->name() + '=' + cookie->value();
    // An existing Cookie header is extended, so "a=1" becomes "a=1; " plus the new pair, and a
    // second header is added only if there was none.
    for (auto& [name, value] : request.headerFields) {
        if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            value += "; " + pair;
            return;
        }
    }
    request.headerFields.append({QByteArrayLiteral("Cookie"), pair});
}

QList<QNetworkCookie> ORVC_cookiesSetByResponse(const orv::URLResponse& response, const QUrl& requestURL)
{
    const CookieValidator validator;
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : response.headerFields) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (QNetworkCookie cookie : QNetworkCookie::parseCookies(value)) {
            // Fills in a missing domain and path from the request URL, which the check that
            // follows needs.
            cookie.normalize(requestURL);
            if (validator.accepts(cookie, requestURL))
                cookies.append(cookie);
        }
    }
    return cookies;
}

QString ORVC_authenticationTokenFromCookies(const QList<QNetworkCookie>& cookies)
{
    // The first cookie of that exact name wins; an empty result means none was found or its value
    // was empty.
    for (const QNetworkCookie& cookie : cookies) {
        if (cookie.name() == ORVCAuthenticationCookieName.toUtf8())
            return QString::fromUtf8(cookie.value());
    }
    return {};
}
