// The inline editor's split rows, header fields, guards and save-changes question on the plain
// account page: rows follow the transaction's splits (the placeholder kept at the end), the split
// button turns a plain transaction into a split, and what is typed reaches the store.
#include "app/AccountViews/EditingTestPage.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "TransactionEntry/Controllers/ORVTransactionEditorSheet.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMessageBox>
#include <QScrollArea>

using editingtest::EditingTestsPage;
using registertest::day;
using registertest::dec;

namespace {

// Installs a scripted sheet presenter for the test's life.
struct InlineEditorScriptedAlerts {
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    // The presenter is shared state, so the one being replaced is kept here and put back by the
    // destructor. That also happens when an ASSERT ends the test early, so scripted answers do not
    // leak into the next test.
    InlineEditorScriptedAlerts() { previous = ORVMSheetPresenter::setShared(presenter); }
    ~InlineEditorScriptedAlerts() { ORVMSheetPresenter::setShared(previous); }
};

// Goes from line item to index path to table row. Tests that book their own transaction use it
// because the row depends on where the register places the new entry, so they look it up after
// saving and layout.
quint64 inlineEditorRowOf(EditingTestsPage& fixture, const ORVCAccountingLineItemRef& lineItem)
{
    return fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(lineItem));
}

// The split of `lineItem`'s transaction on `account`, or null.
ORVCAccountingLineItemRef inlineEditorSplitOn(const ORVCAccountingLineItemRef& lineItem, const ORVCAccountingAccountBaseRef& account)
{
    // The siblings are the lines on the other side of the transaction, without `lineItem` itself.
    // The first match wins, so a test that wants to tell splits apart must put them on different
    // accounts.
    for (const auto& sibling : lineItem->orderedSiblingLineItems())
        if (sibling->account() == account)
            return sibling;
    // Null lets the caller assert that every expected split exists before reading amounts from it.
    return nullptr;
}

} // namespace

// Works through one edit of a transaction of 10: typing 3 and 2 into new splits leaves 10 - 3 - 2
// = 5 on the first. After the save the register's line is -10 and the other side is 5 + 3 + 2, so
// the transaction still balances.
TEST(InlineEditorSplits, TheSplitButtonDividesAPlainTransactionThreeWaysAndSaveKeepsTheThreeSplits)
{
    EditingTestsPage fixture;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    // The reference is held across the whole edit, so the saved values can be read from the same
    // line item once the editor has closed.
    const auto edited = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_EQ(editor->splitRows().size(), 1);
    EXPECT_FALSE(editor->splitRows().first()->showsActionButton()) << "a single row cannot be deleted";
    EXPECT_TRUE(editor->splitButton()->isVisibleTo(editor));
    EXPECT_FALSE(editor->showsColumnTitles()) << "the title line shows the amount titles itself";
    EXPECT_TRUE(editor->titleLine()->showTitles());
    EXPECT_FALSE(editor->showsSeparator());
    // Taken before the split, as the baseline for the later check that the editor has grown.
    const int plainHeight = editor->height();
    apptest::renderWidget(fixture.view, QStringLiteral("AccountViews/inline-editor-plain"));

    QTest::mouseClick(editor->splitButton(), Qt::LeftButton);
    fixture.layout();
    ASSERT_EQ(editor->splitRows().size(), 2) << "the split button adds an empty split";
    // A copy of the list while it holds two rows. `rows.at(1)` therefore keeps naming the same row
    // widget while the editor adds more rows behind it, which the identity check below depends on.
    const auto rows = editor->splitRows();
    EXPECT_EQ(rows.at(1)->editorType(), ORVTransactionLineItemEditorView::Placeholder);
    EXPECT_TRUE(rows.at(1)->showsActionButton()) << "with two rows the placeholder can be deleted";
    EXPECT_TRUE(rows.at(1)->categoryField()->hasFocus());
    EXPECT_FALSE(editor->splitButton()->isVisibleTo(editor));
    EXPECT_TRUE(editor->showsColumnTitles());
    EXPECT_TRUE(editor->showsSeparator());
    EXPECT_EQ(editor->titleLine()->decreaseField()->text(), QStringLiteral("10")) << "the transaction's total on the title line";
    // The new row has no amount yet, so the first split still carries the full 10 that the title
    // line shows.
    EXPECT_EQ(rows.at(0)->decreaseField()->text(), QStringLiteral("10"));

    EditingTestsPage::type(rows.at(1)->categoryField(), fixture.book.dining->fullName());
    ASSERT_EQ(editor->splitRows().size(), 3) << "typing into the placeholder adds the next one";
    EXPECT_EQ(editor->splitRows().at(1), rows.at(1)) << "the row typed into is kept";
    EXPECT_EQ(editor->splitRows().at(1)->editorType(), ORVTransactionLineItemEditorView::Regular);
    EXPECT_FALSE(editor->splitRows().at(2)->showsActionButton()) << "with three rows the placeholder hides its delete button";
    // An amount typed into a later split does not raise the total; the first split gives it up.
    // The title line is expected to stay at 10 throughout.
    EditingTestsPage::type(rows.at(1)->decreaseField(), QStringLiteral("3"));
    // Fetched anew from the editor, since this row did not exist when `rows` was copied. Typing
    // its category turns it into a regular row and brings up a fourth one.
    const auto third = editor->splitRows().at(2);
    EditingTestsPage::type(third->categoryField(), fixture.book.rent->fullName());
    EditingTestsPage::type(third->decreaseField(), QStringLiteral("2"));
    EditingTestsPage::type(third->memoField(), QStringLiteral("share"));
    // Losing the focus finishes the memo's editing, so the rows are counted with no field half
    // typed.
    third->memoField()->clearFocus();
    fixture.layout();
    // Three real splits and a fresh placeholder at the end.
    ASSERT_EQ(editor->splitRows().size(), 4);
    EXPECT_EQ(editor->splitRows().at(0)->decreaseField()->text(), QStringLiteral("5")) << "the first split took the difference";
    EXPECT_EQ(editor->titleLine()->decreaseField()->text(), QStringLiteral("10"));
    EXPECT_GT(editor->height(), plainHeight) << "the editor grows with its rows";
    // The one pixel less allows for rounding between the table's frame and the widget's size hint.
    EXPECT_GE(fixture.table().table()->frameForRowIndex(0).toQRectF().height(), editor->sizeHint().height() - 1)
        << "the register's row follows the editor's height";
    apptest::renderWidget(fixture.view, QStringLiteral("AccountViews/inline-editor-split"));

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
    // The editor shows 10 in its decrease column, while the store holds the checking side as a
    // negative amount and the categories as positive ones.
    EXPECT_EQ(edited->accountAmount(), dec("-10"));
    ASSERT_EQ(edited->orderedSiblingLineItems().size(), 3) << "the empty placeholder is not saved";
    const auto groceries = inlineEditorSplitOn(edited, fixture.book.groceries);
    const auto dining = inlineEditorSplitOn(edited, fixture.book.dining);
    const auto rent = inlineEditorSplitOn(edited, fixture.book.rent);
    ASSERT_TRUE(groceries && dining && rent);
    EXPECT_EQ(groceries->accountAmount(), dec("5"));
    EXPECT_EQ(dining->accountAmount(), dec("3"));
    EXPECT_EQ(rent->accountAmount(), dec("2"));
    EXPECT_EQ(rent->memo(), QStringLiteral("share"));
}

// Covers the placeholder's whole cycle on a stored split: it disappears when the row above it is
// emptied, comes back on typing, and survives a row being deleted. The edit is then discarded to
// show that none of this reached the stored splits.
TEST(InlineEditorSplits, ASplitTransactionOpensWithAPlaceholderAndRowsFollowTheTyping)
{
    EditingTestsPage fixture;
    // The amounts are given from the checking account's side, so -5, -3 and -2 appear as decreases
    // that add up to 10. The order of the accounts is the order of the rows, which is why dining
    // is expected at index 1.
    const auto split = fixture.book.book(fixture.book.checking, {fixture.book.groceries, fixture.book.dining, fixture.book.rent},
                                         {"-5", "-3", "-2"}, day(9), QStringLiteral("Market"));
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    fixture.doubleClickRow(inlineEditorRowOf(fixture, split));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    ASSERT_EQ(editor->splitRows().size(), 4) << "three splits and the placeholder";
    EXPECT_EQ(editor->splitRows().at(3)->editorType(), ORVTransactionLineItemEditorView::Placeholder);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(editor->splitRows().at(index)->editorType(), ORVTransactionLineItemEditorView::Regular) << index;
    EXPECT_EQ(editor->splitRows().at(1)->categoryField()->text(), fixture.book.dining->fullName());
    EXPECT_EQ(editor->splitRows().at(1)->decreaseField()->text(), QStringLiteral("3"));
    EXPECT_EQ(editor->titleLine()->decreaseField()->text(), QStringLiteral("10"));
    // The flag is read as a dynamic property of the button, so a misspelled or missing name would
    // read as false and fail here.
    EXPECT_TRUE(editor->splitRows().at(0)->fixUpButton()->property("fixUp").toBool())
        << "an existing transaction's first split takes the difference";

    // Clearing the row before the placeholder takes the placeholder away; typing brings it back.
    const auto rentRow = editor->splitRows().at(2);
    // An empty string sends no character, so the Backspace that follows does the removing. One
    // Backspace clears a whole category name further down, so this relies on `type` leaving the
    // field's old text selected.
    EditingTestsPage::type(rentRow->decreaseField(), QString());
    QTest::keyClick(rentRow->decreaseField(), Qt::Key_Backspace);
    EditingTestsPage::type(rentRow->categoryField(), QString());
    QTest::keyClick(rentRow->categoryField(), Qt::Key_Backspace);
    // The row count is checked after the focus has left the row, when its last field is finished.
    rentRow->categoryField()->clearFocus();
    fixture.layout();
    ASSERT_EQ(editor->splitRows().size(), 3) << "the emptied row is the placeholder now";
    // The same row widget changes its role; it is not replaced by a new one. `rentRow` therefore
    // stays usable for the typing that follows.
    EXPECT_EQ(editor->splitRows().at(2), rentRow);
    EXPECT_EQ(rentRow->editorType(), ORVTransactionLineItemEditorView::Placeholder);
    // A memo alone is enough to make the row a real split again, without category or amount.
    EditingTestsPage::type(rentRow->memoField(), QStringLiteral("tip"));
    EXPECT_EQ(editor->splitRows().size(), 4);

    // Deleting the focused last real row of four moves the focus one row up.
    rentRow->memoField()->clearFocus();
    fixture.layout();
    ASSERT_EQ(editor->splitRows().size(), 4);
    const auto rows = editor->splitRows();
    // The focus must be in the row before it is deleted, because the check is about where it goes.
    // Of rows 0 to 3, row 2 is removed; the placeholder slides into index 2, and the focus is
    // expected at index 1, not on the placeholder.
    rows.at(2)->categoryField()->setFocus();
    editor->deleteLineItemForRow(rows.at(2));
    ASSERT_EQ(editor->splitRows().size(), 3);
    EXPECT_TRUE(editor->splitRows().at(1)->categoryField()->hasFocus());

    // Sent to whichever widget has the focus now, since the row that held it before has been
    // deleted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_EQ(split->orderedSiblingLineItems().size(), 3) << "a discard leaves the splits as they were";
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
}

// Return tries to save. Text that cannot be read must keep the edit open, show a message and leave
// the focus in the field at fault; readable text must then go through to the transaction.
TEST(InlineEditorSplits, DateAndNumberFieldsWriteTheTransactionAndRefuseTextThatIsNone)
{
    EditingTestsPage fixture;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    const auto edited = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    EXPECT_FALSE(editor->dateField()->text().isEmpty());
    EXPECT_TRUE(editor->numberField()->text().isEmpty());
    EXPECT_FALSE(editor->typeField()->currentText().isEmpty());
    EXPECT_GE(editor->typeField()->count(), 4) << "the types of a checking account";

    const struct {
        QLineEdit* field;
        const char* text;
        const char* message;
        // What replaces the refused text before the next round. The date needs a valid one, or the
        // second round would stop at the date and not at the number; the number may be left empty.
        const char* corrected;
    } refused[] = {{editor->dateField(), "someday", "\u201csomeday\u201d is not a date.", "2026-03-01"},
                   {editor->numberField(), "12a", "\u201c12a\u201d is not a check number.", ""}};
    for (const auto& refusal : refused) {
        EditingTestsPage::type(refusal.field, QString::fromUtf8(refusal.text));
        QTest::keyClick(refusal.field, Qt::Key_Return);
        EXPECT_TRUE(fixture.controller().isEditingTransaction()) << refusal.text;
        EXPECT_EQ(editor->messageText(), QString::fromUtf8(refusal.message));
        EXPECT_TRUE(refusal.field->hasFocus());
        // The bad text is removed explicitly because an empty correction types nothing and would
        // leave "12a" in place.
        refusal.field->selectAll();
        QTest::keyClick(refusal.field, Qt::Key_Backspace);
        QTest::keyClicks(refusal.field, QString::fromUtf8(refusal.corrected));
    }
    // Replaces the valid 2026-03-01 left by the loop, so the stored day can come only from this
    // entry.
    EditingTestsPage::type(editor->dateField(), QStringLiteral("2026-03-21"));
    EditingTestsPage::type(editor->numberField(), QStringLiteral("1042"));
    QTest::keyClick(editor->numberField(), Qt::Key_Return);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    // The date is checked for presence first because the next lines dereference it.
    ASSERT_TRUE(edited->transaction()->date());
    EXPECT_EQ(edited->transaction()->date()->toQDateTime().toUTC().date(), QDate(2026, 3, 21));
    // The typed text holds a day and no time, so noon UTC has to come from the date the
    // transaction already had.
    EXPECT_EQ(edited->transaction()->date()->toQDateTime().toUTC().time(), QTime(12, 0)) << "the time of day is kept";
    // Comparing with an optional makes a missing number fail the check without reading an absent
    // value.
    EXPECT_EQ(edited->transaction()->checkNumber(), std::optional<qint64>(1042));
}

// The question must come before the key changes the field. Both answers are tried on the same
// stored amount of 40, with Cancel first because the other pass ends in a save.
TEST(InlineEditorGuards, AClearedAmountAsksOnceAndChangeValueLetsTheKeyThrough)
{
    EditingTestsPage fixture;
    InlineEditorScriptedAlerts alerts;
    const auto cleared = fixture.book.book(fixture.book.checking, fixture.book.groceries, "-40", day(11), QStringLiteral("Cleared shop"));
    ASSERT_TRUE(cleared->setCleared(true));
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();

    // Cancel keeps the field as it was; Change Value types the key and asks no more.
    for (const int answer : {NSAlertSecondButtonReturn, NSAlertFirstButtonReturn}) {
        // Each pass opens a new edit and fetches its editor again, since the previous pass closed
        // its own. The question is expected again in the second pass, so having asked lasts for
        // one edit and not for the transaction's life.
        fixture.doubleClickRow(inlineEditorRowOf(fixture, cleared));
        ORVTransactionEditorView* editor = fixture.editor();
        ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
        // Emptied for each pass, so the count of one further down refers to this edit alone.
        alerts.presenter->alerts.clear();
        alerts.presenter->alertAnswers = {answer};
        QLineEdit* amount = editor->decreaseField();
        amount->setFocus();
        // With the whole amount selected, the key would replace "40". That makes the outcomes
        // distinct: still "40" after Cancel, "4" after Change Value.
        amount->selectAll();
        QTest::keyClick(amount, '4');
        ASSERT_EQ(alerts.presenter->alerts, QStringList{QStringLiteral("This transaction is cleared with your bank.")});
        if (answer == NSAlertSecondButtonReturn) {
            EXPECT_EQ(amount->text(), QStringLiteral("40")) << "no key reaches the field after Cancel";
            // Ends the edit with nothing changed, so the next pass can open the row afresh and
            // still find 40.
            QTest::keyClick(amount, Qt::Key_Escape);
            fixture.layout();
            continue;
        }
        // If the '4' that raised the question had been swallowed, the field would now read "5"
        // instead of "45".
        QTest::keyClick(amount, '5');
        EXPECT_EQ(amount->text(), QStringLiteral("45")) << "the key that asked is typed after Change Value";
        EditingTestsPage::type(amount, QStringLiteral("46"));
        EXPECT_EQ(alerts.presenter->alerts.size(), 1) << "no second question";
        QTest::keyClick(amount, Qt::Key_Return);
        fixture.layout();
    }
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_EQ(cleared->accountAmount(), dec("-46"));
}

// Each of the two answers is given to a category change on a transfer. Cancel leaves the line
// guarded, so the next attempt asks again; Unlink Transfer lifts the guard for the rest of the
// edit.
TEST(InlineEditorGuards, ATransferAsksBeforeItsAccountChangesAndUnlinkKeepsTheOtherSide)
{
    EditingTestsPage fixture;
    InlineEditorScriptedAlerts alerts;
    const auto transfer = fixture.book.book(fixture.book.checking, fixture.book.savings, "-100", day(12), QStringLiteral("To savings"));
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    fixture.doubleClickRow(inlineEditorRowOf(fixture, transfer));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    // An account is shown as a bullet and its plain name, whereas the categories in these tests
    // are compared by their full name.
    const QString savingsText = QStringLiteral("\u2022") + fixture.book.savings->name();
    EXPECT_EQ(editor->categoryField()->text(), savingsText) << "a real account is marked";

    alerts.presenter->alertAnswers = {NSAlertThirdButtonReturn};
    // One letter is enough to raise the question, before any of it shows in the field.
    EditingTestsPage::type(editor->categoryField(), QStringLiteral("G"));
    ASSERT_EQ(alerts.presenter->alerts.size(), 1);
    EXPECT_EQ(alerts.presenter->alerts.first(),
              QStringLiteral("How would you like to handle this transfer in \u201c%1\u201d?").arg(fixture.book.savings->name()));
    EXPECT_EQ(editor->categoryField()->text(), savingsText) << "Cancel: editing does not begin";

    alerts.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    EditingTestsPage::type(editor->categoryField(), fixture.book.groceries->fullName());
    // The list is not emptied in this test, so two means one question from the cancelled attempt
    // and one from this one. The many letters of the full name add no more.
    EXPECT_EQ(alerts.presenter->alerts.size(), 2);
    EXPECT_EQ(editor->categoryField()->text(), fixture.book.groceries->fullName()) << "the typing goes on after Unlink Transfer";
    EditingTestsPage::type(editor->categoryField(), fixture.book.dining->fullName());
    EXPECT_EQ(alerts.presenter->alerts.size(), 2) << "asked once per line";
    QTest::keyClick(editor->categoryField(), Qt::Key_Return);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    // The transaction's other side is on dining, the last category typed, and not on groceries,
    // which was only passed through.
    EXPECT_EQ(transfer->orderedSiblingLineItems().value(0)->account(), fixture.book.dining);
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
}

// No answers are queued, as no question is expected: the opened line's other side is a plain
// category, and the second row is new in this edit.
TEST(InlineEditorGuards, NoQuestionForACategoryOrANewLine)
{
    EditingTestsPage fixture;
    InlineEditorScriptedAlerts alerts;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EditingTestsPage::type(editor->categoryField(), fixture.book.dining->fullName());
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("11"));
    QTest::mouseClick(editor->splitButton(), Qt::LeftButton);
    ASSERT_GE(editor->splitRows().size(), 2) << "the split just added";
    // Typing an account and then overwriting it would raise the transfer question on a stored
    // transfer. This row has nothing stored behind it, so it stays silent.
    EditingTestsPage::type(editor->splitRows().at(1)->categoryField(), fixture.book.savings->name());
    EditingTestsPage::type(editor->splitRows().at(1)->categoryField(), fixture.book.rent->fullName());
    EXPECT_TRUE(alerts.presenter->alerts.isEmpty());
}

// Runs the three answers in an order that matters: Cancel leaves the edit open for the next case,
// Discard closes it, and Save comes last because it changes the title the earlier cases compare
// with.
TEST(InlineEditorSaveQuestion, TheWindowsQuestionSavesDiscardsOrKeepsTheEdit)
{
    EditingTestsPage fixture;
    InlineEditorScriptedAlerts alerts;
    auto& table = fixture.table();
    // Held before any edit, so the title can be read from the same transaction after every answer.
    const auto first = table.lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    const QString title = first->transaction()->title();

    // Kept apart from `proceed` so that a completion that never ran cannot pass for one that
    // answered no.
    bool answered = false;
    bool proceed = false;
    const auto ask = [&] {
        answered = false;
        ORVTransactionEntryEditing::commitEditingWithCompletion(table, [&](bool mayProceed) {
            answered = true;
            proceed = mayProceed;
        });
        fixture.layout();
    };
    ask();
    EXPECT_TRUE(answered && proceed) << "nothing edited: nothing to ask";
    EXPECT_TRUE(alerts.presenter->alerts.isEmpty());

    const struct {
        int answer;
        bool proceeds;
        bool editing;
        // Null means the stored title must still be the original one.
        const char* stored;
    } cases[] = {{NSAlertThirdButtonReturn, false, true, nullptr},
                 {NSAlertSecondButtonReturn, true, false, nullptr},
                 {NSAlertFirstButtonReturn, true, false, "Kept by Save"}};
    for (const auto& c : cases) {
        // False only in the second case, which goes on with the edit that Cancel kept. The first
        // case opens the first edit, and the third opens a new one after the discard.
        if (!fixture.controller().isEditingTransaction())
            fixture.doubleClickRow(0);
        EditingTestsPage::type(fixture.editor()->payeeField(), QStringLiteral("Kept by Save"));
        alerts.presenter->alerts.clear();
        alerts.presenter->alertAnswers = {c.answer};
        ask();
        ASSERT_EQ(alerts.presenter->alerts, QStringList{QStringLiteral("Do you want to save your changes before continuing?")});
        EXPECT_TRUE(answered) << c.answer;
        EXPECT_EQ(proceed, c.proceeds) << c.answer;
        EXPECT_EQ(fixture.controller().isEditingTransaction(), c.editing) << c.answer;
        EXPECT_EQ(first->transaction()->title(), c.stored ? QString::fromUtf8(c.stored) : title) << c.answer;
    }

    // The synchronous form never waits: it asks and answers no.
    fixture.doubleClickRow(0);
    // Nothing has been typed in this edit; its being open is enough for the commit to be refused.
    alerts.presenter->alertAnswers = {NSAlertThirdButtonReturn};
    EXPECT_FALSE(ORVTransactionEntryEditing::commitEditing(table));
    EXPECT_TRUE(fixture.controller().isEditingTransaction());
}

// Builds the alert without showing it, so its wording can be checked with no scripted presenter.
// The wording depends on whether the payee field holds a title.
TEST(InlineEditorSaveQuestion, TheAlertNamesTheTransactionOrThisTransaction)
{
    EditingTestsPage fixture;
    fixture.doubleClickRow(0);
    // The controller hands out a more general type; the cast is needed to reach the alert, and a
    // null result stops the test.
    const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(fixture.controller().transactionEditorPrimitive());
    ASSERT_TRUE(primitive);
    const QString title = fixture.editor()->payeeField()->text();
    EXPECT_EQ(primitive->alertForCommittingEditing().informativeText, QStringLiteral("If not, we'll discard your edit to %1").arg(title));
    EXPECT_EQ(primitive->alertForCommittingEditing().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    EditingTestsPage::type(fixture.editor()->payeeField(), QString());
    QTest::keyClick(fixture.editor()->payeeField(), Qt::Key_Backspace);
    // Finishes the emptied payee field, so the alert is built from the new, blank title and falls
    // back to the general wording.
    fixture.editor()->payeeField()->clearFocus();
    EXPECT_EQ(primitive->alertForCommittingEditing().informativeText,
              QStringLiteral("If not, we'll discard your edit to this transaction"));
}

// Goes through the page and not through the table. The page holds an editor for as long as the
// edit is open, and a commit asked of the page has to reach that editor's question and report
// back.
TEST(InlineEditorSaveQuestion, ThePageKnowsTheOpenEditAndItsQuestionReachesTheEditor)
{
    EditingTestsPage fixture;
    InlineEditorScriptedAlerts alerts;
    EXPECT_TRUE(fixture.page.editors().isEmpty());
    fixture.doubleClickRow(1);
    ASSERT_TRUE(fixture.controller().isEditingTransaction());
    ASSERT_EQ(fixture.page.editors().size(), 1) << "the edit registers with the page";
    EditingTestsPage::type(fixture.editor()->payeeField(), QStringLiteral("Asked by the page"));

    // Empty until the delegate has been called, so a call that never came is told apart from a no.
    std::optional<bool> committed;
    alerts.presenter->alertAnswers = {NSAlertThirdButtonReturn};
    fixture.page.commitEditingWithDelegate([&](bool didCommit) { committed = didCommit; });
    fixture.layout();
    EXPECT_EQ(committed, std::optional<bool>(false)) << "Cancel keeps the edit";
    EXPECT_TRUE(fixture.controller().isEditingTransaction());

    // Without the reset, the answer to the first request could be mistaken for the answer to the
    // second.
    committed.reset();
    alerts.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    fixture.page.commitEditingWithDelegate([&](bool didCommit) { committed = didCommit; });
    fixture.layout();
    EXPECT_EQ(committed, std::optional<bool>(true)) << "Save ends the edit, then the page may go on";
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(fixture.page.editors().isEmpty()) << "the ended edit is gone from the page";
    EXPECT_TRUE(fixture.storedLineItem(QStringLiteral("Asked by the page")));
}

// A transaction in another currency than its account needs extra columns, which changes who shows
// the column titles: they move from the title line to a row of their own above the lines, even
// before any split button is pressed.
TEST(InlineEditorExchangeRates, AForeignCurrencyTransactionShowsTheRateColumnsAndTheirTitles)
{
    EditingTestsPage fixture;
    const auto foreign = fixture.book.book(fixture.book.checking, {fixture.book.groceries, fixture.book.dining}, {"-20", "-10"}, day(14),
                                           QStringLiteral("Paris market"), nullptr, fixture.book.eur);
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    fixture.doubleClickRow(inlineEditorRowOf(fixture, foreign));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    EXPECT_EQ(editor->currencyField()->currentText(), fixture.book.eur->code());
    // The checks below describe this layout, so the test stops here if it is not in use.
    ASSERT_TRUE(editor->presenter()->layoutWithExchangeRates());
    EXPECT_TRUE(editor->showsColumnTitles()) << "with rate columns the titles stand above the lines";
    EXPECT_TRUE(editor->showsSeparator());
    EXPECT_FALSE(editor->titleLine()->showTitles());
    EXPECT_TRUE(editor->titleLine()->transactionAmountField()->isVisibleTo(editor));
    EXPECT_FALSE(editor->titleLine()->transactionAmountField()->text().isEmpty());
    for (const auto* row : editor->splitRows())
        EXPECT_TRUE(row->transactionAmountField()->isVisibleTo(editor));
    // Every amount column of every line stands at the same place.
    const auto left = [editor](QWidget* field) { return field->mapTo(editor, QPoint(0, 0)).x(); };
    ASSERT_GE(editor->splitRows().size(), 1) << "the first split row";
    EXPECT_EQ(left(editor->titleLine()->decreaseField()), left(editor->splitRows().first()->decreaseField()));
    EXPECT_EQ(left(editor->titleLine()->transactionAmountField()), left(editor->splitRows().first()->transactionAmountField()));
    apptest::renderWidget(fixture.view, QStringLiteral("AccountViews/inline-editor-exchange-rates"));
    QTest::keyClick(editor->payeeField(), Qt::Key_Escape);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
}

// Follows a new transaction from insertion to save in a sheet. The register must not show a row
// for it meanwhile and must gain exactly one line once it is saved.
TEST(InlineEditorSheet, AModalRegisterEditsInASheetWithoutAnExtraRowAndTheSheetScrolls)
{
    EditingTestsPage fixture;
    // Set before the insertion, because it decides where the new edit opens.
    fixture.controller().setShouldEditLineItemsModally(true);
    const qint64 before = fixture.table().numberOfLineItemsInSection(0);
    const auto tableRows = fixture.table().table()->numberOfRows();

    ASSERT_TRUE(ORVTransactionEntryEditing::insertNewTransaction(fixture.table(), fixture.book.checking->uniqueID()));
    fixture.layout();
    ORVTransactionEditorSheet* sheet = fixture.controller().editorSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(fixture.table().table()->numberOfRows(), tableRows) << "no placeholder row for a sheet's new transaction";
    EXPECT_GE(sheet->width(), ORVTransactionEditorView::minimumEditorWidth);
    ORVTransactionEditorView* editor = sheet->editorView();
    EXPECT_TRUE(editor->typeField()->hasFocus());

    // A QPointer turns null when its widget is destroyed. Checking it between the steps stops the
    // test before it touches an editor whose sheet has gone.
    const QPointer<ORVTransactionEditorSheet> watched = sheet;
    EditingTestsPage::type(editor->payeeField(), QStringLiteral("Sheet Shop"));
    ASSERT_TRUE(watched) << "typing keeps the sheet";
    ASSERT_TRUE(editor->decreaseField());
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("9"));
    ASSERT_TRUE(watched && fixture.controller().isEditingTransaction()) << "typing an amount keeps the sheet";
    // Twelve empty splits make the rows taller than the sheet may become, so the scrolling is
    // really put to use. None of them may reach the store.
    for (int split = 0; split < 12; ++split)
        editor->insertNewLineItem();
    fixture.layout();
    // These two checks belong together: the sheet is held to the window's height, and the editor
    // is taller than the part of it that is visible.
    EXPECT_LE(sheet->height(), fixture.view->window()->height()) << "the sheet does not grow past its window";
    EXPECT_GT(editor->height(), sheet->scrollArea()->viewport()->height()) << "the rows scroll inside the sheet";
    apptest::renderWidget(sheet, QStringLiteral("AccountViews/inline-editor-sheet"));

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_FALSE(fixture.controller().editorSheet()) << "the sheet closes once the edit has ended";
    EXPECT_EQ(fixture.table().numberOfLineItemsInSection(0), before + 1);
    const auto saved = fixture.storedLineItem(QStringLiteral("Sheet Shop"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountAmount(), dec("-9"));
    // The twelve splits are dropped, yet one line remains on the other side to balance the -9,
    // although no category was typed.
    EXPECT_EQ(saved->orderedSiblingLineItems().size(), 1) << "the empty splits are not saved";
}

// Saves one transaction to create the memorized entry, confirms that it exists, and then types
// part of the payee in a new transaction. If the fill fails, the check in between tells whether
// the save or the completion is at fault.
TEST(InlineEditorPayeeCompletion, ATypedPayeeOfAMemorizedTransactionFillsTheNewTransaction)
{
    EditingTestsPage fixture;
    // A save memorizes the transaction under its payee.
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EditingTestsPage::type(editor->payeeField(), QStringLiteral("Corner Bakery"));
    EditingTestsPage::type(editor->categoryField(), fixture.book.dining->fullName());
    EditingTestsPage::type(editor->decreaseField(), QStringLiteral("12.34"));
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    {
        // The probe lives in its own block, so it is gone before the new transaction is edited.
        // Leaving scheduled templates out makes sure that the match comes from the save above.
        ORVTransactionTemplateEditorController probe;
        probe.setAccountingContext(fixture.book.context);
        probe.setIgnoreScheduledTransactionTemplates(true);
        ASSERT_EQ(probe.transactionTemplateTitlesForPartialString(QStringLiteral("Corner")), QStringList{QStringLiteral("Corner Bakery")})
            << "the save memorized the transaction";
    }

    ASSERT_TRUE(ORVTransactionEntryEditing::insertNewTransaction(fixture.table(), fixture.book.checking->uniqueID()));
    fixture.layout();
    editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    editor->payeeField()->setFocus();
    // "Corner B" is only a part of "Corner Bakery"; the match has to be made while the payee is
    // still being typed, without Return or a choice from a list.
    QTest::keyClicks(editor->payeeField(), QStringLiteral("Corner B"));
    fixture.layout();
    EXPECT_EQ(editor->categoryField()->text(), fixture.book.dining->fullName()) << "the memorized transaction filled the category";
    EXPECT_EQ(editor->decreaseField()->text(), QStringLiteral("12.34")) << "and the amount";
    apptest::renderWidget(fixture.view, QStringLiteral("AccountViews/inline-editor-payee-completion"));
    // Return is pressed in the amount field, so the save is tested with the filled values in place
    // and the focus already out of the payee.
    editor->decreaseField()->setFocus();
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    // Found through the selection, because the title may be either the typed part or the completed
    // payee. For the same reason the title is checked by its beginning.
    const auto saved = fixture.table().selectedLineItems().value(0);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->transaction()->title().startsWith(QStringLiteral("Corner B"))) << saved->transaction()->title().toStdString();
    EXPECT_EQ(saved->accountAmount(), dec("-12.34"));
    EXPECT_EQ(saved->orderedSiblingLineItems().value(0)->account(), fixture.book.dining);
}

// Uses real message boxes instead of queued answers. The transaction is both cleared and a
// transfer, so a single edit can bring up the amount, transfer and save questions in turn.
TEST(InlineEditorGuards, TheQuestionsAsAPersonSeesThem)
{
    EditingTestsPage fixture;
    InlineEditorScriptedAlerts alerts;
    // With this set, the scripted presenter passes its alerts on to be shown as widgets, which
    // `answer` then finds and clicks.
    alerts.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    const auto cleared = fixture.book.book(fixture.book.checking, fixture.book.savings, "-25", day(15), QStringLiteral("Cleared transfer"));
    ASSERT_TRUE(cleared->setCleared(true));
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    fixture.doubleClickRow(inlineEditorRowOf(fixture, cleared));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);

    // Call it right after the step that raises the question: it expects the box to be visible
    // already. It picks the button by its text, so a changed label fails here. An ASSERT inside
    // ends the lambda and not the whole test.
    const auto answer = [&](const QString& picture, const QString& button) {
        fixture.layout();
        auto* box = fixture.view->window()->findChild<QMessageBox*>();
        ASSERT_TRUE(box && box->isVisible()) << picture.toStdString();
        apptest::renderWidget(box, picture);
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button)
                chosen = candidate;
        ASSERT_TRUE(chosen) << button.toStdString();
        chosen->click();
        fixture.layout();
    };
    editor->decreaseField()->setFocus();
    QTest::keyClick(editor->decreaseField(), '3');
    answer(QStringLiteral("AccountViews/inline-editor-alert-cleared"), QStringLiteral("Change Value"));
    // The key click returned while the box was still open, so the '3' can have reached the field
    // only after the answer.
    EXPECT_EQ(editor->decreaseField()->text(), QStringLiteral("3"));
    editor->categoryField()->setFocus();
    editor->categoryField()->selectAll();
    QTest::keyClick(editor->categoryField(), 'D');
    // Cancel refuses the category change but leaves the edit open, which the save question needs.
    answer(QStringLiteral("AccountViews/inline-editor-alert-transfer"), QStringLiteral("Cancel"));
    // No completion is passed, since the effect is read from the controller and the stored amount.
    ORVTransactionEntryEditing::commitEditingWithCompletion(fixture.table(), {});
    answer(QStringLiteral("AccountViews/inline-editor-alert-save-changes"), QStringLiteral("Discard"));
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    // The 3 that was typed is thrown away with the edit, and the stored amount stays as booked.
    EXPECT_EQ(cleared->accountAmount(), dec("-25"));
}
