/*
 * Checks the column positions and widths that one layout function writes into a caller's struct
 * for a given total width and a rates flag. A table of exact expectations comes first, then tests
 * of single rules: empty rate columns, rounding, and the limits on amount widths. The tests share
 * only a helper that flattens a layout into number pairs, and each calculates into fresh structs.
 */
#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

struct ColumnLayoutCase {
    double width;
    bool rates;
    std::array<std::array<double, 2>, 7> columns;
};

std::array<std::array<double, 2>, 7> columnsOf(const ORVTransactionEditorColumnLayout& layout)
{
    const auto pair = [](const ORVTransactionEditorColumn& column) { return std::array<double, 2>{column.x, column.width}; };
    // The order must match the inner arrays of the case table, because the comparison goes by
    // position.
    return {pair(layout.categoryColumn),         pair(layout.memoColumn),     pair(layout.tagColumn),
            pair(layout.decreaseColumn),         pair(layout.increaseColumn), pair(layout.exchangeRateColumn),
            pair(layout.transactionAmountColumn)};
}

} // namespace

TEST(TransactionEditorColumnLayout, MatchesTheGridForCommonWidths)
{
    // At 580 without rates, taking off 78 of fixed space leaves 502, or 100.4 for each of five
    // columns. Memo then runs from 131.4 to 231.8, rounded to 131 and 232, so it is 101 wide
    // beside a category column of 100.
    const ColumnLayoutCase cases[] = {
        {580, false, {{{23, 100}, {131, 101}, {240, 100}, {361, 101}, {470, 100}, {570, 0}, {570, 0}}}},
        {580, true, {{{23, 68}, {99, 67}, {174, 68}, {263, 74}, {345, 74}, {427, 61}, {496, 74}}}},
        {800, false, {{{23, 144}, {175, 145}, {328, 144}, {493, 145}, {646, 144}, {790, 0}, {790, 0}}}},
        {800, true, {{{23, 108}, {139, 107}, {254, 108}, {383, 107}, {498, 108}, {614, 61}, {683, 107}}}},
        {1000, false, {{{23, 207}, {238, 208}, {454, 207}, {682, 150}, {840, 150}, {990, 0}, {990, 0}}}},
    };
    for (const auto& c : cases) {
        ORVTransactionEditorColumnLayout layout;
        ORVTransactionEditorCalculateColumnLayout(&layout, c.rates, c.width);
        EXPECT_EQ(columnsOf(layout), c.columns) << "width " << c.width << " rates " << c.rates;
        EXPECT_EQ(layout.fieldInset, 2);
    }
}

TEST(TransactionEditorColumnLayout, WithoutRatesTheRateColumnsAreEmptyAndStartWhereIncreaseEnds)
{
    // The widths lie on both sides of 828, where a fifth of the width less 78 reaches the 150 cap
    // on amounts.
    for (const double width : {580.0, 676.0, 733.0, 800.0, 1000.0, 1499.0}) {
        ORVTransactionEditorColumnLayout layout;
        ORVTransactionEditorCalculateColumnLayout(&layout, false, width);
        EXPECT_EQ(layout.exchangeRateColumn.width, 0) << width;
        EXPECT_EQ(layout.transactionAmountColumn.width, 0) << width;
        EXPECT_EQ(layout.exchangeRateColumn.x, layout.increaseColumn.maxX()) << width;
        EXPECT_EQ(layout.transactionAmountColumn.x, layout.increaseColumn.maxX()) << width;
    }
}

TEST(TransactionEditorColumnLayout, RoundingNeverAccumulates)
{
    // At 1000 points each text column is 207.33 wide: summed rounded widths would drift, the
    // stored positions follow the exact running position.
    ORVTransactionEditorColumnLayout layout;
    ORVTransactionEditorCalculateColumnLayout(&layout, false, 1000);
    // A fifth of 922 would be 184.4, so both amounts stop at 150 and three text columns share the
    // remaining 622.
    const double text = (1000.0 - 78 - 2 * 150) / 3;
    EXPECT_EQ(layout.memoColumn.x, std::round(23 + text + 8));
    EXPECT_EQ(layout.tagColumn.x, std::round(23 + 2 * text + 16));
    EXPECT_EQ(layout.decreaseColumn.x, std::round(23 + 3 * text + 37));
    // Every column ends where the exact position ends, rounded.
    EXPECT_EQ(layout.tagColumn.maxX(), std::round(23 + 3 * text + 16));
    EXPECT_EQ(layout.increaseColumn.maxX(), std::round(23 + 3 * text + 37 + 8 + 300));
}

TEST(TransactionEditorColumnLayout, AmountWidthIsCappedThenFloored)
{
    ORVTransactionEditorColumnLayout wide;
    ORVTransactionEditorCalculateColumnLayout(&wide, true, 2000);
    EXPECT_EQ(wide.decreaseColumn.width, 150);
    EXPECT_EQ(wide.transactionAmountColumn.width, 150);
    ORVTransactionEditorColumnLayout narrow;
    // A fifth of 300 - 78 is only 44.4, so the floor of 74 applies.
    ORVTransactionEditorCalculateColumnLayout(&narrow, false, 300);
    EXPECT_EQ(narrow.decreaseColumn.width, 74);
    EXPECT_EQ(narrow.categoryColumn.x, 23);
    // No lower guard: the text columns shrink below zero for very small widths.
    ORVTransactionEditorColumnLayout tiny;
    // With rates 155 is fixed and three amounts at the floor take 222, which leaves (200 - 155 -
    // 222) / 3 = -59 for each text column.
    ORVTransactionEditorCalculateColumnLayout(&tiny, true, 200);
    EXPECT_LT(tiny.memoColumn.width, 0);
}
