/*
 * Resolves the references that groups hold to their members, and keeps the tree of groups in step
 * when something is moved or deleted. The extension fills two tables with factories by item type;
 * these take the context to search as an argument, so one registration serves every context. The
 * per-context service passes lookups and inserts on to ORVCAccountingGroup with its own managed
 * object context, and does deletion, moves and clean-up itself by walking down from the top-level
 * groups. Clean-up has to run while the account, budget or report can still be looked up by id,
 * because the groups are handed the object and not its id.
 */
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

namespace {

// The first context extension of the context that offers the lookup.
template <typename Lookup>
Lookup* groupExtensionLookup(const ORVCAccountingContext& context)
{
    // The cast crosses from the extension to an interface it may implement beside its base class.
    // The result is a plain pointer that owns nothing, so it holds only while the extension lives.
    for (const auto& extension : context.contextExtensions())
        if (auto* lookup = dynamic_cast<Lookup*>(extension.get()))
            return lookup;
    return nullptr;
}

// The objects of the entity with the unique ids in one read, those of the class alone (as the
// lookups of one id answer).
template <typename Class>
QHash<QString, orv::ManagedObjectRef> groupExtensionObjectsOfClass(ORVCAccountingContext& context, const QStringList& ids,
                                                                   const QString& entityName)
{
    QHash<QString, orv::ManagedObjectRef> objects = context.managedObjectsForIds(ids, entityName);
    // erase returns the iterator after the removed entry, so the loop steps forward by itself only
    // where it keeps one. A null object fails the cast too and is dropped.
    for (auto it = objects.begin(); it != objects.end();) {
        if (std::dynamic_pointer_cast<Class>(it.value()))
            ++it;
        else
            it = objects.erase(it);
    }
    return objects;
}

} // namespace

ORVCAccountingGroupExtension::ORVCAccountingGroupExtension()
    : ORVCAccountingModelExtension(ORVCAccountingGroupExtensionId, &ORVCAccountingGroup::registerEntityClass,
                                   &contextExtensionOf<ORVCAccountingGroupContextExtension>)
{
    // The single lookup goes through the group service and answers null in a context without one;
    // the batch reads by entity name and needs no service.
    registerGroupableItemType(
        ORVCAccountingGroupGroupingType,
        [](ORVCAccountingContext& context, const QString&, const QString& id) {
            const auto service = orvcGroupContextExtension(context);
            return service ? orv::ManagedObjectRef(service->groupForID(id)) : nullptr;
        },
        [](ORVCAccountingContext& context, const QString&, const QStringList& ids) {
            return groupExtensionObjectsOfClass<ORVCAccountingGroup>(context, ids, ORVCAccountingGroup::EntityName);
        });
    registerGroupableItemType(
        ORVCAccountingPrimaryAccountGroupingType,
        [](ORVCAccountingContext& context, const QString&, const QString& id) {
            return orv::ManagedObjectRef(context.primaryAccountForId(id));
        },
        [](ORVCAccountingContext& context, const QString&, const QStringList& ids) {
            return groupExtensionObjectsOfClass<ORVCAccountingPrimaryAccount>(context, ids, ORVCAccountingPrimaryAccount::EntityName);
        });
    // Budgets and reports come without a batch factory, since their lookup interfaces answer for
    // one id at a time. Null stands both for a context that offers no lookup and for an id it does
    // not find.
    registerGroupableItemType(ORVCAccountingBudgetGroupingType, [](ORVCAccountingContext& context, const QString&, const QString& id) {
        auto* budgets = groupExtensionLookup<ORVCAccountingBudgetLookup>(context);
        return budgets ? budgets->budgetForId(id) : nullptr;
    });
    registerGroupableItemType(ORVCAccountingReportGroupingType, [](ORVCAccountingContext& context, const QString&, const QString& id) {
        auto* reports = groupExtensionLookup<ORVCAccountingReportLookup>(context);
        return reports ? reports->reportForID(id) : nullptr;
    });
}

void ORVCAccountingGroupExtension::registerGroupableItemType(const QString& itemType, const Factory& factory,
                                                             const BatchFactory& batchFactory)
{
    const std::lock_guard lock(m_mutex);
    if (factory)
        m_groupableItemFactories.insert(itemType, factory);
    else
        m_groupableItemFactories.remove(itemType);
    // Registering a type again without a batch factory removes the earlier one; otherwise single
    // and batch lookups of the same type could answer from different registrations.
    if (factory && batchFactory)
        m_groupableItemBatchFactories.insert(itemType, batchFactory);
    else
        m_groupableItemBatchFactories.remove(itemType);
}

ORVCAccountingGroupExtension::BatchFactory ORVCAccountingGroupExtension::batchFactoryForItemType(const QString& itemType) const
{
    const std::lock_guard lock(m_mutex);
    // An unknown type yields an empty function, which has to be tested before it is called, as
    // calling it would throw.
    return m_groupableItemBatchFactories.value(itemType);
}

ORVCAccountingGroupExtension::Factory ORVCAccountingGroupExtension::factoryForItemType(const QString& itemType) const
{
    const std::lock_guard lock(m_mutex);
    // The factory is copied out and runs after the lock is released, so it may itself use the
    // registry without blocking on this mutex, which is not recursive.
    return m_groupableItemFactories.value(itemType);
}

std::shared_ptr<ORVCAccountingGroupContextExtension> orvcGroupContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingGroupContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingGroupExtensionId));
}

QList<ORVCAccountingGroupRef> ORVCAccountingGroupContextExtension::orderedTopLevelGroups()
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingGroup::orderedTopLevelGroupsInManagedObjectContext(*context) : QList<ORVCAccountingGroupRef>();
}

ORVCAccountingGroupRef ORVCAccountingGroupContextExtension::groupForID(const QString& uniqueID)
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingGroup::groupForID(uniqueID, *context) : nullptr;
}

ORVCAccountingGroupRef ORVCAccountingGroupContextExtension::insertNewGroupWithID(const QString& uniqueID, const QString& name,
                                                                                 orv::Error* error)
{
    return ORVCAccountingGroup::insertNewGroupWithID(uniqueID, name, managedObjectContext(), error);
}

ORVCAccountingGroupRef ORVCAccountingGroupContextExtension::topLevelAccountsGroupCreate(bool create, orv::Error* error)
{
    return ORVCAccountingGroup::topLevelAccountsGroupCreate(create, managedObjectContext(), error);
}

ORVCAccountingGroupRef ORVCAccountingGroupContextExtension::topLevelBudgetsGroupCreate(bool create, orv::Error* error)
{
    return ORVCAccountingGroup::topLevelBudgetsGroupCreate(create, managedObjectContext(), error);
}

ORVCAccountingGroupRef ORVCAccountingGroupContextExtension::topLevelReportsGroupCreate(bool create, orv::Error* error)
{
    return ORVCAccountingGroup::topLevelReportsGroupCreate(create, managedObjectContext(), error);
}

bool ORVCAccountingGroupContextExtension::deleteGroup(const ORVCAccountingGroupRef& group, orv::Error* error)
{
    const auto context = accountingContext();
    if (!group || !context)
        return false;
    // Kept as a value of its own because the observers are told the id once more after the group
    // has been deleted.
    const QString uniqueID = group->uniqueID();
    const bool allowed = context->contextExtensionsPreformShouldDeleteSelector(
        [](ORVCAccountingContextExtension& extension, const QString& id, orv::Error* refusal) {
            auto* observer = dynamic_cast<ORVCAccountingGroupDeletionObserver*>(&extension);
            // An extension that is no deletion observer has no say and counts as agreeing.
            return !observer || observer->shouldDeleteGroupWithID(id, refusal);
        },
        uniqueID, error);
    if (!allowed)
        return false;
    // Observers hear of the deletion only after all have been asked, so none prepares for one that
    // another refuses.
    context->contextExtensionsPreformSelector(
        [](ORVCAccountingContextExtension& extension, const QString& id) {
            if (auto* observer = dynamic_cast<ORVCAccountingGroupDeletionObserver*>(&extension))
                observer->willDeleteGroupWithID(id);
        },
        uniqueID);
    // The parent's item list names the group by type and id, apart from the parent relationship,
    // so the entry is taken out here, while the group can still tell its parent.
    if (const auto parent = group->parentGroup())
        parent->removeGroupableObject(group);
    context->managedObjectContext()->deleteObject(group);
    context->contextExtensionsPreformSelector(
        [](ORVCAccountingContextExtension& extension, const QString& id) {
            if (auto* observer = dynamic_cast<ORVCAccountingGroupDeletionObserver*>(&extension))
                observer->didDeleteGroupWithID(id);
        },
        uniqueID);
    return true;
}

QList<ORVCAccountingGroupRef> ORVCAccountingGroupContextExtension::groupsContainingObject(const orv::ManagedObject& object)
{
    QList<ORVCAccountingGroupRef> groups;
    // An object whose class is not registered as groupable has no key and so stands in no group.
    const auto key = orvcGroupingKey(object);
    if (!key)
        return groups;
    // Groups are compared by pointer, and one reached from two top-level groups is listed once, at
    // the place where it was first found.
    for (const auto& topLevel : orderedTopLevelGroups())
        for (const auto& group : topLevel->groupsContainingObject(*key))
            if (!groups.contains(group))
                groups.append(group);
    return groups;
}

bool ORVCAccountingGroupContextExtension::moveObject(const orv::ManagedObjectRef& object, const ORVCAccountingGroupRef& source,
                                                     const ORVCAccountingGroupRef& target, quint64 index)
{
    if (!object || !target)
        return false;
    ORVCAccountingGroupRef from = source;
    // The parent has to be read before the insertion, which makes the target the group's parent. A
    // top-level group gives null here, and then there is nothing to leave.
    if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
        from = group->parentGroup();
    // Insertion comes first, so when the target refuses the object the source still lists it.
    if (!target->insertGroupableObject(object, index))
        return false;
    // Within one group the insertion has already done the move. Removing afterwards would lose the
    // member: in a group of three, moving the first to the end would leave two.
    if (from && from != target)
        from->removeGroupableObject(object);
    return true;
}

void ORVCAccountingGroupContextExtension::removeObjectFromAllGroups(const orv::ManagedObjectRef& object)
{
    // The flag extends the removal to the groups below, so starting from the top-level groups is
    // enough.
    for (const auto& group : orderedTopLevelGroups())
        group->removeGroupableObject(object, true);
}

void ORVCAccountingGroupContextExtension::willDeletePrimaryAccountWithId(const QString& uniqueId)
{
    // An id that no longer finds an account leaves the groups untouched, so this has to come
    // before the account is deleted.
    if (const auto context = accountingContext())
        if (const auto account = context->primaryAccountForId(uniqueId))
            removeObjectFromAllGroups(account);
}

void ORVCAccountingGroupContextExtension::willDeleteBudgetWithId(const QString& uniqueId)
{
    const auto context = accountingContext();
    auto* budgets = context ? groupExtensionLookup<ORVCAccountingBudgetLookup>(*context) : nullptr;
    // A missing context, a missing budget service and an unknown id all end in null here, and
    // nothing is removed.
    if (const auto budget = budgets ? budgets->budgetForId(uniqueId) : nullptr)
        removeObjectFromAllGroups(budget);
}

void ORVCAccountingGroupContextExtension::willDeleteReportWithId(const QString& uniqueId)
{
    const auto context = accountingContext();
    auto* reports = context ? groupExtensionLookup<ORVCAccountingReportLookup>(*context) : nullptr;
    // Needs the report still to be found by its service, as with budgets.
    if (const auto report = reports ? reports->reportForID(uniqueId) : nullptr)
        removeObjectFromAllGroups(report);
}
