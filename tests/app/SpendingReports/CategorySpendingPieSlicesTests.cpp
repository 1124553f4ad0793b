// The pie's rings: the six largest categories of a side by rank colour, one merged slice for any
// other candidate, the published order, the categories behind the merged slice, and rows that are
// no candidate.
#include "SpendingReports/Presenters/ORVCategorySpendingPieSlices.h"
#include "app/Support/AppTestHarness.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <gtest/gtest.h>

namespace spendingpietest {

namespace Pie = ORVCategorySpendingPieSlices;
using Row = Pie::Row;
using RowRef = Pie::RowRef;

// The lower-cased name serves as the ID, so rows in one test need distinct names. White marks a
// row that slice choosing has not coloured. The children's amount starts at zero and is not
// derived from the children, so a test that nests rows sets both.
RowRef row(const QString& name, int amount, bool expense = true)
{
    auto made = std::make_shared<Row>(name.toLower());
    made->name = name;
    made->amount = orv::Decimal(amount);
    made->childrenAmount = orv::Decimal(0);
    made->expense = expense;
    made->color = QColor(Qt::white);
    return made;
}

// Colour k of a side as the text "expense3".
QColor rankColor(const QString& name)
{
    // The rank is stored in the colour itself, in red for expenses and green for income: expense
    // rank 3 is (3, 0, 0). That lets describe() read the rank back as a number.
    static const QHash<QString, QColor> colors = [] {
        QHash<QString, QColor> table;
        for (int rank = 1; rank <= 10; ++rank) {
            table.insert(Pie::colorName(true, rank), QColor(rank, 0, 0));
            table.insert(Pie::colorName(false, rank), QColor(0, rank, 0));
        }
        return table;
    }();
    // An unknown name gives black, whose channels read 0, a rank that no expected list contains.
    return colors.value(name, QColor(Qt::black));
}

// Writes each row as name, total and colour, as in "C40 -40 6". The merge colour and white are
// tested before the channel is read, since white would otherwise appear as rank 255. The rows
// passed in need an amount.
QStringList describe(const QList<RowRef>& items)
{
    QStringList shown;
    for (const RowRef& item : items) {
        QString colour = item->color == Pie::mergeColor(item->expense) ? QStringLiteral("merge")
            : item->color == QColor(Qt::white)                         ? QStringLiteral("white")
                                               : QString::number(item->expense ? item->color.red() : item->color.green());
        shown << QStringLiteral("%1 %2 %3").arg(item->name, item->totalAmount()->toString(), colour);
    }
    return shown;
}

TEST(CategorySpendingPieSlicesTests, NineCategoriesGiveSixSlicesAndAMergedOnePublishedMergedFirst)
{
    QList<RowRef> rows;
    // The rows go in smallest first, so the ranks expected below cannot come from input order.
    for (int spending = 10; spending <= 90; spending += 10)
        rows << row(QStringLiteral("C%1").arg(spending), -spending);
    const QList<RowRef> items = Pie::chooseSlices(rows, true, rankColor);
    // C90 to C40 take ranks 1 to 6, and the rest add up to -10 - 20 - 30 = -60. The published
    // order is smallest spending first, except that the merged slice leads although C40 and C50
    // are smaller than it.
    EXPECT_EQ(describe(items),
              (QStringList{"Other... -60 merge", "C40 -40 6", "C50 -50 5", "C60 -60 4", "C70 -70 3", "C80 -80 2", "C90 -90 1"}));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(Pie::isMergedSlice(*items.first()));
    EXPECT_EQ(items.first()->accountID, QStringLiteral("OTHER_ID"));
    EXPECT_TRUE(items.first()->children.isEmpty());
    // The list holds shared pointers, so the merge colour seen here was put on the original rows
    // by chooseSlices(), which has to run first.
    EXPECT_EQ(describe(Pie::rowsBehindMergedSlice(rows, items)), (QStringList{"C10 -10 merge", "C20 -20 merge", "C30 -30 merge"}));
}

TEST(CategorySpendingPieSlicesTests, ASingleLeftoverMakesTheMergedSliceWhateverItsName)
{
    // The second name equals the label of the merged slice, which shows that the slice is not
    // recognised by its name.
    for (const QString& seventh : {QStringLiteral("Travel"), QStringLiteral("Other...")}) {
        SCOPED_TRACE(seventh.toStdString());
        QList<RowRef> rows;
        for (int spending = 20; spending <= 70; spending += 10)
            rows << row(QStringLiteral("C%1").arg(spending), -spending);
        // This is the seventh candidate and the smallest, so it alone is left over after the six
        // from -70 to -20.
        rows << row(seventh, -5);
        const QList<RowRef> items = Pie::chooseSlices(rows, true, rankColor);
        ASSERT_EQ(items.size(), 7);
        EXPECT_TRUE(Pie::isMergedSlice(*items.first()));
        EXPECT_EQ(items.first()->totalAmount(), std::optional<orv::Decimal>(orv::Decimal(-5))) << "its spending is drawn";
        EXPECT_EQ(describe(Pie::rowsBehindMergedSlice(rows, items)), QStringList{seventh + QStringLiteral(" -5 merge")});
    }
    // A category named "Other..." among the chosen is a category, not the merged slice.
    const QList<RowRef> few = {row(QStringLiteral("Other..."), -50), row(QStringLiteral("Food"), -20)};
    const QList<RowRef> items = Pie::chooseSlices(few, true, rankColor);
    EXPECT_EQ(describe(items), (QStringList{"Food -20 2", "Other... -50 1"}));
    for (const RowRef& item : items)
        EXPECT_FALSE(Pie::isMergedSlice(*item));
}

TEST(CategorySpendingPieSlicesTests, RowsOfTheOtherSignStayWhiteAndBehindTheMergedSlice)
{
    auto home = row(QStringLiteral("Home"), -10);
    // Home's total is its own -10 plus -50 from its children, which makes -60 and places it second
    // behind Food.
    home->childrenAmount = orv::Decimal(-50);
    auto utilities = row(QStringLiteral("Utilities"), -50);
    home->children << utilities;
    // Refunds is an expense row with a positive amount, so it is no candidate for a spending
    // slice.
    const QList<RowRef> rows = {home, row(QStringLiteral("Refunds"), 15), row(QStringLiteral("Food"), -100)};
    const QList<RowRef> items = Pie::chooseSlices(rows, true, rankColor);
    EXPECT_EQ(describe(items), (QStringList{"Home -60 2", "Food -100 1"})) << "six or fewer candidates: no merged slice";
    // utilities is the same object as the child inside Home, so the recolouring is visible through
    // this pointer.
    EXPECT_EQ(utilities->color, QColor(2, 0, 0)) << "the subtree takes its slice's colour";
    // Refunds is returned even though no merged slice exists: the result holds the rows that were
    // not chosen, and its white shows that it was never coloured.
    EXPECT_EQ(describe(Pie::rowsBehindMergedSlice(rows, items)), QStringList{"Refunds 15 white"});

    // The income ring: the largest income first, nothing for a report without income.
    const QList<RowRef> income = {row(QStringLiteral("Interest"), 15, false), row(QStringLiteral("Salary"), 3000, false)};
    // Rank and position run in opposite directions: Salary has rank 1 for its 3000 but is
    // published last.
    EXPECT_EQ(describe(Pie::chooseSlices(income, false, rankColor)), (QStringList{"Interest 15 2", "Salary 3000 1"}));
    EXPECT_TRUE(Pie::chooseSlices({}, false, rankColor).isEmpty());
}

TEST(CategorySpendingPieSlicesTests, TheRankColoursAreInTheChartColourTable)
{
    // The other tests use rankColor() in place of the chart colours, so only this one would notice
    // a rank name missing from the real table.
    apptest::AppHarness shell;
    for (const bool expense : {true, false})
        for (int rank = 1; rank <= Pie::maximumChosenSlices; ++rank)
            EXPECT_TRUE(ORVMAssets::colorNamed(Pie::colorName(expense, rank))) << Pie::colorName(expense, rank).toStdString();
}

TEST(CategorySpendingPieSlicesTests, TooltipsNameTheSliceItsAmountAndItsShare)
{
    const auto dollars = [](const orv::Decimal& amount) { return QStringLiteral("$%1").arg(amount.toString()); };
    auto home = row(QStringLiteral("Home"), -10);
    home->childrenAmount = orv::Decimal(-50);
    auto food = row(QStringLiteral("Food"), 0);
    food->childrenAmount = orv::Decimal(-100);
    const QList<RowRef> rows = {home, food, row(QStringLiteral("Uncategorized Expense"), -25)};
    // The total is the sum of the three rows, -60 - 100 - 25. The shares follow from it: 100 / 185
    // is 54.1%, 60 / 185 is 32.4% and 25 / 185 is 13.5%.
    const std::optional<orv::Decimal> total = orv::Decimal(-185);
    EXPECT_EQ(Pie::toolTip(*food, 0, total, dollars), QStringLiteral("Food\n$-100\n54.1%"));
    EXPECT_EQ(Pie::toolTip(*home, 0, total, dollars), QStringLiteral("Home\n$-60\n32.4%"));
    EXPECT_EQ(Pie::toolTip(*rows.at(2), 0, total, dollars), QStringLiteral("Uncategorized Expense\n$-25\n13.5%"));
    // Expanded, a category shows its own amount only; its slice keeps its full total.
    home->showChildren = true;
    // The share follows the amount shown, 10 / 185 or 5.4%, not the -60 that totalAmount() still
    // returns.
    EXPECT_EQ(Pie::toolTip(*home, 0, total, dollars), QStringLiteral("Home\n$-10\n5.4%"));
    EXPECT_EQ(home->totalAmount(), std::optional<orv::Decimal>(orv::Decimal(-60)));

    // The merged income slice counts the categories behind it.
    QList<RowRef> income;
    // Ten incomes from 100 to 1000 add up to 5500. The six largest are 500 to 1000, which leaves
    // 100 to 400 behind the merged slice, together 1000.
    for (int amount = 100; amount <= 1000; amount += 100)
        income << row(QStringLiteral("I%1").arg(amount), amount, false);
    const QList<RowRef> ring = Pie::chooseSlices(income, false, rankColor);
    ASSERT_GE(ring.size(), 1) << "the merged slice first";
    ASSERT_TRUE(Pie::isMergedSlice(*ring.first()));
    const qsizetype behind = Pie::rowsBehindMergedSlice(income, ring).size();
    EXPECT_EQ(behind, 4);
    // The count passed in replaces the slice's own name in the first line; 1000 / 5500 gives the
    // 18.2%.
    EXPECT_EQ(Pie::toolTip(*ring.first(), behind, orv::Decimal(5500), dollars), QStringLiteral("4 Other Income Categories\n$1000\n18.2%"));

    // Refunds cancelling the spending: no share to give.
    EXPECT_EQ(Pie::toolTip(*food, 0, orv::Decimal(0), dollars), QStringLiteral("Food\n$-100"));
    // A missing total is treated like a zero one: the percentage line is dropped and the name and
    // amount stay.
    EXPECT_EQ(Pie::toolTip(*food, 0, std::nullopt, dollars), QStringLiteral("Food\n$-100"));
}

} // namespace spendingpietest
