// The write bracket of the document's door: work in a child of the writable context, committed
// into it and on to the store, as one named undo step of the document; a commit the store refuses
// comes back with the store's reason and leaves nothing half-written.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// The account names as stored, read in a new context of the document's engine.
QStringList writeBracketTestsStoredNames(ORVDocument& document)
{
    QStringList names;
    const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    // The block has finished by the time the call returns, so filling the local list through a
    // reference capture is sound.
    context->performBlockAndWait([&] {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context->managedObjectContext());
        // A fetch that fails gives an empty list here, so it shows up in the callers as a mismatch
        // of names.
        for (const auto& account : accounts.value_or(QList<ORVCAccountingAccountBaseRef>{}))
            names << account->name();
    });
    // The fetch order does not matter to the callers: their expected lists are written in
    // alphabetical order, such as "Checking", "Savings".
    names.sort();
    return names;
}

// Builds the work that the door runs later in the context it is given. Nothing is renamed until
// the returned function is called, which lets the same work go through write(), a context kept for
// a later commit(), or a context the door did not make.
ORVDocumentAccess::WriteFunction writeBracketTestsRename(const QString& from, const QString& to)
{
    // The names are captured by value, so the function may outlive the strings passed in.
    return [from, to](ORVCAccountingContext& context, orv::Error* error) {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context.managedObjectContext());
        // The first account with the old name ends the search, and the answer and error of setName
        // become those of the work.
        for (const auto& account : accounts.value_or(QList<ORVCAccountingAccountBaseRef>{}))
            if (account->name() == from)
                return account->setName(to, error);
        // Without an account of that name the work answers no and leaves the error untouched, so a
        // mistyped name fails the test instead of passing as a write that changed nothing.
        return false;
    };
}

// A document read straight from a package with two accounts, without a window. The harness is
// declared first because the package lies in its folder: it is built before the document and
// destroyed after it.
struct WriteBracket {
    AppHarness app;
    ORVDocument document;
    WriteBracket()
    {
        const QUrl url = makePackage(app.folder.path(), QStringLiteral("Bracket"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
        orv::Error error;
        // An ASSERT cannot be used in a constructor, as it returns from the function, so a failed
        // opening is recorded here and the test runs on.
        EXPECT_TRUE(document.readFromURL(url, ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        // Starts each test with an empty history, so that whatever canUndo() reports later comes
        // from the test's own writes.
        if (const auto undo = document.undoManager())
            undo->removeAllActions();
    }
    // Each call makes a new door on the same document, which is passed by address and has to
    // outlive it.
    ORVDocumentAccess access() { return ORVDocumentAccess(&document); }
    // The main-queue context is the writable one that the door commits into; changes still pending
    // there have not gone on to the store.
    bool writableHasChanges() { return document.accountingEngine()->mainQueueContext()->hasChanges(); }
};

} // namespace

TEST(DocumentWriteBracketTests, AWriteIsOneNamedUndoStepOfTheDocument)
{
    WriteBracket fixture;
    const auto undo = fixture.document.undoManager();
    ASSERT_TRUE(undo);
    const orv::Error error = fixture.access().write(writeBracketTestsRename(QStringLiteral("Checking"), QStringLiteral("Everyday")),
                                                    QStringLiteral("Rename Account"));
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The stored names show that the rename arrived, and the check of the writable context shows
    // that nothing was left waiting on the way there.
    EXPECT_EQ(writeBracketTestsStoredNames(fixture.document), (QStringList{QStringLiteral("Everyday"), QStringLiteral("Savings")}));
    EXPECT_FALSE(fixture.writableHasChanges()) << "committed on to the store";
    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Rename Account"));

    // Undo changes the writable context first and the store follows as events are processed, so
    // the stored names are waited for rather than compared at once.
    undo->undo();
    EXPECT_TRUE(processEventsUntil([&] { return writeBracketTestsStoredNames(fixture.document).contains(QStringLiteral("Checking")); }))
        << "the undone rename reached the store";
    // The fixture emptied the history, so one undo must use it up. Had the write registered two
    // steps, one would still be left here.
    EXPECT_FALSE(undo->canUndo()) << "the write was one step";
    EXPECT_EQ(accountNames(fixture.document), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));

    undo->redo();
    EXPECT_TRUE(processEventsUntil([&] { return writeBracketTestsStoredNames(fixture.document).contains(QStringLiteral("Everyday")); }));
}

TEST(DocumentWriteBracketTests, ARefusedCommitNamesTheStoresReasonAndLeavesNothingHalfWritten)
{
    WriteBracket fixture;
    const ORVDocumentAccess access = fixture.access();
    {
        // The refusal is kept to this block. The write after the block expects the store to accept
        // again, so leaving the scope has to lift it.
        StoreRefusal refusal(fixture.document, QStringLiteral("the disk is full"));
        // If the refusal did not take hold, the write below would simply succeed and the failures
        // would point at the wrong place.
        ASSERT_TRUE(refusal.planted());
        // No step name is given here; the name is optional.
        const orv::Error error = access.write(writeBracketTestsRename(QStringLiteral("Checking"), QStringLiteral("Everyday")));
        ASSERT_FALSE(error.isNull());
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("the disk is full")))
            << error.localizedDescription().toStdString();
        EXPECT_FALSE(fixture.writableHasChanges()) << "the refused changes left the writable context";
        EXPECT_FALSE(fixture.document.undoManager()->canUndo()) << "no undo step for what was not saved";
        EXPECT_EQ(accountNames(fixture.document), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));

        // The same for work kept in a context of its own and committed later.
        const auto context = access.makeWritingContext();
        ASSERT_TRUE(context);
        // The rename itself succeeds even while the store refuses, because the store is not asked
        // before the commit.
        context->performBlockAndWait([&] {
            orv::Error renameError;
            EXPECT_TRUE(writeBracketTestsRename(QStringLiteral("Savings"), QStringLiteral("Rainy Day"))(*context, &renameError));
        });
        // Committing a kept context has to pass on the same reason as write() does, and has to
        // clear the writable context in the same way.
        const orv::Error committed = access.commit(context);
        EXPECT_TRUE(committed.localizedDescription().contains(QStringLiteral("the disk is full")))
            << committed.localizedDescription().toStdString();
        EXPECT_FALSE(fixture.writableHasChanges());
    }
    // Neither refused rename may show: not "Everyday" from the write, nor "Rainy Day" from the
    // kept context.
    EXPECT_EQ(writeBracketTestsStoredNames(fixture.document), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
    // Repeats the very rename that was refused, so the earlier attempt must not have left anything
    // behind that blocks it.
    const orv::Error again = access.write(writeBracketTestsRename(QStringLiteral("Checking"), QStringLiteral("Everyday")));
    EXPECT_TRUE(again.isNull()) << "the store takes writes again: " << again.localizedDescription().toStdString();
}

TEST(DocumentWriteBracketTests, EveryRefusalIsInWords)
{
    WriteBracket fixture;
    const ORVDocumentAccess access = fixture.access();
    // Work that answers no without a reason of its own.
    const orv::Error declined = access.write([](ORVCAccountingContext&, orv::Error*) { return false; });
    // The work returned false and set no error, so the door has to supply both the code and the
    // text.
    EXPECT_EQ(declined.code(), orv::NSFileWriteUnknownError);
    // The key is looked up in userInfo, so the check holds only if a description was put into the
    // error itself.
    EXPECT_TRUE(declined.userInfo().contains(orv::NSLocalizedDescriptionKey)) << declined.localizedDescription().toStdString();

    // A context that was not made through the door (a root of the engine) is not committed.
    const auto root = fixture.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
    // The rename succeeds in the root context, so the commit below has real changes to carry and
    // is turned down for where the context came from.
    root->performBlockAndWait([&] {
        orv::Error error;
        EXPECT_TRUE(writeBracketTestsRename(QStringLiteral("Checking"), QStringLiteral("Elsewhere"))(*root, &error));
    });
    const orv::Error foreign = access.commit(root);
    EXPECT_TRUE(foreign.localizedDescription().contains(QStringLiteral("not made in this document")))
        << foreign.localizedDescription().toStdString();
    EXPECT_EQ(writeBracketTestsStoredNames(fixture.document), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));

    // A closed document.
    fixture.document.close();
    // The door was made while the document was open. Asked after the close, it has to hand out no
    // context and give the reason through the error.
    orv::Error closed;
    EXPECT_FALSE(access.makeWritingContext(&closed));
    EXPECT_EQ(closed.code(), orv::NSFileWriteNoPermissionError);
    EXPECT_TRUE(closed.localizedDescription().contains(QStringLiteral("read-only or no longer open")))
        << closed.localizedDescription().toStdString();
}

// A page's settings are store attributes: staged in the child, they reach the store with the
// commit but are no step of the undo history, so the step before keeps its name (as written,
// the bracket named it after the settings' write). A store that cannot write them answers the
// file system's reason, nothing stays staged for a later commit, and the undo history of what is
// stored stays.
TEST(DocumentWriteBracketTests, ASettingsWriteReachesTheStoreAndLeavesTheUndoHistoryAlone)
{
    WriteBracket fixture;
    const ORVDocumentAccess access = fixture.access();
    const auto undo = fixture.document.undoManager();
    ASSERT_TRUE(undo);
    // Puts a step with a known name on top of the history, against which the settings' writes
    // below are measured.
    ASSERT_TRUE(
        access.write(writeBracketTestsRename(QStringLiteral("Checking"), QStringLiteral("Everyday")), QStringLiteral("Rename Account"))
            .isNull());
    const QString key = QStringLiteral("WriteBracketTestsSetting");
    // Makes the work that stages one value under the key. It always answers yes, so a refusal
    // further down can only come from the commit.
    const auto stage = [&](const QString& value) {
        return [key, value](ORVCAccountingContext& context, orv::Error*) {
            context.addStoreAttributes({{key, value}});
            return true;
        };
    };
    // Reads through a new context, so a value that is merely staged in the writable context is not
    // taken for a stored one. A missing key gives an invalid QVariant, which does not equal
    // "first".
    const auto stored = [&] {
        const auto context = fixture.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QVariant value;
        context->performBlockAndWait([&] { value = context->fetchStoreAttributes().value(key); });
        return value;
    };

    // A step name is passed on purpose: the check of undoActionName() below shows that it does not
    // replace "Rename Account".
    const orv::Error written = access.write(stage(QStringLiteral("first")), QStringLiteral("Change Settings"));
    ASSERT_TRUE(written.isNull()) << written.localizedDescription().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("first"));
    // storeAttributes() is what is still staged in the context, whereas fetchStoreAttributes()
    // above gives what is stored.
    EXPECT_TRUE(fixture.document.accountingEngine()->mainQueueContext()->storeAttributes().isEmpty()) << "written on to the store";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Rename Account")) << "the settings' write named no step";

    {
        AttributesRefusal refusal(fixture.document);
        ASSERT_TRUE(refusal.planted());
        const orv::Error refused = access.write(stage(QStringLiteral("second")), QStringLiteral("Change Settings"));
        ASSERT_FALSE(refused.isNull());
        EXPECT_TRUE(refused.localizedDescription().contains(refusal.fileName())) << refused.localizedDescription().toStdString();
        EXPECT_TRUE(fixture.document.accountingEngine()->mainQueueContext()->storeAttributes().isEmpty()) << "nothing stays staged";
        ASSERT_TRUE(undo->canUndo()) << "a refused setting keeps the undo history of what is stored";
        EXPECT_EQ(undo->undoActionName(), QStringLiteral("Rename Account"));
    }
    // Still "first": the refused "second" neither reached the store nor followed once the refusal
    // was over.
    EXPECT_EQ(stored(), QStringLiteral("first"));
    // Goes beyond the step's name and shows that the step itself still works after the refusal.
    undo->undo();
    EXPECT_TRUE(processEventsUntil([&] { return writeBracketTestsStoredNames(fixture.document).contains(QStringLiteral("Checking")); }))
        << "the rename before the refused setting can still be taken back";
}
