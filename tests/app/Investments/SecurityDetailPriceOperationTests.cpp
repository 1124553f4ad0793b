// The day's market data of a report's securities, from the fake quote service: one request for
// the set of symbols, each answer's volume handed on, and a cancel that ends the wait at once.
#include "Investments/Presenters/ORVInvestmentSecurityDetailPriceOperation.h"
#include "Shell/Public/ORVApplicationDefaults.h"

#include "app/Reports/ReportTestBook.h"

#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "platform/UserDefaults.h"
#include "support/EventWait.h"
#include "support/FakeQuoteService.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

// What one call to the consumer said, copied so that it can be checked after the operation has
// ended.
struct AnsweredSymbol {
    QString symbol;
    std::optional<orv::Decimal> volume;
    // True only if high, low, yield, cap and ratio were all absent in the call, so one flag shows
    // that nothing but the volume was handed on.
    bool otherFieldsAbsent = false;
};

// Keeps each call it gets. The operation may run on another thread than the one that reads the
// answers, as in the cancel test, so both sides take the mutex.
class RecordingPriceConsumer : public ORVInvestmentSecurityDetailPriceOperationConsumer {
public:
    void securityDetailPriceOperationProcessSecuritySymbol(ORVInvestmentSecurityDetailPriceOperation*, const QString& symbol,
                                                           const MarketValue& high, const MarketValue& low, const MarketValue& yield,
                                                           const MarketValue& volume, const MarketValue& cap,
                                                           const MarketValue& ratio) override
    {
        QMutexLocker lock(&mutex);
        answers.append({symbol, volume, !high && !low && !yield && !cap && !ratio});
    }
    // Returns a copy made under the lock, so the caller can go through it while further calls may
    // still arrive.
    QList<AnsweredSymbol> recorded()
    {
        QMutexLocker lock(&mutex);
        return answers;
    }

private:
    QMutex mutex;
    QList<AnsweredSymbol> answers;
};

// Points the operation at the fake service through a defaults file of its own, and gives it a
// book's context and a recording consumer.
class SecurityDetailPriceOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service must be running before its base URL is read for the defaults below.
        ASSERT_TRUE(service.start());
        // This goes to the process-wide defaults, not to the fixture's own file, which is why
        // TearDown has a key to remove there.
        ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")));
        defaults->setObject(service.baseURL().toString(), ORVQuoteServicesURLEndpointDefault);
        // Only the price and the volume are set, so every other market value must reach the
        // consumer as absent.
        service.setMarketPrice(QStringLiteral("ACME"), {{QStringLiteral("close-price"), 40}, {QStringLiteral("volume"), 1234567}});
    }
    void TearDown() override { orv::UserDefaults::standard().removeObjectForKey(ORVCQuoteServiceRequestToken::SecretDefaultsKey); }

    // Builds a new operation for each call, while the consumer is shared by all of them: its
    // answers add up over a test. The context is set before the operation is started.
    std::shared_ptr<ORVInvestmentSecurityDetailPriceOperation> operationFor(const QStringList& symbols)
    {
        auto operation = std::make_shared<ORVInvestmentSecurityDetailPriceOperation>(symbols, consumer, *defaults);
        operation->setParentContext(book.context);
        return operation;
    }
    // Reads the result as soon as start() returns, so it counts on start() blocking until the
    // operation has ended. A test that wants to act in between has to call this on a second
    // thread.
    QVariant run(const std::shared_ptr<ORVInvestmentSecurityDetailPriceOperation>& operation)
    {
        operation->start();
        return operation->operationResult();
    }

    // Members are destroyed in reverse order: the defaults go before the folder that holds their
    // file, and the service goes last.
    orvtest::FakeQuoteService service;
    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    reporttest::Book book;
    std::shared_ptr<RecordingPriceConsumer> consumer = std::make_shared<RecordingPriceConsumer>();
};

TEST_F(SecurityDetailPriceOperationTest, HandsOnEachAnsweredVolumeFromOneRequest)
{
    // ACME is given twice, yet the one request must ask for "ACME,BRIO": duplicates are dropped
    // and the symbols are joined by commas.
    const auto operation = operationFor({QStringLiteral("ACME"), QStringLiteral("BRIO"), QStringLiteral("ACME")});
    EXPECT_EQ(operation->serviceURL(), service.baseURL());
    // The result is true although BRIO gets no answer; an unknown symbol does not make the
    // operation fail.
    EXPECT_EQ(run(operation), QVariant(true));
    const auto requests = service.requestsOfKind(QStringLiteral("securities"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().query.queryItemValue(QStringLiteral("symbols")), QStringLiteral("ACME,BRIO"));
    // BRIO has no price: the service lists it as unknown and it gets no call.
    const auto answers = consumer->recorded();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().symbol, QStringLiteral("ACME"));
    EXPECT_EQ(answers.first().volume, std::optional<orv::Decimal>(reporttest::dec("1234567")));
    EXPECT_TRUE(answers.first().otherFieldsAbsent);
}

TEST_F(SecurityDetailPriceOperationTest, ReportsASymbolAsTheServiceAnsweredIt)
{
    // The symbol is stored and asked for in lower case. The consumer must get "acme" back as it
    // stands, so matching it to a security of another case is left to the consumer.
    service.setMarketPrice(QStringLiteral("acme"), {{QStringLiteral("close-price"), 40}, {QStringLiteral("volume"), 7}});
    EXPECT_EQ(run(operationFor({QStringLiteral("acme")})), QVariant(true));
    const auto answers = consumer->recorded();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().symbol, QStringLiteral("acme"));
    EXPECT_EQ(answers.first().volume, std::optional<orv::Decimal>(reporttest::dec("7")));
}

TEST_F(SecurityDetailPriceOperationTest, AFailedRequestOrNoSymbolsCallNothingAndSucceed)
{
    // The predicate matches every request. A server error still gives the result true and no call,
    // and the count of one shows that the request was not tried again.
    service.failRequests([](const orvtest::FakeRequest&) { return true; }, 500);
    EXPECT_EQ(run(operationFor({QStringLiteral("ACME")})), QVariant(true));
    EXPECT_EQ(service.requestsOfKind(QStringLiteral("securities")).size(), 1);
    service.stopFailing();
    // The count stays at one after this run: with no symbols, no request is sent at all.
    EXPECT_EQ(run(operationFor({})), QVariant(true));
    EXPECT_EQ(service.requestsOfKind(QStringLiteral("securities")).size(), 1);
    EXPECT_TRUE(consumer->recorded().isEmpty());
}

TEST_F(SecurityDetailPriceOperationTest, CancellingEndsTheWaitAtOnceAndTheLateAnswerReachesNothing)
{
    // Shared with the observer: the service's thread may still be leaving acquire() when the
    // test body ends.
    const auto arrived = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    // Runs for the request on the service's side: it first reports the arrival, then blocks, which
    // keeps the answer back until the test allows it.
    service.setObserver([arrived, release](const orvtest::FakeRequest&) {
        arrived->release();
        release->acquire();
    });
    const auto operation = operationFor({QStringLiteral("ACME")});
    QVariant result;
    QSemaphore finished;
    // run() blocks until the operation ends, so it needs its own thread for the test to cancel
    // meanwhile.
    std::thread running([&] {
        result = run(operation);
        finished.release();
    });
    // Waiting for the arrival makes sure that the cancel meets a request under way and not an
    // operation that has yet to start. The outcome is kept in a bool and checked after the join:
    // an ASSERT here would leave the test with the thread still joinable, which ends the process.
    const bool requested = arrived->tryAcquire(1, orvtest::kEventWaitMs);
    operation->cancel();
    // The operation ends while the service still holds its answer back (well before the
    // request's own time-out).
    const bool endedAtOnce = finished.tryAcquire(1, orvtest::kEventWaitMs);
    // The answer is let go only now, after the operation's end was measured. The join comes before
    // result is read, since the other thread writes it.
    release->release();
    running.join();
    EXPECT_TRUE(requested);
    EXPECT_TRUE(endedAtOnce);
    // A cancelled operation gives false, unlike a failed request, which gives true.
    EXPECT_EQ(result, QVariant(false));
    EXPECT_TRUE(consumer->recorded().isEmpty());
}

} // namespace
