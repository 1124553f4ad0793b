// The exchange-rate update against the fake quote service: one request per pair of valid codes,
// pairs the user entered left alone, both directions stored as one rate and its inverse, codes
// the document does not know, a cancel between pairs, and a run in which every request fails.
#include "Finance/Quotes/ORVSCurrencyExchangeRateUpdateOperation.h"
#include "lib/Finance/Support/QuoteDocumentFixture.h"

#include "Accounting/Core/Engine/ORVCAccountingOperationErrors.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using orvtest::QuoteDocumentFixture;

namespace {

// Runs the exchange-rate update against a fake quote service and checks both what was asked for
// and what the document holds afterwards. The fixture's document supplies three currencies, whose
// ids a test hands to a fresh operation after telling the service which rates to serve. The run
// then goes through the fixture, and the test reads back the service's recorded requests and the
// stored rates. Document objects are touched inside the fixture's perform blocks, so helpers copy
// plain values out of them. Served rates, failures and observers have to be set before the run
// they are meant for.
class ExchangeRateUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(book.ready());
        book.perform([&] { ids = {book.usd->uniqueId(), book.gbp->uniqueId(), book.eur->uniqueId()}; });
    }
    // Clears the observer also when a failed assertion makes a test return early, so that no
    // callback outlives what it captured.
    void TearDown() override { book.quotes.setObserver(nullptr); }

    std::shared_ptr<ORVSCurrencyExchangeRateUpdateOperation> operation(const QSet<QString>& currencyIDs)
    {
        auto made = ORVSCurrencyExchangeRateUpdateOperation::makeWithServiceURL(book.quotes.baseURL());
        made->setCurrencyIDs(currencyIDs);
        return made;
    }
    // The codes of each rate request, sorted and joined: "EUR,USD".
    QStringList requestedPairs() const
    {
        QStringList pairs;
        // The list keeps the order the service reports, which the cancel test uses to tell the
        // first pair from the second. Tests that compare whole lists sort them first, because a
        // QSet of ids gives no fixed order of pairs.
        for (const auto& request : book.quotes.requestsOfKind(QStringLiteral("exchange")))
            pairs << request.query.queryItemValue(QStringLiteral("codes"), QUrl::FullyDecoded);
        return pairs;
    }
    // The stored rate from one code to the other: rate, effective date and source, or nothing.
    struct Stored {
        orv::Decimal rate;
        std::optional<orv::Date> effectiveDate;
        // The default differs from 0, the source the tests expect of a downloaded rate, so an
        // unset value cannot pass for one.
        qint64 dataSource = -1;
    };
    // Asks for the rate in the given direction, so a pair held as one rate can be read both ways:
    // the second direction then yields the inverse with the same date and source. The values are
    // copied into the result and can be compared outside the perform block.
    std::optional<Stored> stored(const QString& from, const QString& to)
    {
        std::optional<Stored> found;
        book.perform([&] {
            // The false keeps the lookup from making a currency, as a read that added one would
            // spoil the test of unknown codes.
            const auto source = book.context->currencyForCurrencyCode(from, false);
            const auto destination = book.context->currencyForCurrencyCode(to, false);
            // This leaves the lambda alone; the result stays empty, just as for a missing rate.
            if (!source || !destination)
                return;
            const auto rate =
                orvcExchangeRateContextExtension(*book.context)->exchangeRateForSourceCurrency(source->uniqueId(), destination->uniqueId());
            // A rate object without a value counts as nothing stored.
            if (rate && rate->exchangeRate())
                found = Stored{*rate->exchangeRate(), rate->effectiveDate(), rate->dataSource()};
        });
        return found;
    }
    // Serves one direction for each of the three pairs, with the codes in alphabetical order. A
    // requested pair such as "EUR,GBP" can therefore be split and read back in the direction that
    // was served.
    void serveAllPairs()
    {
        book.quotes.setExchangeRate(QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("1.2"),
                                    QStringLiteral("2021-07-02T15:00:00.000Z"));
        book.quotes.setExchangeRate(QStringLiteral("GBP"), QStringLiteral("USD"), QStringLiteral("1.38"),
                                    QStringLiteral("2021-07-02T15:00:00.000Z"));
        book.quotes.setExchangeRate(QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("0.86"),
                                    QStringLiteral("2021-07-02T15:00:00.000Z"));
    }

    QuoteDocumentFixture book;
    QSet<QString> ids;
};

TEST_F(ExchangeRateUpdateTest, EachPairOfValidCodesIsOneRequest)
{
    QString odd;
    book.perform([&] {
        const auto made =
            book.context->insertNewCurrency(QStringLiteral("X-Y"), QStringLiteral("Odd"), false, QStringLiteral("x"), QString());
        // A failure here ends the lambda and not the test, which would go on with an empty id.
        ASSERT_TRUE(made);
        odd = made->uniqueId();
    });
    serveAllPairs();
    // Five ids go in: three usable currencies, one whose code is "X-Y", and one that belongs to no
    // currency. Three usable codes make 3 * 2 / 2 = 3 pairs; the other two ids must add no request
    // and must not fail the run.
    const auto run = operation(ids + QSet<QString>{odd, QStringLiteral("no such currency")});
    book.run(run);
    orv::Error error;
    EXPECT_TRUE(run->operationSucceeded(&error)) << error.debugDescription().toStdString();
    QStringList pairs = requestedPairs();
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("EUR,GBP"), QStringLiteral("EUR,USD"), QStringLiteral("GBP,USD")}));
    for (const auto& request : book.quotes.requestsOfKind(QStringLiteral("exchange")))
        EXPECT_TRUE(orvtest::FakeQuoteService::acceptsToken(request.header("ORV-Request-Token")));
    const auto gbpUsd = stored(QStringLiteral("GBP"), QStringLiteral("USD"));
    ASSERT_TRUE(gbpUsd);
    EXPECT_EQ(gbpUsd->rate, orv::Decimal::fromString(u"1.38"));
    EXPECT_EQ(gbpUsd->dataSource, 0);
}

TEST_F(ExchangeRateUpdateTest, APairTheUserEnteredIsNotRequested)
{
    book.perform([&] {
        // The user's rate runs from USD to EUR while the service offers EUR to USD, so the pair
        // has to be recognised whichever way round it was entered. Overwriting it with the served
        // 1.2 would make this direction read about 0.83 instead of 0.9.
        ASSERT_TRUE(orvcExchangeRateContextExtension(*book.context)
                        ->setExchangeRate(orv::Decimal::fromString(u"0.9"), book.usd->uniqueId(), book.eur->uniqueId(), std::nullopt,
                                          ORVCAccountingExchangeRateDataSourceUserEntered, true, QuoteDocumentFixture::utc(2021, 1, 1)));
        ASSERT_TRUE(book.context->commitChanges());
    });
    serveAllPairs();
    book.run(operation(ids));
    QStringList pairs = requestedPairs();
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("EUR,GBP"), QStringLiteral("GBP,USD")}));
    const auto userRate = stored(QStringLiteral("USD"), QStringLiteral("EUR"));
    ASSERT_TRUE(userRate);
    EXPECT_EQ(userRate->rate, orv::Decimal::fromString(u"0.9"));
}

// Both directions in one answer: one rate, the second direction's value as its inverse, the first
// direction's time as the effective date.
TEST_F(ExchangeRateUpdateTest, BothDirectionsStoreOneRateWithItsInverse)
{
    book.quotes.setExchangeRate(QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("1.2"),
                                QStringLiteral("2021-07-02T15:00:00.000Z"));
    // The time is an hour later than the first direction's, which lets the checks below tell which
    // of the two was stored.
    book.quotes.setExchangeRate(QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("0.84"),
                                QStringLiteral("2021-07-02T16:00:00.000Z"));
    QSet<QString> pair;
    book.perform([&] { pair = {book.usd->uniqueId(), book.eur->uniqueId()}; });
    book.run(operation(pair));
    const auto forward = stored(QStringLiteral("EUR"), QStringLiteral("USD"));
    const auto backward = stored(QStringLiteral("USD"), QStringLiteral("EUR"));
    ASSERT_TRUE(forward && backward);
    EXPECT_EQ(forward->rate, orv::Decimal::fromString(u"1.2"));
    EXPECT_EQ(backward->rate, orv::Decimal::fromString(u"0.84")) << "not 1 / 1.2";
    EXPECT_EQ(forward->effectiveDate, QuoteDocumentFixture::utc(2021, 7, 2, 15));
    EXPECT_EQ(backward->effectiveDate, QuoteDocumentFixture::utc(2021, 7, 2, 15));
    EXPECT_EQ(forward->dataSource, 0);
}

TEST_F(ExchangeRateUpdateTest, CodesTheDocumentDoesNotKnowStoreNothing)
{
    book.quotes.setExchangeRate(QStringLiteral("USD"), QStringLiteral("JPY"), QStringLiteral("110.5"),
                                QStringLiteral("2021-07-02T15:00:00.000Z"), true);
    QSet<QString> pair;
    book.perform([&] { pair = {book.usd->uniqueId(), book.eur->uniqueId()}; });
    const auto run = operation(pair);
    book.run(run);
    // An answer that holds no usable rate is no failure: the run succeeds and leaves the document
    // without a single rate.
    EXPECT_TRUE(run->operationSucceeded());
    EXPECT_EQ(requestedPairs().size(), 1);
    book.perform([&] {
        EXPECT_FALSE(book.context->currencyForCurrencyCode(QStringLiteral("JPY"), false)) << "no currency is made";
        EXPECT_TRUE(ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(*book.context->managedObjectContext()).isEmpty());
    });
}

// A cancel while the second pair is being asked for keeps the first pair's rates.
TEST_F(ExchangeRateUpdateTest, ACancelBetweenPairsKeepsTheFirst)
{
    serveAllPairs();
    const auto run = operation(ids);
    // The observer runs on the service's thread and may still be returning when the run has ended,
    // so it holds what it touches itself.
    const auto seen = std::make_shared<std::atomic<int>>(0);
    book.quotes.setObserver([seen, run](const orvtest::FakeRequest&) {
        // The count reaches 2 while the second request is being served, so the first pair has been
        // dealt with and the third not yet asked for.
        if (++*seen == 2)
            run->cancel();
    });
    book.run(run);
    // Releases the observer's hold on the run.
    book.quotes.setObserver(nullptr);
    orv::Error error;
    EXPECT_FALSE(run->operationSucceeded(&error));
    // 3072 is the user-cancelled error code, so a cancel is told apart from a failed request.
    EXPECT_EQ(error.code(), 3072);
    const QStringList pairs = requestedPairs();
    ASSERT_EQ(pairs.size(), 2) << "no pair is asked for after the cancel";
    const QStringList first = pairs.at(0).split(QLatin1Char(','));
    const QStringList second = pairs.at(1).split(QLatin1Char(','));
    EXPECT_TRUE(stored(first.at(0), first.at(1))) << "the first pair is kept";
    EXPECT_FALSE(stored(second.at(0), second.at(1))) << "the cancelled pair stores nothing";
}

TEST_F(ExchangeRateUpdateTest, EveryRequestFailingReportsTheLastErrorAndNoSuccess)
{
    serveAllPairs();
    book.quotes.failRequests([](const orvtest::FakeRequest&) { return true; }, 503);
    const auto run = operation(ids);
    book.run(run);
    orv::Error error;
    EXPECT_FALSE(run->operationSucceeded(&error));
    // -1011 is the bad server response code; the HTTP status itself travels in the error's user
    // info.
    EXPECT_EQ(error.code(), -1011);
    EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), 503);
    EXPECT_EQ(requestedPairs().size(), 3) << "every pair is still tried";

    // One failing pair among good ones: the others are stored, the run still reports the failure.
    book.quotes.failRequests([](const orvtest::FakeRequest& request) {
        // Matches one pair by its decoded codes. Its place in the run is not fixed, so the failure
        // has to be reported even when later pairs succeed.
        return request.query.queryItemValue(QStringLiteral("codes"), QUrl::FullyDecoded) == u"EUR,GBP";
    });
    const auto partly = operation(ids);
    book.run(partly);
    EXPECT_FALSE(partly->operationSucceeded(&error));
    EXPECT_EQ(error.code(), -1011);
    EXPECT_TRUE(stored(QStringLiteral("GBP"), QStringLiteral("USD")));
    EXPECT_FALSE(stored(QStringLiteral("EUR"), QStringLiteral("GBP")));
}

// Without the context the input queue hands over, nothing runs and the run says why.
TEST_F(ExchangeRateUpdateTest, WithoutAContextNothingIsAskedFor)
{
    const auto run = operation(ids);
    // Started directly instead of through the fixture's run, so no context is handed over. The
    // outcome is read straight after, which needs the run to end within start.
    run->start();
    orv::Error error;
    EXPECT_FALSE(run->operationSucceeded(&error));
    EXPECT_TRUE(error.is(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError))
        << error.debugDescription().toStdString();
    EXPECT_TRUE(book.quotes.requests().isEmpty());
}

} // namespace
