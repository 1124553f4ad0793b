#pragma once
// Orders rows of a fetch by plain attributes, as the store's ORDER BY would.

#include "platform/store/StoreRow.h"

namespace orv {

// Stable; rows must carry their values. Nothing happens for an empty order.
void sortStoreRows(QList<StoreRow>& rows, const QList<SortKey>& order);

} // namespace orv
