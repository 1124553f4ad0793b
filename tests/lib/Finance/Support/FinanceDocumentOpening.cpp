/*
 * Takes a document from nothing to a usable accounting context in fixed stages: data store,
 * configuration, unlock, model, coordinator, persistent store, context. Each stage needs the
 * result of the one before, and the first failure ends the run with false. The error details stay
 * local, so a caller learns only that opening failed.
 */
#include "lib/Finance/Support/FinanceDocumentOpening.h"

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QUrl>

namespace orvtest {

bool openFinanceTestDocument(const QString& folder, const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                             std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                             std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, ORVCAccountingContextRef& context)
{
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // Extensions are registered before the store is configured and its model requested, since that
    // model is what the coordinator is created from.
    for (const auto& extension : extensions)
        dataStore->addDataStoreExtension(extension);
    orv::Error error;
    if (!dataStore->configureWithURL(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Book.tallora"))), QUrl(), {}, &error))
        return false;
    // A configuration value of 1 skips the unlock; with any other value the store is unlocked
    // without a passcode.
    if (dataStore->configuration() != 1 && !dataStore->unlockWithPasscode(std::nullopt, &error))
        return false;
    const auto model = dataStore->managedObjectModel(&error);
    if (!model)
        return false;
    coordinator = orv::PersistentStoreCoordinator::create(model);
    if (!dataStore->openPersistentStore(coordinator, &error))
        return false;
    // The context belongs to a private queue, so later work on its objects has to go through
    // performBlockAndWait or a similar call.
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    context = ORVCAccountingContext::create(dataStore, managedObjectContext);
    // The same extension objects serve twice: first for the data store, now to attach their
    // context parts to the new accounting context.
    for (const auto& extension : extensions)
        extension->addContextExtenstionToAccountingContext(context);
    return true;
}

} // namespace orvtest
