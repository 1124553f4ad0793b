/*
 * Checks that a batch delete reaches contexts other than the one that ran it. Two accounts with a
 * line item each are saved, then one account is held by a second root context, which also renames
 * it unsaved, and by a child of that context. After the delete, the test waits for both to report
 * the object deleted, checks what they still hold, then saves the second context and reads the
 * store through a fresh one.
 */
#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/store/StoreConstants.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::kName;

// Gives a null reference both when nothing matches and when the fetch fails, so callers test the
// result for truth. Call it on the context's own queue.
ManagedObjectRef fetchAccount(const std::shared_ptr<ManagedObjectContext>& context, const QString& name)
{
    FetchRequest request(QStringLiteral("PrimaryAccount"));
    request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pName == %@"), {name}));
    return context->executeFetchRequest(request).value_or(QList<ManagedObjectRef>()).value(0);
}

} // namespace

TEST(BatchDeletes, EveryContextHoldingTheObjectsIsToldAndCannotBringThemBack)
{
    StoreStack stack;
    stack.context->performAndWait([&] {
        const auto transaction = stack.context->insertNewObject(QStringLiteral("Transaction"));
        for (const QString& name : {QStringLiteral("Cash"), QStringLiteral("Bank")}) {
            const auto account = stack.context->insertNewObject(QStringLiteral("PrimaryAccount"));
            account->setValueForKey(name, kName);
            const auto item = stack.context->insertNewObject(QStringLiteral("LineItem"));
            EXPECT_TRUE(item->setObjectForKey(account, QStringLiteral("pAccount"), orvtest::callError())) << orvtest::callErrorText();
            EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction"), orvtest::callError()))
                << orvtest::callErrorText();
        }
    });
    ASSERT_TRUE(stack.context->save());

    // A context that does not merge automatically, with an unsaved change to the doomed account,
    // and a child of it that holds the account too.
    const auto holder = stack.makeRootContext();
    const auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(holder);
    ManagedObjectRef cash;
    ManagedObjectRef transaction;
    ManagedObjectRef childCash;
    holder->performAndWait([&] {
        cash = fetchAccount(holder, QStringLiteral("Cash"));
        ASSERT_TRUE(cash);
        // Left unsaved on purpose: this pending update is what a later save of the holder could
        // write back to the deleted row.
        cash->setValueForKey(QStringLiteral("Petty cash"), kName);
        transaction = storetest::fetchAll(holder, QStringLiteral("Transaction")).value(0);
        // Reading the set here loads it with both line items before the delete, so the later count
        // of 1 shows that a set already in memory was updated.
        EXPECT_EQ(transaction->objectsForKey(QStringLiteral("pLineItems")).size(), 2);
    });
    child->performAndWait([&] { childCash = child->objectWithID(cash->objectID()); });
    // Atomic because the observers may run on the contexts' queues while the test thread polls the
    // counts.
    std::atomic<int> holderNotices{0};
    std::atomic<int> childNotices{0};
    holder->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                        [&](const ContextNotification& notice) { holderNotices += notice.deleted.contains(cash) ? 1 : 0; });
    child->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                       [&](const ContextNotification& notice) { childNotices += notice.deleted.contains(childCash) ? 1 : 0; });

    FetchRequest request(QStringLiteral("PrimaryAccount"));
    request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pName == 'Cash'")));
    Error error;
    const auto deleted = stack.context->executeBatchDelete(request, &error);
    ASSERT_TRUE(deleted) << error.debugDescription().toStdString();
    EXPECT_EQ(deleted->size(), 2); // the account and, by cascade, its line item
    EXPECT_TRUE(deleted->contains(cash->objectID()));

    // Waits up to 10 seconds for exactly one matching notice per context; the checks below rely on
    // both having arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return holderNotices.load() == 1 && childNotices.load() == 1; }, 10000));
    holder->performAndWait([&] {
        EXPECT_TRUE(cash->isDeleted());
        EXPECT_FALSE(holder->objectRegisteredForID(cash->objectID()));
        // The rename was the holder's only edit, so no changes left means it was dropped with the
        // account.
        EXPECT_FALSE(holder->hasChanges());
        EXPECT_EQ(transaction->objectsForKey(QStringLiteral("pLineItems")).size(), 1);
    });
    child->performAndWait([&] { EXPECT_FALSE(child->objectRegisteredForID(cash->objectID())); });

    // With the rename gone this save must succeed and write nothing for the account; the fresh
    // context then finds it under neither name.
    ASSERT_TRUE(holder->save());
    const auto fresh = stack.makeRootContext();
    fresh->performAndWait([&] {
        EXPECT_FALSE(fetchAccount(fresh, QStringLiteral("Cash")));
        EXPECT_FALSE(fetchAccount(fresh, QStringLiteral("Petty cash")));
        // A single "Bank" entry also proves that the cascade removed the other line item's row,
        // not just its link to the account.
        EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(fresh, QStringLiteral("LineItem")), QStringLiteral("pAccount.pName")),
                  QStringList{QStringLiteral("Bank")});
    });
}
