#pragma once
// Opens a new document for the finance fixtures: the core extension and the given extensions in
// "Book.tallora" of a folder, its store coordinator, and an accounting context on a private queue
// holding the extensions' context extensions.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QList>
#include <QString>

#include <memory>

namespace orvtest {

// Fills dataStore, coordinator and context as far as it gets, in that order; false at the first
// step that fails (what is filled by then stays, for the fixture's teardown).
bool openFinanceTestDocument(const QString& folder, const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                             std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                             std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, ORVCAccountingContextRef& context);

} // namespace orvtest
