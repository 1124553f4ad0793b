#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalAccountPortfolioValuation.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <mutex>

namespace {

QStringList goalExtensionAccountIDs(const QList<ORVCAccountingGoalContextExtension::AccountRef>& accounts)
{
    QStringList ids;
    for (const auto& account : accounts)
        if (account)
            ids.append(account->uniqueId());
    return ids;
}

} // namespace

namespace {

void goalExtensionRegisterEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        orvcRegisterEntityClass<ORVCAccountingGoal>(QStringLiteral("ORVCAccountingGoal"));
        orvcRegisterEntityClass<ORVCAccountingGoalAccount>(QStringLiteral("ORVCAccountingGoalAccount"));
    });
}

} // namespace

ORVCAccountingGoalExtension::ORVCAccountingGoalExtension()
    : ORVCAccountingModelExtension(ORVCAccountingGoalExtensionID, &goalExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingGoalContextExtension>)
{
}

ORVCAccountingGoalContextExtensionRef goalContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingGoalContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingGoalExtensionID));
}

ORVCAccountingGoalContextExtension::ORVCAccountingGoalContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    : ORVCAccountingContextExtension(std::move(dataStoreExtension)),
      m_portfolioValuation(std::make_shared<ORVCAccountingGoalAccountPortfolioValuation>())
{
}

ORVCAccountingGoalRef ORVCAccountingGoalContextExtension::goalForID(const QString& uniqueID) const
{
    const auto context = managedObjectContext();
    return context && !uniqueID.isEmpty() ? ORVCAccountingGoal::goalForID(uniqueID, *context) : nullptr;
}

QList<ORVCAccountingGoalRef> ORVCAccountingGoalContextExtension::orderedAllGoals() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingGoal::orderedAllGoalsInManagedObjectContext(*context) : QList<ORVCAccountingGoalRef>();
}

QList<ORVCAccountingGoalRef> ORVCAccountingGoalContextExtension::orderedActiveGoalsOnDate(const ORVFOptionalDate& date) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingGoal::orderedActiveGoalsOnDate(date, *context) : QList<ORVCAccountingGoalRef>();
}

QList<ORVCAccountingGoalRef> ORVCAccountingGoalContextExtension::orderedGoalsForAccount(const AccountRef& account) const
{
    const auto context = managedObjectContext();
    return context && account ? ORVCAccountingGoal::orderedGoalsForAccountID(account->uniqueId(), *context)
                              : QList<ORVCAccountingGoalRef>();
}

ORVCAccountingGoalRef ORVCAccountingGoalContextExtension::insertNewGoalWithName(const QString& name, bool,
                                                                                const ORVCAccountingGoalConfigurationRoot* configuration,
                                                                                const QList<AccountRef>& holdingAccounts,
                                                                                const QList<AccountRef>& liabilityAcccounts,
                                                                                const QString& uniqueID, orv::Error* error)
{
    return insertGoal(
        name,
        [configuration](ORVCAccountingGoal& goal, orv::Error* failure) { return goal.configureWithConfiguration(configuration, failure); },
        holdingAccounts, liabilityAcccounts, uniqueID, error);
}

ORVCAccountingGoalRef ORVCAccountingGoalContextExtension::insertNewGoalWithName(
    const QString& name, bool, const ORVCAccountingGoalConfigurationRoot* configuration,
    const std::shared_ptr<ORVFAmortizationPlan>& amortizationPlan, const QList<AccountRef>& holdingAccounts,
    const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID, orv::Error* error)
{
    return insertGoal(
        name,
        [configuration, amortizationPlan](ORVCAccountingGoal& goal, orv::Error* failure) {
            return goal.configureWithConfiguration(configuration, amortizationPlan, failure);
        },
        holdingAccounts, liabilityAcccounts, uniqueID, error);
}

ORVCAccountingGoalRef ORVCAccountingGoalContextExtension::insertNewGoalWithName(
    const QString& name, bool, const std::shared_ptr<ORVFAmortizationPlan>& amortizationPlan, const QList<AccountRef>& holdingAccounts,
    const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID, orv::Error* error)
{
    return insertGoal(
        name,
        [amortizationPlan](ORVCAccountingGoal& goal, orv::Error* failure) {
            return goal.configureWithAmortizationPlan(amortizationPlan, failure);
        },
        holdingAccounts, liabilityAcccounts, uniqueID, error);
}

ORVCAccountingGoalRef ORVCAccountingGoalContextExtension::insertGoal(const QString& name, const Configure& configure,
                                                                     const QList<AccountRef>& holdingAccounts,
                                                                     const QList<AccountRef>& liabilityAcccounts, const QString& uniqueID,
                                                                     orv::Error* error)
{
    const auto context = managedObjectContext();
    if (!context)
        return nullptr;
    // A taken id is refused with its reason: sync recreates goals by id and must hear of a clash.
    if (!verifyUniqueManagedObjectIDOrNil(*context, uniqueID, ORVCAccountingGoal::EntityName, error))
        return nullptr;
    auto goal = std::dynamic_pointer_cast<ORVCAccountingGoal>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingGoal::EntityName, context, error));
    if (!goal)
        return nullptr;
    // A configuration without a plan fails with its error; a plain refusal still says why.
    orv::Error failure;
    bool made = configure(*goal, &failure);
    if (!made && failure.domain().isEmpty())
        failure = orv::Error::make(ORVCAccountingGoalErrorDomain, ORVCAccountingGoalErrorNoPlan,
                                   QStringLiteral("The goal has no plan to follow."));
    made = made && goal->setName(name, &failure);
    if (made && !uniqueID.isEmpty())
        made = goal->setValueForKey(QVariant(uniqueID), QStringLiteral("pUniqueID"), &failure);
    made = made
        && goal->congifureWithHoldingAccountIDs(goalExtensionAccountIDs(holdingAccounts), goalExtensionAccountIDs(liabilityAcccounts),
                                                &failure);
    if (!made) {
        for (const auto& record : goal->goalAccounts())
            context->deleteObject(record);
        context->deleteObject(goal);
        if (error)
            *error = failure;
        return nullptr;
    }
    return goal;
}

void ORVCAccountingGoalContextExtension::sendNotice(void (ORVCAccountingGoalDeletionObserver::*notice)(const QString&),
                                                    const QString& uniqueID) const
{
    const auto context = accountingContext();
    if (!context)
        return;
    context->contextExtensionsPreformSelector(
        [notice](ORVCAccountingContextExtension& extension, const QString& id) {
            if (auto* observer = dynamic_cast<ORVCAccountingGoalDeletionObserver*>(&extension))
                (observer->*notice)(id);
        },
        uniqueID);
}

bool ORVCAccountingGoalContextExtension::deleteGoal(const ORVCAccountingGoalRef& goal, orv::Error*)
{
    const auto context = managedObjectContext();
    if (!goal || !context)
        return true;
    const QString uniqueID = goal->uniqueID();
    sendNotice(&ORVCAccountingGoalDeletionObserver::willDeleteGoalWithID, uniqueID);
    context->deleteObject(goal);
    sendNotice(&ORVCAccountingGoalDeletionObserver::didDeleteGoalWithID, uniqueID);
    return true;
}
