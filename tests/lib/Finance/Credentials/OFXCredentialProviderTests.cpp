/*
 * Puts a credential provider through the ways a request can end: stored credentials, an answer
 * from the delegate, no delegate at all, or a cancel. The delegate here either answers inside the
 * question or keeps the answer block, so a test decides when and on which thread the answer comes.
 * A Delivery records what the completion was given and how often it ran. The rule behind the
 * checks is that one request runs its completion exactly once and then lets waitUntilFinished
 * return, also when threads race.
 */
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "lib/Finance/Support/FinanceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QUrl server(QStringLiteral("https://ofx.examplebank.test/ofx"));

// A delegate that keeps each challenge's answer block, answers at once when told to, and counts
// the questions.
class KeepingDelegate : public ORVSOFXAuthChallengeResolving {
public:
    // The count and the challenge are recorded before answering, because an immediate answer can
    // run the request's completion inside this call.
    void providerDidReceiveChallenge(ORVSOFXCredentialProvider&, const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                     const QString& accountID, Completion completion) override
    {
        ++asked;
        lastChallenge = challenge;
        lastAccountID = accountID;
        if (answerAtOnce)
            answerAtOnce(completion);
        else
            pending = std::move(completion);
    }

    std::atomic<int> asked{0};
    std::shared_ptr<ORVSOFXAuthChallenge> lastChallenge;
    QString lastAccountID;
    std::function<void(const Completion&)> answerAtOnce;
    // Set only when answerAtOnce is empty; a later question replaces the block, so a test copies
    // it if it must outlast that.
    Completion pending;
};

// The count goes up last and is atomic, so a thread that sees it raised also sees the credentials
// and error written before it.
struct Delivery {
    std::atomic<int> calls{0};
    ORVCOFXUserCredentialsRef credentials;
    orv::Error error;

    ORVSOFXCredentialProvider::Completion completion()
    {
        // The block holds a bare pointer to this Delivery, which must therefore live until the
        // request has ended.
        return [this](ORVCOFXUserCredentialsRef given, const orv::Error& e) {
            credentials = std::move(given);
            error = e;
            ++calls;
        };
    }
};

class OFXCredentialProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = keys.open();
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the store without checking it.
        ASSERT_TRUE(store);
        // The provider starts without a store; a test that wants stored answers hands it over
        // itself.
        provider = ORVSOFXCredentialProvider::create(delegate);
    }

    orvtest::KeyStoreFixture keys;
    std::shared_ptr<ORVFEncryptedStore> store;
    std::shared_ptr<KeepingDelegate> delegate = std::make_shared<KeepingDelegate>();
    std::shared_ptr<ORVSOFXCredentialProvider> provider;
};

} // namespace

TEST_F(OFXCredentialProviderTest, StoredCredentialsAnswerBeforeTheCallReturns)
{
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "stored-pw"), "account-1", server));
    provider->setCredentialStore(store);
    Delivery delivery;
    provider->credentialsForURL(server, "account-1", delivery.completion());
    // Checked before any wait, which shows that the store's answer came within the call.
    EXPECT_EQ(delivery.calls.load(), 1);
    ASSERT_TRUE(delivery.credentials);
    EXPECT_EQ(delivery.credentials->userid(), "ursula");
    EXPECT_EQ(delivery.credentials->userpass(), "stored-pw");
    EXPECT_EQ(delegate->asked.load(), 0);
    EXPECT_FALSE(provider->isWaiting());
    provider->waitUntilFinished(); // returns at once
}

TEST_F(OFXCredentialProviderTest, WithoutStoreOrAccountTheDelegateIsAsked)
{
    // The matching login exists from the start. The first request shows that it plays no part
    // until the provider has the store, the second that an empty account id leads to the delegate
    // even with the store set.
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "stored-pw"), "account-1", server));
    delegate->answerAtOnce = [](const auto& answer) { answer(0, std::make_shared<ORVCOFXUserCredentials>("typed", "typed-pw")); };
    Delivery withoutStore;
    provider->credentialsForURL(server, "account-1", withoutStore.completion());
    EXPECT_EQ(delegate->asked.load(), 1);
    EXPECT_EQ(delegate->lastAccountID, "account-1");

    provider->setCredentialStore(store);
    Delivery withoutAccount;
    provider->credentialsForURL(server, QString(), withoutAccount.completion());
    EXPECT_EQ(delegate->asked.load(), 2);
    ASSERT_TRUE(withoutAccount.credentials);
    EXPECT_EQ(withoutAccount.credentials->userid(), "typed");
}

TEST_F(OFXCredentialProviderTest, WithoutADelegateTheRequestEndsEmpty)
{
    const auto lonely = ORVSOFXCredentialProvider::create(nullptr);
    Delivery delivery;
    lonely->credentialsForURL(server, "account-1", delivery.completion());
    EXPECT_EQ(delivery.calls.load(), 1);
    // Null credentials with a null error is also what cancel() delivers, so a caller can't tell
    // the two endings apart.
    EXPECT_FALSE(delivery.credentials);
    EXPECT_TRUE(delivery.error.isNull());
    lonely->waitUntilFinished();
}

TEST_F(OFXCredentialProviderTest, DispositionTable)
{
    // The same credentials go along with all six dispositions, so a row that expects none shows
    // that the number decides: 0 hands them back, 1 and 2 end empty, 3 ends with the
    // user-cancelled error, and 7 and -1 fall back to the proposed credentials.
    const auto given = std::make_shared<ORVCOFXUserCredentials>("typed", "typed-pw");
    struct Case {
        qint64 disposition;
        bool handsBackGiven;
        bool handsBackProposed;
        bool cancelled;
    };
    const Case cases[] = {
        {0, true, false, false}, {1, false, false, false}, {2, false, false, false},
        {3, false, false, true}, {7, false, true, false},  {-1, false, true, false},
    };
    for (const Case& c : cases) {
        // The block refers to this row's variables, so it is replaced before the row's request is
        // made.
        delegate->answerAtOnce = [&](const auto& answer) { answer(c.disposition, given); };
        Delivery delivery;
        provider->credentialsForURL(server, "account-1", delivery.completion());
        provider->waitUntilFinished(); // answered inside the call: returns at once
        EXPECT_EQ(delivery.calls.load(), 1) << c.disposition;
        ASSERT_TRUE(delegate->lastChallenge);
        EXPECT_EQ(delegate->lastChallenge->url(), server);
        EXPECT_TRUE(delegate->lastChallenge->error().isNull());
        EXPECT_EQ(delegate->lastChallenge->previousFailureCount(), 0);
        if (c.handsBackGiven) {
            EXPECT_EQ(delivery.credentials, given) << c.disposition;
        } else if (c.handsBackProposed) {
            // The proposed credentials as they were made: no user id, no password.
            ASSERT_TRUE(delivery.credentials) << c.disposition;
            EXPECT_TRUE(delivery.credentials->userid().isEmpty());
            EXPECT_TRUE(delivery.credentials->userpass().isEmpty());
        } else {
            EXPECT_FALSE(delivery.credentials) << c.disposition;
        }
        EXPECT_EQ(delivery.error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError), c.cancelled) << c.disposition;
        EXPECT_EQ(delivery.error.isNull(), !c.cancelled) << c.disposition;
    }
}

TEST_F(OFXCredentialProviderTest, ALaterAnswerFromAnotherThreadWakesTheWaitingThread)
{
    Delivery delivery;
    provider->credentialsForURL(server, "account-1", delivery.completion());
    ASSERT_TRUE(delegate->pending);
    EXPECT_TRUE(provider->isWaiting());
    // The thread has its own copy of the block. It may answer before or after the wait below
    // begins, and both orders have to end the wait.
    std::thread sheet([answer = delegate->pending] { answer(0, std::make_shared<ORVCOFXUserCredentials>("later", "later-pw")); });
    provider->waitUntilFinished();
    sheet.join();
    EXPECT_EQ(delivery.calls.load(), 1);
    ASSERT_TRUE(delivery.credentials);
    EXPECT_EQ(delivery.credentials->userid(), "later");
}

TEST_F(OFXCredentialProviderTest, CancelWakesTheWaitingThreadAndTheLateAnswerChangesNothing)
{
    Delivery delivery;
    provider->credentialsForURL(server, "account-1", delivery.completion());
    std::atomic<bool> woke{false};
    // The cancel may come before this thread starts to wait or while it waits; it must return in
    // both cases.
    std::thread operation([&] {
        provider->waitUntilFinished();
        woke = true;
    });
    provider->cancel();
    operation.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(delivery.calls.load(), 1);
    EXPECT_FALSE(delivery.credentials);
    EXPECT_TRUE(delivery.error.isNull());

    // The kept block can still be called after its request has ended, and the count must stay at
    // 1.
    delegate->pending(0, std::make_shared<ORVCOFXUserCredentials>("late", "late-pw"));
    EXPECT_EQ(delivery.calls.load(), 1);
    EXPECT_FALSE(delivery.credentials);
    provider->cancel(); // nothing pending: nothing happens
    EXPECT_EQ(delivery.calls.load(), 1);
}

TEST_F(OFXCredentialProviderTest, ACompletionThatCancelsItsProviderDoesNotBlock)
{
    delegate->answerAtOnce = [](const auto& answer) { answer(3, nullptr); };
    std::atomic<int> calls{0};
    provider->credentialsForURL(server, "account-1", [&](ORVCOFXUserCredentialsRef, const orv::Error& error) {
        ++calls;
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError));
        // Runs while the provider is still delivering. A provider that held a plain mutex around
        // the completion would hang here.
        provider->cancel(); // the import operation cancels itself on the same thread
    });
    provider->waitUntilFinished();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(OFXCredentialProviderTest, AnAnswerRacingCancelIsDeliveredExactlyOnce)
{
    // Which thread wins differs from round to round, so the race is repeated to meet both orders.
    for (int round = 0; round < 200; ++round) {
        Delivery delivery;
        provider->credentialsForURL(server, "account-1", delivery.completion());
        const ORVSOFXAuthChallengeResolving::Completion answer = delegate->pending;
        // Both threads spin on this flag so that they start close together; without it the thread
        // created first would mostly win.
        std::atomic<bool> go{false};
        std::thread answering([&] {
            while (!go.load()) {}
            answer(0, std::make_shared<ORVCOFXUserCredentials>("racer", "pw"));
        });
        std::thread cancelling([&] {
            while (!go.load()) {}
            provider->cancel();
        });
        go = true;
        provider->waitUntilFinished();
        // Both joins come before the fatal check, since leaving the test with a joinable thread
        // would end the process, and before the round's Delivery goes out of scope.
        answering.join();
        cancelling.join();
        ASSERT_EQ(delivery.calls.load(), 1) << "round " << round;
        EXPECT_FALSE(provider->isWaiting());
    }
}
