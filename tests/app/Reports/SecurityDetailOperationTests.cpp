// The security detail calculation over the tax book: lots bought before and within the period,
// sales with their short- and long-term gains, income, the beginning position and end values of
// each holding, the holding-period rule, the whole-history mode and cancellation.
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"
#include "app/Reports/TaxTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using taxtest::noon;

namespace {

// Dates are written as the UTC day, so the expected texts hold in any local time zone.
QString securityDetailTestsDay(const orv::Date& date)
{
    return date.toQDateTime().toUTC().date().toString(Qt::ISODate);
}

// A dash means that no amount was passed. The first expected lot below has "price -" for that
// reason, while a break-even sale has gains of "0".
QString securityDetailTestsAmount(const ORVInvestmentAmount& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// Records the calls as text, securities by symbol and accounts by name.
class SecurityDetailRecorder : public ORVInvestmentSecurityDetailOperationConsumer {
public:
    // Maps unique IDs to the short names used in the expected texts. The fixture fills it before a
    // run, as the texts are built while the calls come in.
    QHash<QString, QString> names;
    // One list for the callbacks of every kind, so a test can check their order as well as their
    // content.
    QStringList calls;
    // The line item each lot, sale and income names ("lot <id>", "sale <id>", "income <id>").
    QStringList lineItemIDs;
    // When set, the recorder cancels the operation from inside its sale callback, which puts the
    // cancellation at a known point in the middle of the walk.
    bool cancelAtFirstSale = false;
    // Off by default, so the exact call lists of the other tests hold no performance entries. Set
    // it before the run.
    bool takesPerformance = false;

    // Falls back to the raw ID for an unknown security or account, which makes a missing name
    // visible in the failed comparison.
    QString where(const QString& securityID, const QString& accountID) const
    {
        return names.value(securityID, securityID) + QLatin1Char('@') + names.value(accountID, accountID);
    }
    // Returns the matching calls in the order they were recorded. Prefixes should end with a space
    // or be a full phrase: "end " alone would match the "end lot" and "end account" texts along
    // with the end values.
    QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const auto& call : calls)
            if (call.startsWith(prefix))
                found << call;
        return found;
    }

    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate, const orv::Date& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        // With no start date the text begins "begin -..", which is how the whole-history test
        // recognises an unbounded run.
        calls << QStringLiteral("begin %1..%2 %3")
                     .arg(startDate ? securityDetailTestsDay(*startDate) : QStringLiteral("-"), securityDetailTestsDay(endDate),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("-"));
    }
    void securityDetailOperationBeginSecurity(Operation*, const QString&, const QString& symbol, const QString&, const Amount&,
                                              const Amount&, const orv::Date& priceDate) override
    {
        calls << QStringLiteral("security %1 priced %2").arg(symbol, securityDetailTestsDay(priceDate));
    }
    void securityDetailOperationBeginAccount(Operation*, const QString& name, const QString&, const QString&, const QString& securityID,
                                             const orv::Date&) override
    {
        // Names the security too, because an account is announced again for each security: three
        // securities and one investment account give three of these calls.
        calls << QStringLiteral("account %1 for %2").arg(name, names.value(securityID));
    }
    void securityDetailOperationBeginHolding(Operation*, const QString&, const QString&, const QString& securityID, qint64, qint64,
                                             const QString& accountID) override
    {
        calls << QStringLiteral("holding %1").arg(where(securityID, accountID));
    }
    // Keeps both dates and both share counts, so a lot carried into the period can be told from
    // one bought in it: "bought 2024-06-01 as of 2026-01-01" against the same day twice.
    void securityDetailOperationProcessOpenLot(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                               const orv::Date& purchaseDate, const orv::Date& adjustedPurchaseDate,
                                               const Amount& purchasedShares, const Amount& adjustedShares, const Amount& sharePrice,
                                               const Amount& invested, bool outsideDateRange) override
    {
        // Kept apart from the texts, so the expected calls can be written out without the IDs of
        // the book's line items.
        lineItemIDs << QStringLiteral("lot ") + lineItemID;
        // The eight strings go into one arg call, which fills all the markers at once. The last
        // marker is either empty or " outside" with its own space, so texts of lots within the
        // period have no trailing blank.
        calls << QStringLiteral("lot %1 bought %2 as of %3 shares %4/%5 price %6 invested %7%8")
                     .arg(where(securityID, accountID), securityDetailTestsDay(purchaseDate), securityDetailTestsDay(adjustedPurchaseDate),
                          securityDetailTestsAmount(purchasedShares), securityDetailTestsAmount(adjustedShares),
                          securityDetailTestsAmount(sharePrice), securityDetailTestsAmount(invested),
                          outsideDateRange ? QStringLiteral(" outside") : QString());
    }
    void securityDetailOperationProcessSale(Operation* operation, const QString& securityID, const QString& accountID,
                                            const QString& lineItemID, const orv::Date& saleDate, const Amount& soldShares,
                                            const Amount& sharePrice, const Amount& costBasis, const Amount& proceeds,
                                            const Amount& shortGain, const Amount& longGain) override
    {
        // Recorded in the order of the sales, which the line item test uses to check that the
        // oldest lot is sold first.
        lineItemIDs << QStringLiteral("sale ") + lineItemID;
        calls << QStringLiteral("sale %1 on %2 shares %3 price %4 cost %5 proceeds %6 short %7 long %8")
                     .arg(where(securityID, accountID), securityDetailTestsDay(saleDate), securityDetailTestsAmount(soldShares),
                          securityDetailTestsAmount(sharePrice), securityDetailTestsAmount(costBasis), securityDetailTestsAmount(proceeds),
                          securityDetailTestsAmount(shortGain), securityDetailTestsAmount(longGain));
        // Comes after the recording, so the sale that triggers the cancellation is itself in the
        // list and the cancellation test finds exactly one.
        if (cancelAtFirstSale)
            operation->cancel();
    }
    void securityDetailOperationProcessSplit(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                             const Amount&) override
    {
        // The bare word is enough: a split reported within the ACME holding would break the list
        // of nine consecutive calls in the brokerage test.
        calls << QStringLiteral("split");
    }
    void securityDetailOperationProcessReturnOfCapital(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                                       const Amount&, const Amount&) override
    {
        calls << QStringLiteral("return of capital");
    }
    void securityDetailOperationProcessEndLot(Operation*, const QString& securityID, const QString& accountID, const orv::Date& date,
                                              const Amount& remainingShares, const Amount& costBasis, const Amount&, const Amount&) override
    {
        // Leaves out the unrealized gains. The date is kept because it is the last day of the
        // period, 2026-12-31, and not the 2027-01-01 that the begin call gives as its end.
        calls << QStringLiteral("end lot %1 on %2 shares %3 cost %4")
                     .arg(where(securityID, accountID), securityDetailTestsDay(date), securityDetailTestsAmount(remainingShares),
                          securityDetailTestsAmount(costBasis));
    }
    void securityDetailOperationProcessIncome(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                              const orv::Date& incomeDate, const Amount& incomeAmount, qint32, qint64) override
    {
        lineItemIDs << QStringLiteral("income ") + lineItemID;
        calls << QStringLiteral("income %1 on %2 amount %3")
                     .arg(where(securityID, accountID), securityDetailTestsDay(incomeDate), securityDetailTestsAmount(incomeAmount));
    }
    void securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString& securityID, const QString& accountID,
                                                               const orv::Date& date, const Amount& invested, const Amount& shares,
                                                               const Amount&) override
    {
        // Market value is not recorded here; the text has the invested amount and the shares at
        // the start.
        calls << QStringLiteral("beginning %1 on %2 invested %3 shares %4")
                     .arg(where(securityID, accountID), securityDetailTestsDay(date), securityDetailTestsAmount(invested),
                          securityDetailTestsAmount(shares));
    }
    void securityDetailOperationProcessEndMarketValue(Operation*, const QString& securityID, const QString& accountID, const orv::Date&,
                                                      const Amount&, const Amount& costBasis, const Amount& realizedShortGain,
                                                      const Amount& realizedLongGain, const Amount&, const Amount&, const Amount& roi,
                                                      const Amount& irr) override
    {
        // The rate of return is noted as present or absent, since its digits would make a poor
        // exact text. The return on investment is written out in full.
        calls << QStringLiteral("end %1 cost %2 realized short %3 long %4 roi %5%6")
                     .arg(where(securityID, accountID), securityDetailTestsAmount(costBasis), securityDetailTestsAmount(realizedShortGain),
                          securityDetailTestsAmount(realizedLongGain), securityDetailTestsAmount(roi),
                          irr ? QStringLiteral(" irr") : QStringLiteral(" no irr"));
    }
    // Answered from the flag, so one recorder class serves both for a consumer that takes the
    // figures and for one that does not.
    bool securityDetailOperationTakesPerformanceMetrics() const override { return takesPerformance; }
    void securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& securityID, const Amount& roi,
                                                                        const Amount& irr) override
    {
        calls << QStringLiteral("across %1 roi %2 irr %3")
                     .arg(names.value(securityID), securityDetailTestsAmount(roi), irr ? QStringLiteral("set") : QStringLiteral("-"));
    }
    void securityDetailOperationProcessPerformanceMetricsForSecurityType(Operation*, qint64 type, const Amount& roi, const Amount&) override
    {
        // Two arg calls in a row are needed because the type is a number, while the form that
        // fills several markers at once takes strings. The first call fills %1 and the second %2.
        calls << QStringLiteral("type %1 roi %2").arg(type).arg(securityDetailTestsAmount(roi));
    }
    void securityDetailOperationProcessPerformanceMetricsForSecurityRisk(Operation*, qint64 risk, const Amount& roi, const Amount&) override
    {
        calls << QStringLiteral("risk %1 roi %2").arg(risk).arg(securityDetailTestsAmount(roi));
    }
    void securityDetailOperationProcessPerformanceMetricsForAccount(Operation*, const QString& accountID, const Amount& roi,
                                                                    const Amount&) override
    {
        // Recorded as "group", which keeps these figures apart from the "account" texts when
        // filtering by prefix.
        calls << QStringLiteral("group %1 roi %2").arg(names.value(accountID), securityDetailTestsAmount(roi));
    }
    void securityDetailOperationEndAccount(Operation*, const QString&) override { calls << QStringLiteral("end account"); }
    void securityDetailOperationDidFinishProcessing(Operation*, bool finished) override
    {
        // The flag tells a completed walk from a cancelled one. The tests expect this call last in
        // both cases.
        calls << QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
};

// A tax book with helpers for the three steps of a test: make a recorder, make an operation for
// it, run it. The steps are separate so that a test can set the recorder's flags before the run
// and use several recorders on one book.
struct SecurityDetailFixture {
    taxtest::TaxBook tax;

    std::shared_ptr<SecurityDetailRecorder> recorder() const
    {
        auto recording = std::make_shared<SecurityDetailRecorder>();
        // Checking is named as well, so that a call made for it by mistake would be easy to read
        // in a failure.
        recording->names = {{tax.acmeID, "ACME"},
                            {tax.boltID, "BOLT"},
                            {tax.cobaltID, "COBALT"},
                            {tax.brokerageID, "Brokerage"},
                            {tax.retirementID, "Retirement"},
                            {tax.book.checkingID, "Checking"}};
        return recording;
    }
    // Builds an operation without starting it. With wholeHistory a null configuration is passed,
    // and the calculation then has no start date; otherwise it uses the period of the tax book's
    // configuration.
    std::shared_ptr<ORVInvestmentSecurityDetailOperation>
    operation(const QStringList& accountIDs, const std::shared_ptr<SecurityDetailRecorder>& consumer, bool wholeHistory = false) const
    {
        const auto configuration = tax.configuration();
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        // The list becomes a set, so the order of the IDs and any repeats make no difference.
        sources->setIncludedAccountIDs(QSet<QString>(accountIDs.begin(), accountIDs.end()));
        return std::make_shared<ORVInvestmentSecurityDetailOperation>(sources, nullptr, wholeHistory ? nullptr : configuration.get(),
                                                                      tax.book.usdID, consumer);
    }
    // Gives the operation its own private queue context, starts it and hands back its result: true
    // for a completed run, false for a cancelled one. The result is read directly after start, so
    // the walk has to be over by then.
    QVariant run(const std::shared_ptr<ORVInvestmentSecurityDetailOperation>& operation) const
    {
        operation->setParentContext(
            tax.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
};

} // namespace

TEST(SecurityDetailOperationTests, LotsSalesAndIncomeOfABrokerageYearWorkedOutByHand)
{
    SecurityDetailFixture fixture;
    const auto recorder = fixture.recorder();
    // The checking account is passed in on purpose: it must produce no account or holding calls,
    // which the counts below confirm.
    EXPECT_EQ(fixture.run(fixture.operation({fixture.tax.brokerageID, fixture.tax.book.checkingID}, recorder)), QVariant(true));
    const QStringList& calls = recorder->calls;
    // The calls to first and last below must not be made on an empty list, so the test stops here
    // if too little was recorded.
    ASSERT_GE(calls.size(), 2) << "every call, the begin first and the finish last";
    EXPECT_EQ(calls.first(), "begin 2026-01-01..2027-01-01 USD");
    EXPECT_EQ(calls.last(), "finish YES");
    EXPECT_EQ(recorder->callsStartingWith("security ").size(), 3);
    EXPECT_EQ(recorder->callsStartingWith("account ").size(), 3) << "only the investment account, once per security, held or not";
    // BOLT and COBALT get a security and an account call but no holding, as this account does not
    // hold them.
    EXPECT_EQ(recorder->callsStartingWith("holding "), QStringList{"holding ACME@Brokerage"});
    const qsizetype first = calls.indexOf("holding ACME@Brokerage");
    // Without this a missing holding would give -1, and the comparison below would start at the
    // first call of the run and fail with a misleading list.
    ASSERT_GE(first, 0);
    // Compares order and content together: each lot is followed by its sales and its end lot, then
    // come the income, the beginning position and the end value. The first sale brings 10 × 25 =
    // 250 for a cost of 100, held since 2024 and so long-term. The second brings 5 × 30 = 150 for
    // 5 × 20 = 100, held under five months and so short-term. The 5 shares left keep a cost of
    // 100, negative like invested money.
    EXPECT_EQ(calls.mid(first + 1, 9),
              (QStringList{
                  // Bought before the year: as of its start, at what it cost.
                  "lot ACME@Brokerage bought 2024-06-01 as of 2026-01-01 shares 10/10 price - invested -100 outside",
                  "sale ACME@Brokerage on 2026-03-01 shares -10 price 25 cost 100 proceeds 250 short 0 long 150",
                  "end lot ACME@Brokerage on 2026-12-31 shares 0 cost 0",
                  "lot ACME@Brokerage bought 2026-01-10 as of 2026-01-10 shares 10/10 price 20 invested -200",
                  "sale ACME@Brokerage on 2026-06-01 shares -5 price 30 cost 100 proceeds 150 short 50 long 0",
                  "end lot ACME@Brokerage on 2026-12-31 shares 5 cost -100",
                  "income ACME@Brokerage on 2026-04-01 amount 12",
                  "beginning ACME@Brokerage on 2026-01-01 invested -100 shares 10",
                  // Put in 200 (the older lot has no start price), back 250 + 150 + 12 and
                  // nothing held at a price: (412 - 200) / 200.
                  "end ACME@Brokerage cost -100 realized short 50 long 150 roi 1.06 irr",
              }));
    // No end account call is expected in this run, although accounts are announced.
    EXPECT_TRUE(recorder->callsStartingWith("end account").isEmpty());
}

// Both sales bring back exactly their cost, 4 × 50 and 2 × 100. The gains have to be reported as 0
// on both the short and the long side, not left out.
TEST(SecurityDetailOperationTests, BreakEvenSalesOfTheRetirementAccountHaveZeroGains)
{
    SecurityDetailFixture fixture;
    const auto recorder = fixture.recorder();
    fixture.run(fixture.operation({fixture.tax.retirementID}, recorder));
    EXPECT_EQ(recorder->callsStartingWith("sale ").size(), 2);
    EXPECT_TRUE(recorder->callsStartingWith("sale ").contains(
        "sale BOLT@Retirement on 2026-02-01 shares -4 price 50 cost 200 proceeds 200 short 0 long 0"));
    EXPECT_TRUE(recorder->callsStartingWith("sale ").contains(
        "sale COBALT@Retirement on 2026-05-01 shares -2 price 100 cost 200 proceeds 200 short 0 long 0"));
    // The dividend belongs to BOLT alone, and comparing the complete list also rules out income
    // reported twice.
    EXPECT_EQ(recorder->callsStartingWith("income "), QStringList{"income BOLT@Retirement on 2026-07-01 amount 8"});
}

TEST(SecurityDetailOperationTests, TheHoldingPeriodRuleSplitsAtOneYear)
{
    // Built in a lambda so that the calendar can be const. The check inside is EXPECT because
    // ASSERT cannot be used in a function that returns a value. The zone is fixed to UTC so that
    // the day count does not depend on the machine.
    const orv::Calendar calendar = [] {
        orv::Calendar utc;
        EXPECT_TRUE(utc.setTimeZoneId(QStringLiteral("UTC")));
        return utc;
    }();
    // 364 and 366 days lie on either side of the year. No leap day falls between the purchases and
    // the sale, so a year here is 365 days; that exact length is not among the cases.
    const struct {
        int daysHeld;
        bool longTerm;
    } cases[] = {{1, false}, {200, false}, {364, false}, {366, true}, {400, true}};
    const orv::Date sale = noon(2026, 6, 1);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.daysHeld);
        // Steps back in days of 86,400 seconds, which in UTC lands on noon each time. 366 days
        // before 1 June 2026 is 31 May 2025, a year and a day.
        const orv::Date bought = sale.addingTimeInterval(-86400.0 * test.daysHeld);
        EXPECT_EQ(ORVInvestmentSecurityDetailOperation::isLongTermHolding(bought, sale, calendar), test.longTerm);
    }
}

TEST(SecurityDetailOperationTests, AcrossTheWholeHistoryEveryLotIsInsideAndEverySaleIsReported)
{
    SecurityDetailFixture fixture;
    const auto recorder = fixture.recorder();
    // The last argument leaves out the configuration, so no period limits the lots or the sales.
    fixture.run(fixture.operation({fixture.tax.brokerageID}, recorder, true));
    ASSERT_FALSE(recorder->calls.isEmpty());
    EXPECT_TRUE(recorder->calls.first().startsWith("begin -..")) << recorder->calls.first().toStdString();
    for (const auto& lot : recorder->callsStartingWith("lot "))
        EXPECT_FALSE(lot.endsWith("outside")) << lot.toStdString();
    // A beginning position describes what was held at the period start, and this run has no start.
    EXPECT_TRUE(recorder->callsStartingWith("beginning ").isEmpty());
    EXPECT_EQ(recorder->callsStartingWith("sale ").size(), 2);
    // Compare the brokerage year, where this lot is dated 2026-01-01, has no price and is marked
    // as outside. Here it keeps its own day and price: 10 × 10 = 100 invested.
    EXPECT_TRUE(recorder->callsStartingWith("lot ").contains(
        "lot ACME@Brokerage bought 2024-06-01 as of 2024-06-01 shares 10/10 price 10 invested -100"));
}

// The lots, sales and income name the line items of their trades (the page opens a row's line
// item by it), each its own.
TEST(SecurityDetailOperationTests, LotsSalesAndIncomeNameTheLineItemsOfTheirTrades)
{
    SecurityDetailFixture fixture;
    const auto recorder = fixture.recorder();
    ASSERT_EQ(fixture.run(fixture.operation({fixture.tax.brokerageID}, recorder)), QVariant(true));
    const QStringList ids = recorder->lineItemIDs;
    // Two lots, two sales and one dividend. A sixth entry would mean that a trade was reported
    // twice.
    ASSERT_EQ(ids.size(), 5) << ids.join(QLatin1Char(',')).toStdString();
    // The 2024 lot is sold first (oldest first), the 2026 lot after it.
    EXPECT_EQ(ids.filter(QRegularExpression(QStringLiteral("^sale "))),
              QStringList({QStringLiteral("sale ") + fixture.tax.saleLineItemIDs.value(QStringLiteral("acme long")),
                           QStringLiteral("sale ") + fixture.tax.saleLineItemIDs.value(QStringLiteral("acme short"))}));
    QSet<QString> distinct;
    for (const QString& id : ids) {
        // Drops the leading "lot", "sale" or "income" and keeps the ID. Were whole texts compared,
        // a sale that wrongly carried its lot's ID would still count as distinct.
        const QString key = id.section(QLatin1Char(' '), 1);
        EXPECT_FALSE(key.isEmpty()) << id.toStdString();
        distinct.insert(key);
    }
    EXPECT_EQ(distinct.size(), 5) << "two lots, two sales and a dividend, each of its own line item";
}

TEST(SecurityDetailOperationTests, CancellingDuringTheWalkEndsWithAFinishThatSaysSo)
{
    SecurityDetailFixture fixture;
    const auto recorder = fixture.recorder();
    recorder->cancelAtFirstSale = true;
    // A cancelled run gives false as its result, not an empty value.
    EXPECT_EQ(fixture.run(fixture.operation({fixture.tax.brokerageID}, recorder)), QVariant(false));
    // The walk stops before the second sale that the full run reports. Income comes after the lots
    // and sales of a holding, so none of it may appear either.
    EXPECT_EQ(recorder->callsStartingWith("sale ").size(), 1);
    EXPECT_TRUE(recorder->callsStartingWith("income ").isEmpty());
    ASSERT_GE(recorder->calls.size(), 1) << "every call, the finish last";
    // The finish call is made even after a cancellation, with its flag set to false, so a consumer
    // can rely on it to close up.
    EXPECT_EQ(recorder->calls.last(), "finish NO");
}

// Checks the static helpers on cash flows written by hand, without a book or an operation.
TEST(SecurityDetailOperationTests, ReturnOnInvestmentAndRateOfReturnOfASeries)
{
    orv::Calendar calendar;
    ASSERT_TRUE(calendar.setTimeZoneId(QStringLiteral("UTC")));
    const orv::Date start = noon(2025, 1, 1);
    const orv::Date later = start.addingTimeInterval(365 * 86400.0);
    using Item = ORVInvestmentSecurityDetailIRRCalcItem;
    // Money put in is negative in the second field and money coming back is positive in the third;
    // the field that does not apply is left unset. The return is (1100 − 1000) / 1000 = 0.1.
    const ORVInvestmentCashFlows tenPercent = {Item{start, reporttest::dec("-1000"), std::nullopt},
                                               Item{later, std::nullopt, reporttest::dec("1100")}};
    EXPECT_EQ(ORVInvestmentSecurityDetailOperation::roiForInvestmentSecurityDetailIRRCalcItems(tenPercent), reporttest::dec("0.1"));
    const auto irr = ORVInvestmentSecurityDetailOperation::irrForInvestmentSecurityDetailIRRCalcItems(tenPercent, start, calendar, true);
    // The rate is optional and is read through the pointer operator on the next line, so the test
    // has to stop here if it is missing.
    ASSERT_TRUE(irr);
    // The rate is per year and 365 days are slightly less than one, so it comes out just above the
    // plain return: 1.1 to the power 1 / 0.99928, less 1, is about 0.10008.
    EXPECT_NEAR(irr->toDouble(), 0.10008, 0.00002) << "365 days are 0.99928 of a year";

    // Flows that exist but amount to nothing: both helpers must answer 0, not an absent value.
    const ORVInvestmentCashFlows zeros = {Item{start, reporttest::dec("0"), std::nullopt}, Item{later, std::nullopt, reporttest::dec("0")}};
    EXPECT_EQ(ORVInvestmentSecurityDetailOperation::roiForInvestmentSecurityDetailIRRCalcItems(zeros), reporttest::dec("0"));
    EXPECT_EQ(ORVInvestmentSecurityDetailOperation::irrForInvestmentSecurityDetailIRRCalcItems(zeros, start, calendar, true),
              reporttest::dec("0"));
    // An empty series has no first or last flow to work from and must still give a rate of 0.
    EXPECT_EQ(ORVInvestmentSecurityDetailOperation::irrForInvestmentSecurityDetailIRRCalcItems({}, start, calendar, true),
              reporttest::dec("0"));
    EXPECT_EQ(ORVInvestmentSecurityDetailOperation::roiForInvestmentSecurityDetailIRRCalcItems({}), reporttest::dec("0"))
        << "nothing invested: no division by zero";

    // The limits of -10 and 10 are themselves allowed. A rate beyond them becomes 0 and is not cut
    // back to the limit: 12 gives 0, not 10.
    const struct {
        const char* irr;
        std::optional<orv::Decimal> bounded;
    } bounds[] = {{"12", reporttest::dec("0")},
                  {"10", reporttest::dec("10")},
                  {"-10", reporttest::dec("-10")},
                  {"-10.5", reporttest::dec("0")},
                  {"0.25", reporttest::dec("0.25")}};
    for (const auto& test : bounds) {
        SCOPED_TRACE(test.irr);
        EXPECT_EQ(ORVInvestmentSecurityDetailOperation::boundedIRR(reporttest::dec(test.irr)), test.bounded);
    }
    // An absent rate stays absent and does not turn into the 0 used for rates out of bounds.
    EXPECT_FALSE(ORVInvestmentSecurityDetailOperation::boundedIRR(std::nullopt).has_value());
}

TEST(SecurityDetailOperationTests, AConsumerThatTakesThemGetsTheFiguresAcrossAccountsAndPerGroup)
{
    SecurityDetailFixture fixture;
    const auto recorder = fixture.recorder();
    // Has to be set before the run, as the operation asks the consumer whether it takes these
    // figures.
    recorder->takesPerformance = true;
    ASSERT_EQ(fixture.run(fixture.operation({fixture.tax.brokerageID}, recorder)), QVariant(true));
    QStringList across = recorder->callsStartingWith("across ");
    // Sorted so that the comparison does not depend on the order in which the securities are
    // reported.
    across.sort();
    EXPECT_EQ(across, (QStringList{"across ACME roi 1.06 irr set", "across BOLT roi 0 irr set", "across COBALT roi 0 irr set"}))
        << "securities the brokerage does not hold have no flows";
    // The three securities share their (default) type and risk: one group each.
    ASSERT_EQ(recorder->callsStartingWith("type ").size(), 1);
    // Tests the end of the text, so the number of the type is left open. BOLT and COBALT add no
    // flows, and the group's figure is therefore ACME's: (412 − 200) / 200 = 1.06.
    EXPECT_TRUE(recorder->callsStartingWith("type ").first().endsWith(" roi 1.06"));
    ASSERT_EQ(recorder->callsStartingWith("risk ").size(), 1);
    EXPECT_TRUE(recorder->callsStartingWith("risk ").first().endsWith(" roi 1.06"));
    // The account group gets the same 1.06, since ACME is the one holding in Brokerage.
    EXPECT_EQ(recorder->callsStartingWith("group "), QStringList{"group Brokerage roi 1.06"});
    const QStringList& calls = recorder->calls;
    // The groups come in a fixed order: types first, then risks, then accounts.
    EXPECT_LT(calls.indexOf(recorder->callsStartingWith("type ").value(0)), calls.indexOf(recorder->callsStartingWith("risk ").value(0)));
    EXPECT_LT(calls.indexOf(recorder->callsStartingWith("risk ").value(0)), calls.indexOf(recorder->callsStartingWith("group ").value(0)));
    EXPECT_EQ(calls.last(), "finish YES");

    // Without taking them the consumer hears none of the four.
    const auto plain = fixture.recorder();
    // A second run on the same book with a new recorder whose flag is still off.
    fixture.run(fixture.operation({fixture.tax.brokerageID}, plain));
    for (const char* prefix : {"across ", "type ", "risk ", "group "})
        EXPECT_TRUE(plain->callsStartingWith(prefix).isEmpty()) << prefix;
}
