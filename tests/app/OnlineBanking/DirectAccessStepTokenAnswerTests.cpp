// The token a setup step's direct-access operations are answered with: what the step's action took
// of the session on the main thread when it started, a new token from the controller it took once
// that one no longer serves, and nothing (without an error) when it took neither. The questions
// come through a real operation on a thread of its own.
#include "OnlineBanking/Presenters/ORVDirectAccessStepTokenAnswer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const orv::Date testNow = orv::Date::fromSecondsSince1970(1700000000);

std::shared_ptr<ORVCAuthenticationToken> tokenExpiringIn(const QString& text, std::optional<double> seconds)
{
    return std::make_shared<ORVCAuthenticationToken>(text, seconds ? std::optional(testNow.addingTimeInterval(*seconds)) : std::nullopt);
}

// Asks the operation's delegate for a token from the operation's own thread.
std::shared_ptr<ORVCAuthenticationToken> askThroughOperation(const std::shared_ptr<ORVDirectAccessStepTokenAnswer>& answer,
                                                             orv::Error* error)
{
    const auto operation = std::make_shared<ORVSDirectAccessOperation>(QUrl(), QString());
    operation->setDelegate(answer);
    std::shared_ptr<ORVCAuthenticationToken> token;
    std::thread thread([&] { token = operation->requestNewAuthenticationToken(error); });
    thread.join();
    return token;
}

TEST(DirectAccessStepTokenAnswer, AnswersTheTakenTokenWhileItServesElseFetchesFromTheControllerTaken)
{
    struct TokenCase {
        const char* what;
        std::optional<double> takenExpiresIn; // none: no token taken
        bool takenHasExpiry;
        bool withFetch;
        QString answered; // empty: no token
        int fetches;
    };
    for (const TokenCase& c : {
             TokenCase{"a valid token", 600, true, true, QStringLiteral("taken"), 0},
             TokenCase{"a token expiring exactly now", 0, true, true, QStringLiteral("taken"), 0},
             TokenCase{"an expired token", -1, true, true, QStringLiteral("fetched"), 1},
             TokenCase{"a token without expiry", std::nullopt, false, true, QStringLiteral("fetched"), 1},
             TokenCase{"no token", std::nullopt, true, true, QStringLiteral("fetched"), 1},
             TokenCase{"an expired token, no controller", -1, true, false, QString(), 0},
             TokenCase{"neither token nor controller", std::nullopt, true, false, QString(), 0},
         }) {
        std::shared_ptr<ORVCAuthenticationToken> taken;
        if (c.takenExpiresIn || !c.takenHasExpiry)
            taken = tokenExpiringIn(QStringLiteral("taken"), c.takenHasExpiry ? c.takenExpiresIn : std::nullopt);
        auto fetches = std::make_shared<std::atomic<int>>(0);
        ORVDirectAccessStepTokenAnswer::TokenFetch fetch;
        if (c.withFetch) {
            fetch = [fetches](ORVSAuthenticationTokenHandler completion) {
                ++*fetches;
                completion(tokenExpiringIn(QStringLiteral("fetched"), 3600), orv::Error());
            };
        }
        const auto answer = std::make_shared<ORVDirectAccessStepTokenAnswer>(taken, fetch);
        answer->setClock([] { return testNow; });
        orv::Error error;
        const auto token = askThroughOperation(answer, &error);
        EXPECT_EQ(token ? token->tokenString() : QString(), c.answered) << c.what;
        EXPECT_FALSE(error) << c.what << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(fetches->load(), c.fetches) << c.what;
        EXPECT_EQ(answer->takenToken(), taken) << c.what << ": a fetched token is not kept in place of the taken one";
    }
}

TEST(DirectAccessStepTokenAnswer, AFetchErrorReachesTheOperation)
{
    const auto answer = std::make_shared<ORVDirectAccessStepTokenAnswer>(nullptr, [](ORVSAuthenticationTokenHandler completion) {
        completion(nullptr, orv::Error(QStringLiteral("ORVCAuthenticationServiceErrorDomain"), 13));
    });
    orv::Error error;
    EXPECT_FALSE(askThroughOperation(answer, &error));
    EXPECT_EQ(error.code(), 13);
}

TEST(DirectAccessStepTokenAnswer, ASessionTokenReplacedAfterTheStartDoesNotReachTheOperation)
{
    // What the session holds, read on this (the main) thread only.
    auto sessionToken = tokenExpiringIn(QStringLiteral("at-start"), 600);
    const auto answer = ORVDirectAccessStepTokenAnswer::takenAtStart(sessionToken, nullptr);
    answer->setClock([] { return testNow; });
    sessionToken = tokenExpiringIn(QStringLiteral("replaced"), 600);
    orv::Error error;
    const auto token = askThroughOperation(answer, &error);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tokenString(), QStringLiteral("at-start"));
    EXPECT_FALSE(error);
}

} // namespace
