// The confirm screen when something goes wrong, and its edits in place: a failed deletion or
// commit at Done reaches the user in words and keeps the screen and the store as they were; a
// line item deleted behind the screen's back leaves its section and nothing of it is stored.
#include "app/Schedules/RemindersAssistantTestBook.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLineEdit>
#include <QTest>

namespace reminderstest {
namespace {

using RemindersAssistantFaultsTests = RemindersBook;

// How many transactions beyond the book the session's context holds.
qsizetype remindersFaultsProvisionalCount(RemindersBook& book)
{
    // Transactions that were in the store when SetUp finished are skipped by id, so the result
    // covers just what the session added and still holds, posted or not.
    qsizetype count = 0;
    const auto context = book.sessionContext();
    orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
    // A failed fetch reads as an empty list and gives 0, which a caller expecting 1 would notice.
    for (const auto& object : context->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
        if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
            count += book.bookTransactionIDs.contains(transaction->uniqueID()) ? 0 : 1;
    return count;
}

// Replaces the step's deleter with one that fails on its third call, presses Done, then restores
// deletion and presses Done again. The first Done must leave the posted Rent out of the store; the
// second must store it.
TEST_F(RemindersAssistantFaultsTests, AFailedDeletionAtDoneIsShownAndNothingIsStored)
{
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Post")));
    int deletions = 0;
    // The lambda holds a reference to the local counter, so it must not outlive this test; it is
    // replaced below, and TearDown resets it too if an assertion ends the test early. The first
    // two calls report success without deleting anything.
    ORVConfirmRemindersStep::setTransactionDeleter([&](ORVCAccountingContext&, const auto&, orv::Error* error) {
        // The third provisional transaction refuses to go.
        if (++deletions < 3)
            return true;
        *error = orv::Error(QStringLiteral("RemindersTests"), 1,
                            {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("The reminder could not be removed.")}});
        return false;
    });
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !harness.presenter->alerts.isEmpty(); }));
    EXPECT_EQ(harness.presenter->alerts, QStringList{QStringLiteral("The reminder could not be removed.")});
    EXPECT_FALSE(result.has_value()) << "the assistant stays on its screen";
    EXPECT_TRUE(confirmStep());
    EXPECT_TRUE(storedReminderTransactions().isEmpty()) << "nothing was committed, the posted Rent neither";
    // Rent's schedule starts on May 1, and posting the June 1 reminder on screen must not move the
    // stored date until a commit succeeds.
    EXPECT_EQ(storedNextDueDate(QStringLiteral("Rent")), day(2026, 5, 1));

    // Once the deletion works again Done finishes, keeping what was posted.
    ORVConfirmRemindersStep::setTransactionDeleter({});
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    // The amount -1200.00 prints as -1200, without its trailing zeros.
    EXPECT_EQ(storedReminderTransactions(), QStringList{QStringLiteral("Rent 6/1/2026 -1200")});
}

// Here the store itself turns down the commit, where the previous test fails earlier, at a
// deletion. The refusal's scope ends before the store is read at the end.
TEST_F(RemindersAssistantFaultsTests, AFailedCommitAtDoneIsShownInWordsAndTheScreenStays)
{
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Post")));
    {
        apptest::StoreRefusal refusal(document, QStringLiteral("The disk is full."));
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(click(QStringLiteral("Done")));
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !harness.presenter->alerts.isEmpty(); }));
        ASSERT_EQ(harness.presenter->alerts.size(), 1);
        // Looks for the reason inside the alert instead of comparing the whole text, so other
        // words may stand around it; the size check before it makes sure the failure is told once.
        EXPECT_TRUE(harness.presenter->alerts.first().contains(QStringLiteral("The disk is full.")))
            << harness.presenter->alerts.first().toStdString();
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(confirmStep());
    }
    EXPECT_TRUE(storedReminderTransactions().isEmpty());
}

TEST_F(RemindersAssistantFaultsTests, ALineItemDeletedBehindTheScreenLeavesItsSectionAndNothingOfItIsStored)
{
    start();
    const auto rent = rows({QStringLiteral("Rent 6/1/2026")});
    ASSERT_EQ(rent.size(), 1);
    // Taken before the deletion, because the transaction is reached through the line item that is
    // about to go.
    const auto transaction = rent.first()->transaction();
    // As a nested session would: the line item goes, the transaction's category line stays.
    orv::Error error;
    ASSERT_TRUE(transaction->deleteLineItem(rent.first(), &error)) << error.debugDescription().toStdString();
    // The deletion went straight to the model, so the screen is told to rebuild its sections
    // before they are compared.
    confirmStep()->reloadAllSections();
    EXPECT_TRUE(rows({QStringLiteral("Rent 6/1/2026")}).isEmpty());
    // rows() above reads the session's data, while this asks the table, so both must have dropped
    // the row.
    EXPECT_EQ(confirmStep()->lineItemPrimitive()->numberOfLineItemsInSection(0), 14);
    // The pointer taken before the deletion still serves for this comparison; the deleted line
    // must not be left among the items to clean up.
    EXPECT_FALSE(data()->cleanupLineItems().contains(rent.first()));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(storedReminderTransactions().isEmpty()) << "the category line left behind was deleted with its transaction";
}

// Types a new amount into the row's editor, checks that it reaches the session's context but not
// the store, then posts and finishes so that the edited amount is what gets stored.
TEST_F(RemindersAssistantFaultsTests, ARowEditedInPlaceIsPostedAsEdited)
{
    start();
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    const auto table = confirmStep()->lineItemPrimitive();
    ASSERT_TRUE(ORVTransactionEntryEditing::editSelectedTransaction(*table));
    // Lets the queued events run before the editor view is asked for.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(table->tableController()->transactionEditorPrimitive());
    ORVTransactionEditorView* editor = primitive ? primitive->editorView() : nullptr;
    ASSERT_TRUE(editor);
    editor->decreaseField()->setFocus();
    // Selecting the old amount first makes the typed text replace it instead of being inserted
    // into it.
    editor->decreaseField()->selectAll();
    QTest::keyClicks(editor->decreaseField(), QStringLiteral("1250.00"));
    render(QStringLiteral("edit-in-place"));
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    // Return ends the edit through the event loop, so the row is read only once the table says
    // editing is over.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !ORVTransactionEntryEditing::isEditing(*table); }));
    EXPECT_TRUE(storedReminderTransactions().isEmpty()) << "the edit went into the session's context only";
    // The row is looked up afresh; its text holds title and date but no amount, so the same text
    // finds it after the edit.
    const auto edited = rows({QStringLiteral("Rent 6/1/2026")});
    ASSERT_EQ(edited.size(), 1);
    // 1250.00 typed in the decrease field becomes -1250 on the account's side.
    EXPECT_EQ(edited.first()->accountAmount().toString(), QStringLiteral("-1250"));
    ASSERT_TRUE(select({QStringLiteral("Rent 6/1/2026")}));
    ASSERT_TRUE(click(QStringLiteral("Post")));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(storedReminderTransactions(), QStringList{QStringLiteral("Rent 6/1/2026 -1250")});
    EXPECT_EQ(remindersFaultsProvisionalCount(*this), 1) << "the context keeps only the posted transaction";
}

} // namespace
} // namespace reminderstest
