/*
 * Feeds hand-built group records straight to a sync adaptor on one book and checks the groups that
 * result, with no sync service between them. The fixture turns short item strings into records,
 * applies them in one batch, and reads a group back as a line of text that the tests compare. The
 * tests cover rebuilding and nesting, cycles, deletion of a nested group, and the adaptor's list
 * of modified ids. Groups are read and changed inside the book's perform, while adaptor calls are
 * made outside it.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

namespace {

const QString GroupType = QStringLiteral("Group");

class SyncGroupRecords : public ::testing::Test {
protected:
    SyncGroupRecords()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({GroupType}, book.context, book.cacheFolder.path());
        book.perform([&] {
            groups = orvcGroupContextExtension(*book.context);
            for (const char* name : {"A1", "A2", "A3"})
                accountIDs.append(book.account(ORVCAccountClassChecking, name)->uniqueID());
        });
    }
    // The group extension is let go inside perform, as it was obtained. Left to the member
    // destructors, this reference would be dropped outside it.
    ~SyncGroupRecords() override
    {
        book.perform([&] { groups.reset(); });
    }

    // Items as "type:id" with the type "G" for a group and "A" for an account.
    static std::shared_ptr<ORVCSyncAccountingGroup> groupRecord(const char* id, const char* name, const QStringList& items)
    {
        auto made = std::make_shared<ORVCSyncAccountingGroup>(QString::fromUtf8(id));
        made->setName(QString::fromUtf8(name));
        QVariantList list;
        for (const QString& item : items) {
            auto sub = std::make_shared<ORVCSyncAccountingGroupItem>();
            // The first character picks the type and mid(2) drops the prefix, so "G:CHILD" becomes
            // a group item with id "CHILD". Anything not starting with "G" counts as an account,
            // so account ids need their "A:" in front.
            sub->setGroupType(item.startsWith(QLatin1Char('G')) ? ORVCAccountingGroupGroupingType
                                                                : ORVCAccountingPrimaryAccountGroupingType);
            sub->setGroupID(item.mid(2));
            list.append(ORVCSyncValue::fromObject(sub));
        }
        made->setOrderedItems(list);
        return made;
    }
    bool apply(const ORVCSyncEngineDataSource::Entities& records)
    {
        orv::Error error;
        return adaptor->updateModelWithSyncEntities(book.engine, records, GroupType, true, orv::Date::now(), nullptr, nullptr, &error);
    }
    // The group's parent id ("-" without one) and its items' ids.
    QString describe(const char* id)
    {
        // Stays "none" when no group has the id, because the return below leaves only the lambda.
        // Otherwise the text is parent|name|items, so "TOP|Child|" is a group named Child inside
        // TOP with no items.
        QString text = QStringLiteral("none");
        book.perform([&] {
            const auto group = groups->groupForID(QString::fromUtf8(id));
            if (!group)
                return;
            QStringList items;
            for (const auto& item : group->orderedItems())
                items.append(item.itemID);
            text = (group->parentGroup() ? group->parentGroup()->uniqueID() : QStringLiteral("-")) + QLatin1Char('|') + group->name()
                + QLatin1Char('|') + items.join(QLatin1Char(','));
        });
        return text;
    }
    QString account(int index) const { return accountIDs.at(index); }

    // Declared first, so it is destroyed last, after the adaptor and the group extension made from
    // its context.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    std::shared_ptr<ORVCAccountingGroupContextExtension> groups;
    QStringList accountIDs;
};

TEST_F(SyncGroupRecords, ItemsAreRebuiltAndSubGroupsWiredWhateverTheOrder)
{
    // The child arrives before its parent in the same batch.
    ASSERT_TRUE(apply({groupRecord("CHILD", "Child", {"A:" + account(2)}),
                       groupRecord("TOP", "Top", {"A:" + account(0), "G:CHILD", "A:" + account(1)})}));
    EXPECT_EQ(describe("TOP"), "-|Top|" + account(0) + ",CHILD," + account(1));
    EXPECT_EQ(describe("CHILD"), "TOP|Child|" + account(2));

    // A later record replaces name and items; an empty list clears them.
    ASSERT_TRUE(apply({groupRecord("TOP", "Renamed", {"G:CHILD"}), groupRecord("CHILD", "Child", {})}));
    // Both accounts are gone from TOP. CHILD keeps its parent although its own record came with no
    // items, since the nesting comes from TOP's list.
    EXPECT_EQ(describe("TOP"), QStringLiteral("-|Renamed|CHILD"));
    EXPECT_EQ(describe("CHILD"), QStringLiteral("TOP|Child|"));

    // An id without a group is left out of the answer and does not make the fetch fail.
    const auto records =
        adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("TOP"), QStringLiteral("gone")}, GroupType, nullptr);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->keys(), QStringList{QStringLiteral("TOP")});
    const auto sent = std::dynamic_pointer_cast<ORVCSyncAccountingGroup>(records->value(QStringLiteral("TOP")));
    ASSERT_EQ(sent->orderedItems().size(), 1);
    const auto item = std::dynamic_pointer_cast<ORVCSyncAccountingGroupItem>(ORVCSyncValue::object(sent->orderedItems().constFirst()));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->groupID(), QStringLiteral("CHILD"));
    EXPECT_EQ(item->groupType(), ORVCAccountingGroupGroupingType);
}

// An item that would close a cycle stays in its group's list, but the parent link is not made. In
// the two-cycle A lists B and B lists A, yet only B gets a parent, so A remains at the top.
TEST_F(SyncGroupRecords, ItemsClosingACycleAreNotWired)
{
    struct Case {
        const char* label;
        QList<std::shared_ptr<ORVCSyncAccountingGroup>> records;
        const char* expectA;
        const char* expectB;
    };
    const QList<Case> cases = {
        {"self", {groupRecord("A", "A", {"G:A"})}, "-|A|A", "none"},
        {"two-cycle", {groupRecord("A", "A", {"G:B"}), groupRecord("B", "B", {"G:A"})}, "-|A|B", "A|B|A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        book.perform([&] {
            // The cases share one book, so groups left by the case before go first. The lookup
            // finds nothing in the first case, and "none" for B there relies on no B existing.
            for (const char* id : {"A", "B"}) {
                if (const auto group = groups->groupForID(QString::fromUtf8(id))) {
                    ASSERT_TRUE(groups->deleteGroup(group));
                }
            }
        });
        ORVCSyncEngineDataSource::Entities records(c.records.begin(), c.records.end());
        ASSERT_TRUE(apply(records));
        EXPECT_EQ(describe("A"), QString::fromUtf8(c.expectA));
        EXPECT_EQ(describe("B"), QString::fromUtf8(c.expectB));
    }
}

TEST_F(SyncGroupRecords, ANestedGroupsDeletionPutsItsMembersAtItsPlace)
{
    ASSERT_TRUE(apply(
        {groupRecord("TOP", "Top", {"A:" + account(0), "G:MID"}), groupRecord("MID", "Mid", {"A:" + account(1), "A:" + account(2)})}));
    // MID sits second in TOP; put an account after it to see the members land in its place.
    book.perform([&] {
        const auto top = groups->groupForID(QStringLiteral("TOP"));
        // The account is already in TOP, so this moves it and adds no second entry. Index 5 lies
        // past the end of the two items and puts it last. With MID now first, members put in its
        // place read 1, 2, 0, whereas appended ones would read 0, 1, 2.
        ASSERT_TRUE(top->insertGroupableObject(book.context->primaryAccountForId(account(0)), 5));
    });
    ASSERT_EQ(describe("TOP"), "-|Top|MID," + account(0));
    QStringList rejected;
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("MID"), QStringLiteral("nothing")}, GroupType,
                                                           orv::Date::now(), &rejected, nullptr));
    // The unknown id "nothing" is neither reported as rejected nor a reason for the call to fail.
    EXPECT_TRUE(rejected.isEmpty());
    EXPECT_EQ(describe("MID"), QStringLiteral("none"));
    EXPECT_EQ(describe("TOP"), "-|Top|" + account(1) + QLatin1Char(',') + account(2) + QLatin1Char(',') + account(0));
}

TEST_F(SyncGroupRecords, AppliedGroupsAreNotLocalChanges)
{
    ASSERT_TRUE(apply({groupRecord("TOP", "Top", {})}));
    // Taken between the batches, so the second one, which updates TOP and creates SUB, falls after
    // it. A group stamped as modified by that batch would show up in the list.
    const orv::Date before = orv::Date::now();
    ASSERT_TRUE(apply({groupRecord("TOP", "Top 2", {"G:SUB"}), groupRecord("SUB", "Sub", {})}));
    const auto modified = adaptor->fetchSyncEntityIDsModifiedAfterDate(book.engine, GroupType, before, nullptr);
    ASSERT_TRUE(modified);
    EXPECT_TRUE(modified->isEmpty()) << modified->join(QLatin1Char(',')).toStdString();
}

} // namespace
