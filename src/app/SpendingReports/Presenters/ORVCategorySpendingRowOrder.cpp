/*
 * Orders category rows and payee rows by a sort key and a direction. Category rows are passed on
 * to the reports' shared row code, while payee rows are sorted here through three-way comparisons
 * whose sign is read according to the direction.
 */
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"

#include <algorithm>

namespace {

int rowOrderCompareAmounts(const std::optional<orv::Decimal>& left, const std::optional<orv::Decimal>& right)
{
    // A missing amount ranks below a present one: missing against 5 gives 0 - 1 = -1, and two
    // missing ones give 0.
    if (!left || !right)
        return int(bool(left)) - int(bool(right));
    return left->compare(*right);
}

int rowOrderCompareCounts(quint64 left, quint64 right)
{
    return left < right ? -1 : (left > right ? 1 : 0);
}

int rowOrderComparePayees(const ORVCategorySpendingDetailsPayeeItem& left, const ORVCategorySpendingDetailsPayeeItem& right,
                          const QString& key)
{
    if (key == QLatin1String("title"))
        return QString::compare(left.title, right.title, Qt::CaseSensitive);
    if (key == QLatin1String("count"))
        return rowOrderCompareCounts(left.count, right.count);
    if (key == QLatin1String("comparisonCount"))
        return rowOrderCompareCounts(left.comparisonCount, right.comparisonCount);
    if (key == QLatin1String("comparisonAmount"))
        return rowOrderCompareAmounts(left.comparisonAmount.amount, right.comparisonAmount.amount);
    // Also the fallback: a key that matches none of the tests above sorts by amount.
    return rowOrderCompareAmounts(left.amount.amount, right.amount.amount);
}

} // namespace

namespace ORVCategorySpendingRowOrder {

QList<RowRef> sortAndExpandAccounts(const QList<RowRef>& rows, const ORVSpendingSortDescriptor& sort, quint64 depth)
{
    return orvCategorySpendingReportVisibleRows(rows, sort.key, sort.ascending, depth);
}

QList<ORVCategorySpendingDetailsPayeeItem::Ref> sortedPayees(const QList<ORVCategorySpendingDetailsPayeeItem::Ref>& payees,
                                                             const ORVSpendingSortDescriptor& sort)
{
    QList<ORVCategorySpendingDetailsPayeeItem::Ref> sorted = payees;
    // Descending tests for order > 0 rather than negating the ascending test, so equal rows rank
    // neither way and keep their incoming order in both directions.
    std::stable_sort(sorted.begin(), sorted.end(), [&sort](const auto& left, const auto& right) {
        const int order = rowOrderComparePayees(*left, *right, sort.key);
        return sort.ascending ? order < 0 : order > 0;
    });
    return sorted;
}

} // namespace ORVCategorySpendingRowOrder
