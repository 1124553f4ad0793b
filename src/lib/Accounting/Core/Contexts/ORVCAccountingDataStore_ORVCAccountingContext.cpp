#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "platform/store/ManagedObjectContext.h"

std::shared_ptr<ORVCAccountingContext>
makeNewAccountingContextForManagedObjectContext(const std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                                                const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    if (!dataStore) {
        orv::setError(error,
                      orv::Error::make(kORVAccountModelErrorsDomain, ORVAccountModelErrorDataStoreNotUnlocked,
                                       QStringLiteral("The document is not open.")));
        return nullptr;
    }
    if (!dataStore->isUnlocked(error))
        return nullptr;
    if (!dataStore->openPersistentStore(context->persistentStoreCoordinator(), error))
        return nullptr;
    const auto parentContext = context->parentContext();
    const auto parent = parentContext ? ORVCAccountingContext::accountingContextForManagedObjectContext(*parentContext) : nullptr;
    auto accountingContext = ORVCAccountingContext::create(dataStore, context);
    for (const auto& extension : dataStore->orderedDataStoreExtensions())
        extension->addContextExtenstionToAccountingContext(accountingContext);
    if (parent)
        parent->attachChildContext(accountingContext);
    return accountingContext;
}
