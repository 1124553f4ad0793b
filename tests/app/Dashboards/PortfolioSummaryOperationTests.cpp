// The portfolio calculation over the watch list's book, run to its end on the test thread with a
// recording consumer: the order of the calls, prices and daily figures, short- and long-term
// gains, rates of return and their bounds, which accounts and securities take part, currencies
// (converted amounts, pooled flows, a missing rate) and cancellation.
#include "app/Dashboards/WatchListTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace watchlisttest {
namespace {

// Keeps every call (under a lock: the run's thread calls it); can cancel the run at the first
// holding's figures.
class PortfolioRecorder : public ORVPortfolioSummaryOperationConsumer {
public:
    // Returns a copy made under the lock, so a caller can walk the list without holding it.
    QStringList log() const
    {
        std::lock_guard guard(m_mutex);
        return m_calls;
    }
    // Compares the whole first word, so "security" doesn't also pick up the "security-irr" calls.
    // The found calls keep their order in the log.
    QStringList callsFor(const QString& kind) const
    {
        QStringList found;
        for (const QString& call : log())
            if (call.section(QLatin1Char(' '), 0, 0) == kind)
                found.append(call);
        return found;
    }
    // A holding that was not reported gives default figures rather than an error, so a test that
    // depends on the report itself asks hasFigures first.
    ORVPortfolioSummarySecurityFigures figures(const QString& accountID, const QString& securityID) const
    {
        std::lock_guard guard(m_mutex);
        return holdings.value(accountID + QLatin1Char('/') + securityID);
    }
    bool hasFigures(const QString& accountID, const QString& securityID) const
    {
        std::lock_guard guard(m_mutex);
        return holdings.contains(accountID + QLatin1Char('/') + securityID);
    }

    // Set before the run starts; processingSecurity reads it after it has recorded the figures.
    bool cancelAtFirstHolding = false;
    QString currencyCode;
    QHash<QString, QString> accountNames;
    // Keyed by account ID, a slash and security ID, so one security held in two accounts keeps two
    // entries.
    QHash<QString, ORVPortfolioSummarySecurityFigures> holdings;
    QHash<QString, ORVPortfolioSummaryAccountTotals> accounts;
    // An empty rate is stored too: the key shows that the call came, the optional whether there
    // was a rate. Because value() returns an empty optional for an absent key as well, size() or
    // contains() is what tells the two apart.
    QHash<QString, std::optional<orv::Decimal>> securityIRRs;
    QHash<qint64, std::optional<orv::Decimal>> typeIRRs, riskIRRs;
    // The outer optional says whether processTotalIRR was called, the inner one whether the
    // portfolio has a rate.
    std::optional<std::optional<orv::Decimal>> totalIRR;
    // Stays unset until didFinishProcessing, so a run that reported no end differs from one that
    // ended with false.
    std::optional<bool> finished;

    void didBeginWithCurrencyInfo(ORVPortfolioSummaryOperation*, const std::shared_ptr<ORVCAccountingCurrencyInfo>& info) override
    {
        currencyCode = info ? info->code() : QString();
        note(QStringLiteral("currency %1").arg(currencyCode));
    }
    void beginProcessingAccount(ORVPortfolioSummaryOperation*, const QString& name, const QString& accountID, const orv::Date&) override
    {
        {
            // Kept for nameOf: the later calls of this account carry its ID without the name, and
            // would be logged with "?" if this entry were missing.
            std::lock_guard guard(m_mutex);
            accountNames.insert(accountID, name);
        }
        note(QStringLiteral("account %1").arg(name));
    }
    void beginProcessingSecurity(ORVPortfolioSummaryOperation*, const ORVPortfolioSummarySecurityBegin& security) override
    {
        // The symbol comes from the argument, the account's name from the entry that
        // beginProcessingAccount made, so that call has to come first.
        note(QStringLiteral("security %1 %2").arg(security.symbol, nameOf(security.accountID)));
        std::lock_guard guard(m_mutex);
        // The figures and the pooled rate of the security name it by ID alone; symbolOf finds the
        // symbol here.
        symbols.insert(security.securityID, security.symbol);
    }
    void processingSecurity(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummarySecurityFigures& figures) override
    {
        {
            std::lock_guard guard(m_mutex);
            holdings.insert(figures.accountID + QLatin1Char('/') + figures.securityID, figures);
        }
        note(QStringLiteral("figures %1 %2").arg(symbolOf(figures.securityID), nameOf(figures.accountID)));
        // Cancels from inside the callback, after the figures are stored and logged and with the
        // lock released, so this holding still counts in the log.
        if (cancelAtFirstHolding)
            operation->cancel();
    }
    void processAccount(ORVPortfolioSummaryOperation*, const ORVPortfolioSummaryAccountTotals& totals) override
    {
        {
            std::lock_guard guard(m_mutex);
            accounts.insert(totals.accountID, totals);
        }
        note(QStringLiteral("totals %1").arg(nameOf(totals.accountID)));
    }
    void endProcessingAccount(ORVPortfolioSummaryOperation*, const QString& accountID) override
    {
        note(QStringLiteral("end %1").arg(nameOf(accountID)));
    }
    void finalIRR(ORVPortfolioSummaryOperation*, const std::optional<orv::Decimal>& irr, const QString& securityID) override
    {
        {
            std::lock_guard guard(m_mutex);
            securityIRRs.insert(securityID, irr);
        }
        note(QStringLiteral("security-irr %1").arg(symbolOf(securityID)));
    }
    void processSecuritiesWithType(ORVPortfolioSummaryOperation*, qint64 type, const std::optional<orv::Decimal>& irr) override
    {
        {
            std::lock_guard guard(m_mutex);
            typeIRRs.insert(type, irr);
        }
        note(QStringLiteral("type-irr %1").arg(type));
    }
    void processSecuritiesWithRisk(ORVPortfolioSummaryOperation*, qint64 risk, const std::optional<orv::Decimal>& irr) override
    {
        {
            std::lock_guard guard(m_mutex);
            riskIRRs.insert(risk, irr);
        }
        note(QStringLiteral("risk-irr %1").arg(risk));
    }
    void processTotalIRR(ORVPortfolioSummaryOperation*, const std::optional<orv::Decimal>& irr) override
    {
        {
            std::lock_guard guard(m_mutex);
            // Assigning an empty rate still fills the outer optional, so "called without a rate"
            // remains distinct from "not called".
            totalIRR = irr;
        }
        note(QStringLiteral("total-irr"));
    }
    void didFinishProcessing(ORVPortfolioSummaryOperation*, bool value) override
    {
        {
            std::lock_guard guard(m_mutex);
            finished = value;
        }
        note(QStringLiteral("finish %1").arg(value ? QStringLiteral("YES") : QStringLiteral("NO")));
    }

private:
    // Takes the lock itself; the callbacks store their data in an inner block that ends before
    // they call this.
    void note(const QString& call)
    {
        std::lock_guard guard(m_mutex);
        m_calls.append(call);
    }
    QString nameOf(const QString& accountID) const
    {
        std::lock_guard guard(m_mutex);
        // "?" marks an account whose begin call has not come, which makes a wrong order of calls
        // visible in the log text.
        return accountNames.value(accountID, QStringLiteral("?"));
    }
    QString symbolOf(const QString& securityID) const
    {
        std::lock_guard guard(m_mutex);
        return symbols.value(securityID, QStringLiteral("?"));
    }

    // Mutable because the const readers lock it too.
    mutable std::recursive_mutex m_mutex;
    QStringList m_calls;
    QHash<QString, QString> symbols;
};

class PortfolioSummaryOperationTests : public Book {};

// An absent amount becomes NaN, and EXPECT_NEAR fails on NaN, so a missing rate can't pass for a
// number.
double portfolioDouble(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toDouble() : std::nan("");
}

TEST_F(PortfolioSummaryOperationTests, CallsComeInTheOrderOfTheRunForEachAccount)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    // The operation's result has to agree with the flag of its last call, checked below as "finish
    // YES".
    EXPECT_EQ(run(recorder, configuration({brokerage, euroBrokerage})), QVariant(true));
    const QStringList calls = recorder->log();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), QStringLiteral("currency USD"));
    EXPECT_EQ(calls.last(), QStringLiteral("finish YES"));
    EXPECT_EQ(calls.at(calls.size() - 2), QStringLiteral("total-irr"));
    // Per account (in the configuration's order): begin, (security, figures) pairs of that account,
    // totals, end.
    qsizetype index = 1;
    QStringList accounts = {QStringLiteral("Brokerage"), QStringLiteral("Euro Brokerage")};
    // Consumes the log one account at a time. The bounds are asserted before at() is used, since a
    // log that ends early would otherwise be read past its end.
    while (!accounts.isEmpty()) {
        ASSERT_LT(index, calls.size());
        ASSERT_TRUE(calls.at(index).startsWith(QLatin1String("account "))) << calls.at(index).toStdString();
        // Drops the 8 characters of "account ", which leaves the name with its spaces.
        const QString account = calls.at(index++).mid(8);
        // Each name is removed once, so an account that is begun twice fails here.
        ASSERT_TRUE(accounts.removeOne(account)) << account.toStdString();
        while (index < calls.size() && calls.at(index).startsWith(QLatin1String("security "))) {
            const QString symbol = calls.at(index).section(QLatin1Char(' '), 1, 1);
            EXPECT_TRUE(calls.at(index).endsWith(account));
            ASSERT_LT(index + 1, calls.size());
            // Compares the whole line, which tells the two accounts apart: "Euro Brokerage" also
            // ends in "Brokerage".
            EXPECT_EQ(calls.at(index + 1), QStringLiteral("figures %1 %2").arg(symbol, account));
            index += 2;
        }
        ASSERT_LT(index + 1, calls.size());
        EXPECT_EQ(calls.at(index), QStringLiteral("totals %1").arg(account));
        EXPECT_EQ(calls.at(index + 1), QStringLiteral("end %1").arg(account));
        index += 2;
    }
    // Then the pooled series: security, type and risk, in that order of series.
    QStringList series;
    // Stops before the last two calls, total-irr and finish, which were checked above.
    for (; index < calls.size() - 2; ++index)
        series.append(calls.at(index).section(QLatin1Char(' '), 0, 0));
    // Keeps the first of each kind, so the list shows the order in which the series begin.
    series.removeDuplicates();
    EXPECT_EQ(series, (QStringList{QStringLiteral("security-irr"), QStringLiteral("type-irr"), QStringLiteral("risk-irr")}));
    // XYZ is held in both accounts but gets one pooled rate, hence three calls and not four.
    EXPECT_EQ(recorder->callsFor(QStringLiteral("security-irr")).size(), 3); // XYZ, BND, ABC
    EXPECT_EQ(recorder->typeIRRs.size(), 3);
    EXPECT_EQ(recorder->riskIRRs.size(), 3);
}

TEST_F(PortfolioSummaryOperationTests, PriceOfTheDayIsCurrentAndAnEarlierCloseIsHistorical)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(recorder, configuration({brokerage})), QVariant(true));
    const auto fund = recorder->figures(brokerageID, xyzID);
    EXPECT_EQ(amountText(fund.currentPrice), QStringLiteral("55"));
    // A price is reported either as current or as historical; the day's own close leaves the
    // historical one empty.
    EXPECT_FALSE(fund.historicalPrice);
    // 55 today less the previous close of 54.
    EXPECT_EQ(amountText(fund.priceChange), QStringLiteral("1"));
    EXPECT_EQ(fund.shares, dec("15"));
    // 15 shares at 55.
    EXPECT_EQ(amountText(fund.value), QStringLiteral("825"));
    // The value at the previous close (54).
    EXPECT_EQ(amountText(fund.previousValue), QStringLiteral("810"));
    // Money paid counts as negative: 10 at 50 and 5 at 60 make 500 + 300 = 800.
    EXPECT_EQ(amountText(fund.costBasis), QStringLiteral("-800"));

    const auto bondFigures = recorder->figures(brokerageID, bondID);
    EXPECT_FALSE(bondFigures.currentPrice);
    // The display form of a bond's price is a hundred times its stored price.
    EXPECT_EQ(amountText(bondFigures.historicalPrice), QStringLiteral("9850"));
    // Without a price of the day there is nothing to compare with an earlier close, so the change
    // is empty and not zero.
    EXPECT_FALSE(bondFigures.priceChange);
    ASSERT_TRUE(bondFigures.value && bondFigures.costBasis);
    // Valued at the 13 March close: the same multiple of 98.5 as the cost is of 97.
    EXPECT_NEAR(bondFigures.value->toDouble() / -bondFigures.costBasis->toDouble(), 98.5 / 97.0, 1e-9);
    // Both values rest on the same earlier close, so they are equal.
    EXPECT_EQ(*bondFigures.value, *bondFigures.previousValue);
}

TEST_F(PortfolioSummaryOperationTests, SoldOutHoldingIsReportedWithZeroSharesAndARateFromItsFlows)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(recorder, configuration({brokerage})), QVariant(true));
    ASSERT_TRUE(recorder->hasFigures(brokerageID, abcID));
    const auto sold = recorder->figures(brokerageID, abcID);
    EXPECT_TRUE(sold.shares.isZero());
    EXPECT_EQ(amountText(sold.value), QStringLiteral("0"));
    // Bought for 200 on 2 January, sold for 240 on 15 February: a large positive yearly rate.
    ASSERT_TRUE(sold.irr);
    // 200 growing to 240 in 44 days is a factor of 1.2; compounded over a year of about 8.3 such
    // spans it is roughly 4.5, a rate near 3.5. That lies well above 1 and within the bound of 10.
    EXPECT_GT(sold.irr->toDouble(), 1.0);
}

TEST_F(PortfolioSummaryOperationTests, LotBoughtExactlyAYearBeforeIsShortTermAndADayEarlierLongTerm)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(recorder, configuration({brokerage})), QVariant(true));
    const auto fund = recorder->figures(brokerageID, xyzID);
    // 10 bought at 50 on 14 March 2023 and 5 at 60 on 15 March 2023, now at 55.
    EXPECT_EQ(amountText(fund.longGain), QStringLiteral("50"));
    EXPECT_EQ(amountText(fund.shortGain), QStringLiteral("-25"));
}

TEST_F(PortfolioSummaryOperationTests, RateOfReturnOfOneYearAndItsBounds)
{
    const orv::Calendar calendar = orv::Calendar();
    const orv::Date start = local(2023, 3, 15, 12);
    const orv::Date later = calendar.dateByAddingUnit(orv::CalendarUnitDay, 365, start).value();
    // A flow holds its date, the money invested as a negative amount, and the money returned as a
    // positive one; the side that doesn't apply stays empty.
    const auto rate =
        ORVPortfolioSummaryOperation::solveIRR({{start, dec("-1000"), std::nullopt}, {later, std::nullopt, dec("1100")}}, start, calendar);
    ASSERT_TRUE(rate);
    // The solver's year has 365.2625 days, so 365 days are slightly less than a year and the
    // yearly rate is about 0.100075. The tolerance is tight enough that a plain 0.1 would fail.
    EXPECT_NEAR(rate->toDouble(), std::pow(1.1, 365.2625 / 365.0) - 1.0, 1e-5);

    const struct {
        const char* rate;
        // Both bounds are inclusive: 10.0 is kept and 10.0001 is dropped. A rate of 0 is kept as
        // well, because the test below asks whether a rate is present, not whether it is nonzero.
        bool kept;
    } bounds[] = {{"10.0", true}, {"-10.0", true}, {"10.0001", false}, {"-10.0001", false}, {"0", true}};
    for (const auto& bound : bounds)
        EXPECT_EQ(bool(ORVPortfolioSummaryOperation::boundedIRR(dec(bound.rate))), bound.kept) << bound.rate;
    EXPECT_FALSE(ORVPortfolioSummaryOperation::boundedIRR(std::nullopt));
}

TEST_F(PortfolioSummaryOperationTests, HiddenAndNonInvestmentAccountsMakeNoCalls)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    // No accounts are passed here, unlike in the tests that name theirs.
    ASSERT_EQ(run(recorder, configuration()), QVariant(true));
    const QStringList begun = recorder->callsFor(QStringLiteral("account"));
    EXPECT_TRUE(begun.contains(QStringLiteral("account Brokerage")));
    EXPECT_TRUE(begun.contains(QStringLiteral("account Euro Brokerage")));
    EXPECT_FALSE(begun.contains(QStringLiteral("account Hidden Brokerage")));
    EXPECT_FALSE(begun.contains(QStringLiteral("account Checking")));
    EXPECT_FALSE(recorder->accounts.contains(hiddenBrokerageID));
    EXPECT_FALSE(recorder->accounts.contains(checkingID));
}

TEST_F(PortfolioSummaryOperationTests, SecuritySelectionLeavesOthersOutButEveryAccountReports)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(recorder, configuration({brokerage, euroBrokerage}, {xyz})), QVariant(true));
    for (const QString& call : recorder->callsFor(QStringLiteral("security")))
        EXPECT_TRUE(call.startsWith(QLatin1String("security XYZ"))) << call.toStdString();
    // One holding of XYZ in each of the two accounts.
    EXPECT_EQ(recorder->callsFor(QStringLiteral("security")).size(), 2);
    EXPECT_EQ(recorder->callsFor(QStringLiteral("totals")).size(), 2);
    EXPECT_EQ(recorder->callsFor(QStringLiteral("end")).size(), 2);
    // 15 shares at 55: the account's totals cover the selected security and leave the bond out.
    EXPECT_EQ(amountText(recorder->accounts.value(brokerageID).value), QStringLiteral("825"));
}

TEST_F(PortfolioSummaryOperationTests, AccountInAnotherCurrencyIsConvertedWhileItsOwnRateStaysTheSame)
{
    const auto inDollars = std::make_shared<PortfolioRecorder>();
    const auto inEuros = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(inDollars, configuration({euroBrokerage})), QVariant(true));
    // The third argument sets the currency of the report; the empty second one selects no
    // particular securities.
    ASSERT_EQ(run(inEuros, configuration({euroBrokerage}, {}, eur)), QVariant(true));
    EXPECT_EQ(inEuros->currencyCode, QStringLiteral("EUR"));
    const auto dollars = inDollars->accounts.value(euroBrokerageID);
    const auto euros = inEuros->accounts.value(euroBrokerageID);
    ASSERT_TRUE(dollars.value && euros.value && dollars.costBasis && euros.costBasis);
    EXPECT_EQ(*euros.costBasis, dec("-180"));
    // 180 € at 1.1 dollars to the euro.
    EXPECT_EQ(*dollars.costBasis, dec("-198"));
    // 4 shares at 55 $ are 220 $, or about 200 €. The tolerance leaves room for rounding in the
    // conversion.
    EXPECT_NEAR(dollars.value->toDouble(), euros.value->toDouble() * 1.1, 0.01);
    ASSERT_TRUE(dollars.irr && euros.irr);
    // Compared exactly: an account's rate comes out the same whichever currency the report uses.
    EXPECT_EQ(*dollars.irr, *euros.irr);
    const auto holdingInDollars = inDollars->figures(euroBrokerageID, xyzID);
    const auto holdingInEuros = inEuros->figures(euroBrokerageID, xyzID);
    ASSERT_TRUE(holdingInDollars.irr && holdingInEuros.irr);
    EXPECT_EQ(*holdingInDollars.irr, *holdingInEuros.irr);
}

TEST_F(PortfolioSummaryOperationTests, SameSecurityInTwoAccountsPoolsTheirConvertedFlows)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(recorder, configuration({brokerage, euroBrokerage}, {xyz})), QVariant(true));
    EXPECT_TRUE(recorder->hasFigures(brokerageID, xyzID));
    EXPECT_TRUE(recorder->hasFigures(euroBrokerageID, xyzID));
    // Two holdings, one pooled call.
    EXPECT_EQ(recorder->callsFor(QStringLiteral("security-irr")), QStringList{QStringLiteral("security-irr XYZ")});
    // The flows in dollars, written out: the euro lot of 180 € is 198 $, its 4 shares at 55 $ are 220 $.
    const orv::Date day = selectedDay;
    const QList<ORVPortfolioIRRCalcItem> flows = {{local(2023, 3, 14, 12), dec("-500"), std::nullopt},
                                                  {local(2023, 3, 15, 12), dec("-300"), std::nullopt},
                                                  {day, std::nullopt, dec("825")},
                                                  {local(2023, 7, 3, 12), dec("-198"), std::nullopt},
                                                  {day, std::nullopt, dec("220")}};
    // The second argument is the date of the earliest flow, the first purchase in the dollar
    // account.
    const auto expected = ORVPortfolioSummaryOperation::solveIRR(flows, local(2023, 3, 14, 12), orv::Calendar());
    ASSERT_TRUE(expected);
    const auto pooled = recorder->securityIRRs.value(xyzID);
    // The run's rate is matched against a solution of the written-out flows, not against a fixed
    // number.
    EXPECT_NEAR(portfolioDouble(pooled), expected->toDouble(), 1e-4);
    // Summed in euros and dollars alike, the flows would give another rate.
    QList<ORVPortfolioIRRCalcItem> unconverted = flows;
    // Items 3 and 4 are the euro account's purchase and value, so these indexes depend on the
    // order of the list above.
    unconverted[3].investedAmount = dec("-180");
    unconverted[4].returnAmount = dec("200");
    const auto mixed = ORVPortfolioSummaryOperation::solveIRR(unconverted, local(2023, 3, 14, 12), orv::Calendar());
    ASSERT_TRUE(mixed);
    // The gap exceeds the tolerance used for the pooled rate, so a run that added euros to dollars
    // could not have passed that check.
    EXPECT_GT(std::abs(mixed->toDouble() - expected->toDouble()), 1e-4);
}

TEST_F(PortfolioSummaryOperationTests, AccountWithoutARateHasNoAmountsAndNoPooledRate)
{
    // Has to come before the configuration is built and run, so that the added account takes part.
    addPoundBrokerage();
    const auto recorder = std::make_shared<PortfolioRecorder>();
    ASSERT_EQ(run(recorder, configuration()), QVariant(true));
    const QString poundsID = idOf(poundBrokerage);
    const auto totals = recorder->accounts.value(poundsID);
    EXPECT_FALSE(totals.value);
    EXPECT_FALSE(totals.costBasis);
    // The totals name the pair that could not be converted, so the empty amounts come with their
    // reason.
    EXPECT_EQ(totals.missingCurrencyPairs, QStringList{QStringLiteral("GBP → USD")});
    // Its own rate needs no conversion.
    EXPECT_TRUE(totals.irr);
    const auto holding = recorder->figures(poundsID, idOf(gilt));
    EXPECT_FALSE(holding.value);
    EXPECT_EQ(holding.missingCurrencyPairs, QStringList{QStringLiteral("GBP → USD")});
    // First that the call came, then that it carried no rate: one account that can't be converted
    // empties the whole portfolio's rate instead of being left out of it.
    ASSERT_TRUE(recorder->totalIRR);
    EXPECT_FALSE(*recorder->totalIRR);
    // The pools of type and risk that take in pound flows lose their rate in the same way.
    EXPECT_FALSE(recorder->typeIRRs.value(ORVCAccountingSecurity::MutualFundType));
    EXPECT_FALSE(recorder->riskIRRs.value(ORVCAccountingSecurity::IncomeRisk));
    // Pools without the pound flows keep their rates.
    EXPECT_TRUE(recorder->typeIRRs.value(ORVCAccountingSecurity::ETFType));
    // The missing pair stays with its own account; the dollar account keeps its value.
    EXPECT_TRUE(recorder->accounts.value(brokerageID).value);
}

TEST_F(PortfolioSummaryOperationTests, CancellingAfterTheFirstHoldingEndsWithoutThePortfolioRate)
{
    const auto recorder = std::make_shared<PortfolioRecorder>();
    recorder->cancelAtFirstHolding = true;
    // A cancelled run results in false, the same as the flag of its final call.
    EXPECT_EQ(run(recorder, configuration({brokerage, euroBrokerage})), QVariant(false));
    EXPECT_EQ(recorder->callsFor(QStringLiteral("figures")).size(), 1);
    EXPECT_TRUE(recorder->callsFor(QStringLiteral("total-irr")).isEmpty());
    // The cancel comes during the first account, and the second one is not begun.
    EXPECT_TRUE(recorder->callsFor(QStringLiteral("account")).size() == 1);
    // The finish call comes even after a cancel, so a consumer can rely on it to learn that the
    // run is over.
    ASSERT_TRUE(recorder->finished);
    EXPECT_FALSE(*recorder->finished);
    ASSERT_GE(recorder->log().size(), 1) << "a log of every call, ending with the finish";
    EXPECT_EQ(recorder->log().last(), QStringLiteral("finish NO"));
}

} // namespace
} // namespace watchlisttest
