// Objects-did-change notices for objects a context inserted and has not saved yet: each round
// (up to processPendingChanges) tells what changed since the previous notice.

#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

// Records the objects-did-change notices a context posts.
struct NoticeLog {
    // Registers a callback that captures this, so the log must stay at one address while it is
    // registered; that is why copying is deleted below. Notices posted before construction are not
    // recorded, so the place where a test creates its log decides which rounds it sees.
    explicit NoticeLog(const std::shared_ptr<ManagedObjectContext>& context) : context(context)
    {
        token = context->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                                     [this](const ContextNotification& notice) { notices.append(notice); });
    }
    // Unregisters before the members go away; without this, a later notice would append to a
    // destroyed list.
    ~NoticeLog() { context->removeObserver(token); }
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    // Shared ownership keeps the context alive until the destructor has removed the observer.
    std::shared_ptr<ManagedObjectContext> context;
    int token = 0;
    QList<ContextNotification> notices;
};

using storetest::childOf;

// Inserts through the shared helper. Tests about a later round call this before they create their
// NoticeLog, so the insertion's own notice is already past and does not count.
ManagedObjectRef insertNoticedTag(const std::shared_ptr<ManagedObjectContext>& context, const QString& name)
{
    return storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), name}});
}

} // namespace

TEST(ChangeNotices, AnObjectInsertedAndChangedInOneRoundIsToldOnceAsInserted)
{
    StoreStack stack;
    NoticeLog log(stack.context);
    ManagedObjectRef tag;
    // No processPendingChanges is called here: the notice has to be there once performAndWait
    // returns, and the insertion and both value changes have to share it.
    stack.context->performAndWait([&] {
        tag = stack.context->insertNewObject(QStringLiteral("Tag"));
        tag->setValueForKey(QStringLiteral("first"), QStringLiteral("pName"));
        tag->setValueForKey(QStringLiteral("second"), QStringLiteral("pName"));
    });
    // ASSERT rather than EXPECT, because the next lines index the list and must not run when it is
    // empty.
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_EQ(log.notices[0].inserted, QList<ManagedObjectRef>{tag});
    EXPECT_TRUE(log.notices[0].updated.isEmpty());
}

// Two views of one object are compared: the notice speaks relative to the previous notice
// (updated), while the object and the context's lists speak relative to the store (still
// inserted).
TEST(ChangeNotices, AnInsertedObjectChangedInALaterRoundIsToldAsUpdatedAndStaysInserted)
{
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<ManagedObjectContext>&, const ManagedObjectRef& tag, const ManagedObjectRef& item)> change;
        bool itemChanges; // the other side of a relationship changes too
    };
    const QList<Case> cases{
        {"a value",
         [](auto&, const ManagedObjectRef& tag, auto&) { tag->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName")); }, false},
        {"a to-many member, inverse side included",
         [](auto&, const ManagedObjectRef& tag, const ManagedObjectRef& item) {
             // The change is made on the item, so the tag changes only through the inverse side of
             // pTags. Both objects must be told, which gives two updated entries where a plain
             // value gives one.
             EXPECT_TRUE(item->addObjectForKey(tag, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreStack stack;
        const auto tag = insertNoticedTag(stack.context, QStringLiteral("new"));
        const auto item =
            storetest::insert(stack.context, QStringLiteral("LineItem"), {{QStringLiteral("pMemo"), QStringLiteral("lunch")}});
        // Created after both insertions; otherwise their notices would be counted and the size
        // check below would fail.
        NoticeLog log(stack.context);
        stack.context->performAndWait([&] { c.change(stack.context, tag, item); });
        ASSERT_EQ(log.notices.size(), 1);
        const ContextNotification& notice = log.notices[0];
        EXPECT_TRUE(notice.inserted.isEmpty());
        EXPECT_TRUE(notice.updated.contains(tag));
        EXPECT_EQ(notice.updated.contains(item), c.itemChanges);
        // Together with the contains checks this rules out extra entries: exactly the tag, or
        // exactly the tag and the item.
        EXPECT_EQ(notice.updated.size(), c.itemChanges ? 2 : 1);
        stack.context->performAndWait([&] {
            // Being told as updated must not move the objects to the updated list: neither has
            // been saved, so both still count as insertions.
            EXPECT_TRUE(tag->isInserted());
            EXPECT_FALSE(tag->isUpdated());
            EXPECT_EQ(stack.context->insertedObjects().size(), 2);
            EXPECT_TRUE(stack.context->updatedObjects().isEmpty());
        });
        // A separate root context does not see the first one's pending changes, so an empty fetch
        // shows that notices went out without anything being saved.
        const auto reader = stack.makeRootContext();
        reader->performAndWait([&] { EXPECT_TRUE(storetest::fetchAll(reader, QStringLiteral("Tag")).isEmpty()); });
    }
}

TEST(ChangeNotices, AnInsertedObjectKeptByAFailedSaveIsToldWhenItChanges)
{
    StoreStack stack;
    const auto currency = storetest::insert(stack.context, QStringLiteral("Currency"), {}); // its code is required
    Error error;
    ASSERT_FALSE(stack.context->save(&error));
    // Starts after the failed save, so whatever that save posted is left out and only the later
    // change is counted.
    NoticeLog log(stack.context);
    stack.context->performAndWait([&] {
        EXPECT_TRUE(currency->isInserted());
        // This is the change to be told, and it also supplies the missing required value, so the
        // second save below can succeed.
        currency->setValueForKey(QStringLiteral("EUR"), QStringLiteral("pCode"));
    });
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_EQ(log.notices[0].updated, QList<ManagedObjectRef>{currency});
    EXPECT_TRUE(log.notices[0].inserted.isEmpty());
    // Success shows that the failed save left the object pending and that the one missing value
    // was all that held it back.
    EXPECT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
}

// Observers heard of the tag in an earlier round, so its deletion has to be told even though it
// never reached the store. The rename in the same round is swallowed by the deletion.
TEST(ChangeNotices, AnInsertedObjectChangedAndDeletedInALaterRoundIsToldOnlyAsDeleted)
{
    StoreStack stack;
    const auto tag = insertNoticedTag(stack.context, QStringLiteral("new"));
    NoticeLog log(stack.context);
    stack.context->performAndWait([&] {
        tag->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName"));
        stack.context->deleteObject(tag);
    });
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_EQ(log.notices[0].deleted, QList<ManagedObjectRef>{tag});
    EXPECT_TRUE(log.notices[0].updated.isEmpty());
    EXPECT_TRUE(log.notices[0].inserted.isEmpty());
}

TEST(ChangeNotices, AChildsSavesAreToldInTheParentAsTheParentSeesThem)
{
    StoreStack stack;
    const auto parent = stack.context;
    const auto child = childOf(parent);
    NoticeLog log(parent);

    const auto tag = insertNoticedTag(child, QStringLiteral("new"));
    ASSERT_TRUE(child->save());
    ASSERT_EQ(log.notices.size(), 1);
    ASSERT_EQ(log.notices[0].inserted.size(), 1);
    // The parent has its own object for the child's tag, so the two are matched by objectID. Later
    // notices are compared with this parent object, not with the child's.
    const ManagedObjectRef inParent = log.notices[0].inserted.first();
    EXPECT_EQ(inParent->objectID(), tag->objectID());

    // Still unsaved in the parent: a child's later change to it is an update there.
    child->performAndWait([&] { tag->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName")); });
    ASSERT_TRUE(child->save());
    ASSERT_EQ(log.notices.size(), 2);
    EXPECT_EQ(log.notices[1].updated, QList<ManagedObjectRef>{inParent});
    EXPECT_TRUE(log.notices[1].inserted.isEmpty());
    parent->performAndWait([&] {
        EXPECT_TRUE(inParent->isInserted());
        EXPECT_EQ(inParent->valueForKey(QStringLiteral("pName")), QStringLiteral("renamed"));
    });

    child->performAndWait([&] { child->deleteObject(tag); });
    ASSERT_TRUE(child->save());
    ASSERT_EQ(log.notices.size(), 3);
    EXPECT_EQ(log.notices[2].deleted, QList<ManagedObjectRef>{inParent});
    EXPECT_TRUE(log.notices[2].updated.isEmpty());
    // The parent never saved the tag, so insertion and deletion cancel out and nothing is left to
    // write.
    EXPECT_FALSE(parent->hasChanges());
}

TEST(ChangeNotices, AChildsChangeToASavedObjectIsToldInTheParentAsUpdated)
{
    StoreStack stack;
    const auto saved = insertNoticedTag(stack.context, QStringLiteral("saved"));
    ASSERT_TRUE(stack.context->save());
    const auto child = childOf(stack.context);
    NoticeLog log(stack.context);
    // The child reaches its own object for the saved tag by ID; the notice in the parent must then
    // name the parent's object.
    child->performAndWait(
        [&] { child->existingObjectWithID(saved->objectID())->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName")); });
    ASSERT_TRUE(child->save());
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_EQ(log.notices[0].updated, QList<ManagedObjectRef>{saved});
    // Unlike an unsaved insertion, an object already in the store does count as updated after the
    // change.
    stack.context->performAndWait([&] { EXPECT_TRUE(saved->isUpdated()); });
}

TEST(ChangeNotices, UndoingChangesToAnUnsavedObjectTellsWhatTheUndoChanged)
{
    StoreStack stack;
    NotificationCenter center; // its own, so tests running side by side do not hear each other
    const auto undo = std::make_shared<UndoManager>(&center);
    // Set before the insertion, so that the insertion and the rename, made in separate blocks, are
    // separate undo steps and the first undo takes back only the rename.
    stack.context->setUndoManager(undo);
    const auto tag = insertNoticedTag(stack.context, QStringLiteral("new"));
    stack.context->performAndWait([&] { tag->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName")); });
    NoticeLog log(stack.context);

    // Undoing the rename of an object inserted earlier is an update of it.
    stack.context->undo();
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_EQ(log.notices[0].updated, QList<ManagedObjectRef>{tag});
    EXPECT_TRUE(log.notices[0].inserted.isEmpty());

    // One step that renames and deletes it; undoing that step brings it back, told once, as inserted.
    stack.context->performAndWait([&] {
        tag->setValueForKey(QStringLiteral("again"), QStringLiteral("pName"));
        stack.context->deleteObject(tag);
    });
    // Drops the notices of the first undo and of the deletion, so that index 0 is the notice of
    // the second undo.
    log.notices.clear();
    stack.context->undo();
    ASSERT_EQ(log.notices.size(), 1);
    EXPECT_EQ(log.notices[0].inserted, QList<ManagedObjectRef>{tag});
    EXPECT_TRUE(log.notices[0].updated.isEmpty());
    stack.context->performAndWait([&] {
        EXPECT_TRUE(tag->isInserted());
        EXPECT_FALSE(tag->isDeleted());
        // The first undo took back "renamed" and the second took back "again" along with the
        // deletion, which leaves the value given at insertion.
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("new"));
    });
}
