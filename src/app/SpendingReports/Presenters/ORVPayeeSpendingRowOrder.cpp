/*
 * Sorts payee rows and category rows through one templated comparison, so both kinds answer the
 * same keys by the same rules. A sort first drops null rows, then orders the rest by the
 * descriptor's key and direction into a new list. Category sorting runs twice over: once for the
 * categories, then for the payees inside each of them.
 */
#include "SpendingReports/Presenters/ORVPayeeSpendingRowOrder.h"

#include <algorithm>

namespace {

using TitleComparison = ORVPayeeSpendingRowOrder::TitleComparison;

int payeeOrderCompareAmounts(const ORVReportAmount& left, const ORVReportAmount& right)
{
    // With a side unavailable the result is 0 or 1 minus 0 or 1: a missing left against a present
    // right gives 0 - 1 = -1, and two missing amounts tie at 0. A descending sort therefore puts
    // the unavailable amounts last.
    if (!left.amount || !right.amount)
        return int(bool(left.amount)) - int(bool(right.amount));
    return left.amount->compare(*right.amount);
}

template <typename Count>
int payeeOrderCompareCounts(Count left, Count right)
{
    // Compared rather than subtracted, because the rows' counts are unsigned: 2 - 5 would wrap to
    // a huge positive number.
    return left < right ? -1 : (left > right ? 1 : 0);
}

int payeeOrderCompareTitles(const QString& left, const QString& right, TitleComparison titles)
{
    // "cafe" and "Cafe" tie here and fall through to the case-sensitive comparison, which puts
    // "Cafe" first.
    if (titles == TitleComparison::IgnoringCase)
        if (const int order = QString::compare(left, right, Qt::CaseInsensitive))
            return order;
    return QString::compare(left, right, Qt::CaseSensitive);
}

// The comparison of two rows of either kind by the key: both kinds answer the same keys.
template <typename Row>
int payeeOrderCompare(const Row& left, const Row& right, const QString& key, TitleComparison titles)
{
    if (key == QLatin1String("title") || key == QLatin1String("name"))
        return payeeOrderCompareTitles(left.name(), right.name(), titles);
    if (key == QLatin1String("count"))
        return payeeOrderCompareCounts(left.count, right.count);
    if (key == QLatin1String("comparisonCount"))
        return payeeOrderCompareCounts(left.comparisonCount, right.comparisonCount);
    if (key == QLatin1String("comparisonAmount"))
        return payeeOrderCompareAmounts(left.comparisonAmount, right.comparisonAmount);
    // Reached for "amount" and also for a key not listed above, an empty one included.
    return payeeOrderCompareAmounts(left.amount, right.amount);
}

template <typename Ref>
QList<Ref> payeeOrderSorted(const QList<Ref>& rows, const ORVSpendingSortDescriptor& sort, TitleComparison titles)
{
    QList<Ref> sorted;
    // The comparison below dereferences its rows, so null ones must be gone before the sort.
    for (const Ref& row : rows)
        if (row)
            sorted.append(row);
    std::stable_sort(sorted.begin(), sorted.end(), [&sort, titles](const Ref& left, const Ref& right) {
        const int order = payeeOrderCompare(*left, *right, sort.key, titles);
        // Descending flips the test instead of reversing the result, so equal rows keep their
        // incoming order in both directions. Both tests are strict, as std::stable_sort requires.
        return sort.ascending ? order < 0 : order > 0;
    });
    return sorted;
}

} // namespace

namespace ORVPayeeSpendingRowOrder {

QList<ORVPayeeSpendingReportSummary::Ref> sortedPayees(const QList<ORVPayeeSpendingReportSummary::Ref>& payees,
                                                       const ORVSpendingSortDescriptor& sort, TitleComparison titles)
{
    return payeeOrderSorted(payees, sort, titles);
}

QList<ORVPayeeCategorySpendingSummary::Ref> sortedCategories(const QList<ORVPayeeCategorySpendingSummary::Ref>& categories,
                                                             const ORVSpendingSortDescriptor& sort)
{
    const QList<ORVPayeeCategorySpendingSummary::Ref> sorted = payeeOrderSorted(categories, sort, TitleComparison::IgnoringCase);
    // The call goes through the row pointers, so it acts on the category objects the caller's list
    // refers to and not on copies.
    for (const auto& category : sorted)
        category->addPayees(payeeOrderSorted(category->payees, sort, TitleComparison::IgnoringCase));
    return sorted;
}

} // namespace ORVPayeeSpendingRowOrder
