// Entering a transaction in the program window: the account row chosen in the sidebar shows
// its register page, a double-clicked row opens the inline editor, the typed payee and amount
// are saved, split three ways, and the document opened again holds them.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The register page shown in the window's first pane, when it is one.
ORVPrimaryAccountViewController* ProgramWindowEntryPage(ORVDocumentMainViewController* main)
{
    // Asked repeatedly while the window is still settling, so an empty list of panes and a page of
    // another kind both give null.
    const auto panes = main->contentViewController()->panes();
    return panes.isEmpty() ? nullptr
                           : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
}

} // namespace

// Follows one entry along the user's whole path: sidebar, register, double-click, typing,
// splitting, saving, closing and reopening. The amounts are judged only after the reopening, so
// they come from the package and not from what the editor still held.
TEST(ProgramWindowEntry, ADoubleClickedRowIsEditedSavedAndFoundAfterReopening)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Entry"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1000, 600);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
    // Each condition guards the next one, and a row must be present because the test is going to
    // double-click row 0.
    ASSERT_TRUE(processEventsUntil([&] {
        auto* page = ProgramWindowEntryPage(main);
        return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
    })) << "the checking account's register is shown";
    ORVPrimaryAccountViewController* page = ProgramWindowEntryPage(main);
    // Row frames are only meaningful once the layout is current, and the click position below is
    // computed from one.
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());

    ORVMLayoutTablePrimitive* table = page->registerTable()->table().get();
    ORVMLayoutTableView* tableView = table->tableView();
    ASSERT_TRUE(tableView);
    // The middle of the first row, rounded to whole pixels. The click and the double-click use the
    // same point.
    const QPoint firstRow = table->frameForRowIndex(0).toQRectF().center().toPoint();
    QTest::mouseClick(tableView, Qt::LeftButton, {}, firstRow);
    apptest::doubleClick(tableView, firstRow);
    const auto& controller = page->registerTable()->tableController();
    ASSERT_TRUE(controller && controller->isEditingTransaction()) << "the double-click opens the editor";
    // The controller hands out a general primitive. If it is of another kind the cast gives null,
    // the editor is null too, and the assertion below ends the test.
    const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller->transactionEditorPrimitive());
    ORVTransactionEditorView* editor = primitive ? primitive->editorView() : nullptr;
    ASSERT_TRUE(editor);
    // Typing starts only when the editor is visible and has put the focus in the payee field by
    // itself.
    ASSERT_TRUE(processEventsUntil([&] { return editor->isVisible() && editor->payeeField()->hasFocus(); }));

    // The text goes in key by key, so the field's handling of typed input runs, which setting the
    // text at once could bypass.
    QTest::keyClicks(editor->payeeField(), QStringLiteral("Harbour Fish Market"));
    // Moving the focus makes the payee field finish its edit. Selecting everything lets the typed
    // amount replace what the field holds instead of being inserted into it.
    editor->decreaseField()->setFocus();
    editor->decreaseField()->selectAll();
    QTest::keyClicks(editor->decreaseField(), QStringLiteral("42.17"));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(window, QStringLiteral("AccountViews/program-window-inline-editor"));

    // Split three ways: the first split keeps the rest, two transfers take 10 and 2.17.
    QTest::mouseClick(editor->splitButton(), Qt::LeftButton);
    // After the click there are two rows: row 0, which carries the amount entered so far, and one
    // row waiting to be filled in.
    ASSERT_TRUE(processEventsUntil([&] { return editor->splitRows().size() == 2; }));
    // The transfers add up to 12.17, which leaves 42.17 - 12.17 = 30 on the first split. The
    // stored amounts are checked against these figures at the end.
    const struct {
        QString account;
        const char* amount;
    } splits[] = {{SourceListBook::savings, "10"}, {SourceListBook::walletCash, "2.17"}};
    for (int index = 0; index < 2; ++index) {
        // Row 0 is skipped. The second pass uses row 2, which exists only because filling row 1 in
        // the first pass added a fresh row beneath it.
        auto* row = editor->splitRows().at(index + 1);
        // Account first, then amount. Both pairs must have the same type to stand in one list,
        // hence the conversion of the amount to a QString.
        for (const auto& [field, text] : {std::pair{row->categoryField(), splits[index].account},
                                          std::pair{row->decreaseField(), QString::fromUtf8(splits[index].amount)}}) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
        }
    }
    // The wait ends only when filling the last transfer has added one more empty row.
    ASSERT_TRUE(processEventsUntil([&] { return editor->splitRows().size() == 4; })) << "three splits and the placeholder";
    // The editor must reach the height it asks for, and the table must be at least as high as the
    // editor, or the lower splits would be cut off. A failure is recorded without stopping, so
    // that saving is still tested.
    EXPECT_TRUE(processEventsUntil([&] {
        return editor->height() >= editor->sizeHint().height() && tableView->height() >= editor->height();
    })) << "the register's row and table grow with the editor";
    apptest::renderWidget(window, QStringLiteral("AccountViews/program-window-inline-editor-split"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The end of editing is the sign that the save was accepted; what it wrote is checked after
    // the reopening.
    ASSERT_TRUE(processEventsUntil([&] { return !controller->isEditingTransaction(); }));
    EXPECT_FALSE(editor->isVisible()) << "the row shows again in place of the editor";

    // Closed and opened again, the document holds the entry.
    window->close();
    // The package may only be opened again once the old document is gone, or the check could meet
    // the one still in memory. From here on the page, table and editor pointers must not be used.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* reopened = shell.controller().documents().first();
    const auto context = reopened->accountingEngine()->mainQueueContext();
    const auto checking = context->primaryAccountForName(SourceListBook::checking);
    ASSERT_TRUE(checking);
    QStringList found;
    QStringList splitAmounts;
    // Looks through the whole register for the typed payee, which is stored as the transaction's
    // title. Other entries of the book are passed over.
    for (const auto& lineItem : orderedLineItems(*checking)) {
        if (!lineItem->transaction() || lineItem->transaction()->title() != QStringLiteral("Harbour Fish Market"))
            continue;
        found.append(lineItem->accountAmount().toString());
        // The siblings are the other sides of the same transaction. Their signs are opposite to
        // the checking side, so the whole balances: -42.17 + 30 + 10 + 2.17 = 0. A split without
        // an account is written as "(none)".
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            splitAmounts.append((sibling->account() ? sibling->account()->name() : QStringLiteral("(none)")) + QLatin1Char(' ')
                                + sibling->transactionAmount().value_or(orv::Decimal()).toString());
    }
    // Comparing the whole list also shows that the entry was saved once and not twice.
    EXPECT_EQ(found, QStringList{QStringLiteral("-42.17")});
    // Three and not four: the empty placeholder row of the editor must not be stored.
    EXPECT_EQ(splitAmounts.size(), 3) << splitAmounts.join(QStringLiteral(", ")).toStdString();
    // No category was typed in row 0, so its split has no account and just keeps what the
    // transfers left over.
    EXPECT_TRUE(splitAmounts.contains(QStringLiteral("(none) 30"))) << "the first split keeps the rest";
    EXPECT_TRUE(splitAmounts.contains(SourceListBook::savings + QStringLiteral(" 10")))
        << splitAmounts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(splitAmounts.contains(SourceListBook::walletCash + QStringLiteral(" 2.17")))
        << splitAmounts.join(QStringLiteral(", ")).toStdString();
}

namespace {

QMenu* ProgramWindowEntryMenu(QMainWindow* window, const QString& title)
{
    // The text is compared without its "&" mnemonic marks. QAction::text returns a copy, so
    // removing them leaves the menu itself unchanged. Entries without a submenu are skipped, and
    // an unknown title gives null.
    for (QAction* item : window->menuBar()->actions())
        if (item->menu() && item->text().remove(QLatin1Char('&')) == title)
            return item->menu();
    return nullptr;
}

} // namespace

// Four ways of starting a new transaction run one after the other in the same window and must end
// in the same state: an editor on an inserted row. Each pass discards its row, so no route builds
// on what an earlier one left.
TEST(ProgramWindowEntry, NewTransactionFromTheMenuTheKeysAndThePlusButtonOpensTheEditorOnANewRow)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("New Rows"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1000, 600);
    window->activateWindow();
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
    ASSERT_TRUE(processEventsUntil([&] {
        auto* page = ProgramWindowEntryPage(main);
        return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
    }));
    ORVPrimaryAccountViewController* page = ProgramWindowEntryPage(main);
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const auto& controller = page->registerTable()->tableController();
    ASSERT_TRUE(controller);
    QMenu* transactionMenu = ProgramWindowEntryMenu(window, QStringLiteral("Transaction"));
    ASSERT_TRUE(transactionMenu);

    enum class Route {
        Menu,
        Shortcut,
        PlusButton,
        TypeSubmenu
    };
    // The names serve only the failure messages; the route chooses the branch below.
    const struct {
        const char* name;
        Route route;
    } routes[] = {{"Transaction > New Transaction", Route::Menu},
                  {"Ctrl+T", Route::Shortcut},
                  {"the register bar's + button", Route::PlusButton},
                  {"Transaction > New Transaction of Type > Deposit", Route::TypeSubmenu}};
    for (const auto& item : routes) {
        // All routes share the assertions after the switch, so the trace adds the route's name to
        // a failure there.
        SCOPED_TRACE(item.name);
        // An editor left open by the previous pass would make the check for an opened editor
        // succeed without the route having done anything.
        ASSERT_FALSE(controller->isEditingTransaction());
        switch (item.route) {
        case Route::Menu: {
            // The menu is never popped up, so its signal is sent by hand to let the menu prepare
            // its commands. The command is triggered after the hiding signal, so whatever the menu
            // does on closing must leave the command usable.
            emit transactionMenu->aboutToShow();
            // value() gives null for a missing entry, where at() would require the entry to exist.
            QAction* command = transactionMenu->actions().value(0);
            ASSERT_TRUE(command && command->isEnabled());
            emit transactionMenu->aboutToHide();
            command->trigger();
            break;
        }
        case Route::Shortcut: {
            // A key press to the window as a user makes it, on whatever has the keyboard.
            window->activateWindow();
            // A window shortcut is delivered only in the active window, and activation can take
            // some turns of the event loop.
            ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == window; }));
            // With no focused widget, the key press goes to the window itself.
            QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(focus, Qt::Key_T, Qt::ControlModifier);
            break;
        }
        case Route::PlusButton: {
            // Found by its object name anywhere below the window, so that name has to stay as it
            // is for this route to work.
            auto* plus = window->findChild<QPushButton*>(QStringLiteral("new-transaction"));
            ASSERT_TRUE(plus) << "the register bar has its + button";
            EXPECT_TRUE(plus->isVisible());
            QTest::mouseClick(plus, Qt::LeftButton);
            break;
        }
        case Route::TypeSubmenu: {
            emit transactionMenu->aboutToShow();
            // The submenu has to be the second entry of the menu. A missing entry, or one without
            // a submenu, gives null and fails the next line.
            QMenu* types = transactionMenu->actions().value(1) ? transactionMenu->actions().value(1)->menu() : nullptr;
            ASSERT_TRUE(types);
            QStringList names;
            QAction* deposit = nullptr;
            // Runs through all the types without stopping at Deposit, so the list is complete for
            // the check on Withdrawal and for the messages.
            for (QAction* type : types->actions()) {
                names << type->text();
                if (type->text() == QStringLiteral("Deposit"))
                    deposit = type;
            }
            EXPECT_TRUE(names.contains(QStringLiteral("Withdrawal"))) << names.join(u',').toStdString();
            ASSERT_TRUE(deposit && deposit->isEnabled()) << names.join(u',').toStdString();
            emit transactionMenu->aboutToHide();
            deposit->trigger();
            break;
        }
        }
        ASSERT_TRUE(processEventsUntil([&] { return controller->isEditingTransaction(); })) << "the editor opens";
        // Tells a new row from an existing one that was merely opened for editing.
        EXPECT_TRUE(controller->editingInsertedLineItem()) << "on a new row";
        // Fetched again in every pass, since the editor of the pass before has been discarded.
        const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller->transactionEditorPrimitive());
        ORVTransactionEditorView* editor = primitive ? primitive->editorView() : nullptr;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(processEventsUntil([&] { return editor->isVisible(); }));
        // Only the submenu chooses a type beforehand, so the type field is checked for this route
        // alone.
        if (item.route == Route::TypeSubmenu) {
            EXPECT_EQ(editor->typeField()->currentText(), QStringLiteral("Deposit"));
        }
        if (item.route == Route::PlusButton)
            apptest::renderWidget(window, QStringLiteral("AccountViews/program-window-new-transaction"));
        // Discarded and not saved, so the book stays as it was. The wait lets the next pass begin
        // with no editor open.
        controller->discardEditing();
        ASSERT_TRUE(processEventsUntil([&] { return !controller->isEditingTransaction(); }));
    }
}
