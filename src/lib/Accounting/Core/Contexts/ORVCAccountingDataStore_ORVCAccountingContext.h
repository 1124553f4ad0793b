#pragma once
// How the document's data store turns a managed-object context into an accounting context: it
// requires the store to be unlocked, opens the object store on the context's coordinator, makes
// the accounting context, lets every data-store extension add its context extension and
// attaches a child to the accounting context of its parent.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <memory>

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingContext;
class ORVCAccountingDataStore;

// Null with the reason (not unlocked: model error 1025; the store's open error) on failure.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::shared_ptr<ORVCAccountingContext>
makeNewAccountingContextForManagedObjectContext(const std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                                                const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
