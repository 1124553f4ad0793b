#pragma once
// A new document with the core and goal extensions, an accounting context (UTC calendar) with its
// goal context extension, dollar accounts to hang goals on, and helpers for plans, deposits and
// series as text.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "lib/Accounting/Planning/Goals/GoalTestSupport.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace goalstoretest {

class GoalBook {
public:
    GoalBook();
    ~GoalBook();
    GoalBook(const GoalBook&) = delete;
    GoalBook& operator=(const GoalBook&) = delete;

    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    ORVCAccountingGoalContextExtension& goals() const { return *extension; }

    // Midnight UTC of the ISO day.
    orv::Date day(const char* iso) const;
    // A dollar account of the class, made on the context's queue.
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name);
    // Books the amount into the account at noon of the ISO day (the other side uncategorized).
    void deposit(const ORVCAccountingAccountBaseRef& account, const char* iso, const char* amount);
    // A plan from the ISO day: the principal, then the monthly contribution, no interest, open end.
    std::shared_ptr<ORVFAmortizationPlan> plan(const char* startIso, const char* principal, const char* monthly) const;
    // A goal of the plan on the accounts (no id given); fails the test when it is not made.
    ORVCAccountingGoalRef goalWithPlan(const QString& name, const std::shared_ptr<ORVFAmortizationPlan>& plan,
                                       const QList<ORVCAccountingAccountBaseRef>& holding,
                                       const QList<ORVCAccountingAccountBaseRef>& liability = {});

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingGoalContextExtensionRef extension;
    ORVCAccountingCurrencyRef usd;
    std::shared_ptr<const orv::Calendar> calendar;
};

// Each entry as text, "absent" for a missing one; "no series" for an absent series.
std::vector<std::string> textsOf(const ORVCAccountingGoalBalanceSeries& series);
// The names of the goals, in order.
QStringList namesOf(const QList<ORVCAccountingGoalRef>& goals);

} // namespace goalstoretest
