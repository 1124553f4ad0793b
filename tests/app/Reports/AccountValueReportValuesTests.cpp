// The net worth page's collection over the values of seven accounts as the account value
// calculation reports them (two checking accounts at 600 and 400, a card at −300, an investment
// account with cash 200 and holdings of 5,000, a house at 300,000, a lot at −50 and savings worth
// 1,100): the four tables and their totals, the pie rings with their shares and colours, sorting
// by column and the legend columns, with and without comparison values.
#include "Reports/Presenters/ORVAccountValueReportValues.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"

#include <gtest/gtest.h>

namespace {

// Amounts are built from text, so totals such as 302300 can be compared as exact decimal strings
// and not as rounded doubles.
orv::Decimal valuesDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// One row of input for both passes of valuesCollection. The amounts stay text so that the table
// can be constant data, and they become decimals only when an account is processed.
struct ValuesAccount {
    const char* id;
    const char* name;
    const char* cash;
    const char* market; // null: no holdings
    quint64 accountClass;
    // Never null in the table: an account with nothing to compare holds "0", because
    // valuesCollection converts this field without a check.
    const char* comparisonCash;
};

// The order of the rows matters as well as their amounts: accounts that tie in a sorted column are
// expected in this order. Changing an amount moves the totals, shares and sort orders written out
// in the tests below.
const ValuesAccount valuesAccounts[] = {
    {"c1", "First Checking", "600", nullptr, ORVCAccountClassChecking, "400"},
    {"c2", "Second Checking", "400", nullptr, ORVCAccountClassChecking, "0"},
    {"cc", "Card", "-300", nullptr, ORVCAccountClassCreditCard, "0"},
    {"br", "Brokerage", "200", "5000", ORVCAccountClassInvestment, "0"},
    {"ho", "House", "300000", nullptr, ORVCAccountClassRealEstate, "300000"},
    {"lo", "Lot", "-50", nullptr, ORVCAccountClassRealEstate, "0"},
    {"sa", "Euro Savings", "1100", nullptr, ORVCAccountClassSavings, "0"},
};

// Feeds every account once with its current values and, if asked, a second time with its
// comparison values. The last argument of processAccount tells the passes apart, and the id is the
// same in both.
ORVAccountValueReportCollection valuesCollection(bool withComparison)
{
    ORVAccountValueReportCollection collection;
    for (const auto& account : valuesAccounts) {
        const auto market = account.market ? std::optional(valuesDec(account.market)) : std::nullopt;
        // The sixth argument follows the sign of the cash, with zero counting as positive: the
        // house at 300000 passes true and the lot at -50 passes false, though both have the same
        // class.
        collection.processAccount(QString::fromUtf8(account.id), QString::fromUtf8(account.name), valuesDec(account.cash), market,
                                  account.accountClass, valuesDec(account.cash).sign() >= 0, account.market != nullptr, false);
    }
    // All comparison cash is zero or more, so this pass can give a plain true for the sign.
    // Brokerage passes holdings of zero here, not a missing value, which keeps it an account with
    // holdings in both passes.
    if (withComparison)
        for (const auto& account : valuesAccounts)
            collection.processAccount(QString::fromUtf8(account.id), QString::fromUtf8(account.name), valuesDec(account.comparisonCash),
                                      account.market ? std::optional(orv::Decimal()) : std::nullopt, account.accountClass, true,
                                      account.market != nullptr, true);
    return collection;
}

QString valuesNames(const QList<ORVAccountValueReportSourceAccountSummary>& accounts)
{
    QStringList names;
    for (const auto& summary : accounts)
        names << summary.name;
    return names.join(QStringLiteral(", "));
}

// Keeps a missing value apart from a zero one: an empty optional gives "none", a decimal of zero
// gives "0".
QString valuesText(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString() : QStringLiteral("none");
}

// Returns the first item of the class, or null if there is none. The pointer refers into the list
// passed in, so that list must outlive it and stay unmodified.
const ORVAccountValueReportPieChartItem* valuesItem(const QList<ORVAccountValueReportPieChartItem>& items, quint64 accountClass)
{
    for (const auto& item : items)
        if (item.accountClass == accountClass)
            return &item;
    return nullptr;
}

} // namespace

TEST(AccountValueReportValuesTests, FourTablesWithTheirTotalsAndTheNetAmount)
{
    const auto shown = valuesCollection(true).tables({});
    EXPECT_EQ(valuesNames(shown.cashAssetAccounts), QStringLiteral("House, Euro Savings, First Checking, Second Checking, Brokerage"))
        << "largest first; the house stands among the cash assets";
    // The order goes by signed value, so -50 comes before -300 although the card's debt is larger.
    EXPECT_EQ(valuesNames(shown.cashLiabilityAccounts), QStringLiteral("Lot, Card"));
    EXPECT_EQ(valuesNames(shown.securityAssetAccounts), QStringLiteral("Brokerage")) << "the investment account stands in two tables";
    EXPECT_TRUE(shown.securityLiabilityAccounts.isEmpty());
    // Cash assets are 300000 + 1100 + 600 + 400 + 200 = 302300. The holdings of 5000 raise assets
    // to 307300, and the liabilities of -350 are added with their sign, which leaves a net of
    // 306950. Comparison cash is 400 + 300000 = 300400.
    const struct {
        const char* name;
        std::optional<orv::Decimal> value;
        const char* expected;
    } totals[] = {
        {"cash assets", shown.totalCashAssets, "302300"},
        {"cash liabilities", shown.totalCashLiabilities, "-350"},
        {"security assets", shown.totalSecurityAssets, "5000"},
        {"security liabilities", shown.totalSecurityLiabilities, "0"},
        {"assets", shown.totalAssets, "307300"},
        {"liabilities", shown.totalLiabilities, "-350"},
        {"net", shown.netAmount, "306950"},
        {"comparison cash assets", shown.comparisonTotalCashAssets, "300400"},
        {"comparison cash liabilities", shown.comparisonTotalCashLiabilities, "0"},
        {"comparison security assets", shown.comparisonTotalSecurityAssets, "0"},
        {"comparison assets", shown.comparisonTotalAssets, "300400"},
        {"comparison liabilities", shown.comparisonTotalLiabilities, "0"},
        {"comparison net", shown.comparisonNetAmount, "300400"},
    };
    for (const auto& total : totals)
        EXPECT_EQ(valuesText(total.value), QString::fromUtf8(total.expected)) << total.name;
}

TEST(AccountValueReportValuesTests, WithoutComparisonValuesTheComparisonTotalsAreMissing)
{
    // Without the second pass the comparison totals must be empty optionals, not zeros, while the
    // current net amount stays the same.
    const auto shown = valuesCollection(false).tables({});
    EXPECT_EQ(valuesText(shown.comparisonTotalCashAssets), QStringLiteral("none"));
    EXPECT_EQ(valuesText(shown.comparisonNetAmount), QStringLiteral("none"));
    EXPECT_EQ(valuesText(shown.netAmount), QStringLiteral("306950"));
}

TEST(AccountValueReportValuesTests, PieItemsSumAClassOnEachSideWithTheirShares)
{
    const auto shown = valuesCollection(true).tables({});
    // Seven accounts give four asset items, for checking, investment, real estate and savings, and
    // two liability items, for credit card and real estate. Real estate stands on both sides, so a
    // lookup by class has to be given the right list.
    ASSERT_EQ(shown.pieChartAssets.size(), 4);
    ASSERT_EQ(shown.pieChartLiabilities.size(), 2);
    const auto* checking = valuesItem(shown.pieChartAssets, ORVCAccountClassChecking);
    const auto* investment = valuesItem(shown.pieChartAssets, ORVCAccountClassInvestment);
    const auto* house = valuesItem(shown.pieChartAssets, ORVCAccountClassRealEstate);
    const auto* card = valuesItem(shown.pieChartLiabilities, ORVCAccountClassCreditCard);
    const auto* lot = valuesItem(shown.pieChartLiabilities, ORVCAccountClassRealEstate);
    // Stops the test before a null result of valuesItem is dereferenced below.
    ASSERT_TRUE(checking && investment && house && card && lot);
    EXPECT_EQ(checking->name, QStringLiteral("Checking"));
    EXPECT_EQ(checking->amount.toString(), QStringLiteral("1000"));
    EXPECT_EQ(checking->accountIDs, (QSet<QString>{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(investment->amount.toString(), QStringLiteral("5200")) << "cash and holdings of one class";
    EXPECT_EQ(house->name, QStringLiteral("Real Estate"));
    EXPECT_EQ(card->name, QStringLiteral("Credit Card"));
    EXPECT_EQ(lot->amount.toString(), QStringLiteral("-50"));
    EXPECT_NEAR(checking->fractionalAmount, 1000.0 / 307300.0, 1e-12);
    // The share is taken within the item's own side, -300 of -350, and comes out positive at about
    // 0.857.
    EXPECT_NEAR(card->fractionalAmount, 300.0 / 350.0, 1e-12);
    double assets = 0;
    for (const auto& item : shown.pieChartAssets)
        assets += item.fractionalAmount;
    EXPECT_NEAR(assets, 1.0, 1e-12);
    // The palette in turn from its second colour.
    EXPECT_EQ(shown.pieChartAssets.first().colorName, QStringLiteral("piechart-income2-color"));
    EXPECT_EQ(shown.pieChartAssets.at(1).colorName, QStringLiteral("piechart-income3-color"));
    EXPECT_EQ(shown.pieChartLiabilities.first().colorName, QStringLiteral("piechart-expense2-color"));
    // Position 10 gives the first colour, which the items above skip by starting at the second.
    EXPECT_EQ(ORVAccountValueReportCollection::paletteColorName(true, 10), QStringLiteral("piechart-income1-color"));
}

TEST(AccountValueReportValuesTests, AnAccountAtZeroIsListedButAddsNothingToThePie)
{
    ORVAccountValueReportCollection collection;
    collection.processAccount(QStringLiteral("z"), QStringLiteral("Empty"), orv::Decimal(), std::nullopt, ORVCAccountClassChecking, true,
                              false, false);
    const auto shown = collection.tables({});
    EXPECT_EQ(valuesNames(shown.cashAssetAccounts), QStringLiteral("Empty"));
    EXPECT_TRUE(shown.pieChartAssets.isEmpty());
    EXPECT_TRUE(shown.pieChartLiabilities.isEmpty());
}

// The clicks form one sequence: each row starts from the sort the previous row left behind, so
// rows can't be reordered or removed on their own.
TEST(AccountValueReportValuesTests, AColumnClickedTwiceTurnsAndAnotherColumnSortsAscending)
{
    const auto collection = valuesCollection(true);
    ORVAccountValueReportSorts sorts;
    const struct {
        const char* clicked;
        bool ascending;
        const char* names;
    } clicks[] = {
        {"name", true, "Brokerage, Euro Savings, First Checking, House, Second Checking"},
        {"name", false, "Second Checking, House, First Checking, Euro Savings, Brokerage"},
        {"cashAmount", true, "Brokerage, Second Checking, First Checking, Euro Savings, House"},
        {"comparisonCashAmount", true, "Second Checking, Brokerage, Euro Savings, First Checking, House"},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.clicked);
        // The result is stored back so that the next click sees the current column and direction.
        // That is how the second click on "name" turns to descending.
        sorts.cashAssets = sorts.cashAssets.toggled(QString::fromUtf8(click.clicked));
        EXPECT_EQ(sorts.cashAssets.ascending, click.ascending);
        EXPECT_EQ(valuesNames(collection.tables(sorts).cashAssetAccounts), QString::fromUtf8(click.names));
    }
}

// The first column gets half the count rounded down and the second the rest, so five items split
// into 2 and 3, and a single item lands in the second column.
TEST(AccountValueReportValuesTests, TheLegendSplitsTheAssetItemsInTwoColumns)
{
    const struct {
        int count;
        qsizetype first;
        qsizetype second;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {4, 2, 2}, {5, 2, 3}};
    for (const auto& test : cases) {
        QList<ORVAccountValueReportPieChartItem> items(test.count);
        for (int index = 0; index < test.count; ++index)
            items[index].name = QString::number(index);
        const auto [first, second] = ORVAccountValueReportCollection::legendHalves(items);
        EXPECT_EQ(first.size(), test.first) << test.count;
        EXPECT_EQ(second.size(), test.second) << test.count;
        // An empty list has no last element to read. Otherwise the second column must end with the
        // last item of the input, for five items the one named "4", which shows that the tail was
        // not dropped.
        if (!second.isEmpty()) {
            EXPECT_EQ(second.last().name, QString::number(test.count - 1));
        }
    }
}

// The two periods fill different fields, so a period stored under the wrong pass would fail the
// equality checks.
TEST(AccountValueReportValuesTests, BarPeriodsAreKeptApartByPass)
{
    ORVAccountValueReportCollection collection;
    ORVAccountValueReportTimelineItem first;
    first.cashAsset = valuesDec("10");
    ORVAccountValueReportTimelineItem second;
    second.cashLiability = valuesDec("-5");
    collection.processBarPeriod(first, false);
    collection.processBarPeriod(second, true);
    // The sizes are asserted first because first() needs a list that is not empty.
    ASSERT_EQ(collection.timelineItems().size(), 1);
    ASSERT_EQ(collection.comparisonTimelineItems().size(), 1);
    EXPECT_EQ(collection.timelineItems().first(), first);
    EXPECT_EQ(collection.comparisonTimelineItems().first(), second);
}
