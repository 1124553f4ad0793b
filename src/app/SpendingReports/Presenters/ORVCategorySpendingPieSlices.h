#pragma once
// The two rings of the Income & Expense report's pie: the largest top-level expense categories
// inside, the largest income categories outside, at most six each by name and colour, and one
// merged slice ("Other...", id "OTHER_ID") for every other candidate of the side. A chosen
// category of rank k (1 the largest) and its whole subtree take the side's colour k
// ("piechart-expense<k>-color", "piechart-income<k>-color"); the other candidates and their
// subtrees take the side's merge colour; rows that are no candidate (a side's total of the other
// sign) keep their colour. Run on the calculation thread over rows no one else holds yet.
#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ORVCategorySpendingPieSlices {

using Row = ORVCategorySpendingReportDestinationAccountSummary;
using RowRef = Row::Ref;
// A colour of the chart colour table by name.
using ColorNamed = std::function<QColor(const QString& name)>;

inline const QString mergedSliceID = QStringLiteral("OTHER_ID");
constexpr int maximumChosenSlices = 6;

// "piechart-expense3-color", "piechart-income1-color".
QString colorName(bool expense, int rank);
QColor mergeColor(bool expense);
// The chart colour table's colour (white when it has none).
QColor assetColor(const QString& name);

// The ring's items in the order they are published: the merged slice first when any candidate
// was left over, then the chosen categories from the smallest to the largest.
QList<RowRef> chooseSlices(const QList<RowRef>& topLevelRows, bool expense, const ColorNamed& colorNamed = assetColor);
bool isMergedSlice(const Row& row);
// The categories behind the merged slice: the side's top-level rows that are not items of the
// ring (the leftover candidates and the rows that were never candidates).
QList<RowRef> rowsBehindMergedSlice(const QList<RowRef>& topLevelRows, const QList<RowRef>& items);

// An amount as the report's currency writes it.
using AmountText = std::function<QString(const orv::Decimal& amount)>;

// The tooltip of a ring's item: its name ("3 Other Expense Categories" for the merged slice, with
// the number of categories behind it), its shown amount, and its share of the side's total with
// one fraction digit ("54.1%"). Without a side total (none, or zero when refunds cancel
// the spending) the share cannot be had and the tooltip has the first two lines only.
QString toolTip(const Row& item, qsizetype rowsBehindMergedSlice, const std::optional<orv::Decimal>& sideTotal,
                const AmountText& amountText);

} // namespace ORVCategorySpendingPieSlices
