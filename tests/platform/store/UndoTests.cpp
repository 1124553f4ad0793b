/*
 * Drives undo and redo of a managed object context from the outside: edits go in through blocks or
 * direct calls, come back through undo() and redo(), and are judged on the live objects and, in
 * most tests, on what a new context reads from the store. Most tests share a fixture that gives
 * the context an undo manager of its own. Unless an outer group is open, the edits of one
 * performAndWait block form one step, so a test splits its edits into blocks where it wants
 * separate steps. Setup that must stay out of the history is saved first and then dropped with
 * removeAllActions(), because saving alone keeps the steps.
 */
#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/Decimal.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/StoreConstants.h"

#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::kAccount;
using storetest::kLineItems;
using storetest::kName;
// The to-one side of a pair; the deletion test also reads the other side, pAccounts on the
// currency, to see that both ends agree.
const QString kCurrency = QStringLiteral("pCurrency");

// A store with a context that records undo into its own manager (and its own notice centre,
// so that tests running side by side do not hear each other).
struct UndoStack {
    UndoStack()
    {
        // The members are constructed before this body runs, so `center` exists when its address
        // is handed to the manager.
        undo = std::make_shared<UndoManager>(&center);
        stack.context->setUndoManager(undo);
    }
    // Hands out a reference into `stack`; tests bind it with `const auto&`, so it holds for as
    // long as the fixture lives.
    const std::shared_ptr<ManagedObjectContext>& context() const { return stack.context; }
    void inContext(const std::function<void()>& block) const { stack.context->performAndWait(block); }
    // Reads through a new root context, so the result shows what was saved and not what the
    // context under test still holds unsaved. Sorting by name makes the list comparable with a
    // literal whatever the row order.
    QStringList storedNames(const QString& entity = QStringLiteral("PrimaryAccount")) const
    {
        const auto fresh = stack.makeRootContext();
        return storetest::valuesOf(storetest::fetchAll(fresh, entity, {SortDescriptor(kName)}), kName);
    }

    StoreStack stack;
    NotificationCenter center;
    std::shared_ptr<UndoManager> undo;
};

} // namespace

// Two blocks make two steps: the first inserts and links both objects, the second renames the
// account and gives the item an amount. The test walks back through both, forward through both,
// and then saves to see that the redone state is a complete one.
TEST(ContextUndo, EachPerformBlockIsOneStepAndRedoReplaysIt)
{
    UndoStack s;
    const auto& context = s.context();
    ManagedObjectRef account;
    ManagedObjectRef item;
    s.inContext([&] {
        account = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        account->setValueForKey(QStringLiteral("Cash"), kName);
        item = context->insertNewObject(QStringLiteral("LineItem"));
        EXPECT_TRUE(item->setObjectForKey(account, kAccount, orvtest::callError())) << orvtest::callErrorText();
    });
    s.inContext([&] {
        account->setValueForKey(QStringLiteral("Bills"), kName);
        item->setValueForKey(QStringLiteral("12.50"), QStringLiteral("pAmount"));
    });
    // The block's group is closed by the time performAndWait returns. Were it still open, the two
    // blocks would share one step and the single undo below would remove the objects too.
    EXPECT_EQ(s.undo->groupingLevel(), 0);

    // Takes back the second block alone: the name goes from Bills to Cash, and pAmount goes back
    // to an invalid QVariant because it had no value before. Both inserts are still pending.
    context->undo();
    s.inContext([&] {
        EXPECT_EQ(account->valueForKey(kName), QStringLiteral("Cash"));
        EXPECT_FALSE(item->valueForKey(QStringLiteral("pAmount")).isValid());
        EXPECT_EQ(context->insertedObjects().size(), 2);
    });

    // The second undo removes the inserts themselves. Nothing was saved so far, so the context is
    // left without changes and fetches find neither object.
    context->undo();
    s.inContext([&] {
        EXPECT_FALSE(context->hasChanges());
        EXPECT_TRUE(storetest::fetchAll(context, QStringLiteral("Account")).isEmpty());
        EXPECT_TRUE(storetest::fetchAll(context, QStringLiteral("LineItem")).isEmpty());
    });
    // Two steps were recorded and two are undone, so a third one here would mean that the undoing
    // itself had been recorded as new work.
    EXPECT_FALSE(s.undo->canUndo());

    // Redo runs in the order of recording: the first call brings back both objects with the name
    // Cash and their link, the second the name Bills and the amount.
    context->redo();
    context->redo();
    s.inContext([&] {
        EXPECT_EQ(context->insertedObjects().size(), 2);
        EXPECT_EQ(account->valueForKey(kName), QStringLiteral("Bills"));
        // Compares with the references held since before the undo, so redo has to revive these
        // same objects, linked from both sides, instead of making new ones.
        EXPECT_EQ(item->objectForKey(kAccount), account);
        EXPECT_EQ(account->objectsForKey(kLineItems), QList<ManagedObjectRef>{item});
    });
    ASSERT_TRUE(context->save());
    EXPECT_EQ(s.storedNames(), QStringList{QStringLiteral("Bills")});
}

// Deleting the account reaches beyond the account: its line items go by cascade and the currency
// loses it from its inverse set. One undo has to repair all of these together.
TEST(ContextUndo, UndoingADeletionRestoresCascadedObjectsAndInverses)
{
    UndoStack s;
    const auto& context = s.context();
    ManagedObjectRef account;
    ManagedObjectRef currency;
    QList<ManagedObjectRef> items;
    s.inContext([&] {
        currency = context->insertNewObject(QStringLiteral("Currency"));
        currency->setValueForKey(QStringLiteral("EUR"), QStringLiteral("pCode"));
        account = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        account->setValueForKey(QStringLiteral("Cash"), kName);
        EXPECT_TRUE(account->setObjectForKey(currency, kCurrency, orvtest::callError())) << orvtest::callErrorText();
        for (int i = 0; i < 2; ++i) {
            items.append(context->insertNewObject(QStringLiteral("LineItem")));
            EXPECT_TRUE(items.last()->setObjectForKey(account, kAccount, orvtest::callError())) << orvtest::callErrorText();
        }
    });
    ASSERT_TRUE(context->save());
    // A save keeps the steps already recorded. Emptying the manager here leaves the deletion as
    // the one step that undo can meet.
    s.undo->removeAllActions();

    // The deletion has a block to itself, so its step is closed, cascade included, before the next
    // block looks at the result.
    s.inContext([&] { context->deleteObject(account); });
    s.inContext([&] {
        EXPECT_EQ(context->deletedObjects().size(), 3); // the account and, by cascade, its items
        EXPECT_TRUE(currency->objectsForKey(QStringLiteral("pAccounts")).isEmpty());
    });

    // No changes may remain after this undo. An object restored but still marked as updated, or a
    // currency whose inverse set counts as edited, would make hasChanges() true.
    context->undo();
    s.inContext([&] {
        EXPECT_FALSE(context->hasChanges());
        EXPECT_FALSE(account->isDeleted());
        EXPECT_EQ(account->objectForKey(kCurrency), currency);
        EXPECT_EQ(currency->objectsForKey(QStringLiteral("pAccounts")), QList<ManagedObjectRef>{account});
        // `std::as_const` keeps the range loop from detaching the Qt list.
        for (const ManagedObjectRef& item : std::as_const(items)) {
            EXPECT_FALSE(item->isDeleted());
            EXPECT_EQ(item->objectForKey(kAccount), account);
        }
    });

    // Redo has to repeat the cascade as well; the save then removes the account and both line
    // items from the store.
    context->redo();
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(s.storedNames().isEmpty());
    EXPECT_TRUE(s.storedNames(QStringLiteral("LineItem")).isEmpty());
}

// Records two steps while the objects have temporary ids, the inserts and then the link, and
// replays them after a save has given the objects permanent ids. A step that still looked for the
// old ids would find nothing to change.
TEST(ContextUndo, StepsOutliveSavesAndFollowPermanentIDs)
{
    UndoStack s;
    const auto& context = s.context();
    ManagedObjectRef account;
    ManagedObjectRef item;
    s.inContext([&] {
        account = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        account->setValueForKey(QStringLiteral("Cash"), kName);
        item = context->insertNewObject(QStringLiteral("LineItem"));
    });
    // Linked in a block of its own, so that the link can be undone while both objects stay.
    s.inContext([&] { EXPECT_TRUE(item->setObjectForKey(account, kAccount, orvtest::callError())) << orvtest::callErrorText(); });
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(account->objectID().isTemporaryID());
    EXPECT_TRUE(s.undo->canUndo());

    context->undo(); // the link, recorded with temporary ids
    s.inContext([&] {
        EXPECT_FALSE(item->objectForKey(kAccount));
        EXPECT_TRUE(account->objectsForKey(kLineItems).isEmpty());
    });
    // Back at the linked state that was saved, so the context must count as unchanged.
    context->redo();
    s.inContext([&] {
        EXPECT_EQ(item->objectForKey(kAccount), account);
        EXPECT_EQ(account->objectsForKey(kLineItems), QList<ManagedObjectRef>{item});
        EXPECT_FALSE(context->hasChanges());
    });

    // Undoing an insert that was saved deletes the object; redoing brings the same row back.
    context->undo();
    // The first of the two undos takes back the link, the second the inserts. Both rows are in the
    // store by now, so the save that follows has to delete them.
    context->undo();
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(s.storedNames().isEmpty());
    // Taken while the object is undone and its row gone. After the redo the row must be found
    // under this very id.
    const ManagedObjectID id = account->objectID();
    // One redo replays the inserts; the link is a later step and stays undone.
    context->redo();
    ASSERT_TRUE(context->save());
    EXPECT_EQ(s.storedNames(), QStringList{QStringLiteral("Cash")});
    const auto fresh = s.stack.makeRootContext();
    fresh->performAndWait([&] {
        Error error;
        const auto again = fresh->existingObjectWithID(id, &error);
        // ASSERT_TRUE leaves just the lambda, which is enough here because the dereference on the
        // next line is inside it.
        ASSERT_TRUE(again) << error.debugDescription().toStdString();
        EXPECT_EQ(again->valueForKey(kName), QStringLiteral("Cash"));
    });
}

// Covers how steps are bounded and dropped: a group opened by hand joins several blocks, rollback
// empties the history, and edits made while registration is off leave no step.
TEST(ContextUndo, ExplicitGroupsSpanBlocksAndRollbackDropsSteps)
{
    UndoStack s;
    const auto& context = s.context();
    const auto account = storetest::insert(context, QStringLiteral("PrimaryAccount"), {{kName, QStringLiteral("Cash")}});
    ASSERT_TRUE(context->save());
    s.undo->removeAllActions();

    // With this group open the two blocks nest inside it and do not end the step. One undo then
    // goes from B straight to Cash without stopping at A.
    s.undo->beginUndoGrouping();
    s.inContext([&] { account->setValueForKey(QStringLiteral("A"), kName); });
    s.inContext([&] { account->setValueForKey(QStringLiteral("B"), kName); });
    s.undo->endUndoGrouping();
    int changeNotices = 0;
    // Registered after the edits and removed right after the undo, so the count covers the undo
    // alone. Two changes of the name are taken back, yet they must be announced in one notice.
    const int token = context->addObserver(NSManagedObjectContextObjectsDidChangeNotification, [&](const ContextNotification& notice) {
        changeNotices += notice.updated.contains(account) ? 1 : 0;
    });
    context->undo();
    context->removeObserver(token);
    EXPECT_EQ(changeNotices, 1);
    s.inContext([&] {
        EXPECT_EQ(account->valueForKey(kName), QStringLiteral("Cash"));
        EXPECT_FALSE(context->hasChanges());
    });
    EXPECT_FALSE(s.undo->canUndo());

    s.inContext([&] { account->setValueForKey(QStringLiteral("C"), kName); });
    EXPECT_TRUE(s.undo->canUndo());
    // Rollback throws away the unsaved name C, so the step that recorded it has to go too;
    // replayed later, it would act on an edit that no longer exists.
    s.inContext([&] { context->rollback(); });
    EXPECT_FALSE(s.undo->canUndo());
    EXPECT_FALSE(s.undo->canRedo());

    // Disabled registration records nothing.
    s.undo->disableUndoRegistration();
    // The name does change to D in the context; what must not appear is a step for it. The stacks
    // were empty after the rollback, so canUndo() answers for this edit alone.
    s.inContext([&] { account->setValueForKey(QStringLiteral("D"), kName); });
    s.undo->enableUndoRegistration();
    EXPECT_FALSE(s.undo->canUndo());
}

// Edits a main queue context directly, without a block whose end could close the step. The step
// stays open across calls and closes when the event loop runs.
TEST(ContextUndo, MainQueueChangesCloseTheirStepWhenTheEventLoopTurns)
{
    StoreStack stack;
    NotificationCenter center;
    const auto undo = std::make_shared<UndoManager>(&center);
    const auto context = ManagedObjectContext::create(ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(stack.coordinator);
    context->setUndoManager(undo);
    int inserted = 0;
    context->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                         [&](const ContextNotification& notice) { inserted += int(notice.inserted.size()); });

    const auto account = context->insertNewObject(QStringLiteral("PrimaryAccount"));
    account->setValueForKey(QStringLiteral("Cash"), kName);
    // The insert and the name are in one open group. Nothing has run the event loop yet, so the
    // level is still 1.
    EXPECT_EQ(undo->groupingLevel(), 1);
    // qWaitFor runs the event loop and returns as soon as the level is 0; the ten seconds are
    // merely an upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return undo->groupingLevel() == 0; }, 10000));
    EXPECT_EQ(inserted, 1);

    undo->undo(); // straight on the manager, as a menu command does
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(undo->canRedo());
    // The test still holds the manager, so the redo step does not vanish with the manager's end:
    // detaching the context has to take the context's steps out of it.
    context->setUndoManager(nullptr);
    EXPECT_FALSE(undo->canRedo());
}

TEST(ContextUndo, ActionsOfModelCodeJoinTheStepOfTheirBlock)
{
    UndoStack s;
    const auto& context = s.context();
    const auto account = storetest::insert(context, QStringLiteral("PrimaryAccount"), {{kName, QStringLiteral("Cash")}});
    ASSERT_TRUE(context->save());
    s.undo->removeAllActions();

    int replayed = 0;
    // Registers itself again whenever it runs. A registration made during an undo becomes a redo
    // action and one made during a redo an undo action, so it follows the step in both directions.
    // The type is written out because a lambda declared with `auto` could not name itself.
    std::function<void()> announce = [&] {
        ++replayed;
        s.undo->registerUndo(&replayed, announce);
    };
    s.inContext([&] {
        // Registered before any change of the context: the manager opens its own group, which
        // lasts until the event loop turns, so both blocks below make one step.
        s.undo->registerUndo(&replayed, announce);
        account->setValueForKey(QStringLiteral("Bills"), kName);
    });
    s.inContext([&] { account->setValueForKey(QStringLiteral("Bank"), kName); });

    // Both edits and the registered action are one step: the name goes from Bank to Cash. Two
    // steps would have stopped at Bills and left canUndo() true.
    context->undo();
    s.inContext([&] { EXPECT_EQ(account->valueForKey(kName), QStringLiteral("Cash")); });
    EXPECT_EQ(replayed, 1);
    EXPECT_FALSE(s.undo->canUndo());
    context->redo();
    s.inContext([&] { EXPECT_EQ(account->valueForKey(kName), QStringLiteral("Bank")); });
    EXPECT_EQ(replayed, 2);
}

// The document's pattern: edit and save, another context saves meanwhile and is merged in, then
// undo and save again. Only this context's own edit is undone.
TEST(ContextUndo, UndoAfterMergingAnotherContextsSaveRevertsOnlyOwnEdits)
{
    // The history holds two steps here, the insert with the name Cash and the rename to Wallet.
    // The undo further down takes back the second.
    UndoStack s;
    const auto& context = s.context();
    context->setAutomaticallyMergesChangesFromParent(true);
    const auto account = storetest::insert(context, QStringLiteral("PrimaryAccount"), {{kName, QStringLiteral("Cash")}});
    ASSERT_TRUE(context->save());
    s.inContext([&] { account->setValueForKey(QStringLiteral("Wallet"), kName); });
    ASSERT_TRUE(context->save());

    // Atomic, so that the notice may be delivered on another thread than the one that polls the
    // count.
    std::atomic<int> refreshed{0};
    context->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                         [&](const ContextNotification& notice) { refreshed += int(notice.refreshed.size()); });
    const auto input = s.stack.makeRootContext();
    input->performAndWait([&] {
        const auto same = input->objectWithID(account->objectID());
        // Changes another attribute of the same account. An undo that put back the account's whole
        // earlier state, and not just the name, would lose this balance at the next save.
        same->setValueForKey(QStringLiteral("12"), QStringLiteral("pBalance"));
        input->insertNewObject(QStringLiteral("PrimaryAccount"))->setValueForKey(QStringLiteral("Bank"), kName);
    });
    ASSERT_TRUE(input->save());
    // The merge arrives on its own time. Undoing before it has refreshed the context would not
    // exercise an undo over merged values.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.load() > 0; }, 10000));

    context->undo();
    Error error;
    ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(s.storedNames(), (QStringList{QStringLiteral("Bank"), QStringLiteral("Cash")}));
    const auto fresh = s.stack.makeRootContext();
    fresh->performAndWait([&] {
        const QVariant balance = fresh->existingObjectWithID(account->objectID())->valueForKey(QStringLiteral("pBalance"));
        EXPECT_EQ(balance.value<Decimal>().toString(), QStringLiteral("12"));
    });
}

// Work done in a child and saved into a parent that records undo is one step of the parent: undo
// takes back the child's new object, its changed values and relationships and its deletion, and
// saving the parent then writes the undone state; redo brings the save back.
TEST(ContextUndo, AChildsSaveIsOneStepOfTheParent)
{
    // The setup is saved and its steps are dropped, so the step found after the child's save can
    // come from that save alone.
    UndoStack s;
    const auto& parent = s.context();
    const auto cash = storetest::insert(parent, QStringLiteral("PrimaryAccount"), {{kName, QStringLiteral("Cash")}});
    const auto gone = storetest::insert(parent, QStringLiteral("PrimaryAccount"), {{kName, QStringLiteral("Old")}});
    ASSERT_TRUE(parent->save());
    s.undo->removeAllActions();

    auto child = ManagedObjectContext::create(ConcurrencyType::MainQueue);
    child->setParentContext(parent);
    child->performAndWait([&] {
        // Objects belong to one context, so the child looks up its own counterparts by object id.
        const auto account = child->objectWithID(cash->objectID());
        account->setValueForKey(QStringLiteral("Wallet"), kName);
        const auto item = child->insertNewObject(QStringLiteral("LineItem"));
        EXPECT_TRUE(item->setObjectForKey(account, kAccount, orvtest::callError())) << orvtest::callErrorText();
        child->deleteObject(child->objectWithID(gone->objectID()));
    });
    Error error;
    ASSERT_TRUE(child->save(&error)) << error.debugDescription().toStdString();
    // Saved before the undo, so the undo starts from a store that already holds the child's work
    // and must turn it into fresh changes: a rename back, a deletion and a re-insert.
    ASSERT_TRUE(parent->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(s.storedNames(), QStringList{QStringLiteral("Wallet")});
    ASSERT_TRUE(s.undo->canUndo()) << "the child's save recorded its step in the parent";

    parent->undo();
    EXPECT_FALSE(s.undo->canUndo()) << "one step";
    s.inContext([&] {
        EXPECT_EQ(cash->valueForKey(kName), QStringLiteral("Cash"));
        EXPECT_TRUE(cash->objectsForKey(kLineItems).isEmpty());
        EXPECT_TRUE(storetest::fetchAll(parent, QStringLiteral("LineItem")).isEmpty());
    });
    ASSERT_TRUE(parent->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(s.storedNames(), (QStringList{QStringLiteral("Cash"), QStringLiteral("Old")}));
    {
        const auto fresh = s.stack.makeRootContext();
        EXPECT_TRUE(storetest::fetchAll(fresh, QStringLiteral("LineItem")).isEmpty()) << "the undone insert left the store";
    }

    parent->redo();
    ASSERT_TRUE(parent->save(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(s.storedNames(), QStringList{QStringLiteral("Wallet")});
    const auto fresh = s.stack.makeRootContext();
    const auto items = storetest::fetchAll(fresh, QStringLiteral("LineItem"));
    ASSERT_EQ(items.size(), 1);
    // The items belong to `fresh`, so following their relationship happens inside a block of that
    // context.
    fresh->performAndWait([&] { EXPECT_EQ(items.first()->objectForKey(kAccount)->valueForKey(kName), QStringLiteral("Wallet")); });
}
