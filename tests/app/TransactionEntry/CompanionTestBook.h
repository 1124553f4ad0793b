#pragma once
// A book for the editor companions' tests: a document store (core and template extensions) in a
// temporary folder with a main-queue accounting context, dollar accounts and categories, the
// built-in transaction types, and helpers for memorized transactions, schedules and tags.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

namespace companiontest {

class Book {
public:
    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    ORVCAccountingTemplateContextExtension& templates() const { return *templateExtension; }

    // A withdrawal template with one line to the category (none when null).
    ORVCAccountingTransactionTemplateRef makeTemplate(const QString& title, const ORVCAccountingAccountBaseRef& category = nullptr);
    // Schedules the template monthly into checking from the start of 2020 (committed).
    void schedule(const ORVCAccountingTransactionTemplateRef& transactionTemplate);
    std::shared_ptr<ORVCAccountingTag> tag(const QString& name);
    // A two-line transaction of `amount` (checking's side) against groceries; answers checking's line item.
    ORVCAccountingLineItemRef book(const char* amount, const QString& title);
    bool save();

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingTemplateContextExtensionRef templateExtension;
    ORVCAccountingCurrencyRef usd;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    ORVCAccountingAccountBaseRef groceries;
    ORVCAccountingAccountBaseRef dining;
    ORVCAccountingTransactionTypeRef withdrawal;
};

} // namespace companiontest
