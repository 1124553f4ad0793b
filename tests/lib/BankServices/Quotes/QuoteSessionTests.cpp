#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "support/CallError.h"
#include "support/FakeHttpServer.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// What one exchange-rate request handed to its completion.
struct QuoteSessionOutcome {
    int calls = 0;
    std::optional<QList<ORVCQuoteServiceExchangeRateRef>> rates;
    std::optional<QList<ORVCQuoteServiceExchangeRateRef>> invalidRates;
    orv::Error error;
};

class QuoteSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        session = ORVCQuoteServiceSession::sessionWithURL(server.url(QStringLiteral("/quotes")));
    }
    void TearDown() override { session->invalidateSessionCancelingTasks(true); }

    // Runs one request for the currencies to its end.
    QuoteSessionOutcome retrieve(const QSet<QString>& currencies)
    {
        auto outcome = std::make_shared<QuoteSessionOutcome>();
        const auto task = session->retrieveExchangeRatesForCurrencies(
            currencies,
            [outcome](const auto& rates, const auto& invalidRates, const orv::Error& error) {
                ++outcome->calls;
                outcome->rates = rates;
                outcome->invalidRates = invalidRates;
                outcome->error = error;
            },
            orvtest::callError());
        EXPECT_TRUE(task) << orvtest::callErrorText();
        if (!task)
            return {};
        task->resume();
        task->waitUntilFinished();
        return *outcome;
    }

    orvtest::FakeHttpServer server;
    std::shared_ptr<ORVCQuoteServiceSession> session;
};

TEST_F(QuoteSessionTest, AsksForTheSortedCodesAndReadsBothLists)
{
    server.answer("GET", QStringLiteral("/quotes/currencies/exchange"), orvtest::FakeResponse::withStatus(200, R"({"exchange-rates": [
                      {"from-currency": "EUR", "to-currency": "USD", "rate": 1.2031, "timestamp": "2021-03-01T12:00:00.250Z"},
                      "junk",
                      {"from-currency": "USD", "to-currency": "EUR", "rate": "0.8312"}],
                    "invalid-exchange-rates": [{"from-currency": "USD", "to-currency": "XQQ"}]})"));
    const QuoteSessionOutcome outcome = retrieve({QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("XQQ")});
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error) << outcome.error.debugDescription().toStdString();
    ASSERT_TRUE(outcome.rates && outcome.invalidRates);
    ASSERT_EQ(outcome.rates->size(), 2);
    EXPECT_EQ(outcome.rates->at(0)->rate(), orv::Decimal::fromString(u"1.2031"));
    EXPECT_TRUE(outcome.rates->at(0)->timestamp().has_value());
    EXPECT_EQ(outcome.rates->at(1)->toCurrency(), QStringLiteral("EUR"));
    ASSERT_EQ(outcome.invalidRates->size(), 1);
    EXPECT_EQ(outcome.invalidRates->first()->toCurrency(), QStringLiteral("XQQ"));

    ASSERT_EQ(server.requests().size(), 1);
    const orvtest::FakeRequest sent = server.requests().first();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    EXPECT_EQ(sent.query.query(QUrl::FullyDecoded), QStringLiteral("codes=EUR,USD,XQQ"));
}

TEST_F(QuoteSessionTest, MissingOrOddListsReadAsEmpty)
{
    server.answer("GET", QStringLiteral("/quotes/currencies/exchange"),
                  orvtest::FakeResponse::withStatus(200, R"({"exchange-rates": {"rate": 1}})"));
    const QuoteSessionOutcome outcome = retrieve({QStringLiteral("USD"), QStringLiteral("EUR")});
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.rates && outcome.invalidRates) << "a successful answer always hands over both lists";
    EXPECT_TRUE(outcome.rates->isEmpty());
    EXPECT_TRUE(outcome.invalidRates->isEmpty());
}

TEST_F(QuoteSessionTest, FailuresHandOverNoListsAndTheError)
{
    struct QuoteFailureCase {
        const char* what;
        int status;
        QByteArray body;
        QString domain;
        qint64 code;
    };
    const QList<QuoteFailureCase> failures{QuoteFailureCase{"server error", 500, R"({"exchange-rates": []})", orv::NSURLErrorDomain, -1011},
                                           QuoteFailureCase{"not JSON", 200, "<html/>", orv::NSCocoaErrorDomain, 3840},
                                           QuoteFailureCase{"JSON array", 200, "[]", orv::NSCocoaErrorDomain, 3840},
                                           QuoteFailureCase{"empty body", 200, "", orv::NSCocoaErrorDomain, 3840}};
    // The server hands out queued answers in order, one per request.
    for (const QuoteFailureCase& failure : failures)
        server.answer("GET", QStringLiteral("/quotes/currencies/exchange"),
                      orvtest::FakeResponse::withStatus(failure.status, failure.body));
    for (const QuoteFailureCase& failure : failures) {
        const QuoteSessionOutcome outcome = retrieve({QStringLiteral("USD")});
        EXPECT_EQ(outcome.calls, 1) << failure.what;
        EXPECT_FALSE(outcome.rates.has_value()) << failure.what;
        EXPECT_FALSE(outcome.invalidRates.has_value()) << failure.what;
        EXPECT_EQ(outcome.error.domain(), failure.domain) << failure.what;
        EXPECT_EQ(outcome.error.code(), failure.code) << failure.what;
        if (failure.status != 200) {
            EXPECT_EQ(outcome.error.userInfo().value(QStringLiteral("statusCode")).toInt(), failure.status);
        }
    }
}

TEST_F(QuoteSessionTest, InvalidatedSessionMakesNoTask)
{
    session->invalidateSessionCancelingTasks(false);
    orv::Error error;
    EXPECT_FALSE(session->retrieveExchangeRatesForCurrencies({QStringLiteral("USD")}, nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
}

} // namespace

namespace {

TEST(QuoteDateFormatterTest, InternetDatesWithFractionalSecondsOnly)
{
    orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter(); // callers work on a copy
    const orv::Date noonUTC = orv::Date::fromQDateTime(QDateTime(QDate(2021, 3, 1), QTime(12, 0, 0, 250), QTimeZone::utc()));
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("2021-03-01T12:00:00.250Z")), noonUTC);
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("2021-03-01T13:00:00.250+01:00")), noonUTC) << "an offset is honoured";
    for (const char* unreadable : {"2021-03-01T12:00:00Z", "2021-03-01", "03/01/2021 12:00:00.250", ""})
        EXPECT_FALSE(formatter.dateFromString(QString::fromLatin1(unreadable)).has_value()) << unreadable;
    EXPECT_EQ(formatter.stringFromDate(noonUTC), QStringLiteral("2021-03-01T12:00:00.250Z"));
}

} // namespace
