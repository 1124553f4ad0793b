#pragma once
// A new document with the core and budget extensions (goals and templates when asked), an
// accounting context with its budget context extension (calendar in the given zone), a dollar
// currency, and helpers for days and amounts as text.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace budgettest {

class BudgetBook {
public:
    // With goals (templates), the document has the goal (template) extension too.
    explicit BudgetBook(const QString& timeZone = QStringLiteral("UTC"), bool withGoals = false, bool withTemplates = false);
    ~BudgetBook();
    BudgetBook(const BudgetBook&) = delete;
    BudgetBook& operator=(const BudgetBook&) = delete;

    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    ORVCAccountingBudgetContextExtension& budgets() const { return *extension; }

    // Midnight of the ISO day in the book's zone.
    orv::Date day(const char* iso) const;
    // A dollar account of the class, made on the context's queue.
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name);
    // A dollar budget; fails the test when it is not made.
    ORVCAccountingBudgetRef budget(const char* name);
    // Saves the context; fails the test on error.
    void save();

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingBudgetContextExtensionRef extension;
    // Null without templates.
    ORVCAccountingTemplateContextExtensionRef templates;
    ORVCAccountingCurrencyRef usd;
    std::shared_ptr<orv::Calendar> calendar;
};

orv::Decimal amount(const char* text);
// The decimal's text, "none" for none.
std::string text(const std::optional<orv::Decimal>& value);

} // namespace budgettest
