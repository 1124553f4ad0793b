// The register's Save and a sheet's Save in the program window go through the document's write
// bracket: a saved edit is one step of the document's undo manager, and a commit the store refuses
// is shown to the user with the store's reason. The same holds for the scheduled transaction the
// register makes from a row once its assistant finishes.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/UndoManager.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The checking account's register in the program window; `openEditor` opens its first row in the
// editor and types a new payee.
struct ProgramWindowRegisterSave {
    // Declared first and so destroyed last; document, page and editor below are plain pointers
    // into what this shell opened, and the fixture does not delete them.
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVPrimaryAccountViewController* page = nullptr;
    ORVTransactionEditorView* editor = nullptr;
    // Filled by open(), not by openPage(); storedTitle() looks for this ID, so it has nothing to
    // find before the editor is open.
    QString editedID;
    QString editedTitle; // as stored before the edit

    // Returns false at the first step that does not come about, so a test asserts on it and stops
    // before touching a null page. The steps depend on each other: the document gives the sidebar,
    // the sidebar's selection gives the page, and the page gives the register.
    bool openPage()
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Saving"));
        orv::Error error;
        if (package.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(package, true, &error))
            return false;
        // Exactly one document must be open, otherwise first() below might not be the one just
        // opened.
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        if (!main)
            return false;
        // A fixed size gives the register a known area to lay its rows in; tests later turn row
        // frames into click positions.
        AppHarness::mainWindowController(document)->window()->resize(1000, 600);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // Waits for the row by its title, since only a valid index can be made the current one
        // below.
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }))
            return false;
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
        // Evaluated anew on each poll: the pane or its controller may not be there yet, and the
        // cast gives null while a page of another kind is shown.
        const auto shownPage = [main]() -> ORVPrimaryAccountViewController* {
            const auto panes = main->contentViewController()->panes();
            return panes.isEmpty() ? nullptr
                                   : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
        };
        // Each check guards the pointer used by the next. The last one waits for rows and not just
        // for a table, because the tests work on row 0.
        if (!processEventsUntil([&] {
                auto* shown = shownPage();
                return shown && shown->registerTable() && shown->registerTable()->table()
                    && shown->registerTable()->numberOfLineItems() > 0;
            }))
            return false;
        page = shownPage();
        // Brings the row frames up to date before a test asks for the frame of row 0 and clicks
        // there.
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return true;
    }
    // Goes on from openPage() to a state where the new payee is typed but not saved; save() is
    // left to the test, which may first clear the undo manager or plant a refusal.
    bool open()
    {
        if (!openPage())
            return false;
        ORVMLayoutTablePrimitive* table = page->registerTable()->table().get();
        const QPoint firstRow = table->frameForRowIndex(0).toQRectF().center().toPoint();
        // The single click selects the row, the double click at the same point then opens it in
        // the editor.
        QTest::mouseClick(table->tableView(), Qt::LeftButton, {}, firstRow);
        apptest::doubleClick(table->tableView(), firstRow);
        // The cast gives null when no transaction editor was made, which leaves editor null and
        // ends open() with false below.
        const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller()->transactionEditorPrimitive());
        editor = primitive ? primitive->editorView() : nullptr;
        // Focus in the payee field is the sign that the editor has finished opening; typing starts
        // only after that.
        if (!editor || !processEventsUntil([&] { return editor->isVisible() && editor->payeeField()->hasFocus(); }))
            return false;
        // Must come before storedTitle(), which searches for the line item by this ID.
        editedID = controller()->editingLineItemID();
        // Read while the store still holds the old payee; the tests compare with it after an undo
        // and after a refused commit.
        editedTitle = storedTitle();
        // With everything selected the typed text replaces the old payee instead of being added to
        // it.
        editor->payeeField()->selectAll();
        QTest::keyClicks(editor->payeeField(), QStringLiteral("Harbour Fish Market"));
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // An empty ID would mean that the editor is not on a line item that storedTitle() can find
        // again.
        return !editedID.isEmpty();
    }
    // Follows page without a check, so it may be called only after openPage() has returned true.
    const std::shared_ptr<ORVLineItemTablePrimitiveController>& controller() { return page->registerTable()->tableController(); }
    // True means that the editor closed in time, not that the store took the edit; tests check
    // that with storedTitle() and the presenter's errors.
    bool save()
    {
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        return processEventsUntil([&] { return !controller()->isEditingTransaction(); });
    }
    // The stored title of the edited line item's transaction, read in a new context of the engine.
    QString storedTitle()
    {
        // Stays empty when the account, the line item or its transaction is not found, so callers
        // compare with a definite text and not just with a change.
        QString title;
        // The context that the edit was made in could show values that were never committed; a new
        // one is made on every call, which also lets tests poll this method.
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            const auto checking = context->primaryAccountForName(SourceListBook::checking);
            // A missing account gives an empty list to loop over instead of a null dereference.
            for (const auto& lineItem : checking ? orderedLineItems(*checking) : QList<ORVCAccountingLineItemRef>{})
                if (lineItem->uniqueID() == editedID && lineItem->transaction())
                    title = lineItem->transaction()->title();
        });
        return title;
    }
    // How many recurring transactions the store holds, read in a new context of the engine.
    qsizetype storedRecurringTransactions()
    {
        // Remains 0 when the context has no template extension. Tests compare with a count taken
        // earlier and so don't depend on what the sample document contains.
        qsizetype count = 0;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            if (const auto templates = templateContextExtension(*context))
                count = templates->orderedRecurringTransactions().size();
        });
        return count;
    }
};

// The register's "make a scheduled transaction" with an assistant that finishes at once.
struct ProgramWindowScheduleFinish {
    // The runner is one static setting shared by all pages, so the replacement lasts exactly as
    // long as this object. Tests put it in a block of its own around the command.
    ProgramWindowScheduleFinish()
    {
        // Runs on every construction, and a test may construct several of these, so the
        // registration has to bear being repeated.
        orvRegisterScheduleAssistant();
        ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner(
            [this](ORVPrimaryAccountViewController*, const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(int)> done) {
                // Kept so that a test can tell the assistant was really reached; done is called
                // before the runner returns, so tests look at the result directly after sending
                // the command, without waiting.
                this->session = session;
                done(ORVMAssistantSessionEndCodeFinished);
            });
    }
    // The installed function holds this object's address and must be gone before the object is.
    ~ProgramWindowScheduleFinish() { ORVPrimaryAccountViewControllerTransactionListAspect::setScheduleAssistantRunner({}); }
    std::shared_ptr<ORVMAssistantSession> session;
};

} // namespace

TEST(ProgramWindowRegisterSave, ASavedEditIsOneUndoStepOfTheDocument)
{
    ProgramWindowRegisterSave fixture;
    ASSERT_TRUE(fixture.open());
    const auto undo = fixture.document->undoManager();
    ASSERT_TRUE(undo);
    // Drops steps left from opening the document and the editor, so that canUndo() after the save
    // can only speak of the edit.
    undo->removeAllActions();
    // If the stored title were already the typed one, the checks after the save would pass without
    // any edit.
    ASSERT_NE(fixture.editedTitle, QStringLiteral("Harbour Fish Market"));
    ASSERT_TRUE(fixture.save());
    ASSERT_EQ(fixture.storedTitle(), QStringLiteral("Harbour Fish Market"));
    EXPECT_TRUE(fixture.shell.presenter->errors.isEmpty()) << fixture.shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(undo->canUndo()) << "the edit is a step of the document's undo manager";

    // One undo() has to bring the whole old title back, which is what makes the edit a single
    // step.
    undo->undo();
    EXPECT_TRUE(processEventsUntil([&] { return fixture.storedTitle() == fixture.editedTitle; })) << "the undone edit reached the store";
    undo->redo();
    EXPECT_TRUE(processEventsUntil([&] { return fixture.storedTitle() == QStringLiteral("Harbour Fish Market"); }));
}

TEST(ProgramWindowRegisterSave, ARefusedCommitIsShownWithTheStoresReason)
{
    ProgramWindowRegisterSave fixture;
    ASSERT_TRUE(fixture.open());
    {
        // The block keeps the refusal in force for the save only. The text is freely chosen and
        // serves to recognise the reason in the messages shown.
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        // The result is left unused: the test asks what is stored and shown, not whether the
        // editor closes after a refusal.
        fixture.save();
    }
    // Joined into one text, so the reason is found whichever message carries it.
    const QString shown = fixture.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    EXPECT_EQ(fixture.storedTitle(), fixture.editedTitle) << "nothing was saved";
    EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";
}

TEST(ProgramWindowRegisterSave, ASheetsSaveTheStoreRefusesIsShownWithTheStoresReason)
{
    ORVStatementEditorWindowController::setAnimationDuration(0);
    // The duration is static and would otherwise stay 0 for later tests. The guard stands before
    // the fixture, so it runs after the fixture and its sheet are gone.
    const auto restore = qScopeGuard([] { ORVStatementEditorWindowController::setAnimationDuration(300); });
    ProgramWindowRegisterSave fixture;
    ASSERT_TRUE(fixture.openPage());
    ASSERT_TRUE(fixture.page->makeNewStatement());
    ORVStatementEditorWindowController* sheet = fixture.page->statementSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    {
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        sheet->save();
        // Waited for inside the block, so the refusal holds until the sheet has closed. The page
        // lets go of the sheet although the commit failed, and the pointer is not used after this.
        ASSERT_TRUE(processEventsUntil([&] { return !fixture.page->statementSheet(); }));
    }
    const QString shown = fixture.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    EXPECT_FALSE(fixture.document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing half-written stays";
}

TEST(ProgramWindowRegisterSave, AScheduledTransactionMadeFromARowIsSavedThroughTheDocument)
{
    ProgramWindowRegisterSave fixture;
    ASSERT_TRUE(fixture.openPage());
    // value(0) gives null for an empty list, so a page without aspects fails the assertion below
    // instead of reading past the end.
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerTransactionListAspect*>(fixture.page->aspects().value(0));
    ASSERT_TRUE(aspect);
    const auto table = fixture.page->registerTable();
    const auto firstRow = table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_TRUE(firstRow);
    // The command takes its row from the register's selection, not from an argument; the same
    // selection also serves the second, refused run below.
    table->selectLineItems({firstRow}, false);
    const auto undo = fixture.document->undoManager();
    ASSERT_TRUE(undo);
    undo->removeAllActions();
    // Base for both runs: the first must give before + 1, and the refused one must leave it at
    // that.
    const qsizetype before = fixture.storedRecurringTransactions();
    {
        ProgramWindowScheduleFinish finish;
        ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, aspect));
        ASSERT_TRUE(finish.session) << "the assistant ran";
    }
    EXPECT_TRUE(fixture.shell.presenter->errors.isEmpty()) << fixture.shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fixture.storedRecurringTransactions(), before + 1) << "the finished assistant's schedule reached the store";
    EXPECT_TRUE(undo->canUndo()) << "as one step of the document's undo manager";

    // A store that refuses the commit: the reason is shown and nothing is stored.
    {
        // Declared before the refusal, so the refusal is lifted first and the runner is removed
        // after it.
        ProgramWindowScheduleFinish finish;
        apptest::StoreRefusal refusal(*fixture.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::makeScheduledTransactionFromSelection, aspect));
    }
    const QString shown = fixture.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    // Still only the schedule of the first run; the refused one added none.
    EXPECT_EQ(fixture.storedRecurringTransactions(), before + 1);
}

namespace {

// The item titled `title` of the menu, after the menu validated its items as it does on showing.
QAction* ProgramWindowShownMenuItem(QMenu* menu, const QString& title)
{
    if (!menu)
        return nullptr;
    // Sending the signal by hand lets the menu's handlers set the enabled state without a popup on
    // the screen.
    emit menu->aboutToShow();
    QAction* found = nullptr;
    // Compares the whole text, including any mnemonic sign; if several items had the title, the
    // last would be returned.
    for (QAction* item : menu->actions())
        if (item->text() == title)
            found = item;
    // Closes the pair of signals; the action returned keeps the state it was given on showing.
    emit menu->aboutToHide();
    return found;
}

// Ignores mnemonic signs, so a text such as &Transaction matches Transaction. The text is a copy,
// and removing the sign does not change the action.
QMenu* ProgramWindowMenuBarMenu(QMainWindow* window, const QString& title)
{
    for (QAction* item : window->menuBar()->actions())
        if (item->menu() && item->text().remove(QLatin1Char('&')) == title)
            return item->menu();
    return nullptr;
}

} // namespace

TEST(ProgramWindowRegisterSave, MakeScheduledTransactionIsOfferedInTheTransactionMenuAndTheRowMenu)
{
    ProgramWindowRegisterSave fixture;
    ASSERT_TRUE(fixture.openPage());
    QMainWindow* window = AppHarness::mainWindowController(fixture.document)->window();
    const auto table = fixture.page->registerTable();
    ORVMLayoutTablePrimitive* layoutTable = table->table().get();
    ASSERT_TRUE(layoutTable && layoutTable->tableView());
    const QString title = QStringLiteral("Make Scheduled Transaction…");
    // Each route is a function and not a menu pointer, because the menu is asked for again after
    // the selection has changed.
    const struct {
        const char* name;
        std::function<QMenu*()> menu;
    } routes[] = {{"Transaction menu", [&] { return ProgramWindowMenuBarMenu(window, QStringLiteral("Transaction")); }},
                  {"the register's row menu", [&] { return layoutTable->contextualMenu(); }}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        // A click on the first row selects it and gives the register the keyboard.
        QTest::mouseClick(layoutTable->tableView(), Qt::LeftButton, {}, layoutTable->frameForRowIndex(0).toQRectF().center().toPoint());
        ASSERT_EQ(table->lineItemsForMenuCommands().size(), 1);
        QAction* item = ProgramWindowShownMenuItem(route.menu(), title);
        ASSERT_TRUE(item) << "the menu offers the command";
        EXPECT_TRUE(item->isEnabled()) << "on for one saved row";
        // Read for each route: starting from n, the first route ends at n + 1, and the second then
        // has to reach n + 2.
        const qsizetype before = fixture.storedRecurringTransactions();
        {
            ProgramWindowScheduleFinish finish;
            item->trigger();
            ASSERT_TRUE(finish.session) << "the schedule assistant opened on the row";
        }
        EXPECT_EQ(fixture.storedRecurringTransactions(), before + 1);
        // Nothing selected: nothing to make a schedule from.
        table->selectLineItems({}, false);
        ASSERT_TRUE(table->lineItemsForMenuCommands().isEmpty());
        // Shown a second time, because the enabled state is worked out on showing; the command
        // must still be listed, only switched off.
        item = ProgramWindowShownMenuItem(route.menu(), title);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_TRUE(fixture.shell.presenter->errors.isEmpty()) << fixture.shell.presenter->errors.join(QLatin1Char('\n')).toStdString();
}
