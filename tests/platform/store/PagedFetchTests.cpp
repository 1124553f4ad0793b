/*
 * Fetches 25 sorted accounts in batches and checks when the objects and their values appear. The
 * PagedFetches tests take a full list of objects at once and watch which are still faults, while
 * the BatchedFetchResults tests take a result that holds ids and makes objects batch by batch. In
 * both, reading one value loads the batch around it, so the order of reads within a test matters.
 * Contexts made by makeRootContext start without the objects the fixture inserted, which is why
 * the fault checks run there. Two tests delete a row through another context before its batch
 * loads.
 */
#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::kName;

// 25 saved accounts named "a00" … "a24" (inserted in reverse, so store order is not name order).
struct Accounts {
    Accounts()
    {
        stack.context->performAndWait([&] {
            // Zero padding to two digits makes text order equal number order: 3 gives "a03".
            // Without it "a10" would sort before "a2" and the indexes used by the tests would not
            // match the names.
            for (int i = 24; i >= 0; --i)
                stack.context->insertNewObject(QStringLiteral("PrimaryAccount"))
                    ->setValueForKey(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0')), kName);
        });
        EXPECT_TRUE(stack.context->save());
    }
    // The tests declare their extra contexts after the fixture, so those are destroyed before this
    // stack.
    StoreStack stack;
};

// Sorted by name, index n of an unfiltered fetch holds account n, so at(13) is "a13". A batch size
// of 0 asks for the whole result at once, and an empty predicate string sets no predicate.
FetchRequest byName(int batchSize, const QString& predicate = {})
{
    FetchRequest request(QStringLiteral("PrimaryAccount"));
    request.setSortDescriptors({SortDescriptor(kName)});
    request.setFetchBatchSize(batchSize);
    if (!predicate.isEmpty())
        request.setPredicate(Predicate::predicateWithFormat(predicate));
    return request;
}

// Asking isFault does not load anything, so the states can be read repeatedly without disturbing
// what is being measured.
QList<bool> faultStates(const QList<ManagedObjectRef>& objects)
{
    QList<bool> states;
    for (const ManagedObjectRef& object : objects)
        states.append(object->isFault());
    return states;
}

} // namespace

TEST(PagedFetches, LaterBatchesLoadWholeWhenFirstUsed)
{
    Accounts accounts;
    const auto context = accounts.stack.makeRootContext();
    context->performAndWait([&] {
        const auto objects = context->executeFetchRequest(byName(10));
        ASSERT_TRUE(objects);
        ASSERT_EQ(objects->size(), 25);
        // Parentheses make 25 copies of true; braces would choose the initializer list constructor
        // instead. With a batch size of 10 the batches are 0 to 9, 10 to 19 and 20 to 24, and only
        // the first is loaded by the fetch.
        QList<bool> expected(25, true);
        for (int i = 0; i < 10; ++i)
            expected[i] = false;
        EXPECT_EQ(faultStates(*objects), expected);

        // One read at index 13 fills all of 10 to 19 and leaves 20 to 24 as faults. The read at 24
        // then fills the short last batch of five.
        EXPECT_EQ(objects->at(13)->valueForKey(kName), QStringLiteral("a13"));
        for (int i = 10; i < 20; ++i)
            expected[i] = false;
        EXPECT_EQ(faultStates(*objects), expected);
        EXPECT_EQ(objects->at(24)->valueForKey(kName), QStringLiteral("a24"));
        EXPECT_EQ(faultStates(*objects), QList<bool>(25, false));
    });
}

TEST(PagedFetches, ResultsMatchUnpagedFetches)
{
    Accounts accounts;
    const auto& context = accounts.stack.context;
    const auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(context);
    struct Case {
        const char* name;
        QString predicate;
        int limit;
        int offset;
        bool unsavedChanges;
    };
    // Against batches of 4, BEGINSWITH finds ten names (4, 4, 2), MATCHES finds the eight even
    // ones from a10 to a24 (4, 4), and the limit case gives a09 to a15 (4, 3). The unsaved case
    // must stay last, because its edits remain in the context and would alter the cases after it.
    const Case cases[] = {
        {"all", {}, 0, 0, false},
        {"predicate in SQL", QStringLiteral("pName BEGINSWITH 'a1'"), 0, 0, false},
        {"predicate partly in memory", QStringLiteral("pName MATCHES 'a[12][02468]'"), 0, 0, false},
        {"limit and offset", {}, 7, 9, false},
        {"unsaved changes", {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unsavedChanges)
            context->performAndWait([&] {
                // The list is taken before the edits, so indexes 3 and 20 still mean a03 and a20.
                // Afterwards "a000" sorts between a00 and a01, and "a115" between a11 and a12. One
                // delete and one insert keep the count at 25 while the order differs from the
                // store's.
                const auto all = storetest::fetchAll(context, QStringLiteral("PrimaryAccount"), {SortDescriptor(kName)});
                context->deleteObject(all.value(3));
                all.value(20)->setValueForKey(QStringLiteral("a000"), kName);
                context->insertNewObject(QStringLiteral("PrimaryAccount"))->setValueForKey(QStringLiteral("a115"), kName);
            });
        for (const auto& on : {context, child}) {
            on->performAndWait([&] {
                FetchRequest paged = byName(4, c.predicate);
                paged.setFetchLimit(c.limit);
                paged.setFetchOffset(c.offset);
                // Copied once limit and offset are set, so the two requests differ in batch size
                // alone.
                FetchRequest whole = paged;
                whole.setFetchBatchSize(0);
                const auto pagedObjects = on->executeFetchRequest(paged);
                const auto wholeObjects = on->executeFetchRequest(whole);
                // A failed ASSERT leaves just this lambda; the loops go on with the next context
                // or case.
                ASSERT_TRUE(pagedObjects && wholeObjects);
                // Two empty lists would compare equal and prove nothing.
                EXPECT_FALSE(wholeObjects->isEmpty());
                EXPECT_EQ(storetest::valuesOf(*pagedObjects, kName), storetest::valuesOf(*wholeObjects, kName));
            });
        }
    }
}

TEST(PagedFetches, ABatchWhoseRowsWentAwayTurnsThemDeleted)
{
    Accounts accounts;
    const auto reader = accounts.stack.makeRootContext();
    QList<ManagedObjectRef> objects;
    reader->performAndWait([&] { objects = reader->executeFetchRequest(byName(10)).value_or(QList<ManagedObjectRef>()); });
    ASSERT_EQ(objects.size(), 25);
    // Index 12 must still be unloaded here, or the reader would already hold the values of the row
    // about to go.
    ASSERT_TRUE(objects.at(12)->isFault());

    const auto& writer = accounts.stack.context;
    writer->performAndWait([&] {
        const auto all = storetest::fetchAll(writer, QStringLiteral("PrimaryAccount"), {SortDescriptor(kName)});
        writer->deleteObject(all.value(12));
    });
    // The row has to be gone from the store before the reader loads its second batch.
    ASSERT_TRUE(writer->save());

    reader->performAndWait([&] {
        // Reading a neighbour whose row still exists triggers the load of 10 to 19. That same load
        // fills 13 and finds no row for 12, which then reads as an invalid value and counts as
        // deleted.
        EXPECT_EQ(objects.at(11)->valueForKey(kName), QStringLiteral("a11"));
        EXPECT_FALSE(objects.at(13)->isFault());
        EXPECT_FALSE(objects.at(12)->valueForKey(kName).isValid());
        EXPECT_TRUE(objects.at(12)->isDeleted());
    });
}

namespace {

// Goes through objectAt so that each batch is made when the index reaches it, and loaded by the
// first name read from it.
QStringList namesOfBatched(BatchedFetchResult& result)
{
    QStringList names;
    for (qsizetype i = 0; i < result.size(); ++i)
        names.append(result.objectAt(i)->valueForKey(kName).toString());
    return names;
}

} // namespace

TEST(BatchedFetchResults, MakeObjectsOnlyForTheBatchesAskedFor)
{
    Accounts accounts;
    const auto context = accounts.stack.makeRootContext();
    context->performAndWait([&] {
        auto result = context->executeBatchedFetchRequest(byName(10));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->size(), 25);
        // Looks up the id without making the object, so the check itself leaves later batches
        // unmade.
        const auto registered = [&](qsizetype index) { return context->objectRegisteredForID(result->objectIDAt(index)) != nullptr; };
        // The first batch is made and loaded with the fetch; the others exist as ids only.
        for (qsizetype i = 0; i < 25; ++i)
            EXPECT_EQ(registered(i), i < 10) << i;
        EXPECT_FALSE(result->objectAt(3)->isFault());
        // The argument is an object index, not a batch number: 13 and 19 both belong to the second
        // batch.
        EXPECT_FALSE(result->isBatchMade(13));

        // Asking for one object makes its batch, as faults that load together.
        const ManagedObjectRef thirteenth = result->objectAt(13);
        ASSERT_TRUE(thirteenth);
        EXPECT_TRUE(result->isBatchMade(19));
        // Making a batch registers its objects but reads no values; that waits for valueForKey
        // below.
        for (qsizetype i = 10; i < 20; ++i) {
            EXPECT_TRUE(registered(i)) << i;
            EXPECT_TRUE(result->objectAt(i)->isFault()) << i;
        }
        EXPECT_EQ(thirteenth->valueForKey(kName), QStringLiteral("a13"));
        for (qsizetype i = 10; i < 20; ++i)
            EXPECT_FALSE(result->objectAt(i)->isFault()) << i;
        for (qsizetype i = 20; i < 25; ++i)
            EXPECT_FALSE(registered(i)) << i;
        // The same object each time it is asked for.
        EXPECT_EQ(result->objectAt(13), thirteenth);
        // Valid indexes are 0 to 24; one past the end and a negative one both give null.
        EXPECT_EQ(result->objectAt(25), nullptr);
        EXPECT_EQ(result->objectAt(-1), nullptr);
    });
}

TEST(BatchedFetchResults, HoldTheSameObjectsAsAWholeFetch)
{
    Accounts accounts;
    const auto& context = accounts.stack.context;
    const auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(context);
    struct Case {
        const char* name;
        QString predicate;
        int limit;
        int offset;
        bool unsavedChanges;
    };
    // An offset of 30 over 25 accounts leaves nothing, so empty results are legitimate here and
    // are not ruled out below. The unsaved case again comes last because its edits persist.
    const Case cases[] = {
        {"all", {}, 0, 0, false},
        {"predicate in SQL", QStringLiteral("pName BEGINSWITH 'a1'"), 0, 0, false},
        {"predicate partly in memory", QStringLiteral("pName MATCHES 'a[12][02468]'"), 0, 0, false},
        {"limit and offset", {}, 7, 9, false},
        {"offset past the end", {}, 0, 30, false},
        {"unsaved changes", {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unsavedChanges)
            context->performAndWait([&] {
                const auto all = storetest::fetchAll(context, QStringLiteral("PrimaryAccount"), {SortDescriptor(kName)});
                context->deleteObject(all.value(3));
                all.value(20)->setValueForKey(QStringLiteral("a000"), kName);
                context->insertNewObject(QStringLiteral("PrimaryAccount"))->setValueForKey(QStringLiteral("a115"), kName);
            });
        for (const auto& on : {context, child}) {
            on->performAndWait([&] {
                FetchRequest paged = byName(4, c.predicate);
                paged.setFetchLimit(c.limit);
                paged.setFetchOffset(c.offset);
                FetchRequest whole = paged;
                whole.setFetchBatchSize(0);
                auto batched = on->executeBatchedFetchRequest(paged);
                const auto wholeObjects = on->executeFetchRequest(whole);
                ASSERT_TRUE(batched && wholeObjects);
                EXPECT_EQ(namesOfBatched(*batched), storetest::valuesOf(*wholeObjects, kName));
                QList<ManagedObjectID> wholeIDs;
                for (const ManagedObjectRef& object : *wholeObjects)
                    wholeIDs.append(object->objectID());
                EXPECT_EQ(batched->objectIDs(), wholeIDs);
                // Both fetches ran in one context, so they must yield the very same objects, not
                // just equal values.
                EXPECT_EQ(batched->objects(), *wholeObjects);
            });
        }
    }
}

TEST(BatchedFetchResults, ObjectsOfALaterBatchWhoseRowsWentAwayTurnDeleted)
{
    Accounts accounts;
    const auto reader = accounts.stack.makeRootContext();
    std::optional<BatchedFetchResult> result;
    reader->performAndWait([&] { result = reader->executeBatchedFetchRequest(byName(10)); });
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 25);

    const auto& writer = accounts.stack.context;
    writer->performAndWait([&] {
        const auto all = storetest::fetchAll(writer, QStringLiteral("PrimaryAccount"), {SortDescriptor(kName)});
        writer->deleteObject(all.value(12));
    });
    ASSERT_TRUE(writer->save());

    reader->performAndWait([&] {
        // The ids were fixed by the fetch, but this batch is made only now, after the delete.
        // Index 12 therefore still yields an object, which turns out deleted once the batch loads.
        EXPECT_EQ(result->objectAt(11)->valueForKey(kName), QStringLiteral("a11"));
        EXPECT_FALSE(result->objectAt(13)->isFault());
        EXPECT_FALSE(result->objectAt(12)->valueForKey(kName).isValid());
        EXPECT_TRUE(result->objectAt(12)->isDeleted());
    });
}
