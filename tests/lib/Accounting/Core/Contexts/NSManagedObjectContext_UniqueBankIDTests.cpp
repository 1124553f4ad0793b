#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "lib/Accounting/Core/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

void insertTagsAndType(const ORVCAccountingContextRef& context)
{
    insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pUniqueID"), QStringLiteral("T1")}, {QStringLiteral("pName"), QStringLiteral("one")}});
    insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pUniqueID"), QStringLiteral("T2")}, {QStringLiteral("pName"), QStringLiteral("two")}});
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
        const auto found = orvManagedObjectsWithIDs(moc, {QStringLiteral("T1"), QStringLiteral("X"), QStringLiteral("T2")}, QStringLiteral("Tag"));
        EXPECT_EQ(found.size(), 2);
        EXPECT_EQ(found.value(QStringLiteral("T1"))->valueForKey(QStringLiteral("pName")), QStringLiteral("one"));
        EXPECT_FALSE(found.contains(QStringLiteral("X")));
        EXPECT_TRUE(orvManagedObjectsWithIDs(moc, {}, QStringLiteral("Tag")).isEmpty());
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
        EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, QString(), QStringLiteral("Tag"), &error));
        EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral("TY"), QStringLiteral("Tag"), &error));
        EXPECT_TRUE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral(""), QStringLiteral("Tag"), &error));
        EXPECT_TRUE(error.isNull());
        EXPECT_FALSE(verifyUniqueManagedObjectIDOrNil(moc, QStringLiteral("T1"), QStringLiteral("Tag"), &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
        EXPECT_TRUE(error.userInfo().isEmpty());
    });
}
