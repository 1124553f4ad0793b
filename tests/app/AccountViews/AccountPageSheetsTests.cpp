// The account page opens its sheets: Reconcile makes the next statement and shows the statement
// sheet, Adjust Balance the adjust-balance sheet, Edit Account the editor popover; what they save
// reaches the document, and what they drop does not. In the program window a statement is
// reconciled end to end and found again after the document is reopened.
#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include <QAction>
#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "Shell/Public/ORVConfirmationAlert.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/TransactionEntry/RegisterTestBook.h"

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
#include "platform/Calendar.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using registertest::day;
using registertest::dec;

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The plain page of the checking account over a small book with a statement of February.
struct SheetsPage {
    registertest::Book book;
    ORVPlainAccountPageViewController page;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    std::shared_ptr<ORVCAccountingStatement> february;

    SheetsPage()
    {
        previous = ORVMSheetPresenter::setShared(presenter);
        ORVStatementEditorWindowController::setAnimationDuration(0);
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        ORVTransactionEntryEditing::installEditEntryPoint();
        book.book(book.checking, book.salary, "1000", day(2), QStringLiteral("Salary"));
        book.book(book.checking, book.rent, "-400", day(3), QStringLiteral("Rent"));
        const orv::Calendar calendar = book.context->contextCalendar();
        orv::Error error;
        february = ORVCAccountingStatement::insertNewStatementForAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking),
                                                                         calendar.startOfDay(day(1).addingTimeInterval(-86400.0 * 28)),
                                                                         calendar.startOfDay(day(1)), QString(), book.moc(), &error);
        EXPECT_TRUE(february && february->setEndingBalance(dec("75")));
        EXPECT_TRUE(book.save());
        page.setMainContext(book.context);
        page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
            std::nullopt, std::nullopt, false));
        page.view()->resize(1000, 600);
        page.view()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.view()));
    }
    ~SheetsPage()
    {
        ORVStatementEditorWindowController::setAnimationDuration(300);
        ORVMSheetPresenter::setShared(previous);
    }
    // The page's account menu command of that name, as a person chooses it.
    void choose(const QString& name)
    {
        QAction* action = page.view()->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name.toStdString();
        action->trigger();
    }
    std::shared_ptr<ORVCAccountingPrimaryAccount> checking() { return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking); }
};

TEST(AccountPageSheets, ReconcileStartsTheNextStatementWhereTheLastOneEnded)
{
    SheetsPage fixture;
    fixture.choose(QStringLiteral("reconcile"));
    ORVStatementEditorWindowController* sheet = fixture.page.statementSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    auto& session = *sheet->session();
    const orv::Calendar calendar = fixture.book.context->contextCalendar();
    EXPECT_EQ(session.startDate(), calendar.startOfDay(day(1)));
    EXPECT_EQ(session.beginningBalance(), dec("75"));
    EXPECT_EQ(session.endingBalance(), dec("600")); // the balance at the end of the month
    EXPECT_EQ(fixture.page.validateAction({ORVAccountViewsActions::makeNewStatement, nullptr}), false); // one sheet at a time
    sheet->beginReconcile();
    ASSERT_TRUE(sheet->toggleReconciledStatementForLineItems(session.lineItems()));
    sheet->save();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page.statementSheet(); }));
    // Committed to the document: two statements, the new one holding both line items.
    EXPECT_FALSE(fixture.book.context->hasChanges());
    const auto statements = orderedStatements(*fixture.checking());
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements.last()->lineItems().size(), 2);
    EXPECT_EQ(statements.last()->startDate(), calendar.startOfDay(day(1)));
}

// The module hands the statement sheet the document's transaction delete sheet.
TEST(AccountPageSheets, TheModuleConfirmsDeletionsWithTheDocumentsSheet)
{
    // Answers the document's confirmation with its first button and keeps its message.
    struct ConfirmingPresenter : apptest::ScriptedPresenter {
        QStringList asked;
        void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
        {
            auto* alert = qobject_cast<ORVConfirmationAlert*>(sheet);
            if (!alert) {
                ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
                return;
            }
            asked << alert->messageText();
            QObject::connect(alert, &QDialog::finished, alert, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
            alert->done(NSAlertFirstButtonReturn);
        }
    };
    SheetsPage fixture;
    const auto confirming = std::make_shared<ConfirmingPresenter>();
    const auto shown = ORVMSheetPresenter::setShared(confirming);
    const ORVCAccountingLineItemRef pasta =
        fixture.book.book(fixture.book.checking, fixture.book.rent, "-12", day(4), QStringLiteral("Pasta"));
    ASSERT_TRUE(fixture.book.save());
    ORVApplicationEnvironment environment = apptest::testEnvironment(fixture.presenter);
    ORVAccountViewsModule::registerModule(environment);
    const ORVTransactionDeleteConfirmation confirmation = ORVPlainAccountPageViewController::defaultTransactionDeleteConfirmation();
    ASSERT_TRUE(confirmation);
    std::optional<std::pair<bool, bool>> answer;
    confirmation(fixture.page.view(), {pasta->uniqueID()}, -1, fixture.book.context,
                 [&](bool cancelled, bool wholeTransactions) { answer = {cancelled, wholeTransactions}; });
    EXPECT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    ORVMSheetPresenter::setShared(shown);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::make_pair(false, true));
    ASSERT_EQ(confirming->asked.size(), 1);
    EXPECT_TRUE(confirming->asked.first().contains(QStringLiteral("delete this transaction"))) << confirming->asked.first().toStdString();
}

TEST(AccountPageSheets, ACancelledStatementSheetLeavesNoStatement)
{
    SheetsPage fixture;
    ASSERT_TRUE(fixture.page.makeNewStatement());
    fixture.page.statementSheet()->cancel();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page.statementSheet(); }));
    EXPECT_EQ(orderedStatements(*fixture.checking()).size(), 1);
    EXPECT_FALSE(fixture.book.context->hasChanges());
}

TEST(AccountPageSheets, AdjustBalanceCommitsOnDoneOnly)
{
    SheetsPage fixture;
    const qsizetype before = orderedLineItems(*fixture.checking()).size();
    fixture.choose(QStringLiteral("adjust-balance"));
    auto* sheet = fixture.page.adjustBalanceSheet();
    ASSERT_TRUE(sheet);
    sheet->cancel();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page.adjustBalanceSheet(); }));
    EXPECT_EQ(orderedLineItems(*fixture.checking()).size(), before);

    ASSERT_TRUE(fixture.page.adjustAccountBalance());
    sheet = fixture.page.adjustBalanceSheet();
    EXPECT_EQ(sheet->currentBalance(), dec("600"));
    sheet->adjustedBalanceField()->setText(QStringLiteral("650"));
    sheet->done();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page.adjustBalanceSheet(); }));
    EXPECT_FALSE(fixture.book.context->hasChanges());
    const auto lineItems = orderedLineItems(*fixture.checking());
    ASSERT_EQ(lineItems.size(), before + 1);
    EXPECT_EQ(balanceByDate(*fixture.checking(), orv::Date::distantFuture()), dec("650"));
}

TEST(AccountPageSheets, EditAccountShowsTheEditorBesideItsButton)
{
    SheetsPage fixture;
    fixture.choose(QStringLiteral("edit-account"));
    ORVMPopoverViewController* popover = fixture.page.accountEditorPopover();
    ASSERT_TRUE(popover);
    auto* editor = dynamic_cast<ORVPrimaryAccountEditorViewController*>(popover->contentViewController());
    ASSERT_TRUE(editor);
    editor->organizationNameField()->setText(QStringLiteral("Harbor Bank"));
    editor->organizationNameField()->setModified(true);
    editor->setEdited(true);
    EXPECT_TRUE(popover->showButtons());
    popover->selectRightButton();
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.page.accountEditorPopover(); }));
    EXPECT_FALSE(fixture.book.context->hasChanges());
    ASSERT_TRUE(fixture.checking()->organization());
    EXPECT_EQ(fixture.checking()->organization()->name(), QStringLiteral("Harbor Bank"));
}

// ---- The program window ----

ORVPrimaryAccountViewController* AccountPageSheetsPage(ORVDocumentMainViewController* main)
{
    const auto panes = main->contentViewController()->panes();
    return panes.isEmpty() ? nullptr : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
}

TEST(AccountPageSheets, AStatementReconciledInTheProgramWindowIsThereAfterReopening)
{
    AppHarness shell;
    ORVStatementEditorWindowController::setAnimationDuration(0);
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Reconcile"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1100, 700);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
    ASSERT_TRUE(processEventsUntil([&] {
        auto* page = AccountPageSheetsPage(main);
        return page && page->registerTable() && page->registerTable()->numberOfLineItems() > 0;
    }));
    ORVPrimaryAccountViewController* page = AccountPageSheetsPage(main);
    // The page's "Reconcile" bar item.
    const auto barItems = page->trailingBarItems();
    ASSERT_EQ(barItems.size(), 1);
    ASSERT_FALSE(barItems.first()->menuItems().isEmpty());
    EXPECT_EQ(barItems.first()->menuItems().first()->text(), QStringLiteral("Reconcile"));
    barItems.first()->menuItems().first()->trigger();
    ORVStatementEditorWindowController* sheet = page->statementSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    // The details: this month's balances as the page proposes them; then every row checked off.
    sheet->beginningBalanceField()->setText(QStringLiteral("0"));
    sheet->endingBalanceField()->setText(QStringLiteral("0"));
    // Every transaction of the book belongs to the period: start it early.
    sheet->startDateField()->setText(QStringLiteral("1/1/00"));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet->isShowingFullView());
    const auto listed = sheet->session()->lineItems();
    ASSERT_FALSE(listed.isEmpty());
    ASSERT_TRUE(sheet->toggleReconciledStatementForLineItems(listed));
    const QString missing = sheet->totalText(QStringLiteral("missingAmountField"));
    sheet->endingBalanceField()->setText(sheet->session()->amountText(sheet->session()->totalInStatement()));
    emit sheet->endingBalanceField()->editingFinished();
    EXPECT_NE(sheet->totalText(QStringLiteral("missingAmountField")), missing);
    EXPECT_TRUE(sheet->session()->difference().isZero());
    sheet->rootLayoutView()->updatePrimitiveLayoutIfNeeded();
    QApplication::processEvents();
    apptest::renderWidget(sheet, QStringLiteral("AccountViews/program-window-statement-sheet"));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !page->statementSheet(); }));

    window->close();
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
    EXPECT_TRUE(orderedUnreconciledLineItems(*checking).isEmpty());
    ORVStatementEditorWindowController::setAnimationDuration(300);
}

} // namespace
