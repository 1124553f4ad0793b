#pragma once
// A data store with every extension the accounting library has, as the program's documents hold
// them (the shared bench document holds the core model only, so an open with this store adds the
// other extensions' empty tables to its working copy).

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"

#include <memory>

namespace orvbench {

inline std::shared_ptr<ORVCAccountingDataStore> storeWithEveryExtension()
{
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingSecuritiesExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingExchangeRateExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingLoanExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingTemplateExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingBudgetExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingGroupExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingGoalExtension>());
    return store;
}

} // namespace orvbench
