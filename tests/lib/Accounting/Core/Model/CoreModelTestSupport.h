#pragma once
// The core model on a store of its own in a temporary folder, with a root context, for the
// tests of the core entities.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace coremodeltest {

inline orv::ManagedObjectModelRef coreModel()
{
    static const orv::ManagedObjectModelRef model = ORVCAccountingCoreExtension().managedObjectModel();
    return model;
}

// A new document of the core extension alone, open in a temporary working folder, with a root
// accounting context.
struct CoreStore {
    CoreStore()
    {
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        orv::Error error;
        EXPECT_TRUE(dataStore->configureWithURL({}, QUrl::fromLocalFile(folder.path()), {}, &error)) << error.debugDescription().toStdString();
        coordinator = orv::PersistentStoreCoordinator::create(dataStore->managedObjectModel());
        EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
        context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        accountingContext = makeNewAccountingContextForManagedObjectContext(dataStore, context, &error);
        EXPECT_TRUE(accountingContext) << error.debugDescription().toStdString();
    }
    ~CoreStore() { dataStore->discardConfiguration(); }
    CoreStore(const CoreStore&) = delete;
    CoreStore& operator=(const CoreStore&) = delete;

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

// Inserts a primary account or category and fails the test when that fails.
inline std::shared_ptr<ORVCAccountingAccountBase> insertAccount(const std::shared_ptr<orv::ManagedObjectContext>& context, ORVCAccountClass accountClass,
                                                                const QString& name, const std::shared_ptr<ORVCAccountingAccountBase>& parent = nullptr)
{
    orv::Error error;
    auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, name, false, nullptr, QString(), context, &error);
    EXPECT_TRUE(account) << name.toStdString() << ": " << error.debugDescription().toStdString();
    return account;
}

inline std::shared_ptr<ORVCAccountingCategory> insertCategory(const std::shared_ptr<orv::ManagedObjectContext>& context, const QString& name,
                                                              const std::shared_ptr<ORVCAccountingAccountBase>& parent = nullptr)
{
    return std::dynamic_pointer_cast<ORVCAccountingCategory>(insertAccount(context, ORVCAccountClassExpenseCategory, name, parent));
}

} // namespace coremodeltest
