/*
 * Checks what the portfolio code derives from an account's security trades: shares, lots, cost
 * basis, gains, income, market values and cash lines. Every test builds its own Portfolio fixture,
 * books trades inside perform blocks, and compares the results with figures worked out by hand or
 * with a second way of reading the same data. Market values come through a price lookup registered
 * on the data store, which finds the closes recorded by the tests. The stored-value reads need a
 * saved context, because one unsaved trade makes them give no answer, so those tests book and save
 * in one block and read in a later one.
 */
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountCashLines.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingContext_ORVCAccountingHeldSecurities.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingPortfolioTradeReads.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "platform/KeyValueCoding.h"

using namespace investmenttest;

namespace {

// Base types, the first field of a booking. The fields after it go by position: day, shares,
// price, fee, income, distribution type. Sales carry negative shares and fees are negative too, so
// {Buy, 1, "10", "5", "-1"} is a lot that cost 10 × 5 + 1 = 51.
enum : qint64 {
    Buy = 100,
    Sell = 101,
    SellToOpen = 104,
    Split = 250,
    Dividend = 301,
    LongTermGain = 303,
    Interest = 304,
    ReturnOfCapital = 310
};

// Registers the document's lookup as the application does: closing prices, latest on or before.
void portfolioRegisterLookup(Portfolio& book, int* calls = nullptr)
{
    // The lookup belongs to the data store, not to one portfolio, so portfolios made later on the
    // same book use it too. The counter is captured as a pointer and must stay alive for as long
    // as prices may be looked up.
    orvcRegisterSecurityPriceLookupBlock(
        book.dataStore,
        [calls](ORVCAccountingContext& context, const QString& securityID,
                const QList<orv::Date>& dates) -> std::optional<QList<ORVFAmount>> {
            // Counted before anything can fail, so a call that finds no price still counts. One
            // call covers one security and the whole list of dates.
            if (calls)
                ++*calls;
            const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
            return extension ? extension->closingPricesForSecurity(securityID, dates, false) : std::nullopt;
        });
}

// Records one closing price for a day, which the registered lookup then finds for that day and for
// later days up to the next close.
void portfolioClose(Portfolio& book, const ORVCAccountingSecurityRef& security, int day, const char* close)
{
    const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*book.context);
    // The result is used at once, so this call has to yield a price item even for a security that
    // has no prices yet.
    const auto history = extension->findSecurityPriceItemForId(security->uniqueID(), true);
    // The price fields other than the close are passed as unchanged, so a day's close is set
    // without touching them.
    history->setSecurityPrice(2, ORVCAccountingPriceUnchanged, ORVFAmount(dec(close)), ORVCAccountingPriceUnchanged,
                              ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                              ORVCAccountingPriceUnchanged, noon(day));
}

// A missing answer and an empty list both become an empty text list. Comparing with one "0" per
// date therefore fails on a missing answer, but a test for an empty answer has to look at the
// optional itself.
QStringList portfolioValues(const std::optional<QList<orv::Decimal>>& values)
{
    QStringList text;
    for (const auto& value : values.value_or(QList<orv::Decimal>{}))
        text.append(value.toString());
    return text;
}

// The sale names the second lot although the first is older, so the remaining shares and the gain
// show whether the replay follows the choice or falls back to first in, first out.
TEST(AccountPortfolio, ReplaysTheAccountsTradesWithTheChosenLots)
{
    Portfolio book;
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto first = book.book(book.brokerage, alpha, {Buy, 1, "10", "5", "-1"});
        const auto second = book.book(book.brokerage, alpha, {Buy, 2, "10", "6", "-1"});
        const auto sale = Portfolio::dataOf(book.book(book.brokerage, alpha, {Sell, 3, "-5", "8", "-1"}));
        // Method 3 goes with lots named by hand, which the next call supplies with a share count
        // carrying the sale's sign. First in, first out would take five shares at 5.1 from the
        // first lot and give a gain of 39 − 25.5 = 13.5 instead of 8.5.
        sale->setCostBasisMethod(3);
        sale->setSecurityOpeningLotsSecuirtyLineItmes({Portfolio::dataOf(second)}, {dec("-5")});
        book.book(book.brokerage, alpha, {Dividend, 4, nullptr, nullptr, nullptr, "20"});
        book.book(book.brokerage, alpha, {Interest, 5, nullptr, nullptr, nullptr, "5"});

        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        const auto items = portfolio->orderedSecurityItems();
        // Inside a lambda an ASSERT leaves only the lambda, so here it guards the access to the
        // first item. Code after the perform call would still run.
        ASSERT_EQ(items.size(), 1);
        const auto& item = *items.first();
        // No date means after the last trade: 10 + 10 − 5.
        EXPECT_EQ(item.numberOfSharesOnDate(std::nullopt, false), dec("15"));
        ASSERT_EQ(item.lots().size(), 2);
        EXPECT_EQ(item.lots()[0]->lineItem(), first);
        EXPECT_EQ(item.lots()[1]->numberOfSharesOnDate(std::nullopt, false), dec("5")); // the chosen lot was sold
        // Sale of 5 at 8 less 1: 39 against the chosen lot's 5 × 6.1.
        EXPECT_EQ(item.realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr), dec("8.5"));
        // The first two arguments choose the income: 1 with 0 gives the dividends, 2 with 0 the
        // interest, and 0 with 1 the sum of both, 20 + 5.
        EXPECT_EQ(item.securityIncomeType(1, 0, std::nullopt, std::nullopt), dec("20"));
        EXPECT_EQ(item.securityIncomeType(2, 0, std::nullopt, std::nullopt), dec("5"));
        EXPECT_EQ(item.securityIncomeType(0, 1, std::nullopt, std::nullopt), dec("25"));

        // An item built for the account directly replays the same and never infers purchases.
        const auto direct = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(alpha, book.brokerage);
        EXPECT_EQ(direct->numberOfSharesOnDate(std::nullopt, false), dec("15"));
        EXPECT_FALSE(direct->accountPortfolio());
    });
}

// A saved account's portfolio (read from the store's values), security by security, against
// figures worked out by hand (first in, first out; a cost basis is what was paid, so negative).
TEST(AccountPortfolio, SavedTradesGiveTheSharesCostBasisGainsAndIncomeWorkedOutByHand)
{
    // The expected figures are text that goes through dec. Shares and cost basis are what remains
    // after the last trade, while gains and income cover the whole history, because the checks
    // pass no dates.
    struct Case {
        const char* name;
        QList<Booking> bookings;
        const char* shares;
        const char* costBasis;
        const char* gains;
        const char* income;
    };
    // A split is booked with the shares it adds, not with a ratio: 10 held and 10 added make 20
    // shares for the same 50, or 2.5 each. In the last case 4 shares bought for 40 go for 36, a
    // loss of 4, and the dividend paid after the sale still counts as income.
    const Case cases[] = {
        // Lots of 51 and 61; 15 sold for 119 against 51 + 30.5.
        {"a sale across two lots",
         {{Buy, 1, "10", "5", "-1"}, {Buy, 2, "10", "6", "-1"}, {Sell, 3, "-15", "8", "-1"}},
         "5",
         "-30.5",
         "37.5",
         "0"},
        // Two sales on one day drawing from the lots in turn: 8 for 64 against 32, then 4 for 32
        // against 8 + 12.
        {"two sales on one day",
         {{Buy, 1, "10", "4"}, {Buy, 2, "10", "6"}, {Sell, 3, "-8", "8"}, {Sell, 3, "-4", "8"}},
         "8",
         "-48",
         "44",
         "0"},
        // The split's 10 new shares halve the lot's cost a share: 5 sold for 20 against 12.5.
        {"a sale after a split", {{Buy, 1, "10", "5"}, {Split, 2, "10"}, {Sell, 3, "-5", "4"}}, "15", "-37.5", "7.5", "0"},
        {"income beside the lots",
         {{Buy, 1, "10", "5"}, {Dividend, 2, nullptr, nullptr, nullptr, "20"}, {Interest, 3, nullptr, nullptr, nullptr, "5"}},
         "10",
         "-50",
         "0",
         "25"},
        {"nothing held after selling it all",
         {{Buy, 1, "4", "10"}, {Sell, 2, "-4", "9"}, {Dividend, 3, nullptr, nullptr, nullptr, "2"}},
         "0",
         "0",
         "-4",
         "2"},
    };
    Portfolio book;
    QList<ORVCAccountingSecurityRef> securities;
    book.perform([&] {
        for (const Case& c : cases) {
            // The symbol is numbered by the list's current size, giving SEC0, SEC1 and so on.
            // Securities are appended in the order of the cases, and the checks below rely on this
            // to pair securities[i] with cases[i].
            const QByteArray symbol = "SEC" + QByteArray::number(securities.size());
            const auto security = book.security(c.name, symbol.constData(), book.usd);
            securities.append(security);
            for (const Booking& booking : c.bookings)
                book.book(book.brokerage, security, booking);
        }
        orv::Error error;
        // Without this save the read from stored values would give no answer and the second block
        // would stop at its first assertion.
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
    });
    book.perform([&] {
        // Makes sure that the stored values can answer for this account. Otherwise the figures
        // below could come from the objects and leave the stored read untested.
        ASSERT_TRUE(orvcSecurityTradesFromStoredValues(*book.brokerage, nullptr)) << "the portfolio reads stored values";
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // This call loads the portfolio and has to come before the lookups by security, which do
        // not load anything themselves. The security that was sold completely keeps its item, so
        // the count equals the number of cases.
        ASSERT_EQ(portfolio->orderedSecurityItems().size(), qsizetype(std::size(cases)));
        ASSERT_EQ(securities.size(), qsizetype(std::size(cases)));
        for (qsizetype i = 0; i < securities.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            const auto item = portfolio->securityItemForSecurity(securities[i], false);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->numberOfSharesOnDate(std::nullopt, false), dec(c.shares));
            EXPECT_EQ(item->costBasisOnDate(std::nullopt, false), dec(c.costBasis));
            EXPECT_EQ(item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr), dec(c.gains));
            EXPECT_EQ(item->securityIncomeType(0, 1, std::nullopt, std::nullopt), dec(c.income));
        }
    });
}

// A lookup by security does not load the trades, yet it leaves the portfolio counting as loaded.
// Whoever needs the account's real holdings must ask for the ordered items first or call
// reloadData.
TEST(AccountPortfolio, LookupsBeforeALoadStopTheLoadUntilReload)
{
    Portfolio book;
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        book.book(book.brokerage, alpha, {Buy, 1, "10", "5", "0"});
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // With false a security that has no item gives null, even though the account holds ten
        // shares of it.
        EXPECT_FALSE(portfolio->securityItemForSecurity(alpha, false));
        // On a fresh portfolio this same call would replay the purchase and give one item. After
        // the lookup above it answers with an empty list.
        EXPECT_TRUE(portfolio->orderedSecurityItems().isEmpty());
        // With true an empty item is made on demand. It does not replay the purchase, hence zero
        // shares.
        const auto made = portfolio->securityItemForSecurity(alpha, true);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->numberOfSharesOnDate(std::nullopt, false), dec("0"));
        portfolio->reloadData();
        const auto items = portfolio->orderedSecurityItems();
        // The reload gives one item with the purchase's 10 shares; the empty item made before does
        // not remain as a second one.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->numberOfSharesOnDate(std::nullopt, false), dec("10"));
    });
}

// The name decides first and the symbol breaks a tie, so Other comes before the two named Same,
// and A before B. The securities are made and booked in the order B, A, Z, so neither of those
// orders could pass by accident.
TEST(AccountPortfolio, ItemsSortByNameSymbolAndID)
{
    Portfolio book;
    book.perform([&] {
        const auto b = book.security("Same", "B", book.usd);
        const auto a = book.security("Same", "A", book.usd);
        const auto z = book.security("Other", "Z", book.usd);
        for (const auto& security : {b, a, z})
            book.book(book.brokerage, security, {Buy, 1, "1", "1", "0"});
        const auto items = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage)->orderedSecurityItems();
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items[0]->security(), z);
        EXPECT_EQ(items[1]->security(), a);
        EXPECT_EQ(items[2]->security(), b);
    });
}

// Holds a long position in dollars, one in euros and a short one, so that the sign of a holding,
// the currency and the day of a trade each change the expected totals.
TEST(AccountPortfolio, ValuesInTwoCurrenciesWithRates)
{
    Portfolio book;
    portfolioRegisterLookup(book);
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto euro = book.security("Euro Fund", "EUF", book.eur);
        const auto beta = book.security("Beta", "BET", book.usd);
        book.book(book.brokerage, alpha, {Buy, 1, "10", "5", "0"});
        book.book(book.brokerage, euro, {Buy, 1, "5", "8", "0"});
        // A short holding has negative shares and so a negative value: −4 at 10 is −40 on both
        // dates.
        book.book(book.brokerage, beta, {SellToOpen, 1, "-4", "10", "0"});
        book.book(book.brokerage, alpha, {Buy, 4, "5", "7", "0"});
        portfolioClose(book, alpha, 2, "7");
        portfolioClose(book, euro, 2, "10");
        portfolioClose(book, beta, 2, "10");
        // This close falls on the first date valued and must not be used for it. Day 4 still takes
        // the 7 from day 2, and 9 counts from day 5.
        portfolioClose(book, alpha, 4, "9");

        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // The handler knows euros to dollars and nothing else. Dollar holdings get no rate from it
        // and still keep their full value in the totals.
        portfolio->setExchangeRateHandler([&](const auto& from, const auto& to) -> ORVFAmount {
            if (from == book.eur && to == book.usd)
                return dec("1.1");
            return std::nullopt;
        });
        // Day 4 counts the holding before that day's purchase, at the price of the day before.
        const QList<orv::Date> dates = {noon(4), noon(5)};
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::AllHoldings)),
                  QStringList({"85", "150"})); // 70 + 55 − 40; 15 × 9 + 55 − 40
        // The long holdings leave out the short −40: 70 + 55 on day 4 and 135 + 55 on day 5.
        // Together with the short holdings below they add up to the totals above.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::LongHoldings)),
                  QStringList({"125", "190"}));
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::ShortHoldings)),
                  QStringList({"-40", "-40"}));
        // A number that matches no kind of holding selects nothing, which gives a zero for each
        // date rather than a missing answer.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates(dates, 7)), QStringList({"0", "0"}));
        // Kind 0 gives the same total as AllHoldings, and the call for one date agrees with the
        // list for that date.
        EXPECT_EQ(*portfolio->portfolioValueForDate(noon(5), 0), dec("150"));
        // No dates give an empty list that is present. It is read from the optional directly,
        // because portfolioValues would show a missing answer the same way.
        EXPECT_TRUE(portfolio->portfolioValuesForDates({}, 0)->isEmpty());

        const auto euroItem = portfolio->securityItemForSecurity(euro, false);
        ASSERT_TRUE(euroItem);
        // 5 shares at 10. The handler's rate is not applied at this level, only in the portfolio's
        // totals.
        EXPECT_EQ(euroItem->holdingValueForDate(noon(4)), dec("50")); // in euros
        // A missing price gives no value, while a price of zero, on the next line, gives a value
        // of zero. Callers can tell an unpriced holding from a worthless one.
        EXPECT_FALSE(euroItem->holdingValueWithSecurityPrice(std::nullopt, noon(4)));
        EXPECT_EQ(*euroItem->holdingValueWithSecurityPrice(dec("0"), noon(4)), dec("0"));
        // 5 × 3.333 = 16.665, which becomes 16.67. The half cent goes up; rounding to the even
        // cent would give 16.66.
        EXPECT_EQ(*euroItem->holdingValueWithSecurityPrice(dec("3.333"), noon(4)), dec("16.67"));
        EXPECT_EQ(*euroItem->holdingValueWithSecurityPrice(dec("3"), noon(1)), dec("0")); // bought that day
    });
}

// No exchange rate handler is set here, so the portfolio has to take its rate from the document.
TEST(AccountPortfolio, ValuesTakeTheDocumentsStoredRate)
{
    Portfolio book;
    portfolioRegisterLookup(book);
    book.perform([&] {
        const auto euro = book.security("Euro Fund", "EUF", book.eur);
        book.book(book.brokerage, euro, {Buy, 1, "5", "8", "0"});
        portfolioClose(book, euro, 2, "10.01");
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // No stored rate: the exchange-rate model's effective rate is 1.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates({noon(4)}, 0)), QStringList({"50.05"}));
        EXPECT_EQ(*portfolio->securityItemForSecurity(euro, false)->accountPriceOfSecurityPrice(dec("10.01")), dec("10.01"));
        const auto rates = orvcExchangeRateContextExtension(*book.context);
        ASSERT_TRUE(rates);
        // The rate runs from euros to dollars and is dated before the purchase. The portfolio made
        // above uses it on the next call without a reload, so rates are not fixed when its trades
        // are loaded.
        ASSERT_TRUE(rates->setExchangeRate(dec("1.2"), book.eur->uniqueId(), book.usd->uniqueId(), std::nullopt, 2, false, noon(0)));
        // 50.05 euros at 1.2, rounded to cents in dollars.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates({noon(4)}, 0)), QStringList({"60.06"}));
        // The holding's own value stays in euros; its callers take it and its prices into the
        // account's currency at the same rate.
        const auto item = portfolio->securityItemForSecurity(euro, false);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->holdingValueForDate(noon(4)), dec("50.05"));
        EXPECT_EQ(item->accountValueOfHoldingValue(item->holdingValueForDate(noon(4))), dec("60.06"));
        // A converted price keeps its decimals, 10.01 × 1.2 = 12.012, whereas a converted value is
        // given in cents. Rounding the price first would shift the value of a large holding.
        EXPECT_EQ(*item->accountPriceOfSecurityPrice(dec("10.01")), dec("12.012"));
        // A missing price stays missing and does not turn into zero.
        EXPECT_FALSE(item->accountPriceOfSecurityPrice(std::nullopt));
    });
}

// Covers the ways to have no value: no lookup registered, no price found, no shares on the dates,
// and no securities in the account. All of them give one zero per date, so callers can match
// values to dates by position.
TEST(AccountPortfolio, ValuesWithoutPricesOrSharesAreZerosAndSkipTheLookup)
{
    Portfolio book;
    int calls = 0;
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        book.book(book.brokerage, alpha, {Buy, 5, "10", "5", "0"});
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // No lookup registered: zeros.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates({noon(6), noon(7), noon(8)}, 0)), QStringList({"0", "0", "0"}));
    });
    // Registered only after the block above, which needs a data store without a lookup.
    portfolioRegisterLookup(book, &calls);
    book.perform([&] {
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // Held, but no prices.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates({noon(6), noon(7), noon(8)}, 0)), QStringList({"0", "0", "0"}));
        // Three dates for one security are answered by a single call.
        EXPECT_EQ(calls, 1);
        // Nothing held on any of the dates: no lookup.
        EXPECT_EQ(portfolioValues(portfolio->portfolioValuesForDates({noon(1), noon(2)}, 0)), QStringList({"0", "0"}));
        // Both dates lie before the purchase on day 5, so there is nothing to price and the count
        // stays at 1.
        EXPECT_EQ(calls, 1);
        // An account without security line items answers one zero per date.
        EXPECT_EQ(portfolioValues(ORVCAccountingAccountPortfolio::makeWithAccount(book.checking)->portfolioValuesForDates({noon(1)}, 0)),
                  QStringList({"0"}));
    });
}

// Looks across the accounts of the whole document, not at a single portfolio.
TEST(AccountPortfolio, SecuritiesHeldOnADate)
{
    Portfolio book;
    book.perform([&] {
        orv::Error error;
        // A second account holding the same security shows that a security held in two places is
        // listed once.
        const auto ira = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassIndividualRetirementAccount, nullptr, QStringLiteral("IRA"), false, book.usd, QString(), book.moc(), &error);
        ASSERT_TRUE(ira) << error.debugDescription().toStdString();
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto beta = book.security("Beta", "BET", book.usd);
        book.book(book.brokerage, alpha, {Buy, 1, "10", "5", "0"});
        book.book(ira, alpha, {Buy, 1, "10", "5", "0"});
        book.book(book.brokerage, beta, {Buy, 1, "10", "5", "0"});
        book.book(book.brokerage, beta, {Sell, 3, "-10", "5", "0"});
        const auto onDay2 = orvcSecuritiesHeldOnDate(*book.context, noon(2), std::nullopt);
        // Three holdings are open on day 2, Alpha in two accounts and Beta in one, which makes two
        // securities.
        EXPECT_EQ(onDay2.size(), 2);
        const auto onDay3 = orvcSecuritiesHeldOnDate(*book.context, noon(3), std::nullopt);
        // The sale on day 3 already counts on day 3, so Beta is gone. Portfolio values work
        // differently: they take the holding before that day's trades.
        EXPECT_EQ(onDay3, QList<ORVCAccountingSecurityRef>{alpha});
        // Without a date the holdings after the last trade count.
        EXPECT_EQ(orvcOrderedHeldSecurities(*book.context), QList<ORVCAccountingSecurityRef>{alpha});
    });
}

} // namespace

// With true a sale is offered the lots it draws from together with the others open on its day;
// with false it gets the lots it draws from and no more.
TEST(AccountPortfolio, ASaleIsOfferedTheLotsItDrawsFromAndThoseOpenOnItsDay)
{
    Portfolio book;
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto first = book.book(book.brokerage, alpha, {Buy, 1, "10", "5"});
        const auto second = book.book(book.brokerage, alpha, {Buy, 2, "10", "6"});
        // The first sale empties the first lot; a lot is bought on the second sale's own day.
        const auto firstSale = book.book(book.brokerage, alpha, {Sell, 3, "-10", "8"});
        // The first sale uses average cost, yet its shares still come from a particular lot, and
        // the checks below expect the first lot alone.
        Portfolio::dataOf(firstSale)->setCostBasisMethod(1);
        const auto third = book.book(book.brokerage, alpha, {Buy, 5, "4", "7"});
        const auto secondSale = book.book(book.brokerage, alpha, {Sell, 5, "-2", "8"});
        const auto item = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(alpha, book.brokerage);
        // Turns lots into the line items that opened them, so they can be compared with what was
        // booked. The order is kept, so the comparisons check it as well.
        const auto openers = [](const QList<ORVCAccountingPortfolioSecurityLotRef>& lots) {
            QList<ORVCAccountingLineItemRef> lineItems;
            for (const auto& lot : lots)
                lineItems.append(lot->lineItem());
            return lineItems;
        };
        // Closed by this sale and still listed; the third lot comes after it.
        EXPECT_EQ(openers(item->lotsAllocatedToSale(firstSale, true)), (QList<ORVCAccountingLineItemRef>{first, second}));
        EXPECT_EQ(openers(item->lotsAllocatedToSale(firstSale, false)), (QList<ORVCAccountingLineItemRef>{first}));
        // The closed first lot is not this sale's; the lot bought that day is offered.
        EXPECT_EQ(openers(item->lotsAllocatedToSale(secondSale, true)), (QList<ORVCAccountingLineItemRef>{second, third}));
        // No sale means no lots, even when open ones are asked for.
        EXPECT_TRUE(item->lotsAllocatedToSale(nullptr, true).isEmpty());
    });
}

namespace {

// Every field of each trade, one line per trade.
QStringList portfolioTradesText(const QList<ORVCAccountingPortfolioTrade>& trades)
{
    // An absent amount is written as a dash, so a read that gives zero where the other gives
    // nothing shows up as a difference.
    const auto amount = [](const ORVFAmount& value) { return value ? value->toString() : QStringLiteral("-"); };
    QStringList lines;
    for (const auto& trade : trades) {
        QStringList lots;
        // Each chosen lot is written as its share count and the key of its opening line item, for
        // example -5@ followed by the key. Several lots are joined with a plus sign.
        for (const auto& lot : trade.openingLots)
            lots.append(lot.shareCount.toString() + QStringLiteral("@") + lot.openingLineItemKey);
        lines.append(QStringList{QString::number(trade.date.timeIntervalSinceReferenceDate()), QString::number(trade.baseType),
                                 amount(trade.shares), amount(trade.pricePerShare), amount(trade.amount), amount(trade.income),
                                 QString::number(trade.distributionType), QString::number(trade.costBasisMethod),
                                 lots.join(QLatin1Char('+')), trade.lineItemKey,
                                 trade.lineItem ? trade.lineItem->uniqueID() : QStringLiteral("no line item"),
                                 trade.security ? trade.security->name() : QStringLiteral("no security")}
                         .join(QLatin1Char(' ')));
    }
    return lines;
}

// Writes six fields in a fixed order. Effective fields and accessors both pass through it, so the
// two calls must list their arguments in the same order.
QString tradeFieldsText(const ORVFAmount& shares, const ORVFAmount& price, const ORVFAmount& amount, const ORVFAmount& income,
                        qint64 distribution, qint64 costBasis)
{
    const auto text = [](const ORVFAmount& value) { return value ? value->toString() : QStringLiteral("-"); };
    return QStringList{text(shares), text(price), text(amount), text(income), QString::number(distribution), QString::number(costBasis)}
        .join(QLatin1Char(' '));
}

} // namespace

// The trades read from stored values are the trades read from objects, field by field and in the
// same order: buys and sales (one choosing its lots, one at average cost), a short sale, a split,
// cash and reinvested dividends, a capital gain distribution, interest, a return of capital, two
// trades on one day, for every security and for one. With unsaved changes only objects answer.
TEST(AccountPortfolio, TradesReadFromStoredValuesAreTheTradesOfTheObjects)
{
    Portfolio book;
    // Declared outside the blocks because the later ones read and book the same security.
    ORVCAccountingSecurityRef alpha;
    book.perform([&] {
        alpha = book.security("Alpha", "ALP", book.usd);
        const auto beta = book.security("Beta", "BET", book.usd);
        const auto first = Portfolio::dataOf(book.book(book.brokerage, alpha, {Buy, 1, "10", "5", "-1"}));
        const auto second = book.book(book.brokerage, alpha, {Buy, 2, "10", "6", "-1"});
        // A second purchase on day 2. Two trades with the same date show whether both reads put
        // them in the same order.
        book.book(book.brokerage, alpha, {Buy, 2, "3", "6"});
        const auto chosen = Portfolio::dataOf(book.book(book.brokerage, alpha, {Sell, 3, "-5", "8", "-1"}));
        chosen->setCostBasisMethod(3);
        chosen->setSecurityOpeningLotsSecuirtyLineItmes({Portfolio::dataOf(second)}, {dec("-5")});
        const auto sale = Portfolio::dataOf(book.book(book.brokerage, alpha, {Sell, 4, "-2", "9"}));
        sale->setCostBasisMethod(1);
        book.book(book.brokerage, alpha, {Split, 5, "13"});
        const auto cash = Portfolio::dataOf(book.book(book.brokerage, alpha, {Dividend, 6, nullptr, nullptr, nullptr, "20"}));
        // Stored fields the trades' types do not use (as a type changed afterwards, or a synced
        // record, leaves them): the effective values leave them out.
        const auto store = [](const ORVCAccountingSecurityLineItemRef& data, const char* key, const QVariant& value) {
            // Writes the stored field by its key, which lets a trade hold values that do not
            // belong to its type.
            data->setValueForKey(value, QString::fromLatin1(key));
        };
        store(first, "pIncome", QVariant::fromValue(dec("4")));
        store(first, "pCostBasisMethod", 3);
        store(first, "pDistributionType", qint64(ORVCAccountingSecurityLineItem::DistributionReinvest));
        store(sale, "pDistributionType", qint64(ORVCAccountingSecurityLineItem::DistributionReinvest));
        store(cash, "pShares", QVariant::fromValue(dec("2")));
        store(cash, "pAmount", QVariant::fromValue(dec("-9")));
        store(cash, "pPricePerShare", QVariant::fromValue(dec("4.5")));
        // A reinvested dividend has both sides: income of 10 that buys 1 share at 10.
        book.book(book.brokerage, alpha, {Dividend, 7, "1", "10", nullptr, "10", ORVCAccountingSecurityLineItem::DistributionReinvest});
        book.book(book.brokerage, beta, {SellToOpen, 2, "-4", "30"});
        book.book(book.brokerage, beta, {LongTermGain, 8, nullptr, nullptr, nullptr, "7"});
        book.book(book.brokerage, beta, {Interest, 9, nullptr, nullptr, nullptr, "5"});
        book.book(book.brokerage, beta, {ReturnOfCapital, 10, nullptr, nullptr, nullptr, "3"});
    });
    const auto saved = [&] {
        book.perform([&] {
            orv::Error error;
            EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
        });
    };
    saved();
    // Each security line item's effective fields for its base type are what its accessors answer.
    book.perform([&] {
        const auto all = orvcExecuteFetchRequest(*book.moc(), orv::FetchRequest(ORVCAccountingSecurityLineItem::EntityName))
                             .value_or(QList<orv::ManagedObjectRef>{});
        // One record for each booking: eight for Alpha and four for Beta.
        ASSERT_EQ(all.size(), 12);
        for (const auto& object : all) {
            const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(object);
            ASSERT_TRUE(data);
            // The method takes the base type as an argument and so can be used without asking the
            // record for it. Given the record's own type, it has to agree with the accessors, also
            // for the three trades that carry unused fields.
            const auto fields = data->effectiveFieldsForBaseType(data->transactionBaseType());
            EXPECT_EQ(tradeFieldsText(fields.shares, fields.pricePerShare, fields.amount, fields.income, fields.distributionType,
                                      fields.costBasisMethod),
                      tradeFieldsText(data->shares(), data->pricePerShare(), data->amountValue(), data->income(), data->distributionType(),
                                      data->costBasisMethod()))
                << "base type " << data->transactionBaseType();
        }
    });
    // A null security asks for the trades of every security, the second pass for those of Alpha
    // alone.
    for (const auto& security : {ORVCAccountingSecurityRef(), alpha}) {
        SCOPED_TRACE(security ? "Alpha" : "every security");
        book.perform([&] {
            const auto stored = orvcSecurityTradesFromStoredValues(*book.brokerage, security);
            ASSERT_TRUE(stored) << "nothing is unsaved";
            const QStringList objects = portfolioTradesText(orvcSecurityTradesFromObjects(*book.brokerage, security));
            // The lines are joined into one string so that a failure prints the texts with their
            // differing lines. The trades are not sorted, so their order must match too.
            EXPECT_EQ(portfolioTradesText(*stored).join(QLatin1Char('\n')).toStdString(), objects.join(QLatin1Char('\n')).toStdString());
            EXPECT_EQ(objects.size(), security ? 8 : 12);
            // Two reads that both lost the chosen lots would still agree, so the lot of the sale
            // on day 3 is looked for by itself.
            EXPECT_TRUE(objects.join(QString()).contains(QStringLiteral("-5@"))) << "the chosen lot is read";
        });
    }
    book.perform([&] {
        book.book(book.brokerage, alpha, {Buy, 11, "1", "1"});
        // One unsaved trade is enough for the stored read to give no answer at all, rather than a
        // list that lacks the new trade.
        EXPECT_FALSE(orvcSecurityTradesFromStoredValues(*book.brokerage, nullptr)) << "an unsaved trade";
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(book.brokerage);
        // The public read still answers by going to the objects: the 12 saved trades and the
        // unsaved one.
        EXPECT_EQ(portfolioTradesText(ORVCAccountingAccountPortfolio::orderedSecurityTradesForAccount(*book.brokerage, nullptr)).size(),
                  13);
    });
}

namespace {

// The order of the fields matters beyond this function, since the checks below search for
// fragments such as " 2 -30 cash", which are the reconciled state, the account amount and the kind
// in a row.
QString cashLineText(const ORVCAccountingAccountCashLine& line)
{
    return QStringList{line.date ? QString::number(line.date->timeIntervalSinceReferenceDate(), 'f', 3) : QStringLiteral("-"),
                       line.adjustment ? QStringLiteral("adjustment") : QStringLiteral("plain"),
                       QString::number(line.reconciledState),
                       line.accountAmount.toString(),
                       line.hasSecurityData ? QStringLiteral("security") : QStringLiteral("cash"),
                       QString::number(line.distributionType),
                       line.securityAmount.toString()}
        .join(QLatin1Char(' '));
}

// Each line's text, sorted: the reads answer in no order.
QStringList cashLinesText(const QList<ORVCAccountingAccountCashLine>& lines)
{
    QStringList text;
    for (const auto& line : lines)
        text.append(cashLineText(line));
    // Sorting keeps duplicates, so a line read twice is still noticed. A line without a date
    // begins with a dash and a space, which sorts ahead of any dated line; a check further down
    // relies on that.
    text.sort();
    return text;
}

} // namespace

// The cash figures read from stored values are those of the objects, line item by line item:
// trades of every kind (cash, reinvested and transferred distributions, moves of shares, a split,
// stored fields their types do not use), plain cash line items in the account's currency and in
// another at a rate, cleared, reconciled, an adjustment and a line item without a transaction.
// With unsaved changes only objects answer.
TEST(AccountPortfolio, CashLinesReadFromStoredValuesAreTheCashLinesOfTheObjects)
{
    Portfolio book;
    book.perform([&] {
        const auto alpha = book.security("Alpha", "ALP", book.usd);
        const auto store = [](const orv::ManagedObjectRef& object, const char* key, const QVariant& value) {
            orv::Error error;
            // Each write is checked and reports its key, so a mistyped key fails here and not as a
            // puzzling difference in the cash lines.
            EXPECT_TRUE(object->setValueForKey(value, QString::fromLatin1(key), &error)) << key;
        };
        book.book(book.brokerage, alpha, {Buy, 1, "10", "5", "-1"});
        book.book(book.brokerage, alpha, {Buy, 2, "5", "10", nullptr, nullptr, ORVCAccountingSecurityLineItem::DistributionTransfer});
        const auto sold = book.book(book.brokerage, alpha, {Sell, 3, "-5", "8", "-1"});
        store(sold, "pCleared", true);
        book.book(book.brokerage, alpha, {Split, 4, "15"});
        const auto cash = Portfolio::dataOf(book.book(book.brokerage, alpha, {Dividend, 5, nullptr, nullptr, nullptr, "20"}));
        // A cash dividend has no use for a stored amount or shares. Its cash must come from the
        // income of 20, not from this −9.
        store(cash, "pAmount", QVariant::fromValue(dec("-9")));
        store(cash, "pShares", QVariant::fromValue(dec("2")));
        book.book(book.brokerage, alpha, {Dividend, 6, "1", "10", nullptr, "10", ORVCAccountingSecurityLineItem::DistributionReinvest});
        book.book(book.brokerage, alpha, {ORVCAccountingBaseTypeMoveSharesIn, 7, "3", "9"});
        book.book(book.brokerage, alpha, {Interest, 8, nullptr, nullptr, nullptr, "5"});
        book.book(book.brokerage, alpha, {ReturnOfCapital, 9, nullptr, nullptr, nullptr, "3"});
        const auto statement =
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingStatement::EntityName, book.moc());
        ASSERT_TRUE(statement);
        // Plain line items: a deposit, one in euros at a rate, a reconciled one, an adjustment,
        // security data under a type that needs none, and one without a transaction.
        const auto plain = [&](int day, const char* amount, const char* rate, const ORVCAccountingCurrencyRef& currency) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
            store(transaction, "pDate", QVariant::fromValue(noon(day)));
            store(transaction, "pCurrency", orv::variantFromObject(currency));
            store(transaction, "pTransactionType",
                  orv::variantFromObject(transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeDeposit)));
            const auto lineItem = transaction->insertNewLineItem();
            store(lineItem, "pAccount", orv::variantFromObject(book.brokerage));
            store(lineItem, "pTransactionAmount", QVariant::fromValue(dec(amount)));
            if (rate)
                store(lineItem, "pExchangeRate", QVariant::fromValue(dec(rate)));
            return std::pair(transaction, lineItem);
        };
        plain(10, "100", nullptr, book.usd);
        // 50 euros at 1.1 are 55 in the account's currency, the figure the cash line must give.
        plain(11, "50", "1.1", book.eur);
        // Linking the line item to a statement is what makes it reconciled, which shows as state 2
        // in the cash line.
        store(plain(12, "-30", nullptr, book.usd).second, "pStatement", orv::variantFromObject(statement));
        store(plain(13, "7", nullptr, book.usd).first, "pAdjustment", true);
        const auto untyped = plain(14, "12", nullptr, book.usd).second;
        const auto data =
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingSecurityLineItem::EntityName, book.moc());
        ASSERT_TRUE(data);
        // The line item now has security data, but its transaction is a deposit. The cash must
        // stay 12, and neither the −4 nor the transfer stored on the data may change it.
        store(untyped, "pSecurityLineItem", orv::variantFromObject(data));
        store(data, "pAmount", QVariant::fromValue(dec("-4")));
        store(data, "pDistributionType", qint64(ORVCAccountingSecurityLineItem::DistributionTransfer));
        // A line item without a transaction has no date to give and still has to count with its
        // amount of 2.
        const auto loose = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingLineItem::EntityName, book.moc());
        store(loose, "pAccount", orv::variantFromObject(book.brokerage));
        store(loose, "pTransactionAmount", QVariant::fromValue(dec("2")));
        orv::Error error;
        ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
    });
    book.perform([&] {
        const auto stored = orvcAccountCashLinesFromStoredValues(*book.brokerage);
        ASSERT_TRUE(stored) << "nothing is unsaved";
        orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
        request.setPredicate(
            orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {orv::variantFromObject(book.brokerage)}));
        QList<ORVCAccountingAccountCashLine> objects;
        // Builds the expected lines from the objects themselves, one for each line item that names
        // the account.
        for (const auto& object : orvcExecuteFetchRequest(*book.moc(), request).value_or(QList<orv::ManagedObjectRef>{}))
            objects.append(orvcAccountCashLineOfLineItem(*std::static_pointer_cast<ORVCAccountingLineItem>(object)));
        // Nine trades, five plain line items and the one without a transaction. A trade adds one
        // line item to the account, not a second one for its cash.
        ASSERT_EQ(objects.size(), 15);
        const QStringList expected = cashLinesText(objects);
        EXPECT_EQ(cashLinesText(*stored).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        // Equal texts would also come from two reads with the same mistake, so the checks below
        // look for figures worked out by hand.
        const QString all = expected.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral(" 55 cash"))) << "the euros at their rate";
        EXPECT_TRUE(all.contains(QStringLiteral(" 2 -30 cash"))) << "the reconciled deposit";
        EXPECT_TRUE(all.contains(QStringLiteral("adjustment 0 7 cash")));
        EXPECT_TRUE(all.contains(QStringLiteral(" 12 security "))) << "security data under a deposit leaves the amount plain";
        EXPECT_TRUE(all.startsWith(QStringLiteral("- plain 0 2 cash"))) << "the line item without a transaction";
        EXPECT_TRUE(all.contains(QStringLiteral(" 20 security 1 "))) << "the cash dividend, its stored amount unused";
    });
    book.perform([&] {
        // The new trade has no security, and it still makes the stored read give no answer: what
        // counts is that something is unsaved.
        book.book(book.brokerage, nullptr, {Buy, 20, "1", "1"});
        EXPECT_FALSE(orvcAccountCashLinesFromStoredValues(*book.brokerage)) << "an unsaved trade";
    });
}
