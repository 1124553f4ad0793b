#include "Foundation/Network/URLResponse.h"
#include "ServiceAccount/ServiceRequest/NSDate_ORVCServiceRequest.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct URLJoinCase {
    const char* base;
    const char* path;
    const char* joined;
};

} // namespace

// One rule for every request: below the base's path, one slash between.
TEST(ORVCServiceURLJoin, JoinsEveryPathBelowTheBase)
{
    const URLJoinCase cases[] = {
        {"https://svc.example.com/api", "list", "https://svc.example.com/api/list"},
        {"https://svc.example.com/api/", "list", "https://svc.example.com/api/list"},
        {"https://svc.example.com/api", "/list", "https://svc.example.com/api/list"},
        {"https://svc.example.com/api/", "/list", "https://svc.example.com/api/list"},
        {"https://svc.example.com", "sessions", "https://svc.example.com/sessions"},
        {"https://svc.example.com/", "users/update", "https://svc.example.com/users/update"},
        {"https://svc.example.com/account", "users/info", "https://svc.example.com/account/users/info"},
        {"https://svc.example.com:8443/a/b//", "//c", "https://svc.example.com:8443/a/b/c"},
        {"https://svc.example.com/api?x=1#top", "list", "https://svc.example.com/api/list"},
        {"https://svc.example.com/api", "list?since=5&n=2", "https://svc.example.com/api/list?since=5&n=2"},
        {"https://svc.example.com/api", "my%20items", "https://svc.example.com/api/my%20items"},
    };
    for (const URLJoinCase& c : cases) {
        const QUrl joined = ORVC_serviceURLByAppendingPath(QUrl(QString::fromLatin1(c.base)), QString::fromLatin1(c.path));
        EXPECT_EQ(joined.toString(QUrl::FullyEncoded).toStdString(), c.joined) << c.base << " + " << c.path;
        EXPECT_FALSE(joined.isRelative());
    }
}

TEST(ORVCServiceURLJoin, OnlyHttpsURLsWithAHostAreSecure)
{
    EXPECT_TRUE(ORVC_isSecureServiceURL(QUrl("https://svc.example.com/api")));
    EXPECT_TRUE(ORVC_isSecureServiceURL(QUrl("HTTPS://svc.example.com")));
    EXPECT_FALSE(ORVC_isSecureServiceURL(QUrl("http://svc.example.com/api")));
    EXPECT_FALSE(ORVC_isSecureServiceURL(QUrl("https:///nohost")));
    EXPECT_FALSE(ORVC_isSecureServiceURL(QUrl("ftp://svc.example.com")));
    EXPECT_FALSE(ORVC_isSecureServiceURL(QUrl()));
    const orv::Error error = ORVC_insecureServiceURLError(QUrl("http://user:secret@svc.example.com/x"));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, ORVCURLErrorSecureConnectionRequired));
    EXPECT_FALSE(error.userInfo().value(orv::NSURLErrorFailingURLStringErrorKey).toString().contains("secret"));
}

// Wire values never depend on the user's locale.
TEST(ORVCWireValues, DatesAndNumbersUsePosixRulesInAnyLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // 2026-03-05T14:07:09Z
    const orv::Date date = orv::Date::fromSecondsSince1970(1772719629);
    EXPECT_EQ(ORVC_stringValue(date, QTimeZone(3600)), "2026-03-05T15:07:09+0100");
    EXPECT_EQ(ORVC_stringValue(date, QTimeZone(-(5 * 3600 + 30 * 60))), "2026-03-05T08:37:09-0530");
    EXPECT_EQ(ORVC_stringValue(date, QTimeZone::utc()), "2026-03-05T14:07:09+0000");
    EXPECT_EQ(ORVC_stringValue(orv::Decimal::fromString(u"-1234.50")), "-1234.5");
    EXPECT_EQ(ORVC_stringValue(qint64(1234567)), "1234567");
    QLocale::setDefault(previous);
}
