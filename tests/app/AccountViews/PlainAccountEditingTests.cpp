// Editing transactions in place on the plain account page: a row opened by double-click or
// Return, a new transaction from the page's command, Save and Cancel through the keyboard and
// the buttons, and what reaches the store.
#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/Support/AppTestRender.h"
#include "app/AccountViews/EditingTestPage.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTest>
#include <gtest/gtest.h>

using registertest::day;
using editingtest::EditingTestsPage;


// Follows one edit from the double-click to the store. The line item is fetched once, before the
// edit, and read again after the save, so the checks at the end show that the same object took on
// the new values, not that a replacement row was made.
TEST(PlainAccountEditing, DoubleClickOpensTheEditorAndSaveWritesPayeeAmountAndCategory)
{
    EditingTestsPage fixture;
    ASSERT_TRUE(fixture.tableView());
    fixture.doubleClickRow(1);
    ASSERT_TRUE(fixture.controller().isEditingTransaction());
    const auto edited = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 1});
    ASSERT_TRUE(edited);
    EXPECT_EQ(fixture.controller().editingLineItemID(), edited->uniqueID());
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible()) << "the editor takes the place of the row";
    EXPECT_EQ(editor->payeeField()->text(), edited->transaction()->title());
    // The field shows the payment as a positive 10. The sign lies in the choice between the
    // decrease and increase fields, which is why the 12.34 typed later is stored as -12.34.
    EXPECT_EQ(editor->decreaseField()->text(), QStringLiteral("10"));
    EXPECT_EQ(editor->categoryField()->text(), fixture.book.groceries->fullName());
    EXPECT_TRUE(editor->payeeField()->hasFocus()) << "the payee is the first field";
    EXPECT_EQ(fixture.table().selectedLineItems(), ORVLineItemTableLineItems{edited}) << "the selection is pinned to the edited row";

    // Another row cannot be opened while the edit is open, nor the edited one again.
    EXPECT_FALSE(fixture.controller().editTransactionAtRowIndex(0));
    EXPECT_FALSE(fixture.controller().editTransactionAtRowIndex(1));

    // Four fields are changed before a single save, so the test also shows that they are written
    // together.
    EditingTestsPage::type(editor->payeeField(), QStringLiteral("Corner Bakery"));
    EditingTestsPage::type(editor->categoryField(), fixture.book.dining->fullName());
    EditingTestsPage::type(editor->memoField(), QStringLiteral("bread"));
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("12.34"));
    apptest::renderWidget(fixture.view, QStringLiteral("AccountViews/inline-editor-typed"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();

    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    // The edit has a context of its own, and it has to be gone once the edit ends; the next check
    // covers the book's main context.
    EXPECT_FALSE(fixture.controller().editingContext());
    EXPECT_FALSE(fixture.book.moc()->hasChanges()) << "saved through the register's context into the store";
    EXPECT_EQ(edited->transaction()->title(), QStringLiteral("Corner Bakery"));
    EXPECT_EQ(edited->accountAmount(), registertest::dec("-12.34"));
    // Category and memo are expected on the other side of the transaction, while the amount is
    // read from the account's own line item. For a transaction without siblings value(0) gives a
    // null item, which the assertion below catches before it is used.
    const auto other = edited->orderedSiblingLineItems().value(0);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->account(), fixture.book.dining);
    EXPECT_EQ(other->memo(), QStringLiteral("bread"));
    EXPECT_EQ(fixture.table().selectedLineItems(), ORVLineItemTableLineItems{edited}) << "the saved row stays selected";
    EXPECT_TRUE(fixture.tableView()->hasFocus()) << "the register takes the keyboard back";
}

TEST(PlainAccountEditing, EscapeAndCancelDiscardAndAlwaysClearTheEditState)
{
    EditingTestsPage fixture;
    const auto first = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    // Copied before any typing, as the value both discards have to leave in place.
    const QString title = first->transaction()->title();
    // Both ways of discarding run on the same page. The second round starts from what the first
    // one left, so edit state that survived Escape would keep the Cancel round from opening its
    // row.
    for (const bool byKey : {true, false}) {
        // A single click just selects the row; the Return that follows is what opens it. This
        // differs from the double-click the other tests use.
        QTest::mouseClick(fixture.tableView(), Qt::LeftButton, {}, fixture.rowCenter(0));
        QTest::keyClick(fixture.tableView(), Qt::Key_Return);
        fixture.layout();
        ASSERT_TRUE(fixture.controller().isEditingTransaction()) << "Return opens the selected row";
        ORVTransactionEditorView* editor = fixture.editor();
        // Gives the edit something to lose. Without a change, the title check below would pass
        // even if the discard wrote the fields back.
        EditingTestsPage::type(editor->payeeField(), QStringLiteral("Never kept"));
        if (byKey)
            QTest::keyClick(editor->payeeField(), Qt::Key_Escape);
        else
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        fixture.layout();
        EXPECT_FALSE(fixture.controller().isEditingTransaction()) << (byKey ? "Escape" : "Cancel");
        EXPECT_FALSE(fixture.controller().editingContext());
        EXPECT_EQ(first->transaction()->title(), title);
        EXPECT_FALSE(fixture.book.moc()->hasChanges());
        EXPECT_EQ(fixture.page.registerSource()->openEditCount(), 0) << "the register's child context is dropped";
    }
    // After discards a new edit opens as before.
    EXPECT_TRUE(fixture.controller().editTransactionAtRowIndex(2));
}

// Takes one edit through two refused saves and then a good one. The editor has to stay open with
// the typed text after each refusal, so that the user can correct it in place.
TEST(PlainAccountEditing, ReturnSavesAndTextTheModelCannotTakeStopsTheSave)
{
    EditingTestsPage fixture;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    const auto edited = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    // The trailing letter makes the whole text invalid; reading just the leading 12 and saving
    // that would fail the checks below.
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("12x"));
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    EXPECT_TRUE(fixture.controller().isEditingTransaction()) << "an amount that is no amount stops the save";
    EXPECT_EQ(editor->messageText(), QStringLiteral("\u201c12x\u201d is not an amount."));
    EXPECT_TRUE(editor->decreaseField()->hasFocus());
    // The amount still reads "12x" here, so two fields are wrong at once. The test asks just for
    // some message, leaving open which of the two is reported first.
    EditingTestsPage::type(editor->categoryField(), QStringLiteral("Nowhere"));
    QTest::keyClick(editor->categoryField(), Qt::Key_Return);
    EXPECT_TRUE(fixture.controller().isEditingTransaction());
    EXPECT_FALSE(editor->messageText().isEmpty());

    // Both fields have to be corrected before Return can save. The amount is typed with a
    // thousands separator, so "1,500.5" must be read as 1500.5 and is stored as -1500.5.
    EditingTestsPage::type(editor->categoryField(), fixture.book.rent->fullName());
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("1,500.5"));
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction()) << "Return saves";
    EXPECT_EQ(edited->accountAmount(), registertest::dec("-1500.5"));
    EXPECT_EQ(edited->orderedSiblingLineItems().value(0)->account(), fixture.book.rent);
}

TEST(PlainAccountEditing, TabAndShiftTabStayInsideTheEditor)
{
    EditingTestsPage fixture;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    const QList<QWidget*> loop = editor->keyViewLoop();
    // Pins the order as well as the set of controls. A control added to the editor, or one that is
    // hidden for this kind of transaction, has to be reflected here and in the Tab walk below,
    // which takes its length from the loop.
    const QList<QWidget*> expected{editor->typeField(),    editor->dateField(),   editor->numberField(),   editor->currencyField(),
                                   editor->payeeField(),
                                   editor->categoryField(), editor->memoField(),   editor->splitRows().first()->tagField(),
                                   editor->decreaseField(), editor->increaseField(),
                                   editor->splitButton(),   editor->noteField(),   editor->attachmentWell(), editor->cancelButton(),
                                   editor->saveButton()};
    ASSERT_EQ(loop, expected) << "an unsplit transaction; the book has two currencies";
    ASSERT_TRUE(editor->payeeField()->hasFocus());
    // The walk begins at the payee, where an opened edit puts the focus, and wraps by the
    // remainder. With 15 controls and the payee at index 4, step 11 gives (4 + 11) % 15 = 0, the
    // type field, and step 15 is back at the payee.
    const qsizetype start = loop.indexOf(editor->payeeField());
    for (qsizetype step = 1; step <= loop.size(); ++step) {
        // The key goes to whatever has the focus now, so each step builds on where the last one
        // landed, and a control that swallows Tab shows up at its own step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), loop.at((start + step) % loop.size())) << "Tab step " << step;
    }
    editor->typeField()->setFocus();
    // Qt reports Shift-Tab as a key of its own, Key_Backtab, together with the Shift modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor->saveButton()) << "Shift-Tab from the first control wraps to the last control";
}

TEST(PlainAccountEditing, NewTransactionCommandOpensADatedEditorAndTheGeneratorLearnsTheSavedDate)
{
    EditingTestsPage fixture;
    // The generator is one shared object, not part of the fixture, so the fixed clock set here
    // outlives the page and is taken out again at the end of the test.
    auto& generator = ORVTransactionDateGenerator::sharedDateGenerator();
    const orv::Date now = day(20, 9);
    generator.setClock([now] { return now; });
    const QString accountID = fixture.book.checking->uniqueID();
    // The base for both counts below: one row more after the save, and still just one more after
    // the cancelled edit.
    const qint64 before = fixture.table().numberOfLineItemsInSection(0);

    ASSERT_TRUE(fixture.page.performAction(ORVAccountViewsActions::newTransaction, nullptr));
    fixture.layout();
    ASSERT_TRUE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(fixture.controller().editingInsertedLineItem());
    // The answer has to be a definite false. An empty optional would not equal it, so a page that
    // does not answer for the command fails too.
    EXPECT_EQ(fixture.page.validateAction({ORVAccountViewsActions::newTransaction, nullptr}), std::optional<bool>(false))
        << "one edit at a time";
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_TRUE(editor->typeField()->hasFocus()) << "a new transaction starts at its type";
    apptest::renderWidget(fixture.view, QStringLiteral("AccountViews/inline-editor-new"));

    EditingTestsPage::type(editor->payeeField(), QStringLiteral("Farm Stand"));
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("7.25"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
    EXPECT_EQ(fixture.table().numberOfLineItemsInSection(0), before + 1);
    // The row is looked up by its payee, because the test has no line item in hand for a
    // transaction the command created.
    const auto saved = fixture.storedLineItem(QStringLiteral("Farm Stand"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountAmount(), registertest::dec("-7.25"));
    EXPECT_EQ(saved->transaction()->date(), std::optional<orv::Date>(now)) << "dated by the generator";
    // The cache is keyed by account, so the remembered date belongs to checking. A missing entry
    // would give a default value, whose date is then compared with the fixed "now".
    EXPECT_EQ(generator.dateLookupCache().value(accountID).lastDateGenerated, std::optional<orv::Date>(now));
    EXPECT_EQ(fixture.table().selectedLineItems().value(0), saved) << "the new row is selected";

    // A new transaction that is cancelled leaves nothing behind.
    ASSERT_TRUE(fixture.page.performAction(ORVAccountViewsActions::newTransaction, nullptr));
    fixture.layout();
    // Escape is sent without typing anything first, so this covers dropping an inserted
    // transaction that is still blank.
    QTest::keyClick(fixture.editor()->payeeField(), Qt::Key_Escape);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_EQ(fixture.table().numberOfLineItemsInSection(0), before + 1);
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
    // An empty function removes the fixed clock, so later users of the shared generator do not get
    // this test's date.
    generator.setClock({});
}

TEST(PlainAccountEditing, ADepositTurnedIntoAPaymentWithReturnKeepsOnlyThePayment)
{
    EditingTestsPage fixture;
    // A deposit of 250 from salary, booked and saved before the edit so that the row can be found
    // in the table.
    const auto deposit = fixture.book.book(fixture.book.checking, fixture.book.salary, "250", day(10), QStringLiteral("Pay"));
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    // Goes from line item to index path to row number, so the test does not assume where the new
    // booking is sorted in. The check that follows keeps a "not found" value from being used as a
    // row.
    const quint64 row = fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(deposit));
    ASSERT_NE(row, ORVCLayoutNotFound);
    fixture.doubleClickRow(row);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->increaseField()->text(), QStringLiteral("250"));
    // Typed into the payment and saved with Return at once: the deposit shown is not written back.
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("40"));
    // Return is pressed in the payment field itself, so the focus has not moved to another control
    // between typing and saving, and the save has to settle the two amount fields on its own.
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    // The payment replaces the deposit: a result of 250 would mean the old text won, and 210 that
    // the two were added up.
    EXPECT_EQ(deposit->accountAmount(), registertest::dec("-40"));
}
