/*
 * Tests groups of accounts, budgets, reports and other groups: placement, nesting, moving,
 * deletion, and resolving stored item references to live objects. Small fakes stand in for the
 * budget and report services by looking up currencies, and an observer records or refuses
 * deletions. A group stores references in order and resolves them to members on request, so many
 * tests compare orderedItems(), the stored list, with arrangedGroupableObjects(), the resolved
 * one. Several commit and then read through a second context on the same coordinator, which proves
 * that a result came from the store.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "lib/Accounting/Core/Model/CoreModelTestSupport.h"
#include "lib/Accounting/Core/Model/ExtensionStoreTestSupport.h"
#include "platform/store/StoreConstants.h"

using extensionstoretest::ExtensionStore;

namespace {

// Currencies play the budgets, so the currency class name is the item type that has to be
// registered.
const QString groupTestsBudgetType = QStringLiteral("ORVCAccountingCurrency");

// Gives a fake context extension the data-store extension its base constructor requires. The fakes
// are added to contexts alone, not to the data store, so no model is supplied.
class GroupTestsFakeStore : public ORVCAccountingDataStoreExtension {
public:
    explicit GroupTestsFakeStore(const QString& id) : ORVCAccountingDataStoreExtension(id) {}
    QString modelFileName() const override { return {}; }
    QString storeFileName() const override { return QStringLiteral("fake.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return {}; }
};

// Stands in for the budget service until budgets exist: currencies play the budgets.
class GroupTestsFakeBudgets : public ORVCAccountingContextExtension, public ORVCAccountingBudgetLookup {
public:
    GroupTestsFakeBudgets() : ORVCAccountingContextExtension(std::make_shared<GroupTestsFakeStore>(QStringLiteral("GroupTestsBudgets"))) {}
    orv::ManagedObjectRef budgetForId(const QString& uniqueID) override
    {
        // Without an accounting context there is nothing to search, and the answer is null.
        const auto context = accountingContext();
        return context ? orv::ManagedObjectRef(context->currencyForId(uniqueID)) : nullptr;
    }
};

// Stands in for the report service: currencies play the reports too.
class GroupTestsFakeReports : public ORVCAccountingContextExtension, public ORVCAccountingReportLookup {
public:
    GroupTestsFakeReports() : ORVCAccountingContextExtension(std::make_shared<GroupTestsFakeStore>(QStringLiteral("GroupTestsReports"))) {}
    orv::ManagedObjectRef reportForID(const QString& uniqueID) override
    {
        ++lookups;
        const auto context = accountingContext();
        return context ? context->currencyForId(uniqueID) : nullptr;
    }
    // Counts the calls, so a test can tell that a report was found through this service and how
    // often it was asked.
    int lookups = 0;
};

// Follows group deletions and may refuse them.
class GroupTestsObserver : public ORVCAccountingContextExtension, public ORVCAccountingGroupDeletionObserver {
public:
    explicit GroupTestsObserver(const QString& id) : ORVCAccountingContextExtension(std::make_shared<GroupTestsFakeStore>(id)) {}
    bool shouldDeleteGroupWithID(const QString& uniqueID, orv::Error* error) override
    {
        // The notice is recorded before the refusal is decided, so a refused deletion still leaves
        // its "should" entry.
        notices << QStringLiteral("should ") + uniqueID;
        if (!refuse)
            return true;
        // Code 7 lets the test recognise this very error when it comes back from deleteGroup.
        orv::setError(error, orv::Error::make(QStringLiteral("GroupTests"), 7, QStringLiteral("in use")));
        return false;
    }
    void willDeleteGroupWithID(const QString& uniqueID) override { notices << QStringLiteral("will ") + uniqueID; }
    void didDeleteGroupWithID(const QString& uniqueID) override { notices << QStringLiteral("did ") + uniqueID; }
    bool refuse = false;
    QStringList notices;
};

// An ExtensionStore with the group extension installed and currencies accepted as budget members.
// The helpers that insert objects must be called inside perform().
struct GroupTestsStore : ExtensionStore {
    GroupTestsStore() : ExtensionStore({std::make_shared<ORVCAccountingGroupExtension>()})
    {
        groups = orvcGroupContextExtension(*accountingContext);
        EXPECT_TRUE(groups);
        // budgets has a default initializer, so it already exists when the constructor body runs.
        accountingContext->addContextExtension(budgets);
        orvcRegisterGroupableClass(groupTestsBudgetType);
        // The factory captures nothing and searches the context it is given. The registration
        // belongs to the data store's extension, so it also serves other contexts on that store,
        // provided they hold a budget lookup of their own.
        extension()->registerGroupableItemType(groupTestsBudgetType, [](ORVCAccountingContext& context, const QString&, const QString& id) {
            for (const auto& extension : context.contextExtensions())
                if (auto* lookup = dynamic_cast<ORVCAccountingBudgetLookup*>(extension.get()))
                    return lookup->budgetForId(id);
            return orv::ManagedObjectRef();
        });
    }
    std::shared_ptr<ORVCAccountingGroupExtension> extension() const
    {
        return std::dynamic_pointer_cast<ORVCAccountingGroupExtension>(groups->dataStoreExtension());
    }
    orv::ManagedObjectRef account(const char* name)
    {
        return coremodeltest::insertAccount(context, ORVCAccountClassChecking, QString::fromUtf8(name));
    }
    // The id doubles as the name, so lists of names in the tests can be read as lists of ids.
    // Given a parent, the new group goes to its end, because index 1000 lies past the members.
    ORVCAccountingGroupRef group(const char* id, const ORVCAccountingGroupRef& parent = nullptr)
    {
        orv::Error error;
        auto group = groups->insertNewGroupWithID(QString::fromUtf8(id), QString::fromUtf8(id), &error);
        EXPECT_TRUE(group) << error.debugDescription().toStdString();
        if (parent) {
            EXPECT_TRUE(parent->insertGroupableObject(group, 1000));
        }
        return group;
    }
    std::shared_ptr<ORVCAccountingGroupContextExtension> groups;
    std::shared_ptr<GroupTestsFakeBudgets> budgets = std::make_shared<GroupTestsFakeBudgets>();
};

// Reads the name by key, which works alike for accounts, groups and currencies, so mixed lists can
// be compared as plain text. The members must not be null.
QStringList groupTestsNames(const QList<orv::ManagedObjectRef>& members)
{
    QStringList names;
    for (const auto& member : members)
        names << member->valueForKey(QStringLiteral("pName")).toString();
    return names;
}

} // namespace

// An index counts resolved members, and inserting an object that is already a member moves it
// instead of adding it twice.
TEST(ORVCAccountingGroup, PlacementByIndexAmongTheResolvedMembers)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto group = store.group("G");
        const auto m1 = store.account("m1"), m2 = store.account("m2"), m3 = store.account("m3"), m4 = store.account("m4");
        // An index far past the end appends, which gives m1, m2, m3.
        for (const auto& member : {m1, m2, m3})
            ASSERT_TRUE(group->insertGroupableObject(member, 100));
        const struct {
            orv::ManagedObjectRef object;
            quint64 index;
            QStringList order;
        } steps[] = {
            {m2, 1, {"m1", "m2", "m3"}}, // already there: nothing changes
            {m3, 0, {"m3", "m1", "m2"}},       {m4, 7, {"m3", "m1", "m2", "m4"}}, // past the end appends
            {m3, 2, {"m1", "m2", "m3", "m4"}}, // the first of four to index 2
            {m4, 9, {"m1", "m2", "m3", "m4"}}, // the last stays last
        };
        // The steps build on one another. The index is the position after the move: from m3 m1 m2
        // m4, placing m3 at 2 gives m1 m2 m3 m4.
        for (const auto& step : steps) {
            SCOPED_TRACE(step.order.join(QLatin1Char(' ')).toStdString());
            EXPECT_TRUE(group->insertGroupableObject(step.object, step.index));
            EXPECT_EQ(groupTestsNames(group->arrangedGroupableObjects()), step.order);
        }
        EXPECT_FALSE(group->insertGroupableObject(nullptr, 0));

        // Items that do not resolve stay stored but are left out, and positions count only members.
        auto items = group->orderedItems();
        items.insert(1, ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("x"), QStringLiteral("ORVCAccountingNoSuchType")));
        // The second insertion shifts the first, so the stored list becomes gone, m1, x, m2, m3,
        // m4.
        items.insert(0, ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("gone"), ORVCAccountingPrimaryAccountGroupingType));
        ASSERT_TRUE(group->setOrderedItems(items));
        EXPECT_EQ(groupTestsNames(group->arrangedGroupableObjects()), QStringList({"m1", "m2", "m3", "m4"}));
        // Index 1 means second among the resolved members, so m4 lands after m1 even though "gone"
        // is stored ahead of both. Had stored positions counted, m4 would have come before m1.
        EXPECT_TRUE(group->insertGroupableObject(m4, 1));
        EXPECT_EQ(groupTestsNames(group->arrangedGroupableObjects()), QStringList({"m1", "m4", "m2", "m3"}));
        // Four members and two unresolved references: the move neither duplicated m4 nor dropped
        // what could not be resolved.
        EXPECT_EQ(group->orderedItems().size(), 6);

        orv::Error error;
        // The second context below reads from the store, so the changes must be committed first.
        ASSERT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // The items are stored: a fresh context reads them back.
    auto other = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    other->setPersistentStoreCoordinator(store.coordinator);
    orv::Error error;
    const auto otherContext = makeNewAccountingContextForManagedObjectContext(store.dataStore, other, &error);
    ASSERT_TRUE(otherContext) << error.debugDescription().toStdString();
    other->performAndWait([&] {
        const auto group = orvcGroupContextExtension(*otherContext)->groupForID(QStringLiteral("G"));
        ASSERT_TRUE(group);
        EXPECT_EQ(groupTestsNames(group->arrangedGroupableObjects()), QStringList({"m1", "m4", "m2", "m3"}));
        // The unresolved references survive saving and loading too.
        EXPECT_EQ(group->orderedItems().size(), 6);
    });
}

// Covers the three top-level groups, which are created on request, and the rules for ids of new
// groups.
TEST(ORVCAccountingGroup, RootGroupsAreMadeOnceAndOnlyWhenAsked)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        orv::Error error;
        // With create set to false, a missing group is reported as null and nothing is inserted,
        // as the empty list on the next line confirms.
        EXPECT_FALSE(store.groups->topLevelBudgetsGroupCreate(false, &error));
        EXPECT_TRUE(store.groups->orderedTopLevelGroups().isEmpty());
        const auto budgets = store.groups->topLevelBudgetsGroupCreate(true, &error);
        ASSERT_TRUE(budgets) << error.debugDescription().toStdString();
        EXPECT_EQ(budgets->name(), QStringLiteral("Budgets"));
        // A second request with create set to true returns the existing object rather than another
        // group with the same id.
        EXPECT_EQ(store.groups->topLevelBudgetsGroupCreate(true, &error), budgets);
        ASSERT_TRUE(store.groups->topLevelAccountsGroupCreate(true, &error));
        ASSERT_TRUE(store.groups->topLevelReportsGroupCreate(true, &error));
        QStringList ids;
        for (const auto& group : store.groups->orderedTopLevelGroups())
            ids << group->uniqueID();
        // The budgets group was made before the accounts group, yet accounts come first, so the
        // order does not follow creation.
        EXPECT_EQ(ids, QStringList({ORVCAccountingAccountsGroupID, ORVCAccountingBudgetsGroupID, ORVCAccountingReportsGroupID}));
        // An id already in use is refused with code 1017, even under a new name; an empty id is
        // refused as well, here without an error to fill in.
        EXPECT_FALSE(store.groups->insertNewGroupWithID(ORVCAccountingBudgetsGroupID, QStringLiteral("Again"), &error));
        EXPECT_EQ(error.code(), 1017);
        EXPECT_FALSE(store.groups->insertNewGroupWithID(QString(), QStringLiteral("No id")));
        EXPECT_TRUE(budgets->creationTime());
    });
}

// Works on the chain A-root, B-middle, C-deep plus a separate group, with one account placed in
// three of them.
TEST(ORVCAccountingGroup, RemovalWithChildrenReachesEveryNestedGroup)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto root = store.group("A-root");
        const auto middle = store.group("B-middle", root);
        const auto deep = store.group("C-deep", middle);
        const auto other = store.group("D-other");
        const auto account = store.account("Shared");
        const auto keep = store.account("Keep");
        // An account may belong to several groups at once. At index 0 it comes before B-middle in
        // the root.
        for (const auto& group : {root, deep, other})
            ASSERT_TRUE(group->insertGroupableObject(account, 0));
        ASSERT_TRUE(deep->insertGroupableObject(keep, 5));
        EXPECT_EQ(store.groups->groupsContainingObject(*account).size(), 3);
        EXPECT_EQ(deep->parentGroup(), middle);

        // Walking is depth first and stops at once inside a nested group.
        QStringList visited;
        // The size check lets the first "Shared", found directly in the root, pass and stops at
        // the second one, inside C-deep. The stop has to travel up through two levels: "Keep"
        // follows in C-deep but is not visited, and the outermost call returns false.
        EXPECT_FALSE(root->enumerateObjectsInGroup([&](const orv::ManagedObjectRef& member, ORVCAccountingGroup&, bool* stop) {
            visited << member->valueForKey(QStringLiteral("pName")).toString();
            *stop = visited.last() == QStringLiteral("Shared") && visited.size() > 1;
        }));
        EXPECT_EQ(visited, QStringList({"Shared", "B-middle", "C-deep", "Shared"}));

        // The account leaves all three groups in one call, while "Keep" and the nested groups stay
        // where they are.
        store.groups->removeObjectFromAllGroups(account);
        EXPECT_TRUE(store.groups->groupsContainingObject(*account).isEmpty());
        EXPECT_EQ(groupTestsNames(deep->arrangedGroupableObjects()), QStringList({"Keep"}));
        EXPECT_EQ(groupTestsNames(middle->arrangedGroupableObjects()), QStringList({"C-deep"}));
    });
}

// Moves an account between groups, an account within one group, and a whole group to another
// parent.
TEST(ORVCAccountingGroup, MovesBetweenGroups)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto a = store.group("A"), b = store.group("B");
        const auto nested = store.group("N", a);
        const auto x = store.account("x"), y = store.account("y");
        ASSERT_TRUE(a->insertGroupableObject(x, 0));
        ASSERT_TRUE(a->insertGroupableObject(y, 1));
        // Group A holds x, y, N at this point, because both accounts were inserted ahead of the
        // nested group.
        EXPECT_TRUE(store.groups->moveObject(x, a, b, 0));
        EXPECT_EQ(groupTestsNames(a->arrangedGroupableObjects()), QStringList({"y", "N"}));
        EXPECT_EQ(groupTestsNames(b->arrangedGroupableObjects()), QStringList({"x"}));
        // Within one group: reordered, nothing removed.
        EXPECT_TRUE(store.groups->moveObject(y, a, a, 1));
        EXPECT_EQ(groupTestsNames(a->arrangedGroupableObjects()), QStringList({"N", "y"}));
        // A group leaves its real parent, whatever source is given.
        EXPECT_TRUE(store.groups->moveObject(nested, b, b, 0));
        EXPECT_EQ(nested->parentGroup(), b);
        EXPECT_EQ(groupTestsNames(a->arrangedGroupableObjects()), QStringList({"y"}));
        EXPECT_EQ(groupTestsNames(b->arrangedGroupableObjects()), QStringList({"N", "x"}));
        EXPECT_FALSE(store.groups->moveObject(nullptr, a, b, 0));
    });
}

// Deletion first asks the observing extensions. One refusal stops it before anything has changed.
TEST(ORVCAccountingGroup, DeletionAsksTheOtherExtensionsAndKeepsTheMembers)
{
    GroupTestsStore store;
    const auto first = std::make_shared<GroupTestsObserver>(QStringLiteral("GroupTestsFirst"));
    const auto second = std::make_shared<GroupTestsObserver>(QStringLiteral("GroupTestsSecond"));
    // The refusal test relies on first being asked before second, which follows the order in which
    // they are added.
    store.accountingContext->addContextExtension(first);
    store.accountingContext->addContextExtension(second);
    store.perform([&](orv::ManagedObjectContext& context) {
        const auto parent = store.group("P");
        const auto child = store.group("C", parent);
        const auto account = store.account("Member");
        ASSERT_TRUE(child->insertGroupableObject(account, 0));

        second->refuse = true;
        orv::Error error;
        // The first observer agreed and the second refused, so first has seen "should" but no
        // "will". The refusing observer's error reaches the caller unchanged, and the parent still
        // lists the child.
        EXPECT_FALSE(store.groups->deleteGroup(child, &error));
        EXPECT_EQ(error.code(), 7);
        EXPECT_EQ(first->notices, QStringList({"should C"}));
        EXPECT_EQ(groupTestsNames(parent->arrangedGroupableObjects()), QStringList({"C"}));

        second->refuse = false;
        // Drops the notice from the refused attempt, so the next check sees one complete sequence.
        first->notices.clear();
        EXPECT_TRUE(store.groups->deleteGroup(child, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(first->notices, QStringList({"should C", "will C", "did C"}));
        // Pending changes are processed before the lookups, so that they see the group as deleted.
        context.processPendingChanges();
        EXPECT_FALSE(store.groups->groupForID(QStringLiteral("C")));
        EXPECT_TRUE(parent->orderedItems().isEmpty());
        // Deleting a group removes the grouping alone; the account inside it can still be found by
        // its id.
        EXPECT_TRUE(store.accountingContext->primaryAccountForId(account->valueForKey(QStringLiteral("pUniqueID")).toString()));
    });
}

// An account, budget or report that is about to be deleted must leave all groups, nested ones
// included.
TEST(ORVCAccountingGroup, DeletedAccountsAndBudgetsLeaveEveryGroupFirst)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto top = store.group("Top");
        const auto nested = store.group("Nested", top);
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(store.account("Checking"));
        ASSERT_TRUE(top->insertGroupableObject(account, 0));
        ASSERT_TRUE(nested->insertGroupableObject(account, 0));
        orv::Error error;
        // The explicit id BUDGET-1 is what the later call passes, and the fake budget service
        // finds the currency by it.
        const auto budget = ORVCAccountingCurrency::insertNewCurrency(
            QStringLiteral("XBU"), QStringLiteral("Budget"), false, QStringLiteral("B"), QStringLiteral("BUDGET-1"), store.context, &error);
        ASSERT_TRUE(budget) << error.debugDescription().toStdString();
        ASSERT_TRUE(nested->insertGroupableObject(budget, 0));
        EXPECT_EQ(groupTestsNames(nested->arrangedGroupableObjects()), QStringList({"Budget", "Checking"}));

        EXPECT_TRUE(orvcDeletePrimaryAccount(*store.accountingContext, account, &error));
        // The shared pointer keeps the account object usable as an argument after its deletion.
        EXPECT_TRUE(store.groups->groupsContainingObject(*account).isEmpty());
        EXPECT_EQ(groupTestsNames(top->arrangedGroupableObjects()), QStringList({"Nested"}));
        // This call receives just an id, which the fake budget lookup turns into the object to
        // remove.
        store.groups->willDeleteBudgetWithId(QStringLiteral("BUDGET-1"));
        EXPECT_TRUE(nested->orderedItems().isEmpty());
        // Unknown ids and a context without a report service change nothing.
        store.groups->willDeleteBudgetWithId(QStringLiteral("nothing"));
        store.groups->willDeleteReportWithId(QStringLiteral("nothing"));
        EXPECT_EQ(groupTestsNames(top->arrangedGroupableObjects()), QStringList({"Nested"}));

        // Reports leave their groups the same way through the report service.
        const auto reports = std::make_shared<GroupTestsFakeReports>();
        // Added this late so that the call above ran without a report service.
        store.accountingContext->addContextExtension(reports);
        const auto report = ORVCAccountingCurrency::insertNewCurrency(
            QStringLiteral("XRE"), QStringLiteral("Report"), false, QStringLiteral("R"), QStringLiteral("REPORT-1"), store.context, &error);
        ASSERT_TRUE(report) << error.debugDescription().toStdString();
        ASSERT_TRUE(top->insertGroupableObject(report, 0));
        ASSERT_TRUE(nested->insertGroupableObject(report, 0));
        store.groups->willDeleteReportWithId(QStringLiteral("REPORT-1"));
        // One lookup serves both groups. The earlier call for an unknown report came before this
        // service was attached and is not counted.
        EXPECT_EQ(reports->lookups, 1);
        EXPECT_TRUE(store.groups->groupsContainingObject(*report).isEmpty());
        EXPECT_EQ(groupTestsNames(top->arrangedGroupableObjects()), QStringList({"Nested"}));
    });
}

// Resolving several groups in one batch must give the same members, in the same order, as
// resolving each by itself. Both ways run in fresh contexts, so neither can benefit from objects
// the other has loaded.
TEST(ORVCAccountingGroup, MembersResolvedTogetherAreThoseResolvedOneAtATime)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto top = store.group("Top");
        const auto inner = store.group("Inner", top);
        // A group without items is part of the comparison, so the batch also has to handle an
        // empty list.
        store.group("Empty");
        const auto a1 = store.account("a1"), a2 = store.account("a2"), a3 = store.account("a3");
        orv::Error error;
        const auto budget = ORVCAccountingCurrency::insertNewCurrency(
            QStringLiteral("XBU"), QStringLiteral("Budget"), false, QStringLiteral("B"), QStringLiteral("BUDGET-1"), store.context, &error);
        ASSERT_TRUE(budget) << error.debugDescription().toStdString();
        // The members are appended behind "Inner", which gives Inner, a2, Budget, a1. The order
        // differs from that of creation, so a batch returning members in creation order would be
        // noticed.
        for (const orv::ManagedObjectRef& member : {a2, orv::ManagedObjectRef(budget), a1})
            ASSERT_TRUE(top->insertGroupableObject(member, 100));
        ASSERT_TRUE(inner->insertGroupableObject(a3, 0));
        ASSERT_TRUE(inner->insertGroupableObject(a1, 1));
        // Items that resolve to nothing: a gone account, a gone group, a type without a factory.
        auto items = top->orderedItems();
        // After the three additions the stored list reads Inner, gone account, gone group, a2,
        // Budget, a1, x. The gaps lie between real members, where a batch that matched results by
        // position would go wrong.
        items.insert(1, ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("gone"), ORVCAccountingPrimaryAccountGroupingType));
        items.insert(2, ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("gone"), ORVCAccountingGroupGroupingType));
        items.append(ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("x"), QStringLiteral("ORVCAccountingNoSuchType")));
        ASSERT_TRUE(top->setOrderedItems(items));
        ASSERT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const QStringList ids{"Top", "Inner", "Empty"};
    // Lists the resolved names in the order of ids, without the references that lead nowhere.
    const QList<QStringList> expected{{"Inner", "a2", "Budget", "a1"}, {"a3", "a1"}, {}};
    // Each case reads the groups in a context of its own, which holds none of them yet.
    const auto inFreshContext = [&](const std::function<void(ORVCAccountingContext&, const QList<ORVCAccountingGroupRef>&)>& block) {
        auto other = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        other->setPersistentStoreCoordinator(store.coordinator);
        orv::Error error;
        const auto accounting = makeNewAccountingContextForManagedObjectContext(store.dataStore, other, &error);
        // A failed ASSERT leaves just this lambda; the test itself goes on.
        ASSERT_TRUE(accounting) << error.debugDescription().toStdString();
        // Context extensions belong to one context, so each fresh one needs its own budget lookup;
        // without it "Budget" would not resolve.
        accounting->addContextExtension(std::make_shared<GroupTestsFakeBudgets>());
        other->performAndWait([&] {
            // The groups are fetched in the order of ids, so index 0 is Top, 1 is Inner and 2 is
            // Empty in the blocks below.
            QList<ORVCAccountingGroupRef> groups;
            for (const QString& id : ids)
                groups.append(orvcGroupContextExtension(*accounting)->groupForID(id));
            block(*accounting, groups);
        });
    };
    QList<QStringList> oneAtATime;
    inFreshContext([&](ORVCAccountingContext&, const QList<ORVCAccountingGroupRef>& groups) {
        for (const auto& group : groups)
            oneAtATime.append(groupTestsNames(group->arrangedGroupableObjects()));
    });
    EXPECT_EQ(oneAtATime, expected);
    inFreshContext([&](ORVCAccountingContext& context, const QList<ORVCAccountingGroupRef>& groups) {
        // The null entry at the end checks that the batch skips a missing group.
        ORVCAccountingGroup::resolveArrangedGroupableObjects(groups + QList<ORVCAccountingGroupRef>{nullptr});
        QList<QStringList> together;
        for (const auto& group : groups)
            together.append(groupTestsNames(group->arrangedGroupableObjects()));
        EXPECT_EQ(together, oneAtATime);
        // The member an inner group resolved is the object the context holds for it.
        EXPECT_EQ(groups[0]->arrangedGroupableObjects().first(), groups[1]);

        // Unsaved changes of the context are seen, and a change of the items resolves anew.
        const auto a4 = coremodeltest::insertAccount(context.managedObjectContext(), ORVCAccountClassChecking, QStringLiteral("a4"));
        // Inner has been resolved already, so a result kept from before would lack a4. The account
        // is not committed either, so the batch has to take the context's unsaved objects into
        // account.
        ASSERT_TRUE(groups[1]->insertGroupableObject(a4, 0));
        ORVCAccountingGroup::resolveArrangedGroupableObjects(groups);
        EXPECT_EQ(groupTestsNames(groups[1]->arrangedGroupableObjects()), QStringList({"a4", "a3", "a1"}));
    });
    // A type registered again without a batch factory is resolved by its new factory alone.
    store.extension()->registerGroupableItemType(
        ORVCAccountingPrimaryAccountGroupingType,
        [](ORVCAccountingContext&, const QString&, const QString&) { return orv::ManagedObjectRef(); });
    // Registering the type again dropped its batch factory, while the one for groups stayed. The
    // registration is shared by all contexts of this store, so this part has to come after the
    // comparisons above.
    EXPECT_FALSE(store.extension()->batchFactoryForItemType(ORVCAccountingPrimaryAccountGroupingType));
    EXPECT_TRUE(store.extension()->batchFactoryForItemType(ORVCAccountingGroupGroupingType));
    inFreshContext([&](ORVCAccountingContext&, const QList<ORVCAccountingGroupRef>& groups) {
        ORVCAccountingGroup::resolveArrangedGroupableObjects(groups);
        // The new account factory returns null for all ids, so a2 and a1 drop out of Top, and
        // Inner, which held accounts alone, becomes empty.
        EXPECT_EQ(groupTestsNames(groups[0]->arrangedGroupableObjects()), QStringList({"Inner", "Budget"}));
        EXPECT_TRUE(groups[1]->arrangedGroupableObjects().isEmpty());
    });
}

// Archives decoded again (the decoded lists are kept by archive) still give their own items, and
// an archive that does not decode fails every time.
TEST(ORVCAccountingGroup, ItemArchivesDecodeToTheirOwnItemsEveryTime)
{
    // The two lists share items but differ in order and length, so handing out the result of the
    // wrong archive would show.
    const QList<ORVCAccountingGroupItem> first{
        ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("a"), ORVCAccountingPrimaryAccountGroupingType),
        ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("g"), ORVCAccountingGroupGroupingType)};
    const QList<ORVCAccountingGroupItem> second{
        first.at(1), first.at(0), ORVCAccountingGroupItem::groupItemWithID(QStringLiteral("b"), ORVCAccountingPrimaryAccountGroupingType)};
    const QByteArray firstData = ORVCAccountingGroupItem::archivedItems(first);
    const QByteArray secondData = ORVCAccountingGroupItem::archivedItems(second);
    ASSERT_FALSE(firstData.isEmpty());
    ASSERT_NE(firstData, secondData);
    // Cutting the archive in half gives data that cannot be decoded.
    const QByteArray broken = firstData.left(firstData.size() / 2);
    std::optional<int> brokenCode;
    // The rounds alternate between the archives. From the second round on a kept result may be
    // used, and it has to match its own archive.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(ORVCAccountingGroupItem::itemsFromArchive(firstData), first);
        EXPECT_EQ(ORVCAccountingGroupItem::itemsFromArchive(secondData), second);
        // Empty data is not an error: it decodes to an empty list, unlike the broken archive
        // below.
        EXPECT_EQ(ORVCAccountingGroupItem::itemsFromArchive(QByteArray()), QList<ORVCAccountingGroupItem>());
        orv::Error error;
        EXPECT_FALSE(ORVCAccountingGroupItem::itemsFromArchive(broken, &error));
        // The first round records the code and the later ones compare with it, so the test does
        // not depend on a particular number. The error object is new in each round and cannot
        // carry an old code over.
        if (!brokenCode)
            brokenCode = int(error.code());
        EXPECT_EQ(int(error.code()), *brokenCode) << "the same failure each time";
    }
}

// The groups read as the store's values are the groups their objects hold (ids, names, member
// references in order), committed changes included; with unsaved changes only objects answer.
TEST(ORVCAccountingGroup, StoredGroupsAreWhatTheirObjectsHold)
{
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto top = store.group("Top");
        const auto inner = store.group("Inner", top);
        store.group("Empty");
        const auto a1 = store.account("a1"), a2 = store.account("a2");
        // Top holds Inner and a2, Inner holds a1 and a2, and Empty holds nothing, so a2 is a
        // member of two groups.
        ASSERT_TRUE(top->insertGroupableObject(a2, 100));
        ASSERT_TRUE(inner->insertGroupableObject(a1, 0));
        ASSERT_TRUE(inner->insertGroupableObject(a2, 1));
        orv::Error error;
        ASSERT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    const QStringList ids{"Top", "Inner", "Empty"};
    // Compares the stored values with the group objects of a new context, which can hold nothing
    // but what was committed.
    const auto compareInFreshContext = [&](const char* when) {
        SCOPED_TRACE(when);
        auto other = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        other->setPersistentStoreCoordinator(store.coordinator);
        orv::Error error;
        const auto accounting = makeNewAccountingContextForManagedObjectContext(store.dataStore, other, &error);
        ASSERT_TRUE(accounting) << error.debugDescription().toStdString();
        other->performAndWait([&] {
            const auto stored = ORVCAccountingGroup::readStoredGroups(*other);
            ASSERT_TRUE(stored);
            QStringList storedIDs;
            for (const auto& group : *stored)
                storedIDs.append(group.uniqueID);
            // Both lists of ids are sorted, so the order in which stored groups are returned is
            // not part of the check.
            QStringList sortedIDs = ids;
            sortedIDs.sort();
            storedIDs.sort();
            EXPECT_EQ(storedIDs, sortedIDs);
            for (const auto& group : *stored) {
                const auto object = orvcGroupContextExtension(*accounting)->groupForID(group.uniqueID);
                ASSERT_TRUE(object) << group.uniqueID.toStdString();
                EXPECT_EQ(group.name, object->name()) << group.uniqueID.toStdString();
                // Compares the item references, so references that resolve to nothing would count
                // as well.
                EXPECT_EQ(group.items, object->orderedItems()) << group.uniqueID.toStdString();
            }
        });
    };
    compareInFreshContext("as made");
    store.perform([&](orv::ManagedObjectContext&) {
        const auto inner = store.groups->groupForID(QStringLiteral("Inner"));
        const auto empty = store.groups->groupForID(QStringLiteral("Empty"));
        ASSERT_TRUE(inner && empty);
        ASSERT_TRUE(inner->setName(QStringLiteral("Inner renamed")));
        // Inner holds a1 and a2 here. Inserting a1 into Empty does not take it out of Inner, and
        // the next line then removes a2, which leaves one item in Inner.
        ASSERT_TRUE(empty->insertGroupableObject(inner->arrangedGroupableObjects().first(), 0));
        inner->removeGroupableObject(inner->arrangedGroupableObjects().last());
        // Unsaved, the changes are the objects' alone.
        EXPECT_FALSE(ORVCAccountingGroup::readStoredGroups(*store.context));
        orv::Error error;
        ASSERT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
        // After the commit the same context can answer from the store again, with the new name and
        // items.
        const auto stored = ORVCAccountingGroup::readStoredGroups(*store.context);
        ASSERT_TRUE(stored);
        const auto found = std::find_if(stored->cbegin(), stored->cend(), [](const auto& group) { return group.uniqueID == "Inner"; });
        ASSERT_NE(found, stored->cend());
        EXPECT_EQ(found->name, QStringLiteral("Inner renamed"));
        EXPECT_EQ(found->items.size(), 1);
    });
    compareInFreshContext("after a rename and moves");
}

// Items listing a group that is parented elsewhere (as a sync record can leave them: a move
// merged from two devices, a parent refused because it would make a group its own ancestor) do
// not make it a member there: walks down the groups end, and each group stands once, under its
// parent; the stored read resolves the same.
TEST(ORVCAccountingGroup, ItemsListingAGroupParentedElsewhereDoNotHoldIt)
{
    // Builds the chain Top, Outer, Inner with an account at the bottom, then adds contradictory
    // references to it.
    GroupTestsStore store;
    store.perform([&](orv::ManagedObjectContext&) {
        const auto top = store.group("Top");
        const auto outer = store.group("Outer", top);
        const auto inner = store.group("Inner", outer);
        const auto account = store.account("Cash");
        ASSERT_TRUE(inner->insertGroupableObject(account, 0));
        // Writes the reference straight into the item list. Going through insertGroupableObject
        // would also make the listing group the parent, and the contradiction under test would not
        // arise.
        const auto listed = [](const ORVCAccountingGroupRef& group, const ORVCAccountingGroupRef& member) {
            QList<ORVCAccountingGroupItem> items = group->orderedItems();
            items.append(ORVCAccountingGroupItem::groupItemWithID(member->uniqueID(), ORVCAccountingGroupGroupingType));
            ASSERT_TRUE(group->setOrderedItems(items));
        };
        listed(inner, outer); // its own ancestor
        listed(inner, inner); // itself
        listed(top, inner); // a second place

        // Top lists both Outer and Inner, but Inner's parent is Outer, so it is left out here.
        // Inner likewise shows just "Cash", without itself or its ancestor.
        EXPECT_EQ(groupTestsNames(top->arrangedGroupableObjects()), QStringList({"Outer"}));
        EXPECT_EQ(groupTestsNames(inner->arrangedGroupableObjects()), QStringList({"Cash"}));
        // Resolving as a batch must apply the same parent rule as resolving a single group.
        ORVCAccountingGroup::resolveArrangedGroupableObjects({top, outer, inner});
        EXPECT_EQ(groupTestsNames(inner->arrangedGroupableObjects()), QStringList({"Cash"}));
        QStringList visited;
        // Returns true because the walk reached its end without being stopped. If listing alone
        // made a member, Inner would lead back to Outer and the walk would not end.
        EXPECT_TRUE(top->enumerateObjectsInGroup([&](const orv::ManagedObjectRef& member, ORVCAccountingGroup&, bool*) {
            visited << member->valueForKey(QStringLiteral("pName")).toString();
        }));
        EXPECT_EQ(visited, QStringList({"Outer", "Inner", "Cash"}));
        EXPECT_EQ(store.groups->groupsContainingObject(*account), QList<ORVCAccountingGroupRef>({inner}));
        // The true argument makes the removal reach nested groups: the account sits two levels
        // below Top and is gone from Inner afterwards.
        top->removeGroupableObject(account, true);
        EXPECT_TRUE(inner->arrangedGroupableObjects().isEmpty());

        orv::Error error;
        ASSERT_TRUE(store.accountingContext->commitChanges(&error)) << error.debugDescription().toStdString();
        const auto stored = ORVCAccountingGroup::readStoredGroups(*store.context);
        ASSERT_TRUE(stored);
        // Dereferences the result of the search directly, so the id must be among the stored
        // groups.
        const auto storedGroup = [&](const QString& id) {
            return *std::find_if(stored->cbegin(), stored->cend(), [&](const auto& group) { return group.uniqueID == id; });
        };
        const auto storedTop = storedGroup("Top"), storedOuter = storedGroup("Outer"), storedInner = storedGroup("Inner");
        // Top has no parent. The stored values carry the parent as well, which lets them settle
        // membership without loading any objects.
        EXPECT_TRUE(storedTop.parent.isNull());
        EXPECT_TRUE(storedTop.holdsMemberGroup(storedOuter));
        EXPECT_TRUE(storedOuter.holdsMemberGroup(storedInner));
        // Top lists Inner, but Inner's stored parent is Outer, so listing is not enough. The two
        // checks after it cover the ancestor and the group itself.
        EXPECT_FALSE(storedTop.holdsMemberGroup(storedInner));
        EXPECT_FALSE(storedInner.holdsMemberGroup(storedOuter));
        EXPECT_FALSE(storedInner.holdsMemberGroup(storedInner));
    });
}
