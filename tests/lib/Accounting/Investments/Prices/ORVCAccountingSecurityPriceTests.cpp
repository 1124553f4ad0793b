/*
 * Checks how a security's price history stores one price per day, which source may overwrite
 * which, and how lookups, a write cache and the daily change read it back. Prices reach the
 * history either directly or through a cache made from it; both routes find the day's existing
 * price first and update it, or insert one if the day has none. Days are calendar days in a time
 * zone, so a write at noon meets a price stored at midnight. Store work runs inside the
 * portfolio's perform blocks, and some tests trace SQL to prove that the cache does not query
 * needlessly.
 */
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecuritiesPriceCache.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "platform/Calendar.h"
#include "platform/store/StoreConstants.h"
#include "support/SqlStatementTrace.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

using namespace investmenttest;

namespace {

// Midnight UTC of a day counted from the reference date (2001-01-01, a Monday).
orv::Date priceDay(int day)
{
    return orv::Date(day * 86400.0);
}

// A wall-clock time in a time zone.
orv::Date localTime(const char* zone, const char* text)
{
    // The parsed value carries no zone of its own, so just its date and clock fields are taken and
    // placed in the named zone.
    const QDateTime wall = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate);
    return orv::Date::fromQDateTime(QDateTime(wall.date(), wall.time(), QTimeZone(zone)));
}

// Wraps an amount that is to be written, as opposed to the Unchanged and Cleared markers, which
// keep or erase a field.
ORVCAccountingPriceValue priceValue(const char* text)
{
    return ORVFAmount(dec(text));
}

// Stores a close (and optionally a previous close) from a source.
void priceClose(const ORVCAccountingSecurityPriceItemRef& history, int day, const char* close, qint64 source = 2,
                const char* previousClose = nullptr)
{
    // After the source come the open, the close and the previous close; the high is the fifth
    // price argument. Passing Unchanged for the rest lets a test add a close to an existing day
    // without disturbing its other fields.
    history->setSecurityPrice(source, ORVCAccountingPriceUnchanged, priceValue(close),
                              previousClose ? priceValue(previousClose) : ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                              ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, priceDay(day));
}

// Keeps one entry per requested date, with a dash where no price was found, so the lists can be
// compared by position. A price that is present must have a close, since it is dereferenced
// directly.
QStringList priceCloses(const QList<ORVCAccountingSecurityPriceRef>& prices)
{
    QStringList closes;
    for (const auto& price : prices)
        closes.append(price ? price->closePrice()->toString() : QStringLiteral("-"));
    return closes;
}

// Gives each test a fresh portfolio with one security and an empty price history for it.
class SecurityPrices : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in this lambda leaves only the lambda, but it still counts as a fatal
        // failure in SetUp, so the test body is not run with null members.
        book.perform([&] {
            security = book.security("Alpha", "ALP", book.usd);
            extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
            ASSERT_TRUE(extension);
            // Passing true creates the history when the security has none; with false the same
            // lookup just answers nothing.
            history = extension->findSecurityPriceItemForId(security->uniqueID(), true);
            ASSERT_TRUE(history);
        });
    }
    void TearDown() override
    {
        // The references are released inside a perform block while the portfolio they came from
        // still exists.
        book.perform([&] {
            security = nullptr;
            history = nullptr;
            extension = nullptr;
        });
    }

    Portfolio book;
    ORVCAccountingSecurityRef security;
    std::shared_ptr<ORVCAccountingSecuritiesContextExtension> extension;
    ORVCAccountingSecurityPriceItemRef history;
};

TEST(SecurityPriceDays, DayIndexFollowsTheCalendarsTimeZone)
{
    const orv::Calendar newYork(QStringLiteral("America/New_York"));
    const orv::Date lateEvening = localTime("America/New_York", "2024-03-09T23:59:00");
    const orv::Date midnight = localTime("America/New_York", "2024-03-10T00:00:00");
    // One minute apart, yet on two local days, so the indexes must differ by one.
    EXPECT_EQ(orvcIndexForPriceDate(newYork, midnight), orvcIndexForPriceDate(newYork, lateEvening) + 1);
    // Going to an index and back drops the time of day: 23:59 returns as local midnight at the
    // start of the same day.
    EXPECT_EQ(orvcPriceDateForIndex(newYork, orvcIndexForPriceDate(newYork, lateEvening)),
              localTime("America/New_York", "2024-03-09T00:00:00"));
    // One instant, two documents: 20:00 in New York is already the next day in Tokyo.
    const orv::Calendar tokyo(QStringLiteral("Asia/Tokyo"));
    // 20:00 in New York in June is 00:00 UTC on 2 June, which is 09:00 on 2 June in Tokyo.
    const orv::Date instant = localTime("America/New_York", "2024-06-01T20:00:00");
    EXPECT_EQ(orvcIndexForPriceDate(tokyo, instant), orvcIndexForPriceDate(newYork, instant) + 1);
    const orv::Calendar utc(QStringLiteral("UTC"));
    // Day 0 is 1 January 1970, so three days and five seconds give 3. One second before the epoch
    // must give -1: the division has to round down, as cutting towards zero would merge that day
    // with day 0.
    EXPECT_EQ(orvcIndexForPriceDate(utc, orv::Date::fromSecondsSince1970(86400.0 * 3 + 5)), 3);
    EXPECT_EQ(orvcIndexForPriceDate(utc, orv::Date::fromSecondsSince1970(-1)), -1);
}

TEST_F(SecurityPrices, SourcesOnlyOverwriteLowerOrEqualRanks)
{
    book.perform([&] {
        // Source 0 is the lowest rank. This first write fills the open, the close and the high, so
        // the next one can show each of the three ways to treat a field.
        history->setSecurityPrice(0, priceValue("4"), priceValue("5"), ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                  priceValue("6"), ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, priceDay(1));
        // A quote replaces the inferred close, keeps the open it does not give, clears the high.
        history->setSecurityPrice(1, ORVCAccountingPriceUnchanged, priceValue("5.5"), ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceCleared, ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceUnchanged, priceDay(1));
        const auto price = history->securityPriceForDate(priceDay(1), true);
        ASSERT_TRUE(price);
        EXPECT_EQ(*price->closePrice(), dec("5.5"));
        EXPECT_EQ(*price->openPrice(), dec("4"));
        EXPECT_FALSE(price->highPrice());
        EXPECT_EQ(price->dataSource(), 1);
        // Rank 3 replaces the close from rank 1, and the later write of 8 from rank 1 is then
        // ignored. The price object fetched above sees the change because the day's record is
        // updated in place, not replaced.
        priceClose(history, 1, "7", 3);
        priceClose(history, 1, "8", 1);
        EXPECT_EQ(*price->closePrice(), dec("7"));
        EXPECT_EQ(price->dataSource(), 3);
        EXPECT_EQ(history->securityPrices().size(), 1);
    });
}

TEST_F(SecurityPrices, DownloadsMoveTheLatestImportDateForward)
{
    book.perform([&] {
        // A price from source 0 does not count as a download, so even the later day 9 leaves the
        // import date unset.
        priceClose(history, 9, "1", 0);
        EXPECT_FALSE(history->latestImportDate());
        priceClose(history, 5, "1", 2);
        EXPECT_EQ(*history->latestImportDate(), priceDay(5));
        // An import of an older day must not pull the date back from day 5 to day 3.
        priceClose(history, 3, "1", 1);
        EXPECT_EQ(*history->latestImportDate(), priceDay(5));
    });
}

TEST_F(SecurityPrices, LookupsBetweenPricesAndAlignedLists)
{
    book.perform([&] {
        // Days 0 and 2 get source 2 by default, while day 5 gets source 0; the lookups below that
        // ask for a minimum rank depend on this difference.
        priceClose(history, 0, "9");
        priceClose(history, 2, "10");
        priceClose(history, 5, "11", 0);
        const QList<orv::Date> dates = {noon(1), noon(3), noon(5)};
        // The flag asks for an exact day. Without it noon of day 1 falls back to day 0 and noon of
        // day 3 to day 2; with it those two positions stay empty, and the result still lines up
        // with the dates.
        EXPECT_EQ(priceCloses(history->orderedSecurityPricesForDates(dates, false)), QStringList({"9", "10", "11"}));
        EXPECT_EQ(priceCloses(history->orderedSecurityPricesForDates(dates, true)), QStringList({"-", "-", "11"}));
        // Dates after the last price all take that last price, however many there are.
        EXPECT_EQ(priceCloses(history->orderedSecurityPricesForDates({noon(7), noon(8)}, false)), QStringList({"11", "11"}));
        EXPECT_TRUE(history->orderedSecurityPricesForDates({}, false).isEmpty());

        EXPECT_EQ(*history->securityPriceForDate(noon(4), false)->closePrice(), dec("10"));
        EXPECT_FALSE(history->securityPriceForDate(noon(4), true));
        // The search forward from day 1 finds day 2. The last argument is the lowest rank
        // accepted: from day 3 the next price is day 5, which has rank 0, so asking for rank 1
        // finds nothing.
        EXPECT_EQ(*history->securityPriceSinceDate(noon(1), std::nullopt, 0)->closePrice(), dec("10"));
        EXPECT_EQ(*history->securityPriceSinceDate(noon(3), std::nullopt, 0)->closePrice(), dec("11"));
        EXPECT_FALSE(history->securityPriceSinceDate(noon(3), std::nullopt, 1));
        // Searching back for rank 2 reaches day 2. The second argument bounds the search, so with
        // a limit at day 3 that price is too old and nothing is found.
        EXPECT_EQ(*history->securityPriceBeforeDate(noon(5), std::nullopt, 2)->closePrice(), dec("10"));
        EXPECT_FALSE(history->securityPriceBeforeDate(noon(5), noon(3), 2));

        const auto closes = extension->closingPricesForSecurity(security->uniqueID(), {noon(1), noon(4)}, false);
        ASSERT_TRUE(closes);
        EXPECT_EQ(*closes->at(1), dec("10"));
        const auto opens = extension->openingPricesForSecurity(security->uniqueID(), {noon(1), noon(4)}, false);
        ASSERT_TRUE(opens);
        EXPECT_FALSE(opens->at(1)); // the price has no open

        // Removal goes by day, so noon removes the price stored at midnight. The lookup for day 4
        // then falls back to day 0.
        history->removeSecurityPriceForDate(noon(2));
        EXPECT_EQ(*history->securityPriceForDate(noon(4), false)->closePrice(), dec("9"));
    });
}

TEST_F(SecurityPrices, ASecurityWithoutHistoryAnswersNothingAndGetsNone)
{
    book.perform([&] {
        const auto other = book.security("Beta", "BET", book.usd);
        // The whole answer is unset here, not a list of empty entries. The next check shows that
        // asking for prices did not create a history as a side effect.
        EXPECT_FALSE(extension->closingPricesForSecurity(other->uniqueID(), {noon(1)}, false));
        EXPECT_FALSE(extension->findSecurityPriceItemForId(other->uniqueID(), false));
        // Deleting the security removes its history.
        extension->didDeleteSecurityWithId(security->uniqueID());
        // Pending changes are processed first so that the lookup sees the deletion.
        book.moc()->processPendingChanges();
        EXPECT_FALSE(extension->findSecurityPriceItemForId(security->uniqueID(), false));
    });
}

TEST_F(SecurityPrices, ValidationRefusesASecondPriceOnADayAndASecondHistory)
{
    book.perform([&] {
        priceClose(history, 1, "10");
        const auto price = history->securityPriceForDate(priceDay(1), true);
        orv::Error error;
        // A price does not clash with itself: its own day is valid even though a price, this one,
        // already exists there.
        EXPECT_TRUE(price->validateDate(priceDay(1), &error));
        EXPECT_FALSE(price->validateDate(std::nullopt, &error));
        EXPECT_EQ(error.code(), orv::NSValidationMissingMandatoryPropertyError);
        // A second insert on the same day returns nothing and reports the duplicate through the
        // error, leaving the history with its single price.
        EXPECT_FALSE(ORVCAccountingSecurityPrice::insertNewSecurityPriceForItem(history, priceDay(1), true, book.moc(), &error));
        EXPECT_EQ(error.domain(), kORVCAccountingSecuritiesErrorDomain);
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(history->securityPrices().size(), 1);

        // Inserting a second history for the same security succeeds; the duplicate is caught when
        // its id is validated. Code 1 marks a duplicate here as it does for prices, while an
        // absent id gives the error for a missing mandatory value.
        const auto second = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(security->uniqueID(), book.moc(), &error);
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->validatePSecurityID(security->uniqueID(), &error));
        EXPECT_EQ(error.code(), 1);
        EXPECT_FALSE(second->validatePSecurityID(QString(), &error));
        EXPECT_EQ(error.code(), orv::NSValidationMissingMandatoryPropertyError);
    });
}

TEST_F(SecurityPrices, CacheKeepsOnePricePerDayWhenImportingAHistory)
{
    book.perform([&] {
        priceClose(history, 12, "1", 0);
        priceClose(history, 20, "2", 0);
        auto cache = history->makeSecuritiesPriceCache();
        // The end of the range is exclusive, so days 10 to 19 are loaded and the stored price on
        // day 20 is not.
        cache->loadSecurityPricesBetweenStartDate(priceDay(10), priceDay(20));
        EXPECT_EQ(cache->securityPrices().keys().size(), 1); // day 12; day 20 lies outside
        // A downloaded history that repeats days, one of them outside the loaded range.
        const QList<std::pair<int, const char*>> download = {{12, "12.5"}, {13, "13"}, {13, "13.5"}, {20, "20"}, {20, "20.5"}};
        for (const auto& [day, close] : download)
            cache->setSecurityPrice(2, ORVCAccountingPriceUnchanged, priceValue(close), ORVCAccountingPriceUnchanged,
                                    ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                    ORVCAccountingPriceUnchanged, noon(day));
        EXPECT_EQ(history->securityPrices().size(), 3);
        EXPECT_EQ(priceCloses(history->orderedSecurityPricesForDates({noon(12), noon(13), noon(20)}, true)),
                  QStringList({"12.5", "13.5", "20.5"}));
    });
}

// A loaded range is known whole: writing its days asks the store nothing more, so a year's history
// costs one fetch, not one per day. A day outside it is still looked up.
TEST(SecurityPriceCache, ALoadedRangeWritesItsDaysWithoutAskingTheStoreAgain)
{
    // Tracing applies to connections opened from now on, so it has to be switched on before the
    // portfolio opens its store.
    ASSERT_TRUE(orvtest::traceNewSqlConnections());
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto history = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context)
                                 ->findSecurityPriceItemForId(security->uniqueID(), true);
        ASSERT_TRUE(history);
        priceClose(history, 12, "1", 0);
        auto cache = history->makeSecuritiesPriceCache();
        cache->loadSecurityPricesBetweenStartDate(priceDay(10), priceDay(20));
        // Writes at noon, while the stored price is at midnight, so the cache must match by day
        // and not by exact time.
        const auto write = [&](int day) {
            cache->setSecurityPrice(2, ORVCAccountingPriceUnchanged, priceValue("5"), ORVCAccountingPriceUnchanged,
                                    ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                    ORVCAccountingPriceUnchanged, orv::Date(day * 86400.0 + 12 * 3600.0));
        };
        // Only day 12 has a stored price. The other nine days are known to be empty from the load,
        // so they are inserted without a query.
        const QStringList inside = orvtest::sqlStatementsRun([&] {
            for (int day = 10; day < 20; ++day)
                write(day);
        });
        EXPECT_TRUE(inside.filter(QStringLiteral("FROM \"E_SecurityPrice\"")).isEmpty()) << inside.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(history->securityPrices().size(), 10); // day 12 kept its one price
        // The opposite check: day 25 was not loaded, so its write must query the table. It also
        // shows that the filter does recognise such a query.
        const QStringList outside = orvtest::sqlStatementsRun([&] { write(25); });
        EXPECT_FALSE(outside.filter(QStringLiteral("FROM \"E_SecurityPrice\"")).isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(history->securityPrices().size(), 11);
    });
}

// Loads that overlap earlier ones ask only for the days not yet held, as a range or as a list of
// days, and find the stored prices of exactly those days: a written day keeps its one price.
TEST_F(SecurityPrices, CacheLoadsAfterPartialLoadsFindTheStoredPricesOfTheMissingDays)
{
    book.perform([&] {
        // These prices have source 0, so every later cache write, with source 2, is allowed to
        // replace them.
        for (const int day : {11, 13, 16, 18, 24})
            priceClose(history, day, "1", 0);
        auto cache = history->makeSecuritiesPriceCache();
        const auto write = [&](int day, const char* close) {
            cache->setSecurityPrice(2, ORVCAccountingPriceUnchanged, priceValue(close), ORVCAccountingPriceUnchanged,
                                    ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                    ORVCAccountingPriceUnchanged, noon(day));
        };
        // The two loads cover days 10, 11, 14 and 15, leaving a gap at 12 and 13 within the wider
        // range loaded later.
        cache->loadSecurityPricesBetweenStartDate(priceDay(10), priceDay(12));
        cache->loadSecurityPricesBetweenStartDate(priceDay(14), priceDay(16));
        write(12, "12"); // a new day inside no load: looked up, then inserted
        // Missing now: 12 is written, so 13 and 16 to 19 (a list), then 20 to 24 in one run.
        cache->loadSecurityPricesBetweenStartDate(priceDay(10), priceDay(20));
        cache->loadSecurityPricesBetweenStartDate(priceDay(10), priceDay(25));
        // Loaded days without a price add no entry, so the size counts prices and not days
        // covered.
        EXPECT_EQ(cache->securityPrices().size(), 6); // days 11, 12, 13, 16, 18 and 24
        // Writing every day from 10 to 24 shows whether a stored price was missed: a missed one
        // would be inserted again and push the count above 15.
        for (int day = 10; day < 25; ++day)
            write(day, "2");
        EXPECT_EQ(history->securityPrices().size(), 15) << "one price a day, the stored ones updated";
        EXPECT_EQ(priceCloses(history->orderedSecurityPricesForDates({noon(11), noon(12), noon(18), noon(24)}, true)),
                  QStringList({"2", "2", "2", "2"}));
    });
}

// A history made just now has no prices to find: its cache asks the store nothing for any day,
// and still keeps one price per day.
TEST(SecurityPriceCache, ANewHistoryIsWrittenWithoutAskingTheStore)
{
    ASSERT_TRUE(orvtest::traceNewSqlConnections());
    Portfolio book;
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto history = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context)
                                 ->findSecurityPriceItemForId(security->uniqueID(), true);
        ASSERT_TRUE(history);
        auto cache = history->makeSecuritiesPriceCache();
        // This must come before the load and the writes, since it is what tells the cache that an
        // unknown day has nothing in the store.
        cache->setHistoryIsNew();
        const QStringList statements = orvtest::sqlStatementsRun([&] {
            cache->loadSecurityPricesBetweenStartDate(priceDay(10), priceDay(20));
            // Day 12 lies inside the loaded range and day 30 outside. Each is written twice, so
            // the second write must find the first one's price in the cache, as the store is not
            // asked.
            for (const int day : {12, 30, 12, 30})
                cache->setSecurityPrice(2, ORVCAccountingPriceUnchanged, priceValue(day == 12 ? "1" : "3"), ORVCAccountingPriceUnchanged,
                                        ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                        ORVCAccountingPriceUnchanged, noon(day));
        });
        // Reads of prices by day (new ids may still consult the key sequence).
        const QStringList dayReads = statements.filter(QRegularExpression(QStringLiteral("FROM \"E_SecurityPrice\".*\"pDate\"")));
        EXPECT_TRUE(dayReads.isEmpty()) << dayReads.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(history->securityPrices().size(), 2);
    });
}

TEST_F(SecurityPrices, DailyChangeAgainstThePreviousTradingDay)
{
    // Day 7 is a Monday, day 8 a Tuesday, days 5 and 6 the weekend before.
    const orv::Date tuesday = priceDay(8);
    book.perform([&] {
        ORVFAmount effective;
        ORVFAmount previous;
        // Starts as true so that the false expected below proves the call has set it.
        bool matches = true;
        priceClose(history, 4, "10", 2);
        // Asking on Tuesday concerns Monday, the day before. Monday has no close, so Friday's 10
        // is in effect, nothing earlier exists to compare it with, and the match flag is false
        // because the close is not Monday's own.
        EXPECT_FALSE(history->dailyChangeForDate(tuesday, &effective, &previous, &matches));
        EXPECT_EQ(*effective, dec("10"));
        EXPECT_FALSE(previous);
        EXPECT_FALSE(matches);
        // Tuesday's own close is of the day after the one asked about: Friday's stays in effect.
        priceClose(history, 8, "14", 2);
        EXPECT_FALSE(history->dailyChangeForDate(tuesday, &effective, &previous, &matches));
        EXPECT_EQ(*effective, dec("10"));
        EXPECT_FALSE(matches);
        // Wednesday asks Tuesday's change: with no close on Monday, it is against the latest close
        // before Tuesday (Friday's), not none.
        EXPECT_EQ(history->dailyChangeForDate(priceDay(9), &effective, &previous, &matches), ORVFAmount(dec("4")));
        EXPECT_EQ(previous, ORVFAmount(dec("10")));
        EXPECT_TRUE(matches);

        // Monday now has its own close: 12 less Friday's 10 gives 2, with the weekend skipped.
        priceClose(history, 7, "12", 2);
        EXPECT_EQ(*history->dailyChangeForDate(tuesday, &effective, &previous, &matches), dec("2")); // against Friday
        EXPECT_TRUE(matches);
        // A previous close reported with Monday's price is used in place of Friday's stored 10, so
        // the change becomes 12 - 11 = 1.
        priceClose(history, 7, "12", 2, "11");
        EXPECT_EQ(*history->dailyChangeForDate(tuesday, &effective, &previous, &matches), dec("1")); // the reported previous close
        // Friday's close now has source 3, above the source 2 that reported the previous close of
        // 11, so the stored close is used again: 12 - 10.5 = 1.5.
        priceClose(history, 4, "10.5", 3);
        EXPECT_EQ(*history->dailyChangeForDate(tuesday, &effective, &previous, &matches), dec("1.5")); // the user's Friday wins
    });
}

} // namespace
