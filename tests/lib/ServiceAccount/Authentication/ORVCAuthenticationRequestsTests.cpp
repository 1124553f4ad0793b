#include "ServiceAccount/Authentication/ORVCAuthenticationCreateAccount.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationDeleteAccount.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationLostPassword.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationSendEmailConfirmation.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationUpdateAccount.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationUserInfo.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"

#include <gtest/gtest.h>

using orvtest::FakeResponse;

namespace {

class ORVCAuthenticationRequestsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(orvtest::startTrustedTlsServer(server)); }
    QUrl accountURL() const { return server.url("/account/"); }
    orvtest::FakeRequest onlyRequest() const
    {
        const QList<orvtest::FakeRequest> requests = server.requests();
        EXPECT_EQ(requests.size(), 1);
        return requests.value(0);
    }

    orvtest::FakeHttpServer server;
};

const QString unrecognized = "The server returned an unrecognized format. The server could be down.";

} // namespace

TEST_F(ORVCAuthenticationRequestsTest, CreateSendsTheEscapedUserAndTakesTheCookieToken)
{
    server.answer("POST", "/account/users",
                  FakeResponse::withStatus(200, orvtest::accountAnswer(1, "Created; confirm"))
                      .cookie("orv_authenticity_token", "new-tok", "Expires=Wed, 09 Jun 2027 10:18:14 GMT; Secure"));
    ORVCAuthenticationCreateAccount create(accountURL());
    create.lastName = "Smith <Jr>";
    create.login = "jsmith";
    create.email = "j@example.com";
    create.password = "s3cret&";
    create.passwordConfirmation = "s3cret&";
    create.challengeQuestion = ORVCAuthenticationCreateAccount::challengeQuestions().last();
    create.challengeQuestionAnswer = "Rex";
    create.appBundleID = "com.orvworks.tallora";
    create.subscribe = true;
    orv::Error error;
    // Status 1: the account exists but is not confirmed; the token comes all the same.
    EXPECT_FALSE(create.createAccount(&error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 1)) << error.debugDescription().toStdString();
    const orvtest::FakeRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, orvtest::serviceAccountFixture("account-create.xml"));
    EXPECT_EQ(request.header("Content-Type"), "application/xml");
    EXPECT_TRUE(request.header("Cookie").isNull());
    EXPECT_TRUE(!create.firstName.isNull() && create.firstName.isEmpty());
    ASSERT_TRUE(create.authenticationToken());
    EXPECT_EQ(create.authenticationToken()->tokenString(), "new-tok");
    ASSERT_TRUE(create.authenticationToken()->expirationDate().has_value());
    EXPECT_EQ(create.authenticationToken()->expirationDate()->toQDateTime().toUTC(),
              QDateTime(QDate(2027, 6, 9), QTime(10, 18, 14), Qt::UTC));
    EXPECT_EQ(ORVCAuthenticationCreateAccount::challengeQuestions().size(), 6);
}

TEST_F(ORVCAuthenticationRequestsTest, CreateListsValidationErrorsAndKeepsAnEarlierError)
{
    server.answer("POST", "/account/users",
                  FakeResponse::withStatus(200,
                                           orvtest::accountAnswer(6, "Invalid",
                                                                  "<field name=\"first_name\" error=\"30\"/>"
                                                                  "<field name=\"email_address\" error=\"60\"/>")));
    ORVCAuthenticationCreateAccount create(accountURL());
    orv::Error error;
    EXPECT_FALSE(create.createAccount(&error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 6));
    EXPECT_EQ(error.localizedDescription(), "Validation failed.\nFirst name can't be blank\nEmail format is invalid\n");
    EXPECT_FALSE(create.authenticationToken());

    orv::Error earlier = orv::Error::make("Earlier", 5, "already there");
    EXPECT_FALSE(create.createAccount(&earlier));
    EXPECT_TRUE(earlier.is("Earlier", 5));

    ORVCAuthenticationCreateAccount unreachable(orvtest::refusingServerURL("/account"));
    EXPECT_FALSE(unreachable.createAccount(&error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCannotConnectToHost)) << error.debugDescription().toStdString();
}

TEST_F(ORVCAuthenticationRequestsTest, UpdateSendsOnlyFilledFieldsWithTheToken)
{
    server.answer("POST", "/account/users/update", FakeResponse::withStatus(200, orvtest::accountAnswer(0)));
    ORVCAuthenticationUpdateAccount update(accountURL());
    update.password = "old\"pw";
    update.login = "jsmith";
    update.firstName = "Jo";
    orv::Error error;
    EXPECT_TRUE(update.updateAccountForAuthenticationTokenString("tok", &error)) << error.debugDescription().toStdString();
    const orvtest::FakeRequest request = onlyRequest();
    EXPECT_EQ(request.body, orvtest::serviceAccountFixture("account-update.xml"));
    EXPECT_EQ(request.header("Cookie"), "orv_authenticity_token=tok");

    ORVCAuthenticationUpdateAccount all(accountURL());
    all.password = "old";
    all.updatedPassword = all.updatedPasswordConfirmation = "n3w";
    all.login = "jsmith";
    all.email = "j@example.com";
    all.firstName = "Jo";
    all.lastName = "Smith";
    all.challengeQuestion = "Q?";
    all.challengeQuestionAnswer = "A & B";
    EXPECT_EQ(all.HTTPBodyData(), orvtest::serviceAccountFixture("account-update-all.xml"));
}

TEST_F(ORVCAuthenticationRequestsTest, UpdateReadsALostConnectionAsAnUnreadableAnswer)
{
    ORVCAuthenticationUpdateAccount update(orvtest::refusingServerURL("/account"));
    orv::Error error;
    EXPECT_FALSE(update.updateAccountForAuthenticationTokenString("tok", &error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 7));
    EXPECT_EQ(error.localizedDescription(), unrecognized);
}

TEST_F(ORVCAuthenticationRequestsTest, UserInfoReadsTheProfileAndCookies)
{
    server.answer("GET", "/account/users/info",
                  FakeResponse::withStatus(200,
                                           orvtest::accountAnswer(0, "ok",
                                                                  "<user><first_name>Jo</first_name><last_name>Smith</last_name>"
                                                                  "<default_email_address>j@example.com</default_email_address>"
                                                                  "<challenge_question>Pet?</challenge_question></user>"))
                      .cookie("orv_authenticity_token", "renewed"));
    ORVCAuthenticationUserInfo info(accountURL());
    orv::Error error;
    const auto response = info.getUserInfoForAuthenticationTokenString("tok", &error);
    ASSERT_TRUE(response);
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    EXPECT_EQ(response->status(), 0);
    EXPECT_EQ(response->message(), "ok");
    EXPECT_EQ(response->firstName(), "Jo");
    EXPECT_EQ(response->lastName(), "Smith");
    EXPECT_EQ(response->defaultEmail(), "j@example.com");
    EXPECT_EQ(response->challengeQuestion(), "Pet?");
    EXPECT_EQ(response->authenticationToken(), "renewed");
    const orvtest::FakeRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Cookie"), "orv_authenticity_token=tok");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(ORVCAuthenticationRequestsTest, UserInfoFailures)
{
    server.answer("GET", "/account/users/info", FakeResponse::withStatus(200, orvtest::accountAnswer(4, "who?")));
    orv::Error error;
    auto response = ORVCAuthenticationUserInfo(accountURL()).getUserInfoForAuthenticationTokenString("stale", &error);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status(), 4);
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 4));
    EXPECT_EQ(error.localizedDescription(), "Could not find a user for the authenticity token.");

    response = ORVCAuthenticationUserInfo(orvtest::refusingServerURL("/account")).getUserInfoForAuthenticationTokenString("tok", &error);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status(), 3);
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCannotConnectToHost)) << error.debugDescription().toStdString();
    EXPECT_EQ(response->message(), error.localizedDescription());
    EXPECT_EQ(response->localizedStatusMessage(), error.localizedDescription());
}

TEST_F(ORVCAuthenticationRequestsTest, DeleteConfirmationAndLostPasswordBodies)
{
    server.answer("DELETE", "/account/users/delete", FakeResponse::withStatus(200, orvtest::accountAnswer(0)));
    server.answer("POST", "/account/sendemailconfirmation", FakeResponse::withStatus(200, orvtest::accountAnswer(10)));
    server.answer("POST", "/account/sendlostpassword", FakeResponse::withStatus(200, orvtest::accountAnswer(9)));
    orv::Error error;
    EXPECT_TRUE(ORVCAuthenticationDeleteAccount(accountURL()).deleteAccountForAuthenticationTokenString("tok", "p<w", &error))
        << error.debugDescription().toStdString();

    ORVCAuthenticationSendEmailConfirmation confirmation(accountURL());
    confirmation.login = "jsmith";
    confirmation.email = "j+x@example.com";
    EXPECT_FALSE(confirmation.resendEmailConfirmationWithError(&error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 10));
    EXPECT_EQ(error.localizedDescription(), "The email address is already verified.");

    error = orv::Error();
    EXPECT_FALSE(ORVCAuthenticationLostPassword(accountURL()).sendLostPasswordEmail("tom&jerry@example.com", &error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 9));

    const QList<orvtest::FakeRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].body, orvtest::serviceAccountFixture("account-delete.xml"));
    EXPECT_EQ(requests[0].header("Cookie"), "orv_authenticity_token=tok");
    EXPECT_EQ(requests[1].body, orvtest::serviceAccountFixture("account-send-confirmation.xml"));
    EXPECT_TRUE(requests[1].header("Cookie").isNull());
    EXPECT_EQ(requests[2].body, orvtest::serviceAccountFixture("account-lost-password.xml"));
    EXPECT_EQ(requests[2].header("Accept"), "application/xml,application/xml;q=0.9;q=0.8,image/png");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/xml");
    EXPECT_TRUE(requests[2].header("User-Agent").startsWith("Mozilla/5.0"));
}

TEST_F(ORVCAuthenticationRequestsTest, LostConnectionsPerRequest)
{
    const QUrl nowhere = orvtest::refusingServerURL("/account");
    orv::Error error;
    EXPECT_FALSE(ORVCAuthenticationDeleteAccount(nowhere).deleteAccountForAuthenticationTokenString("tok", "pw", &error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 7));

    error = orv::Error();
    ORVCAuthenticationSendEmailConfirmation confirmation(nowhere);
    EXPECT_FALSE(confirmation.resendEmailConfirmationWithError(&error));
    EXPECT_TRUE(error.is(ORVCAuthenticationServiceErrorDomain, 7));

    error = orv::Error();
    EXPECT_FALSE(ORVCAuthenticationLostPassword(nowhere).sendLostPasswordEmail("a@example.com", &error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCannotConnectToHost)) << error.debugDescription().toStdString();

    // A plain-http account service gets nothing, whatever the request.
    orvtest::FakeHttpServer plain;
    ASSERT_TRUE(plain.start());
    error = orv::Error();
    EXPECT_FALSE(ORVCAuthenticationDeleteAccount(plain.url("/account")).deleteAccountForAuthenticationTokenString("tok", "pw", &error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1022));
    EXPECT_TRUE(plain.requests().isEmpty());
}
