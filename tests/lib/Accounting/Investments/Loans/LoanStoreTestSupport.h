#pragma once
// A new document with the core, template and loan extensions, an accounting context (UTC calendar)
// with its loan context extension, and dollar accounts to hang loans on.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace loanstoretest {

class LoanBook {
public:
    LoanBook();
    ~LoanBook();
    LoanBook(const LoanBook&) = delete;
    LoanBook& operator=(const LoanBook&) = delete;

    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    ORVCAccountingLoanContextExtension& loans() const { return *extension; }

    // Midnight UTC of the ISO day.
    orv::Date day(const char* iso) const;
    // A dollar account of the class, made on the context's queue.
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name);
    // Loan information for the account; fails the test when it is not made.
    ORVCAccountingLoanAccountInfoRef loanFor(const ORVCAccountingAccountBaseRef& account);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<ORVCAccountingLoanExtension> loanExtension;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingLoanContextExtensionRef extension;
    ORVCAccountingCurrencyRef usd;
    std::shared_ptr<const orv::Calendar> calendar;
};

} // namespace loanstoretest
