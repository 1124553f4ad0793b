/*
 * Checks an accounting context as the layer over a managed object context: its registry, commits,
 * read-only state, extensions, store attributes, lookups and change notices. Changes go up one
 * level per commit, from a child into its parent's pending state and from a root into the store,
 * and store attributes take the same path through a staging area. The tests therefore compare what
 * a context sees, through valuesOf or fetchStoreAttributes, with what the store holds, through
 * storedTagNames or storedAttributes. Work on managed objects runs inside performBlockAndWait, on
 * the context's own queue.
 */
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "lib/Accounting/Core/EngineTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/store/StoreConstants.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

constexpr qint64 NoPermissionToWrite = 513;

// Records the names of the context notifications posted with the given senders.
class NotificationRecorder {
public:
    // The handlers capture this, so the recorder must stay where it was built. A null sender in
    // the registration means that notices from each context arrive; a sender without a name is
    // logged as "other".
    explicit NotificationRecorder(const QStringList& names)
    {
        for (const QString& name : names)
            m_tokens.append(orv::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const orv::Notification& n) {
                // The cast is sound only for names that accounting contexts post. The pointer
                // serves as a hash key and is not followed.
                const auto* sender = static_cast<const ORVCAccountingContext*>(n.sender());
                m_log.add(QStringLiteral("%1 %2").arg(n.name(), m_senderNames.value(sender, QStringLiteral("other"))));
            }));
    }
    // Unregisters before the members go, as a later notice would otherwise call into a destroyed
    // recorder.
    ~NotificationRecorder()
    {
        for (const auto& token : std::as_const(m_tokens))
            orv::NotificationCenter::defaultCenter().removeObserver(token);
    }
    // Stores the bare address and does not keep the context alive. Call it before the events of
    // interest, because the name is looked up as each notice arrives.
    void name(const ORVCAccountingContextRef& context, const QString& name) { m_senderNames.insert(context.get(), name); }
    QStringList events() const { return m_log.events(); }

private:
    QList<orv::NotificationCenter::Token> m_tokens;
    QHash<const ORVCAccountingContext*, QString> m_senderNames;
    orvtest::EventLog m_log;
};

// For commits that must fail: records a test failure if the commit succeeds, and returns the error
// for a closer look.
orv::Error commitError(const ORVCAccountingContextRef& context)
{
    orv::Error error;
    EXPECT_FALSE(context->commitChanges(&error));
    return error;
}

} // namespace

TEST(ORVCAccountingContext, RegistryFindsTheContextOfAManagedObjectContextOnlyWhileTheContextLives)
{
    Document document;
    auto context = makeRootContext(document);
    // Held separately, so that the managed object context outlives its accounting context and can
    // still be asked about after the reset.
    const auto managedObjectContext = context->managedObjectContext();
    EXPECT_EQ(ORVCAccountingContext::findAccountingContextForManagedObjectContext(*managedObjectContext), context);
    EXPECT_EQ(accountingContext(*managedObjectContext), context);
    context->performBlockAndWait([&] {
        const auto tag = insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}});
        EXPECT_EQ(accountingContext(*tag), context);
    });
    // The lookup below fails only if this was the last owner, so neither the registry nor the
    // managed object context may hold the accounting context strongly.
    context.reset();
    EXPECT_FALSE(ORVCAccountingContext::findAccountingContextForManagedObjectContext(*managedObjectContext));
}

TEST(ORVCAccountingContext, ReleasingAContextWhoseEntryWasReplacedLogsAndKeepsTheOtherEntry)
{
    Document document;
    auto first = makeRootContext(document);
    const auto managedObjectContext = first->managedObjectContext();
    // A second context for the same managed object context takes over the registry entry; first is
    // still alive but no longer found.
    auto second = ORVCAccountingContext::create(document.dataStore, managedObjectContext);
    orvtest::LogCapture log;
    // On its way out, first finds an entry that isn't its own. It must log that and leave the
    // entry, or second would become unreachable through the registry.
    first.reset();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Condition Failed: object == package Managed object context associated with an unexpected accounting context")));
    EXPECT_EQ(ORVCAccountingContext::accountingContextForManagedObjectContext(*managedObjectContext), second);
}

TEST(ORVCAccountingContext, ChildCommitsIntoItsParentAndTheRootCommitsIntoTheStore)
{
    Document document;
    auto root = makeRootContext(document);
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parentAccountingContext(), root);
    child->performBlockAndWait([&] { insertObject(child, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}}); });
    orv::Error error;
    ASSERT_TRUE(child->commitChangesAndWait(&error)) << error.debugDescription().toStdString();
    // The root sees the tag as soon as the child has committed, while the store has nothing yet.
    EXPECT_EQ(valuesOf(root, QStringLiteral("Tag"), QStringLiteral("pName")), QStringList{QStringLiteral("Trips")});
    // The child's commit turned its insert into a pending change of the root, which needs a commit
    // of its own.
    EXPECT_TRUE(root->hasChanges());
    EXPECT_TRUE(storedTagNames(document).isEmpty());
    ASSERT_TRUE(root->commitChanges(&error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(root->hasChanges());
    EXPECT_EQ(storedTagNames(document), QStringList{QStringLiteral("Trips")});
}

TEST(ORVCAccountingContext, ReadOnlyContextsRefuseEveryCommitAndKeepTheirChanges)
{
    Document document;
    auto context = makeRootContext(document);
    context->setReadonly(true);
    context->performBlockAndWait([&] {
        insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}});
    });
    EXPECT_TRUE(commitError(context).is(orv::NSCocoaErrorDomain, NoPermissionToWrite));
    // A refused commit is no rollback: the insert is still pending and could be committed later.
    EXPECT_TRUE(context->hasChanges());

    bool called = false;
    // The completion gets the same error as the plain commit. It has to run before the call
    // returns, because called is checked right after it.
    context->commitChangesAndContinue([&](bool success, const orv::Error& error) {
        called = true;
        EXPECT_FALSE(success);
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, NoPermissionToWrite));
    });
    EXPECT_TRUE(called);

    orv::Error error;
    // No attribute is staged, yet this fails. The read-only check comes before the question
    // whether there is anything to write.
    EXPECT_FALSE(context->commitStoreAttributes(&error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, NoPermissionToWrite));
    EXPECT_TRUE(storedTagNames(document).isEmpty());
}

TEST(ORVCAccountingContext, ReadOnlyStateFollowsTheOwnFlagThenTheParentThenTheDataStore)
{
    Document writable;
    auto root = makeRootContext(writable);
    root->performBlockAndWait([&] { insertObject(root, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}}); });
    ASSERT_TRUE(root->commitChanges());
    // The writable context and configuration are given up first, before the document is opened
    // again as read-only.
    root.reset();
    writable.dataStore->discardConfiguration();

    const auto readOnly = writable.reopenedReadOnly();
    auto readOnlyRoot = makeRootContext(*readOnly);
    ASSERT_TRUE(readOnlyRoot);
    // Nobody set the flag on this root, so the answer comes from the data store.
    EXPECT_TRUE(readOnlyRoot->readonly());
    auto child = readOnlyRoot->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    ASSERT_TRUE(child);
    // The child reports false although its root reports true: the data store's state is not handed
    // down. A commit of the child would only reach the root, and the store is refused there.
    EXPECT_FALSE(child->readonly());
    // A context's own flag is enough, whatever its parent says.
    child->setReadonly(true);
    EXPECT_TRUE(child->readonly());
}

TEST(ORVCAccountingContext, CommittingChangesWithoutAStoreFailsAndKeepsThem)
{
    Document document;
    // Shares the model, so that objects can be inserted, but no store is added to it; a save has
    // nowhere to go.
    auto coordinator = orv::PersistentStoreCoordinator::create(document.dataStore->managedObjectModel());
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    auto context = ORVCAccountingContext::create(document.dataStore, managedObjectContext);

    orv::Error error;
    // Succeeds in spite of the missing store, since an unchanged context does not get as far as
    // saving.
    EXPECT_TRUE(context->commitChanges(&error)) << "nothing to commit";
    context->performBlockAndWait([&] {
        insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}});
    });
    EXPECT_TRUE(commitError(context).is(orv::NSCocoaErrorDomain, orv::NSPersistentStoreSaveError));
    // The failed save must not cost the user the insert, so it stays pending.
    EXPECT_TRUE(context->hasChanges());
}

TEST(ORVCAccountingContext, CommitAndContinueRunsTheCompletionAfterTheCommitOnTheContextsQueue)
{
    Document document;
    auto root = makeRootContext(document);
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    // The child goes first. Its commit leaves one "T" pending in the root, the root then adds its
    // own, and the root's commit writes both, hence the two names expected at the end.
    for (const auto& context : {child, root}) {
        context->performBlockAndWait([&] {
            insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("T")}});
        });
        bool called = false;
        // The lambda holds locals by reference, which works because the completion has run by the
        // time the call returns.
        context->commitChangesAndContinue([&](bool success, const orv::Error& error) {
            called = true;
            EXPECT_TRUE(success) << error.debugDescription().toStdString();
            EXPECT_FALSE(context->managedObjectContext()->hasChanges()) << "the completion runs after the commit";
        });
        EXPECT_TRUE(called);
    }
    EXPECT_EQ(storedTagNames(document), (QStringList{QStringLiteral("T"), QStringLiteral("T")}));
}

TEST(ORVCAccountingContext, ExtensionsAreKeptByIdentifierAndLoseTheirContextWithIt)
{
    Document document;
    auto log = std::make_shared<orvtest::EventLog>();
    auto context = makeRootContext(document);
    auto first = std::make_shared<RecordingContextExtension>(document.extension, QStringLiteral("first"), log);
    // Made from the same data store extension as first, so it has the same identifier.
    auto second = std::make_shared<RecordingContextExtension>(document.extension, QStringLiteral("second"), log);
    context->addContextExtension(first);
    EXPECT_EQ(first->accountingContext(), context);
    EXPECT_EQ(first->managedObjectContext(), context->managedObjectContext());
    // Replaces first under that identifier instead of joining it, so the count below stays at one.
    context->addContextExtension(second);
    EXPECT_EQ(context->contextExtensionWithIdentifier(QStringLiteral("BookExtensionId")), second);
    EXPECT_EQ(context->contextExtensions().size(), 1);
    EXPECT_FALSE(context->contextExtensionWithIdentifier(QStringLiteral("Other")));
    // The test still owns second, so the extension outlives the context. Its link back must turn
    // null and must not keep the context alive.
    context.reset();
    EXPECT_FALSE(second->accountingContext());
}

TEST(ORVCAccountingContext, TheDataStoreGivesEveryNewContextItsExtensionsAndRefusesWhileLocked)
{
    Document document;
    auto log = std::make_shared<orvtest::EventLog>();
    // Runs for each new context, so each gets extension objects of its own. Sharing one would not
    // work, since an extension refers back to a single context.
    document.extension->contextExtensionMaker = [log](const std::shared_ptr<ORVCAccountingDataStoreExtension>& extension) {
        return QList<ORVCAccountingContextExtensionRef>{std::make_shared<RecordingContextExtension>(extension, QStringLiteral("x"), log)};
    };
    auto root = makeRootContext(document);
    // The child gets its extensions from the data store as well; it does not borrow those of its
    // parent.
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    EXPECT_TRUE(root->contextExtensionWithIdentifier(QStringLiteral("BookExtensionId")));
    EXPECT_TRUE(child->contextExtensionWithIdentifier(QStringLiteral("BookExtensionId")));
    EXPECT_NE(root->contextExtensionWithIdentifier(QStringLiteral("BookExtensionId")),
              child->contextExtensionWithIdentifier(QStringLiteral("BookExtensionId")));

    // The existing root stays usable as an object, but it can't make further children, and the
    // refusal carries code 1025.
    document.dataStore->lock();
    orv::Error error;
    EXPECT_FALSE(root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error));
    EXPECT_EQ(error.code(), 1025);
}

TEST(ORVCAccountingContext, RemovingTheStoreResetsTheContextAndTellsObservers)
{
    Document document;
    auto context = makeRootContext(document);
    // Left uncommitted on purpose: it is the pending change that the reset has to drop.
    context->performBlockAndWait([&] { insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("T")}}); });
    bool toldWithoutUserInfo = false;
    const auto token = orv::NotificationCenter::defaultCenter().addObserver(ORVCAccountingContextDidChangeNotification, context.get(),
                                                                            [&](const orv::Notification& n) {
                                                                                // Ordinary changes list their objects in the user
                                                                                // info. An empty one is the sign that everything may
                                                                                // have changed and observers should load afresh.
                                                                                if (n.userInfo().isEmpty())
                                                                                    toldWithoutUserInfo = true;
                                                                            });
    document.dataStore->closePersistentStore();
    // The handler writes to a local flag, so it is removed before the test ends.
    orv::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(toldWithoutUserInfo);
    EXPECT_FALSE(context->managedObjectContext()->hasChanges());
}

// ---- Store attributes ----

TEST(ORVCAccountingContext, StagedAttributesCommitWithTheContextEvenWithoutObjectChanges)
{
    Document document;
    auto context = makeRootContext(document);
    context->addStoreAttributes({{QStringLiteral("Theme"), QStringLiteral("Dark")}});
    // Staged attributes alone count as changes; otherwise the commit below would see nothing to do
    // and skip them.
    EXPECT_TRUE(context->hasChanges());
    orv::Error error;
    ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(document.dataStore->storedAttributes().value(QStringLiteral("Theme")), QStringLiteral("Dark"));
    EXPECT_FALSE(context->hasChanges());
    // A successful commit empties the staging area, so the same values are not written a second
    // time.
    EXPECT_TRUE(context->storeAttributes().isEmpty());
}

TEST(ORVCAccountingContext, AKeyIsNeverStagedForAdditionAndRemovalAtOnce)
{
    Document document;
    auto context = makeRootContext(document);
    const QString key = QStringLiteral("Theme");
    context->addStoreAttributes({{key, QStringLiteral("Dark")}});
    // Takes the key out of the additions and puts it among the removals. If it stood in both, the
    // outcome of a commit would depend on which was applied first.
    context->removeStoreAttributesForKeys({key});
    EXPECT_FALSE(context->fetchStoreAttributes().contains(key));
    EXPECT_TRUE(context->storeAttributes().isEmpty());
    EXPECT_EQ(context->storeAttributesToRemove(), QSet<QString>{key});
    // The other direction: adding the key again cancels the pending removal, and the new value is
    // what a fetch shows.
    context->addStoreAttributes({{key, QStringLiteral("Light")}});
    EXPECT_TRUE(context->storeAttributesToRemove().isEmpty());
    EXPECT_EQ(context->fetchStoreAttributes().value(key), QStringLiteral("Light"));
}

TEST(ORVCAccountingContext, ValuesThatAreNoPropertyListValuesAreNotStaged)
{
    Document document;
    auto context = makeRootContext(document);
    orvtest::LogCapture log;
    // One unsuitable value rejects the whole call. "Good" holds a plain 1 and would be fine alone,
    // yet it is not staged either.
    context->addStoreAttributes({{QStringLiteral("Good"), 1}, {QStringLiteral("Bad"), QVariant::fromValue(context)}});
    EXPECT_TRUE(context->storeAttributes().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("We can only insert valid property list values to the attributes")));
}

TEST(ORVCAccountingContext, AChildsCommittedAttributesReachItsParentsStagingNotTheFile)
{
    Document document;
    auto root = makeRootContext(document);
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    NotificationRecorder recorder({ORVCAccountingContextAttributesWillSaveNotification, ORVCAccountingContextAttributesDidSaveNotification,
                                   ORVCAccountingContextAttributesDidChangeNotification});
    // Named after the recorder exists but before anything is staged, so the log covers the child's
    // staging too.
    recorder.name(root, QStringLiteral("root"));
    recorder.name(child, QStringLiteral("child"));

    child->addStoreAttributes({{QStringLiteral("Theme"), QStringLiteral("Dark")}});
    // Moves the child's attributes into the root's staging area and leaves object changes out of
    // it.
    ASSERT_TRUE(child->commitStoreAttributes());
    EXPECT_EQ(root->fetchStoreAttributes().value(QStringLiteral("Theme")), QStringLiteral("Dark"));
    EXPECT_TRUE(child->storeAttributes().isEmpty());
    // The file is untouched until the root commits.
    EXPECT_FALSE(document.dataStore->storedAttributes().contains(QStringLiteral("Theme")));
    ASSERT_TRUE(root->commitChanges());
    EXPECT_EQ(document.dataStore->storedAttributes().value(QStringLiteral("Theme")), QStringLiteral("Dark"));
    // The root's change notice falls between the child's will-save and did-save, because saving a
    // child means staging in its parent. Staging in the child itself posted no change notice, or
    // the list would begin with one.
    EXPECT_EQ(recorder.events(),
              (QStringList{
                  QStringLiteral("ORVCAccountingContextAttributesWillSaveNotification child"),
                  QStringLiteral("ORVCAccountingContextAttributesDidChangeNotification root"),
                  QStringLiteral("ORVCAccountingContextAttributesDidSaveNotification child"),
                  QStringLiteral("ORVCAccountingContextAttributesWillSaveNotification root"),
                  QStringLiteral("ORVCAccountingContextAttributesDidSaveNotification root"),
              }));
}

TEST(ORVCAccountingContext, CommittingNothingStagedPostsNothing)
{
    Document document;
    auto context = makeRootContext(document);
    NotificationRecorder recorder(
        {ORVCAccountingContextAttributesWillSaveNotification, ORVCAccountingContextAttributesDidSaveNotification});
    // Reports success, but a will-save or did-save notice for an empty commit would make observers
    // react to nothing.
    EXPECT_TRUE(context->commitStoreAttributes());
    EXPECT_TRUE(recorder.events().isEmpty());
}

TEST(ORVCAccountingContext, TheLastCommitOfAnAttributeWinsAndOtherAttributesStay)
{
    Document document;
    auto first = makeRootContext(document);
    auto second = makeRootContext(document);
    first->addStoreAttributes({{QStringLiteral("Theme"), QStringLiteral("Dark")}, {QStringLiteral("Currency"), QStringLiteral("EUR")}});
    // Both contexts stage before either commits, so second knows nothing of what first is about to
    // write.
    second->addStoreAttributes({{QStringLiteral("Theme"), QStringLiteral("Light")}});
    ASSERT_TRUE(first->commitChanges());
    ASSERT_TRUE(second->commitChanges());
    const QVariantMap stored = document.dataStore->storedAttributes();
    EXPECT_EQ(stored.value(QStringLiteral("Theme")), QStringLiteral("Light"));
    // A commit writes the keys it has staged and leaves the others. Had second written a whole
    // attribute set from before the first commit, EUR would be gone.
    EXPECT_EQ(stored.value(QStringLiteral("Currency")), QStringLiteral("EUR"));
}

TEST(ORVCAccountingContext, ClearingTheDataStartDateInAChildHidesTheAncestorsDateThereOnly)
{
    Document document;
    auto root = makeRootContext(document);
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    const orv::Date start(800000000.0);
    // Staged in the root and not committed; the child reads it by asking its parent.
    root->setTransactionDataStartDate(start);
    ASSERT_TRUE(child->transactionDataStartDate());
    EXPECT_EQ(child->transactionDataStartDate()->timeIntervalSinceReferenceDate(), start.timeIntervalSinceReferenceDate());
    // The child never had a date of its own, so just dropping its value would let the root's date
    // show through again. The clearing has to be remembered as a removal in the child.
    child->setTransactionDataStartDate(std::nullopt);
    EXPECT_FALSE(child->transactionDataStartDate());
    EXPECT_TRUE(root->transactionDataStartDate());
}

// ---- Lookups ----

TEST(ORVCAccountingContext, LooksObjectsUpByUniqueIdInTheOrderAsked)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        insertObject(context, QStringLiteral("Tag"),
                     {{QStringLiteral("pUniqueID"), QStringLiteral("A")}, {QStringLiteral("pName"), QStringLiteral("a")}});
        insertObject(context, QStringLiteral("Tag"),
                     {{QStringLiteral("pUniqueID"), QStringLiteral("B")}, {QStringLiteral("pName"), QStringLiteral("b")}});
        // Asked for B, X and A, the context returns b and then a, in the order of the request and
        // not of insertion. X leaves no gap in the result and is reported here.
        QStringList unresolved;
        const auto found = context->managedObjectsForIdsInOrder({QStringLiteral("B"), QStringLiteral("X"), QStringLiteral("A")},
                                                                QStringLiteral("Tag"), &unresolved);
        ASSERT_EQ(found.size(), 2);
        EXPECT_EQ(found[0]->valueForKey(QStringLiteral("pName")), QStringLiteral("b"));
        EXPECT_EQ(found[1]->valueForKey(QStringLiteral("pName")), QStringLiteral("a"));
        EXPECT_EQ(unresolved, QStringList{QStringLiteral("X")});
        // The list still holds X from the call before. It must be replaced, not extended, so that
        // it comes out empty.
        context->managedObjectsForIdsInOrder({QStringLiteral("A")}, QStringLiteral("Tag"), &unresolved);
        EXPECT_TRUE(unresolved.isEmpty());
        EXPECT_EQ(context->managedObjectsForIds({QStringLiteral("A"), QStringLiteral("X")}, QStringLiteral("Tag")).keys(),
                  QList<QString>{QStringLiteral("A")});
    });
}

TEST(ORVCAccountingContext, TransactionTypesComeFromTheCacheUntilDeleted)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        const auto type =
            insertObject(context, QStringLiteral("TransactionType"),
                         {{QStringLiteral("pUniqueID"), QStringLiteral("DEP")}, {QStringLiteral("pName"), QStringLiteral("Deposit")}});
        EXPECT_EQ(context->transactionTypeForID(QStringLiteral("dep")), type) << "ids match without regard to case";
        // Asked again in the same spelling, which must give the same object now that it has been
        // found once.
        EXPECT_EQ(context->transactionTypeForID(QStringLiteral("dep")), type);
        EXPECT_FALSE(context->transactionTypeForID(QStringLiteral("none")));
        EXPECT_FALSE(context->transactionTypeForID(QString()));
        // The deletion is not committed, yet the type must vanish from the lookup at once; a cache
        // that handed it out would give callers a deleted object.
        context->managedObjectContext()->deleteObject(type);
        EXPECT_FALSE(context->transactionTypeForID(QStringLiteral("dep")));
    });
}

TEST(ORVCAccountingContext, AChildsChangeToAnUnsavedObjectOfItsParentIsAnnouncedByTheParent)
{
    Document document;
    auto root = makeRootContext(document);
    // Stays uncommitted, so the child can get this tag only through its parent, not from the
    // store.
    root->performBlockAndWait([&] { insertObject(root, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}}); });
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    child->performBlockAndWait([&] {
        const auto tags = child->managedObjectContext()->executeFetchRequest(orv::FetchRequest(QStringLiteral("Tag")));
        ASSERT_TRUE(tags && tags->size() == 1);
        // The value comes first and the key second.
        tags->first()->setValueForKey(QStringLiteral("Travel"), QStringLiteral("pName"));
    });
    int updatedAnnounced = 0;
    // Adds up updated objects over all notices of the root, so both a missing notice and a doubled
    // one would miss the expected count of 1.
    const auto token = orv::NotificationCenter::defaultCenter().addObserver(
        ORVCAccountingContextDidChangeNotification, root.get(),
        [&](const orv::Notification& n) { updatedAnnounced += int(n.userInfo().value(orv::NSUpdatedObjectsKey).toList().size()); });
    EXPECT_TRUE(child->commitChanges());
    orv::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(updatedAnnounced, 1);
    EXPECT_EQ(valuesOf(root, QStringLiteral("Tag"), QStringLiteral("pName")), QStringList{QStringLiteral("Travel")});
}

TEST(ORVCAccountingContext, WhatTheStoreAnnouncesForAChildsCommitIsNotAnnouncedTwice)
{
    Document document;
    auto root = makeRootContext(document);
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    child->performBlockAndWait([&] { insertObject(child, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}}); });
    QStringList notices;
    // Records one entry per notice, made of its user info keys. A second notice for the same
    // insert, or a further key in the first, would change the list.
    const auto token = orv::NotificationCenter::defaultCenter().addObserver(
        ORVCAccountingContextDidChangeNotification, root.get(),
        [&](const orv::Notification& n) { notices.append(n.userInfo().keys().join(QLatin1Char(','))); });
    EXPECT_TRUE(child->commitChanges());
    orv::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(notices, QStringList{orv::NSInsertedObjectsKey});
}

// A cancelled child drops what it had and lets go of its parent, which stays as it was; a root
// just drops its changes.
TEST(ORVCAccountingContext, DiscardingAndDetachingAChildLeavesItsParentAsItWas)
{
    Document document;
    auto root = makeRootContext(document);
    // An uncommitted tag in the root shows whether the child's discard reaches too far.
    root->performBlockAndWait([&] { insertObject(root, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Kept")}}); });
    auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue);
    ASSERT_TRUE(child);
    child->performBlockAndWait([&] { insertObject(child, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}}); });
    // The child now has both kinds of pending state, an object and an attribute, and the discard
    // must drop both.
    child->addStoreAttributes({{QStringLiteral("Theme"), QStringLiteral("Dark")}});
    ASSERT_TRUE(child->hasChanges());

    child->discardChangesAndDetachFromParent();

    EXPECT_FALSE(child->hasChanges());
    EXPECT_TRUE(child->storeAttributes().isEmpty());
    EXPECT_EQ(child->parentAccountingContext(), nullptr);
    EXPECT_EQ(valuesOf(root, QStringLiteral("Tag"), QStringLiteral("pName")), QStringList{QStringLiteral("Kept")});
    EXPECT_TRUE(root->fetchStoreAttributes().value(QStringLiteral("Theme")).isNull());

    // A root has no parent to let go of, so only its changes go, and this time that includes
    // "Kept".
    root->discardChangesAndDetachFromParent();
    EXPECT_FALSE(root->hasChanges());
    EXPECT_EQ(root->parentAccountingContext(), nullptr);
    EXPECT_TRUE(valuesOf(root, QStringLiteral("Tag"), QStringLiteral("pName")).isEmpty());
    // Nothing was ever committed by the root, so the store is as empty as at the start.
    EXPECT_TRUE(storedTagNames(document).isEmpty());
}
