#include "ServiceAccount/Authentication/ORVCAuthenticationSignIn.h"

#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"

#include <gtest/gtest.h>

using orvtest::FakeResponse;

namespace {

class ORVCAuthenticationSignInTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(orvtest::startTrustedTlsServer(server)); }
    QUrl accountURL() const { return server.url("/account"); }

    orvtest::FakeHttpServer server;
};

} // namespace

TEST_F(ORVCAuthenticationSignInTest, PostsTheEscapedSessionAndKeepsTheToken)
{
    server.answer(
        "POST", "/account/sessions",
        FakeResponse::withStatus(200, orvtest::accountAnswer(0, "ok", "<expiration_date>2026-12-5 10:30:00 GMT</expiration_date>"))
            .cookie("theme", "dark")
            .cookie("orv_authenticity_token", "tok-1", "Path=/; Secure; HttpOnly")
            .cookie("orv_authenticity_token", "tok-2"));
    ORVCAuthenticationSignIn signIn(accountURL());
    orv::Error error;
    ASSERT_TRUE(signIn.signInWithLogin("jo&co", "p<a\"ss&", &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(error.isNull());
    ASSERT_TRUE(signIn.authenticationToken());
    EXPECT_EQ(signIn.authenticationToken()->tokenString(), "tok-1");
    ASSERT_TRUE(signIn.authenticationToken()->expirationDate().has_value());
    EXPECT_FALSE(signIn.authenticationToken()->expiredAt(orv::Date::fromSecondsSince1970(1796466000))); // 2026-12-5 10:20 GMT
    EXPECT_TRUE(signIn.authenticationToken()->expiredAt(orv::Date::fromSecondsSince1970(1796467000))); // 2026-12-5 10:36 GMT
    EXPECT_EQ(signIn.login(), "jo&co");
    EXPECT_TRUE(signIn.password().isEmpty()); // wiped once the attempt is over

    const QList<orvtest::FakeRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].body, orvtest::serviceAccountFixture("account-sign-in.xml"));
    EXPECT_EQ(requests[0].header("Content-Type"), "application/xml");
    EXPECT_TRUE(requests[0].header("Cookie").isNull());
}

// What each answer of the service makes of a sign-in.
TEST_F(ORVCAuthenticationSignInTest, StatusTable)
{
    const QString notReceived = "Authentication token was not received.";
    struct SignInCase {
        const char* what;
        int httpStatus;
        QByteArray body;
        bool setsToken;
        bool succeeds;
        qint64 code;
        QString description;
        bool suggestion;
    };
    const SignInCase cases[] = {
        {"success", 200, orvtest::accountAnswer(0), true, true, 0, {}, false},
        {"success without token", 200, orvtest::accountAnswer(0), false, false, 0, notReceived, false},
        {"not confirmed", 200, orvtest::accountAnswer(1), true, false, 1, "The user is locked out; they need to verify their email.", true},
        {"not confirmed without token", 200, orvtest::accountAnswer(1), false, false, 1, notReceived, false},
        {"wrong password", 200, orvtest::accountAnswer(2), true, false, 2, "Invalid login and password combination.", false},
        {"wrong password without token", 200, orvtest::accountAnswer(2), false, false, 2, notReceived, false},
        {"locked", 200, orvtest::accountAnswer(12), true, false, 12, "Too many failed login attempts. Please try again shortly.", false},
        {"unknown status", 200, orvtest::accountAnswer(20), true, false, 20,
         "An unknown error occurred. Please make sure you have the latest version of this software.", false},
        {"unreadable answer", 200, "<html>down</html>", true, false, 7,
         "The server returned an unrecognized format. The server could be down.", false},
        {"server error with an answer", 500, orvtest::accountAnswer(8), true, false, 8, "An unknown error occured. Please try again later.",
         false},
    };
    int index = 0;
    for (const SignInCase& c : cases) {
        const QString path = QStringLiteral("/case%1").arg(index++);
        FakeResponse response = FakeResponse::withStatus(c.httpStatus, c.body);
        if (c.setsToken)
            response.cookie("orv_authenticity_token", "tok");
        server.answer("POST", path + "/sessions", response);
        ORVCAuthenticationSignIn signIn(server.url(path));
        orv::Error error;
        EXPECT_EQ(signIn.signInWithLogin("jo", "pw", &error), c.succeeds) << c.what;
        if (c.succeeds) {
            EXPECT_TRUE(error.isNull()) << c.what;
            continue;
        }
        EXPECT_EQ(error.domain(), ORVCAuthenticationServiceErrorDomain) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what;
        EXPECT_EQ(error.localizedDescription(), c.description) << c.what;
        EXPECT_EQ(!error.localizedRecoverySuggestion().isEmpty(), c.suggestion) << c.what;
        EXPECT_EQ(signIn.authenticationToken() != nullptr, c.setsToken) << c.what;
    }
}

TEST_F(ORVCAuthenticationSignInTest, TokenWithoutExpiryIsExpiredAtOnce)
{
    server.answer("POST", "/account/sessions",
                  FakeResponse::withStatus(200, orvtest::accountAnswer(0)).cookie("orv_authenticity_token", "tok"));
    ORVCAuthenticationSignIn signIn(accountURL());
    orv::Error error;
    ASSERT_TRUE(signIn.signInWithLogin("jo", "pw", &error));
    EXPECT_FALSE(signIn.authenticationToken()->expirationDate().has_value());
    EXPECT_TRUE(signIn.authenticationToken()->expired());
}

TEST_F(ORVCAuthenticationSignInTest, TransportFailuresAndRefusals)
{
    // A refused connection: the transport's error.
    {
        ORVCAuthenticationSignIn signIn(orvtest::refusingServerURL("/account"));
        orv::Error error;
        EXPECT_FALSE(signIn.signInWithLogin("jo", "pw", &error));
        EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCannotConnectToHost)) << error.debugDescription().toStdString();
        EXPECT_TRUE(signIn.password().isEmpty());
    }
    // An authentication demand of the transport ends without body and without error.
    {
        server.answer("POST", "/account/sessions", FakeResponse::withStatus(401, "no"));
        ORVCAuthenticationSignIn signIn(accountURL());
        orv::Error error;
        EXPECT_FALSE(signIn.signInWithLogin("jo", "pw", &error));
        EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
        EXPECT_FALSE(signIn.authenticationToken());
    }
    // A plain-http service is never sent the password.
    {
        orvtest::FakeHttpServer plain;
        ASSERT_TRUE(plain.start());
        ORVCAuthenticationSignIn signIn(plain.url("/account"));
        orv::Error error;
        EXPECT_FALSE(signIn.signInWithLogin("jo", "pw", &error));
        EXPECT_TRUE(error.is(orv::NSURLErrorDomain, ORVCURLErrorSecureConnectionRequired)) << error.debugDescription().toStdString();
        EXPECT_TRUE(plain.requests().isEmpty());
    }
}

TEST(ORVCAuthenticationSignInMessages, RecoverySuggestionOnlyForUnconfirmedAccounts)
{
    EXPECT_EQ(ORVCAuthenticationSignIn::localizedServerRecoverySuggestionForStatus(1),
              "Check your email inbox. There should be an email with important steps about completing your Tallora ID setup.");
    for (qint64 status : {0, 2, 6, 12, 99})
        EXPECT_TRUE(ORVCAuthenticationSignIn::localizedServerRecoverySuggestionForStatus(status).isNull()) << status;
    EXPECT_EQ(ORVCAuthenticationSignIn::localizedServerResponseForStatus(3), "Connection failed.");
    EXPECT_EQ(ORVCAuthenticationSignIn::localizedServerResponseForStatus(6), "Validation failed.");
}
