#pragma once
// What the accounting model adds to every managed-object context: two behaviour flags that live
// as long as the context, and the one fetch through which every model query goes.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QList>

#include <optional>

namespace orv {
class ManagedObjectContext;
}

// With the flag set, inserts take temporary ids and the accounting context's commit obtains
// permanent ids for all new objects at once.
ORV_ACCOUNTING_TESTS_EXPORT bool orvcDeferObtainingPermanentIDs(const orv::ManagedObjectContext& context);
ORV_ACCOUNTING_TESTS_EXPORT void orvcSetDeferObtainingPermanentIDs(const orv::ManagedObjectContext& context, bool defer);

// With the flag set, requests sorted through a relationship are sorted and limited by the store
// itself; otherwise they are fetched whole, sorted in memory and then limited.
ORV_ACCOUNTING_TESTS_EXPORT bool orvcUseQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context);
ORV_ACCOUNTING_TESTS_EXPORT void orvcSetUseQuickButOccasionallyIncorrectSorting(const orv::ManagedObjectContext& context, bool quick);

// Runs the request on the context (call on the context's queue); nullopt with the store's error
// when the fetch fails. The caller's request is never changed.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::optional<QList<orv::ManagedObjectRef>>
orvcExecuteFetchRequest(orv::ManagedObjectContext& context, const orv::FetchRequest& request, orv::Error* error = nullptr);
