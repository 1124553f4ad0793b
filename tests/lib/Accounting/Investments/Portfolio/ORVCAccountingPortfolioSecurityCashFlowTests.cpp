/*
 * Replays short lists of dated transactions through the lot engine, checks the cash flows a
 * position reports for a period, and then checks the yearly rate of return worked out from such
 * flows. Money invested is negative and money returned is positive, so totals and rates rest on
 * plain signed sums. The replay supplies the item, the item yields the flows for a period, and a
 * static method turns that list into a rate. A total or rate that cannot be worked out is expected
 * to be unset, not zero.
 */
#include "lib/Accounting/Investments/Lots/LotEngineTestSupport.h"

#include "Accounting/Investments/Portfolio/ORVCAccountingPortfolioSecurityCashFlow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lt = lotenginetest;

namespace {

// The enum is unscoped inside a struct, so its names need the prefix yet still convert to qint64
// without a cast.
struct CashFlowType {
    enum : qint64 {
        Buy = 100,
        Sell = 101,
        Dividend = 301,
        Split = 250,
        ReturnOfCapital = 310
    };
};

// "<day>:<in>/<out>" per flow.
QStringList cashFlowText(const QList<ORVCAccountingPortfolioSecurityCashFlowRef>& flows)
{
    // An unset amount prints as a dash, which keeps a missing side of a flow distinct from a zero
    // amount.
    const auto text = [](const ORVFAmount& value) { return value ? value->toString() : QStringLiteral("-"); };
    QStringList lines;
    for (const auto& flow : flows)
        lines.append(QStringLiteral("%1:%2/%3")
                         .arg(qint64(flow->date().timeIntervalSinceReferenceDate() / 86400.0))
                         .arg(text(flow->amountInvested()), text(flow->amountReturned())));
    return lines;
}

TEST(SecurityCashFlows, PeriodSelectsPurchasesSalesAndIncomes)
{
    // After the split each of the first two lots holds 20 units. Selling 25 for 300 is 12 a unit:
    // the older lot gives up all 20 for 240 and the second gives 5 for 60, hence two flows on day
    // 8.
    const auto replayed = lt::replay({{1, CashFlowType::Buy, "10", "-100", "a"},
                                      {5, CashFlowType::Buy, "10", "-120", "b"},
                                      {5, CashFlowType::Dividend, nullptr, nullptr, "d", 0, "7"},
                                      {6, CashFlowType::Split, "20", nullptr, "x"},
                                      {7, CashFlowType::ReturnOfCapital, nullptr, nullptr, "r", 0, "8"},
                                      {8, CashFlowType::Sell, "-25", "300", "s"},
                                      {10, CashFlowType::Buy, "1", "-13", "c"}});
    // The first lot lies before the period: only its sale counts. Splits and returns of capital
    // make no flows; the lot bought on the end date lies outside.
    EXPECT_EQ(cashFlowText(replayed.item->securityCashFlowsFromDate(lt::day(2), lt::day(10))),
              QStringList({"5:-120/-", "5:-/7", "8:-/240", "8:-/60"}));
    // The start date is inside.
    EXPECT_EQ(cashFlowText(replayed.item->securityCashFlowsFromDate(lt::day(10), lt::day(11))), QStringList({"10:-13/-"}));
    // A one-day period isolates the first purchase. Its flow points back to the item but carries
    // no lot.
    const auto flows = replayed.item->securityCashFlowsFromDate(lt::day(1), lt::day(2));
    ASSERT_EQ(flows.size(), 1);
    EXPECT_EQ(flows.first()->secuirtyItem(), replayed.item);
    EXPECT_FALSE(flows.first()->securityLot());
}

TEST(SecurityCashFlows, TotalsAndDescription)
{
    ORVCAccountingPortfolioSecurityCashFlow flow;
    // With neither side set there is no total; one side alone is enough to give one.
    EXPECT_FALSE(flow.totalCashFlow());
    flow.setAmountInvested(lt::dec("-100"));
    EXPECT_EQ(*flow.totalCashFlow(), lt::dec("-100"));
    flow.setAmountReturned(lt::dec("30"));
    EXPECT_EQ(*flow.totalCashFlow(), lt::dec("-70"));
    EXPECT_TRUE(flow.description().contains(QStringLiteral("in -100, out 30")));
}

// The flows of a position feed the project's rate-of-return calculator; the answers match rates
// worked out by hand.
TEST(SecurityCashFlows, InternalRateOfReturnMatchesHandComputedCases)
{
    // A 10% bond bought at par: -1000 now, 100 after one year, 1100 after two.
    const double year = 365.25;
    const auto bond = lt::replay({{0, CashFlowType::Buy, "10", "-1000", "a"},
                                  {year, CashFlowType::Dividend, nullptr, nullptr, "i1", 0, "100"},
                                  {2 * year, CashFlowType::Sell, "-10", "1000", "s"},
                                  {2 * year, CashFlowType::Dividend, nullptr, nullptr, "i2", 0, "100"}});
    // The end, day 800, lies past the last flows on day 730.5, so they count. At 10% the incomes
    // and the sale are worth 100 / 1.1 + 1100 / 1.21 = 1000, exactly the price paid.
    const auto bondRate =
        ORVCAccountingPortfolioSecurityCashFlow::internalRateOfReturn(bond.item->securityCashFlowsFromDate(lt::day(0), lt::day(800)));
    ASSERT_TRUE(bondRate);
    EXPECT_NEAR(bondRate->toDouble(), 0.10, 1e-9);

    // Bought for 1000, sold for 1210 two years later: (1210 / 1000)^(1/2) − 1 = 10%, then a
    // 91-day holding: (1050 / 1000)^(365.25 / 91) − 1.
    const auto growth = lt::replay({{0, CashFlowType::Buy, "10", "-1000", "a"}, {2 * year, CashFlowType::Sell, "-10", "1210", "s"}});
    const auto growthRate =
        ORVCAccountingPortfolioSecurityCashFlow::internalRateOfReturn(growth.item->securityCashFlowsFromDate(lt::day(0), lt::day(800)));
    ASSERT_TRUE(growthRate);
    EXPECT_NEAR(growthRate->toDouble(), 0.10, 1e-9);
    // The period must end on day 92 because its end is exclusive and the sale falls on day 91. A
    // 5% gain in 91 days compounds to about 21.6% a year.
    const auto quick = lt::replay({{0, CashFlowType::Buy, "10", "-1000", "a"}, {91, CashFlowType::Sell, "-10", "1050", "s"}});
    const auto quickRate =
        ORVCAccountingPortfolioSecurityCashFlow::internalRateOfReturn(quick.item->securityCashFlowsFromDate(lt::day(0), lt::day(92)));
    ASSERT_TRUE(quickRate);
    EXPECT_NEAR(quickRate->toDouble(), std::pow(1.05, year / 91.0) - 1.0, 1e-9);

    // Flows that never change sign have no rate.
    const auto bought = lt::replay({{0, CashFlowType::Buy, "10", "-1000", "a"}});
    // A lone purchase is a single negative flow; an empty list likewise gives no rate.
    EXPECT_FALSE(
        ORVCAccountingPortfolioSecurityCashFlow::internalRateOfReturn(bought.item->securityCashFlowsFromDate(lt::day(0), lt::day(1))));
    EXPECT_FALSE(ORVCAccountingPortfolioSecurityCashFlow::internalRateOfReturn({}));
}

} // namespace
