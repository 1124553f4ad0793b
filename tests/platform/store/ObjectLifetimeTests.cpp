// How long a context keeps its objects: unchanged ones only while someone holds them; inserted,
// updated and deleted ones, and ones that pending undo steps name, until they are saved or the
// steps are gone. One object per id per context while anyone holds it.

#include "StoreTestSupport.h"

#include "platform/UndoManager.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

// Three saved tags "a", "b", "c"; the context that saved them holds none of them afterwards.
struct SavedTags {
    StoreStack stack;
    QList<ManagedObjectID> ids;
    SavedTags()
    {
        const auto& context = stack.context;
        context->performAndWait([&] {
            for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
                storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), name}});
        });
        EXPECT_TRUE(context->save());
        context->performAndWait([&] {
            FetchRequest request(QStringLiteral("Tag"));
            request.setSortDescriptors({SortDescriptor(QStringLiteral("pName"))});
            ids = *context->executeFetchRequestForObjectIDs(request);
        });
    }
    QList<ManagedObjectRef> fetch(int batchSize = 0)
    {
        FetchRequest request(QStringLiteral("Tag"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pName"))});
        request.setFetchBatchSize(batchSize);
        return *stack.context->executeFetchRequest(request);
    }
};

QList<std::weak_ptr<ManagedObject>> weakly(const QList<ManagedObjectRef>& objects)
{
    return QList<std::weak_ptr<ManagedObject>>(objects.begin(), objects.end());
}

TEST(ObjectLifetime, UnchangedObjectsGoWhenTheCallerDropsThem)
{
    for (const int batchSize : {0, 1}) {
        SCOPED_TRACE(batchSize);
        SavedTags tags;
        const auto& context = tags.stack.context;
        context->performAndWait([&] {
            QList<ManagedObjectRef> objects = tags.fetch(batchSize);
            ASSERT_EQ(objects.size(), 3);
            EXPECT_EQ(objects[1]->valueForKey(QStringLiteral("pName")), QStringLiteral("b"));
            const auto weak = weakly(objects);
            objects.clear();
            for (const auto& object : weak)
                EXPECT_TRUE(object.expired());
            EXPECT_TRUE(context->registeredObjects().isEmpty());
        });
    }
}

TEST(ObjectLifetime, ChangedObjectsStayUntilSaved)
{
    SavedTags tags;
    const auto& context = tags.stack.context;
    QList<std::weak_ptr<ManagedObject>> weak;
    context->performAndWait([&] {
        QList<ManagedObjectRef> objects = tags.fetch();
        objects[0]->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName"));
        context->deleteObject(objects[1]);
        const auto inserted = storetest::insert(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("new")}});
        weak = weakly(objects) << inserted;
    });
    context->performAndWait([&] {
        EXPECT_FALSE(weak[0].expired()) << "updated";
        EXPECT_FALSE(weak[1].expired()) << "deleted";
        EXPECT_TRUE(weak[2].expired()) << "unchanged";
        EXPECT_FALSE(weak[3].expired()) << "inserted";
        // What the caller let go of keeps its changes.
        EXPECT_EQ(context->objectRegisteredForID(tags.ids[0])->valueForKey(QStringLiteral("pName")), QStringLiteral("renamed"));
        EXPECT_TRUE(context->hasChanges());
    });
    ASSERT_TRUE(context->save());
    context->performAndWait([&] {
        for (const auto& object : weak)
            EXPECT_TRUE(object.expired());
        QStringList names;
        for (const ManagedObjectRef& object : tags.fetch())
            names.append(object->valueForKey(QStringLiteral("pName")).toString());
        EXPECT_EQ(names, (QStringList{QStringLiteral("c"), QStringLiteral("new"), QStringLiteral("renamed")}));
    });
}

TEST(ObjectLifetime, PendingUndoStepsKeepTheirObjects)
{
    SavedTags tags;
    const auto& context = tags.stack.context;
    const auto undoManager = std::make_shared<UndoManager>();
    std::weak_ptr<ManagedObject> weak;
    context->performAndWait([&] {
        context->setUndoManager(undoManager);
        const ManagedObjectRef tag = context->existingObjectWithID(tags.ids[0]);
        tag->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName"));
        weak = tag;
    });
    ASSERT_TRUE(context->save());
    context->performAndWait([&] { EXPECT_FALSE(weak.expired()); });
    context->undo();
    context->performAndWait([&] {
        const ManagedObjectRef tag = context->existingObjectWithID(tags.ids[0]);
        EXPECT_EQ(tag, weak.lock());
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("a"));
        EXPECT_TRUE(tag->isUpdated());
        context->setUndoManager(nullptr);
        context->rollback();
    });
    context->performAndWait([&] { EXPECT_TRUE(weak.expired()); });
}

// While anyone holds an object, every way of reaching its id gives that object; once nobody
// does, the next one is fresh and loads what is stored.
TEST(ObjectLifetime, OneObjectPerIDWhileHeld)
{
    SavedTags tags;
    const auto& context = tags.stack.context;
    context->performAndWait([&] {
        const ManagedObjectRef held = context->objectWithID(tags.ids[2]);
        EXPECT_TRUE(held->isFault());
        const QList<ManagedObjectRef> fetched = tags.fetch();
        EXPECT_EQ(fetched[2], held);
        EXPECT_EQ(context->existingObjectWithID(tags.ids[2]), held);
        EXPECT_EQ(context->objectRegisteredForID(tags.ids[2]), held);
        EXPECT_EQ(held->valueForKey(QStringLiteral("pName")), QStringLiteral("c"));
    });
    context->performAndWait([&] {
        EXPECT_FALSE(context->objectRegisteredForID(tags.ids[2]));
        const ManagedObjectRef fresh = context->objectWithID(tags.ids[2]);
        EXPECT_TRUE(fresh->isFault());
        EXPECT_EQ(fresh->valueForKey(QStringLiteral("pName")), QStringLiteral("c"));
        EXPECT_EQ(context->objectWithID(tags.ids[2]), fresh);
    });
}

} // namespace

namespace {

// An object names its context while the context holds it as registered, and no context once the
// context let it go (reset, a saved deletion) or is gone itself, whoever still holds the object.
TEST(ObjectLifetime, AnObjectNamesItsContextOnlyWhileRegistered)
{
    SavedTags tags;
    std::shared_ptr<ManagedObjectContext> other = tags.stack.makeRootContext();
    QList<ManagedObjectRef> held;
    other->performAndWait([&] {
        for (const ManagedObjectID& id : tags.ids)
            held.append(other->objectWithID(id));
        for (const ManagedObjectRef& object : held)
            EXPECT_EQ(object->managedObjectContext(), other);
    });
    ASSERT_EQ(held.size(), 3);
    const std::weak_ptr<ManagedObjectContext> gone = other;
    other.reset(); // the objects outlive their context
    ASSERT_TRUE(gone.expired());
    for (const ManagedObjectRef& object : held)
        EXPECT_FALSE(object->managedObjectContext());

    const auto& context = tags.stack.context;
    ManagedObjectRef tag;
    ManagedObjectRef again;
    context->performAndWait([&] {
        tag = context->objectWithID(tags.ids[0]);
        EXPECT_EQ(tag->managedObjectContext(), context);
        context->reset();
        EXPECT_FALSE(tag->managedObjectContext());
        again = context->objectWithID(tags.ids[0]);
        EXPECT_NE(again, tag); // a new object for the id, registered in its place
        EXPECT_EQ(again->managedObjectContext(), context);
        context->deleteObject(again);
    });
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(again->managedObjectContext()); // its deletion saved, the context let it go
}

} // namespace
