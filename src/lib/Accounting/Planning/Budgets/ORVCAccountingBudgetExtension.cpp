/*
 * Plugs budgets into the accounting model: it registers the budget and cash-flow entity classes,
 * brings stored budget data up to date, and gives each accounting context a service for finding,
 * inserting and deleting budgets. The store-level extension does the registration and the
 * migration, and names the context extension that the base class is to build. The context
 * extension works on its managed object context and leaves lookups, insertion and ordering to the
 * static functions of the entity classes. Deletion is coordinated here, because the cash-flow
 * data, the groups and the other extensions must each be dealt with in turn. Without a managed
 * object context, lookups come back empty and deletions report success.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>

#include <mutex>

namespace {

// Translated on each call rather than kept in a static, so the name follows the translator
// installed at that moment.
QString budgetExtensionDefaultName()
{
    return QCoreApplication::translate("text", "Budget");
}

} // namespace

namespace {

void budgetExtensionRegisterEntityClasses()
{
    // The once flag makes repeated calls harmless: however many extension objects run this
    // function, the classes are registered one time per process.
    static std::once_flag once;
    std::call_once(once, [] {
        orvcRegisterEntityClass<ORVCAccountingBudget>(QStringLiteral("ORVCAccountingBudget"));
        orvcRegisterEntityClass<ORVCAccountingBudgetItem>(QStringLiteral("ORVCAccountingBudgetItem"));
        orvcRegisterEntityClass<ORVCAccountingCashFlowBudget>(QStringLiteral("ORVCAccountingCashFlowBudget"));
        orvcRegisterEntityClass<ORVCAccountingCashFlowEnvelope>(QStringLiteral("ORVCAccountingCashFlowEnvelope"));
        orvcRegisterEntityClass<ORVCAccountingCashFlowTransaction>(QStringLiteral("ORVCAccountingCashFlowTransaction"));
        orvcRegisterEntityClass<ORVCAccountingCashFlowLineItem>(QStringLiteral("ORVCAccountingCashFlowLineItem"));
        // Budgets sit in the source list's budget groups.
        orvcRegisterGroupableClass(ORVCAccountingBudgetGroupingType);
    });
}

} // namespace

// Hands the base class two functions instead of calling them here: one registers the entity
// classes, the other makes the context extension. Both sides share the same identifier, which
// budgetContextExtension later uses for its lookup.
ORVCAccountingBudgetExtension::ORVCAccountingBudgetExtension()
    : ORVCAccountingModelExtension(ORVCAccountingBudgetExtensionId, &budgetExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingBudgetContextExtension>)
{
}

bool ORVCAccountingBudgetExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                         const QUrl& sourcePackageURL,
                                                                         std::optional<qint64> previousVersion, orv::Error* error)
{
    // The steps run in this order and stop at the first failure, so a failed base or budget-item
    // update keeps the budget migration from starting.
    return ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error)
        && updateEntitiesForName(ORVCAccountingBudgetItem::EntityName, context, error)
        && updateBudgetEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error);
}

bool ORVCAccountingBudgetExtension::updateBudgetEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                               const QUrl&, std::optional<qint64> previousVersion,
                                                                               orv::Error* error)
{
    // Only a known version above this one skips the migration. A store at exactly this version, or
    // one with no recorded version, still goes through it.
    if (previousVersion && *previousVersion > ORVCAccountingBudgetExtensionVersionIncludeUncategorizedLineItemsAreNIL)
        return true;
    if (!context)
        return true;
    orv::FetchRequest request(ORVCAccountingBudget::EntityName);
    // Fetching only unset flags keeps a stored false as it is, and makes a second run skip the
    // budgets already filled in. Since an absent flag already reads as true, writing true doesn't
    // change what a budget includes.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pIncludeUncategorizedLineItems == NULL")));
    const auto budgets = context->executeFetchRequest(request, error);
    if (!budgets)
        return false;
    for (const auto& budget : *budgets) {
        orv::Error failure;
        // A budget that refuses the value is logged and passed over; the others are still migrated
        // and the update still succeeds. Only a failed fetch makes it fail.
        if (!budget->setValueForKey(QVariant(true), QStringLiteral("pIncludeUncategorizedLineItems"), &failure))
            ORVFLog("Budget migration: could not set the uncategorized flag: %1", failure.debugDescription());
    }
    return true;
}

// Gives null when the context has no extension under this identifier or when it is of another
// type, so callers must check the result.
ORVCAccountingBudgetContextExtensionRef budgetContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingBudgetContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingBudgetExtensionId));
}

ORVCAccountingBudgetContextExtension::ORVCAccountingBudgetContextExtension(
    std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    : ORVCAccountingContextExtension(std::move(dataStoreExtension))
{
}

QList<ORVCAccountingBudgetRef> ORVCAccountingBudgetContextExtension::orderedBudgets() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingBudget::orderedBudgetsInManagedObjectContext(*context) : QList<ORVCAccountingBudgetRef>();
}

// Convenience form that always allows the name to be fixed up and drops the error. A missing
// accounting context leads to a null currency being passed on, not to an early return.
ORVCAccountingBudgetRef
ORVCAccountingBudgetContextExtension::insertNewBudgetWithName(const QString& name, const QString& currencyId,
                                                              const std::optional<ORVCAccountingFiscalBoundary>& fiscalBoundary)
{
    const auto context = accountingContext();
    const auto currency = context ? context->currencyForId(currencyId) : nullptr;
    orv::Error ignored;
    return insertNewBudgetWithName(name.isEmpty() ? budgetExtensionDefaultName() : name, true, currency, fiscalBoundary, QString(),
                                   &ignored);
}

ORVCAccountingBudgetRef ORVCAccountingBudgetContextExtension::insertNewBudgetWithName(
    const QString& name, bool fixupIfNeeded, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    const std::optional<ORVCAccountingFiscalBoundary>& fiscalBoundary, const QString& uniqueID, orv::Error* error)
{
    // The default name stands in only when fixing up is allowed. With an empty name and
    // fixupIfNeeded false, the empty name goes on unchanged to the entity's own insertion.
    const QString chosen = fixupIfNeeded && name.isEmpty() ? budgetExtensionDefaultName() : name;
    return ORVCAccountingBudget::insertNewBudgetWithName(chosen, fixupIfNeeded, currency, fiscalBoundary, uniqueID, managedObjectContext(),
                                                         error);
}

orv::ManagedObjectRef ORVCAccountingBudgetContextExtension::budgetForId(const QString& uniqueID)
{
    return budgetWithId(uniqueID);
}

ORVCAccountingBudgetRef ORVCAccountingBudgetContextExtension::budgetWithId(const QString& uniqueID) const
{
    const auto context = managedObjectContext();
    // An empty ID is answered with null before any lookup is made.
    return context && !uniqueID.isEmpty() ? ORVCAccountingBudget::budgetForId(uniqueID, *context) : nullptr;
}

ORVCAccountingBudgetItemRef ORVCAccountingBudgetContextExtension::budgetItemForId(const QString& uniqueID) const
{
    const auto context = managedObjectContext();
    return context && !uniqueID.isEmpty() ? ORVCAccountingBudgetItem::budgetItemForId(uniqueID, *context) : nullptr;
}

// Removes the cash-flow budget, then the group memberships, then the budget itself, with observers
// told just before and just after that last step. A null budget counts as already deleted. Without
// an accounting context the budget is still deleted, but no group or observer hears of it.
bool ORVCAccountingBudgetContextExtension::deleteBudget(const ORVCAccountingBudgetRef& budget, orv::Error*)
{
    const auto context = managedObjectContext();
    if (!budget || !context)
        return true;
    // Copied up front because the final notice goes out after the object has been deleted.
    const QString id = budget->uniqueID();
    const auto owner = accountingContext();
    // Taking the notice as a member pointer lets one lambda send both the before and the after
    // message.
    const auto notify = [&](void (ORVCAccountingBudgetDeletionObserver::*notice)(const QString&)) {
        if (owner)
            owner->contextExtensionsPreformSelector(
                [notice](ORVCAccountingContextExtension& extension, const QString& uniqueID) {
                    // Extensions that don't implement the observer interface are skipped by the
                    // cast.
                    if (auto* observer = dynamic_cast<ORVCAccountingBudgetDeletionObserver*>(&extension))
                        (observer->*notice)(uniqueID);
                },
                id);
    };
    if (!deleteCashFlowBudget(budget->cashFlowBudget()))
        ORVFLog("Budget: could not delete its envelope budget");
    // The group service belongs to the model core, which knows nothing of this observer
    // interface; it is told directly so the budget leaves every group before it goes.
    if (const auto groups = owner ? orvcGroupContextExtension(*owner) : nullptr)
        groups->willDeleteBudgetWithId(id);
    notify(&ORVCAccountingBudgetDeletionObserver::willDeleteBudgetWithId);
    context->deleteObject(budget);
    notify(&ORVCAccountingBudgetDeletionObserver::didDeleteBudgetWithId);
    return true;
}

bool ORVCAccountingBudgetContextExtension::deleteCashFlowBudget(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                                                orv::Error*)
{
    const auto context = managedObjectContext();
    if (!cashFlowBudget || !context)
        return true;
    // The link to the budget is cut first, then transactions go before envelopes, and the
    // cash-flow budget goes last because its own methods delete its contents.
    cashFlowBudget->setBudget(nullptr);
    // A transaction or envelope that can't be deleted is logged, and the rest of the deletion
    // carries on.
    for (const auto& transaction : cashFlowBudget->orderedCashFlowTransactions())
        if (!cashFlowBudget->deleteCashFlowTransaction(transaction))
            ORVFLog("Budget: could not delete a cash-flow transaction");
    for (const auto& envelope : cashFlowBudget->orderedCashFlowCategories())
        if (!cashFlowBudget->deleteCashFlowCategory(envelope))
            ORVFLog("Budget: could not delete an envelope");
    context->deleteObject(cashFlowBudget);
    return true;
}

// An empty set can mean no context, no result from the lookup, or no accounts in use; callers
// can't tell these apart.
QSet<QString> ORVCAccountingBudgetContextExtension::accountIDsUsedByBudgets() const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingBudgetItem::accountIDsUsedByBudgetsInManagedObjectContext(*context).value_or(QSet<QString>())
                   : QSet<QString>();
}

// Refuses the deletion as long as at least one budget uses the currency. With three budgets, two
// of them on this currency, the result is false and the error names that currency.
bool ORVCAccountingBudgetContextExtension::shouldDeleteCurrencyWithId(const QString& uniqueId, orv::Error* error)
{
    bool allowed = true;
    for (const auto& budget : orderedBudgets()) {
        const auto currency = budget->currency();
        // Compared by stored ID, not by currency object, so a budget whose currency can't be
        // resolved still blocks the deletion; the error then carries an empty name.
        if (budget->currencyID() != uniqueId)
            continue;
        allowed = false;
        if (error)
            *error = orvMakeErrorCannotDeleteCurrency(currency ? currency->name() : QString(), ORVCAccountingBudgetErrorNoCurrency);
    }
    return allowed;
}

// Budget items refer to accounts by ID, so they can still be found and removed once the account
// itself is gone.
void ORVCAccountingBudgetContextExtension::didDeleteCategoryAccountWithId(const QString& uniqueId)
{
    if (const auto context = managedObjectContext())
        ORVCAccountingBudgetItem::deleteBudgetItemsUsingAccountID(uniqueId, *context);
}
