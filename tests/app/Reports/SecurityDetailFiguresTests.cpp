// The security detail calculation's figures on the investment report book: current prices and
// their change, each holding's return on investment and rate of return, the figures across
// accounts and per security type and risk in the report currency, and the edges of the period.
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"
#include "app/Investments/InvestmentReportBook.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using investmenttest::InvestmentReportBook;

// The conversion to UTC keeps the text independent of the machine's time zone. Midnight UTC on 1
// January 2026 reads "2026-01-01" even where the local date is still 31 December, and the period
// edge cases below depend on that.
QString figuresDay(const orv::Date& date)
{
    return date.toQDateTime().toUTC().date().toString(Qt::ISODate);
}

// An amount that was not given becomes "-", so it can be told from a real zero, which prints "0".
// BRIO's expected price text "12 -" is a price with no change.
QString figuresAmount(const ORVInvestmentAmount& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// NaN stands for an amount that was not given. EXPECT_NEAR fails on NaN whatever the tolerance, so
// a missing figure cannot pass for a 0.
double figuresValue(const ORVInvestmentAmount& amount)
{
    return amount ? amount->toDouble() : std::nan("");
}

// Both members start as NaN because QHash::value returns a default-made Figures for an unknown
// key. A misspelt or unreported key then fails its comparison instead of reading as a return of 0.
struct Figures {
    double roi = std::nan("");
    double irr = std::nan("");
};

// Keeps the figures by name ("ACME@Brokerage", "across ACME", "type 4", "risk 1", "price ACME")
// and the lot, sale and position calls as text.
class SecurityFiguresRecorder : public ORVInvestmentSecurityDetailOperationConsumer {
public:
    // Readable names by unique ID, for securities and accounts together. They must be filled in
    // before the operation starts, since each callback builds its text as it arrives.
    QHash<QString, QString> names;
    // A second insert under the same key replaces the first, so a test sees the last figures
    // reported for a holding or group.
    QHash<QString, Figures> figures;
    // Keyed by the symbol passed in the call, not through the names map, so these entries do not
    // depend on that map being filled.
    QHash<QString, QString> prices;
    QHash<QString, QString> organizations;
    // In the order of arrival. The tests in this file look for single texts in it and do not check
    // their order.
    QStringList calls;

    // An ID without a name is shown as it is, so a name left out of the map turns up in the
    // failure message instead of as a blank.
    QString where(const QString& securityID, const QString& accountID) const
    {
        return names.value(securityID, securityID) + QLatin1Char('@') + names.value(accountID, accountID);
    }

    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>&, const orv::Date&,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
    }
    void securityDetailOperationBeginSecurity(Operation*, const QString&, const QString& symbol, const QString&, const Amount& currentPrice,
                                              const Amount& change, const orv::Date&) override
    {
        // Price and change are joined by a space: a price of 40 that rose by 2 is stored as "40
        // 2".
        prices.insert(symbol, figuresAmount(currentPrice) + QLatin1Char(' ') + figuresAmount(change));
    }
    void securityDetailOperationBeginAccount(Operation*, const QString& name, const QString& organization, const QString&, const QString&,
                                             const orv::Date&) override
    {
        organizations.insert(name, organization);
    }
    void securityDetailOperationBeginHolding(Operation*, const QString&, const QString&, const QString&, qint64, qint64,
                                             const QString&) override
    {
    }
    // Of the two dates the adjusted one is recorded, so a lot bought before the period shows the
    // period start and not its day of purchase.
    void securityDetailOperationProcessOpenLot(Operation*, const QString& securityID, const QString& accountID, const QString&,
                                               const orv::Date&, const orv::Date& adjustedPurchaseDate, const Amount& purchasedShares,
                                               const Amount&, const Amount&, const Amount& invested, bool outsideDateRange) override
    {
        // The outside marker brings its own leading space, so a lot within the period ends right
        // after its invested amount with no trailing blank. Passing all the strings to one arg
        // call fills the markers in a single pass, so text inside a name is not taken for a
        // marker.
        calls << QStringLiteral("lot %1 as of %2 shares %3 invested %4%5")
                     .arg(where(securityID, accountID), figuresDay(adjustedPurchaseDate), figuresAmount(purchasedShares),
                          figuresAmount(invested), outsideDateRange ? QStringLiteral(" outside") : QString());
    }
    void securityDetailOperationProcessSale(Operation*, const QString& securityID, const QString& accountID, const QString&,
                                            const orv::Date& saleDate, const Amount& soldShares, const Amount&, const Amount&,
                                            const Amount&, const Amount&, const Amount&) override
    {
        // Sold shares keep the sign they arrive with: a sale of 2 shares reads "shares -2".
        calls
            << QStringLiteral("sale %1 on %2 shares %3").arg(where(securityID, accountID), figuresDay(saleDate), figuresAmount(soldShares));
    }
    void securityDetailOperationProcessSplit(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                             const Amount&) override
    {
    }
    void securityDetailOperationProcessReturnOfCapital(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                                       const Amount&, const Amount&) override
    {
    }
    // The cost basis is left unnamed and unrecorded here; the lot's two unrealized gains are what
    // the currency test compares.
    void securityDetailOperationProcessEndLot(Operation*, const QString& securityID, const QString& accountID, const orv::Date&,
                                              const Amount& remainingShares, const Amount&, const Amount& unrealizedShortGain,
                                              const Amount& unrealizedLongGain) override
    {
        calls << QStringLiteral("end lot %1 shares %2 unrealized short %3 long %4")
                     .arg(where(securityID, accountID), figuresAmount(remainingShares), figuresAmount(unrealizedShortGain),
                          figuresAmount(unrealizedLongGain));
    }
    void securityDetailOperationProcessIncome(Operation*, const QString&, const QString&, const QString&, const orv::Date&, const Amount&,
                                              qint32, qint64) override
    {
    }
    void securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString& securityID, const QString& accountID,
                                                               const orv::Date& date, const Amount& invested, const Amount& shares,
                                                               const Amount& value) override
    {
        calls << QStringLiteral("beginning %1 on %2 invested %3 shares %4 value %5")
                     .arg(where(securityID, accountID), figuresDay(date), figuresAmount(invested), figuresAmount(shares),
                          figuresAmount(value));
    }
    // Feeds both records: the value and cost go into the calls as text for exact comparison, and
    // the two returns are kept as numbers because they are compared with a tolerance.
    void securityDetailOperationProcessEndMarketValue(Operation*, const QString& securityID, const QString& accountID, const orv::Date&,
                                                      const Amount& marketValue, const Amount& costBasis, const Amount&, const Amount&,
                                                      const Amount&, const Amount&, const Amount& roi, const Amount& irr) override
    {
        calls << QStringLiteral("end %1 value %2 cost %3")
                     .arg(where(securityID, accountID), figuresAmount(marketValue), figuresAmount(costBasis));
        figures.insert(where(securityID, accountID), {figuresValue(roi), figuresValue(irr)});
    }
    // The figures across accounts, per type and per risk are handed over to a consumer that
    // answers true here. With false the three callbacks below would stay silent and their keys
    // would be missing from the figures.
    bool securityDetailOperationTakesPerformanceMetrics() const override { return true; }
    void securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& securityID, const Amount& roi,
                                                                        const Amount& irr) override
    {
        // Unlike the holding keys this has no fall back to the ID, so a security that is not in
        // the names map would be filed under "across " with nothing after it.
        figures.insert(QStringLiteral("across ") + names.value(securityID), {figuresValue(roi), figuresValue(irr)});
    }
    void securityDetailOperationProcessPerformanceMetricsForSecurityType(Operation*, qint64 type, const Amount& roi,
                                                                         const Amount& irr) override
    {
        // The type's number is part of the key, so the tests look it up as, for example, "type 4".
        figures.insert(QStringLiteral("type %1").arg(type), {figuresValue(roi), figuresValue(irr)});
    }
    void securityDetailOperationProcessPerformanceMetricsForSecurityRisk(Operation*, qint64 risk, const Amount& roi,
                                                                         const Amount& irr) override
    {
        figures.insert(QStringLiteral("risk %1").arg(risk), {figuresValue(roi), figuresValue(irr)});
    }
    void securityDetailOperationEndAccount(Operation*, const QString&) override {}
    void securityDetailOperationDidFinishProcessing(Operation*, bool) override {}
};

// Holds a book of its own, so trades added by one test do not reach another. A test adds its
// accounts, securities and trades, saves, sets the extra names and then calls run.
struct SecurityFiguresRun {
    InvestmentReportBook investments;

    // Runs the calculation over the given accounts and returns what was heard. The recorder holds
    // plain text and numbers, so it can be read after the operation has gone out of scope. With no
    // accounts given, the book test gets figures for its Brokerage, Retirement and Euro Brokerage
    // holdings.
    std::shared_ptr<SecurityFiguresRecorder> run(const QStringList& accountIDs = {})
    {
        auto recorder = std::make_shared<SecurityFiguresRecorder>();
        recorder->names = {{investments.acmeID, "ACME"},
                           {investments.brioID, "BRIO"},
                           {investments.brokerageID, "Brokerage"},
                           {investments.retirementID, "Retirement"},
                           {investments.euroBrokerageID, "Euro Brokerage"}};
        // Added after the fixed names, so an extra name given for one of those IDs would win.
        for (const auto& [id, name] : extraNames)
            recorder->names.insert(id, name);
        const auto configuration = investments.configuration(accountIDs);
        auto operation = std::make_shared<ORVInvestmentSecurityDetailOperation>(configuration->sourceAccounts(), nullptr,
                                                                                configuration.get(), investments.book.usdID, recorder);
        // The operation gets a new private queue context from the book's accounting engine, and
        // gets it before it is started.
        operation->setParentContext(
            investments.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        // The result is read as soon as start returns, so the run counts on the whole calculation
        // being done by then. EXPECT and not ASSERT is needed here, as ASSERT returns without a
        // value and this method has to return the recorder.
        EXPECT_EQ(operation->operationResult(), QVariant(true));
        return recorder;
    }
    // Names for accounts and securities that a test adds itself. Set them before run, which copies
    // them into the recorder.
    std::vector<std::pair<QString, QString>> extraNames;
};

TEST(SecurityDetailFigures, PricesReturnsAndRatesOfTheBook)
{
    SecurityFiguresRun figures;
    const auto recorder = figures.run();
    // The first number is the current price and the second its change. BRIO's dash says that no
    // change was given, which is not the same as a change of 0.
    EXPECT_EQ(recorder->prices.value(QStringLiteral("ACME")), QStringLiteral("40 2"));
    EXPECT_EQ(recorder->prices.value(QStringLiteral("BRIO")), QStringLiteral("12 -"));
    EXPECT_EQ(recorder->organizations.value(QStringLiteral("Brokerage")), QStringLiteral("Example Securities"));
    EXPECT_EQ(recorder->organizations.value(QStringLiteral("Retirement")), QString());
    // The returns on investment are exact fractions and share one tight tolerance, while each rate
    // of return is given rounded and carries a tolerance of its own.
    struct Expected {
        const char* key;
        double roi;
        double irr;
        double irrTolerance;
    };
    // For ACME in Brokerage 150 + 200 = 350 goes in and 250 + 12 + 150 + 200 = 612 comes back, a
    // gain of 262. Across accounts the gains and the money put in are summed before dividing, (262
    // + 20) / (350 + 60), which is not the average of the two returns. The type and risk rows
    // repeat BRIO's figures.
    const Expected expected[] = {
        // −150 (the 2024 lot at 15 on 1 January), −200, +250, +12, +150, +200 at the end.
        {"ACME@Brokerage", 262.0 / 350.0, 2.996, 0.01},
        {"ACME@Retirement", 20.0 / 60.0, 0.776, 0.01},
        {"across ACME", 282.0 / 410.0, 2.682, 0.01},
        {"BRIO@Euro Brokerage", 0.2, 0.222, 0.005},
        {"type 4", 0.2, 0.222, 0.005},
        {"risk 1", 0.2, 0.222, 0.005},
    };
    for (const auto& test : expected) {
        // Stops at a missing key and names it; going on would report only a comparison with NaN.
        ASSERT_TRUE(recorder->figures.contains(QString::fromUtf8(test.key))) << test.key;
        const Figures found = recorder->figures.value(QString::fromUtf8(test.key));
        EXPECT_NEAR(found.roi, test.roi, 1e-6) << test.key;
        EXPECT_NEAR(found.irr, test.irr, test.irrTolerance) << test.key;
    }
}

TEST(SecurityDetailFigures, SeriesAcrossAccountsAreInTheReportCurrency)
{
    // BRIO also in a dollar account, bought for 10 × 12 dollars on the day the euro account buys
    // (1,000 euros, 1,100 dollars) and sold for 132 dollars in December; the euro account's shares
    // are worth 1,200 euros (1,320 dollars) at the end.
    SecurityFiguresRun figures;
    // A reference, not a copy: the trades have to land in the very book that run reads.
    auto& book = figures.investments;
    ORVCAccountingAccountBaseRef dollars;
    book.book.perform([&] { dollars = book.investmentAccount("Dollar Brokerage", book.book.usd); });
    QString dollarsID;
    book.book.perform([&] { dollarsID = dollars->uniqueID(); });
    // The price is per share and a sale is passed with negative shares. Here 10 × 12 = 120 dollars
    // go in, and the sale below brings back 10 × 13.2 = 132.
    book.trade(dollars, book.brio, ORVCAccountingBaseTypeBuy, investmenttest::noon(2026, 2, 2), "10", "12");
    book.trade(dollars, book.brio, ORVCAccountingBaseTypeSell, investmenttest::noon(2026, 12, 1), "-10", "13.2");
    // Saved before the run, which works in a new context of its own.
    ASSERT_TRUE(book.book.save());
    figures.extraNames = {{dollarsID, QStringLiteral("Dollar Brokerage")}};
    // Both accounts have to be in the run, as the figure across them is what is being tested.
    const auto recorder = figures.run({book.euroBrokerageID, dollarsID});
    // Each holding's own return stays what it is in its account's currency.
    EXPECT_NEAR(recorder->figures.value(QStringLiteral("BRIO@Euro Brokerage")).roi, 0.2, 1e-6);
    // (132 − 120) / 120 = 0.1, with dollars on both sides.
    EXPECT_NEAR(recorder->figures.value(QStringLiteral("BRIO@Dollar Brokerage")).roi, 0.1, 1e-6);
    // Across the accounts: (132 + 1,320 − 120 − 1,100) / 1,220; adding euros to dollars gave
    // (132 + 1,200 − 120 − 1,000) / 1,120.
    for (const char* key : {"across BRIO", "type 4", "risk 1"})
        EXPECT_NEAR(recorder->figures.value(QString::fromUtf8(key)).roi, 232.0 / 1220.0, 1e-6) << key;
}

TEST(SecurityDetailFigures, ASecurityInAnotherCurrencyIsValuedInItsAccountsCurrency)
{
    // BRIO is priced in euros (10 on 31 December 2025, 12 at the end; the stored rate is 1.1 into
    // dollars) and held in a dollar account: 10 shares bought for 110 dollars in 2025 and 10 more
    // for 110 dollars in February 2026.
    SecurityFiguresRun figures;
    auto& book = figures.investments;
    ORVCAccountingAccountBaseRef dollars;
    QString dollarsID;
    book.book.perform([&] {
        dollars = book.investmentAccount("Dollar Brokerage", book.book.usd);
        dollarsID = dollars->uniqueID();
    });
    // Bought before the period that starts on 1 January 2026, so this lot enters at its value on
    // that day. The next trade falls inside the period and enters at its cost.
    book.trade(dollars, book.brio, ORVCAccountingBaseTypeBuy, investmenttest::noon(2025, 6, 1), "10", "11");
    book.trade(dollars, book.brio, ORVCAccountingBaseTypeBuy, investmenttest::noon(2026, 2, 2), "10", "11");
    // Gives the older lot a price at the period start: 10 euros at 1.1 are 11 dollars, so its 10
    // shares begin at 110.
    book.price(book.brio, investmenttest::noon(2025, 12, 31), "10");
    ASSERT_TRUE(book.book.save());
    figures.extraNames = {{dollarsID, QStringLiteral("Dollar Brokerage")}};
    const auto recorder = figures.run({dollarsID});
    const QStringList calls = recorder->calls.filter(QStringLiteral("@Dollar Brokerage"));
    // 10 × 10 euros at the start and 20 × 12 euros at the end, in dollars; taken as dollars the
    // values were 100 and 240 and the gains 10 and 10.
    const QStringList expected = {
        QStringLiteral("beginning BRIO@Dollar Brokerage on 2026-01-01 invested -110 shares 10 value 110"),
        QStringLiteral("end lot BRIO@Dollar Brokerage shares 10 unrealized short 0 long 22"),
        QStringLiteral("end lot BRIO@Dollar Brokerage shares 10 unrealized short 22 long 0"),
        QStringLiteral("end BRIO@Dollar Brokerage value 264 cost -220"),
    };
    // Checks that each text is there, whatever else was recorded. Each lot ends at 10 × 12 × 1.1 =
    // 132 dollars against a cost of 110, a gain of 22: long-term for the lot of June 2025,
    // short-term for that of February 2026.
    for (const auto& call : expected)
        EXPECT_TRUE(calls.contains(call)) << call.toStdString() << "\n in " << calls.join('\n').toStdString();
    // Put in 110 (the older lot at the start price) and 110, worth 264: (264 − 220) / 220.
    EXPECT_NEAR(recorder->figures.value(QStringLiteral("BRIO@Dollar Brokerage")).roi, 0.2, 1e-9);
}

// One history of trades with the texts that must and must not be recorded for it. Calls in neither
// list are allowed.
struct PeriodEdgeCase {
    const char* name;
    // Trades of a new security "EDGE" in Brokerage: dates and shares (negative: a sale) at 10.
    std::vector<std::pair<orv::Date, const char*>> trades;
    QStringList expected;
    QStringList absent;
};

// The exact instant at which the period begins or ends. A trade at noon would lie half a day past
// the edge and would not show which side the edge itself belongs to.
orv::Date edgeMidnight(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

// The period includes its start and excludes its end: a sale at midnight on 1 January 2026 is
// reported, one at midnight on 1 January 2027 is not.
TEST(SecurityDetailFigures, TheEdgesOfThePeriod)
{
    // Where no lot falls into the period the holding still gets one lot with 0 shares, dated at
    // the period start and marked as outside. The sale of 2025 that emptied the first holding must
    // not be reported.
    const PeriodEdgeCase cases[] = {
        {"a holding sold out before the period start",
         {{investmenttest::noon(2025, 3, 1), "5"}, {investmenttest::noon(2025, 9, 1), "-5"}},
         {QStringLiteral("lot EDGE@Brokerage as of 2026-01-01 shares 0 invested 0 outside"),
          QStringLiteral("beginning EDGE@Brokerage on 2026-01-01 invested 0 shares 0 value 0"),
          QStringLiteral("end EDGE@Brokerage value 0 cost 0")},
         {QStringLiteral("sale EDGE@Brokerage on 2025-09-01 shares -5")}},
        {"a lot bought on the period end",
         {{edgeMidnight(2027, 1, 1), "5"}},
         {QStringLiteral("lot EDGE@Brokerage as of 2026-01-01 shares 0 invested 0 outside")},
         {}},
        {"a sale on the period start and one on its end",
         {{investmenttest::noon(2025, 6, 1), "5"}, {edgeMidnight(2026, 1, 1), "-2"}, {edgeMidnight(2027, 1, 1), "-3"}},
         {QStringLiteral("sale EDGE@Brokerage on 2026-01-01 shares -2")},
         {QStringLiteral("sale EDGE@Brokerage on 2027-01-01 shares -3")}},
    };
    // Each case gets a new book, so the EDGE trades of one case cannot add to the shares of the
    // next.
    for (const auto& test : cases) {
        SecurityFiguresRun figures;
        auto& book = figures.investments;
        ORVCAccountingSecurityRef edge;
        QString edgeID;
        book.book.perform([&] {
            edge = book.security("Edge", "EDGE", book.book.usd, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::GrowthRisk);
            edgeID = edge->uniqueID();
        });
        // The sign of the share text picks the kind of trade and is also passed on: "5" becomes a
        // buy of 5 shares and "-2" a sale of -2, each at a price of 10.
        for (const auto& [date, shares] : test.trades)
            book.trade(book.brokerage, edge, QByteArray(shares).startsWith('-') ? ORVCAccountingBaseTypeSell : ORVCAccountingBaseTypeBuy,
                       date, shares, "10");
        ASSERT_TRUE(book.book.save());
        figures.extraNames = {{edgeID, QStringLiteral("EDGE")}};
        const auto recorder = figures.run({book.brokerageID});
        // The run covers the whole Brokerage account, so the calls for its other securities have
        // to be dropped first.
        const QStringList edgeCalls = recorder->calls.filter(QStringLiteral("EDGE@"));
        for (const auto& call : test.expected)
            EXPECT_TRUE(edgeCalls.contains(call))
                << test.name << ": " << call.toStdString() << "\n in " << edgeCalls.join('\n').toStdString();
        for (const auto& call : test.absent)
            EXPECT_FALSE(edgeCalls.contains(call)) << test.name << ": " << call.toStdString();
        edge.reset();
    }
}

} // namespace
