#pragma once
// A group of the source list (entity "Group" of the group extension's model): a name, a parent
// group, and an ordered list of member references. Members live in other entities and other
// extensions, so a group holds no relationship to them; it resolves them on demand through the
// factories of the group extension. Three root groups have fixed ids.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupItem.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>

#include <functional>

inline const QString ORVCAccountingAccountsGroupID = QStringLiteral("com.orvworks.accounting.group.accounts");
inline const QString ORVCAccountingBudgetsGroupID = QStringLiteral("com.orvworks.accounting.group.budgets");
inline const QString ORVCAccountingReportsGroupID = QStringLiteral("com.orvworks.accounting.group.reports");

class ORV_ACCOUNTING_EXPORT ORVCAccountingGroup : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Group");
    using GroupRef = std::shared_ptr<ORVCAccountingGroup>;
    // Visits a member, the group that holds it, and may set the stop flag.
    using Visitor = std::function<void(const orv::ManagedObjectRef& member, ORVCAccountingGroup& group, bool* stop)>;

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        NameSlot,
        ItemsSlot,
        ParentSlot,
        ChildrenSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }
    static void registerEntityClass();

    QString name() const { return stringAt(NameSlot); }
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    GroupRef parentGroup() const { return objectAt<ORVCAccountingGroup>(ParentSlot); }
    [[nodiscard]] bool setParentGroup(const GroupRef& parent, orv::Error* error = nullptr);
    ORVCAccountingGroupingKey groupingKey() const { return {uniqueID(), ORVCAccountingGroupGroupingType}; }

    // The stored member references (an unreadable archive reads as none, logged).
    QList<ORVCAccountingGroupItem> orderedItems() const;
    // Stores a list that differs from the stored one and stamps the group.
    [[nodiscard]] bool setOrderedItems(const QList<ORVCAccountingGroupItem>& items, orv::Error* error = nullptr);
    // The members that resolve, in order (cached until the items change).
    QList<orv::ManagedObjectRef> arrangedGroupableObjects() const;
    // Resolves the members of the groups that have not resolved them yet, exactly as
    // arrangedGroupableObjects would, in one read per member type for all of the groups of a
    // context where the type has a batch factory (members of other types one at a time).
    static void resolveArrangedGroupableObjects(const QList<std::shared_ptr<ORVCAccountingGroup>>& groups);
    // The same, taking the members of a type from `known` (by item type, then item id) where it
    // holds them, objects the caller has just read from the groups' context; only the others are
    // read. An id `known` does not hold is read as above.
    static void resolveArrangedGroupableObjects(const QList<std::shared_ptr<ORVCAccountingGroup>>& groups,
                                                const QHash<QString, QHash<QString, orv::ManagedObjectRef>>& known);

    // Puts the object at the index among the resolved members (moving it when it is one; an index
    // past the end appends); a group placed here takes this group as its parent.
    bool insertGroupableObject(const orv::ManagedObjectRef& object, quint64 index);
    // Takes the object's items out; with children, out of every group below as well.
    void removeGroupableObject(const orv::ManagedObjectRef& object, bool includeChildren = false);
    // Depth first, over a snapshot of the members; false when the visitor stopped.
    bool enumerateObjectsInGroup(const Visitor& visitor);
    // This group and the groups below whose items name the object.
    QList<GroupRef> groupsContainingObject(const ORVCAccountingGroupingKey& key);

    void awakeFromInsert() override;
    void awakeFromSnapshotEvents(int events) override;
    void didTurnIntoFault() override;

    // Whether `member`, listed in this group's items, stands in the group: any object but a group,
    // and a group only where this group is its parent. The items are an archive of their own, which
    // a sync record or a damaged file can leave listing a group that was parented elsewhere (a move
    // merged from two devices, a parent refused because it would make the group its own ancestor);
    // listed members that are not held would show a group twice, or make groups hold each other so
    // that no walk down them ends.
    bool holdsMember(const orv::ManagedObject& member) const;

    // ---- Queries (on the context's queue) ----
    // A group as the store holds it, read as plain values without making its object.
    struct StoredGroup {
        QString uniqueID;
        QString name;
        // As orderedItems reads them.
        QList<ORVCAccountingGroupItem> items;
        // The group's own row and its parent's (null for a top-level group).
        orv::ManagedObjectID objectID;
        orv::ManagedObjectID parent;
        // Whether `member`, listed in this group's items, stands in it (see holdsMember).
        bool holdsMemberGroup(const StoredGroup& member) const { return member.objectID != objectID && member.parent == objectID; }
    };
    // Every group in one read of the store's values, in the store's order; none where only objects
    // can answer (unsaved changes in the context or its parents).
    static std::optional<QList<StoredGroup>> readStoredGroups(orv::ManagedObjectContext& context);
    static QList<GroupRef> orderedTopLevelGroupsInManagedObjectContext(orv::ManagedObjectContext& context);
    static GroupRef groupForID(const QString& uniqueID, orv::ManagedObjectContext& context);
    // Null for an empty id (no error) or a taken one (1017).
    [[nodiscard]] static GroupRef insertNewGroupWithID(const QString& uniqueID, const QString& name,
                                                       const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                       orv::Error* error = nullptr);
    // The root group; made when missing and `create` is set.
    [[nodiscard]] static GroupRef topLevelAccountsGroupCreate(bool create, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                              orv::Error* error = nullptr);
    [[nodiscard]] static GroupRef topLevelBudgetsGroupCreate(bool create, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                             orv::Error* error = nullptr);
    [[nodiscard]] static GroupRef topLevelReportsGroupCreate(bool create, const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                             orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    mutable std::optional<QList<orv::ManagedObjectRef>> m_arrangedGroupableObjects;
};

using ORVCAccountingGroupRef = std::shared_ptr<ORVCAccountingGroup>;
