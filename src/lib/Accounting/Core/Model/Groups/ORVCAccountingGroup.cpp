/*
 * Keeps an ordered tree of groups and other objects. A group stores its members as an archived
 * list of type and id references; arrangedGroupableObjects turns these into objects through the
 * factories of the context's data store extension and caches the result. Changes go through
 * setOrderedItems, which drops that cache. A nested group is linked twice, by the reference in its
 * parent's list and by its own parent link, and counts as a member only when both agree, so
 * insertion and removal handle the two together. The searches and the enumeration walk the
 * resolved members recursively.
 */
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <algorithm>

namespace {

using Group = ORVCAccountingGroup;
// The rows follow the order of the Slot enum, which the assertion below checks. The members lie in
// the binary pItems, not in a relationship; pParent and pChildren link groups alone.
constexpr ORVCAccountingStoredKey groupKeys[] = {
    {Group::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Group::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Group::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Group::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {Group::ItemsSlot, u"pItems", orv::BoundKeyKind::Binary, nullptr},
    {Group::ParentSlot, u"pParent", orv::BoundKeyKind::ToOne, u"parentGroup"},
    {Group::ChildrenSlot, u"pChildren", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(groupKeys, ORVCAccountingManagedObject::SlotCount, Group::SlotCount));

// Both lists are derived from the pItems archive, so a change of pItems is a change of both.
constexpr ORVCAccountingDependentKey groupDependentKeys[] = {
    {u"orderedItems", u"pItems"},
    {u"arrangedGroupableObjects", u"pItems"},
};

// Gives the matching groups, sorted by unique id on request. A failed fetch and one without
// matches both give an empty list.
QList<ORVCAccountingGroupRef> groupFetch(orv::ManagedObjectContext& context, const QString& format, const QVariantList& arguments,
                                         bool sortById)
{
    orv::FetchRequest request(ORVCAccountingGroup::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    if (sortById)
        request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pUniqueID"), true)});
    QList<ORVCAccountingGroupRef> groups;
    for (const orv::ManagedObjectRef& object : orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()))
        if (auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
            groups.append(std::move(group));
    return groups;
}

// The member references of a group's stored archive (an unreadable archive reads as none, logged).
QList<ORVCAccountingGroupItem> groupItemsOfArchive(const QByteArray& data, const QString& uniqueID)
{
    orv::Error failure;
    const auto items = ORVCAccountingGroupItem::itemsFromArchive(data, &failure);
    if (!items)
        ORVFLog("Could not read the items of the group %1: %2", uniqueID, failure.debugDescription());
    return items.value_or(QList<ORVCAccountingGroupItem>());
}

// Looks the group up before creating it, so repeated calls with create set return the same group.
// The name serves a newly created group only; an existing one keeps the name it has.
ORVCAccountingGroupRef groupTopLevel(const QString& uniqueID, const QString& name, bool create,
                                     const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    if (auto group = ORVCAccountingGroup::groupForID(uniqueID, *context))
        return group;
    return create ? ORVCAccountingGroup::insertNewGroupWithID(uniqueID, name, context, error) : nullptr;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingGroup::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, groupKeys, groupDependentKeys);
    return keys;
}

void ORVCAccountingGroup::registerEntityClass()
{
    // Repeated or concurrent calls register the class once, and a concurrent caller waits until
    // that has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        orv::ManagedObjectClassRegistry::registerClass<ORVCAccountingGroup>(ORVCAccountingGroupGroupingType, classEntityKeys().boundKeys());
    });
}

bool ORVCAccountingGroup::setName(const QString& name, orv::Error* error)
{
    return setStampedValueAt(NameSlot, name, error);
}

// Sets just the link from this group to its parent and stamps this group. The parent's item list
// is not touched, so a call on its own does not make the group a member; insertGroupableObject
// does both. A null parent makes it a top-level group.
bool ORVCAccountingGroup::setParentGroup(const GroupRef& parent, orv::Error* error)
{
    if (!setObjectAt(ParentSlot, parent, error))
        return false;
    markAsModified();
    return true;
}

// Decodes the archive on each call, so a loop should hold on to the result.
QList<ORVCAccountingGroupItem> ORVCAccountingGroup::orderedItems() const
{
    return groupItemsOfArchive(dataAt(ItemsSlot), uniqueID());
}

bool ORVCAccountingGroup::setOrderedItems(const QList<ORVCAccountingGroupItem>& items, orv::Error* error)
{
    // An unchanged list succeeds without a write, a stamp or a loss of the resolved members.
    if (items == orderedItems())
        return true;
    const QByteArray data = ORVCAccountingGroupItem::archivedItems(items, error);
    // Empty data stands for a failed archiving here; the stored list and the cache then stay as
    // they were.
    if (data.isEmpty() || !setStoredValueAt(ItemsSlot, data, error))
        return false;
    // Without this, arrangedGroupableObjects would go on returning the members of the previous
    // list.
    m_arrangedGroupableObjects.reset();
    markAsModified();
    return true;
}

// Resolves the item list in order and keeps the answer until setOrderedItems, a snapshot event or
// turning into a fault drops it. The optional tells "not resolved yet" from "no members", so an
// empty result is kept too, including the one for a missing context or extension.
QList<orv::ManagedObjectRef> ORVCAccountingGroup::arrangedGroupableObjects() const
{
    if (m_arrangedGroupableObjects)
        return *m_arrangedGroupableObjects;
    QList<orv::ManagedObjectRef> members;
    const auto context = ::accountingContext(*this);
    const auto service = context ? orvcGroupContextExtension(*context) : nullptr;
    const auto extension = service ? std::dynamic_pointer_cast<ORVCAccountingGroupExtension>(service->dataStoreExtension()) : nullptr;
    if (extension) {
        for (const ORVCAccountingGroupItem& item : orderedItems()) {
            const auto factory = extension->factoryForItemType(item.itemType);
            if (!factory)
                continue;
            // An item that yields no object, has no grouping key or names a group placed elsewhere
            // is left out here but stays in the archive. Items A, X, B with an unresolvable X give
            // the members A, B, so positions in the two lists can differ.
            if (auto member = factory(*context, item.itemType, item.itemID); member && orvcGroupingKey(*member) && holdsMember(*member))
                members.append(std::move(member));
        }
    }
    m_arrangedGroupableObjects = members;
    return members;
}

void ORVCAccountingGroup::resolveArrangedGroupableObjects(const QList<GroupRef>& groups)
{
    resolveArrangedGroupableObjects(groups, {});
}

// Fills the caches of many groups with fewer reads than asking them one by one. It first collects
// the unresolved groups by context, then reads the ids of batchable types together, and last
// builds each group's members in item order. The outer key of known is the item type, the inner
// one the item id.
void ORVCAccountingGroup::resolveArrangedGroupableObjects(const QList<GroupRef>& groups,
                                                          const QHash<QString, QHash<QString, orv::ManagedObjectRef>>& known)
{
    struct Unresolved {
        GroupRef group;
        QList<ORVCAccountingGroupItem> items;
    };
    // The groups of each context are resolved together.
    QHash<ORVCAccountingContext*, std::shared_ptr<ORVCAccountingContext>> contexts;
    // The items are decoded once and kept, since two later passes go through them. The keys are
    // raw pointers; the map above holds the shared pointers that keep the contexts alive
    // meanwhile.
    QHash<ORVCAccountingContext*, QList<Unresolved>> unresolvedByContext;
    for (const GroupRef& group : groups) {
        // Groups resolved earlier keep their cached members, even when known holds other objects
        // for them.
        if (!group || group->m_arrangedGroupableObjects)
            continue;
        const auto context = ::accountingContext(*group);
        // Without a context the single-group path finds no extension and caches an empty list, so
        // the group counts as resolved afterwards.
        if (!context) {
            group->arrangedGroupableObjects();
            continue;
        }
        contexts.insert(context.get(), context);
        unresolvedByContext[context.get()].append({group, group->orderedItems()});
    }
    using Extension = ORVCAccountingGroupExtension;
    for (auto it = unresolvedByContext.cbegin(); it != unresolvedByContext.cend(); ++it) {
        ORVCAccountingContext& context = *contexts.value(it.key());
        const auto service = orvcGroupContextExtension(context);
        const auto extension = service ? std::dynamic_pointer_cast<Extension>(service->dataStoreExtension()) : nullptr;
        if (!extension) {
            for (const Unresolved& unresolved : it.value())
                unresolved.group->arrangedGroupableObjects();
            continue;
        }
        // Each type's factories asked once, and the ids of the types read in one go.
        QHash<QString, Extension::Factory> factories;
        QHash<QString, QStringList> batchedIDs;
        QHash<QString, Extension::BatchFactory> batchFactories;
        for (const Unresolved& unresolved : it.value()) {
            for (const ORVCAccountingGroupItem& item : unresolved.items) {
                // A null factory is entered as well, so a type the extension doesn't know is asked
                // for once rather than for each of its items.
                if (!factories.contains(item.itemType)) {
                    factories.insert(item.itemType, extension->factoryForItemType(item.itemType));
                    if (auto batch = extension->batchFactoryForItemType(item.itemType))
                        batchFactories.insert(item.itemType, std::move(batch));
                }
                // What known lists is not read again. An id that known maps to null is not read
                // either, so its item drops out below.
                if (batchFactories.contains(item.itemType) && !known.value(item.itemType).contains(item.itemID))
                    batchedIDs[item.itemType].append(item.itemID);
            }
        }
        QHash<QString, QHash<QString, orv::ManagedObjectRef>> found;
        for (auto ids = batchedIDs.begin(); ids != batchedIDs.end(); ++ids) {
            // Several groups may name the same object. With id 1 in known and the items 1, 2 and
            // 2, the list is 2, 2 before this line and a single 2 after it.
            ids->removeDuplicates();
            // The batch factory answers with a map from id to object; an id it leaves out reads as
            // null below and gives no member.
            found.insert(ids.key(), batchFactories.value(ids.key())(context, ids.key(), *ids));
        }
        for (const Unresolved& unresolved : it.value()) {
            QList<orv::ManagedObjectRef> members;
            for (const ORVCAccountingGroupItem& item : unresolved.items) {
                // The single factory decides whether a type is supported at all: without one its
                // items are skipped, even if a batch factory exists.
                const Extension::Factory factory = factories.value(item.itemType);
                if (!factory)
                    continue;
                // What the caller holds stands for the read, for the types read in batches.
                orv::ManagedObjectRef member;
                if (batchFactories.contains(item.itemType)) {
                    const auto held = known.constFind(item.itemType);
                    member = held != known.cend() ? held->value(item.itemID) : nullptr;
                    if (!member)
                        member = found.value(item.itemType).value(item.itemID);
                } else {
                    member = factory(context, item.itemType, item.itemID);
                }
                // The same conditions as in arrangedGroupableObjects. They must stay alike, or a
                // group's members would depend on which of the two methods filled the cache.
                if (member && orvcGroupingKey(*member) && unresolved.group->holdsMember(*member))
                    members.append(std::move(member));
            }
            unresolved.group->m_arrangedGroupableObjects = members;
        }
    }
}

// Adds the object or moves it within the group. The index counts resolved members, not stored
// items, and is the position the object has afterwards. False means the object has no grouping key
// or a write failed.
bool ORVCAccountingGroup::insertGroupableObject(const orv::ManagedObjectRef& object, quint64 index)
{
    const auto key = object ? orvcGroupingKey(*object) : std::nullopt;
    if (!key)
        return false;
    const QList<orv::ManagedObjectRef> members = arrangedGroupableObjects();
    const auto isObject = [&](const orv::ManagedObjectRef& member) { return orvcGroupingKey(*member) == key; };
    const qsizetype position = std::find_if(members.begin(), members.end(), isObject) - members.begin();
    const quint64 count = quint64(members.size());
    quint64 target = 0;
    if (position == members.size()) {
        // A new object may go behind the last member: with three members an index of 9 becomes 3.
        target = std::min(index, count);
    } else {
        // A member that moves has no such extra place: with three members an index of 9 becomes 2.
        // The count is at least 1 here, since the object was found, so the subtraction can't wrap
        // around.
        target = std::min(index, count - 1);
        if (target == quint64(position))
            return true;
    }
    QList<ORVCAccountingGroupItem> items = orderedItems();
    const ORVCAccountingGroupItem item = ORVCAccountingGroupItem::groupItemWithID(key->groupingID, key->groupingType);
    qsizetype insertion = 0;
    // Translates the member position into an item position by looking for the item of the
    // preceding member, because unresolved items may lie in between. With items A, X, B, where X
    // is unresolved, position 1 follows A and lands at item 1, before X.
    if (target > 0) {
        const auto before = orvcGroupingKey(*members.at(qsizetype(target - 1)));
        insertion = items.indexOf(ORVCAccountingGroupItem::groupItemWithID(before->groupingID, before->groupingType)) + 1;
    }
    // The insertion point was taken before this removal, which is right for moves in both
    // directions. Moving A to index 2 in A, B, C gives insertion 2; after the removal B, C remain,
    // and inserting at 2 gives B, C, A. Moving C to index 1 gives A, C, B.
    items.removeAll(item);
    // The removal can also take out an item that was listed but not resolved, which leaves the
    // list shorter than expected. With X, A and an unresolved X going to index 1, the insertion is
    // 2 but only one item remains, so it becomes 1.
    items.insert(std::clamp<qsizetype>(insertion, 0, items.size()), item);
    orv::Error failure;
    // The parent link goes first: holdsMember accepts a nested group only when it points here, and
    // a refused link leaves the item list as it was.
    if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object)) {
        const auto self = std::dynamic_pointer_cast<ORVCAccountingGroup>(shared_from_this());
        if (!group->setParentGroup(self, &failure)) {
            ORVFLog("Could not place the group %1: %2", group->uniqueID(), failure.debugDescription());
            return false;
        }
    }
    if (!setOrderedItems(items, &failure)) {
        ORVFLog("Could not store the items of the group %1: %2", uniqueID(), failure.debugDescription());
        return false;
    }
    return true;
}

// Takes the object out of this group and, with includeChildren, out of the groups below it.
// Failures are logged, not returned.
void ORVCAccountingGroup::removeGroupableObject(const orv::ManagedObjectRef& object, bool includeChildren)
{
    const auto key = object ? orvcGroupingKey(*object) : std::nullopt;
    if (!key)
        return;
    const ORVCAccountingGroupItem item = ORVCAccountingGroupItem::groupItemWithID(key->groupingID, key->groupingType);
    QList<ORVCAccountingGroupItem> items = orderedItems();
    orv::Error failure;
    // A group that doesn't list the object is not rewritten or stamped, but the descent below
    // still happens.
    if (items.contains(item)) {
        items.removeAll(item);
        // The parent link is cleared only while it points here; a group that has since been placed
        // elsewhere keeps its new parent. A failure to clear it doesn't keep the item in the list.
        if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object);
            group && group->parentGroup().get() == this && !group->setParentGroup(nullptr, &failure))
            ORVFLog("Could not take the group %1 out: %2", group->uniqueID(), failure.debugDescription());
        if (!setOrderedItems(items, &failure))
            ORVFLog("Could not store the items of the group %1: %2", uniqueID(), failure.debugDescription());
    }
    const auto context = managedObjectContext();
    if (!includeChildren || !context)
        return;
    // Goes through the remaining items, so a group just removed is not entered. The child groups
    // are looked up by id, without resolving members of other types, and holdsMember skips
    // references to groups that now belong elsewhere.
    for (const ORVCAccountingGroupItem& child : items)
        if (child.isGroupType())
            if (const auto group = groupForID(child.itemID, *context); group && holdsMember(*group))
                group->removeGroupableObject(object, true);
}

// Objects other than groups pass. Placing a group under a new parent leaves its old reference in
// the former parent's list, and the parent test hides that one. A group is not its own member
// either, since the recursive walks would then never end.
bool ORVCAccountingGroup::holdsMember(const orv::ManagedObject& member) const
{
    const auto* group = dynamic_cast<const ORVCAccountingGroup*>(&member);
    return !group || (group != this && group->parentGroup().get() == this);
}

// Goes depth first and shows a nested group before its contents: A, a group holding B, then C are
// visited as A, the group, B, C. The visitor also receives the group that directly holds the
// member. False means it asked to stop, and that ends the walk at the outer levels too.
bool ORVCAccountingGroup::enumerateObjectsInGroup(const Visitor& visitor)
{
    for (const orv::ManagedObjectRef& member : arrangedGroupableObjects()) {
        bool stop = false;
        visitor(member, *this, &stop);
        if (stop)
            return false;
        if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(member); group && !group->enumerateObjectsInGroup(visitor))
            return false;
    }
    return true;
}

// Collects the groups that hold the object directly, each once, with this group among them if it
// does. A group that is itself the object looked for is not searched further.
QList<ORVCAccountingGroupRef> ORVCAccountingGroup::groupsContainingObject(const ORVCAccountingGroupingKey& key)
{
    QList<ORVCAccountingGroupRef> groups;
    const auto self = std::dynamic_pointer_cast<ORVCAccountingGroup>(shared_from_this());
    for (const orv::ManagedObjectRef& member : arrangedGroupableObjects()) {
        if (orvcGroupingKey(*member) == key) {
            if (!groups.contains(self))
                groups.append(self);
        } else if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(member)) {
            for (const auto& found : group->groupsContainingObject(key))
                if (!groups.contains(found))
                    groups.append(found);
        }
    }
    return groups;
}

const ORVCAccountingStampSlots& ORVCAccountingGroup::stampSlots() const
{
    // Static because a reference to it is returned; the slots are the same for all groups.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

void ORVCAccountingGroup::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

// Such an event can change the stored items without passing through setOrderedItems, so the
// resolved members must not outlive it.
void ORVCAccountingGroup::awakeFromSnapshotEvents(int events)
{
    ORVCAccountingManagedObject::awakeFromSnapshotEvents(events);
    m_arrangedGroupableObjects.reset();
}

void ORVCAccountingGroup::didTurnIntoFault()
{
    // The cache holds shared pointers, which would otherwise keep the members alive for a group
    // that no longer holds its values.
    m_arrangedGroupableObjects.reset();
    ORVCAccountingManagedObject::didTurnIntoFault();
}

// Reads the groups as rows of plain values instead of ORVCAccountingGroup objects. Nothing is
// returned when the store didn't answer the request, which callers must tell from an empty list,
// meaning that there are no groups.
std::optional<QList<ORVCAccountingGroup::StoredGroup>> ORVCAccountingGroup::readStoredGroups(orv::ManagedObjectContext& context)
{
    const orv::FetchRequest request(EntityName);
    // The rows are read by position below, 0 to 4 in the order of this list, so a new key belongs
    // at the end.
    const orv::StoredValueFetch fetched =
        orv::fetchStoredValues(context, request,
                               {QStringLiteral("pUniqueID"), QStringLiteral("pName"), QStringLiteral("pItems"), orv::storedValueObjectIDKey,
                                QStringLiteral("pParent")});
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    QList<StoredGroup> groups;
    groups.reserve(fetched.rows.size());
    for (qsizetype row = 0; row < fetched.rows.size(); ++row) {
        StoredGroup group{fetched.rows.value(row, 0).toString(), fetched.rows.value(row, 1).toString(), {}, {}, {}};
        group.items = groupItemsOfArchive(fetched.rows.value(row, 2).toByteArray(), group.uniqueID);
        group.objectID = fetched.rows.value(row, 3).value<orv::ManagedObjectID>();
        // A top-level group has no stored parent, and its row then gives a default-constructed id.
        group.parent = fetched.rows.value(row, 4).value<orv::ManagedObjectID>();
        groups.append(std::move(group));
    }
    return groups;
}

QList<ORVCAccountingGroupRef> ORVCAccountingGroup::orderedTopLevelGroupsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    // A group without a parent link is a top-level group; sorting by unique id keeps the order
    // independent of the names.
    return groupFetch(context, QStringLiteral("pParent == nil"), {}, true);
}

ORVCAccountingGroupRef ORVCAccountingGroup::groupForID(const QString& uniqueID, orv::ManagedObjectContext& context)
{
    if (uniqueID.isEmpty())
        return nullptr;
    // Unique ids are meant to occur once. Should several groups share one, the first match is
    // returned, in no set order.
    const auto result = groupFetch(context, QStringLiteral("pUniqueID == %@"), {uniqueID}, false);
    ORVFSoftAssert(result.size() <= 1, "We should have at most one match");
    return result.isEmpty() ? nullptr : result.first();
}

ORVCAccountingGroupRef ORVCAccountingGroup::insertNewGroupWithID(const QString& uniqueID, const QString& name,
                                                                 const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                 orv::Error* error)
{
    // The context is tested before it is dereferenced. An empty id that gets past the verification
    // is still refused, before anything is inserted.
    if (!context || !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error) || uniqueID.isEmpty())
        return nullptr;
    auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!group)
        return nullptr;
    // If either value can't be stored, the new group is deleted again, so that none without its id
    // or name stays in the context.
    if (!group->setStoredValueAt(UniqueIDSlot, uniqueID, error) || !group->setStoredValueAt(NameSlot, name, error)) {
        context->deleteObject(group);
        return nullptr;
    }
    return group;
}

// The fixed id identifies the group, not its name, so a renamed one is still found.
ORVCAccountingGroupRef
ORVCAccountingGroup::topLevelAccountsGroupCreate(bool create, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    return groupTopLevel(ORVCAccountingAccountsGroupID, QStringLiteral("Accounts"), create, context, error);
}

ORVCAccountingGroupRef
ORVCAccountingGroup::topLevelBudgetsGroupCreate(bool create, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    return groupTopLevel(ORVCAccountingBudgetsGroupID, QStringLiteral("Budgets"), create, context, error);
}

ORVCAccountingGroupRef
ORVCAccountingGroup::topLevelReportsGroupCreate(bool create, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    // With create false a missing group gives null and leaves error untouched, so null alone
    // doesn't mean a failure.
    return groupTopLevel(ORVCAccountingReportsGroupID, QStringLiteral("Reports"), create, context, error);
}
