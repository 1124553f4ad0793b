/*
 * Checks lookups by pUniqueID within one entity and the test whether an id is still free. Each
 * case starts from two tags, T1 and T2, and a transaction type, TY, so that an id can exist in one
 * entity and be free in another. The later cases wrap the free check in ORVCFreeUniqueIDsScope,
 * which looks up a batch of ids at once and lets verifyUniqueManagedObjectIDOrNil take each free
 * id once without a read. The scope works only while it lives and only for its own entity.
 */
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "lib/Accounting/Core/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Must run on the context's queue, which is why callers invoke it inside performBlockAndWait.
// Nothing is committed, so the lookups have to see pending inserts.
void insertTagsAndType(const ORVCAccountingContextRef& context)
{
    insertObject(context, QStringLiteral("Tag"),
                 {{QStringLiteral("pUniqueID"), QStringLiteral("T1")}, {QStringLiteral("pName"), QStringLiteral("one")}});
    insertObject(context, QStringLiteral("Tag"),
                 {{QStringLiteral("pUniqueID"), QStringLiteral("T2")}, {QStringLiteral("pName"), QStringLiteral("two")}});
    insertObject(context, QStringLiteral("TransactionType"), {{QStringLiteral("pUniqueID"), QStringLiteral("TY")}});
}

} // namespace

TEST(NSManagedObjectContext_UniqueBankID, FindsOneObjectOfTheEntityById)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertTagsAndType(context);
        auto& moc = *context->managedObjectContext();
        const auto tag = orvManagedObjectWithID(moc, QStringLiteral("T2"), QStringLiteral("Tag"));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("two"));
        // A null id matches nothing; it does not fall back to some tag.
        EXPECT_FALSE(orvManagedObjectWithID(moc, QString(), QStringLiteral("Tag")));
        EXPECT_FALSE(orvManagedObjectWithID(moc, QStringLiteral("TY"), QStringLiteral("Tag"))) << "another entity's id";
    });
}

TEST(NSManagedObjectContext_UniqueBankID, FindsManyInOneGoAndLeavesOutIdsWithoutObject)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertTagsAndType(context);
        auto& moc = *context->managedObjectContext();
        // X has no object and is left out of the result, so three ids give two entries and callers
        // must not expect one entry per id.
        const auto found =
            orvManagedObjectsWithIDs(moc, {QStringLiteral("T1"), QStringLiteral("X"), QStringLiteral("T2")}, QStringLiteral("Tag"));
        EXPECT_EQ(found.size(), 2);
        EXPECT_EQ(found.value(QStringLiteral("T1"))->valueForKey(QStringLiteral("pName")), QStringLiteral("one"));
        EXPECT_FALSE(found.contains(QStringLiteral("X")));
        EXPECT_TRUE(orvManagedObjectsWithIDs(moc, {}, QStringLiteral("Tag")).isEmpty());
        // Without an entity name the answer is an empty map, even though T1 exists.
        EXPECT_TRUE(orvManagedObjectsWithIDs(moc, {QStringLiteral("T1")}, QString()).isEmpty());
    });
}

TEST(NSManagedObjectContext_UniqueBankID, AnIdIsFreeUnlessAnObjectOfTheEntityHasIt)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertTagsAndType(context);
        auto& moc = *context->managedObjectContext();
        orv::Error error;
        // A null id counts as free: there is nothing it could collide with.
        EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, QString(), QStringLiteral("Tag"), &error));
        // TY is taken by a transaction type, but uniqueness holds per entity, so a tag may still
        // use it.
        EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral("TY"), QStringLiteral("Tag"), &error));
        EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral(""), QStringLiteral("Tag"), &error));
        // One error object serves all the checks above, so this shows that none of the passing
        // ones wrote to it.
        EXPECT_TRUE(error.isNull());
        EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral("T1"), QStringLiteral("Tag"), &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
        EXPECT_TRUE(error.userInfo().isEmpty());
    });
}

TEST(NSManagedObjectContext_UniqueBankID, AnIdFoundFreeByTheScopesLookupIsTakenOnceWithoutARead)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertTagsAndType(context);
        auto& moc = *context->managedObjectContext();
        const QString tag = QStringLiteral("Tag");
        const QString n1 = QStringLiteral("N1");
        const QString n2 = QStringLiteral("N2");
        {
            // The list holds N1 twice and a null id on purpose; neither may upset the batch
            // lookup. The braces around the scope decide how long its answers count.
            const ORVCFreeUniqueIDsScope scope(moc, tag, {QStringLiteral("T1"), n1, n2, n1, QString()});
            ASSERT_TRUE(scope.lookedUp());
            // Only ids that have an object appear in found(); N1 and N2 are known to be free
            // instead.
            EXPECT_EQ(scope.found().keys(), QList<QString>{QStringLiteral("T1")});
            EXPECT_TRUE(scope.isFree(n1));
            EXPECT_TRUE(scope.isFree(n2));
            EXPECT_FALSE(scope.isFree(QStringLiteral("T1")));

            // An object given N1 behind the scope's back shows that the first check of N1 reads
            // nothing; the second check of it reads, and finds the object.
            insertObject(context, tag, {{QStringLiteral("pUniqueID"), n1}, {QStringLiteral("pName"), QStringLiteral("new")}});
            orv::Error error;
            EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, n1, tag, &error));
            // The successful check used up N1, since its caller is expected to give the id to a
            // new object.
            EXPECT_FALSE(scope.isFree(n1));
            EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, n1, tag, &error)) << "a duplicate is checked by its own read";
            EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
            EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral("T1"), tag)) << "an id in use stays refused";

            // Another entity's check of N2 neither takes it nor is answered by the scope.
            insertObject(context, QStringLiteral("TransactionType"), {{QStringLiteral("pUniqueID"), n2}});
            EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, n2, QStringLiteral("TransactionType")));
            // Still free for tags, although a transaction type now holds N2: the scope keeps its
            // answers for its own entity.
            EXPECT_TRUE(scope.isFree(n2));
        }
        // Once the scope ends every check reads again.
        insertObject(context, tag, {{QStringLiteral("pUniqueID"), n2}, {QStringLiteral("pName"), QStringLiteral("late")}});
        EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, n2, tag));
    });
}

TEST(NSManagedObjectContext_UniqueBankID, AScopeWhoseLookupFailsLeavesEveryIdToItsOwnRead)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertTagsAndType(context);
        auto& moc = *context->managedObjectContext();
        const ORVCFreeUniqueIDsScope unknown(moc, QStringLiteral("NoSuchEntity"), {QStringLiteral("T1")});
        // A failed lookup proves nothing about T1, so isFree must say no; a yes would let an id in
        // use slip through without a read.
        EXPECT_FALSE(unknown.lookedUp());
        EXPECT_FALSE(unknown.isFree(QStringLiteral("T1")));
        // The scopes of other entities and nested scopes leave the tag's check to its read.
        const ORVCFreeUniqueIDsScope types(moc, QStringLiteral("TransactionType"), {QStringLiteral("T1")});
        // T1 belongs to a tag and no transaction type has it, so for this scope's entity it is
        // free.
        EXPECT_TRUE(types.isFree(QStringLiteral("T1")));
        EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral("T1"), QStringLiteral("Tag")));
        // The tag check in between was answered by a read and did not use up this scope's T1.
        EXPECT_TRUE(types.isFree(QStringLiteral("T1")));
    });
}
