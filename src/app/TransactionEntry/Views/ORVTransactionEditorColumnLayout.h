#pragma once
// The grid of seven columns on which every line of the transaction editor places its fields
// (category, memo, tags, decrease, increase, exchange rate, transaction amount), so that the
// amounts of all lines stand under one another. Computed afresh for each layout pass from the
// line's width; x values are measured from the left edge of that width.

struct ORVTransactionEditorColumn {
    double x = 0;
    double width = 0;
    double maxX() const { return x + width; }
};

struct ORVTransactionEditorColumnLayout {
    ORVTransactionEditorColumn categoryColumn;
    ORVTransactionEditorColumn memoColumn;
    ORVTransactionEditorColumn tagColumn;
    ORVTransactionEditorColumn decreaseColumn;
    ORVTransactionEditorColumn increaseColumn;
    ORVTransactionEditorColumn exchangeRateColumn; // width 0 without exchange-rate columns
    ORVTransactionEditorColumn transactionAmountColumn; // width 0 without exchange-rate columns
    // The vertical offset of fields in a line, and how much narrower title labels are than their column.
    double fieldInset = 0;
};

// Fills every value of `layout` for a line `width` points wide. The category column always
// starts at 23; the other values are whole numbers, each rounded on its own so that rounding
// never accumulates from one column into the next. No lower guard: the editor's minimum width
// keeps the text columns positive.
void ORVTransactionEditorCalculateColumnLayout(ORVTransactionEditorColumnLayout* layout, bool showsExchangeRates, double width);
