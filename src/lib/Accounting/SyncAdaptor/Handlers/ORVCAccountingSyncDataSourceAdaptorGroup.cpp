// The "Group" handler: an unmapped type (the record's id is the group's). A record carries the
// group's name and its ordered items; sub-groups named by the items take the group as parent once
// the whole batch is in. A group's deletion puts its members at its place in its parent.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupItem.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"

namespace {

const QString& groupType()
{
    return ORVCSyncAccountingGroup::EntityTypeName;
}

// A missing result counts as an empty list, and objects that are not groups are skipped.
QStringList groupUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto group = std::dynamic_pointer_cast<ORVCAccountingGroup>(object))
            ids.append(group->uniqueID());
    return ids;
}

// Keeps the record's order. Values that do not hold a group item are dropped. An item is only an
// id and a type, so it may name a group that has not arrived yet.
QList<ORVCAccountingGroupItem> groupItemsFromRecord(const ORVCSyncAccountingGroup& record)
{
    QList<ORVCAccountingGroupItem> items;
    for (const QVariant& value : record.orderedItems())
        if (const auto item = std::dynamic_pointer_cast<ORVCSyncAccountingGroupItem>(ORVCSyncValue::object(value)))
            items.append(ORVCAccountingGroupItem::groupItemWithID(item->groupID(), item->groupType()));
    return items;
}

// True when `candidate` is `group` or one of its ancestors: wiring `candidate` below `group`
// would close a cycle.
bool groupIsSelfOrAncestor(const ORVCAccountingGroupRef& candidate, ORVCAccountingGroupRef group)
{
    // The walk starts at the group itself and climbs. If A is the parent of B, testing A as a
    // child of B visits B, then A, and returns true. The depth limit ends the walk should the
    // stored parents already form a loop; the answer is then false.
    for (int depth = 0; group && depth < 10000; ++depth, group = group->parentGroup())
        if (group == candidate)
            return true;
    return false;
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncGroupEntityIDsAddedAfterDate(const Document& document,
                                                                                                      const OptionalDate& date,
                                                                                                      ORVCAccountingContext&, orv::Error*)
{
    // Without a document the list is empty, which reads as "nothing added" and not as a failure.
    return document ? groupUniqueIDs(document->createdAfter(ORVCAccountingGroup::EntityName, date)) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncGroupEntityIDsModifiedAfterDate(const Document& document,
                                                                                                         const OptionalDate& date,
                                                                                                         ORVCAccountingContext&,
                                                                                                         orv::Error*)
{
    // Follows the same rule for a missing document, using modification dates.
    return document ? groupUniqueIDs(document->modifiedAfter(ORVCAccountingGroup::EntityName, date)) : QStringList();
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncGroupEntitiesWithIDs(const QStringList& ids, const Document&, ORVCAccountingContext& context,
                                                                   orv::Error*)
{
    EntityMap records;
    const auto groups = orvcGroupContextExtension(context);
    // Without the groups extension the map is empty, and no error is reported.
    if (!groups)
        return records;
    for (const QString& id : ids) {
        const auto group = groups->groupForID(id);
        if (!group)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingGroup>(id);
        record->setName(group->name());
        QVariantList items;
        // The reverse of groupItemsFromRecord: id and type of each item are copied in order, so
        // the arrangement survives the way out and back.
        for (const ORVCAccountingGroupItem& item : group->orderedItems()) {
            auto sub = std::make_shared<ORVCSyncAccountingGroupItem>();
            sub->setGroupID(item.itemID);
            sub->setGroupType(item.itemType);
            items.append(ORVCSyncValue::fromObject(sub));
        }
        record->setOrderedItems(items);
        records.insert(record->uniqueID(), record);
    }
    return records;
}

// Runs in two passes. The first finds or inserts each group and sets its name and items; the
// second sets the parents of sub-groups. A failed insert makes the result false, but the other
// records are still applied and wired.
bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncGroupEntities(const Entities& entities, const Document&, bool,
                                                                           const orv::Date& effectiveSyncDate,
                                                                           ORVCAccountingContext& context, Entities*, QStringList*,
                                                                           orv::Error* error)
{
    const auto groups = orvcGroupContextExtension(context);
    if (!groups)
        return true;
    bool ok = true;
    QList<ORVCAccountingGroupRef> applied;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingGroup>(entity);
        if (!record)
            continue;
        // A record with an empty id is not looked up and goes straight to the insert.
        auto group = record->uniqueID().isEmpty() ? nullptr : groups->groupForID(record->uniqueID());
        std::optional<orv::Date> floor;
        if (group) {
            // Taken before the setters below run, so it is the date from before this record was
            // applied.
            floor = group->modificationDate();
        } else {
            group = groups->insertNewGroupWithID(record->uniqueID(), record->name(), error);
            if (!group) {
                ok = false;
                continue;
            }
            floor = effectiveSyncDate;
        }
        orv::Error failure;
        // A refused name also means the items are not tried. The group still counts as applied,
        // and the second pass then works from whatever items it holds.
        if (!group->setName(record->name(), &failure) || !group->setOrderedItems(groupItemsFromRecord(*record), &failure))
            ORVFLog("%1 %2: the record's name or items were not taken: %3 %4", groupType(), group->uniqueID(), failure.domain(),
                    QString::number(failure.code()));
        group->floorModifiedDateTo(floor);
        applied.append(group);
    }
    // Parents after the whole batch, so a sub-group arriving after its parent is wired too.
    for (const auto& parent : std::as_const(applied)) {
        // Reads the items from the group and not from the record, so only an arrangement the model
        // accepted leads to parents being set.
        for (const ORVCAccountingGroupItem& item : parent->orderedItems()) {
            if (!item.isGroupType())
                continue;
            const auto child = groups->groupForID(item.itemID);
            // A child already in place is left untouched, so applying the same record twice does
            // not set its parent again.
            if (!child || child->parentGroup() == parent)
                continue;
            // If A already lies below B and an item of A names B, wiring B under A would close a
            // loop. The item stays in the list, but the parent is not changed.
            if (groupIsSelfOrAncestor(child, parent)) {
                ORVFLog("%1 %2: item %3 would make the group its own ancestor; not wired", groupType(), parent->uniqueID(), item.itemID);
                continue;
            }
            // The child changes only as a side effect of its parent's record, so its own earlier
            // date is read before the parent is set and used as the floor afterwards.
            const auto date = child->modificationDate();
            if (!child->setParentGroup(parent))
                ORVFLog("%1 %2: the parent %3 was not taken", groupType(), child->uniqueID(), parent->uniqueID());
            child->floorModifiedDateTo(date);
        }
    }
    return ok;
}

// Members move to the parent first and the group is deleted after that. A group that is already
// gone is skipped, a refused deletion is reported through the rejected ids, and the method returns
// true either way.
bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncGroupEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                           ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                           orv::Error*)
{
    const auto groups = orvcGroupContextExtension(context);
    if (!groups)
        return true;
    for (const QString& id : ids) {
        const auto group = groups->groupForID(id);
        if (!group)
            continue;
        // A group without a parent has no place to hand its members to, so none are moved here and
        // the deletion follows directly.
        if (const auto parent = group->parentGroup()) {
            const qsizetype index = parent->arrangedGroupableObjects().indexOf(group);
            // Copied before the loop, because each move takes a member out of the group while the
            // positions are still being counted.
            const QList<orv::ManagedObjectRef> members = group->arrangedGroupableObjects();
            // If the group is second in its parent, the index is 1 and its two members go to
            // positions 1 and 2. If the parent's arrangement does not list the group, the base is
            // the parent's size, so the members go to the end.
            const quint64 base = index < 0 ? quint64(parent->arrangedGroupableObjects().size()) : quint64(index);
            for (qsizetype position = 0; position < members.size(); ++position)
                groups->moveObject(members.at(position), group, parent, base + quint64(position));
        }
        // The moves have already been made by now, so a group whose deletion is refused has had
        // its members moved out all the same.
        if (!groups->deleteGroup(group) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}
