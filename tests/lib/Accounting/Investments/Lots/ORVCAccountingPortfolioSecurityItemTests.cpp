/*
 * Replays short lists of trades through the lot engine and checks the lots, gains and incomes that
 * result. A table of scenarios compares each replay with a one-line summary of its lots and the
 * total realized gain; separate tests then look at dates, holding periods, splits, incomes and
 * ordering. Signs carry meaning throughout: bought shares are positive and their cost negative,
 * sold shares are negative and their proceeds positive, so a gain is the plain sum of proceeds and
 * cost.
 */
#include "lib/Accounting/Investments/Lots/LotEngineTestSupport.h"

#include "platform/Calendar.h"

#include <gtest/gtest.h>

using namespace lotenginetest;

namespace {

// An unscoped enum, so that the values convert to the qint64 base type of a TradeSpec without a
// cast.
enum : qint64 {
    Buy = 100,
    Sell = 101,
    BuyToClose = 103,
    SellToOpen = 104,
    MoveIn = 210,
    MoveOut = 211,
    Split = 250,
    Dividend = 301,
    Interest = 304,
    NoIncome = 305,
    ReturnOfCapital = 310
};

// One replay and what it must leave behind. The name becomes part of the test's name, so it has to
// be unique and made of characters that GoogleTest accepts there.
struct SecurityItemScenario {
    const char* name;
    QList<TradeSpec> trades;
    bool infer;
    const char* lots; // summary() after the replay
    const char* realized; // realized gains over all time
};

// Each trade lists day, base type, shares, amount, key, cost basis method, income, distribution
// and chosen lots, in the order of TradeSpec. Method 1 sells the oldest lots first, as does 0; 2
// sells the newest first, and 3 sells the chosen lots and then the oldest. For any other method no
// lot is matched, and the sale opens a short lot.
std::vector<SecurityItemScenario> securityItemScenarios()
{
    // b1 costs 10 a share and b2 costs 20. Selling 15 shares for 300 brings 20 each, so only
    // shares from b1 make a gain: 10 of them give 100 when the oldest go first, 5 give 50 when the
    // newest do, and 7 give 70 when 8 are chosen from b2.
    const QList<TradeSpec> twoBuys = {{1, Buy, "10", "-100", "b1"}, {2, Buy, "10", "-200", "b2"}};
    // A chosen lot gives no more than it holds: of 8 asked from b1, 5 come from it and 3 from b2,
    // a gain of 50 plus 30. An overage opens a short lot without a gain, or with infer set counts
    // as bought for nothing, so its 50 of proceeds are all gain. A move out beyond the holding
    // opens a short lot even with infer set. Without an amount, moved shares leave at their own
    // cost and realize nothing. In the last entry 4 shares at 5.1 cost 20.4, so 23 realizes 2.6.
    return {
        {"SellOldestFirst", twoBuys + QList<TradeSpec>{{3, Sell, "-15", "300", "s", 1}}, false, "1:0/0[-10>200] 2:5/-100[-5>100]", "100"},
        {"SellWithoutMethodTakesOldestFirst", twoBuys + QList<TradeSpec>{{3, Sell, "-15", "300", "s", 0}}, false,
         "1:0/0[-10>200] 2:5/-100[-5>100]", "100"},
        {"SellNewestFirst", twoBuys + QList<TradeSpec>{{3, Sell, "-15", "300", "s", 2}}, false, "1:5/-50[-5>100] 2:0/0[-10>200]", "50"},
        {"SellSpecificLotsThenOldest", twoBuys + QList<TradeSpec>{{3, Sell, "-15", "300", "s", 3, nullptr, 1, {{dec("-8"), "b2"}}}}, false,
         "1:3/-30[-7>140] 2:2/-40[-8>160]", "70"},
        {"SpecificRecordAskingMoreThanTheLotHolds",
         {{1, Buy, "5", "-50", "b1"}, {2, Buy, "10", "-100", "b2"}, {3, Sell, "-8", "160", "s", 3, nullptr, 1, {{dec("-8"), "b1"}}}},
         false,
         "1:0/0[-5>100] 2:7/-70[-3>60]",
         "80"},
        {"SpecificRecordOfTheOtherSignIsSkipped",
         twoBuys + QList<TradeSpec>{{3, Sell, "-5", "100", "s", 3, nullptr, 1, {{dec("5"), "b2"}}}}, false, "1:5/-50[-5>100] 2:10/-200",
         "50"},
        {"UnknownMethodSellsShort", twoBuys + QList<TradeSpec>{{3, Sell, "-5", "100", "s", 7}}, false, "1:10/-100 2:10/-200 3:-5/100", "0"},
        {"SameDayBuysSellTheLaterReplayFirst",
         {{1, Buy, "10", "-100", "b1"}, {1, Buy, "10", "-200", "b2"}, {2, Sell, "-5", "100", "s", 1}},
         false,
         "1:5/-100[-5>100] 1:10/-100",
         "0"},
        {"SameDayBuysNewestFirstSellsTheEarlierReplay",
         {{1, Buy, "10", "-100", "b1"}, {1, Buy, "10", "-200", "b2"}, {2, Sell, "-5", "100", "s", 2}},
         false,
         "1:10/-200 1:5/-50[-5>100]",
         "50"},
        {"ShortSaleOfTheOverage", {{1, Buy, "10", "-100", "b1"}, {2, Sell, "-15", "150", "s"}}, false, "1:0/0[-10>100] 2:-5/50", "0"},
        {"InferredZeroCostPurchaseOfTheOverage",
         {{1, Buy, "10", "-100", "b1"}, {2, Sell, "-15", "150", "s"}},
         true,
         "1:0/0[-10>100] 2:0/0[-5>50]",
         "50"},
        {"BuyToCloseAShortLotAtALoss",
         {{1, SellToOpen, "-10", "100", "o"}, {2, BuyToClose, "10", "-120", "c"}},
         false,
         "1:0/0[10>-120]",
         "-20"},
        {"SplitSpreadsTheRemainderOnTheLastLot",
         {{1, Buy, "1", "-10", "b1"}, {2, Buy, "1", "-10", "b2"}, {3, Buy, "1", "-10", "b3"}, {4, Split, "10", nullptr, "x"}},
         false,
         "1:4.3333333333/-10 2:4.3333333333/-10 3:4.3333333334/-10",
         "0"},
        {"SplitWithoutSharesOpensALotAtNoCost", {{1, Split, "10", nullptr, "x"}}, false, "1:10/0", "0"},
        {"MoveOutWithoutAmountLeavesAtOwnCost",
         {{1, Buy, "10", "-100", "b1"}, {2, MoveOut, "-5", nullptr, "m"}},
         false,
         "1:5/-50[-5>50]",
         "0"},
        {"MoveOutWithAmountRealizesAtThatPrice",
         {{1, Buy, "10", "-100", "b1"}, {2, MoveOut, "-5", "80", "m"}},
         false,
         "1:5/-50[-5>80]",
         "30"},
        {"MoveOutBeyondTheHoldingOpensAShortLotAtNoCost",
         {{1, Buy, "10", "-100", "b1"}, {2, MoveOut, "-15", nullptr, "m"}},
         true,
         "1:0/0[-10>100] 2:-5/0",
         "0"},
        {"MoveInWithoutAmountOpensALotAtNoCost", {{1, MoveIn, "10", nullptr, "m"}}, false, "1:10/0", "0"},
        {"ReturnOfCapitalSpreadsOverTheLots",
         {{1, Buy, "10", "-100", "b1"}, {2, Buy, "20", "-300", "b2"}, {3, ReturnOfCapital, nullptr, nullptr, "r", 0, "30"}},
         false,
         "1:10/-90 2:20/-280",
         "0"},
        {"ReturnOfCapitalWithoutSharesRecordsNothing", {{3, ReturnOfCapital, nullptr, nullptr, "r", 0, "30"}}, false, "", "0"},
        {"ReinvestedDividendOpensALot", {{1, Dividend, "2", "-20", "d", 0, "20", 3}}, false, "1:2/-20", "0"},
        {"BuyOfZeroSharesChangesNothing", {{1, Buy, "0", "-20", "b"}}, false, "", "0"},
        {"IncomeOfAnUnknownTypeChangesNothing", {{1, NoIncome, "2", "-20", "d", 0, "20", 3}}, false, "", "0"},
        {"WorkedExample", {{1, Buy, "10", "-51", "b1"}, {2, Sell, "-4", "23", "s"}}, false, "1:6/-30.6[-4>23]", "2.6"},
    };
}

class SecurityItemScenarios : public testing::TestWithParam<SecurityItemScenario> {};

TEST_P(SecurityItemScenarios, ReplayIntoLotsAndGains)
{
    const auto& scenario = GetParam();
    // The whole Replay is kept, not just the item, because the portfolio must outlive the calls on
    // it.
    const auto replayed = replay(scenario.trades, scenario.infer);
    EXPECT_EQ(summary(*replayed.item).toStdString(), scenario.lots);
    // No calendar is needed here, since there are no holding period bounds to work out.
    EXPECT_EQ(replayed.item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr)
                  .toString()
                  .toStdString(),
              scenario.realized);
}

// Names the cases after their scenarios, so a failure shows which replay broke and not just its
// index.
INSTANTIATE_TEST_SUITE_P(LotEngine, SecurityItemScenarios, testing::ValuesIn(securityItemScenarios()),
                         [](const testing::TestParamInfo<SecurityItemScenario>& info) { return std::string(info.param.name); });

// Ten shares over three equal lots do not divide evenly. Each share of the split is rounded to ten
// places and the last lot takes what remains, so nothing is lost.
TEST(SecurityItem, SplitAdjustmentsRoundToTenPlacesAndAddUpToTheSplit)
{
    const auto replayed =
        replay({{1, Buy, "1", "-10", "b1"}, {2, Buy, "1", "-10", "b2"}, {3, Buy, "1", "-10", "b3"}, {4, Split, "10", nullptr, "x"}});
    QStringList adjustments;
    orv::Decimal total;
    // The lots come in date order, which puts the larger adjustment at the end of the list.
    for (const auto& lot : replayed.item->lots())
        for (const auto& item : lot->splits()) {
            const auto adjustment = *static_cast<const ORVCAccountingPortfolioSecurityLotSplit&>(*item).shareAdjustment();
            adjustments.append(adjustment.toString());
            total = total + adjustment;
        }
    EXPECT_EQ(adjustments, QStringList({"3.3333333333", "3.3333333333", "3.3333333334"}));
    // Compared exactly: twice 3.3333333333 plus 3.3333333334 is 10.
    EXPECT_EQ(total, dec("10"));
}

TEST(SecurityItem, SaleAfterASplitTakesTheSplitUnitCost)
{
    // 2-for-1 on 10 shares costing -100: the per-share cost halves to -5.
    const auto replayed = replay({{1, Buy, "10", "-100", "b1"}, {2, Split, "10", nullptr, "x"}, {3, Sell, "-4", "40", "s"}});
    // The sale's cost basis is positive, against the negative cost of the lot: 4 shares at 5 are
    // 20. That leaves 20 - 4 = 16 shares and -100 + 20 = -80 of cost.
    const auto lot = replayed.item->lots().first();
    const auto& sale = static_cast<const ORVCAccountingPortfolioSecurityLotSale&>(*lot->sales().first());
    EXPECT_EQ(sale.costBasis(), dec("20"));
    EXPECT_EQ(lot->numberOfSharesOnDate(std::nullopt, false), dec("16"));
    EXPECT_EQ(lot->costBasisOnDate(std::nullopt, false), dec("-80"));
}

// Returned capital lowers the cost of the lot before the later sale takes its part. The 30 reduces
// -100 to -70, or 7 a share, so the 5 shares sold cost 35 and 35 stays with the rest.
TEST(SecurityItem, SaleAfterAReturnOfCapitalTakesTheReducedCost)
{
    const auto replayed =
        replay({{1, Buy, "10", "-100", "b1"}, {2, ReturnOfCapital, nullptr, nullptr, "r", 0, "30"}, {3, Sell, "-5", "60", "s"}});
    const auto lot = replayed.item->lots().first();
    EXPECT_EQ(static_cast<const ORVCAccountingPortfolioSecurityLotSale&>(*lot->sales().first()).costBasis(), dec("35"));
    // The flag decides whether events on the date itself count: without them the return of capital
    // on day 2 is not yet seen, with them it is.
    EXPECT_EQ(lot->costBasisOnDate(day(2), false), dec("-100"));
    EXPECT_EQ(lot->costBasisOnDate(day(2), true), dec("-70"));
    EXPECT_EQ(lot->costBasisOnDate(std::nullopt, false), dec("-35"));
}

// The flag includes or leaves out the trades of the date asked for, for buys and sells alike. On
// day 7 there are still 10 shares before the sale of that day and 6 after it.
TEST(SecurityItem, SharesCountByDateAndInclusion)
{
    const auto replayed = replay({{5, Buy, "10", "-100", "b1"}, {7, Sell, "-4", "48", "s"}});
    const auto& item = *replayed.item;
    EXPECT_EQ(item.numberOfSharesOnDate(day(5), false), dec("0"));
    EXPECT_EQ(item.numberOfSharesOnDate(day(5), true), dec("10"));
    EXPECT_EQ(item.numberOfSharesOnDate(day(7), false), dec("10"));
    EXPECT_EQ(item.numberOfSharesOnDate(day(7), true), dec("6"));
    // A lot is not open on its own purchase day unless that day is included.
    EXPECT_EQ(item.openLotsOnDate(day(5), false).size(), 0);
    EXPECT_EQ(item.openLotsOnDate(day(6), false).size(), 1);
    // Without a date everything counts: 6 shares are left at 10 each.
    EXPECT_EQ(item.costBasisOnDate(std::nullopt, false), dec("-60"));
}

TEST(SecurityItem, RealizedAndUnrealizedGainsSplitByHoldingPeriod)
{
    // The calendar is needed to add the holding period to a date, since a year has no fixed number
    // of days.
    orv::Calendar calendar(QStringLiteral("UTC"));
    orv::DateComponents minusOneYear;
    minusOneYear.year = -1;
    // Lot a is held more than a year at the sale, lot b less.
    const auto replayed = replay({{0, Buy, "10", "-100", "a"}, {400, Buy, "10", "-200", "b"}, {500, Sell, "-20", "600", "s"}});
    const auto& item = *replayed.item;
    // The third argument keeps lots bought before the sale date plus that offset, the fourth those
    // bought on or after it. Both lots sell for 300: a cost 100 and gains 200, b cost 200 and
    // gains 100. Together the two halves make the 300 of the call without bounds.
    EXPECT_EQ(item.realizedCapitalGainsFromDate(std::nullopt, std::nullopt, minusOneYear, std::nullopt, &calendar), dec("200"));
    EXPECT_EQ(item.realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, minusOneYear, &calendar), dec("100"));
    EXPECT_EQ(item.realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, &calendar), dec("300"));
    // The window [from, to) of sale dates.
    EXPECT_EQ(item.realizedCapitalGainsFromDate(day(501), std::nullopt, std::nullopt, std::nullopt, &calendar), dec("0"));
    // The sale falls on day 500, which counts as the start of a window but not as its end.
    EXPECT_EQ(item.realizedCapitalGainsFromDate(day(500), day(501), std::nullopt, std::nullopt, &calendar), dec("300"));
    EXPECT_EQ(item.realizedCapitalGainsFromDate(std::nullopt, day(500), std::nullopt, std::nullopt, &calendar), dec("0"));

    const auto held = replay({{0, Buy, "10", "-100", "a"}, {400, Buy, "10", "-200", "b"}});
    // Nothing is sold here; the holding period is measured back from the date asked for. At 25 a
    // share each lot is worth 250, which gives 150 for a and 50 for b.
    EXPECT_EQ(*held.item->unrealizedCapitalGainsOnDate(day(500), dec("25"), minusOneYear, std::nullopt, &calendar), dec("150"));
    EXPECT_EQ(*held.item->unrealizedCapitalGainsOnDate(day(500), dec("25"), std::nullopt, minusOneYear, &calendar), dec("50"));
    // Without a price there is no answer, which differs from a gain of zero.
    EXPECT_FALSE(held.item->unrealizedCapitalGainsOnDate(day(500), std::nullopt, std::nullopt, std::nullopt, &calendar));
}

// The purchase on day 9 lies exactly one day before the sale on day 10, so it sits right on the
// bound. One of the two bounds has to take it and the other must not, or a gain would be counted
// twice or not at all.
TEST(SecurityItem, HoldingPeriodBoundsAreHalfOpen)
{
    orv::Calendar calendar(QStringLiteral("UTC"));
    orv::DateComponents minusOneDay;
    minusOneDay.day = -1;
    const auto replayed = replay({{9, Buy, "10", "-100", "a"}, {10, Sell, "-10", "150", "s"}});
    // Bought exactly on sale date + B: outside the end bound; exactly on sale date + A: inside.
    EXPECT_EQ(replayed.item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, minusOneDay, std::nullopt, &calendar), dec("0"));
    EXPECT_EQ(replayed.item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, minusOneDay, &calendar), dec("50"));
    // A lot bought on the window's end contributes nothing.
    EXPECT_EQ(replayed.item->lots().first()->realizedCapitalGainsFromDate(std::nullopt, day(9), std::nullopt, std::nullopt, &calendar),
              dec("0"));
}

// Incomes are filtered by income type, distribution type and a window of dates, and 0 for either
// type stands for no restriction.
TEST(SecurityItem, IncomesByTypeDistributionAndWindow)
{
    const auto replayed = replay({
        {1, Dividend, nullptr, nullptr, "d1", 0, "20", 1},
        {2, Dividend, "2", "-30", "d2", 0, "30", 3},
        {3, Interest, nullptr, nullptr, "i1", 0, "5", 1},
        {4, Dividend, nullptr, nullptr, "d3", 0, nullptr, 1},
    });
    const auto& item = *replayed.item;
    // The dividend without an amount is still recorded as an income and adds nothing to the sums.
    EXPECT_EQ(item.incomes().size(), 4);
    // Dividends of 20 and 30 make 50. Only the 30 has distribution type 3, and the interest of 5
    // brings the sum of all types to 55.
    EXPECT_EQ(item.securityIncomeType(1, 0, std::nullopt, std::nullopt), dec("50"));
    EXPECT_EQ(item.securityIncomeType(1, 3, std::nullopt, std::nullopt), dec("30"));
    EXPECT_EQ(item.securityIncomeType(0, 0, std::nullopt, std::nullopt), dec("55"));
    // The window takes day 2 and leaves out day 3, so the interest is not in it.
    EXPECT_EQ(item.securityIncomeType(0, 0, day(2), day(3)), dec("30"));
    EXPECT_EQ(item.securityIncomeType(2, 0, std::nullopt, std::nullopt), dec("5"));
    // The reinvested dividend bought its shares as a lot of their own.
    EXPECT_EQ(summary(item).toStdString(), "2:2/-30");
}

// The lot keyed same was added after late on the same day, and stands before it. The scenarios
// with buys on one day rest on this order, as it decides which lot counts as the oldest.
TEST(SecurityItem, LotsAndIncomesStandInDateOrderLastAddedFirstAmongEquals)
{
    const auto replayed = replay({{5, Buy, "1", "-1", "late"}, {1, Buy, "2", "-2", "early"}, {5, Buy, "3", "-3", "same"}});
    QStringList keys;
    for (const auto& lot : replayed.item->lots())
        keys.append(lot->lineItemKey());
    EXPECT_EQ(keys, QStringList({"early", "same", "late"}));
    EXPECT_EQ(replayed.item->lotForLineItem(QStringLiteral("same")), replayed.item->lots()[1]);
    EXPECT_FALSE(replayed.item->lotForLineItem(QString()));
}

// Items within a lot are sorted by date too, but among equal dates the first added stays first,
// the reverse of the rule for lots.
TEST(SecurityItem, LotItemsOfEqualDateKeepTheirOrder)
{
    const auto replayed = replay({{1, Buy, "10", "-100", "a"}});
    const auto lot = replayed.item->lots().first();
    const auto first = std::make_shared<ORVCAccountingPortfolioSecurityLotSale>(day(5), lot);
    const auto second = std::make_shared<ORVCAccountingPortfolioSecurityLotSplit>(day(5), lot);
    const auto earliest = std::make_shared<ORVCAccountingPortfolioSecurityLotReturnOfCapital>(day(2), lot);
    lot->addItem(first);
    lot->addItem(second);
    // Added last but dated day 2, so it moves ahead of both items of day 5.
    lot->addItem(earliest);
    ASSERT_EQ(lot->lotItems().size(), 3);
    EXPECT_EQ(lot->lotItems()[0], earliest);
    EXPECT_EQ(lot->lotItems()[1], first);
    EXPECT_EQ(lot->lotItems()[2], second);
    // Each kind has its own list, drawn from the same items.
    EXPECT_EQ(lot->sales().size(), 1);
    EXPECT_EQ(lot->splits().size(), 1);
    EXPECT_EQ(lot->returnOfCapitalItems().size(), 1);
}

TEST(SecurityItem, ASplitThatRemovesEveryShareNeverDividesByZero)
{
    // The split leaves the lot with no shares: later questions answer zero cost per share
    // instead of dividing by zero.
    const auto replayed =
        replay({{1, Buy, "10", "-100", "a"}, {2, Split, "-10", nullptr, "x"}, {3, Buy, "5", "-50", "b"}, {4, Sell, "-5", "60", "s"}});
    // The emptied lot keeps its cost of -100 and is passed over by the sale, which takes its 5
    // shares from the later lot.
    EXPECT_EQ(summary(*replayed.item).toStdString(), "1:0/-100 3:0/0[-5>60]");
    // The gain is 60 less the 50 paid for the later lot. The cost left on the emptied lot is not
    // realized as a loss.
    EXPECT_EQ(replayed.item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr), dec("10"));
    // A sale recorded after such a split is attributed nothing rather than a division by zero.
    const auto emptied = replayed.item->lots().first();
    const auto late = std::make_shared<ORVCAccountingPortfolioSecurityLotSale>(day(5), emptied);
    late->setNumberOfSoldShares(dec("-1"));
    emptied->addSale(late);
    EXPECT_EQ(late->costBasis(), dec("0"));
}

// Base types that stand for no income answer 0. That covers 305 and 309 within the range, as well
// as a buy and 311 just past its end.
TEST(SecurityItem, PortfolioIncomeTypesByBaseType)
{
    const QList<std::pair<qint64, qint32>> table = {{300, 6}, {301, 1}, {302, 4}, {303, 5}, {304, 2},
                                                    {305, 0}, {309, 0}, {310, 3}, {100, 0}, {311, 0}};
    // The base type is added to the message, so a failure names the row of the table.
    for (const auto& [baseType, incomeType] : table)
        EXPECT_EQ(orvcPortfoliSecurityIncomeType(baseType), incomeType) << baseType;
}

// The start belongs to the window and the end does not, so adjoining windows never share a date.
// An absent bound leaves that side open.
TEST(SecurityItem, DateWindowIsHalfOpen)
{
    EXPECT_TRUE(ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(day(1), day(1), day(2)));
    EXPECT_FALSE(ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(day(2), day(1), day(2)));
    EXPECT_FALSE(ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(day(0), day(1), std::nullopt));
    EXPECT_TRUE(ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(day(0), std::nullopt, std::nullopt));
}

} // namespace
