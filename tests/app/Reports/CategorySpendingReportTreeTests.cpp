// The category tree the spending consumers build from the calculation's calls: rows bottom-up with
// placeholder parents, moves to a new parent, flipped signs, the uncategorised rows' keys and
// names, tag rows once per tag set, and the filter of empty rows.
#include "Reports/Public/ORVCategorySpendingReportTree.h"

#include <gtest/gtest.h>

namespace spendingtreetest {

using Tree = ORVCategorySpendingReportTree;

// Amounts are parsed from decimal text and not taken from a double, so a figure such as 0.1 would
// be compared exactly.
orv::Decimal amountOf(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// A figure of the calculation.
ORVReportAmount figure(const char* text)
{
    // The second member stays value-initialised, as the tests here look at the amount alone.
    return {amountOf(text), {}};
}

// Writes a row as name, amount, slash, comparison amount, then its children in brackets by calling
// itself on each. An amount that is missing prints as "-", which keeps it apart from a real zero:
// "Uncategorized Income 0/-" has an amount of 0 and no comparison.
QString describe(const Tree::RowRef& row)
{
    QStringList children;
    for (const auto& child : row->children)
        children << describe(child);
    // All four texts go into a single arg call, so a "%1" inside a row's name would not be taken
    // for a placeholder.
    return QStringLiteral("%1 %2/%3%4")
        .arg(row->name, row->amount ? row->amount->toString() : QStringLiteral("-"),
             row->comparisonAmount ? row->comparisonAmount->toString() : QStringLiteral("-"),
             children.isEmpty() ? QString() : QStringLiteral(" [") + children.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

// Keeps the order of the rows, so a comparison with an expected list also checks their order.
QStringList describe(const QList<Tree::RowRef>& rows)
{
    QStringList shown;
    for (const auto& row : rows)
        shown << describe(row);
    return shown;
}

TEST(CategorySpendingReportTreeTests, RowsArriveBottomUpAndFormTheTree)
{
    Tree tree;
    // Children before parents, as the calculation sends them; the parents first as placeholders.
    tree.addDestinationAccount(QStringLiteral("water"), QStringLiteral("Water"), figure("30"), figure("0"), true,
                               QStringLiteral("utilities"), false);
    // The row for "utilities" already stands as the placeholder parent of "water". This call gives
    // it its name and amount and hangs it below "home", which becomes a placeholder in turn.
    tree.addDestinationAccount(QStringLiteral("utilities"), QStringLiteral("Utilities"), figure("20"), figure("30"), true,
                               QStringLiteral("home"), false);
    // A null parent key leaves the row at the top level.
    tree.addDestinationAccount(QStringLiteral("home"), QStringLiteral("Home"), figure("10"), figure("50"), true, QString(), false);
    // With neither key nor name, the expense flag picks the uncategorised row: true here, false
    // for the income call below.
    tree.addDestinationAccount(QString(), QString(), figure("25"), figure("0"), true, QString(), false);
    tree.addDestinationAccount(QStringLiteral("salary"), QStringLiteral("Salary"), figure("-3000"), figure("0"), false, QString(), false);
    // The last argument marks a comparison figure. It lands on the "salary" row that is already
    // there, so one row shows 3000/2900 and no second one appears.
    tree.addDestinationAccount(QStringLiteral("salary"), QStringLiteral("Salary"), figure("-2900"), figure("0"), false, QString(), true);
    // A reported zero still makes a row, which the filter at the end of the test then has
    // something to drop.
    tree.addDestinationAccount(QString(), QString(), figure("0"), figure("0"), false, QString(), false);
    EXPECT_EQ(describe(tree.topLevelRows()),
              (QStringList{"Home -10/- [Utilities -20/- [Water -30/-]]", "Uncategorized Expense -25/-", "Salary 3000/2900",
                           "Uncategorized Income 0/-"}))
        << "in the order first met, signs flipped, the comparison beside";
    EXPECT_EQ(tree.rowsByKey.value(ORVCategorySpendingReportUncategorizedExpenseKey)->name, QStringLiteral("Uncategorized Expense"));
    // The uncategorised rows are filed under constant keys of their own, while their account ID
    // stays null. Code that looks a row up must use the key.
    EXPECT_TRUE(tree.rowsByKey.value(ORVCategorySpendingReportUncategorizedIncomeKey)->accountID.isNull());
    // Home's own 10 and the 50 passed as its second figure make 60, which is also the sum of the
    // three rows, and the sign is flipped.
    EXPECT_EQ(tree.rowsByKey.value(QStringLiteral("home"))->totalAmount(), std::optional<orv::Decimal>(amountOf("-60")));

    // A category reported again under another parent moves there.
    tree.addDestinationAccount(QStringLiteral("water"), QStringLiteral("Water"), figure("30"), figure("0"), true, QStringLiteral("home"),
                               false);
    // Water now follows Utilities, which has lost its brackets, so no copy stays behind at the old
    // parent. Its amount is still -30: the second report replaces the first and does not add to
    // it.
    EXPECT_EQ(describe(tree.rowsByKey.value(QStringLiteral("home"))), "Home -10/- [Utilities -20/-, Water -30/-]");

    // The empty uncategorised income goes; a row with only a comparison amount would stay.
    EXPECT_EQ(describe(Tree::filterOutEmptyAccounts(tree.topLevelRows())),
              (QStringList{"Home -10/- [Utilities -20/-, Water -30/-]", "Uncategorized Expense -25/-", "Salary 3000/2900"}));
}

TEST(CategorySpendingReportTreeTests, TagRowsOncePerTagSetUnderAReportedCategory)
{
    Tree tree;
    tree.addDestinationAccount(QStringLiteral("groceries"), QStringLiteral("Groceries"), figure("100"), figure("0"), true, QString(),
                               false);
    // The amount goes in as 100 for an expense and is expected back as -100, flipped like the
    // amounts of the categories.
    EXPECT_TRUE(tree.addTag(QStringLiteral("Travel"), amountOf("100"), {QStringLiteral("travel")},
                            {QStringLiteral("l1"), QStringLiteral("l2")}, QStringLiteral("groceries"), true));
    // The repeat still returns true, because the category is known. Its list of line items is
    // empty, so the two IDs counted below show that the first row was left as it was.
    EXPECT_TRUE(tree.addTag(QStringLiteral("Travel"), amountOf("100"), {QStringLiteral("travel")}, {}, QStringLiteral("groceries"), true))
        << "the same tag set again adds nothing";
    EXPECT_TRUE(tree.addTag(QStringLiteral("Work"), std::nullopt, {QStringLiteral("work")}, {QStringLiteral("l2")},
                            QStringLiteral("groceries"), true));
    // False means that there is no row under that key to hold the tag. The tag itself was accepted
    // under "groceries" just before, so the category alone decides.
    EXPECT_FALSE(tree.addTag(QStringLiteral("Work"), amountOf("5"), {QStringLiteral("work")}, {}, QStringLiteral("unknown"), true));
    const auto& tags = *tree.rowsByKey.value(QStringLiteral("groceries"))->tagSummaries();
    // ASSERT ends the test here if the count is wrong, before at(0) and at(1) could read past the
    // end.
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags.at(0)->title, QStringLiteral("#Travel"));
    EXPECT_EQ(tags.at(0)->amount, std::optional<orv::Decimal>(amountOf("-100")));
    EXPECT_EQ(tags.at(0)->lineItemIDs.size(), 2);
    EXPECT_EQ(tags.at(1)->title, QStringLiteral("#Work"));
    // No amount must not turn into 0, which would read as a tag with nothing spent.
    EXPECT_FALSE(tags.at(1)->amount) << "an amount that could not be had stays none";
}

} // namespace spendingtreetest
