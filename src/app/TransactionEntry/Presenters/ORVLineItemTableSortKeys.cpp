#include "TransactionEntry/Presenters/ORVLineItemTableSortKeys.h"

#include "TransactionEntry/Presenters/ORVLineItemExport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <optional>
#include <variant>
#include <vector>

namespace {

// One descriptor's prepared values: plain values, collation keys (with the values for nil
// tests), or ranks.
struct ORVLineItemTableSortKeysColumn {
    const orv::SortDescriptor* descriptor = nullptr;
    std::vector<QVariant> values;
    std::vector<std::optional<QCollatorSortKey>> collationKeys;
    std::vector<qint64> ranks;
    enum class Kind {
        Values,
        Collation,
        Ranks
    } kind = Kind::Values;

    int compare(qsizetype left, qsizetype right) const
    {
        int result = 0;
        switch (kind) {
        case Kind::Ranks:
            result = ranks[left] == ranks[right] ? 0 : (ranks[left] < ranks[right] ? -1 : 1);
            break;
        case Kind::Collation: {
            const auto& a = collationKeys[left];
            const auto& b = collationKeys[right];
            if (!a || !b)
                result = a.has_value() == b.has_value() ? 0 : (a ? 1 : -1); // nil first
            else
                result = a->compare(*b);
            break;
        }
        case Kind::Values:
            return descriptor->compare(values[left], values[right]); // direction applied there
        }
        return descriptor->ascending() ? result : -result;
    }
};

// Category ranks: rows ordered by their sibling lists (read once each), equal lists sharing a rank.
std::vector<qint64> ORVLineItemTableSortKeysCategoryRanks(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems)
{
    std::vector<ORVCAccountingLineItemList> siblings;
    siblings.reserve(lineItems.size());
    for (const auto& lineItem : lineItems)
        siblings.push_back(lineItem->orderedSiblingLineItems());
    std::vector<qsizetype> order(lineItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return orvcCompareCategorySiblings(siblings[a], siblings[b]) < 0; });
    std::vector<qint64> ranks(lineItems.size(), 0);
    qint64 rank = 0;
    for (size_t position = 0; position < order.size(); ++position) {
        if (position > 0 && orvcCompareCategorySiblings(siblings[order[position - 1]], siblings[order[position]]) != 0)
            ++rank;
        ranks[order[position]] = rank;
    }
    return ranks;
}

// The order a stable sort gives `count` rows under `less`, found without sorting where the rows
// already stand in it or against it, as a register's rows do when the table shows them oldest or
// newest first: in it, the rows as they are; against it, its runs of equal rows from the last to
// the first, each in its own order. None otherwise.
template <typename Less>
std::optional<std::vector<qsizetype>> ORVLineItemTableSortKeysPresorted(qsizetype count, const Less& less)
{
    bool inOrder = true;
    bool againstOrder = true;
    for (qsizetype row = 1; row < count && (inOrder || againstOrder); ++row) {
        if (less(row, row - 1))
            inOrder = false;
        if (less(row - 1, row))
            againstOrder = false;
    }
    if (!inOrder && !againstOrder)
        return std::nullopt;
    std::vector<qsizetype> order;
    order.reserve(size_t(count));
    if (inOrder) {
        for (qsizetype row = 0; row < count; ++row)
            order.push_back(row);
        return order;
    }
    qsizetype runEnd = count;
    for (qsizetype start = count - 1; start >= 0; --start) {
        if (start > 0 && !less(start, start - 1))
            continue; // equal to the row before: the same run
        for (qsizetype row = start; row < runEnd; ++row)
            order.push_back(row);
        runEnd = start;
    }
    return order;
}

} // namespace

namespace ORVLineItemTableSortKeys {

void sortLineItems(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, const QList<orv::SortDescriptor>& descriptors)
{
    if (lineItems.size() < 2 || descriptors.isEmpty())
        return;
    std::vector<ORVLineItemTableSortKeysColumn> columns(descriptors.size());
    // The rows' transactions, read once for every key that goes through them.
    std::vector<std::shared_ptr<ORVCAccountingTransaction>> transactions;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype index = 0; index < descriptors.size(); ++index) {
        ORVLineItemTableSortKeysColumn& column = columns[index];
        column.descriptor = &descriptors[index];
        if (column.descriptor->key() == categoryKey) {
            column.kind = ORVLineItemTableSortKeysColumn::Kind::Ranks;
            column.ranks = ORVLineItemTableSortKeysCategoryRanks(lineItems);
            continue;
        }
        const bool collated = column.descriptor->comparison() == orv::SortDescriptor::Comparison::LocalizedCaseInsensitive;
        column.kind = collated ? ORVLineItemTableSortKeysColumn::Kind::Collation : ORVLineItemTableSortKeysColumn::Kind::Values;
        const ORVLineItemExport::SortKeyReader reader(column.descriptor->key());
        if (reader.readsTransaction() && transactions.empty()) {
            transactions.reserve(size_t(lineItems.size()));
            for (const auto& lineItem : lineItems)
                transactions.push_back(lineItem->transaction());
        }
        for (qsizetype row = 0; row < lineItems.size(); ++row) {
            const auto& lineItem = lineItems[row];
            QVariant value = reader.valueFor(*lineItem, reader.readsTransaction() ? transactions[size_t(row)].get() : nullptr);
            if (collated) {
                const bool nil = !value.isValid() || value.isNull();
                column.collationKeys.push_back(nil ? std::nullopt
                                                   : std::optional<QCollatorSortKey>(collator.sortKey(value.toString().toCaseFolded())));
            } else {
                column.values.push_back(std::move(value));
            }
        }
    }
    const auto less = [&](qsizetype a, qsizetype b) {
        for (const auto& column : columns)
            if (const int result = column.compare(a, b))
                return result < 0;
        return false;
    };
    std::vector<qsizetype> order;
    if (auto presorted = ORVLineItemTableSortKeysPresorted(lineItems.size(), less)) {
        order = std::move(*presorted);
    } else {
        order.resize(size_t(lineItems.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), less);
    }
    if (std::is_sorted(order.begin(), order.end()))
        return; // already in order
    QList<std::shared_ptr<ORVCAccountingLineItem>> sorted;
    sorted.reserve(lineItems.size());
    for (const qsizetype index : order)
        sorted.append(lineItems[index]);
    lineItems = std::move(sorted);
}

void sortLineItemsInRegisterOrder(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, const QList<orv::SortDescriptor>& descriptors)
{
    if (lineItems.size() < 2 || descriptors.isEmpty() || descriptors.constFirst().ascending())
        return; // oldest first: the rows as they stand
    // Rows of one instant are equal on every descriptor. The finest tie-breaker (the last) is
    // read first, and the line item's own values before its transaction's: most neighbours
    // differ on the first key read already.
    std::vector<std::pair<const orv::SortDescriptor*, ORVLineItemExport::SortKeyReader>> keys;
    for (auto descriptor = descriptors.crbegin(); descriptor != descriptors.crend(); ++descriptor)
        keys.emplace_back(&*descriptor, ORVLineItemExport::SortKeyReader(descriptor->key()));
    std::stable_partition(keys.begin(), keys.end(), [](const auto& key) { return !key.second.readsTransaction(); });
    const auto sameInstant = [&](const ORVCAccountingLineItem& a, const ORVCAccountingLineItem& b) {
        for (const auto& [descriptor, reader] : keys) {
            const QVariant* left = reader.ownValueInPlace(a);
            const QVariant* right = left ? reader.ownValueInPlace(b) : nullptr;
            const int order =
                left && right ? descriptor->compare(*left, *right) : descriptor->compare(reader.valueFor(a), reader.valueFor(b));
            if (order != 0)
                return false;
        }
        return true;
    };
    // Runs of one instant from the last to the first, each in its own order.
    QList<std::shared_ptr<ORVCAccountingLineItem>> turned;
    turned.reserve(lineItems.size());
    qsizetype runEnd = lineItems.size();
    for (qsizetype start = lineItems.size() - 1; start >= 0; --start) {
        if (start > 0 && sameInstant(*lineItems[start], *lineItems[start - 1]))
            continue;
        for (qsizetype row = start; row < runEnd; ++row)
            turned.append(lineItems[row]);
        runEnd = start;
    }
    lineItems = std::move(turned);
}

} // namespace ORVLineItemTableSortKeys
