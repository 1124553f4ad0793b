// The register's commands around an edit: a line item that cannot be edited from the list asks to
// open its account (and goes there with its editor asked for), the editor answers the register's
// commands first while it is open, and alert buttons answer their keys.
#include "app/AccountViews/EditingTestPage.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

using registertest::day;

namespace {

// Records every alert whole and answers from a queue (Cancel when empty).
class EditorCommandsPresenter : public apptest::ScriptedPresenter {
public:
    QList<ORVMAlert> asked;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // Recorded before the base class gets the alert, so it is already in the list if the
        // completion runs during that call.
        asked.append(alert);
        apptest::ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

// Swaps the shared sheet presenter for the lifetime of the object. The destructor puts the earlier
// one back even when a failed ASSERT returns from the test early.
struct EditorCommandsAlerts {
    std::shared_ptr<EditorCommandsPresenter> presenter = std::make_shared<EditorCommandsPresenter>();
    // Must stay declared after the presenter, since members initialize in declaration order and
    // this initializer passes the presenter on.
    std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    ~EditorCommandsAlerts() { ORVMSheetPresenter::setShared(previous); }
};

// Stands above a register's window and records where it was asked to go.
class EditorCommandsNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        // Only noted, not followed, so the register under test stays in place and the list's size
        // counts the requests.
        items.append(item);
        return true;
    }
};

} // namespace

// Books a transaction in checking but lists its groceries side, so the row belongs to a category.
// Editing must be refused there, and accepting the alert must produce one navigation request that
// leads back to the checking side.
TEST(TransactionEditorCommands, ACategoryListOffersToOpenTheAccountWithTheEditorAskedFor)
{
    EditorCommandsAlerts alerts;
    registertest::Book book;
    const auto inChecking = book.book(book.checking, book.groceries, "-12", day(3), QStringLiteral("Corner Market"));
    // The sibling is the other side of the same transaction; the assertion below confirms that it
    // sits in the category.
    const auto inGroceries = inChecking->orderedSiblingLineItems().first();
    ASSERT_EQ(inGroceries->account(), book.groceries);
    auto source = std::make_shared<registertest::Source>();
    source->sections = {{inGroceries}};
    source->editingContext = book.context;
    registertest::View view(ORVLineItemStyleRegister, source);
    EditorCommandsNavigationRecorder recorder;
    ORVMActionRouter::setResponderForWidget(&view.window, &recorder);
    ORVTransactionEntryEditing::installEditEntryPoint();

    struct Case {
        int answer;
        // A running total, as the recorder is not emptied between cases: Cancel leaves it at 0,
        // then Open Account brings it to 1.
        qsizetype navigations;
    };
    for (const Case& one : {Case{NSAlertSecondButtonReturn, 0}, Case{NSAlertFirstButtonReturn, 1}}) {
        alerts.presenter->alertAnswers = {one.answer};
        // False for both answers, because even Open Account does not start an edit in this list.
        EXPECT_FALSE(view.controller().editTransactionInPlaceAtRowIndex(0));
        EXPECT_FALSE(view.controller().isEditingTransaction());
        ASSERT_FALSE(alerts.presenter->asked.isEmpty());
        // Earlier alerts stay in the list, so the newest is the last one. The reference is used
        // only before another alert can be appended.
        const ORVMAlert& alert = alerts.presenter->asked.last();
        EXPECT_EQ(alert.messageText, QStringLiteral("Transactions cannot be edited from a category list."));
        EXPECT_EQ(alert.informativeText, QStringLiteral("Do you want to edit this transaction from the account \"Everyday Checking\"?"));
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Open Account"), QStringLiteral("Cancel")}));
        // Keys pair with buttons by position: Return belongs to Open Account, Escape to Cancel.
        EXPECT_EQ(alert.keyEquivalents, (QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape)}));
        EXPECT_EQ(recorder.items.size(), one.navigations);
    }
    // As a person sees it: the alert over the register's window, answered with Escape.
    alerts.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    // The call returns while the message box is still open, which is why the box can be looked up
    // and sent a key afterwards.
    EXPECT_FALSE(view.controller().editTransactionInPlaceAtRowIndex(0));
    QPointer<QMessageBox> box = view.window.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    apptest::renderWidget(box, QStringLiteral("TransactionEntry/cannot-edit-from-category-list"));
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Still the one request from the loop above; Escape added none.
    EXPECT_EQ(recorder.items.size(), 1) << "Escape cancels";
    alerts.presenter->showWith.reset();

    // The entry point is set on the class, not on this view, so it is cleared here to keep it from
    // reaching later tests.
    ORVLineItemTablePrimitiveController::setEditEntryPoint({});
    // The recorder is a local destroyed before the view, so the window must stop referring to it
    // first.
    ORVMActionRouter::setResponderForWidget(&view.window, nullptr);
    ASSERT_EQ(recorder.items.size(), 1);
    const ORVDisplayableItem& item = recorder.items.first();
    // The target is the checking account, although the row that was asked to be edited belongs to
    // groceries.
    EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(item), book.checking->uniqueID());
    EXPECT_EQ(item.property(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), qint64(ORVPrimaryAccountPresenterFactory::RegisterMode));
    EXPECT_TRUE(item.property(ORVPrimaryAccountDisplayableItemEditingKey).toBool()) << "the account opens with its editor";
    const QVariantMap lineItems = item.property(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey).toMap();
    EXPECT_EQ(lineItems.value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey).toStringList(), QStringList{inChecking->uniqueID()})
        << "the transaction's main line item is selected there";
    EXPECT_TRUE(source->finishedCommits.isEmpty()) << "no edit was begun";
}

// Opens the editor on a stored row and sends commands from its payee field, as a menu would with
// focus there. The steps build on each other: the cleared flag and type changed midway are what
// the final save is checked for.
TEST(TransactionEditorCommands, WhileEditingTheEditorAnswersTheRegistersCommandsFirst)
{
    namespace A = ORVTransactionEntryActions;
    editingtest::EditingTestsPage fixture;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 2"));
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    editor->payeeField()->setFocus();
    // Both validation and sending start from this widget, so the editor gets to answer before the
    // register does.
    QWidget* from = editor->payeeField();
    QAction item(QStringLiteral("Edit Transaction"));

    struct Case {
        QString action;
        bool enabled;
        QString title; // empty: the item's title stays
    };
    const QList<Case> cases{
        {A::insertNewLineItem, true, {}},
        {A::editSelectedTransaction, true, QStringLiteral("Save Transaction")},
        {A::insertNewTransaction, false, {}},
        {A::updateWithCategory, false, {}},
        {A::updateWithTag, false, {}},
        {A::updateWithTransactionType, true, {}},
        {A::updateWithSecurity, false, {}},
        {A::buildReportMenu, false, {}},
        {A::toggleReconciledStateOfSelection, true, QStringLiteral("Mark Cleared")},
        {A::editPayee, false, {}},
        {A::makeScheduledTransaction, false, {}},
        {A::deleteLineItems, true, {}},
    };
    for (const Case& one : cases) {
        // Validation may rewrite the title, so it is reset for each case; otherwise "Save
        // Transaction" would carry over into the next row's check.
        item.setText(QStringLiteral("Menu Item"));
        EXPECT_EQ(ORVMActionRouter::validateAction(one.action, &item, nullptr, from), one.enabled) << one.action.toStdString();
        EXPECT_EQ(item.text(), one.title.isEmpty() ? QStringLiteral("Menu Item") : one.title) << one.action.toStdString();
    }

    // The Edit menu works on the focused field, not on the register's rows.
    const quint64 selectedRows = fixture.table().selectedLineItems().size();
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::selectAll, nullptr, {}, from));
    EXPECT_EQ(editor->payeeField()->selectedText(), editor->payeeField()->text());
    EXPECT_EQ(quint64(fixture.table().selectedLineItems().size()), selectedRows) << "the rows' selection stays";
    // Empties the field only because the preceding Select All marked its whole text.
    EXPECT_TRUE(ORVMActionRouter::sendAction(QStringLiteral("delete:"), nullptr, {}, from));
    EXPECT_TRUE(editor->payeeField()->text().isEmpty()) << "Delete removes the field's selected text";
    // Types the payee back in, since this edit is saved at the end of the test.
    QTest::keyClicks(editor->payeeField(), QStringLiteral("Shop 2"));

    // The cleared command flips the edit's flag and the item's title follows.
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::toggleReconciledStateOfSelection, nullptr, {}, from));
    // Called for its effect on the title; the flag has changed, but this menu item shows it only
    // once validated again.
    ORVMActionRouter::validateAction(A::toggleReconciledStateOfSelection, &item, nullptr, from);
    EXPECT_EQ(item.text(), QStringLiteral("Mark Uncleared"));

    // A type the account may use is taken from the command; one it may not is ignored.
    QAction deposit;
    // The command carries the type as its unique ID in the action's data.
    deposit.setData(fixture.book.deposit->uniqueID());
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::updateWithTransactionType, nullptr, ORVMCommand(&deposit), from));
    EXPECT_EQ(editor->typeField()->currentText(), fixture.book.deposit->name());
    QAction buy;
    buy.setData(fixture.book.buy->uniqueID());
    // True means the command was answered, not that it was applied: the type field still shows the
    // deposit type afterwards.
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::updateWithTransactionType, nullptr, ORVMCommand(&buy), from));
    EXPECT_EQ(editor->typeField()->currentText(), fixture.book.deposit->name());

    // A new transaction is refused while this one is open; the edit command saves it.
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::insertNewTransaction, nullptr, {}, from));
    // Validation reports the new-transaction command as disabled, yet sending it directly is still
    // answered, and the open edit survives.
    EXPECT_TRUE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::editSelectedTransaction, nullptr, {}, from));
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    // No pending changes in the context shows that the edit was stored and not merely closed.
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
    EXPECT_TRUE(edited->cleared()) << "the cleared flag was saved with the edit";
    EXPECT_EQ(edited->transaction()->transactionType(), fixture.book.deposit);
}

// Uses the widget presenter directly, with real key presses on a real message box, to check that
// each key gives the return code of the button at the same position.
TEST(TransactionEditorCommands, AlertButtonsAnswerTheirKeys)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ORVMWidgetSheetPresenter presenter;
    struct Case {
        QKeySequence key;
        int answer;
    };
    for (const Case& one :
         {Case{QKeySequence(Qt::Key_Return), NSAlertFirstButtonReturn}, Case{QKeySequence(Qt::CTRL | Qt::Key_D), NSAlertSecondButtonReturn},
          Case{QKeySequence(Qt::Key_Escape), NSAlertThirdButtonReturn}}) {
        ORVMAlert alert = ORVMAlert::make(QStringLiteral("Do you want to save your changes before continuing?"),
                                          {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")});
        // Parallel to the button titles: Ctrl+D is second, so it must answer as Discard with the
        // second button's code.
        alert.keyEquivalents = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::Key_Escape)};
        // Empty until the completion runs, which lets the wait below tell "no answer yet" from any
        // code.
        std::optional<int> answer;
        presenter.presentAlert(&window, alert, [&answer](int code) { answer = code; });
        QPointer<QMessageBox> box = window.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        box->activateWindow();
        // Each sequence holds a single chord, so index 0 is all of it. Ctrl+D splits into the key
        // D and the Control modifier, as keyClick takes them separately.
        const QKeyCombination combination = one.key[0];
        QTest::keyClick(box, combination.key(), combination.keyboardModifiers());
        ASSERT_TRUE(apptest::processEventsUntil([&] { return answer.has_value(); })) << one.key.toString().toStdString();
        EXPECT_EQ(*answer, one.answer) << one.key.toString().toStdString();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // Removes the box if it still exists, so that the next round's findChild finds the new
        // alert and not this one. Deleting a null pointer does nothing, so a box already gone is
        // fine.
        delete box.data();
    }
}

// Ties a cleared line item to a statement, then tries to unclear it through the command. Flag and
// statement must both survive the command and the save that follows.
TEST(TransactionEditorCommands, TheClearedCommandLeavesAReconciledTransactionAlone)
{
    namespace A = ORVTransactionEntryActions;
    editingtest::EditingTestsPage fixture;
    const auto reconciled = fixture.storedLineItem(QStringLiteral("Shop 3"));
    orv::Error error;
    // The factory needs the primary account type, hence the cast. If it returns null, the
    // assertion prints the error it filled in.
    const auto statement = ORVCAccountingStatement::insertNewStatementForAccount(
        std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(fixture.book.checking), day(1), day(10), QString(), fixture.book.moc(),
        &error);
    ASSERT_TRUE(statement) << error.debugDescription().toStdString();
    ASSERT_TRUE(reconciled->setCleared(true, &error));
    ASSERT_TRUE(reconciled->setStatement(statement, &error));
    // Saved before the editor opens, so the edit starts from a reconciled transaction already in
    // the store.
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(reconciled)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    editor->payeeField()->setFocus();
    QAction item(QStringLiteral("Menu Item"));
    // The command stays enabled for a reconciled transaction; the refusal shows only in its lack
    // of effect.
    EXPECT_TRUE(ORVMActionRouter::validateAction(A::toggleReconciledStateOfSelection, &item, nullptr, editor->payeeField()));
    EXPECT_EQ(item.text(), QStringLiteral("Mark Uncleared")) << "the title follows the cleared flag";
    EXPECT_TRUE(ORVMActionRouter::sendAction(A::toggleReconciledStateOfSelection, nullptr, {}, editor->payeeField()));
    // Validated again because an unchanged title proves something only if it was refreshed after
    // the command.
    ORVMActionRouter::validateAction(A::toggleReconciledStateOfSelection, &item, nullptr, editor->payeeField());
    EXPECT_EQ(item.text(), QStringLiteral("Mark Uncleared")) << "a reconciled transaction stays cleared";
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(reconciled->cleared());
    // Compares with the statement created above, so losing the link or gaining another one would
    // fail.
    EXPECT_EQ(reconciled->statement(), statement);
}
