// The transaction's line-item merge and the security's latest-price merge, through the entity
// merge that calls them.

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include <gtest/gtest.h>

namespace {

// One line as a test writes it: identifier, amount (both amounts and the shares of its
// investment part), memo and cleared flag.
struct MergeTestLine {
    // The last two fields have defaults, so a row that is only about amounts can be written as
    // {"a", 10}. It then stands for an empty memo and a line that isn't cleared.
    const char* identifier;
    int amount;
    const char* memo = "";
    bool cleared = false;
};

std::shared_ptr<ORVCSyncAccountingTransaction> mergeTestTransaction(const std::vector<MergeTestLine>& lines)
{
    // The id and the title are the same in each version, so a merge of these transactions can
    // differ only in the line items.
    auto transaction = std::make_shared<ORVCSyncAccountingTransaction>(QStringLiteral("T-1"));
    transaction->setTitle(QStringLiteral("Groceries"));
    QVariantList items;
    for (const MergeTestLine& line : lines) {
        auto item = std::make_shared<ORVCSyncAccountingLineItem>();
        item->setIdentifier(QString::fromLatin1(line.identifier));
        item->setAccountAmount(orv::Decimal(line.amount));
        item->setTransacitonAmount(orv::Decimal(line.amount));
        // The shares repeat the amount of the line. If the merge took the amounts from one side
        // and the investment part from the other, the two numbers would no longer agree in the
        // result.
        auto security = std::make_shared<ORVCSyncAccountingSecurityLineItem>();
        security->setShares(orv::Decimal(line.amount));
        item->setSecurityLineItem(security);
        item->setMemo(QString::fromLatin1(line.memo));
        item->setCleared(line.cleared);
        items.append(ORVCSyncValue::fromObject(item));
    }
    transaction->setLineItems(items);
    return transaction;
}

// A row gives three versions of the line list, the preference passed to the merge and the
// resulting list, whose order counts as well.
struct LineMergeCase {
    const char* name;
    std::vector<MergeTestLine> base;
    std::vector<MergeTestLine> remote;
    std::vector<MergeTestLine> local;
    bool preferRemote;
    std::vector<MergeTestLine> expected;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const LineMergeCase& row, std::ostream* os)
{
    *os << row.name;
}

class SyncAccountingLineItemMerge : public testing::TestWithParam<LineMergeCase> {};

// Amounts have to stay consistent across the lines of a transaction, so they come from one version
// as a whole, while fields such as the memo and the cleared flag merge on their own. In
// LocalAmountRemoteCleared the result has the local amount 30 and the remote cleared flag.
TEST_P(SyncAccountingLineItemMerge, AmountsComeFromOneVersion)
{
    const LineMergeCase& row = GetParam();
    const auto base = mergeTestTransaction(row.base);
    const auto remote = mergeTestTransaction(row.remote);
    const auto local = mergeTestTransaction(row.local);
    orv::Error error;
    const auto merged = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(
        ORVCSyncEntity::syncObjectByMergingBase(base.get(), remote.get(), local.get(), row.preferRemote, &error));
    ASSERT_TRUE(merged) << qPrintable(error.debugDescription());
    const QVariantList lines = merged->lineItems();
    // The size is asserted first because the loop reads the merged list by the index of the
    // expected one. An added or lost line ends the test here.
    ASSERT_EQ(lines.size(), qsizetype(row.expected.size()));
    for (size_t i = 0; i < row.expected.size(); ++i) {
        const auto line = std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(lines.at(qsizetype(i))));
        ASSERT_TRUE(line);
        const MergeTestLine& want = row.expected[i];
        // Adds the line identifier to the failure messages of this pass, since the same checks run
        // for each line.
        SCOPED_TRACE(want.identifier);
        EXPECT_EQ(line->identifier(), QString::fromLatin1(want.identifier));
        EXPECT_EQ(line->accountAmount(), orv::Decimal(want.amount));
        EXPECT_EQ(line->transacitonAmount(), orv::Decimal(want.amount));
        ASSERT_TRUE(line->securityLineItem());
        EXPECT_EQ(line->securityLineItem()->shares(), orv::Decimal(want.amount));
        EXPECT_EQ(line->memo(), QString::fromLatin1(want.memo));
        EXPECT_EQ(line->cleared(), want.cleared);
    }
}

// If one side changed amounts, that side gives them whatever the preference. If both changed them
// on the same lines, the rows expect the remote amounts with either preference: a is 20, not 30,
// and b stays at the remote's 1. If both added a line, the list of the preferred side is taken, so
// r or l is kept, not both. A line added or removed by one side follows that side, even against a
// new order on the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncAccountingLineItemMerge,
    testing::Values(
        LineMergeCase{"LocalAddsRemoteEditsMemo",
                      {{"a", 10, "m"}},
                      {{"a", 10, "m2"}},
                      {{"a", 10, "m"}, {"b", 5, "n"}},
                      false,
                      {{"a", 10, "m2"}, {"b", 5, "n"}}},
        LineMergeCase{"LocalAddsRemoteEditsMemoPreferringRemote",
                      {{"a", 10, "m"}},
                      {{"a", 10, "m2"}},
                      {{"a", 10, "m"}, {"b", 5, "n"}},
                      true,
                      {{"a", 10, "m2"}, {"b", 5, "n"}}},
        LineMergeCase{"BothAddPreferringRemote", {{"a", 10}}, {{"a", 10}, {"r", 3}}, {{"a", 10}, {"l", 4}}, true, {{"a", 10}, {"r", 3}}},
        LineMergeCase{"BothAddPreferringLocal", {{"a", 10}}, {{"a", 10}, {"r", 3}}, {{"a", 10}, {"l", 4}}, false, {{"a", 10}, {"l", 4}}},
        LineMergeCase{
            "OnlyRemoteChangedAmounts", {{"a", 10}, {"b", 1}}, {{"a", 20}, {"b", 1}}, {{"a", 10}, {"b", 1}}, false, {{"a", 20}, {"b", 1}}},
        LineMergeCase{"BothChangedOneLinePreferringLocal",
                      {{"a", 10}, {"b", 1}},
                      {{"a", 20}, {"b", 1}},
                      {{"a", 30}, {"b", 2}},
                      false,
                      {{"a", 20}, {"b", 1}}},
        LineMergeCase{"BothChangedOneLinePreferringRemote", {{"a", 10}}, {{"a", 20}}, {{"a", 30}}, true, {{"a", 20}}},
        LineMergeCase{
            "OnlyLocalChangedAmounts", {{"a", 10}, {"b", 1}}, {{"a", 10}, {"b", 1}}, {{"a", 30}, {"b", 2}}, true, {{"a", 30}, {"b", 2}}},
        LineMergeCase{"LocalAmountRemoteCleared",
                      {{"a", 10, "m", false}},
                      {{"a", 10, "m", true}},
                      {{"a", 30, "m", false}},
                      false,
                      {{"a", 30, "m", true}}},
        LineMergeCase{"LocalAmountRemoteClearedAndAnnotated",
                      {{"a", 10, "m", false}, {"b", 1}},
                      {{"a", 10, "note", true}, {"b", 1}},
                      {{"a", 30, "m", false}, {"b", 1}},
                      true,
                      {{"a", 30, "note", true}, {"b", 1}}},
        LineMergeCase{"RemoteRemovesALine", {{"a", 10}, {"b", 1}}, {{"a", 10}}, {{"a", 10}, {"b", 1}}, false, {{"a", 10}}},
        // The same lines in another order are no change of the list: the one side that changed
        // an amount gives the amounts, and the remote order is taken.
        LineMergeCase{"LocalOrderOnlyRemoteChangedAmounts",
                      {{"c", -30}, {"g", 10}, {"d", 20}},
                      {{"c", -15}, {"g", 10}, {"d", 5}},
                      {{"c", -30}, {"d", 20}, {"g", 10}},
                      true,
                      {{"c", -15}, {"g", 10}, {"d", 5}}},
        LineMergeCase{"LocalOrderOnlyRemoteChangedAmountsPreferringLocal",
                      {{"c", -30}, {"g", 10}, {"d", 20}},
                      {{"c", -15}, {"d", 5}, {"g", 10}},
                      {{"c", -30}, {"d", 20}, {"g", 10}},
                      false,
                      {{"c", -15}, {"d", 5}, {"g", 10}}},
        LineMergeCase{"RemoteOrderOnlyLocalChangedAmounts",
                      {{"c", -30}, {"g", 10}, {"d", 20}},
                      {{"c", -30}, {"d", 20}, {"g", 10}},
                      {{"c", -15}, {"g", 10}, {"d", 5}},
                      true,
                      {{"c", -15}, {"d", 5}, {"g", 10}}},
        LineMergeCase{"BaseInAnotherOrderRemoteChangedAmounts",
                      {{"c", -30}, {"d", 20}, {"g", 10}},
                      {{"c", -15}, {"d", 5}, {"g", 10}},
                      {{"c", -30}, {"g", 10}, {"d", 20}},
                      true,
                      {{"c", -15}, {"d", 5}, {"g", 10}}},
        LineMergeCase{"LocalRemovesALineRemoteReorders",
                      {{"c", -30}, {"g", 10}, {"d", 20}},
                      {{"c", -30}, {"d", 20}, {"g", 10}},
                      {{"c", -20}, {"d", 20}},
                      true,
                      {{"c", -20}, {"d", 20}}}),
    [](const testing::TestParamInfo<LineMergeCase>& info) { return std::string(info.param.name); });

TEST(SyncAccountingLineItemMergeSides, AMissingListFollowsTheOtherSide)
{
    const auto base = mergeTestTransaction({{"a", 10}});
    const auto withLines = mergeTestTransaction({{"a", 10}, {"b", 2}});
    auto withoutLines = mergeTestTransaction({});
    // The field is removed, so the version has no list at all. An empty list would be something
    // else: a transaction whose lines were all deleted.
    withoutLines->clearValueForProperty(QStringLiteral("lineItems"));
    orv::Error error;
    // Runs the merge with the list missing on either side. The side that has one gives its two
    // lines a and b, so a missing list doesn't count as a deletion of line a from the base.
    for (bool remoteMissing : {true, false}) {
        const QVariant merged =
            ORVCSyncAccountingTransaction::mergedLineItems(base.get(), remoteMissing ? withoutLines.get() : withLines.get(),
                                                           remoteMissing ? withLines.get() : withoutLines.get(), false, &error);
        EXPECT_EQ(merged.toList().size(), 2) << "remote missing: " << remoteMissing;
    }
    // With no list on either side the answer is an invalid variant, although the base still has
    // line a. The base alone doesn't bring its lines back.
    EXPECT_FALSE(
        ORVCSyncAccountingTransaction::mergedLineItems(base.get(), withoutLines.get(), withoutLines.get(), false, &error).isValid());
}

// ---- Latest price

const orv::Date kMergeTestNow = orv::Date::fromSecondsSince1970(1710504000);
// Seconds in a day, which turns the day offsets of the price rows into time intervals: -7 becomes
// -604800 seconds.
constexpr double kMergeTestDay = 86400.0;

// A plain function because setMergeClock takes its address. It keeps the meaning of past and
// future in the rows independent of the day on which the tests run.
orv::Date mergeTestFixedNow()
{
    return kMergeTestNow;
}

std::shared_ptr<ORVCSyncAccountingSecurity> mergeTestSecurity(std::optional<double> daysFromNow, std::optional<int> close,
                                                              std::optional<int> open = std::nullopt)
{
    auto security = std::make_shared<ORVCSyncAccountingSecurity>(QStringLiteral("S-1"));
    security->setSymbol(QStringLiteral("ACME"));
    // The price object is attached even when it lacks a date or a close price. The rows about
    // unusable prices need a price that exists and is incomplete, not a security without one.
    auto price = std::make_shared<ORVCSyncAccountingSecurityPrice>();
    if (daysFromNow)
        price->setDate(kMergeTestNow.addingTimeInterval(*daysFromNow * kMergeTestDay));
    if (close)
        price->setClosePrice(orv::Decimal(*close));
    if (open)
        price->setOpenPrice(orv::Decimal(*open));
    security->setLatestSecurityPrice(price);
    return security;
}

// The days count from the fixed now, with negative numbers in the past. In the rows the local
// close is 1 and the remote close is 2 where they are given, so the expected close tells which
// side won.
struct PriceCase {
    const char* name;
    std::optional<double> localDays;
    std::optional<int> localClose;
    std::optional<double> remoteDays;
    std::optional<int> remoteClose;
    std::optional<int> expectedClose; // nothing: no price
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const PriceCase& row, std::ostream* os)
{
    *os << row.name;
}

class SyncAccountingLatestPrice : public testing::TestWithParam<PriceCase> {
protected:
    void SetUp() override { ORVCSyncAccountingSecurity::setMergeClock(&mergeTestFixedNow); }
    // The clock belongs to the class, not to an object, so it would stay in place for later tests
    // of the same process. It is taken out after each test, also after one that failed.
    void TearDown() override { ORVCSyncAccountingSecurity::setMergeClock(nullptr); }
};

TEST_P(SyncAccountingLatestPrice, PriceClosestToNowWins)
{
    const PriceCase& row = GetParam();
    // The base price is thirty days old, a date that no row uses, so each side that has a date
    // differs from the base.
    const auto base = mergeTestSecurity(-30, 1);
    const auto local = mergeTestSecurity(row.localDays, row.localClose);
    const auto remote = mergeTestSecurity(row.remoteDays, row.remoteClose);
    orv::Error error;
    // The choice depends on the dates alone, so both preferences must give the same price.
    for (bool preferRemote : {false, true}) {
        const auto merged = std::dynamic_pointer_cast<ORVCSyncAccountingSecurity>(
            ORVCSyncEntity::syncObjectByMergingBase(base.get(), remote.get(), local.get(), preferRemote, &error));
        ASSERT_TRUE(merged);
        const auto price = merged->latestSecurityPrice();
        if (!row.expectedClose) {
            EXPECT_FALSE(price);
            // When neither price can be used, the field has to be absent from the merged security,
            // not present with an empty price. The rest of the loop reads the price and is
            // skipped.
            EXPECT_FALSE(merged->hasValueForProperty(QStringLiteral("latestSecurityPrice")));
            continue;
        }
        ASSERT_TRUE(price);
        EXPECT_EQ(price->closePrice(), orv::Decimal(*row.expectedClose)) << "prefer remote: " << preferRemote;
    }
}

// A past price beats a future one, and on the same side of now the nearer one wins. A price dated
// exactly now counts as future, so in NowCountsAsFuture it loses to one that is seven days old. A
// price needs both a date and a close to take part: in LocalWithoutCloseLoses yesterday's price
// gives way to last week's.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncAccountingLatestPrice,
    testing::Values(PriceCase{"YesterdayBeatsTomorrow", -1, 1, 1, 2, 1}, PriceCase{"TomorrowLosesToYesterday", 1, 1, -1, 2, 2},
                    PriceCase{"YesterdayBeatsLastWeek", -7, 1, -1, 2, 2}, PriceCase{"LastWeekLosesToYesterday", -1, 1, -7, 2, 1},
                    PriceCase{"TomorrowBeatsNextWeek", 7, 1, 1, 2, 2}, PriceCase{"NextWeekLosesToTomorrow", 1, 1, 7, 2, 1},
                    PriceCase{"NowCountsAsFuture", 0, 1, -7, 2, 2}, PriceCase{"LocalWithoutCloseLoses", -1, std::nullopt, -7, 2, 2},
                    PriceCase{"RemoteWithoutDateLoses", -7, 1, std::nullopt, 2, 1},
                    PriceCase{"NeitherUsable", -1, std::nullopt, std::nullopt, 2, std::nullopt}),
    [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(SyncAccountingLatestPriceFields, EqualDatesMergeFieldByField)
{
    const auto base = mergeTestSecurity(-1, 10, 9);
    const auto remote = mergeTestSecurity(-1, 11, 9);
    const auto local = mergeTestSecurity(-1, 10, 8);
    orv::Error error;
    // With equal dates neither price wins as a whole, and each field takes the side that changed
    // it. The close goes from 10 to the remote's 11 and the open from 9 to the local 8. The time
    // is passed in here, so the test needs no clock of its own.
    const auto price =
        ORVCSyncAccountingSecurity::mergedLatestSecurityPrice(base.get(), remote.get(), local.get(), false, &error, kMergeTestNow);
    ASSERT_TRUE(price);
    EXPECT_EQ(price->closePrice(), orv::Decimal(11));
    EXPECT_EQ(price->openPrice(), orv::Decimal(8));
    // The answer is a copy: the sides keep their prices.
    EXPECT_EQ(local->latestSecurityPrice()->closePrice(), orv::Decimal(10));
}

} // namespace
