// The quote client against the fake quote service: the path, query and both headers of each
// request, the request token (made, refused when expired, missing or made with another secret),
// the history of an empty symbol, invalid and unknown symbols, a server failure, and the records.
#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "BankServices/Quotes/ORVCQuoteServiceValues.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "platform/UserDefaults.h"
#include "support/CallError.h"
#include "support/FakeQuoteService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

orv::Date quotePriceRequestUTC(int year, int month, int day, int hour = 12)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()));
}

struct QuotePriceMarketOutcome {
    int calls = 0;
    std::optional<QList<ORVCQuoteServiceMarketPriceRef>> prices;
    QSet<QString> invalid;
    QSet<QString> unknown;
    orv::Error error;
};

struct QuotePriceHistoryOutcome {
    int calls = 0;
    std::optional<QList<ORVCQuoteServiceHistoricalPriceRef>> prices;
    bool invalid = false;
    bool unknown = false;
    orv::Error error;
};

class QuotePriceRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
        QCoreApplication::setApplicationVersion(QStringLiteral("3.2"));
        session = ORVCQuoteServiceSession::sessionWithURL(service.baseURL());
        service.setMarketPrice(QStringLiteral("VOD.L"),
                               {{QStringLiteral("close-price"), 250.25},
                                {QStringLiteral("previous-close-price"), QStringLiteral("248.1")},
                                {QStringLiteral("volume"), 120000},
                                {QStringLiteral("timestamp"), QStringLiteral("2021-03-01T16:30:00.000Z")}});
        service.setPriceHistory(
            QStringLiteral("AAPL"),
            {{{QStringLiteral("trading-date"), QStringLiteral("2021-03-02")}, {QStringLiteral("close-price"), 121.42}},
             {{QStringLiteral("trading-date"), QStringLiteral("2021-03-01T12:00:00.000Z")},
              {QStringLiteral("close-price"), QStringLiteral("127.79")}},
             {{QStringLiteral("trading-date"), QStringLiteral("2021-06-01")}, {QStringLiteral("close-price"), 124.28}}});
        service.markInvalid(QStringLiteral("NOPE"));
    }
    void TearDown() override
    {
        session->invalidateSessionCancelingTasks(true);
        QCoreApplication::setApplicationVersion(QString());
        orv::UserDefaults::standard().removeObjectForKey(ORVCQuoteServiceRequestToken::SecretDefaultsKey);
    }

    QuotePriceMarketOutcome market(const QSet<QString>& symbols)
    {
        auto outcome = std::make_shared<QuotePriceMarketOutcome>();
        const auto task = session->retrieveMarketPriceForSymbols(
            symbols,
            [outcome](const auto& prices, const QSet<QString>& invalid, const QSet<QString>& unknown, const orv::Error& error) {
                ++outcome->calls;
                outcome->prices = prices;
                outcome->invalid = invalid;
                outcome->unknown = unknown;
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

    QuotePriceHistoryOutcome history(const QString& symbol, bool sorted, std::shared_ptr<ORVFURLSessionTask>* made = nullptr)
    {
        auto outcome = std::make_shared<QuotePriceHistoryOutcome>();
        const auto task = session->retrievePriceHistoryForSymbol(
            symbol, quotePriceRequestUTC(2021, 2, 15, 0), quotePriceRequestUTC(2021, 3, 15, 0), sorted,
            [outcome](const auto& prices, bool invalid, bool unknown, const orv::Error& error) {
                ++outcome->calls;
                outcome->prices = prices;
                outcome->invalid = invalid;
                outcome->unknown = unknown;
                outcome->error = error;
            },
            orvtest::callError());
        if (made)
            *made = task;
        if (task) {
            task->resume();
            task->waitUntilFinished();
        }
        return *outcome;
    }

    orvtest::FakeQuoteService service;
    std::shared_ptr<ORVCQuoteServiceSession> session;
};

// Each request goes to its path with its query and carries the program's identity and a token
// the service takes.
TEST_F(QuotePriceRequestTest, EachRequestHasItsPathQueryAndBothHeaders)
{
    struct Case {
        const char* name;
        std::function<void()> send;
        QString path;
        QString query;
    };
    const QList<Case> cases{
        {"market prices",
         [&] {
             market({QStringLiteral("VOD.L"), QStringLiteral("AAPL")});
         },
         QStringLiteral("/quotes/securities"), QStringLiteral("symbols=AAPL,VOD.L")},
        {"history", [&] { history(QStringLiteral("^GSPC"), true); }, QStringLiteral("/quotes/securities/^GSPC/history"),
         QStringLiteral("startSeconds=1613347200&endSeconds=1615766400")},
        {"exchange rates",
         [&] {
             const auto task =
                 session->retrieveExchangeRatesForCurrencies({QStringLiteral("USD"), QStringLiteral("EUR")}, nullptr, nullptr);
             ASSERT_TRUE(task);
             task->resume();
             task->waitUntilFinished();
         },
         QStringLiteral("/quotes/currencies/exchange"), QStringLiteral("codes=EUR,USD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = service.requests().size();
        c.send();
        ASSERT_EQ(service.requests().size(), before + 1);
        const orvtest::FakeRequest sent = service.requests().last();
        EXPECT_EQ(sent.method, QByteArray("GET"));
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query.query(QUrl::FullyDecoded), c.query);
        const QJsonObject client = QJsonDocument::fromJson(sent.header("ORV-Client")).object();
        EXPECT_EQ(client.value(QStringLiteral("version")).toString(), QStringLiteral("3.2"));
        EXPECT_TRUE(client.value(QStringLiteral("id")).toString().endsWith(QStringLiteral("TalloraTests")));
        EXPECT_TRUE(orvtest::FakeQuoteService::acceptsToken(sent.header("ORV-Request-Token")));
        EXPECT_EQ(sent.header("Accept"), QByteArray("application/json"));
    }
    EXPECT_EQ(service.refusedRequests(), 0);
    const QUrl url = session->marketPricesURLForSymbols({QStringLiteral("A")});
    const orv::URLRequest request = session->quoteServiceRequestWithURL(url);
    EXPECT_EQ(request.timeoutInterval, 60.0);
    EXPECT_EQ(request.cachePolicy, orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    // The percent-encoded symbol stays one path segment.
    EXPECT_EQ(session->priceHistoryURLForSymbol(QStringLiteral("A/B?C"), orv::Date(0), orv::Date(0.5)).path(QUrl::FullyEncoded),
              QStringLiteral("/quotes/securities/A%2FB%3FC/history"));
}

// The token names the second it was issued, under the setting's secret only; the service
// refuses with 401 a token made too long ago, none at all, one made with another secret and one
// that is no token.
TEST_F(QuotePriceRequestTest, TheRequestTokenIsTimeStampedAndRefusedWhenStaleMissingOrForeign)
{
    const QString secret = ORVCQuoteServiceRequestToken::secret();
    EXPECT_FALSE(secret.isEmpty());
    const orv::Date issued = quotePriceRequestUTC(2021, 3, 1).addingTimeInterval(0.75);
    const QByteArray token = ORVCQuoteServiceRequestToken::tokenIssuedAt(issued, secret);
    EXPECT_EQ(ORVCQuoteServiceRequestToken::issueDateOfToken(token, secret), quotePriceRequestUTC(2021, 3, 1));
    EXPECT_FALSE(ORVCQuoteServiceRequestToken::issueDateOfToken(token, QStringLiteral("another secret")));
    EXPECT_NE(token, ORVCQuoteServiceRequestToken::tokenIssuedAt(issued, secret)) << "a fresh IV and nonce each time";

    struct Case {
        const char* name;
        QByteArray token;
        int status;
    };
    const orv::Date now = orv::Date::now();
    const QList<Case> cases{
        {"fresh", ORVCQuoteServiceRequestToken::tokenIssuedAt(now, secret), 200},
        {"issued ten minutes ago", ORVCQuoteServiceRequestToken::tokenIssuedAt(now.addingTimeInterval(-600), secret), 401},
        {"none", QByteArray(), 401},
        {"another secret", ORVCQuoteServiceRequestToken::tokenIssuedAt(now, QStringLiteral("another secret")), 401},
        {"no token", QByteArrayLiteral("bm90IGEgdG9rZW4="), 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orv::URLRequest request(session->marketPricesURLForSymbols({QStringLiteral("VOD.L")}));
        if (!c.token.isNull())
            request.setValue(c.token, ORVCQuoteServiceRequestToken::HeaderField);
        std::optional<orv::URLResponse> response;
        (void)ORVFURLSession::sendRequest(request, &response);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode, c.status);
    }
    EXPECT_EQ(service.refusedRequests(), 4);

    // A session whose clock runs ten minutes late is refused: the answer is a bad server response.
    session->setClock([] { return orv::Date::now().addingTimeInterval(-600); });
    const QuotePriceMarketOutcome stale = market({QStringLiteral("VOD.L")});
    EXPECT_EQ(stale.error.code(), -1011);
    EXPECT_EQ(stale.error.userInfo().value(QStringLiteral("statusCode")).toInt(), 401);
    EXPECT_FALSE(stale.prices);

    // Client and service read one setting: a changed secret is the secret of both.
    session->setClock(nullptr);
    orv::UserDefaults::standard().setObject(QStringLiteral("a changed secret"), ORVCQuoteServiceRequestToken::SecretDefaultsKey);
    EXPECT_FALSE(market({QStringLiteral("VOD.L")}).error);
    const QByteArray changed = service.requests().last().header("ORV-Request-Token");
    EXPECT_TRUE(ORVCQuoteServiceRequestToken::issueDateOfToken(changed, QStringLiteral("a changed secret")));
    orv::UserDefaults::standard().removeObjectForKey(ORVCQuoteServiceRequestToken::SecretDefaultsKey);
    EXPECT_EQ(ORVCQuoteServiceRequestToken::secret(), secret) << "the registered default is the built-in secret";
    EXPECT_FALSE(orvtest::FakeQuoteService::acceptsToken(changed));
}

// An empty symbol answers at once with the invalid flag and sends nothing.
TEST_F(QuotePriceRequestTest, AnEmptyHistorySymbolAnswersAtOnce)
{
    std::shared_ptr<ORVFURLSessionTask> task;
    const QuotePriceHistoryOutcome outcome = history(QString(), true, &task);
    EXPECT_FALSE(task);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.invalid);
    EXPECT_FALSE(outcome.unknown);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(QuotePriceRequestTest, InvalidAndUnknownSymbolsAreReported)
{
    const QuotePriceMarketOutcome prices = market({QStringLiteral("VOD.L"), QStringLiteral("NOPE"), QStringLiteral("ZZZZ")});
    EXPECT_FALSE(prices.error);
    ASSERT_TRUE(prices.prices);
    ASSERT_EQ(prices.prices->size(), 1);
    EXPECT_EQ(prices.invalid, QSet<QString>{QStringLiteral("NOPE")});
    EXPECT_EQ(prices.unknown, QSet<QString>{QStringLiteral("ZZZZ")});

    struct Case {
        QString symbol;
        bool invalid;
        bool unknown;
    };
    for (const Case& c : QList<Case>{
             {QStringLiteral("NOPE"), true, false}, {QStringLiteral("ZZZZ"), false, true}, {QStringLiteral("AAPL"), false, false}}) {
        SCOPED_TRACE(c.symbol.toStdString());
        const QuotePriceHistoryOutcome outcome = history(c.symbol, true);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.invalid, c.invalid);
        EXPECT_EQ(outcome.unknown, c.unknown);
        ASSERT_TRUE(outcome.prices);
        EXPECT_EQ(outcome.prices->isEmpty(), c.symbol != u"AAPL");
    }
}

// The history's days in the window, in trading-date order when sorted, as the service sent them
// otherwise; prices read exactly.
TEST_F(QuotePriceRequestTest, HistoryComesSortedWhenAskedAndExact)
{
    const QuotePriceHistoryOutcome sorted = history(QStringLiteral("AAPL"), true);
    ASSERT_TRUE(sorted.prices);
    ASSERT_EQ(sorted.prices->size(), 2) << "the June day lies outside the window";
    EXPECT_EQ(sorted.prices->at(0)->closePrice(), orv::Decimal::fromString(u"127.79"));
    EXPECT_EQ(sorted.prices->at(1)->closePrice(), orv::Decimal::fromString(u"121.42"));
    EXPECT_EQ(sorted.prices->at(1)->tradingDate(), quotePriceRequestUTC(2021, 3, 2));
    EXPECT_EQ(sorted.prices->at(1)->symbol(), QStringLiteral("AAPL"));
    const QuotePriceHistoryOutcome asSent = history(QStringLiteral("AAPL"), false);
    ASSERT_TRUE(asSent.prices);
    ASSERT_EQ(asSent.prices->size(), 2);
    EXPECT_EQ(asSent.prices->at(0)->closePrice(), orv::Decimal::fromString(u"121.42"));

    const QuotePriceMarketOutcome quote = market({QStringLiteral("VOD.L")});
    ASSERT_TRUE(quote.prices && quote.prices->size() == 1);
    const auto& price = quote.prices->first();
    EXPECT_EQ(price->closePrice(), orv::Decimal::fromString(u"250.25"));
    EXPECT_EQ(price->previousClosePrice(), orv::Decimal::fromString(u"248.1"));
    EXPECT_EQ(price->volume(), orv::Decimal(120000));
    EXPECT_FALSE(price->openPrice());
    EXPECT_EQ(price->timestamp(), quotePriceRequestUTC(2021, 3, 1, 16).addingTimeInterval(1800));
    EXPECT_TRUE(price->tradesOnLondonStockExchange());
}

TEST_F(QuotePriceRequestTest, AServerFailureIsABadServerResponse)
{
    service.failRequests([](const orvtest::FakeRequest&) { return true; }, 500);
    const QuotePriceMarketOutcome prices = market({QStringLiteral("VOD.L")});
    EXPECT_EQ(prices.calls, 1);
    EXPECT_EQ(prices.error.domain(), orv::NSURLErrorDomain);
    EXPECT_EQ(prices.error.code(), -1011);
    EXPECT_EQ(prices.error.userInfo().value(QStringLiteral("statusCode")).toInt(), 500);
    EXPECT_FALSE(prices.prices);
    EXPECT_TRUE(prices.invalid.isEmpty() && prices.unknown.isEmpty());
    const QuotePriceHistoryOutcome days = history(QStringLiteral("AAPL"), true);
    EXPECT_EQ(days.error.code(), -1011);
    EXPECT_FALSE(days.prices);
    EXPECT_FALSE(days.invalid || days.unknown);
}

TEST_F(QuotePriceRequestTest, AnInvalidatedSessionMakesNoTasks)
{
    session->invalidateSessionCancelingTasks(true);
    orv::Error error;
    EXPECT_FALSE(session->retrieveMarketPriceForSymbols({QStringLiteral("A")}, nullptr, &error));
    EXPECT_EQ(error.code(), orv::NSURLErrorCancelled);
    EXPECT_FALSE(session->retrievePriceHistoryForSymbol(QStringLiteral("A"), orv::Date(0), orv::Date(1), true, nullptr, &error));
}

TEST(QuoteServiceValuesTest, CurrencyCodesAndLondonSymbols)
{
    struct CodeCase {
        const char* code;
        bool valid;
    };
    for (const CodeCase& c :
         QList<CodeCase>{{"USD", true}, {"gbp", true}, {"X1", true}, {"", false}, {"US D", false}, {"EU-R", false}, {"ÉUR", false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ORVCQuoteServiceSession::validCurrencyCode(QString::fromUtf8(c.code)), c.valid);
    }
    struct SymbolCase {
        const char* symbol;
        bool london;
    };
    for (const SymbolCase& c :
         QList<SymbolCase>{{"VOD.L", true}, {"vod.l", true}, {"RYA.IR", true}, {"AAPL", false}, {"BRK-B", false}, {"EURUSD=X", false}}) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(orvcQuoteServiceTradesOnLondonStockExchange(QString::fromUtf8(c.symbol)), c.london);
    }
    struct DecimalCase {
        QVariant value;
        std::optional<QString> expected;
    };
    for (const DecimalCase& c : QList<DecimalCase>{{0.8312, QStringLiteral("0.8312")},
                                                   {QStringLiteral(" 12.50 "), QStringLiteral("12.5")},
                                                   {qint64(250), QStringLiteral("250")},
                                                   {QStringLiteral("n/a"), std::nullopt},
                                                   {true, std::nullopt},
                                                   {QVariant(), std::nullopt}}) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const auto read = orvcQuoteServiceDecimal(c.value);
        EXPECT_EQ(read.has_value(), c.expected.has_value());
        if (read && c.expected) {
            EXPECT_EQ(*read, orv::Decimal::fromString(*c.expected));
        }
    }
}

// The service's own form is read without the formatter; every form reads as the formatter reads it.
TEST(QuoteServiceValuesTest, DatesReadAsTheFormatterReadsThem)
{
    const orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter();
    for (const char* text : {"2021-03-01T12:00:00.250Z", "1999-12-31T23:59:59.999Z", "2021-03-01T12:00:00.250+01:00",
                             "2021-02-30T12:00:00.000Z", "2021-03-01T25:00:00.000Z", "2021-03-01T12:00:00Z", "2021-3-01T12:00:00.000Z"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(orvcQuoteServiceDate(QString::fromLatin1(text)), formatter.dateFromString(QString::fromLatin1(text)));
    }
    EXPECT_EQ(orvcQuoteServiceDate(QStringLiteral("2021-03-01")), quotePriceRequestUTC(2021, 3, 1)) << "a plain day is its noon UTC";
    EXPECT_FALSE(orvcQuoteServiceDate(QStringLiteral("2021-13-01")));
    EXPECT_EQ(orvcQuoteServiceDate(QString::fromLatin1("2021-03-01T12:00:00.250Z")),
              quotePriceRequestUTC(2021, 3, 1).addingTimeInterval(0.25));
}

} // namespace
