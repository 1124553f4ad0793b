/*
 * Sets up a store with its coordinator, a private-queue context and an accounting context as one
 * fixture that tests derive from or create locally. Everything is built in the constructor, and
 * tests then reach the objects through perform().
 */
#pragma once
// A new document of the core extension and further data-store extensions, open in a temporary
// working folder, with a root accounting context that holds their context extensions.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace extensionstoretest {

struct ExtensionStore {
    explicit ExtensionStore(std::initializer_list<ORVCAccountingDataStoreExtensionRef> extensions)
    {
        // The order matters: extensions join before configuration, the coordinator takes its model
        // from the configured store, and the context gets its coordinator before the accounting
        // context is made on it.
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        for (const auto& extension : extensions)
            dataStore->addDataStoreExtension(extension);
        orv::Error error;
        EXPECT_TRUE(dataStore->configureWithURL({}, QUrl::fromLocalFile(folder.path()), {}, &error))
            << error.debugDescription().toStdString();
        coordinator = orv::PersistentStoreCoordinator::create(dataStore->managedObjectModel());
        EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
        context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        accountingContext = makeNewAccountingContextForManagedObjectContext(dataStore, context, &error);
        EXPECT_TRUE(accountingContext) << error.debugDescription().toStdString();
    }
    // The configuration is discarded while the contexts are still alive. The members then go in
    // reverse order of declaration, so the temporary folder is removed last.
    ~ExtensionStore() { dataStore->discardConfiguration(); }
    ExtensionStore(const ExtensionStore&) = delete;
    ExtensionStore& operator=(const ExtensionStore&) = delete;

    // Runs the block on the context's queue and hands it the managed object context. It waits for
    // the block to finish, so blocks may capture the caller's locals by reference.
    template <typename Block>
    void perform(Block block)
    {
        context->performAndWait([&] { block(*context); });
    }

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> context;
    std::shared_ptr<ORVCAccountingContext> accountingContext;
};

} // namespace extensionstoretest
