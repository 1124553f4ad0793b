/*
 * Sorts fetched rows in memory, trying the sort keys in turn until one tells two rows apart.
 */
#include "platform/store/StoreRowSorting.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/SortDescriptor.h"

#include <algorithm>

namespace orv {

void sortStoreRows(QList<StoreRow>& rows, const QList<SortKey>& order)
{
    if (order.isEmpty())
        return;
    std::stable_sort(rows.begin(), rows.end(), [&order](const StoreRow& a, const StoreRow& b) {
        for (const SortKey& key : order) {
            // Each row asks its own entity, since rows of different entities may hold the
            // attribute at different indexes. An entity without it sorts as nil.
            const PropertySlot* slotA = a.id.entity()->slotNamed(key.attributeName);
            const PropertySlot* slotB = b.id.entity()->slotNamed(key.attributeName);
            const QVariant left = slotA ? a.values[size_t(slotA->valueIndex)] : QVariant();
            const QVariant right = slotB ? b.values[size_t(slotB->valueIndex)] : QVariant();
            const int comparison = SortDescriptor(key.attributeName, key.ascending).compare(left, right);
            if (comparison != 0)
                return comparison < 0;
        }
        // Equal rows must answer false, as std::stable_sort requires; they then keep their order.
        return false;
    });
}

} // namespace orv
