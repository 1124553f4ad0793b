/*
 * Turns one side's top-level rows into the items of a pie ring and words their tooltips.
 * chooseSlices colours the given rows in place and returns the same row objects, so the caller's
 * tree and the ring share them; only the merged slice is a new row. rowsBehindMergedSlice compares
 * that result with the full row list, and the size of its answer is the number toolTip takes for
 * the merged slice.
 */
#include "SpendingReports/Presenters/ORVCategorySpendingPieSlices.h"

#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QCoreApplication>

#include <algorithm>

namespace ORVCategorySpendingPieSlices {

QString colorName(bool expense, int rank)
{
    return QStringLiteral("piechart-%1%2-color").arg(expense ? QStringLiteral("expense") : QStringLiteral("income")).arg(rank);
}

QColor mergeColor(bool expense)
{
    return expense ? QColor::fromRgbF(250 / 255.0f, 239 / 255.0f, 237 / 255.0f)
                   : QColor::fromRgbF(237 / 255.0f, 250 / 255.0f, 241 / 255.0f);
}

QColor assetColor(const QString& name)
{
    return ORVMAssets::colorNamed(name).value_or(QColor(Qt::white));
}

QList<RowRef> chooseSlices(const QList<RowRef>& topLevelRows, bool expense, const ColorNamed& colorNamed)
{
    QList<RowRef> candidates;
    for (const RowRef& row : topLevelRows) {
        // Null rows, rows without a total and zero totals drop out here. Spending is negative: on
        // the expense side -120 is a candidate, while a category refunded to +15 is not and gets
        // no colour below.
        const auto total = row ? row->totalAmount() : std::nullopt;
        if (total && (expense ? total->sign() < 0 : total->sign() > 0))
            candidates.append(row);
    }
    // The largest first; equal totals keep the order they were met in.
    std::stable_sort(candidates.begin(), candidates.end(), [expense](const RowRef& a, const RowRef& b) {
        // The totals are dereferenced unchecked because the filter above admits only rows that
        // have one. For expenses the ascending order puts the largest spending first: -300, -120,
        // -5.
        return expense ? *a->totalAmount() < *b->totalAmount() : *a->totalAmount() > *b->totalAmount();
    });
    QList<RowRef> chosen;
    std::optional<orv::Decimal> leftOver;
    for (const RowRef& row : candidates) {
        if (chosen.size() < maximumChosenSlices) {
            chosen.append(row);
            // The row is appended before the rank is read, so the first one gets rank 1, not 0.
            row->setColor(colorNamed(colorName(expense, int(chosen.size()))), true);
            continue;
        }
        row->setColor(mergeColor(expense), true);
        // With eight expense candidates from -800 to -100 in steps of 100, the first six are
        // chosen and -200 and -100 add up to -300 here.
        leftOver = leftOver ? *leftOver + *row->totalAmount() : *row->totalAmount();
    }
    QList<RowRef> items;
    // Any leftover candidate makes the merged slice, whatever it is named: a single leftover
    // category called "Other..." is drawn through it too.
    if (leftOver) {
        // The merged row holds the sum as its own amount and is given no children, so the
        // categories it stands for can be had only through rowsBehindMergedSlice.
        auto merged = std::make_shared<Row>(mergedSliceID);
        merged->name = QCoreApplication::translate("text", "Other...");
        merged->amount = leftOver;
        merged->expense = expense;
        merged->color = mergeColor(expense);
        items.append(merged);
    }
    for (auto row = chosen.crbegin(); row != chosen.crend(); ++row)
        items.append(*row);
    return items;
}

bool isMergedSlice(const Row& row)
{
    return row.accountID == mergedSliceID;
}

QList<RowRef> rowsBehindMergedSlice(const QList<RowRef>& topLevelRows, const QList<RowRef>& items)
{
    QList<RowRef> behind;
    // Rows are matched as references, not by account ID, so items must come from chooseSlices over
    // these same row objects.
    for (const RowRef& row : topLevelRows)
        if (row && !items.contains(row))
            behind.append(row);
    return behind;
}

QString toolTip(const Row& item, qsizetype rowsBehindMergedSlice, const std::optional<orv::Decimal>& sideTotal,
                const AmountText& amountText)
{
    const QString name = !isMergedSlice(item) ? item.name
        : item.expense ? QCoreApplication::translate("text", "%1 Other Expense Categories").arg(rowsBehindMergedSlice)
                       : QCoreApplication::translate("text", "%1 Other Income Categories").arg(rowsBehindMergedSlice);
    const orv::Decimal shown = item.displayAmount().value_or(orv::Decimal());
    QStringList lines = {name, amountText ? amountText(shown) : shown.toString()};
    if (sideTotal && !sideTotal->isZero()) {
        // Built on the first call that needs it, then kept for the life of the program and shared
        // by later calls.
        static const ORVFPercentNumberFormatter* const percent = [] {
            auto* made = new ORVFPercentNumberFormatter;
            // One fraction digit always, and only one: "54.1%".
            made->setMinimumFractionDigits(1);
            made->setMaximumFractionDigits(1);
            return made;
        }();
        lines << percent->stringFromNumber(shown / *sideTotal);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ORVCategorySpendingPieSlices
