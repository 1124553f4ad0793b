#pragma once
// Sorting a register's line items by its descriptors over prepared keys: every row's value for
// each descriptor is read once per sort (text of a case-insensitive descriptor as a collation
// key), then rows are ordered by comparing the prepared values; no comparison walks a key path.
// The category order ("orderedSiblingLineItems") reads every row's siblings once and sorts by
// rank. The sort is stable: rows equal on every descriptor keep their given order.

#include "platform/store/SortDescriptor.h"

#include <QList>

#include <memory>

class ORVCAccountingLineItem;

namespace ORVLineItemTableSortKeys {
inline const QString categoryKey = QStringLiteral("orderedSiblingLineItems");
void sortLineItems(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, const QList<orv::SortDescriptor>& descriptors);
// The same sort for rows that already stand in register order (oldest first, as the register
// fetch reads them and a filter of its rows keeps them) under the register's date descriptors
// either way (`descriptors`): oldest first they stay as they are; newest first they are turned
// round, rows of one instant (equal on every descriptor) keeping their order as the stable sort
// keeps them. Only neighbouring rows are compared, each key read only as far as the rows differ.
void sortLineItemsInRegisterOrder(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, const QList<orv::SortDescriptor>& descriptors);
} // namespace ORVLineItemTableSortKeys
