// The account page opens its sheets: Reconcile makes the next statement and shows the statement
// sheet, Adjust Balance the adjust-balance sheet; what they save reaches the document, and what
// they drop does not. In the program window a statement is reconciled end to end and found again
// after the document is reopened.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "AccountViews/Presenters/ORVStatementEditorSession.h"
#include "Shell/Public/ORVConfirmationAlert.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/Calendar.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The account page of the checking account over a small book with a statement of February: pay
// on 2 March, groceries on 3 March.
struct SheetsPage {
    // Declared first because members are initialised in declaration order: the book reference and
    // the page pointer below are both read out of the finished window. They refer into it and are
    // of no use after it is gone.
    accountpagetest::PageWindow window;
    reporttest::Book& book = window.book;
    ORVPrimaryAccountViewController* page = window.page;

    SheetsPage()
    {
        // The duration is set on the class and not on one sheet, so it applies to sheets of later
        // tests too; the destructor puts 300 back. At zero the tests need not wait for an
        // animation.
        ORVStatementEditorWindowController::setAnimationDuration(0);
        // The two amounts leave the account at 1000 - 400 = 600, the figure the tests expect as
        // the ending balance of the next statement and as the current balance in the adjust sheet.
        book.book(book.checking, book.salary, "1000", accountpagetest::day(3, 2), QStringLiteral("Salary"));
        book.book(book.checking, book.groceries, "-400", accountpagetest::day(3, 3), QStringLiteral("Market"));
        // The statement's end is given as 1 March, the very day the next one is expected to start.
        // Its ending balance of 75 is set by hand and differs from the 600 the entries add up to,
        // so a test can tell which of the two a proposed balance came from.
        book.perform([&] {
            const auto february = ORVCAccountingStatement::insertNewStatementForAccount(
                std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking), reporttest::monthStart(2),
                reporttest::monthStart(3), QString(), book.moc());
            EXPECT_TRUE(february && february->setEndingBalance(accountpagetest::dec("75")));
        });
        // Saved before the page is shown, so that the entries and the February statement are
        // already in the stored state the tests count from. The checks in this constructor are
        // EXPECT because the fatal ASSERT forms return from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(book.save());
        EXPECT_TRUE(window.show(window.itemFor(book.checking)));
    }
    // Runs also when an ASSERT ends a test early, so the next test finds the duration at 300
    // again.
    ~SheetsPage() { ORVStatementEditorWindowController::setAnimationDuration(300); }
    // Runs the block on a new read-only context of the document's engine with the checking account.
    void readStored(const std::function<void(const std::shared_ptr<ORVCAccountingPrimaryAccount>&)>& block)
    {
        // A fresh context for each call does not share the objects the page and its sheets are
        // editing, so the block sees what was committed. The account is looked up by its ID
        // because model objects belong to their own context.
        const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        // Waits until the block has run: blocks may capture the test's locals by reference, and
        // what they store there is ready when readStored returns.
        context->performBlockAndWait([&] { block(context->primaryAccountForId(book.checkingID)); });
    }
};

TEST(AccountPageSheets, ReconcileStartsTheNextStatementWhereTheLastOneEnded)
{
    SheetsPage fixture;
    // The page's "Reconcile" bar item, as a person chooses it.
    // The bar holds "+" (New Transaction) and Reconcile, the last.
    const auto barItems = fixture.page->trailingBarItems();
    ASSERT_EQ(barItems.size(), 2);
    ASSERT_FALSE(barItems.last()->menuItems().isEmpty());
    barItems.last()->menuItems().first()->trigger();
    ORVStatementEditorWindowController* sheet = fixture.page->statementSheet();
    ASSERT_TRUE(sheet);
    // The controller is there as soon as the action has run, but the window comes up through the
    // event loop, hence the wait.
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    // A reference into the sheet: session must not be touched once save() has let the sheet go.
    auto& session = *sheet->session();
    // The session's statement lives in its own editing context, so its values are read inside that
    // context's block.
    session.editingContext()->performBlockAndWait([&] {
        // The February statement ended on 1 March with 75, and both carry over as start date and
        // beginning balance. The ending balance comes from the entries instead: 1000 - 400 = 600,
        // with the 75 left out.
        EXPECT_EQ(session.startDate(), reporttest::monthStart(3));
        EXPECT_EQ(session.beginningBalance(), accountpagetest::dec("75"));
        EXPECT_EQ(session.endingBalance(), accountpagetest::dec("600")); // the balance at the end of the month
    });
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVAccountViewsActions::makeNewStatement, nullptr, fixture.page))
        << "one sheet at a time";
    sheet->beginReconcile();
    // Beginning balance 75 plus the two rows (1000 - 400) gives 675 against an ending balance of
    // 600. The 75 between them is why save() asks a question before it closes the sheet.
    ASSERT_TRUE(sheet->toggleReconciledStatementForLineItems(session.lineItems()));
    // What is checked off does not reach the ending balance: the statement is left unfinished.
    const auto shownBefore = ORVMSheetPresenter::setShared(fixture.window.services.presenter);
    // setShared hands back the presenter it replaces. The guard puts that one back however the
    // test ends, and it runs before the fixture, declared earlier, is destroyed.
    const auto restore = qScopeGuard([&] { ORVMSheetPresenter::setShared(shownBefore); });
    // The answer has to be queued before save(), since the scripted presenter replies when the
    // alert is presented. With the second button the unfinished statement is kept, as the stored
    // count of two shows.
    fixture.window.services.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    sheet->save();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page->statementSheet(); }));
    // Committed to the document: two statements, the new one holding both line items.
    fixture.readStored([&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& checking) {
        const auto statements = orderedStatements(*checking);
        // Inside a lambda ASSERT leaves just the lambda, which is enough here: it keeps last()
        // from being called on an empty list.
        ASSERT_EQ(statements.size(), 2);
        EXPECT_EQ(statements.last()->lineItems().size(), 2);
        EXPECT_EQ(statements.last()->startDate(), reporttest::monthStart(3));
    });
    EXPECT_TRUE(fixture.window.services.presenter->errors.isEmpty());
}

// The module hands the account page's statement sheets the document's transaction delete sheet.
TEST(AccountPageSheets, TheModuleConfirmsDeletionsWithTheDocumentsSheet)
{
    // Answers the document's confirmation with its first button and keeps its message.
    struct ConfirmingPresenter : apptest::ScriptedPresenter {
        QStringList asked;
        void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
        {
            // Sheets of other kinds go on to the scripted presenter. The completion is moved away
            // there, so that branch has to return before the code below copies it.
            auto* alert = qobject_cast<ORVConfirmationAlert*>(sheet);
            if (!alert) {
                ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
                return;
            }
            asked << alert->messageText();
            // Connected before done(), because done() emits finished at once and a later
            // connection would miss it, leaving the caller without an answer. The single-shot
            // connection calls the completion one time at most.
            QObject::connect(
                alert, &QDialog::finished, alert, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
            alert->done(NSAlertFirstButtonReturn);
        }
    };
    SheetsPage fixture;
    const auto confirming = std::make_shared<ConfirmingPresenter>();
    // The confirming presenter becomes the shared one, while the environment below gets the
    // fixture's scripted presenter. A message in asked therefore shows that the question went
    // through the shared presenter.
    const auto shown = ORVMSheetPresenter::setShared(confirming);
    const ORVCAccountingLineItemRef pasta =
        fixture.book.book(fixture.book.checking, fixture.book.groceries, "-12", accountpagetest::day(3, 4), QStringLiteral("Pasta"));
    ASSERT_TRUE(fixture.book.save());
    const QString pastaID = fixture.window.uniqueID(pasta);
    // The fixture's constructor has already registered the module once. Emptying the confirmation
    // first means that the one read back below was set by the registration in this test.
    ORVPrimaryAccountViewController::setTransactionDeleteConfirmation({});
    ORVApplicationEnvironment environment = apptest::testEnvironment(fixture.window.services.presenter);
    ORVAccountViewsModule::registerModule(environment);
    const ORVTransactionDeleteConfirmation confirmation = ORVPrimaryAccountViewController::transactionDeleteConfirmation();
    ASSERT_TRUE(confirmation);
    // Stays empty until the callback runs, so "not answered yet" is distinct from an answer of two
    // false values.
    std::optional<std::pair<bool, bool>> answer;
    confirmation(fixture.page->view(), {pastaID}, -1, fixture.book.context, [&](bool cancelled, bool wholeTransactions) {
        answer = {cancelled, wholeTransactions};
    });
    // EXPECT and not ASSERT, so that the shared presenter is put back on the next line even when
    // no answer arrives; the ASSERT after it then ends the test.
    EXPECT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    ORVMSheetPresenter::setShared(shown);
    ASSERT_TRUE(answer.has_value());
    // The first button means not cancelled, and whole transactions to be deleted.
    EXPECT_EQ(*answer, std::make_pair(false, true));
    ASSERT_EQ(confirming->asked.size(), 1);
    EXPECT_TRUE(confirming->asked.first().contains(QStringLiteral("delete this transaction"))) << confirming->asked.first().toStdString();
}

TEST(AccountPageSheets, ACancelledStatementSheetLeavesNoStatement)
{
    SheetsPage fixture;
    ASSERT_TRUE(fixture.page->makeNewStatement());
    fixture.page->statementSheet()->cancel();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page->statementSheet(); }));
    // The one statement left is the fixture's February; a new statement that had slipped through
    // would make two.
    fixture.readStored(
        [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& checking) { EXPECT_EQ(orderedStatements(*checking).size(), 1); });
}

TEST(AccountPageSheets, AdjustBalanceCommitsOnDoneOnly)
{
    SheetsPage fixture;
    // The number of line items is taken from the store and later compared, so the test does not
    // depend on how many the fixture books.
    qsizetype before = 0;
    fixture.readStored([&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& checking) { before = orderedLineItems(*checking).size(); });
    // The first sheet is opened through the action router, the second by calling the page
    // directly, which covers both ways in.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::adjustAccountBalance, fixture.page));
    auto* sheet = fixture.page->adjustBalanceController();
    ASSERT_TRUE(sheet);
    sheet->cancelButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page->adjustBalanceController(); }));
    fixture.readStored(
        [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& checking) { EXPECT_EQ(orderedLineItems(*checking).size(), before); });

    ASSERT_TRUE(fixture.page->adjustAccountBalance());
    // Fetched anew, since the page dropped the first controller when it was cancelled.
    sheet = fixture.page->adjustBalanceController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->currentBalance(), accountpagetest::dec("600"));
    // From 600 to 650 the sheet has to book one entry of 50, hence one line item more than before.
    sheet->adjustedBalanceField()->setText(QStringLiteral("650"));
    sheet->doneButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page->adjustBalanceController(); }));
    fixture.readStored([&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& checking) {
        EXPECT_EQ(orderedLineItems(*checking).size(), before + 1);
        // Asking for the balance in the distant future counts the adjusting entry whatever date it
        // was given.
        EXPECT_EQ(balanceByDate(*checking, orv::Date::distantFuture()), accountpagetest::dec("650"));
    });
}

// ---- The program window ----

ORVPrimaryAccountViewController* AccountPageSheetsPage(ORVDocumentMainViewController* main)
{
    // Null while there is no pane, or while the pane shows a page of another kind, so the test can
    // poll this until the account page is up.
    const auto panes = main->contentViewController()->panes();
    return panes.isEmpty() ? nullptr
                           : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
}

TEST(AccountPageSheets, AStatementReconciledInTheProgramWindowIsThereAfterReopening)
{
    AppHarness shell;
    ORVStatementEditorWindowController::setAnimationDuration(0);
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Reconcile"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1100, 700);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // The sidebar fills after the document has opened. The row is looked up again for the
    // selection, because a model index should not be kept while the model may still change.
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
    // The page appears before its rows do. The chain stops at the first part that is still
    // missing, so it can be polled from the start.
    ASSERT_TRUE(processEventsUntil([&] {
        auto* page = AccountPageSheetsPage(main);
        return page && page->registerTable() && page->registerTable()->numberOfLineItems() > 0;
    }));
    ORVPrimaryAccountViewController* page = AccountPageSheetsPage(main);
    // The page's "Reconcile" bar item.
    const auto barItems = page->trailingBarItems();
    ASSERT_EQ(barItems.size(), 2);
    ASSERT_FALSE(barItems.first()->menuItems().isEmpty());
    EXPECT_EQ(barItems.first()->menuItems().first()->text(), QStringLiteral("New Transaction"));
    ASSERT_FALSE(barItems.last()->menuItems().isEmpty());
    EXPECT_EQ(barItems.last()->menuItems().first()->text(), QStringLiteral("Reconcile"));
    barItems.last()->menuItems().first()->trigger();
    ORVStatementEditorWindowController* sheet = page->statementSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    // The details: this month's balances as the page proposes them; then every row checked off.
    sheet->beginningBalanceField()->setText(QStringLiteral("0"));
    sheet->endingBalanceField()->setText(QStringLiteral("0"));
    // Every transaction of the book belongs to the period: start it early.
    sheet->startDateField()->setText(QStringLiteral("1/1/00"));
    // The first click on this button leads from the details to the full view with the line items;
    // the second click further down finishes the statement.
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet->isShowingFullView());
    // A copy, because its size is compared with the stored statement after the sheet and its
    // document are gone.
    const auto listed = sheet->session()->lineItems();
    ASSERT_FALSE(listed.isEmpty());
    ASSERT_TRUE(sheet->toggleReconciledStatementForLineItems(listed));
    // Read while the ending balance is still 0 and the rows are checked off, so that it must
    // change once the real total is entered.
    const QString missing = sheet->totalText(QStringLiteral("missingAmountField"));
    sheet->endingBalanceField()->setText(sheet->session()->amountText(sheet->session()->totalInStatement()));
    // Setting the text in code does not emit editingFinished as a person's Return or leaving the
    // field does, so it is emitted by hand for the sheet to take the new value.
    emit sheet->endingBalanceField()->editingFinished();
    EXPECT_NE(sheet->totalText(QStringLiteral("missingAmountField")), missing);
    EXPECT_TRUE(sheet->session()->difference().isZero());
    // Layout and posted events are finished first, or the picture could show the sheet with its
    // earlier totals.
    sheet->rootLayoutView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(sheet, QStringLiteral("AccountViews/program-window-statement-sheet"));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !page->statementSheet(); }));

    window->close();
    // The document must have left the controller before the same package is opened again, so that
    // the checks below read what was written and not the document still in memory. The window,
    // page and sheet pointers from above are stale from here on.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* reopened = shell.controller().documents().first();
    const auto context = reopened->accountingEngine()->mainQueueContext();
    const auto checking = context->primaryAccountForName(SourceListBook::checking);
    ASSERT_TRUE(checking);
    const auto statements = orderedStatements(*checking);
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements.first()->lineItems().size(), listed.size());
    EXPECT_TRUE(statements.first()->balanced());
    // The period was started early and each listed row checked off, so nothing may be left over.
    EXPECT_TRUE(orderedUnreconciledLineItems(*checking).isEmpty());
    // This test does without the SheetsPage fixture and so sets the duration back itself.
    ORVStatementEditorWindowController::setAnimationDuration(300);
}

} // namespace
