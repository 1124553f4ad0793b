/*
 * Checks how changes move through a tree of managed object contexts and how each context's queue
 * runs its blocks. A change starts in a child, goes up one parent per save, and reaches the store
 * only when the root saves, after which other roots on the same store can see it. Tests touch a
 * context's objects inside its perform or performAndWait blocks and bring results out through
 * captured locals. Those locals must outlive the blocks, so tests that use the asynchronous
 * perform wait for the work to end before they return.
 */
#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::childOf;

// Fetches on the context's own queue and returns the names sorted, so callers can compare whole
// lists. The fetch also sees the context's unsaved objects, which is how the tests tell pending
// changes in one context from those in another. Filling a local by reference works because
// performAndWait returns only after the block has run.
QStringList tagNames(const std::shared_ptr<ManagedObjectContext>& context)
{
    QStringList names;
    context->performAndWait([&] {
        names = storetest::valuesOf(storetest::fetchAll(context, QStringLiteral("Tag"), {SortDescriptor(QStringLiteral("pName"))}),
                                    QStringLiteral("pName"));
    });
    return names;
}

} // namespace

TEST(ChildContexts, ChangesClimbOneLevelPerSave)
{
    StoreStack stack;
    const auto middle = childOf(stack.context);
    const auto leaf = childOf(middle);
    // This root is not an ancestor of the leaf, so the tag can reach it only by way of the store,
    // after the third save.
    const auto sibling = stack.makeRootContext();
    sibling->setAutomaticallyMergesChangesFromParent(true);

    storetest::insert(leaf, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("new")}});
    EXPECT_EQ(tagNames(leaf), QStringList{QStringLiteral("new")});
    EXPECT_TRUE(tagNames(middle).isEmpty());

    Error error;
    ASSERT_TRUE(leaf->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(tagNames(middle), QStringList{QStringLiteral("new")});
    EXPECT_TRUE(tagNames(stack.context).isEmpty());
    // The leaf's save turns its insert into an unsaved change of the middle context, which is what
    // the next save pushes on.
    EXPECT_TRUE(middle->hasChanges());

    ASSERT_TRUE(middle->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(tagNames(stack.context), QStringList{QStringLiteral("new")});
    EXPECT_TRUE(tagNames(sibling).isEmpty());

    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(tagNames(sibling), QStringList{QStringLiteral("new")});
    // A new root has no earlier state of its own, so the name it finds must have been written to
    // the store.
    EXPECT_EQ(tagNames(stack.makeRootContext()), QStringList{QStringLiteral("new")});
}

TEST(ChildContexts, UpdatesAndDeletesReachTheParentAndSiblingRootsMerge)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("a")}});
    const auto doomed = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("b")}});
    // Saving first gives both tags rows in the store; the sibling root could not look them up by
    // id otherwise.
    ASSERT_TRUE(stack.context->save());
    const auto sibling = stack.makeRootContext();
    sibling->setAutomaticallyMergesChangesFromParent(true);
    // The sibling holds both: a context tells merges only of the objects someone still holds.
    ManagedObjectRef siblingCopy;
    ManagedObjectRef siblingDoomed;
    QList<ContextNotification> siblingNotices;
    sibling->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                         [&](const ContextNotification& n) { siblingNotices.append(n); });
    sibling->performAndWait([&] {
        siblingCopy = sibling->existingObjectWithID(tag->objectID());
        EXPECT_EQ(siblingCopy->valueForKey(QStringLiteral("pName")), QStringLiteral("a"));
        siblingDoomed = sibling->existingObjectWithID(doomed->objectID());
        EXPECT_TRUE(siblingDoomed);
    });

    const auto child = childOf(stack.context);
    child->performAndWait([&] {
        // The value comes first and the key second, here and in the other calls of this setter.
        child->existingObjectWithID(tag->objectID())->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName"));
        child->deleteObject(child->existingObjectWithID(doomed->objectID()));
    });
    ASSERT_TRUE(child->save());
    // The child's save changes the very objects the parent already holds, and leaves them as the
    // parent's pending update and delete until the root saves.
    stack.context->performAndWait([&] {
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("renamed"));
        EXPECT_TRUE(tag->isUpdated());
        EXPECT_TRUE(doomed->isDeleted());
    });
    ASSERT_TRUE(stack.context->save());
    // Going through the sibling's queue also lets merge work queued there earlier finish before
    // the objects and the collected notices are read.
    sibling->performAndWait([&] {
        EXPECT_EQ(siblingCopy->valueForKey(QStringLiteral("pName")), QStringLiteral("renamed"));
        // The deleted object is no longer registered even though siblingDoomed still holds a
        // reference to it.
        EXPECT_FALSE(sibling->objectRegisteredForID(doomed->objectID()));
    });
    ASSERT_FALSE(siblingNotices.isEmpty());
    // Merged changes are told as refreshed (and deleted), never as the sibling's own updates.
    EXPECT_TRUE(siblingNotices.last().updated.isEmpty());
    EXPECT_EQ(siblingNotices.last().refreshed.size(), 1);
    EXPECT_EQ(siblingNotices.last().deleted.size(), 1);
}

TEST(ChildContexts, RollbackInAChildLeavesTheParentAlone)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("parent")}});
    const auto child = childOf(stack.context);
    child->performAndWait([&] {
        const auto copy = child->existingObjectWithID(tag->objectID());
        ASSERT_TRUE(copy); // an unsaved object of the parent, by its temporary id
        copy->setValueForKey(QStringLiteral("child"), QStringLiteral("pName"));
        child->rollback();
        // The tag has no row in the store yet, so rollback has to return to the parent's unsaved
        // value.
        EXPECT_EQ(copy->valueForKey(QStringLiteral("pName")), QStringLiteral("parent"));
    });
    EXPECT_EQ(tagNames(stack.context), QStringList{QStringLiteral("parent")});
}

TEST(ChildContexts, ConflictingRootSavesFollowTheMergePolicy)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("first")}});
    ASSERT_TRUE(stack.context->save());
    const auto other = stack.makeRootContext();
    // The other root must read the tag while it is still "first" and before the save below. Had it
    // read "ours", its own save would be based on the current row and would not conflict.
    other->performAndWait(
        [&] { other->existingObjectWithID(tag->objectID())->setValueForKey(QStringLiteral("theirs"), QStringLiteral("pName")); });
    stack.context->performAndWait([&] { tag->setValueForKey(QStringLiteral("ours"), QStringLiteral("pName")); });
    ASSERT_TRUE(stack.context->save());
    Error error;
    EXPECT_FALSE(other->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectMergeError)) << error.debugDescription().toStdString();
    // A refused save keeps the pending edit, so the same change can be saved again under another
    // policy without being redone.
    EXPECT_TRUE(other->hasChanges());
    // With this policy the pending value replaces the newer row: the store goes from "first" to
    // "ours" to "theirs".
    other->setMergePolicy(MergePolicy::Overwrite);
    ASSERT_TRUE(other->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(tagNames(stack.makeRootContext()), QStringList{QStringLiteral("theirs")});
}

TEST(ChildContexts, ObjectIdsTravelBetweenThreads)
{
    StoreStack stack;
    const auto writer = stack.makeRootContext();
    std::atomic<bool> onOtherThread{false};
    ManagedObjectID id;
    ManagedObjectRef tag;
    writer->performAndWait([&] {
        onOtherThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        tag = writer->insertNewObject(QStringLiteral("Tag"));
        tag->setValueForKey(QStringLiteral("threaded"), QStringLiteral("pName"));
    });
    ASSERT_TRUE(writer->save());
    // The id is read after the save because a new object has a temporary one until then. Only the
    // id is handed to the other contexts; the object stays with the writer.
    writer->performAndWait([&] { id = tag->objectID(); });
    EXPECT_FALSE(id.isTemporaryID());

    // Another context reads it on its own queue; its perform runs asynchronously.
    const auto reader = stack.makeRootContext();
    QSemaphore done;
    QString name;
    QThread* readerThread = nullptr;
    reader->perform([&] {
        readerThread = QThread::currentThread();
        name = reader->existingObjectWithID(id)->valueForKey(QStringLiteral("pName")).toString();
        done.release();
    });
    // The time limit turns a block that never runs into a failed test instead of an endless wait.
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    reader->performAndWait([] {}); // the block has finished entirely, not only released the semaphore
    EXPECT_EQ(name, QStringLiteral("threaded"));
    EXPECT_NE(readerThread, QCoreApplication::instance()->thread());

    // A main-queue context answers on the main thread.
    const auto main = ManagedObjectContext::create(ConcurrencyType::MainQueue);
    main->setPersistentStoreCoordinator(stack.coordinator);
    bool ranOnMain = false;
    main->perform([&] {
        ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread() && main->existingObjectWithID(id) != nullptr;
    });
    // The block needs the main thread's event loop, which qWaitFor keeps running. Blocking on a
    // semaphore here would keep the block from ever starting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOnMain; }, 10000));
}

TEST(ChildContexts, NestedWaitsFromChildToParentAndBackDoNotDeadlock)
{
    StoreStack stack;
    const auto child = childOf(stack.context);
    QSemaphore done;
    int depth = 0;
    // Starting asynchronously leaves the test thread free to notice a deadlock by timeout. The
    // chain goes child, parent, child, parent, so the two inner waits enter queues that are
    // already busy with an outer block of the same chain.
    child->perform([&] {
        stack.context->performAndWait([&] {
            ++depth;
            child->performAndWait([&] {
                ++depth;
                stack.context->performAndWait([&] { ++depth; });
            });
        });
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    // Drains the child's queue so that the outer block is over before the locals it captured go
    // away.
    child->performAndWait([] {});
    EXPECT_EQ(depth, 3);
}

TEST(ChildContexts, QueuedBlocksRunInOrderAndOneAtATime)
{
    StoreStack stack;
    QList<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i) {
        // The index is captured by value because the loop moves on before the block runs; the list
        // needs no lock as long as blocks run one at a time.
        stack.context->perform([&, i] {
            if (++running > 1)
                overlapped = true;
            order.append(i);
            --running;
        });
        // A waiting block must take its turn behind those already queued. Its marker is negative
        // so it cannot equal an index: 0 gives -1 and 10 gives -11, so the list starts 0, -1, 1, 2
        // and later holds 10, -11, 11.
        if (i % 10 == 0)
            stack.context->performAndWait([&] { order.append(-i - 1); });
    }
    stack.context->performAndWait([] {});
    EXPECT_FALSE(overlapped);
    QList<int> expected;
    for (int i = 0; i < 50; ++i) {
        expected.append(i);
        if (i % 10 == 0)
            expected.append(-i - 1);
    }
    EXPECT_EQ(order, expected);
}
