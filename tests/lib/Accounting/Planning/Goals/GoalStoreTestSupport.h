#pragma once
// A new document with the core and goal extensions, an accounting context (UTC calendar) with its
// goal context extension, dollar accounts to hang goals on, and helpers for plans, deposits and
// series as text.

#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "lib/Accounting/Core/Model/BookTestSupport.h"
#include "lib/Accounting/Planning/Goals/GoalTestSupport.h"

#include <QStringList>

namespace goalstoretest {

class GoalBook : public booktest::Book {
public:
    GoalBook();

    ORVCAccountingGoalContextExtension& goals() const { return *extension; }

    // Books the amount into the account at noon of the ISO day (the other side uncategorized).
    void deposit(const ORVCAccountingAccountBaseRef& account, const char* iso, const char* amount);
    // A plan from the ISO day: the principal, then the monthly contribution, no interest, open end.
    std::shared_ptr<ORVFAmortizationPlan> plan(const char* startIso, const char* principal, const char* monthly) const;
    // A goal of the plan on the accounts (no id given); fails the test when it is not made.
    ORVCAccountingGoalRef goalWithPlan(const QString& name, const std::shared_ptr<ORVFAmortizationPlan>& plan,
                                       const QList<ORVCAccountingAccountBaseRef>& holding,
                                       const QList<ORVCAccountingAccountBaseRef>& liability = {});

    ORVCAccountingGoalContextExtensionRef extension;
};

// Each entry as text, "absent" for a missing one; "no series" for an absent series.
std::vector<std::string> textsOf(const ORVCAccountingGoalBalanceSeries& series);
// The names of the goals, in order.
QStringList namesOf(const QList<ORVCAccountingGoalRef>& goals);

} // namespace goalstoretest
