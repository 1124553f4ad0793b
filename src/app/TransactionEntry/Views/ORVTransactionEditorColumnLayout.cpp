/*
 * Shares out a line's width: margins, gaps and the rate column come off first, the amount columns
 * take equal shares within limits, and the three text columns split what is left. One unrounded
 * running position then passes from column to column, so the placing calls must stay in
 * left-to-right order.
 */
#include "TransactionEntry/Views/ORVTransactionEditorColumnLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ORVTransactionEditorColumnLeading = 23;
constexpr double ORVTransactionEditorColumnTextGap = 8;
constexpr double ORVTransactionEditorColumnAmountGap = 21;
constexpr double ORVTransactionEditorColumnExchangeRateWidth = 61;
constexpr double ORVTransactionEditorColumnMaxAmountWidth = 150;
constexpr double ORVTransactionEditorColumnMinAmountWidth = 74;

// Places a column at the running position and moves the position past it; only the stored
// values are rounded (std::round rounds halves away from zero).
ORVTransactionEditorColumn ORVTransactionEditorColumnPlace(double& position, double width)
{
    ORVTransactionEditorColumn column;
    column.x = std::round(position);
    // Measured from the rounded x, so the right edge is the true edge rounded: position 135.4 and
    // width 104.4 give x 135 and width 105, ending at 240 for 239.8.
    column.width = std::round(position + width - column.x);
    position += width;
    return column;
}

} // namespace

void ORVTransactionEditorCalculateColumnLayout(ORVTransactionEditorColumnLayout* layout, bool showsExchangeRates, double width)
{
    if (!layout)
        return;
    const double rates = showsExchangeRates ? 1 : 0;
    // Leading 23, trailing 10, the exchange-rate column and the trailing amount allowance.
    const double trailing = showsExchangeRates ? 61 : 45;
    // The 45 is the sum of the gaps added below (8 + 8 + 21 + 8) and 61 adds two rate gaps, so
    // changing a gap means changing these too.
    const double free = width - ORVTransactionEditorColumnLeading - 10 - rates * ORVTransactionEditorColumnExchangeRateWidth - trailing;
    double amount = free / (5 + rates);
    // Between the limits, text and amount columns come out equal: width 600 without rates leaves
    // 522, or 104.4 each. At width 1000 the amounts stop at 150 and the texts grow to 207.3.
    amount = std::min(amount, ORVTransactionEditorColumnMaxAmountWidth);
    amount = std::max(amount, ORVTransactionEditorColumnMinAmountWidth);
    const double text = (free - (2 + rates) * amount) / 3;
    const double rateGap = showsExchangeRates ? ORVTransactionEditorColumnTextGap : 0;

    double position = ORVTransactionEditorColumnLeading;
    layout->categoryColumn = ORVTransactionEditorColumnPlace(position, text);
    layout->categoryColumn.x = ORVTransactionEditorColumnLeading;
    position += ORVTransactionEditorColumnTextGap;
    layout->memoColumn = ORVTransactionEditorColumnPlace(position, text);
    position += ORVTransactionEditorColumnTextGap;
    layout->tagColumn = ORVTransactionEditorColumnPlace(position, text);
    position += ORVTransactionEditorColumnAmountGap;
    layout->decreaseColumn = ORVTransactionEditorColumnPlace(position, amount);
    position += ORVTransactionEditorColumnTextGap;
    layout->increaseColumn = ORVTransactionEditorColumnPlace(position, amount);
    position += rateGap;
    layout->exchangeRateColumn =
        ORVTransactionEditorColumnPlace(position, showsExchangeRates ? ORVTransactionEditorColumnExchangeRateWidth : 0);
    position += rateGap;
    layout->transactionAmountColumn = ORVTransactionEditorColumnPlace(position, showsExchangeRates ? amount : 0);
    layout->fieldInset = 2;
}
