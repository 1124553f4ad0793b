/*
 * Runs model fetches so that a sort through a relationship comes out in the right order, and keeps
 * two per-context flags in the associations table. A request goes straight to the store when quick
 * sorting is on or no sort key is a key path. Otherwise the matches are read whole and unsorted,
 * ordered in memory, and then cut to the requested offset and limit.
 */
#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"

#include "Accounting/Core/Contexts/ORVCManagedObjectContextAssociations.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

bool sortsThroughRelationship(const orv::FetchRequest& request)
{
    return std::any_of(request.sortDescriptors().begin(), request.sortDescriptors().end(),
                       [](const orv::SortDescriptor& descriptor) { return descriptor.isKeyPath(); });
}

void sortInMemory(QList<orv::ManagedObjectRef>& objects, const QList<orv::SortDescriptor>& descriptors)
{
    // Stable, so objects that tie on all the descriptors keep the order in which the fetch
    // returned them.
    std::stable_sort(objects.begin(), objects.end(), [&](const orv::ManagedObjectRef& left, const orv::ManagedObjectRef& right) {
        for (const orv::SortDescriptor& descriptor : descriptors) {
            // The first descriptor that tells the two apart decides; later ones break ties.
            const int order = descriptor.compare(left->valueForKeyPath(descriptor.key()), right->valueForKeyPath(descriptor.key()));
            if (order != 0)
                return order < 0;
        }
        return false;
    });
}

} // namespace

bool orvcDeferObtainingPermanentIDs(const orv::ManagedObjectContext& context)
{
    return ORVCManagedObjectContextAssociations::deferObtainingPermanentIDs(context);
}

void orvcSetDeferObtainingPermanentIDs(const orv::ManagedObjectContext& context, bool defer)
{
    ORVCManagedObjectContextAssociations::setDeferObtainingPermanentIDs(context, defer);
}

bool orvcUseQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context)
{
    return ORVCManagedObjectContextAssociations::useQuickButOccasionallyIncorrectSorting(context);
}

void orvcSetUseQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context, bool quick)
{
    ORVCManagedObjectContextAssociations::setUseQuickButOccasionallyIncorrectSorting(context, quick);
}

std::optional<QList<orv::ManagedObjectRef>> orvcExecuteFetchRequest(orv::ManagedObjectContext& context, const orv::FetchRequest& request,
                                                                    orv::Error* error)
{
    if (orvcUseQuickButOccasionallyIncorrectSorting(context) || !sortsThroughRelationship(request))
        return context.executeFetchRequest(request, error);

    // Sorted through a relationship: fetch every match, sort here, then apply offset and limit.
    orv::FetchRequest unsorted = request;
    unsorted.setSortDescriptors({});
    // The store must not cut the result before the order is known, or the wrong rows would be
    // kept; 0 stands for no limit.
    unsorted.setFetchLimit(0);
    unsorted.setFetchOffset(0);
    auto results = context.executeFetchRequest(unsorted, error);
    if (!results)
        return std::nullopt;
    sortInMemory(*results, request.sortDescriptors());
    // The offset goes first, since the limit counts from it: of 10 matches with offset 4 and limit
    // 3, positions 4 to 6 stay. An offset of 12 is clamped to 10 and leaves an empty list.
    if (request.fetchOffset() > 0)
        results->remove(0, std::min<qsizetype>(request.fetchOffset(), results->size()));
    if (request.fetchLimit() > 0 && request.fetchLimit() < results->size())
        results->resize(request.fetchLimit());
    return results;
}
