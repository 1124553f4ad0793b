#pragma once
// What the accounting layer keeps beside each managed-object context, for as long as that
// context lives: the two behaviour flags of its fetches and inserts, and the accounting context
// that wraps it. Entries are keyed by the context and checked against a weak reference, so an
// entry never outlives its context (a new context at the same address starts clean).
// Safe for use from any thread.

#include <memory>

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingContext;

class ORVCManagedObjectContextAssociations {
public:
    static bool deferObtainingPermanentIDs(const orv::ManagedObjectContext& context);
    static void setDeferObtainingPermanentIDs(const orv::ManagedObjectContext& context, bool defer);
    static bool useQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context);
    static void setUseQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context, bool quick);

    static std::shared_ptr<ORVCAccountingContext> accountingContext(const orv::ManagedObjectContext& context);
    // Replaces any earlier entry.
    static void setAccountingContext(const orv::ManagedObjectContext& context,
                                     const std::shared_ptr<ORVCAccountingContext>& accountingContext);
    // Removes the entry when it names `accountingContext`; answers false (and leaves the entry)
    // when it names another accounting context.
    static bool removeAccountingContext(const orv::ManagedObjectContext& context, const ORVCAccountingContext* accountingContext);
};
