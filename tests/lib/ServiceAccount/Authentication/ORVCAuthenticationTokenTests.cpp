#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

TEST(ORVCAuthenticationToken, ExpiresOnlyAfterItsDateAndAtOnceWithoutOne)
{
    const orv::Date now(800000000.0);
    struct ExpiryCase {
        const char* what;
        std::optional<orv::Date> expiration;
        bool expired;
    };
    const ExpiryCase cases[] = {
        {"no expiration date", std::nullopt, true},
        {"one second ago", now.addingTimeInterval(-1), true},
        {"this very instant", now, false},
        {"in one second", now.addingTimeInterval(1), false},
    };
    for (const ExpiryCase& c : cases)
        EXPECT_EQ(ORVCAuthenticationToken("t", c.expiration).expiredAt(now), c.expired) << c.what;
    EXPECT_TRUE(ORVCAuthenticationToken("t", orv::Date::distantPast()).expired());
    EXPECT_FALSE(ORVCAuthenticationToken("t", orv::Date::distantFuture()).expired());
}

TEST(ORVCAuthenticationToken, ArchivesAndCopiesItsTextAndDate)
{
    const ORVCAuthenticationToken token("abc123", orv::Date(800000000.5));
    orv::Error error;
    const QByteArray archive = orv::KeyedArchiver::archivedData(
        QVariant::fromValue(orv::CodingRef(std::make_shared<ORVCAuthenticationToken>(token))), orv::PropertyListFormat::Binary, &error);
    ASSERT_FALSE(archive.isEmpty()) << error.debugDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    ORVCAuthenticationToken::registerClassWithUnarchiver(unarchiver);
    const QVariant decoded = unarchiver.decodeRootObject(archive, {"ORVCAuthenticationToken"}, &error);
    const auto restored = std::dynamic_pointer_cast<ORVCAuthenticationToken>(decoded.value<orv::CodingRef>());
    ASSERT_TRUE(restored) << error.debugDescription().toStdString();
    EXPECT_EQ(restored->tokenString(), "abc123");
    ASSERT_TRUE(restored->expirationDate().has_value());
    EXPECT_DOUBLE_EQ(restored->expirationDate()->timeIntervalSinceReferenceDate(), 800000000.5);

    const auto copy = token.copy();
    EXPECT_EQ(copy->tokenString(), token.tokenString());
    EXPECT_EQ(copy->expirationDate()->timeIntervalSinceReferenceDate(), 800000000.5);
}

// The cookie matrix: which requests carry the token, and how.
TEST(ORVCAuthenticationCookie, GoesOnlyOverHttpsToTheServiceHost)
{
    const QUrl service("https://id.example.com/account");
    struct CookieCase {
        const char* what;
        const char* requestURL;
        QString token;
        QByteArray existing; // a Cookie field already on the request
        QByteArray expected; // null: no Cookie field
    };
    const CookieCase cases[] = {
        {"service host", "https://id.example.com/account/users/info", "abc", {}, "orv_authenticity_token=abc"},
        {"host in other case", "https://ID.Example.com/x", "abc", {}, "orv_authenticity_token=abc"},
        {"explicit default port", "https://id.example.com:443/x", "abc", {}, "orv_authenticity_token=abc"},
        {"plain http", "http://id.example.com/account/users/info", "abc", {}, {}},
        {"other host", "https://evil.example.net/account", "abc", {}, {}},
        {"sub-domain", "https://x.id.example.com/account", "abc", {}, {}},
        {"other port", "https://id.example.com:8443/account", "abc", {}, {}},
        {"no token", "https://id.example.com/x", QString(), {}, {}},
        {"empty token", "https://id.example.com/x", "", {}, {}},
        {"token with a separator", "https://id.example.com/x", "a;b", {}, {}},
        {"token with a line break", "https://id.example.com/x", "a\r\nX-Evil: 1", {}, {}},
        {"token with a space", "https://id.example.com/x", "a b", {}, {}},
        {"joined to a cookie already there", "https://id.example.com/x", "abc", "session=1", "session=1; orv_authenticity_token=abc"},
    };
    for (const CookieCase& c : cases) {
        orv::URLRequest request{QUrl(QString::fromLatin1(c.requestURL))};
        if (!c.existing.isNull())
            request.headerFields.append({"Cookie", c.existing});
        ORVC_addAuthenticationCookieForToken(request, c.token, service);
        EXPECT_EQ(request.valueForHTTPHeaderField("Cookie"), c.expected) << c.what;
        EXPECT_LE(request.headerFields.size(), 1) << c.what;
    }
    // Twice on one request: one field holding the pair twice, as RFC 6265 joins cookies.
    orv::URLRequest twice{QUrl("https://id.example.com/x")};
    ORVC_addAuthenticationCookieForToken(twice, "abc", service);
    ORVC_addAuthenticationCookieForToken(twice, "abc", service);
    EXPECT_EQ(twice.valueForHTTPHeaderField("Cookie"), "orv_authenticity_token=abc; orv_authenticity_token=abc");
}

TEST(ORVCAuthenticationCookie, IsASecureHostCookieWithAFallbackDomain)
{
    const auto cookie = ORVC_authenticationCookieForToken("abc", QUrl("https://id.example.com/account"));
    ASSERT_TRUE(cookie.has_value());
    EXPECT_EQ(cookie->name(), "orv_authenticity_token");
    EXPECT_EQ(cookie->value(), "abc");
    EXPECT_EQ(cookie->path(), "/");
    EXPECT_EQ(cookie->domain(), "id.example.com");
    EXPECT_TRUE(cookie->isSecure());
    EXPECT_TRUE(cookie->isSessionCookie());

    const auto hostless = ORVC_authenticationCookieForToken("abc", QUrl("file:///tmp/x"));
    ASSERT_TRUE(hostless.has_value());
    EXPECT_EQ(hostless->domain(), "orvworks.com");
    EXPECT_FALSE(ORVC_authenticationCookieForToken("a,b", QUrl("https://id.example.com")).has_value());
}

TEST(ORVCAuthenticationCookie, ReadsTheCookiesAnAnswerSetsForItsURL)
{
    orv::URLResponse response;
    response.statusCode = 200;
    // Several Set-Cookie fields arrive joined by line feeds.
    response.headerFields = {{"Set-Cookie",
                              "theme=dark; Path=/\norv_authenticity_token=first; Secure; HttpOnly\n"
                              "other=1; Domain=elsewhere.example.net\norv_authenticity_token=second"},
                             {"Content-Type", "application/xml"}};
    const QList<QNetworkCookie> cookies = ORVC_cookiesSetByResponse(response, QUrl("https://id.example.com/account/sessions"));
    QStringList names;
    for (const QNetworkCookie& cookie : cookies)
        names.append(QString::fromUtf8(cookie.name()));
    EXPECT_EQ(names, (QStringList{"theme", "orv_authenticity_token", "orv_authenticity_token"}));
    EXPECT_EQ(ORVC_authenticationTokenFromCookies(cookies), "first");
    EXPECT_TRUE(ORVC_authenticationTokenFromCookies({QNetworkCookie("theme", "dark")}).isNull());
}
