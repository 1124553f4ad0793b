#include "ServiceAccount/Operations/ORVCAuthenticationCreateAccountOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationLostPasswordOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationResendEmailConfirmationOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationSignInOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationUpdateAccountOperation.h"
#include "ServiceAccount/Operations/ORVCAuthenticationUserInfoOperation.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"
#include "platform/OperationQueue.h"

#include <gtest/gtest.h>

using orvtest::FakeResponse;

namespace {

class ORVCAuthenticationOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(orvtest::startTrustedTlsServer(server)); }
    QUrl accountURL() const { return server.url("/account"); }
    // Runs the operation on a queue's thread, as the screens do, and waits for it.
    void run(const std::shared_ptr<orv::Operation>& operation) { queue.addOperations({operation}, true); }

    orvtest::FakeHttpServer server;
    orv::OperationQueue queue;
};

} // namespace

TEST_F(ORVCAuthenticationOperationsTest, SignInSucceedsOrFailsWithItsError)
{
    server.answer("POST", "/account/sessions",
                  FakeResponse::withStatus(200, orvtest::accountAnswer(0)).cookie("orv_authenticity_token", "tok"));
    server.answer("POST", "/account/sessions", FakeResponse::withStatus(200, orvtest::accountAnswer(2)));

    const auto good = std::make_shared<ORVCAuthenticationSignInOperation>("jo", "pw", accountURL());
    EXPECT_FALSE(good->successful());
    run(good);
    EXPECT_TRUE(good->successful());
    EXPECT_TRUE(good->signInError().isNull());
    ASSERT_TRUE(good->authenticationToken());
    EXPECT_EQ(good->authenticationToken()->tokenString(), "tok");
    EXPECT_EQ(good->login(), "jo");
    EXPECT_TRUE(good->password().isEmpty()); // wiped after the attempt

    const auto bad = std::make_shared<ORVCAuthenticationSignInOperation>("jo", "wrong", accountURL());
    run(bad);
    EXPECT_FALSE(bad->successful());
    EXPECT_TRUE(bad->signInError().is(ORVCAuthenticationServiceErrorDomain, 2));
    EXPECT_FALSE(bad->authenticationToken());
}

TEST_F(ORVCAuthenticationOperationsTest, UserInfoIsSuccessfulWhenNoErrorWasRecorded)
{
    server.answer("GET", "/account/users/info",
                  FakeResponse::withStatus(200, orvtest::accountAnswer(0, "ok", "<first_name>Jo</first_name>")));
    const auto operation = std::make_shared<ORVCAuthenticationUserInfoOperation>("tok", accountURL());
    EXPECT_FALSE(operation->successful());
    run(operation);
    EXPECT_TRUE(operation->successful());
    ASSERT_TRUE(operation->userInfoServerResponse());
    EXPECT_EQ(operation->userInfo(), operation->userInfoServerResponse());
    EXPECT_EQ(operation->userInfo()->firstName(), "Jo");
    EXPECT_EQ(operation->tokenString(), "tok");

    const auto offline = std::make_shared<ORVCAuthenticationUserInfoOperation>("tok", orvtest::refusingServerURL("/account"));
    run(offline);
    EXPECT_FALSE(offline->successful());
    ASSERT_TRUE(offline->userInfoServerResponse());
    EXPECT_EQ(offline->userInfoServerResponse()->status(), 3);
}

TEST_F(ORVCAuthenticationOperationsTest, CreateKeepsTheTokenOfItsAnswer)
{
    server.answer("POST", "/account/users",
                  FakeResponse::withStatus(200, orvtest::accountAnswer(0)).cookie("orv_authenticity_token", "made"));
    ORVCAuthenticationNewAccount account;
    account.login = "jsmith";
    account.password = account.passwordConfirm = "s3cret";
    account.email = "j@example.com";
    account.subscribe = true;
    const auto operation = std::make_shared<ORVCAuthenticationCreateAccountOperation>(account, accountURL());
    run(operation);
    EXPECT_TRUE(operation->successful()) << operation->error().debugDescription().toStdString();
    EXPECT_TRUE(operation->error().isNull());
    ASSERT_TRUE(operation->authenticationToken());
    EXPECT_EQ(operation->authenticationToken()->tokenString(), "made");
    EXPECT_TRUE(server.requests().value(0).body.contains("<subscribe>true</subscribe>"));
}

TEST_F(ORVCAuthenticationOperationsTest, UpdateWithATokenWithoutTextSendsNoCookie)
{
    server.answer("POST", "/account/users/update", FakeResponse::withStatus(200, orvtest::accountAnswer(4)));
    ORVCAuthenticationAccountChanges changes;
    changes.password = "pw";
    changes.firstName = "Jo";
    const auto operation =
        std::make_shared<ORVCAuthenticationUpdateAccountOperation>(changes, accountURL(), std::make_shared<ORVCAuthenticationToken>());
    run(operation);
    EXPECT_FALSE(operation->successful());
    EXPECT_TRUE(operation->error().is(ORVCAuthenticationServiceErrorDomain, 4));
    EXPECT_TRUE(server.requests().value(0).header("Cookie").isNull());
}

TEST_F(ORVCAuthenticationOperationsTest, ConfirmationAndLostPasswordOutcomes)
{
    server.answer("POST", "/account/sendemailconfirmation", FakeResponse::withStatus(200, orvtest::accountAnswer(0)));
    const auto confirmation = std::make_shared<ORVCAuthenticationResendEmailConfirmationOperation>("jsmith", "j@example.com", accountURL());
    run(confirmation);
    EXPECT_TRUE(confirmation->successful());
    EXPECT_TRUE(confirmation->error().isNull());

    const auto lost = std::make_shared<ORVCAuthenticationLostPasswordOperation>(orvtest::refusingServerURL("/account"), "j@example.com");
    run(lost);
    EXPECT_FALSE(lost->successful());
    EXPECT_TRUE(lost->error().is(orv::NSURLErrorDomain, orv::NSURLErrorCannotConnectToHost))
        << lost->error().debugDescription().toStdString();
    EXPECT_EQ(lost->email(), "j@example.com");
}

TEST_F(ORVCAuthenticationOperationsTest, CancelledBeforeStartDoesNothing)
{
    const auto operation = std::make_shared<ORVCAuthenticationSignInOperation>("jo", "pw", accountURL());
    operation->cancel();
    run(operation);
    EXPECT_FALSE(operation->successful());
    EXPECT_TRUE(operation->signInError().isNull());
    EXPECT_TRUE(server.requests().isEmpty());
}
