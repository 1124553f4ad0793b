// Editing transactions in place on the account page's register: a row opened by double-click or
// Return, a new transaction from the page's command, Save and Cancel through the keyboard and
// the buttons, and what reaches the store.
#include "app/AccountViews/AccountPageTestWindow.h"
#include "app/AccountViews/RegisterTableDriving.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The account page of the checking account with four purchases, in a window of the document's
// engine, with the editing entry point installed as the module does. The register's rows live in
// the page's context; what reached the store is read in a new context of the engine.
struct AccountPageEditing : RegisterTableDriving<AccountPageEditing> {
    // Must stay the first member: the book reference and the page pointer below are initialised
    // from it.
    accountpagetest::PageWindow window;
    reporttest::Book& book = window.book;
    ORVPrimaryAccountViewController* page = window.page;

    // Books and saves "Shop 1" to "Shop 4", each a payment of 10, before the page is shown. The
    // editing entry point is installed before the page as well, and the window gets a fixed size
    // so that rows and pictures are laid out in the same space in every run.
    AccountPageEditing()
    {
        for (int n = 1; n <= 4; ++n)
            book.book(book.checking, book.groceries, "-10", accountpagetest::day(3, n), QStringLiteral("Shop %1").arg(n));
        EXPECT_TRUE(book.save());
        ORVTransactionEntryEditing::installEditEntryPoint();
        EXPECT_TRUE(window.show(window.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode)));
        window.window->window()->resize(1000, 560);
        layout();
    }
    ~AccountPageEditing()
    {
        // An edit's end is handed back on the next turn: let it land while the page is alive.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // The entry point is shared by all register controllers, so it is emptied here for the
        // tests that follow. The destructor's body runs before the members are destroyed, so the
        // page still exists at this moment.
        ORVLineItemTablePrimitiveController::setEditEntryPoint({});
    }
    // Lets commits, the page's refresh and the calculation queue settle, then lays the page out.
    void layout()
    {
        // Posted events go first, because they may start operations; then the window's pending
        // operations run down to zero; then the events those leave behind are handled. Only after
        // that is the layout brought up to date, with a last turn for whatever it posts. Checking
        // rows earlier could read the state from before a commit.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        apptest::processEventsUntil([&] { return window.window->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    QWidget* view() { return page->view(); }
    ORVLineItemTablePrimitive& table() { return *page->registerTable(); }
    // The register's row of the line item with that unique id.
    quint64 rowOf(const QString& id)
    {
        // The id is looked up in the page's own context because the register's rows are objects of
        // that context. An unknown id gives ORVCLayoutNotFound instead of a row.
        const auto lineItem = lineItemForId(*page->mainContext(), id);
        return lineItem ? table().table()->rowIndexForIndexPath(table().indexPathForRowOfLineItem(lineItem)) : ORVCLayoutNotFound;
    }
    // Runs the block on the checking account's line item with that title in a new context of the
    // engine (null when there is none): what reached the store.
    void readStored(const QString& title, const std::function<void(const ORVCAccountingLineItemRef&)>& block)
    {
        // A context made for this one read does not hold the page's or the editor's unsaved
        // changes, so an edit that never reached the store cannot pass for a saved one.
        const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            // Stays null when no title matches, and the block is still called once, so callers
            // must check it. If several line items share the title, the last in order is taken.
            // The objects are for use inside the block; a test that needs an id later copies it
            // out.
            ORVCAccountingLineItemRef found;
            for (const auto& lineItem : orderedLineItems(*context->primaryAccountForId(book.checkingID)))
                if (lineItem->transaction() && lineItem->transaction()->title() == title)
                    found = lineItem;
            block(found);
        });
    }
    QString categoryName(const ORVCAccountingAccountBaseRef& account)
    {
        QString name;
        // The account belongs to the book's context, so its name is read inside that context's
        // block and carried out as plain text.
        book.perform([&] { name = account->fullName(); });
        return name;
    }
};

} // namespace

TEST(AccountPageEditing, DoubleClickOpensTheEditorAndSaveWritesPayeeAmountAndCategory)
{
    AccountPageEditing fixture;
    ASSERT_TRUE(fixture.tableView());
    fixture.doubleClickRow(1);
    ASSERT_TRUE(fixture.controller().isEditingTransaction());
    const auto edited = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 1});
    ASSERT_TRUE(edited);
    // The id and the title are copied before anything is typed: the payee is about to change, and
    // the id is what finds the same line item again in the store and on the page.
    const QString editedID = edited->uniqueID();
    const QString title = edited->transaction()->title();
    EXPECT_EQ(fixture.controller().editingLineItemID(), editedID);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible()) << "the editor takes the place of the row";
    EXPECT_EQ(editor->payeeField()->text(), title);
    // The stored amount is -10, but the field shows 10: the sign is expressed by which of the two
    // amount fields is filled.
    EXPECT_EQ(editor->decreaseField()->text(), QStringLiteral("10"));
    EXPECT_EQ(editor->categoryField()->text(), fixture.categoryName(fixture.book.groceries));
    EXPECT_TRUE(editor->payeeField()->hasFocus()) << "the payee is the first field";
    EXPECT_EQ(fixture.table().selectedLineItems(), ORVLineItemTableLineItems{edited}) << "the selection is pinned to the edited row";

    // Another row cannot be opened while the edit is open, nor the edited one again.
    EXPECT_FALSE(fixture.controller().editTransactionAtRowIndex(0));
    EXPECT_FALSE(fixture.controller().editTransactionAtRowIndex(1));

    AccountPageEditing::type(editor->payeeField(), QStringLiteral("Corner Bakery"));
    AccountPageEditing::type(editor->categoryField(), fixture.categoryName(fixture.book.salary));
    AccountPageEditing::type(editor->memoField(), QStringLiteral("bread"));
    AccountPageEditing::type(editor->decreaseField(), QStringLiteral("12.34"));
    apptest::renderWidget(fixture.view(), QStringLiteral("AccountViews/inline-editor-typed"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The edit does not have to be over when the click returns, so the test runs the event loop
    // until it is. ASSERT keeps the later checks from running against an open editor.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !fixture.controller().isEditingTransaction(); }));
    fixture.layout();

    EXPECT_FALSE(fixture.controller().editingContext());
    fixture.readStored(QStringLiteral("Corner Bakery"), [&](const ORVCAccountingLineItemRef& stored) {
        ASSERT_TRUE(stored) << "saved through the edit's context into the store";
        EXPECT_EQ(stored->uniqueID(), editedID);
        // 12.34 typed in the decrease field is stored as -12.34 on the checking account's line
        // item.
        EXPECT_EQ(stored->accountAmount(), accountpagetest::dec("-12.34"));
        // The category and the memo are stored on the line item at the other side of the
        // transaction. With value(0) an empty list gives null, which the next check reports, where
        // first() would be invalid.
        const auto other = stored->orderedSiblingLineItems().value(0);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->account()->uniqueID(), fixture.book.salaryID);
        EXPECT_EQ(other->memo(), QStringLiteral("bread"));
    });
    // Looked up again by id, so the check does not rely on the object held from before the save.
    const auto shown = lineItemForId(*fixture.page->mainContext(), editedID);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->transaction()->title(), QStringLiteral("Corner Bakery")) << "the page shows the saved edit";
    EXPECT_EQ(fixture.table().selectedLineItems(), ORVLineItemTableLineItems{shown}) << "the saved row stays selected";
    EXPECT_TRUE(fixture.tableView()->hasFocus()) << "the register takes the keyboard back";
}

TEST(AccountPageEditing, EscapeAndCancelDiscardAndAlwaysClearTheEditState)
{
    AccountPageEditing fixture;
    const auto first = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_TRUE(first);
    const QString title = first->transaction()->title();
    // Both ways of discarding run on the same row, so the second pass also shows that the row can
    // be opened again after Escape.
    for (const bool byKey : {true, false}) {
        // The click only selects the row; Return then opens it. The test after the key press
        // confirms that the edit has begun.
        QTest::mouseClick(fixture.tableView(), Qt::LeftButton, {}, fixture.rowCenter(0));
        QTest::keyClick(fixture.tableView(), Qt::Key_Return);
        fixture.layout();
        ASSERT_TRUE(fixture.controller().isEditingTransaction()) << "Return opens the selected row";
        ORVTransactionEditorView* editor = fixture.editor();
        ASSERT_TRUE(editor);
        AccountPageEditing::type(editor->payeeField(), QStringLiteral("Never kept"));
        if (byKey)
            QTest::keyClick(editor->payeeField(), Qt::Key_Escape);
        else
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        fixture.layout();
        EXPECT_FALSE(fixture.controller().isEditingTransaction()) << (byKey ? "Escape" : "Cancel");
        EXPECT_FALSE(fixture.controller().editingContext()) << "the edit's context is dropped";
        EXPECT_EQ(fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0})->transaction()->title(), title);
        // Searching the store for the typed payee must find nothing, which shows that the
        // discarded text did not get past the edit's context.
        fixture.readStored(QStringLiteral("Never kept"), [](const ORVCAccountingLineItemRef& stored) { EXPECT_FALSE(stored); });
    }
    // After discards a new edit opens as before.
    EXPECT_TRUE(fixture.controller().editTransactionAtRowIndex(2));
}

TEST(AccountPageEditing, ReturnSavesAndTextTheModelCannotTakeStopsTheSave)
{
    AccountPageEditing fixture;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    // The payee is not changed in this test, so the title taken now still finds the transaction
    // after the save.
    const QString editedTitle = fixture.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0})->transaction()->title();
    // Text that cannot be read as an amount must leave the edit open, quote the text in the
    // message and keep the focus in the field to be corrected.
    AccountPageEditing::type(editor->decreaseField(), QStringLiteral("12x"));
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    EXPECT_TRUE(fixture.controller().isEditingTransaction()) << "an amount that is no amount stops the save";
    EXPECT_EQ(editor->messageText(), QStringLiteral("\u201c12x\u201d is not an amount."));
    EXPECT_TRUE(editor->decreaseField()->hasFocus());
    AccountPageEditing::type(editor->categoryField(), QStringLiteral("Nowhere"));
    QTest::keyClick(editor->categoryField(), Qt::Key_Return);
    EXPECT_TRUE(fixture.controller().isEditingTransaction());
    // The amount still reads "12x" at this point, so two fields are wrong at once. The check
    // therefore asks only for some message, not for which field it names.
    EXPECT_FALSE(editor->messageText().isEmpty());

    AccountPageEditing::type(editor->categoryField(), fixture.categoryName(fixture.book.salary));
    // The comma is accepted as a grouping mark: "1,500.5" in the decrease field is stored as
    // -1500.5.
    AccountPageEditing::type(editor->decreaseField(), QStringLiteral("1,500.5"));
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !fixture.controller().isEditingTransaction(); })) << "Return saves";
    fixture.layout();
    fixture.readStored(editedTitle, [&](const ORVCAccountingLineItemRef& stored) {
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->accountAmount(), accountpagetest::dec("-1500.5"));
        EXPECT_EQ(stored->orderedSiblingLineItems().value(0)->account()->uniqueID(), fixture.book.salaryID);
    });
}

TEST(AccountPageEditing, TabAndShiftTabStayInsideTheEditor)
{
    AccountPageEditing fixture;
    fixture.doubleClickRow(0);
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    const QList<QWidget*> loop = editor->keyViewLoop();
    // Needed before the expected list is built, because that list calls first() on the split rows.
    ASSERT_GE(editor->splitRows().size(), 1) << "the first split row";
    const QList<QWidget*> expected{
        editor->typeField(),      editor->dateField(),     editor->numberField(), editor->currencyField(),
        editor->payeeField(),     editor->categoryField(), editor->memoField(),   editor->splitRows().first()->tagField(),
        editor->decreaseField(),  editor->increaseField(), editor->splitButton(), editor->noteField(),
        editor->attachmentWell(), editor->cancelButton(),  editor->saveButton()};
    ASSERT_EQ(loop, expected) << "an unsplit transaction; the book has several currencies";
    ASSERT_TRUE(editor->payeeField()->hasFocus());
    const qsizetype start = loop.indexOf(editor->payeeField());
    // Goes once round the whole loop from the payee, which is number 4 of 15 counted from 0. Step
    // 1 leads to the category at 5, step 10 to Save at 14, step 11 wraps to 15 % 15 = 0, the type
    // field, and step 15 is back at the payee.
    for (qsizetype step = 1; step <= loop.size(); ++step) {
        // The key goes to whichever widget has the focus now, so a step that leaves the editor
        // shows at once in the comparison.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), loop.at((start + step) % loop.size())) << "Tab step " << step;
    }
    editor->typeField()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor->saveButton()) << "Shift-Tab from the first control wraps to the last control";
}

TEST(AccountPageEditing, NewTransactionCommandOpensADatedEditorAndTheGeneratorLearnsTheSavedDate)
{
    AccountPageEditing fixture;
    auto& generator = ORVTransactionDateGenerator::sharedDateGenerator();
    const orv::Date now = accountpagetest::day(3, 20);
    // The generator is one shared object, so its clock is fixed for this test and reset at the
    // end. The lambda holds its own copy of the date.
    generator.setClock([now] { return now; });
    const QString accountID = fixture.book.checkingID;
    const quint64 before = fixture.table().numberOfLineItems();

    ASSERT_TRUE(fixture.page->performAction(ORVAccountViewsActions::newTransaction));
    fixture.layout();
    ASSERT_TRUE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(fixture.controller().editingInsertedLineItem());
    // Expects an optional that holds false, meaning that the page answers for the command and has
    // it disabled; an empty optional would not compare equal.
    EXPECT_EQ(fixture.page->validateAction({ORVAccountViewsActions::newTransaction, nullptr}), std::optional<bool>(false))
        << "one edit at a time";
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_TRUE(editor->typeField()->hasFocus()) << "a new transaction starts at its type";
    apptest::renderWidget(fixture.view(), QStringLiteral("AccountViews/inline-editor-new"));

    AccountPageEditing::type(editor->payeeField(), QStringLiteral("Farm Stand"));
    AccountPageEditing::type(editor->decreaseField(), QStringLiteral("7.25"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !fixture.controller().isEditingTransaction(); }));
    fixture.layout();
    EXPECT_EQ(fixture.table().numberOfLineItems(), before + 1);
    QString savedID;
    fixture.readStored(QStringLiteral("Farm Stand"), [&](const ORVCAccountingLineItemRef& saved) {
        ASSERT_TRUE(saved);
        // Copied out of the block, because the line item belongs to the temporary context and the
        // selection is compared only later.
        savedID = saved->uniqueID();
        EXPECT_EQ(saved->accountAmount(), accountpagetest::dec("-7.25"));
        // No date was typed, so the fixed date can only have come from the generator's clock.
        EXPECT_EQ(saved->transaction()->date(), std::optional<orv::Date>(now)) << "dated by the generator";
    });
    EXPECT_EQ(generator.dateLookupCache().value(accountID).lastDateGenerated, std::optional<orv::Date>(now));
    const auto selected = fixture.table().selectedLineItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first()->uniqueID(), savedID) << "the new row is selected";

    // A new transaction that is cancelled leaves nothing behind.
    ASSERT_TRUE(fixture.page->performAction(ORVAccountViewsActions::newTransaction));
    fixture.layout();
    ASSERT_TRUE(fixture.editor());
    QTest::keyClick(fixture.editor()->payeeField(), Qt::Key_Escape);
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction());
    // Still one more than at the start: the saved transaction counts and the cancelled one does
    // not. The store is counted separately below, in a new context, since the table alone could
    // not show a leftover there.
    EXPECT_EQ(fixture.table().numberOfLineItems(), before + 1);
    int stored = 0;
    {
        const auto context =
            fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] { stored = int(orderedLineItems(*context->primaryAccountForId(accountID)).size()); });
    }
    EXPECT_EQ(stored, int(before) + 1);
    // Takes the fixed clock away again, so that later tests do not get their dates from it.
    generator.setClock({});
}

TEST(AccountPageEditing, ADepositTurnedIntoAPaymentWithReturnKeepsOnlyThePayment)
{
    AccountPageEditing fixture;
    // Booked outside the page while the page is already showing, so it has to be saved and the
    // window refreshed before the register can have a row for it.
    const auto deposit =
        fixture.book.book(fixture.book.checking, fixture.book.salary, "250", accountpagetest::day(3, 10), QStringLiteral("Pay"));
    ASSERT_TRUE(fixture.book.save());
    const QString depositID = fixture.window.uniqueID(deposit);
    ASSERT_TRUE(fixture.window.refreshNow());
    fixture.layout();
    // Stops the test when the row is missing, since the result of rowOf is used next as the row to
    // double-click.
    ASSERT_NE(fixture.rowOf(depositID), ORVCLayoutNotFound) << "the page shows the deposit";
    fixture.doubleClickRow(fixture.rowOf(depositID));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->increaseField()->text(), QStringLiteral("250"));
    // Typed into the payment and saved with Return at once: the deposit shown is not written back.
    AccountPageEditing::type(editor->decreaseField(), QStringLiteral("40"));
    // Return follows the typing directly, without a Tab to another field first. The increase field
    // showed 250 when the edit opened, and the stored amount must come from the newly typed 40
    // alone: -40, neither 250 nor a mix of the two such as 210.
    QTest::keyClick(editor->decreaseField(), Qt::Key_Return);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !fixture.controller().isEditingTransaction(); }));
    fixture.layout();
    fixture.readStored(QStringLiteral("Pay"), [](const ORVCAccountingLineItemRef& stored) {
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->accountAmount(), accountpagetest::dec("-40"));
    });
}
