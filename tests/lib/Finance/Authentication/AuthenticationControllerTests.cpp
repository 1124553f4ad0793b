#include "Finance/Authentication/ORVSAuthenticationController.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "lib/Finance/Support/FinanceTestSupport.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

using orvtest::FakeResponse;

namespace {

// 2026-12-5 10:30:00 GMT, the expiry of the tokens the fake service hands out, and moments around it.
constexpr double tokenExpiry = 1796466600;
constexpr double beforeExpiry = tokenExpiry - 600;
constexpr double afterExpiry = tokenExpiry + 600;

QByteArray accountAnswer(qint64 status)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result><status><code>" + QByteArray::number(status)
        + "</code><description>Done</description></status>"
          "<expiration_date>2026-12-5 10:30:00 GMT</expiration_date></result>\n";
}

FakeResponse signInAnswer(qint64 status, const QByteArray& token = "tok-1")
{
    return FakeResponse::withStatus(200, accountAnswer(status)).cookie("orv_authenticity_token", token, "Path=/; Secure");
}

struct TokenResult {
    ORVSAuthenticationTokenRef token;
    orv::Error error;
    bool arrived = false;
};

// Runs a request and waits for its completion.
TokenResult await(const std::function<void(ORVSAuthenticationTokenCompletion)>& request)
{
    auto promise = std::make_shared<std::promise<TokenResult>>();
    std::future<TokenResult> future = promise->get_future();
    request([promise](ORVSAuthenticationTokenRef token, const orv::Error& error) {
        promise->set_value(TokenResult{std::move(token), error, true});
    });
    if (future.wait_for(std::chrono::milliseconds(orvtest::kEventWaitMs)) != std::future_status::ready)
        return {};
    return future.get();
}

// A sign-in window that answers from a script: each answer is (user, password), or cancel once
// the script has run out.
class ScriptedDelegate : public ORVSAuthenticationControllerDelegate {
public:
    explicit ScriptedDelegate(QList<QPair<QString, QString>> answers) : m_answers(std::move(answers)) {}

    void controllerDidFailAuthentication(ORVSAuthenticationController&, CredentialsHandler handler) override
    {
        const int index = asked++;
        if (index < m_answers.size())
            handler(m_answers[index].first, m_answers[index].second, false);
        else
            handler(QString(), QString(), true);
    }

    std::atomic<int> asked{0};

private:
    const QList<QPair<QString, QString>> m_answers;
};

class AuthenticationControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(orvtest::startTrustedTlsServer(server));
        store = keys.open();
        ASSERT_TRUE(store);
        controller = ORVSAuthenticationController::create(server.url("/account"));
        controller->setCredentialStore(store);
        controller->setClock([this] { return orv::Date::fromSecondsSince1970(clockSeconds.load()); });
    }

    int signInCount() const { return int(server.requests().size()); }

    orvtest::FakeHttpServer server;
    orvtest::KeyStoreFixture keys;
    std::shared_ptr<ORVFEncryptedStore> store;
    std::shared_ptr<ORVSAuthenticationController> controller;
    std::atomic<double> clockSeconds{beforeExpiry};
};

bool isAccountError(const orv::Error& error, qint64 code)
{
    return error.is(ORVCAuthenticationServiceErrorDomain, code);
}

} // namespace

TEST_F(AuthenticationControllerTest, StoredCredentialsSignInOnceWhileTheTokenIsValid)
{
    server.answer("POST", "/account/sessions", signInAnswer(0, "tok-1"));
    ASSERT_TRUE(setAuthenticationPassword(*store, "pw", "jo"));

    const TokenResult first = await([&](auto completion) { controller->fetchTokenWithDelegate(nullptr, completion); });
    ASSERT_TRUE(first.token) << first.error.debugDescription().toStdString();
    EXPECT_EQ(first.token->tokenString(), "tok-1");
    EXPECT_TRUE(first.error.isNull());
    EXPECT_EQ(controller->username(), "jo");

    const TokenResult second = await([&](auto completion) { controller->fetchTokenWithDelegate(nullptr, completion); });
    ASSERT_TRUE(second.token);
    EXPECT_EQ(second.token, first.token);
    EXPECT_EQ(signInCount(), 1);

    // Once the token has expired the same credentials sign in again.
    clockSeconds = afterExpiry;
    EXPECT_TRUE(controller->username().isNull());
    const TokenResult third = await([&](auto completion) { controller->fetchTokenWithDelegate(nullptr, completion); });
    EXPECT_TRUE(third.token);
    EXPECT_EQ(signInCount(), 2);
}

TEST_F(AuthenticationControllerTest, ARejectedPasswordIsAnsweredFromTheCacheAndAnotherOneSignsIn)
{
    server.answer("POST", "/account/sessions", signInAnswer(2));
    server.answer("POST", "/account/sessions", signInAnswer(0, "tok-good"));

    const TokenResult rejected = await([&](auto completion) { controller->authenticateUser("jo", "bad", completion); });
    ASSERT_TRUE(rejected.arrived);
    EXPECT_FALSE(rejected.token);
    EXPECT_TRUE(isAccountError(rejected.error, 2)) << rejected.error.debugDescription().toStdString();
    EXPECT_TRUE(isAccountError(controller->authenticationError(), 2));

    const TokenResult again = await([&](auto completion) { controller->authenticateUser("jo", "bad", completion); });
    EXPECT_TRUE(isAccountError(again.error, 2));
    EXPECT_EQ(signInCount(), 1);

    const TokenResult good = await([&](auto completion) { controller->authenticateUser("jo", "good", completion); });
    ASSERT_TRUE(good.token);
    EXPECT_EQ(good.token->tokenString(), "tok-good");
    EXPECT_EQ(signInCount(), 2);
    EXPECT_EQ(authenticationPasswordForUser(*store, "jo"), "good");
    EXPECT_EQ(keys.keychainPassword("jo", ORVSAuthenticationServiceName), "good");
    EXPECT_FALSE(keys.plainTextOfFile().contains("good"));
}

TEST_F(AuthenticationControllerTest, MissingUserOrPasswordAnswersAtOnceWithoutACall)
{
    server.answer("POST", "/account/sessions", signInAnswer(0));
    struct Case {
        const char* what;
        QString user;
        QString password;
    };
    const Case cases[] = {{"no user", QString(), "pw"}, {"no password", "jo", QString()}, {"neither", QString(), QString()}};
    for (const Case& c : cases) {
        bool called = false;
        orv::Error error;
        controller->authenticateUser(c.user, c.password, [&](ORVSAuthenticationTokenRef token, const orv::Error& e) {
            called = true;
            EXPECT_FALSE(token);
            error = e;
        });
        EXPECT_TRUE(called) << c.what; // on the caller's thread, before the call returns
        EXPECT_TRUE(isAccountError(error, 13)) << c.what;
        EXPECT_TRUE(error.userInfo().isEmpty()) << c.what;
    }
    EXPECT_EQ(signInCount(), 0);

    // An empty user name is a given one.
    const TokenResult empty = await([&](auto completion) { controller->authenticateUser("", "pw", completion); });
    EXPECT_TRUE(empty.token);
    EXPECT_EQ(signInCount(), 1);
}

TEST_F(AuthenticationControllerTest, TwoStoredUsersAreRemovedAndTheRequestEndsWithCode13)
{
    server.answer("POST", "/account/sessions", signInAnswer(0));
    ASSERT_TRUE(store->setPassword("pw-a", "anna", ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext, true));
    ASSERT_TRUE(store->setPassword("pw-b", "bert", ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext, true));

    const TokenResult result = await([&](auto completion) { controller->fetchTokenWithDelegate(nullptr, completion); });
    ASSERT_TRUE(result.arrived);
    EXPECT_FALSE(result.token);
    EXPECT_TRUE(isAccountError(result.error, 13));
    EXPECT_TRUE(store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext).isEmpty());
    EXPECT_EQ(keys.keychain()->itemCount(), 0);
    EXPECT_EQ(signInCount(), 0);
}

TEST_F(AuthenticationControllerTest, WithoutStoredCredentialsTheDelegateSignsIn)
{
    server.answer("POST", "/account/sessions", signInAnswer(0, "tok-window"));
    const auto delegate = std::make_shared<ScriptedDelegate>(QList<QPair<QString, QString>>{{"jo", "typed"}});
    const TokenResult result = await([&](auto completion) { controller->fetchTokenWithDelegate(delegate, completion); });
    ASSERT_TRUE(result.token) << result.error.debugDescription().toStdString();
    EXPECT_EQ(result.token->tokenString(), "tok-window");
    EXPECT_EQ(delegate->asked.load(), 1);
    QString user;
    QString password;
    ASSERT_TRUE(getAuthenticationPassword(*store, &password, &user));
    EXPECT_EQ(user, "jo");
    EXPECT_EQ(password, "typed");
}

TEST_F(AuthenticationControllerTest, ADelegateRepeatingAWrongPasswordIsAskedEachTimeUntilItCancels)
{
    server.answer("POST", "/account/sessions", signInAnswer(2));
    const auto delegate =
        std::make_shared<ScriptedDelegate>(QList<QPair<QString, QString>>{{"jo", "wrong"}, {"jo", "wrong"}, {"jo", "wrong"}});
    const TokenResult result = await([&](auto completion) { controller->fetchTokenForUser("jo", "wrong", delegate, completion); });
    ASSERT_TRUE(result.arrived);
    EXPECT_FALSE(result.token);
    EXPECT_TRUE(result.error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)) << result.error.debugDescription().toStdString();
    EXPECT_EQ(delegate->asked.load(), 4);
    EXPECT_EQ(signInCount(), 1); // the rejected password went to the service once
}

TEST_F(AuthenticationControllerTest, NetworkFailuresPassThroughWithoutAskingTheDelegate)
{
    const auto delegate = std::make_shared<ScriptedDelegate>(QList<QPair<QString, QString>>{});
    server.answer("POST", "/account/sessions", FakeResponse::withStatus(503, "down"));
    const TokenResult result = await([&](auto completion) { controller->fetchTokenForUser("jo", "pw", delegate, completion); });
    ASSERT_TRUE(result.arrived);
    EXPECT_FALSE(result.token);
    EXPECT_FALSE(result.error.isNull());
    EXPECT_FALSE(result.error.domain() == ORVCAuthenticationServiceErrorDomain && result.error.code() == 2);
    EXPECT_EQ(delegate->asked.load(), 0);
}

TEST_F(AuthenticationControllerTest, AFailedPasswordStoreComesBesideAValidToken)
{
    server.answer("POST", "/account/sessions", signInAnswer(0, "tok-1"));
    keys.keychain()->setFailureStatus(orv::errSecNotAvailable);
    const TokenResult result = await([&](auto completion) { controller->authenticateUser("jo", "pw", completion); });
    ASSERT_TRUE(result.token);
    EXPECT_EQ(result.token->tokenString(), "tok-1");
    EXPECT_TRUE(result.error.is(ORVFSecurityErrorDomain, orv::errSecNotAvailable)) << result.error.debugDescription().toStdString();
    EXPECT_TRUE(controller->authenticationError().is(ORVFSecurityErrorDomain, orv::errSecNotAvailable));
    EXPECT_TRUE(store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext).isEmpty());
}

TEST_F(AuthenticationControllerTest, AResetDuringASignInIsNotUndoneByIt)
{
    auto arrived = std::make_shared<std::promise<void>>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    server.answer("POST", "/account/sessions", [&, arrived, released](const orvtest::FakeRequest&) {
        if (first.exchange(false)) {
            arrived->set_value();
            released.wait();
        }
        return signInAnswer(0, "tok-1");
    });
    ASSERT_TRUE(setAuthenticationPassword(*store, "old", "jo"));

    auto promise = std::make_shared<std::promise<TokenResult>>();
    std::future<TokenResult> future = promise->get_future();
    controller->authenticateUser("jo", "new", [promise](ORVSAuthenticationTokenRef token, const orv::Error& error) {
        promise->set_value(TokenResult{std::move(token), error, true});
    });
    ASSERT_EQ(arrived->get_future().wait_for(std::chrono::milliseconds(orvtest::kEventWaitMs)), std::future_status::ready);
    std::thread other([&] { controller->reset(true); });
    other.join();
    release.set_value();
    ASSERT_EQ(future.wait_for(std::chrono::milliseconds(orvtest::kEventWaitMs)), std::future_status::ready);
    const TokenResult result = future.get();
    EXPECT_TRUE(result.token); // the caller still gets what it asked for

    // Signed out: nothing cached and nothing stored again.
    EXPECT_TRUE(controller->username().isNull());
    EXPECT_TRUE(store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext).isEmpty());
    const TokenResult next = await([&](auto completion) { controller->authenticateUser("jo", "new", completion); });
    EXPECT_TRUE(next.token);
    EXPECT_EQ(signInCount(), 2);
}
