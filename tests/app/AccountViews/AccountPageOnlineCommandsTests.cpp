// The account page's commands on the account's online connection, from its action menu ("Account"
// in the page's bar) in the program window: Download Transactions asks the document's refresh for
// this account alone, under a progress item of the window's status area, and Account Status opens
// the connection assistant on the account's status; both are off for an account without an online
// connection.
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The program window on the source-list book, whose checking account downloads over OFX.
struct OnlineCommandsWindow {
    // Everything below is borrowed from this harness: its controller opens the document, and the
    // page controllers hang from that document's window. Pointers taken from the struct should not
    // be used after it goes out of scope.
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainViewController* main = nullptr;
    // Filled by open() from the account's name and compared later with the IDs in the download
    // request. It stays empty when the book holds no active account of that name, which makes
    // open() report failure.
    QString checkingID;

    // Sets up the window in an order the steps depend on: the document first, then its main view,
    // then the assistant maker, and last the online connection. A failed step returns false
    // instead of asserting, so the caller has to stop there; `main` may still be null, and show()
    // and page() use it unchecked.
    bool open()
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Online"));
        orv::Error error;
        if (package.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(package, true, &error))
            return false;
        // Exactly one document must be open, so that first() below can only be the package just
        // made.
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        // The cast gives null when the window's document view is of another kind, which is caught
        // here before show() reaches for the sidebar.
        main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        if (!main)
            return false;
        auto* windowController = AppHarness::mainWindowController(document);
        windowController->window()->resize(1100, 700);
        // The connection assistant as the program's factory makes it (the tests' process has no
        // application factory of its own).
        windowController->setAssistantSessionMaker([this](const ORVDocumentWindowController::AssistantRequest& request) {
            // The maker captures `this` and reads `document` when the assistant is asked for, not
            // when it is set. The struct must therefore stay where it is after open(); the tests
            // keep it as a local and never copy it.
            return ORVAssistantSessionFactory::applicationOrFallback().sessionForAccountConnectionStatus(
                request.arguments.value(QStringLiteral("primaryAccountID")).toString(), document, request.context);
        });
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        bool committed = false;
        // The call returns only after the block has run, so the block may write `committed` and
        // `checkingID` by reference and both can be read right after it.
        context->performBlockAndWait([&] {
            // The loop does not stop at the first match: with two active accounts of the same
            // name, the last one's ID would be kept. The connection is inserted under that ID, so
            // the search has to come first.
            for (const auto& account : context->orderedActiveSourceAccounts())
                if (account->name() == SourceListBook::checking)
                    checkingID = account->uniqueID();
            (void)importContextExtension(*context)->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                checkingID, 1, QStringLiteral("1234"), QStringLiteral("021000021"), 1, {}, {}, {}, QStringLiteral("bank"), QString());
            committed = context->commitChanges();
        });
        // The insert's own result is dropped above, so success rests on two facts: the context
        // committed, and the checking account was found. An empty ID fails here even if the commit
        // went through.
        return committed && !checkingID.isEmpty();
    }
    // Looks the page up afresh at each call, because choosing another sidebar row can put another
    // controller in the pane. The result is null without panes, and also when the selected item's
    // controller is not an account page.
    ORVPrimaryAccountViewController* page() const
    {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr
                               : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
    }
    // The page of the account row titled so, once it has read its account.
    ORVPrimaryAccountViewController* show(const QString& title)
    {
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // The sidebar's rows may come only once events have run, so this waits for the row.
        // Without the wait an invalid index could be made current, which in Qt clears the current
        // row instead of choosing one.
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), title).isValid(); }))
            return nullptr;
        // The index is searched again rather than kept from the wait, since a model index is only
        // good until the model changes.
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), title));
        (void)processEventsUntil([&] { return page() && page()->isViewLoaded() && page()->header().accountName == title; });
        // The wait's result is ignored, so the condition is tested once more and a timeout gives
        // null. Comparing the title matters when pages follow each other: after checking, a
        // request for savings may still find the checking page in the pane, and its header name
        // tells the two apart.
        return page() && page()->header().accountName == title ? page() : nullptr;
    }
};

// Finds an item by the action name stored in its property, so the visible title may change freely.
// Only the menu's own items are searched, not those of submenus; null means no item carries that
// action.
QAction* onlineCommandsItem(QMenu* menu, const QString& action)
{
    for (QAction* item : menu->actions())
        if (item->property(ORVMActionRouter::actionPropertyName).toString() == action)
            return item;
    return nullptr;
}

// Runs a connected and an unconnected account through the same window, one after the other, so the
// second pass also shows that the commands follow the page now chosen.
TEST(AccountPageOnlineCommands, DownloadAndStatusAreOnlyOnForAnAccountWithAnOnlineConnection)
{
    namespace A = ORVAccountViewsActions;
    OnlineCommandsWindow window;
    ASSERT_TRUE(window.open());
    struct Case {
        QString account;
        bool connected;
    };
    for (const Case& each : {Case{SourceListBook::checking, true}, Case{SourceListBook::savings, false}}) {
        SCOPED_TRACE(each.account.toStdString());
        // The page and its menu are fetched anew in each pass; pointers from the pass before
        // belong to the other account's page.
        ORVPrimaryAccountViewController* page = window.show(each.account);
        ASSERT_TRUE(page);
        QMenu* menu = page->accountActionMenu();
        ASSERT_TRUE(menu);
        ASSERT_EQ(page->leadingBarItems().size(), 1) << "the page's bar holds its action menu";
        // Emitting the signal by hand runs whatever the menu does before opening, so the items are
        // read in the state a user would find, without putting the menu on screen.
        emit menu->aboutToShow();
        for (const QString& action : {A::downloadTransactions, A::showAccountStatus}) {
            QAction* item = onlineCommandsItem(menu, action);
            ASSERT_TRUE(item) << action.toStdString();
            EXPECT_EQ(item->isEnabled(), each.connected) << action.toStdString();
            // Asks the router directly with the page as target, beside the item's own state. The
            // two must agree: for savings both are false, for checking both are true.
            EXPECT_EQ(ORVMActionRouter::validateAction(action, nullptr, page), each.connected) << action.toStdString();
        }
        // Checked in both passes, so a menu that simply turned everything off for savings would
        // fail here.
        EXPECT_TRUE(onlineCommandsItem(menu, A::adjustAccountBalance)->isEnabled()) << "the account's other commands stay on";
        if (each.connected) {
            // popup() takes global coordinates and returns at once, unlike exec(), so the test can
            // go on to wait for the menu, draw it and hide it again before the next account is
            // chosen.
            menu->popup(page->view()->mapToGlobal(QPoint(20, 20)));
            ASSERT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
            apptest::renderWidget(menu, QStringLiteral("AccountViews/account-page-action-menu"));
            menu->hide();
        }
    }
}

// Puts a recording factory in place of the document's refresh operations and triggers the menu
// item twice: once with the factory's default outcome, once with a scripted error. The same window
// and item serve both runs.
TEST(AccountPageOnlineCommands, DownloadTransactionsDownloadsThatAccountAloneUnderAProgressItem)
{
    OnlineCommandsWindow window;
    ASSERT_TRUE(window.open());
    const auto factory = std::make_shared<refreshtest::Factory>();
    // Has to be in place before the item is triggered, since the request is looked for in this
    // factory's lists.
    window.document->refresher().setRefreshOperationFactory(factory);
    ORVPrimaryAccountViewController* page = window.show(SourceListBook::checking);
    ASSERT_TRUE(page);
    QMenu* menu = page->accountActionMenu();
    emit menu->aboutToShow();
    QAction* download = onlineCommandsItem(menu, ORVAccountViewsActions::downloadTransactions);
    // Triggering a disabled action does nothing in Qt, so without this check a disabled item would
    // show up later as a missing request.
    ASSERT_TRUE(download && download->isEnabled());
    bool shownInStatusArea = false;
    // The progress item is gone again by the end of the download, so its presence is sampled
    // inside the factory's hook, while the operation is being prepared, and kept in a local for
    // the check below.
    factory->prepare = [&](refreshtest::Operation&) {
        shownInStatusArea = !window.document->progressIndicator()->progressItems().isEmpty();
    };
    download->trigger();
    // No events are processed between the trigger and this line, so the refresh has to ask the
    // factory for its operation before trigger() returns. The work itself comes later, which is
    // why the log is waited for.
    ASSERT_EQ(factory->ofxRequests.size(), 1) << "the document's download started";
    EXPECT_EQ(factory->ofxRequests.first().primaryAccountIDs, QStringList{window.checkingID}) << "for that account only";
    EXPECT_TRUE(factory->directAccessRequests.isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return factory->log->entries().contains(QStringLiteral("ofx")); })) << "on the input queue";
    EXPECT_TRUE(processEventsUntil([&] { return window.document->progressIndicator()->progressItems().isEmpty(); }))
        << "the progress item goes when the download ended";
    EXPECT_TRUE(shownInStatusArea) << "while it ran, the window's status area showed it";
    // Joins the harness's alerts and errors anew at each call. The text is empty as long as
    // neither list has an entry, so one expression serves for the silent first run and for the
    // refused second one.
    const auto said = [&] { return (window.shell.presenter->alerts + window.shell.presenter->errors).join(QLatin1Char('\n')); };
    EXPECT_TRUE(said().isEmpty()) << said().toStdString();

    // A download the bank refuses is said in words on the window.
    refreshtest::Script refused;
    refused.accountIDs = std::nullopt;
    refused.error = orv::Error::make(QStringLiteral("ORVCOFXServiceErrorDomain"), 15500, QStringLiteral("The bank refused the sign-on."));
    // Stored under the same name the log uses for the operation, and only after the first download
    // ended, so that run is untouched by the error.
    factory->scripts[QStringLiteral("ofx")] = refused;
    download->trigger();
    // Waits for any message at all and checks the wording afterwards, so a different message
    // appears in the failure's output instead of ending as a bare timeout.
    ASSERT_TRUE(processEventsUntil([&] { return !said().isEmpty(); }));
    EXPECT_TRUE(said().contains(QStringLiteral("The bank refused the sign-on."))) << said().toStdString();
    // The hook refers to locals of this test, so the document's refresher lets go of the factory
    // while they still exist.
    window.document->refresher().setRefreshOperationFactory(nullptr);
}

TEST(AccountPageOnlineCommands, AccountStatusOpensTheConnectionAssistantOnTheAccountsStatus)
{
    OnlineCommandsWindow window;
    ASSERT_TRUE(window.open());
    ORVPrimaryAccountViewController* page = window.show(SourceListBook::checking);
    ASSERT_TRUE(page);
    QMenu* menu = page->accountActionMenu();
    emit menu->aboutToShow();
    QAction* status = onlineCommandsItem(menu, ORVAccountViewsActions::showAccountStatus);
    ASSERT_TRUE(status && status->isEnabled());
    // The trigger has to return while the sheet is still open; the search below runs only after
    // it.
    status->trigger();
    // The assistant's sheet over the window, on its status screen.
    QDialog* sheet = nullptr;
    // The test holds no pointer to the assistant, so it searches the application's top-level
    // windows. Dialog and label must both be visible: a label on a step that is not showing does
    // not count, and so the match means that the status screen itself is in view.
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->isVisible() && label->text().contains(QStringLiteral("This account is connected")))
                        sheet = dialog;
        return sheet != nullptr;
    })) << "the connection assistant shows the account's status";
    apptest::renderWidget(sheet, QStringLiteral("AccountViews/account-page-account-status"));
    // Dismisses the sheet without completing the assistant, before the window under it is torn
    // down.
    sheet->reject();
}

// The built program on a package whose checking account downloads over OFX: its page's bar leads
// with "Account", and Account Status brings the connection assistant over the window.
TEST(AccountPageOnlineCommands, TheProgramShowsTheAccountsStatusFromItsPage)
{
    QTemporaryDir folder;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Connected.tallora"),
        [](ORVCAccountingContext& context, orv::Error* failure) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto checking =
                ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false,
                                                                   usd, QString(), context.managedObjectContext(), failure);
            // The lambda's answer decides whether the package is made: a missing account skips the
            // insert through the short circuit, and a missing connection makes the whole
            // expression false.
            return checking
                && importContextExtension(context)->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                    checking->uniqueID(), 1, QStringLiteral("1234"), QStringLiteral("021000021"), 1, {}, {}, {}, QStringLiteral("bank"),
                    QString());
        },
        &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    // The started program inherits this variable. It holds one entry per line: first the account
    // status action, then the wait for a sheet, so that the snapshot is taken with the assistant
    // open.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable,
            (ORVAccountViewsActions::showAccountStatus + QStringLiteral("\nwait:sheet")).toUtf8());
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("program-account-status"),
                                                                     {package.toLocalFile()}, QStringLiteral("Checking"));
    // Removed straight after the run and before the first assertion, because a failed ASSERT
    // leaves the test and the command would reach programs started by later tests.
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Looks for the program's two complaints, an action that found no taker and a sheet that never
    // appeared, as well as the exit code, so a failure here tells which step went wrong.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("no sheet came"))) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("This account is connected"))) << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/AccountViews"), QStringLiteral("program-account-status")));
}

} // namespace
