/*
 * Exercises the life of managed objects in a context: insert, validate, save, refresh, roll back,
 * delete, and the notices sent along the way. Tests build their own StoreStack, change objects
 * through its context, and then look at the outcome either in that context or in a second root
 * context, which shows what really reached the store. Direct work on objects and contexts mostly
 * runs inside performAndWait, and the end of such a block is also when pending changes are
 * announced. What a check may expect depends on whether a save has happened yet, so the order of
 * the steps matters.
 */
#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/NotificationCenter.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/StoreConstants.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

TEST(ManagedObjectContext, EveryAttributeTypeSurvivesTheStore)
{
    StoreStack stack;
    // The 250 milliseconds check that fractions of a second are kept as well.
    const QDateTime when(QDate(1999, 12, 31), QTime(23, 59, 58, 250), Qt::UTC);
    const QVariantMap info{{QStringLiteral("kind"), QStringLiteral("receipt")}, {QStringLiteral("pages"), 2}};
    // The values sit where a narrow conversion would show: the bytes include a zero, so their
    // length of 3 is given explicitly, the size needs more than 32 bits, and 0.125 is exact in
    // binary, so it can be compared for equality.
    const auto attachment = storetest::insert(stack.context, QStringLiteral("Attachment"),
                                              {{QStringLiteral("pData"), QByteArray("\x00\x01\xff", 3)},
                                               {QStringLiteral("pInfo"), info},
                                               {QStringLiteral("pCount"), -32768},
                                               {QStringLiteral("pSize"), qlonglong(1) << 60},
                                               {QStringLiteral("pRatio"), 0.125}});
    storetest::insert(stack.context, QStringLiteral("Transaction"),
                      {{QStringLiteral("pDate"), when}, {QStringLiteral("pNote"), QStringLiteral("Ünïcödé ✓")}});
    // The balance has more digits than a double can hold, so it comes back right only if no step
    // goes through floating point. Its trailing zeros are not kept: .0100 is read as .01.
    const auto account = storetest::insert(
        stack.context, QStringLiteral("PrimaryAccount"),
        {{QStringLiteral("pName"), QStringLiteral("Checking")}, {QStringLiteral("pBalance"), QStringLiteral("-1234567890123456789.0100")}});
    Error error;
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();

    // A second coordinator opens the same store read-only, so the values below are read from the
    // store and not from the objects the first context still holds.
    const auto other = stack.makeRootContext(stack.openCoordinator({{NSReadOnlyPersistentStoreOption, true}}));
    other->performAndWait([&] {
        const auto attachments = storetest::fetchAll(other, QStringLiteral("Attachment"));
        ASSERT_EQ(attachments.size(), 1);
        const auto& a = attachments.first();
        EXPECT_EQ(a->valueForKey(QStringLiteral("pData")), QVariant(QByteArray("\x00\x01\xff", 3)));
        EXPECT_EQ(a->valueForKey(QStringLiteral("pInfo")).toMap(), info);
        EXPECT_EQ(a->valueForKey(QStringLiteral("pCount")), QVariant(qlonglong(-32768)));
        EXPECT_EQ(a->valueForKey(QStringLiteral("pSize")), QVariant(qlonglong(1) << 60));
        EXPECT_EQ(a->valueForKey(QStringLiteral("pRatio")), QVariant(0.125));
        // value(0) gives a null reference for an empty list, which the assertion catches before
        // the object is used.
        const auto transaction = storetest::fetchAll(other, QStringLiteral("Transaction")).value(0);
        ASSERT_TRUE(transaction);
        EXPECT_EQ(transaction->valueForKey(QStringLiteral("pDate")).value<Date>().toQDateTime(), when);
        EXPECT_EQ(transaction->valueForKey(QStringLiteral("pNote")), QStringLiteral("Ünïcödé ✓"));
        const auto loaded = storetest::fetchAll(other, QStringLiteral("PrimaryAccount")).value(0);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->valueForKey(QStringLiteral("pBalance")).value<Decimal>().toString(), QStringLiteral("-1234567890123456789.01"));
        EXPECT_EQ(loaded->valueForKey(QStringLiteral("pHidden")), QVariant(false)); // the model's default
        // An object's id is the same through either coordinator, so it can be used to find the
        // object from another stack.
        EXPECT_EQ(loaded->objectID(), account->objectID());
    });
    EXPECT_FALSE(attachment->objectID().isTemporaryID());
}

// Decimals are read back from their stored text: short and long forms (a long one, as of a tiny
// or huge exponent, takes another way through the decoding than a few characters do).
TEST(ManagedObjectContext, DecimalsOfEveryLengthSurviveTheStore)
{
    // The cases cover zero, a negative fraction, 38 digits in a row, and exponents far from zero
    // in both directions.
    const QStringList texts{QStringLiteral("0"),
                            QStringLiteral("-0.5"),
                            QStringLiteral("12345678901234567890123456789012345678"),
                            QStringLiteral("1e-120"),
                            QStringLiteral("-9.87654321e-100"),
                            QStringLiteral("3.5e110")};
    StoreStack stack;
    // Each account carries its decimal's text as its name, so a loaded row brings its own expected
    // value and the order of the fetch does not matter.
    for (const QString& text : texts)
        ASSERT_TRUE(storetest::insert(
            stack.context, QStringLiteral("PrimaryAccount"),
            {{QStringLiteral("pName"), text}, {QStringLiteral("pBalance"), QVariant::fromValue(Decimal::fromString(text))}}));
    Error error;
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();

    const auto other = stack.makeRootContext(stack.openCoordinator({{NSReadOnlyPersistentStoreOption, true}}));
    other->performAndWait([&] {
        const auto accounts = storetest::fetchAll(other, QStringLiteral("PrimaryAccount"));
        ASSERT_EQ(accounts.size(), texts.size());
        for (const auto& account : accounts) {
            const QString text = account->valueForKey(QStringLiteral("pName")).toString();
            const QVariant balance = account->valueForKey(QStringLiteral("pBalance"));
            // Checked first because value<Decimal>() on a variant that cannot be converted quietly
            // gives a default Decimal, which could pass for the zero case.
            ASSERT_TRUE(balance.canConvert<Decimal>()) << text.toStdString();
            EXPECT_EQ(balance.value<Decimal>(), Decimal::fromString(text)) << text.toStdString();
            // Equal values could still print differently, so the text form is compared too.
            EXPECT_EQ(balance.value<Decimal>().toString(), Decimal::fromString(text).toString()) << text.toStdString();
        }
    });
}

TEST(ManagedObjectContext, TemporaryIdsBecomePermanent)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("a")}});
    const auto early = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("b")}});
    // This is a copy of the id, so it keeps the temporary value after the save has given the tag a
    // permanent one.
    const ManagedObjectID temporary = tag->objectID();
    EXPECT_TRUE(temporary.isTemporaryID());
    Error error;
    // Only the second tag asks for its id ahead of the save; the first gets its own from the save
    // itself.
    stack.context->performAndWait([&] { EXPECT_TRUE(stack.context->obtainPermanentIDsForObjects({early}, &error)); });
    EXPECT_FALSE(early->objectID().isTemporaryID());
    const ManagedObjectID obtained = early->objectID();
    ASSERT_TRUE(stack.context->save(&error));
    EXPECT_FALSE(tag->objectID().isTemporaryID());
    EXPECT_EQ(early->objectID(), obtained); // an obtained id is the one that is saved
    // After the save the context finds the tag under its permanent id alone. A temporary id kept
    // from before no longer leads to the object.
    stack.context->performAndWait([&] {
        EXPECT_EQ(stack.context->objectRegisteredForID(tag->objectID()), tag);
        EXPECT_FALSE(stack.context->objectRegisteredForID(temporary));
    });
    EXPECT_TRUE(tag->objectID().uriRepresentation().toString().startsWith(QStringLiteral("x-orvstore://")));
    EXPECT_NE(tag->objectID(), early->objectID());
}

TEST(ManagedObjectContext, DeletingTwiceIsHarmlessAndDeletedHoldsUntilSave)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("gone")}});
    ASSERT_TRUE(stack.context->save());
    // Until the save, the row is still in the store, yet the fetch must leave it out because the
    // context knows of the pending delete. The second call adds no second entry to the deleted
    // objects.
    stack.context->performAndWait([&] {
        stack.context->deleteObject(tag);
        stack.context->deleteObject(tag);
        EXPECT_TRUE(tag->isDeleted());
        EXPECT_EQ(stack.context->deletedObjects().size(), 1);
        EXPECT_TRUE(storetest::fetchAll(stack.context, QStringLiteral("Tag")).isEmpty());
    });
    ASSERT_TRUE(stack.context->save());
    // Once the delete is saved it is no longer pending, so isDeleted() turns false and the object
    // belongs to no context. Its id can still be read, and looking it up reports a missing object.
    EXPECT_FALSE(tag->isDeleted());
    EXPECT_FALSE(tag->managedObjectContext());
    stack.context->performAndWait([&] {
        Error error;
        EXPECT_FALSE(stack.context->existingObjectWithID(tag->objectID(), &error));
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectReferentialIntegrityError));
    });

    // An inserted object that is deleted before a save never reaches the store.
    const auto fleeting = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("fleeting")}});
    // The insert and the delete cancel out, so the context has no changes left and the save that
    // follows succeeds with nothing to write.
    stack.context->performAndWait([&] { stack.context->deleteObject(fleeting); });
    EXPECT_FALSE(stack.context->hasChanges());
    ASSERT_TRUE(stack.context->save());
    EXPECT_TRUE(storetest::fetchAll(stack.makeRootContext(), QStringLiteral("Tag")).isEmpty());
}

TEST(ManagedObjectContext, ValidationAggregatesEveryFailure)
{
    StoreStack stack;
    storetest::insert(stack.context, QStringLiteral("Currency"), {}); // pCode is required
    // A name of blanks alone is present but fails the account's own validation, which gives a
    // second failure of a different kind from the missing code.
    storetest::insert(stack.context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("   ")}});
    Error error;
    EXPECT_FALSE(stack.context->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSValidationMultipleErrorsError)) << error.debugDescription().toStdString();
    QList<qint64> codes;
    for (const Error& single : error.detailedErrors())
        codes.append(single.code());
    // Sorted so that the check does not depend on the order in which the objects were validated.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<qint64>{NSManagedObjectValidationError, NSValidationMissingMandatoryPropertyError}));
    // A failed save writes nothing and keeps the changes pending, so the caller can correct them
    // and save again, or roll back.
    EXPECT_TRUE(stack.context->hasChanges());
    EXPECT_TRUE(storetest::fetchAll(stack.makeRootContext(), QStringLiteral("Currency")).isEmpty());

    // One failure comes back as itself, and the per-key hook may tidy a value.
    stack.context->performAndWait([&] { stack.context->rollback(); });
    // The rollback above has dropped both invalid objects; left pending, they would make this save
    // fail as well. The blanks around the name are gone once the save is done.
    const auto account =
        storetest::insert(stack.context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("  Savings ")}});
    ASSERT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
    stack.context->performAndWait([&] { EXPECT_EQ(account->valueForKey(QStringLiteral("pName")), QStringLiteral("Savings")); });
    // With a single invalid object the error has the code of that failure instead of the
    // collective one, and its user info names the attribute at fault.
    storetest::insert(stack.context, QStringLiteral("Currency"), {});
    EXPECT_FALSE(stack.context->save(&error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSValidationMissingMandatoryPropertyError));
    EXPECT_EQ(error.userInfo().value(NSValidationKeyErrorKey), QStringLiteral("pCode"));
}

TEST(ManagedObjectContext, ValuesOfTheWrongTypeAreRefusedAtOnce)
{
    StoreStack stack;
    stack.context->performAndWait([&] {
        const auto attachment = stack.context->insertNewObject(QStringLiteral("Attachment"));
        Error error;
        // The setter itself refuses the value, so the error comes here and not at the next save.
        // pCount takes -32768 in the round trip test, but 70000 does not fit in 16 bits.
        EXPECT_FALSE(attachment->setValueForKey(70000, QStringLiteral("pCount"), &error));
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectValidationError));
        // An unknown key is a key-value coding error, in another domain than a bad value for a
        // known key.
        EXPECT_FALSE(attachment->setValueForKey(1, QStringLiteral("pNoSuchKey"), &error));
        EXPECT_TRUE(error.is(ORVKeyValueCodingErrorDomain, ORVUndefinedKeyError));
        EXPECT_FALSE(stack.context->insertNewObject(QStringLiteral("Account"), &error)); // abstract
        // An entity the model does not know gives a null object, just as an abstract one does.
        EXPECT_FALSE(stack.context->insertNewObject(QStringLiteral("Nothing"), &error));
    });
}

TEST(ManagedObjectContext, ChangedAndCommittedValues)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("old")}});
    stack.context->performAndWait([&] {
        // For an object that was never saved, what has been set counts as changed and there are no
        // committed values to compare with.
        EXPECT_EQ(tag->changedValues(), (QVariantMap{{QStringLiteral("pName"), QStringLiteral("old")}}));
        EXPECT_TRUE(tag->committedValuesForKeys().isEmpty());
    });
    ASSERT_TRUE(stack.context->save());
    stack.context->performAndWait([&] {
        // The save makes the current values the committed ones, so the list of changes starts
        // empty again.
        EXPECT_TRUE(tag->changedValues().isEmpty());
        tag->setValueForKey(QStringLiteral("new"), QStringLiteral("pName"));
        EXPECT_TRUE(tag->isUpdated());
        EXPECT_EQ(tag->changedValues(), (QVariantMap{{QStringLiteral("pName"), QStringLiteral("new")}}));
        // The committed value stays readable beside the new one until the next save.
        EXPECT_EQ(tag->committedValuesForKeys({QStringLiteral("pName")}).value(QStringLiteral("pName")), QStringLiteral("old"));
    });
}

TEST(ManagedObjectContext, RollbackAndResetRestore)
{
    StoreStack stack;
    const auto tag = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("saved")}});
    ASSERT_TRUE(stack.context->save());
    // One saved tag and one unsaved tag are at hand, because rollback treats them differently: the
    // saved one gets its stored values back, the unsaved one leaves the context.
    const auto added = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("added")}});
    stack.context->performAndWait([&] {
        tag->setValueForKey(QStringLiteral("edited"), QStringLiteral("pName"));
        stack.context->rollback();
        EXPECT_EQ(tag->valueForKey(QStringLiteral("pName")), QStringLiteral("saved"));
        EXPECT_FALSE(tag->isUpdated());
        EXPECT_FALSE(added->managedObjectContext());
        EXPECT_FALSE(stack.context->hasChanges());
        // A pending delete is undone in the same way as an edit, and the tag shows up in fetches
        // again.
        stack.context->deleteObject(tag);
        stack.context->rollback();
        EXPECT_FALSE(tag->isDeleted());
        EXPECT_EQ(storetest::fetchAll(stack.context, QStringLiteral("Tag")).size(), 1);

        // A fresh edit is left pending so that reset has something to throw away.
        tag->setValueForKey(QStringLiteral("edited"), QStringLiteral("pName"));
        bool invalidatedAll = false;
        const int token = stack.context->addObserver(NSManagedObjectContextObjectsDidChangeNotification,
                                                     [&](const ContextNotification& n) { invalidatedAll = n.invalidatedAll; });
        stack.context->reset();
        // The observer writes to a local variable by reference, so it is removed as soon as reset
        // has reported.
        stack.context->removeObserver(token);
        EXPECT_TRUE(invalidatedAll);
        EXPECT_FALSE(stack.context->hasChanges());
        // After reset the context knows no objects, so the fetch below loads the tag anew and
        // finds the stored name, not the edit.
        EXPECT_TRUE(stack.context->registeredObjects().isEmpty());
        EXPECT_EQ(storetest::valuesOf(storetest::fetchAll(stack.context, QStringLiteral("Tag")), QStringLiteral("pName")),
                  QStringList{QStringLiteral("saved")});
    });
}

TEST(ManagedObjectContext, RefreshDiscardsOrMergesChanges)
{
    StoreStack stack;
    const auto account =
        storetest::insert(stack.context, QStringLiteral("PrimaryAccount"),
                          {{QStringLiteral("pName"), QStringLiteral("A")}, {QStringLiteral("pBalance"), QStringLiteral("1")}});
    ASSERT_TRUE(stack.context->save());
    // The other context saves a balance of 2 while the first one still holds 1, so the first has
    // an outdated copy to refresh.
    const auto other = stack.makeRootContext();
    other->performAndWait([&] {
        const auto copy = other->existingObjectWithID(account->objectID());
        copy->setValueForKey(QStringLiteral("2"), QStringLiteral("pBalance"));
    });
    ASSERT_TRUE(other->save());
    // The cast reaches the counters of the test's own class. It is null if the entity was not
    // created as that class, hence the assertion.
    auto* typed = dynamic_cast<storetest::TestPrimaryAccount*>(account.get());
    ASSERT_TRUE(typed);
    stack.context->performAndWait([&] {
        account->setValueForKey(QStringLiteral("B"), QStringLiteral("pName"));
        // Merging takes the new balance of 2 from the store and lays the unsaved name B over it,
        // so the object still counts as updated.
        stack.context->refreshObject(account, true);
        EXPECT_EQ(account->valueForKey(QStringLiteral("pName")), QStringLiteral("B"));
        EXPECT_EQ(account->valueForKey(QStringLiteral("pBalance")).value<Decimal>(), Decimal(2));
        EXPECT_TRUE(account->isUpdated());
        // Without merging, the unsaved name is dropped and the object becomes a fault. The count
        // of one faulting covers both refreshes, so the merging one did not add to it.
        stack.context->refreshObject(account, false);
        EXPECT_TRUE(account->isFault());
        EXPECT_EQ(typed->faultings, 1);
        // Reading a value loads the fault again, which is why isFault() is checked before this
        // line.
        EXPECT_EQ(account->valueForKey(QStringLiteral("pName")), QStringLiteral("A"));
        EXPECT_FALSE(account->isUpdated());
        // At least one load is required, without fixing how many there are; the insert hook, in
        // contrast, ran once, at the original insert, and not on reloading.
        EXPECT_GE(typed->fetchAwakenings, 1);
        EXPECT_EQ(typed->insertAwakenings, 1);
    });
}

TEST(ManagedObjectContext, NotificationsNameWhatChanged)
{
    StoreStack stack;
    // The three kinds of notice go into one list, so positions in it show the order in which they
    // were sent.
    QList<ContextNotification> seen;
    for (const QString& name : {NSManagedObjectContextObjectsDidChangeNotification, NSManagedObjectContextWillSaveNotification,
                                NSManagedObjectContextDidSaveNotification})
        stack.context->addObserver(name, [&seen](const ContextNotification& n) { seen.append(n); });
    const auto kept = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("kept")}});
    const auto dropped = storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("dropped")}});
    ASSERT_EQ(seen.size(), 2); // one objects-did-change per perform block
    EXPECT_EQ(seen[0].inserted, QList<ManagedObjectRef>{kept});
    ASSERT_TRUE(stack.context->save());
    // The save adds two notices, one before and one after, and no further notice of changed
    // objects.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[2].name, NSManagedObjectContextWillSaveNotification);
    EXPECT_EQ(seen[3].name, NSManagedObjectContextDidSaveNotification);
    EXPECT_EQ(seen[3].inserted.size(), 2);
    EXPECT_EQ(seen[3].insertedIDs.size(), 2);
    // By the time the second notice goes out the new objects have permanent ids, so an observer
    // can pass them to other contexts.
    EXPECT_FALSE(seen[3].insertedIDs.first().isTemporaryID());
    seen.clear();
    // Both changes are made in one block and therefore arrive in one notice, each under its own
    // heading.
    stack.context->performAndWait([&] {
        kept->setValueForKey(QStringLiteral("renamed"), QStringLiteral("pName"));
        stack.context->deleteObject(dropped);
    });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].updated, QList<ManagedObjectRef>{kept});
    EXPECT_EQ(seen[0].deleted, QList<ManagedObjectRef>{dropped});
    const QVariantMap info = seen[0].userInfo();
    EXPECT_EQ(info.value(NSUpdatedObjectsKey).toList().size(), 1);
    // A kind of change that did not occur has no key at all, instead of an empty list, so readers
    // must allow for a missing key.
    EXPECT_FALSE(info.contains(NSInsertedObjectsKey));

    // On request the notices also go to the default notification centre.
    QList<Notification> posted;
    // The observer asks for notices from this context alone, since the default centre is shared by
    // the whole process.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        NSManagedObjectContextObjectsDidChangeNotification, stack.context.get(), [&posted](const Notification& n) { posted.append(n); });
    // Posting to the centre is off until it is switched on, so this insert goes unnoticed there.
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("unheard")}});
    EXPECT_TRUE(posted.isEmpty());
    stack.context->setPostsToNotificationCenter(true);
    storetest::insert(stack.context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("heard")}});
    // Removed before the assertions, because a failed ASSERT leaves the function at once and the
    // shared centre would keep a callback that refers to the local list.
    NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].senderAs<ManagedObjectContext>(), stack.context.get());
    EXPECT_EQ(posted[0].userInfo().value(NSInsertedObjectsKey).toList().size(), 1);
}
