/*
 * Sets up an accounting book that can hold goals and turns goal results into plain values that
 * tests can compare. The constructor fetches the goal extension from the book's context, and
 * goalWithPlan inserts through it, usually with a plan built by plan(). Failures are recorded as
 * test expectations, and the helpers then carry on and return.
 */
#include "lib/Accounting/Planning/Goals/GoalStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

namespace goalstoretest {

GoalBook::GoalBook() : Book({std::make_shared<ORVCAccountingGoalExtension>()})
{
    // goals() dereferences this pointer, so it has to be filled in before a test uses the book.
    extension = goalContextExtension(*context);
    EXPECT_TRUE(extension);
}

void GoalBook::deposit(const ORVCAccountingAccountBaseRef& account, const char* iso, const char* amount)
{
    const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    // Twelve hours of 3600 seconds reach noon because days in the UTC calendar have no clock
    // change.
    const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(type, account, day(iso).addingTimeInterval(12 * 3600),
                                                                              orv::Decimal::fromString(QString::fromLatin1(amount)), moc());
    EXPECT_TRUE(lineItem) << iso << " " << amount;
}

std::shared_ptr<ORVFAmortizationPlan> GoalBook::plan(const char* startIso, const char* principal, const char* monthly) const
{
    ORVFAmortizationPlanSegment segment;
    segment.setCurrentPrincipal(goaltest::amount(principal));
    segment.setContribution(goaltest::amount(monthly));
    segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    return ORVFAmortizationPlan::initWithStartDate(day(startIso), segment, std::nullopt);
}

ORVCAccountingGoalRef GoalBook::goalWithPlan(const QString& name, const std::shared_ptr<ORVFAmortizationPlan>& plan,
                                             const QList<ORVCAccountingAccountBaseRef>& holding,
                                             const QList<ORVCAccountingAccountBaseRef>& liability)
{
    orv::Error error;
    auto goal = extension->insertNewGoalWithName(name, false, plan, holding, liability, QString(), &error);
    // The ASSERT macros need a void function, so this is an EXPECT: after a failure the caller
    // receives a null goal.
    EXPECT_TRUE(goal) << name.toStdString() << ": " << error.debugDescription().toStdString();
    return goal;
}

std::vector<std::string> textsOf(const ORVCAccountingGoalBalanceSeries& series)
{
    // Keeps an absent series apart from an empty one, which gives an empty list.
    if (!series)
        return {"no series"};
    std::vector<std::string> texts;
    for (const auto& entry : *series)
        texts.push_back(goaltest::text(entry));
    return texts;
}

QStringList namesOf(const QList<ORVCAccountingGoalRef>& goals)
{
    QStringList names;
    for (const auto& goal : goals)
        names.append(goal->name());
    return names;
}

} // namespace goalstoretest
