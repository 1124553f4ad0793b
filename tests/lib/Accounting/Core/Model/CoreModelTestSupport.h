#pragma once
// The core model on a store of its own in a temporary folder, with a root context, for the
// tests of the core entities.

#include "lib/Accounting/Core/Model/ExtensionStoreTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

namespace coremodeltest {

inline orv::ManagedObjectModelRef coreModel()
{
    static const orv::ManagedObjectModelRef model = ORVCAccountingCoreExtension().managedObjectModel();
    return model;
}

// A new document of the core extension alone, open in a temporary working folder, with a root
// accounting context.
struct CoreStore : extensionstoretest::ExtensionStore {
    CoreStore() : ExtensionStore({}) {}
};

// Inserts a primary account or category and fails the test when that fails.
inline std::shared_ptr<ORVCAccountingAccountBase> insertAccount(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                ORVCAccountClass accountClass, const QString& name,
                                                                const std::shared_ptr<ORVCAccountingAccountBase>& parent = nullptr)
{
    orv::Error error;
    auto account =
        ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, name, false, nullptr, QString(), context, &error);
    EXPECT_TRUE(account) << name.toStdString() << ": " << error.debugDescription().toStdString();
    return account;
}

inline std::shared_ptr<ORVCAccountingCategory> insertCategory(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                              const QString& name,
                                                              const std::shared_ptr<ORVCAccountingAccountBase>& parent = nullptr)
{
    return std::dynamic_pointer_cast<ORVCAccountingCategory>(insertAccount(context, ORVCAccountClassExpenseCategory, name, parent));
}

} // namespace coremodeltest
