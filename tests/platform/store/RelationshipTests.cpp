/*
 * Checks how relationships between managed objects behave in memory, after a save and when objects
 * are deleted. Each test builds its own StoreStack, changes objects inside performAndWait and
 * saves from the test body between those blocks. Effects on the other side of a relationship are
 * checked in the same block as the change, before any save; what reached the store is checked
 * through a new context, so that the objects already held cannot answer for it.
 */
#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

// For comparing to-many contents without depending on their order. Duplicates collapse here, so a
// list that held an object twice would still compare equal.
QSet<ManagedObjectRef> setOf(const QList<ManagedObjectRef>& objects)
{
    return QSet<ManagedObjectRef>(objects.begin(), objects.end());
}

using storetest::kAccount;
using storetest::kLineItems;

} // namespace

TEST(Relationships, InversesFollowInsertAndReassignment)
{
    StoreStack stack;
    const auto& context = stack.context;
    // A failed ASSERT inside the lambda returns from the lambda, not from the test, which is why
    // the lambda must return void.
    context->performAndWait([&] {
        const auto checking = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        const auto savings = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        const auto item = context->insertNewObject(QStringLiteral("LineItem"));
        const auto other = context->insertNewObject(QStringLiteral("LineItem"));

        ASSERT_TRUE(item->setObjectForKey(checking, kAccount));
        EXPECT_EQ(checking->objectsForKey(kLineItems), QList<ManagedObjectRef>{item});
        // Reassigning moves the item from one set to the other.
        ASSERT_TRUE(item->setValueForKey(variantFromObject(savings), kAccount));
        // The former owner has to be checked as well as the new one: an item left in both sets
        // would contradict its single pAccount.
        EXPECT_TRUE(checking->objectsForKey(kLineItems).isEmpty());
        EXPECT_EQ(savings->objectsForKey(kLineItems), QList<ManagedObjectRef>{item});
        // Adding to a to-many sets the other side, and takes the object from its former owner.
        ASSERT_TRUE(checking->addObjectForKey(item, kLineItems));
        EXPECT_EQ(item->objectForKey(kAccount), checking);
        EXPECT_TRUE(savings->objectsForKey(kLineItems).isEmpty());
        // Setting the list replaces the whole set, so {item} becomes {other}: item loses its
        // account and other gains one, though neither was changed directly.
        ASSERT_TRUE(checking->setObjectsForKey({other}, kLineItems));
        EXPECT_FALSE(item->objectForKey(kAccount));
        EXPECT_EQ(other->objectForKey(kAccount), checking);
        ASSERT_TRUE(checking->removeObjectForKey(other, kLineItems));
        EXPECT_FALSE(other->objectForKey(kAccount));

        // Many-to-many: both sides hold each other.
        const auto tag = context->insertNewObject(QStringLiteral("Tag"));
        // The links are made from the items' side and one is taken away from the tag's side, so
        // both directions of the inverse are exercised.
        ASSERT_TRUE(item->addObjectForKey(tag, QStringLiteral("pTags")));
        ASSERT_TRUE(other->addObjectForKey(tag, QStringLiteral("pTags")));
        EXPECT_EQ(setOf(tag->objectsForKey(kLineItems)), (QSet<ManagedObjectRef>{item, other}));
        ASSERT_TRUE(tag->removeObjectForKey(item, kLineItems));
        EXPECT_TRUE(item->objectsForKey(QStringLiteral("pTags")).isEmpty());

        // Relationships refuse objects of the wrong entity.
        Error error;
        // A Tag is not a valid destination for kAccount, so the setter returns false and describes
        // the refusal in error.
        EXPECT_FALSE(item->setObjectForKey(tag, kAccount, &error));
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectValidationError));
    });
}

TEST(Relationships, SurviveTheStoreFromBothSides)
{
    StoreStack stack;
    stack.context->performAndWait([&] {
        const auto account = stack.context->insertNewObject(QStringLiteral("PrimaryAccount"));
        account->setValueForKey(QStringLiteral("Checking"), QStringLiteral("pName"));
        const auto category = stack.context->insertNewObject(QStringLiteral("Category"));
        category->setValueForKey(QStringLiteral("Food"), QStringLiteral("pName"));
        const auto tag = stack.context->insertNewObject(QStringLiteral("Tag"));
        for (int i = 0; i < 3; ++i) {
            const auto item = stack.context->insertNewObject(QStringLiteral("LineItem"));
            item->setValueForKey(i, QStringLiteral("pSequence"));
            // Items 0 and 1 go to the account and item 2 to the category, so one relationship has
            // destinations of two entities.
            EXPECT_TRUE(item->setObjectForKey(i == 2 ? category : account, kAccount, orvtest::callError())) << orvtest::callErrorText();
            EXPECT_TRUE(item->addObjectForKey(tag, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
        }
    });
    ASSERT_TRUE(stack.context->save());

    // The second coordinator opens the store anew and read-only, so what follows comes from the
    // saved data and not from the objects above.
    const auto fresh = stack.makeRootContext(stack.openCoordinator({{NSReadOnlyPersistentStoreOption, true}}));
    fresh->performAndWait([&] {
        // Sorting by pSequence makes items[i] the item that the loop above made with that i.
        const auto items = storetest::fetchAll(fresh, QStringLiteral("LineItem"), {SortDescriptor(QStringLiteral("pSequence"))});
        ASSERT_EQ(items.size(), 3);
        // The to-one destination comes back as its concrete entity.
        EXPECT_EQ(items[0]->objectForKey(kAccount)->entity()->name(), QStringLiteral("PrimaryAccount"));
        EXPECT_EQ(items[2]->objectForKey(kAccount)->entity()->name(), QStringLiteral("Category"));
        EXPECT_EQ(items[2]->valueForKeyPath(QStringLiteral("pAccount.pName")), QStringLiteral("Food"));
        const auto account = items[0]->objectForKey(kAccount);
        // Item 2 belongs to the category, so it must not show up in this set.
        EXPECT_EQ(setOf(account->objectsForKey(kLineItems)), (QSet<ManagedObjectRef>{items[0], items[1]}));
        // value(0) gives a null reference for an empty list, so a lost tag fails the assertion
        // below instead of reading out of range.
        const auto tag = items[1]->objectsForKey(QStringLiteral("pTags")).value(0);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->objectsForKey(kLineItems).size(), 3);
    });
}

TEST(Relationships, DeleteRules)
{
    StoreStack stack;
    const auto& context = stack.context;
    // Kept outside the blocks because the same objects are followed through several deletes and
    // saves.
    ManagedObjectRef currency, account, transaction, item, tag;
    context->performAndWait([&] {
        currency = context->insertNewObject(QStringLiteral("Currency"));
        currency->setValueForKey(QStringLiteral("EUR"), QStringLiteral("pCode"));
        account = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        account->setValueForKey(QStringLiteral("Checking"), QStringLiteral("pName"));
        EXPECT_TRUE(account->setObjectForKey(currency, QStringLiteral("pCurrency"), orvtest::callError())) << orvtest::callErrorText();
        transaction = context->insertNewObject(QStringLiteral("Transaction"));
        item = context->insertNewObject(QStringLiteral("LineItem"));
        EXPECT_TRUE(item->setObjectForKey(account, kAccount, orvtest::callError())) << orvtest::callErrorText();
        EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction"), orvtest::callError())) << orvtest::callErrorText();
        tag = context->insertNewObject(QStringLiteral("Tag"));
        EXPECT_TRUE(item->addObjectForKey(tag, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
    });
    ASSERT_TRUE(context->save());

    // Deny: a currency with accounts cannot go.
    context->performAndWait([&] { context->deleteObject(currency); });
    // The denial comes from save; deleteObject itself only marks the currency.
    Error error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSValidationRelationshipDeniedDeleteError)) << error.debugDescription().toStdString();
    // Without the rollback the currency would stay marked as deleted, and the next save would be
    // denied for the same reason.
    context->performAndWait([&] { context->rollback(); });

    // Nullify: deleting the tag leaves the item without it.
    context->performAndWait([&] {
        context->deleteObject(tag);
        EXPECT_TRUE(item->objectsForKey(QStringLiteral("pTags")).isEmpty());
    });
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();

    // Cascade: deleting the transaction takes its line item, which leaves its account's set.
    context->performAndWait([&] {
        // The item is never deleted directly. It is marked through the transaction's rule at once,
        // and leaves the account's set before anything is saved.
        context->deleteObject(transaction);
        EXPECT_TRUE(item->isDeleted());
        EXPECT_TRUE(account->objectsForKey(kLineItems).isEmpty());
    });
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    const auto fresh = stack.makeRootContext();
    EXPECT_TRUE(storetest::fetchAll(fresh, QStringLiteral("LineItem")).isEmpty());
    EXPECT_TRUE(storetest::fetchAll(fresh, QStringLiteral("Tag")).isEmpty());
    fresh->performAndWait([&] {
        const auto accounts = storetest::fetchAll(fresh, QStringLiteral("PrimaryAccount"));
        ASSERT_EQ(accounts.size(), 1);
        EXPECT_TRUE(accounts[0]->objectsForKey(kLineItems).isEmpty());
        // The account still has its currency, so the denied delete and its rollback left the link
        // whole.
        EXPECT_EQ(accounts[0]->valueForKeyPath(QStringLiteral("pCurrency.pCode")), QStringLiteral("EUR"));
    });

    // Nullify from the to-one side: the deleted account leaves the currency's set.
    context->performAndWait([&] {
        // The account goes first, which empties the currency's pAccounts. The currency can then be
        // deleted in the same block and both go in one save.
        context->deleteObject(account);
        EXPECT_TRUE(currency->objectsForKey(QStringLiteral("pAccounts")).isEmpty());
        context->deleteObject(currency); // no accounts left, so no denial
    });
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
}

TEST(Relationships, CategoryTreeCascadesThroughLevels)
{
    StoreStack stack;
    const auto& context = stack.context;
    ManagedObjectRef top;
    context->performAndWait([&] {
        top = context->insertNewObject(QStringLiteral("Category"));
        top->setValueForKey(QStringLiteral("Auto"), QStringLiteral("pName"));
        // Moving parent down after each child builds a chain, Auto > Fuel > Diesel, and not two
        // children of Auto.
        auto parent = top;
        for (const QString& name : {QStringLiteral("Fuel"), QStringLiteral("Diesel")}) {
            const auto child = context->insertNewObject(QStringLiteral("Category"));
            child->setValueForKey(name, QStringLiteral("pName"));
            EXPECT_TRUE(child->setObjectForKey(parent, QStringLiteral("pParent"), orvtest::callError())) << orvtest::callErrorText();
            parent = child;
        }
    });
    ASSERT_TRUE(context->save());
    // Just the top is deleted here, so Diesel can go only if the cascade passes through Fuel.
    context->performAndWait([&] { context->deleteObject(top); });
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(storetest::fetchAll(stack.makeRootContext(), QStringLiteral("Category")).isEmpty());
}
