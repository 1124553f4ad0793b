/*
 * Exercises object insertion, context flags and fetch execution against a root context built over
 * a Document. A test makes its own Document and context, so flags and objects do not carry over
 * between tests. Inserts and fetches run inside performBlockAndWait, while the flags and
 * commitChanges are used from outside it. The flags a context holds decide whether a new object
 * gets a permanent ID at once and how a relationship sort is carried out. Failures show up as an
 * empty result together with a filled error.
 */
#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "lib/Accounting/Core/EngineTestSupport.h"
#include "platform/Date.h"
#include "support/CallError.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Three transactions, each with one line item; the memos name the order of the dates.
void insertDatedLineItems(const ORVCAccountingContextRef& context)
{
    // Inserted as 200, 300, 100, which is neither ascending nor descending, so rows returned in
    // insertion order cannot pass for sorted ones. The memos also sort alphabetically in date
    // order.
    const QList<std::pair<QString, double>> items{
        {QStringLiteral("second"), 200.0}, {QStringLiteral("third"), 300.0}, {QStringLiteral("first"), 100.0}};
    for (const auto& [memo, date] : items) {
        // The date sits on the transaction and not on the line item, so a sort by date has to
        // cross the pTransaction relationship.
        const auto transaction =
            insertObject(context, QStringLiteral("Transaction"), {{QStringLiteral("pDate"), QVariant::fromValue(orv::Date(date))}});
        const auto lineItem = insertObject(context, QStringLiteral("LineItem"), {{QStringLiteral("pMemo"), memo}});
        EXPECT_TRUE(lineItem->setObjectForKey(transaction, QStringLiteral("pTransaction"), orvtest::callError()))
            << orvtest::callErrorText();
    }
}

// Keeps the fetch order, so one list comparison checks both which items came back and their
// sequence.
QStringList memosOf(const QList<orv::ManagedObjectRef>& lineItems)
{
    QStringList memos;
    for (const auto& item : lineItems)
        memos.append(item->valueForKey(QStringLiteral("pMemo")).toString());
    return memos;
}

} // namespace

TEST(ORVCAccountingManagedObject, NoKeyIsAnnouncedAutomatically)
{
    EXPECT_FALSE(ORVCAccountingManagedObject::automaticallyNotifiesObserversForKeyOfClass(QStringLiteral("pName")));
}

TEST(ORVCAccountingManagedObject, InsertsGetPermanentIdsUnlessDeferredOrReadOnly)
{
    // A permanent ID is expected only when both flags are false; either flag alone is enough to
    // leave the ID temporary.
    struct Case {
        const char* name;
        bool readOnly;
        bool defer;
        bool permanent;
    };
    for (const Case& c :
         {Case{"writable", false, false, true}, Case{"read-only", true, false, false}, Case{"deferred", false, true, false}}) {
        SCOPED_TRACE(c.name);
        Document document;
        auto context = makeRootContext(document);
        // Both flags must be in place before the insert, because the kind of ID is checked
        // straight after it.
        context->setReadonly(c.readOnly);
        context->setDeferObtainingPermanentIDs(c.defer);
        context->performBlockAndWait([&] {
            const auto tag =
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("Tag"), context->managedObjectContext());
            ASSERT_TRUE(tag);
            // The insert itself succeeds in all three cases; a read-only or deferring context
            // differs only in the ID it leaves on the object.
            EXPECT_EQ(tag->objectID().isTemporaryID(), !c.permanent);
        });
    }
}

TEST(ORVCAccountingManagedObject, ADeferringContextObtainsPermanentIdsWhenItCommits)
{
    Document document;
    auto context = makeRootContext(document);
    context->setDeferObtainingPermanentIDs(true);
    // Held outside the blocks so that the very object inserted before the commit is examined after
    // it, not a fetched copy.
    orv::ManagedObjectRef tag;
    context->performBlockAndWait([&] {
        tag = ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("Tag"), context->managedObjectContext());
    });
    ASSERT_TRUE(context->commitChanges());
    context->performBlockAndWait([&] { EXPECT_FALSE(tag->objectID().isTemporaryID()); });
}

TEST(ORVCAccountingManagedObject, UnknownEntitiesAreNotInserted)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        orv::Error error;
        EXPECT_FALSE(ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("Nothing"),
                                                                                  context->managedObjectContext(), &error));
        EXPECT_FALSE(error.isNull());
    });
}

TEST(ORVCAccountingManagedObject, FlagsReadNoUntilSetAndNoAgainOnceCleared)
{
    Document document;
    auto context = makeRootContext(document);
    // The reference is borrowed from the context, which stays alive to the end of the test.
    const auto& managedObjectContext = *context->managedObjectContext();
    EXPECT_FALSE(orvcDeferObtainingPermanentIDs(managedObjectContext));
    EXPECT_FALSE(orvcUseQuickButOccasionallyIncorrectSorting(managedObjectContext));
    orvcSetDeferObtainingPermanentIDs(managedObjectContext, true);
    orvcSetUseQuickButOccasionallyIncorrectSorting(managedObjectContext, true);
    // Set through the free functions and read through the accounting context, which shows that
    // both work on the same flag.
    EXPECT_TRUE(context->deferObtainingPermanentIDs());
    EXPECT_TRUE(context->useQuickButOccasionallyIncorrectSorting());
    orvcSetDeferObtainingPermanentIDs(managedObjectContext, false);
    orvcSetUseQuickButOccasionallyIncorrectSorting(managedObjectContext, false);
    EXPECT_FALSE(orvcDeferObtainingPermanentIDs(managedObjectContext));
    EXPECT_FALSE(orvcUseQuickButOccasionallyIncorrectSorting(managedObjectContext));
}

TEST(ORVCAccountingManagedObject, FetchesSortedThroughARelationshipAreSortedBeforeTheyAreLimited)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertDatedLineItems(context);
        struct Case {
            int limit;
            int offset;
            QStringList memos;
        };
        // The sorted order is first, second, third. Limit 1 gives first, and limit 0 means no
        // limit. Limit 1 with offset 1 skips first and gives second. Limit 5 with offset 2 has
        // only third left to give. Applying the limit before the sort could keep the wrong row,
        // such as second, which was inserted first.
        for (const Case& c : {Case{1, 0, {QStringLiteral("first")}},
                              Case{0, 0, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}},
                              Case{1, 1, {QStringLiteral("second")}}, Case{5, 2, {QStringLiteral("third")}}}) {
            orv::FetchRequest request(QStringLiteral("LineItem"));
            request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pTransaction.pDate"))});
            request.setFetchLimit(c.limit);
            request.setFetchOffset(c.offset);
            const auto items = orvcExecuteFetchRequest(*context->managedObjectContext(), request);
            // Stops the test before the result is dereferenced if the fetch failed.
            ASSERT_TRUE(items);
            EXPECT_EQ(memosOf(*items), c.memos) << "limit " << c.limit << " offset " << c.offset;
        }
    });
}

TEST(ORVCAccountingManagedObject, PlainSortsAndQuickSortingGoToTheStoreAsTheyAre)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertDatedLineItems(context);
        orv::FetchRequest byMemo(QStringLiteral("LineItem"));
        // The false asks for descending order, so the memos run third, second, first and the limit
        // of 1 leaves third. The key belongs to the line item itself, so no relationship is
        // crossed.
        byMemo.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pMemo"), false)});
        byMemo.setFetchLimit(1);
        EXPECT_EQ(memosOf(orvcExecuteFetchRequest(*context->managedObjectContext(), byMemo).value()), QStringList{QStringLiteral("third")});

        // Set only after the plain fetch, so the two halves cover different reasons for leaving
        // the sort alone: a key without a relationship, and the flag.
        context->setUseQuickButOccasionallyIncorrectSorting(true);
        orv::FetchRequest byDate(QStringLiteral("LineItem"));
        byDate.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pTransaction.pDate"), false)});
        byDate.setFetchLimit(2);
        // Descending dates run 300, 200, 100, and the limit of 2 keeps the first two.
        EXPECT_EQ(memosOf(orvcExecuteFetchRequest(*context->managedObjectContext(), byDate).value()),
                  (QStringList{QStringLiteral("third"), QStringLiteral("second")}));
    });
}

TEST(ORVCAccountingManagedObject, AFailedFetchAnswersNothingWithTheStoresError)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        orv::Error error;
        EXPECT_FALSE(orvcExecuteFetchRequest(*context->managedObjectContext(), orv::FetchRequest(QStringLiteral("Nothing")), &error));
        EXPECT_FALSE(error.isNull());
    });
}
