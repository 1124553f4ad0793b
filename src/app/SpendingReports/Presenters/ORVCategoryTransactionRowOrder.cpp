/*
 * Turns a click on a column into a new sort order and applies an order to rows. toggled puts the
 * clicked key in front of the current ones and trims the list; sortRows goes through the keys
 * until one tells two rows apart. The comparison helpers work in ascending terms only and leave
 * the direction to sortRows.
 */
#include "SpendingReports/Presenters/ORVCategoryTransactionRowOrder.h"

#include <algorithm>

namespace {

constexpr qsizetype categoryTransactionSortKeyLimit = 3;

template <typename T>
int categoryTransactionCompareOptional(const std::optional<T>& left, const std::optional<T>& right)
{
    // With a value missing, the presence flags decide: missing against present gives 0 - 1 = -1,
    // and two missing values give 0.
    if (!left || !right)
        return int(bool(left)) - int(bool(right));
    if (*left < *right)
        return -1;
    return *right < *left ? 1 : 0;
}

int categoryTransactionCompareText(const QString& left, const QString& right)
{
    // Null sorts before an empty string, which counts as a present text.
    if (left.isNull() || right.isNull())
        return int(!left.isNull()) - int(!right.isNull());
    return left.compare(right);
}

int categoryTransactionCompare(const ORVCategoryTransactionReportLineItemSummary& left,
                               const ORVCategoryTransactionReportLineItemSummary& right, const QString& key)
{
    if (key == QLatin1String("date"))
        return categoryTransactionCompareOptional(left.date, right.date);
    if (key == QLatin1String("checkNumber"))
        return categoryTransactionCompareOptional(left.checkNumber, right.checkNumber);
    if (key == QLatin1String("title"))
        return categoryTransactionCompareText(left.title, right.title);
    if (key == QLatin1String("note"))
        return categoryTransactionCompareText(left.note, right.note);
    if (key == QLatin1String("primaryAccountName"))
        return categoryTransactionCompareText(left.primaryAccountName, right.primaryAccountName);
    if (key == QLatin1String("amount"))
        return categoryTransactionCompareOptional(left.amount.amount, right.amount.amount);
    // An unknown key calls all rows equal, so the next descriptor decides.
    return 0;
}

} // namespace

namespace ORVCategoryTransactionRowOrder {

Descriptors toggled(const Descriptors& current, const QString& identifier)
{
    if (identifier.isEmpty())
        return current;
    const bool sortedByThis = !current.isEmpty()
        && (current.first().key == identifier
            || (identifier == QLatin1String("title") && current.first().key == QLatin1String("checkNumber")));
    const bool ascending = sortedByThis ? !current.first().ascending : true;
    Descriptors next{{identifier, ascending}};
    // From an empty order, "title" gives checkNumber, title, note. From date alone it gives
    // checkNumber, title, date, because the limit below cuts off the note.
    if (identifier == QLatin1String("title"))
        next.prepend({QStringLiteral("checkNumber"), ascending});
    next += current;
    if (identifier == QLatin1String("title"))
        next.append({QStringLiteral("note"), ascending});
    return next.mid(0, categoryTransactionSortKeyLimit);
}

void sortRows(QList<ORVCategoryTransactionReportLineItemSummary::Ref>& rows, const Descriptors& descriptors)
{
    std::stable_sort(rows.begin(), rows.end(), [&descriptors](const auto& left, const auto& right) {
        for (const auto& descriptor : descriptors) {
            const int order = categoryTransactionCompare(*left, *right, descriptor.key);
            // Descending reverses the whole result, so missing values then come last. Rows equal
            // on every key return false below and keep their previous order.
            if (order != 0)
                return descriptor.ascending ? order < 0 : order > 0;
        }
        return false;
    });
}

} // namespace ORVCategoryTransactionRowOrder
