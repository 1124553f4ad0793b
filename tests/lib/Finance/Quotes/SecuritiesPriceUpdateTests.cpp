// The price update against the fake quote service on a fixed clock (4 July 2021, noon UTC):
// which securities are quoted, the history windows of the behaviours, the pence rule, the
// pieces too short to ask for, invalid symbols, a failed request, and a cancel.
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"
#include "lib/Finance/Support/QuoteDocumentFixture.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "support/SqlStatementTrace.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using orvtest::QuoteDocumentFixture;

namespace {

const orv::Date priceUpdateNow = QuoteDocumentFixture::utc(2021, 7, 4);

class SecuritiesPriceUpdateTest : public ::testing::Test {
protected:
    // Before any test's document opens its store, so that its SQL can be counted.
    static void SetUpTestSuite() { orvtest::traceNewSqlConnections(); }
    void SetUp() override { ASSERT_TRUE(book.ready()); }
    void TearDown() override { book.quotes.setObserver(nullptr); }

    std::shared_ptr<ORVSSecuritiesPriceUpdateOperation> operation(const QSet<QString>& market, const QSet<QString>& history,
                                                                  qint64 behavior)
    {
        auto made = ORVSSecuritiesPriceUpdateOperation::makeWithServiceURL(book.quotes.baseURL());
        made->setMarketPriceSecurityIDs(market);
        made->setHistoricalPriceSecurityIDs(history);
        made->setHistoricalPriceUpdateBehavior(behavior);
        made->setClock([] { return priceUpdateNow; });
        made->setProgress(progress);
        return made;
    }
    // A year of weekly history up to now for the symbol.
    void serveYear(const QString& symbol, double close = 10)
    {
        book.quotes.setPriceHistory(symbol,
                                    QuoteDocumentFixture::historyDays(QuoteDocumentFixture::utc(2020, 7, 1), priceUpdateNow, close, 7));
    }
    // The history requests for the symbol: their windows as (start, end) seconds since 1970.
    QList<std::pair<qint64, qint64>> historyWindows(const QString& symbol) const
    {
        QList<std::pair<qint64, qint64>> windows;
        for (const auto& request : book.quotes.requestsOfKind(QStringLiteral("history")))
            if (request.path.contains(QLatin1Char('/') + symbol + QLatin1Char('/')))
                windows.append({request.query.queryItemValue(QStringLiteral("startSeconds")).toLongLong(),
                                request.query.queryItemValue(QStringLiteral("endSeconds")).toLongLong()});
        return windows;
    }
    static qint64 seconds(orv::Date date) { return qint64(date.timeIntervalSince1970()); }

    QuoteDocumentFixture book;
    std::shared_ptr<ORVFProgressItem> progress = ORVFProgressItem::create();
};

TEST_F(SecuritiesPriceUpdateTest, WhichSymbolsAndTypesAreQuoted)
{
    const QString id = book.security(QStringLiteral("Probe"), QStringLiteral("PROBE"), book.usd);
    struct Case {
        const char* symbol;
        qint64 type;
        bool excluded;
        bool current;
        bool history;
    };
    const QList<Case> cases{
        {"VOD.L", 1, false, true, true},        {"BRK-B", 1, false, true, true},
        {"EURUSD=X", 1, false, true, true},     {"AAPL", 1, false, true, true},
        {"VOD.LONDON", 1, false, false, false}, {"^GSPC", 1, false, false, false},
        {"GC=F", 1, false, false, false},       {"AAPL210917C00150000", 11, false, true, false},
        {"XOM", 11, false, true, true},         {"AAPL", 11, false, false, true},
        {"AAPL", 3, false, false, false},       {"AAPL", 2, false, false, false},
        {"AAPL", 1, true, false, false},
    };
    book.perform([&] {
        const auto security = securityForId(*book.context, id);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.symbol) + " type " + std::to_string(c.type));
            orv::Error error;
            ASSERT_TRUE(security->setSymbol(QString::fromLatin1(c.symbol), &error) && security->setSecurityType(c.type, &error)
                        && security->setExcludeFromQuoteUpdates(c.excluded, &error));
            EXPECT_EQ(ORVSSecuritiesPriceUpdateOperation::canFetchQuoteForSecurity(*security, false), c.current);
            EXPECT_EQ(ORVSSecuritiesPriceUpdateOperation::canFetchQuoteForSecurity(*security, true), c.history);
        }
    });

    // A bond, a CD and an excluded stock with good symbols are never asked for.
    const QString bond = book.security(QStringLiteral("Bond"), QStringLiteral("BND"), book.usd, 3);
    const QString deposit = book.security(QStringLiteral("Deposit"), QStringLiteral("CDX"), book.usd, 2);
    const QString excluded = book.security(QStringLiteral("Excluded"), QStringLiteral("EXC"), book.usd);
    book.perform([&] { ASSERT_TRUE(securityForId(*book.context, excluded)->setExcludeFromQuoteUpdates(true)); });
    const QSet<QString> all{bond, deposit, excluded};
    const auto run = operation(all, all, ORVSHistoricalPriceUpdateLastYear);
    book.run(run);
    orv::Error error;
    EXPECT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(book.quotes.requests().isEmpty());
}

// Each behaviour's window: the requests made for one security, and where the first starts.
TEST_F(SecuritiesPriceUpdateTest, HistoryWindowsFollowTheBehaviour)
{
    const QString fresh = book.security(QStringLiteral("Fresh"), QStringLiteral("AAA"), book.usd);
    const QString current = book.security(QStringLiteral("Current"), QStringLiteral("BBB"), book.usd);
    const QString held = book.security(QStringLiteral("Held"), QStringLiteral("CCC"), book.usd);
    const QString sold = book.security(QStringLiteral("Sold"), QStringLiteral("DDD"), book.usd);
    book.storePrice(current, QuoteDocumentFixture::utc(2021, 7, 3), "11", 2);
    book.trade(held, QuoteDocumentFixture::utc(2021, 5, 3), "10");
    book.trade(sold, QuoteDocumentFixture::utc(2021, 2, 1), "10");
    book.trade(sold, QuoteDocumentFixture::utc(2021, 3, 1), "-10");
    for (const QString& symbol : {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC"), QStringLiteral("DDD")})
        serveYear(symbol);

    struct Case {
        const char* name;
        QString securityID;
        QString symbol;
        qint64 behavior;
        int requests;
        std::optional<orv::Date> firstStart;
        // The last piece of a year ends on the 1st of July: the three days after it are not asked for.
        orv::Date lastEnd = QuoteDocumentFixture::utc(2021, 7, 1, 0);
    };
    const QList<Case> cases{
        {"nothing stored, no trades: a year", fresh, QStringLiteral("AAA"), 1, 4, QuoteDocumentFixture::utc(2020, 7, 4)},
        {"yesterday's price stored: nothing", current, QStringLiteral("BBB"), 1, 0, std::nullopt},
        {"no longer held, since the newest trade", sold, QStringLiteral("DDD"), 2, 0, std::nullopt},
        {"no longer held, since the first trade", sold, QStringLiteral("DDD"), 3, 0, std::nullopt},
        {"held, since its trade", held, QStringLiteral("CCC"), 2, 1, QuoteDocumentFixture::utc(2021, 5, 3), priceUpdateNow},
        {"held, since the first trade", held, QStringLiteral("CCC"), 3, 1, QuoteDocumentFixture::utc(2021, 5, 3), priceUpdateNow},
        {"the last year", current, QStringLiteral("BBB"), 4, 4, QuoteDocumentFixture::utc(2020, 7, 4)},
        {"no history", fresh, QStringLiteral("AAA"), 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = historyWindows(c.symbol).size();
        const auto run = operation({}, {c.securityID}, c.behavior);
        book.run(run);
        orv::Error error;
        EXPECT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();
        const auto windows = historyWindows(c.symbol).mid(before);
        EXPECT_EQ(windows.size(), c.requests);
        if (c.firstStart && !windows.isEmpty()) {
            EXPECT_EQ(windows.first().first, seconds(*c.firstStart));
            EXPECT_EQ(windows.last().second, seconds(c.lastEnd));
        }
        for (const auto& window : windows)
            EXPECT_GE(window.second - window.first, 4 * 86400) << "no piece shorter than four days";
    }
    EXPECT_EQ(book.storedPriceCount(fresh), 52) << "a year of weekly prices arrived";
}

// London prices in pence are stored in pounds; a history already in pounds is kept as it came.
TEST_F(SecuritiesPriceUpdateTest, PencePricesOfLondonSecuritiesBecomePounds)
{
    struct Case {
        const char* name;
        double firstClose;
        double lastClose;
    };
    const QList<Case> cases{{"history in pence", 247, 248}, {"history in pounds", 2.47, 2.48}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString symbol = QStringLiteral("VOD%1.L").arg(++round);
        const QString id = book.security(QStringLiteral("Vodafone %1").arg(round), symbol, book.gbp);
        // Not stated: the pound says pence.
        book.perform([&] { ASSERT_TRUE(securityForId(*book.context, id)->setValueForKey(QVariant(), QStringLiteral("pTradesInPence"))); });
        book.quotes.setMarketPrice(symbol,
                                   {{QStringLiteral("close-price"), 250},
                                    {QStringLiteral("open-price"), 246},
                                    {QStringLiteral("volume"), 5000},
                                    {QStringLiteral("timestamp"), QStringLiteral("2021-07-02T15:00:00.000Z")}});
        book.quotes.setPriceHistory(symbol,
                                    {QuoteDocumentFixture::historyDay(QuoteDocumentFixture::utc(2021, 6, 1), c.firstClose),
                                     QuoteDocumentFixture::historyDay(QuoteDocumentFixture::utc(2021, 6, 10), c.lastClose)});
        const auto run = operation({id}, {id}, ORVSHistoricalPriceUpdateLastYear);
        book.run(run);
        orv::Error error;
        ASSERT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();

        const auto quote = book.storedPrice(id, QuoteDocumentFixture::utc(2021, 7, 2));
        ASSERT_TRUE(quote);
        book.perform([&] {
            EXPECT_EQ(quote->closePrice(), orv::Decimal::fromString(u"2.5"));
            EXPECT_EQ(quote->openPrice(), orv::Decimal::fromString(u"2.46"));
            EXPECT_EQ(quote->volume(), orv::Decimal(5000)) << "the volume is not divided";
            EXPECT_EQ(quote->dataSource(), 1);
            EXPECT_TRUE(securityForId(*book.context, id)->tradesInPence()) << "the answer is stored";
        });
        const auto last = book.storedPrice(id, QuoteDocumentFixture::utc(2021, 6, 10));
        ASSERT_TRUE(last);
        book.perform([&] {
            EXPECT_EQ(last->closePrice(), orv::Decimal::fromString(u"2.48"));
            EXPECT_EQ(last->dataSource(), 2);
            const auto history =
                ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context)->findSecurityPriceItemForId(id, false);
            ASSERT_TRUE(history);
            EXPECT_EQ(history->knownDateRangeBegin(), QuoteDocumentFixture::utc(2021, 6, 1));
            EXPECT_EQ(history->knownDateRangeEnd(), QuoteDocumentFixture::utc(2021, 6, 10));
        });
    }
}

// With now on the 4th of July the last quarter's piece spans three days: it is not asked for,
// yet it counts on the progress, so the second security starts where the first one's pieces end.
TEST_F(SecuritiesPriceUpdateTest, AThreeDayPieceIsSkippedButCounted)
{
    const QString first = book.security(QStringLiteral("First"), QStringLiteral("AAA"), book.usd);
    const QString second = book.security(QStringLiteral("Second"), QStringLiteral("BBB"), book.usd);
    serveYear(QStringLiteral("AAA"));
    serveYear(QStringLiteral("BBB"));
    const auto run = operation({}, {first, second}, ORVSHistoricalPriceUpdateLastYear);
    QList<double> valuesAtRequests;
    book.quotes.setObserver([&](const orvtest::FakeRequest&) {
        if (const auto item = run->operationProgress())
            valuesAtRequests.append(item->value());
    });
    book.run(run);
    book.quotes.setObserver(nullptr);
    orv::Error error;
    ASSERT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(historyWindows(QStringLiteral("AAA")).size(), 4);
    EXPECT_EQ(historyWindows(QStringLiteral("BBB")).size(), 4);
    EXPECT_EQ(valuesAtRequests, (QList<double>{0, 1, 2, 3, 5, 6, 7, 8}));
    const auto item = run->operationProgress();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->maxValue(), 10.0) << "two securities of five pieces counted backwards";
    EXPECT_EQ(item->value(), item->maxValue());
    EXPECT_FALSE(item->isIndeterminate());
}

TEST_F(SecuritiesPriceUpdateTest, AnInvalidSymbolIsExcludedAndSkippedNextRun)
{
    const QString id = book.security(QStringLiteral("Gone"), QStringLiteral("GONE"), book.usd);
    book.quotes.markInvalid(QStringLiteral("GONE"));
    const auto first = operation({id}, {}, ORVSHistoricalPriceUpdateNone);
    book.run(first);
    EXPECT_TRUE(first->operationSucceeded());
    EXPECT_EQ(book.quotes.requests().size(), 1);
    book.perform([&] { EXPECT_TRUE(securityForId(*book.context, id)->excludeFromQuoteUpdates()); });
    const auto again = operation({id}, {id}, ORVSHistoricalPriceUpdateLastYear);
    book.run(again);
    EXPECT_TRUE(again->operationSucceeded());
    EXPECT_EQ(book.quotes.requests().size(), 1) << "the second run asks for nothing";
}

// A history request that fails ends that security's walk only: the third security still gets
// its whole history, and the run ends as its last request did.
TEST_F(SecuritiesPriceUpdateTest, AFailedHistoryRequestEndsOnlyItsOwnSecurity)
{
    QStringList ids;
    for (const QString& symbol : {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")}) {
        ids << book.security(symbol, symbol, book.usd);
        serveYear(symbol);
    }
    book.quotes.failRequests([](const orvtest::FakeRequest& request) { return request.path.contains(QLatin1String("/BBB/")); });
    const auto run = operation({}, QSet<QString>(ids.cbegin(), ids.cend()), ORVSHistoricalPriceUpdateLastYear);
    book.run(run);
    orv::Error error;
    EXPECT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(historyWindows(QStringLiteral("AAA")).size(), 4);
    EXPECT_EQ(historyWindows(QStringLiteral("BBB")).size(), 1);
    EXPECT_EQ(historyWindows(QStringLiteral("CCC")).size(), 4);
    EXPECT_EQ(book.storedPriceCount(ids.at(2)), 52);
    EXPECT_EQ(book.storedPriceCount(ids.at(1)), 0);

    // Failing the last security leaves its error as the run's: nothing is committed.
    const QString last = book.security(QStringLiteral("ZZZ"), QStringLiteral("ZZZ"), book.usd);
    serveYear(QStringLiteral("ZZZ"));
    book.quotes.failRequests([](const orvtest::FakeRequest& request) { return request.path.contains(QLatin1String("/ZZZ/")); });
    const auto failing = operation({}, {ids.at(0), last}, ORVSHistoricalPriceUpdateLastYear);
    book.run(failing);
    EXPECT_FALSE(failing->operationSucceeded(&error));
    EXPECT_EQ(error.code(), -1011);
}

// A year of history written over prices the document holds and over the current prices this run
// stored: every day keeps one price, and the sources rank as they do for a single write (the
// download replaces an inferred price, a current price and an earlier download, never the
// user's). A second run changes nothing.
TEST_F(SecuritiesPriceUpdateTest, HistoryOverStoredPricesKeepsOnePricePerDayAndTheSourcesRank)
{
    const QString stored = book.security(QStringLiteral("Stored"), QStringLiteral("AAA"), book.usd);
    const QString quoted = book.security(QStringLiteral("Quoted"), QStringLiteral("BBB"), book.usd);
    const QString fresh = book.security(QStringLiteral("Fresh"), QStringLiteral("CCC"), book.usd);
    // The served days: every seventh from 1 July 2020; the 52nd is 30 June 2021.
    const auto served = [](int week) { return QuoteDocumentFixture::utc(2020, 7, 1).addingTimeInterval(week * 7 * 86400.0); };
    book.storePrice(stored, served(10), "5", 0);
    book.storePrice(stored, served(30), "7", 3);
    book.storePrice(stored, served(40), "9", 2);
    for (const QString& symbol : {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")}) {
        serveYear(symbol);
        if (symbol != QStringLiteral("CCC"))
            book.quotes.setMarketPrice(
                symbol, {{QStringLiteral("close-price"), 30}, {QStringLiteral("timestamp"), QStringLiteral("2021-06-30T15:00:00.000Z")}});
    }
    // The fresh security, with nothing stored, shows what the service sent for each day.
    const auto sentClose = [&](int week) {
        const auto price = book.storedPrice(fresh, served(week));
        ORVFAmount close;
        if (price)
            book.perform([&] { close = price->closePrice(); });
        return close;
    };
    const auto check = [&] {
        for (const QString& id : {stored, quoted, fresh})
            EXPECT_EQ(book.storedPriceCount(id), 52);
        struct Day {
            QString securityID;
            int week;
            std::optional<const char*> close; // none: the service's close of the day
            qint64 source;
        };
        const QList<Day> days{{stored, 10, std::nullopt, 2},
                              {stored, 30, "7", 3},
                              {stored, 40, std::nullopt, 2},
                              {stored, 52, std::nullopt, 2},
                              {quoted, 52, std::nullopt, 2}};
        for (const Day& day : days) {
            SCOPED_TRACE(day.week);
            const auto price = book.storedPrice(day.securityID, served(day.week));
            ASSERT_TRUE(price);
            const ORVFAmount expected =
                day.close ? ORVFAmount(orv::Decimal::fromString(QString::fromLatin1(*day.close))) : sentClose(day.week);
            ASSERT_TRUE(expected);
            book.perform([&] {
                EXPECT_EQ(price->closePrice(), expected);
                EXPECT_EQ(price->dataSource(), day.source);
            });
        }
    };
    const QSet<QString> all{stored, quoted, fresh};
    const auto first = operation({stored, quoted}, all, ORVSHistoricalPriceUpdateLastYear);
    book.run(first);
    orv::Error error;
    ASSERT_TRUE(first->operationSucceeded(&error)) << error.debugDescription().toStdString();
    check();
    const auto again = operation({stored, quoted}, all, ORVSHistoricalPriceUpdateLastYear);
    book.run(again);
    ASSERT_TRUE(again->operationSucceeded(&error)) << error.debugDescription().toStdString();
    check();
}

// The history step reads each security's stored prices once for its whole window, not once per
// piece: three securities of four pieces each cost three price reads, however many days arrive.
TEST_F(SecuritiesPriceUpdateTest, EachSecuritysStoredPricesAreReadOncePerRun)
{
    QStringList ids;
    for (const QString& symbol : {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")}) {
        ids << book.security(symbol, symbol, book.usd);
        book.storePrice(ids.last(), QuoteDocumentFixture::utc(2021, 1, 6), "5", 0);
        serveYear(symbol);
    }
    const auto run = operation({}, QSet<QString>(ids.cbegin(), ids.cend()), ORVSHistoricalPriceUpdateLastYear);
    const QStringList statements = orvtest::sqlStatementsRun([&] { book.run(run); });
    orv::Error error;
    ASSERT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();
    for (const QString& symbol : {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")})
        EXPECT_EQ(historyWindows(symbol).size(), 4);
    // Reads of prices by day; the history's list of price keys and single prices may load besides.
    const QStringList priceReads = statements.filter(QRegularExpression(QStringLiteral("FROM \"E_SecurityPrice\".*\"pDate\"")));
    EXPECT_EQ(priceReads.size(), 3) << priceReads.join(QLatin1Char('\n')).toStdString();
    for (const QString& id : ids)
        EXPECT_EQ(book.storedPriceCount(id), 52) << "the stored day is one of the year's";
}

TEST_F(SecuritiesPriceUpdateTest, ACancelReportsTheUserCancelledErrorAndStoresNothing)
{
    const QString id = book.security(QStringLiteral("Acme"), QStringLiteral("ACME"), book.usd);
    book.quotes.setMarketPrice(
        QStringLiteral("ACME"),
        {{QStringLiteral("close-price"), 20}, {QStringLiteral("timestamp"), QStringLiteral("2021-07-02T15:00:00.000Z")}});
    serveYear(QStringLiteral("ACME"));
    const auto run = operation({id}, {id}, ORVSHistoricalPriceUpdateLastYear);
    // The cancel ends the run before the observer has returned on the service's thread, so the
    // observer holds the run itself.
    book.quotes.setObserver([run](const orvtest::FakeRequest& request) {
        if (request.path.endsWith(QLatin1String("/history")))
            run->cancel();
    });
    book.run(run);
    book.quotes.setObserver(nullptr);
    orv::Error error;
    EXPECT_FALSE(run->operationSucceeded(&error));
    EXPECT_EQ(error.code(), 3072);
    EXPECT_EQ(historyWindows(QStringLiteral("ACME")).size(), 1);
    EXPECT_EQ(book.storedPriceCount(id), 0) << "not even the current price reached the document";
    ASSERT_TRUE(run->session());
    EXPECT_TRUE(run->session()->sessionInvalidated());
}

} // namespace
