// The document window's assistant commands with a fake factory and sessions ending 0 or 2: which
// maker each asks, with what context and queue; off without the assistant's resources, without a
// maker in the application's factory and while the document is locked; a new account, budget or
// report saved and shown with the list revealing it only when its assistant ran to its end, a
// failed commit presented; the new budget's close question; the import commands' files and account;
// the export's proposed file name; and the password item's title both ways.
#include "WindowFrameTestSupport.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVReportCreationDefinitions.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVReportSetupSessionMaker.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/ORVSourceListActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/UndoManager.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace apptest;
using Request = ORVDocumentWindowController::AssistantRequest;

namespace {

// These maker names are compared as whole strings with Request::maker and with the factory's
// table, so a renamed argument label in the maker has to change here as well. The factory test and
// the per-command test share the three constants.
const QString WindowCommandsTestsAccountSetupMaker =
    QStringLiteral("sessionForAccountSetupWithConfiguration:allowedClasses:inDocument:accountingContext:");
const QString WindowCommandsTestsReportSetupMaker = QStringLiteral("sessionForReportSetUp:accountingContext:");
const QString WindowCommandsTestsPaymentMaker = QStringLiteral("sessionForPaymentWithDocument:account:");

// Each name becomes a .states and a .screens file in the fixture's temporary folder. Twelve names
// are enough for the fourteen actions listed further down. No status assistant for a synced
// document is among them, and the test of the sync item relies on that: it expects the item to
// turn off once the document is bound.
const QStringList WindowCommandsTestsResources = {QStringLiteral("document-status-assistant"),
                                                  QStringLiteral("account-setup-assistant"),
                                                  QStringLiteral("account-connection-assistant"),
                                                  QStringLiteral("orv-costbasis-fixup"),
                                                  QStringLiteral("orv-budget-setup"),
                                                  QStringLiteral("report-setup"),
                                                  QStringLiteral("payment-add"),
                                                  QStringLiteral("file-import-assistant"),
                                                  QStringLiteral("confirm-reminders"),
                                                  QStringLiteral("export-assistant"),
                                                  QStringLiteral("sync-setup-assistant"),
                                                  QStringLiteral("sync-documents-assistant")};

// The budget assistant of the close-question tests: an introduction, then the categories.
const char* const WindowCommandsTestsBudgetStates = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="budget">
  <step id="budget" firststep="intro">
    <step id="intro">
      <transition value="next" stepid="categories"/>
    </step>
    <step id="categories">
      <transition value="done" end="done"/>
    </step>
  </step>
</process>
)";
// The screen ids repeat the step ids of the process above, and a navbutton's response is a
// transition value of its step: Continue sends "next", which leads from intro to categories. The
// sheet test finds its button by the text "Continue" and waits for the title "Categories", so a
// change of wording here must be made there too.
const char* const WindowCommandsTestsBudgetScreens = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="intro" title="New Budget">
    <panel inset="4:4:4:4"><label>A budget plans what you earn and spend each month.</label></panel>
    <navbutton response="next" defaultButton="YES">Continue</navbutton>
  </screen>
  <screen id="categories" title="Categories">
    <panel inset="4:4:4:4"><label>Choose the categories to plan.</label></panel>
    <navbutton response="done" defaultButton="YES">Done</navbutton>
  </screen>
</layout>
)";

// It returns void because gtest's ASSERT macros need that. A path that cannot be opened is
// recorded as a fatal failure and ends this helper, while the caller carries on. Opening for
// writing truncates an existing file, which lets the budget tests replace the fixture's empty
// files with real ones.
void WindowCommandsTestsWrite(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// An open document whose window's assistants come from the fake factory (sessions over the
// fixture resources) and end when the test says.
struct WindowCommandsTestsWindow {
    // Declared first, so it is built before the other members and destroyed after them. The
    // requests, sessions and completions gathered below belong to a document opened through this
    // shell and are released while the shell still exists.
    AppHarness shell;
    QTemporaryDir resources;
    // Null when opening failed. The constructor then returns before window is set and before the
    // fakes are installed, so a test has to assert document before it touches anything else here.
    // The struct does not delete either pointer.
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    QList<Request> requests;
    // Filled by the fake maker, so it also records sessions that the window runs in its own sheet.
    // The sheet test takes the fake runner away and finds its assistant through this list.
    QList<ORVMAssistantSessionPtr> made; // every session the fake factory made
    // Filled by the fake runner together with completions. The same index therefore names the same
    // run in both lists, as long as a test does not clear one of them alone.
    QList<ORVMAssistantSessionPtr> sessions; // those shown
    // An assistant stays open until the test calls its completion. The tests pass 0 for a
    // cancelled assistant and 2 for one that ran to its end.
    QList<std::function<void(int)>> completions;
    // The fake assistant's work, done when its session is made.
    std::function<void(const Request&, ORVMAssistantSession&)> onRequest;

    // An untitled document, or the saved package when one is given.
    explicit WindowCommandsTestsWindow(bool withResources = true, const QString& packageName = {})
    {
        // Empty files are enough for the commands to turn on. A test that runs the process or the
        // real sheet writes proper content over them before it sends the command.
        if (withResources) {
            for (const QString& name : WindowCommandsTestsResources)
                for (const char* extension : {".states", ".screens"})
                    WindowCommandsTestsWrite(resources.filePath(name + QLatin1String(extension)), {});
        }
        // The folder is set even when no resources were written: the lookup then goes to an empty
        // folder and not to the default one, which is how the test of disabled commands gets its
        // condition. The setting is shared by the whole process, so two fixtures alive at once
        // would share the folder set last.
        orvSetAssistantResourceFolder(resources.path());
        orv::Error error;
        if (packageName.isEmpty()) {
            document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        } else {
            // The package is made with the single name "Checking", which the sidebar test later
            // looks up in the list. An empty URL means the package could not be made, and document
            // is then left null like after a failed opening.
            const QUrl url = makePackage(shell.folder.path(), packageName, {QStringLiteral("Checking")});
            document = url.isEmpty() ? nullptr : shell.controller().openDocumentWithoutAlerts(url, true, &error);
        }
        if (!document)
            return;
        window = AppHarness::mainWindowController(document);
        // Takes the place of the application's factory for this window. The request is recorded
        // first, then the session is built from the fixture folder, and onRequest does the
        // assistant's work before the session is returned. Whatever the fake assistant made is
        // therefore already in the session when the command goes on to run it.
        window->setAssistantSessionMaker([this](const Request& request) {
            requests.append(request);
            ORVMAssistantSessionPtr session = orvSessionWithResourceNamed(request.resource);
            made.append(session);
            if (onRequest)
                onRequest(request, *session);
            return session;
        });
        // Shows no sheet and keeps the completion instead of calling it. The command returns with
        // its assistant still pending, so a test can look at the request, change the store's
        // behaviour and only then finish the run.
        window->setAssistantRunner([this](const ORVMAssistantSessionPtr& session, std::function<void(int)> completion) {
            sessions.append(session);
            completions.append(completion);
        });
    }
    // The body runs before the members are destroyed, so the default folder is back in force by
    // the time the temporary one is removed.
    ~WindowCommandsTestsWindow() { orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder); }

    ORVDocumentMainViewController* mainView() const
    {
        // The cast gives null when the window's document view is of another class, which is why
        // the helpers below test the result before using it.
        return qobject_cast<ORVDocumentMainViewController*>(window->documentViewController());
    }
    // What the window shows now.
    QString shownIdentifier() const
    {
        ORVDocumentMainViewController* main = mainView();
        return main && main->contentViewController() ? main->contentViewController()->selectedDisplayableItem().identifier() : QString();
    }
    // Whether the list selects the item of that identifier (once its tree has it) and its row can
    // be seen: every group above it is open.
    bool listShowsRow(const QString& identifier) const
    {
        // A selection of two items fails even if the wanted one is among them, and a missing list
        // counts as an empty selection.
        ORVDocumentSourceListViewController* list = mainView() ? mainView()->sourceListController() : nullptr;
        const QList<ORVDisplayableItem> selected = list ? list->selectedDisplayableItems() : QList<ORVDisplayableItem>();
        if (selected.size() != 1 || selected.first().identifier() != identifier)
            return false;
        // An item can be selected before the tree has a row for it, and its index is invalid until
        // then. The tests therefore poll this method with processEventsUntil and do not call it
        // just once.
        QModelIndex index = list->model()->indexForDisplayableItem(selected.first());
        if (!index.isValid())
            return false;
        // The walk starts at the row's parent and ends at the invisible root, whose index is
        // invalid. For an account inside one group this checks that group alone; a top-level row
        // passes without a check. Whether the row itself is open does not matter, since that hides
        // only its children.
        for (index = index.parent(); index.isValid(); index = index.parent())
            if (!list->outlineView()->isExpanded(index))
                return false;
        return true;
    }
    // Closes every group of the list.
    void collapseList() const
    {
        ORVDocumentSourceListViewController* list = mainView() ? mainView()->sourceListController() : nullptr;
        if (!list)
            return;
        // Clears the list's own record of open items as well as the state of the tree view. The
        // tests for new items call this before the command, so that a group found open afterwards
        // was opened by the command and not left over from the start.
        list->setExpandedDisplayableItems({});
        list->outlineView()->collapseAll();
    }
    // A fresh look at the store.
    std::shared_ptr<ORVCAccountingContext> storeContext() const
    {
        // A new context on each call means that the answer comes from what was saved, not from
        // objects an earlier context still holds. Changes waiting uncommitted in an assistant's
        // context do not show up here, and the tests of cancelled assistants depend on that.
        return document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    }
    int budgets() const
    {
        const auto context = storeContext();
        int count = 0;
        // The context's objects are used inside its own block, and only a plain number leaves it.
        // The call waits for the block to end, so count is set before the next line reads it.
        context->performBlockAndWait([&] { count = static_cast<int>(budgetContextExtension(*context)->orderedBudgets().size()); });
        return count;
    }
    QStringList reportNames() const
    {
        const auto context = storeContext();
        QStringList names;
        context->performBlockAndWait([&] {
            for (const auto& report : reportContextExtension(*context)->orderedReports())
                names << report->name();
        });
        // Sorting makes two lists comparable whatever order the reports come in, so a test can
        // compare the names before and after a command with a plain equality.
        names.sort();
        return names;
    }
};

// The fake account-setup assistant: "New Checking" made in the child it works in, saved into the
// work context as its last step does, its id handed back.
void WindowCommandsTestsMakeAccount(const Request& request, ORVMAssistantSession& session)
{
    // For a new account this is the assistant's own child of the work context. The commit at the
    // end of the block hands the account to that parent and no further. It reaches the store when
    // the command's completion commits the parent, which is why ending with 0 leaves nothing
    // saved.
    const auto child = request.context;
    ASSERT_TRUE(child);
    QString accountID;
    child->performBlockAndWait([&] {
        const auto moc = child->managedObjectContext();
        // A currency already in the context is reused and US dollars are inserted only when the
        // lookup finds none, so the fake works both in a document that has the currency and in one
        // that lacks it, without adding a second.
        auto dollar = ORVCAccountingCurrency::currencyForCurrencyCode(QStringLiteral("USD"), *moc);
        if (!dollar)
            dollar = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                               QStringLiteral("$"), QString(), moc);
        const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, QStringLiteral("New Checking"), false, dollar, QString(), moc);
        // The id is copied out as a string because the account object belongs to the context's
        // block. If the account could not be made the id stays empty, and the assertion after the
        // block reports it.
        accountID = account ? account->uniqueID() : QString();
        // Inside a lambda an ASSERT returns from the lambda alone. A failed commit is recorded,
        // but the code after the block still runs.
        ASSERT_TRUE(child->commitChanges());
    });
    ASSERT_FALSE(accountID.isEmpty());
    orvSetSessionCreatedAccounts(session, {accountID});
}

// The fake report assistant: a transaction report of the kind the development command saves.
void WindowCommandsTestsMakeReport(ORVMAssistantSession& session)
{
    // Only a definition is put into the session and no context is touched. A report that turns up
    // in the store afterwards was thus inserted and saved by the command's completion, which is
    // the part under test.
    orvSetSessionCreatedReportDefinition(
        session, ORVReportCreationCommands::makeDefinition(ORVReportCreationCommands::Kind::Transaction, ORVCAccountingFiscalBoundary()));
}

// The actions whose validation follows the assistant resources. The password and fiscal-boundary
// actions are not among them; the test of the locked document adds those two itself. A new command
// with an assistant belongs here, and its resource name in the list further up.
const QStringList WindowCommandsTestsActions = {ORVDocumentStatusViewActions::resolveDocumentErrors,
                                                ORVShellActions::createNewAccount,
                                                ORVShellActions::connectExistingAccount,
                                                ORVShellActions::fixupCostBasis,
                                                ORVShellActions::createNewBudget,
                                                ORVShellActions::createNewReport,
                                                ORVShellActions::performMakeNewPayment,
                                                ORVShellActions::importFiles,
                                                ORVShellActions::importFilesToAccount,
                                                ORVShellActions::postScheduledTransaction,
                                                ORVShellActions::exportToQIF,
                                                ORVShellActions::exportToTXF,
                                                ORVShellActions::editSyncSettings,
                                                ORVShellActions::showSyncDocuments};

} // namespace

TEST(WindowCommandsTests, CommandsAreOffWithoutTheirAssistantsAndOnWithThem)
{
    {
        // The inner scope matters: this fixture's destructor puts the default resource folder
        // back. Were it still alive when the second fixture set its folder, its later end would
        // undo that setting.
        WindowCommandsTestsWindow without(false);
        ASSERT_TRUE(without.document);
        for (const QString& action : WindowCommandsTestsActions)
            EXPECT_FALSE(AppHarness::validate(without.document, action)) << action.toStdString();
    }
    WindowCommandsTestsWindow with;
    ASSERT_TRUE(with.document);
    for (const QString& action : WindowCommandsTestsActions)
        EXPECT_TRUE(AppHarness::validate(with.document, action)) << action.toStdString();
}

TEST(WindowCommandsTests, CommandsWhoseMakersTheApplicationLacksStayOffWithTheirResources)
{
    // The application's factory has no report-setup maker; its new-payment maker is in the window's table.
    struct Case {
        QString maker;
        bool made;
    };
    // These rows ask a static function, so no window or fake maker takes part. The report setup is
    // the one row expected to be false; the second half of the test shows where its maker comes
    // from instead.
    const Case cases[] = {
        {WindowCommandsTestsAccountSetupMaker, true},
        {WindowCommandsTestsReportSetupMaker, false},
        {WindowCommandsTestsPaymentMaker, true},
        {ORVAssistantSessionMakers::documentStatus, true},
        {ORVAssistantSessionMakers::accountConnectionStatus, true},
        {ORVAssistantSessionMakers::budgetConfiguration, true},
        {ORVAssistantSessionMakers::fileImport, true},
        {ORVAssistantSessionMakers::syncSetup, true},
        {ORVAssistantSessionMakers::syncDocumentsInDocument, true},
    };
    for (const Case& item : cases)
        EXPECT_EQ(ORVDocumentWindowController::factoryMakesSessionsFor(item.maker), item.made) << item.maker.toStdString();

    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    // An empty maker removes the fake, so validation now depends on the real makers. With the fake
    // still installed, taking the lent report maker away could not turn the command off.
    shown.window->setAssistantSessionMaker({});
    // The report setup's maker is lent by the report editors, not the factory: on once lent.
    EXPECT_TRUE(AppHarness::validate(shown.document, ORVShellActions::createNewReport));
    // The lent maker is shared by the whole process, so it is kept here and put back at the end
    // for the tests that run later. The check in between is an EXPECT because a failing ASSERT
    // would leave the test before the maker is restored.
    const ORVReportSetupSessionMaker lent = orvReportSetupSessionMaker();
    orvSetReportSetupSessionMaker({});
    EXPECT_FALSE(AppHarness::validate(shown.document, ORVShellActions::createNewReport));
    orvSetReportSetupSessionMaker(lent);
}

TEST(WindowCommandsTests, EveryCommandIsOffWhileTheDocumentIsLocked)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    // The locked document is a second one, opened beside the fixture's untitled document. The
    // fixture serves as shell and resource folder only: all the assistant files are present, so a
    // missing resource cannot be the reason why the actions are off.
    const QUrl url =
        makeLockedPackage(shown.shell.folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")}, QStringLiteral("pw"));
    orv::Error error;
    ORVDocument* locked = shown.shell.controller().openDocumentWithoutAlerts(url, true, &error);
    ASSERT_TRUE(locked);
    // Makes sure the document is really waiting for its password. If it had opened unlocked, the
    // checks below would be testing something else.
    ASSERT_TRUE(locked->requiresPasscode());
    for (const QString& action :
         WindowCommandsTestsActions + QStringList{ORVShellActions::editDocumentPasscode, ORVShellActions::editFiscalBoundary})
        EXPECT_FALSE(AppHarness::validate(locked, action)) << action.toStdString();
}

TEST(WindowCommandsTests, EachCommandAsksItsMakerWithItsContextAndQueue)
{
    // The kinds are told apart by the read-only flag and the chain of parents. Work has no parent,
    // DoorWork has the main-queue context as its parent, and ChildOfDoorWork sits two steps below
    // the main-queue context.
    enum class ContextKind {
        None,
        Work,
        ChildOfWork,
        ChildOfMain,
        ReadOnly,
        // A work context from the document's door (a child of the main-queue context, committed
        // through the write bracket), and the assistant's own child of one.
        DoorWork,
        ChildOfDoorWork
    };
    enum class QueueKind {
        None,
        Input,
        Calculation
    };
    struct Case {
        QString action;
        QString maker;
        QString resource;
        ContextKind context;
        QueueKind queue;
    };
    namespace Makers = ORVAssistantSessionMakers;
    // The new account and the new budget are the two rows with a further child below the work
    // context. What their assistants make needs two commits, from the child to the work context
    // and from there onward, so it is discarded if either is left out. The rows without a context
    // check that the request leaves it empty.
    const Case cases[] = {
        {ORVDocumentStatusViewActions::resolveDocumentErrors, Makers::documentStatus, QStringLiteral("document-status-assistant"),
         ContextKind::None, QueueKind::None},
        {ORVShellActions::createNewAccount, WindowCommandsTestsAccountSetupMaker, QStringLiteral("account-setup-assistant"),
         ContextKind::ChildOfDoorWork, QueueKind::None},
        {ORVShellActions::connectExistingAccount, Makers::accountConnectionStatus, QStringLiteral("account-connection-assistant"),
         ContextKind::DoorWork, QueueKind::None},
        {ORVShellActions::fixupCostBasis, QStringLiteral("sessionForSecurityCostBasisFixUpForAccountID:accountingContext:operationQueue:"),
         QStringLiteral("orv-costbasis-fixup"), ContextKind::DoorWork, QueueKind::Input},
        {ORVShellActions::createNewBudget, Makers::budgetConfiguration, QStringLiteral("orv-budget-setup"), ContextKind::ChildOfDoorWork,
         QueueKind::Input},
        {ORVShellActions::createNewReport, WindowCommandsTestsReportSetupMaker, QStringLiteral("report-setup"), ContextKind::DoorWork,
         QueueKind::None},
        {ORVShellActions::performMakeNewPayment, WindowCommandsTestsPaymentMaker, QStringLiteral("payment-add"), ContextKind::None,
         QueueKind::None},
        {ORVShellActions::importFiles, Makers::fileImport, QStringLiteral("file-import-assistant"), ContextKind::Work, QueueKind::Input},
        {ORVShellActions::postScheduledTransaction, QStringLiteral("sessionForConfirmScheduledTransactionWithDocument:operationQueue:"),
         QStringLiteral("confirm-reminders"), ContextKind::DoorWork, QueueKind::Calculation},
        {ORVShellActions::exportToQIF, Makers::exportAssistant, QStringLiteral("export-assistant"), ContextKind::ReadOnly,
         QueueKind::Calculation},
        {ORVShellActions::editSyncSettings, Makers::syncSetup, QStringLiteral("sync-setup-assistant"), ContextKind::Work, QueueKind::Input},
        {ORVShellActions::showSyncDocuments, Makers::syncDocumentsInDocument, QStringLiteral("sync-documents-assistant"), ContextKind::Work,
         QueueKind::Input},
    };
    // One window serves all the rows. The completions are not called, so the earlier assistants
    // stay pending; with the fake runner they show no sheet that could stand in the way of the
    // next command.
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    const auto main = shown.document->accountingEngine()->mainQueueContext();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.action.toStdString());
        // Emptied for each row, so that the size check below proves that this command asked for
        // exactly one session.
        shown.requests.clear();
        ASSERT_TRUE(AppHarness::send(shown.document, item.action));
        ASSERT_EQ(shown.requests.size(), 1);
        const Request& request = shown.requests.first();
        EXPECT_EQ(request.maker, item.maker);
        EXPECT_EQ(request.resource, item.resource);

        const auto& context = request.context;
        // A request without a context gives a null parent too, so the rows that expect none can
        // pass through here without a dereference.
        const auto parent = context ? context->parentAccountingContext() : nullptr;
        switch (item.context) {
        case ContextKind::None:
            EXPECT_FALSE(context);
            break;
        case ContextKind::Work:
            ASSERT_TRUE(context);
            EXPECT_FALSE(context->readonly());
            EXPECT_FALSE(parent) << "a context of its own on the store";
            EXPECT_NE(context, main);
            break;
        case ContextKind::ChildOfWork:
            ASSERT_TRUE(context && parent);
            EXPECT_FALSE(context->readonly());
            EXPECT_NE(parent, main) << "a child of a work context of its own";
            EXPECT_FALSE(parent->readonly());
            EXPECT_FALSE(parent->parentAccountingContext());
            break;
        case ContextKind::ChildOfMain:
            ASSERT_TRUE(context);
            EXPECT_EQ(parent, main);
            break;
        case ContextKind::DoorWork:
            ASSERT_TRUE(context);
            EXPECT_FALSE(context->readonly());
            EXPECT_EQ(parent, main) << "a work context of its own from the document's door";
            break;
        case ContextKind::ChildOfDoorWork:
            // For a new budget the chain reads: request context, work context, main-queue context.
            // Both lower links are asserted before they are followed, and an ASSERT here leaves
            // the whole test, so later rows are not run after such a failure.
            ASSERT_TRUE(context && parent);
            EXPECT_FALSE(context->readonly());
            EXPECT_NE(parent, main) << "a child of a work context of its own";
            EXPECT_FALSE(parent->readonly());
            EXPECT_EQ(parent->parentAccountingContext(), main) << "the work context is from the document's door";
            break;
        case ContextKind::ReadOnly:
            ASSERT_TRUE(context);
            EXPECT_TRUE(context->readonly());
            EXPECT_FALSE(parent);
            break;
        }
        // The request holds the queue by a more general type. A queue of another class turns null
        // in the cast and fails the assertions below. The row without a queue looks at the
        // request's own pointer instead, so that a queue of another class is not mistaken for
        // none.
        const auto queue = std::dynamic_pointer_cast<ORVCAccountingOperationQueue>(request.queue);
        switch (item.queue) {
        case QueueKind::None:
            EXPECT_FALSE(request.queue);
            break;
        case QueueKind::Input:
            ASSERT_TRUE(queue && queue->context());
            EXPECT_FALSE(queue->context()->readonly()) << "an input queue writes";
            break;
        case QueueKind::Calculation:
            ASSERT_TRUE(queue && queue->context());
            EXPECT_TRUE(queue->context()->readonly()) << "a calculation queue only reads";
            break;
        }
    }
}

TEST(WindowCommandsTests, TheNewBudgetAndThePaymentCarryTheirArguments)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    // Taken before the command runs, so a date computed by the command from the current time at
    // the start of the month cannot lie after it.
    const orv::Date before = orv::Date::now();
    shown.window->createNewBudget();
    ASSERT_EQ(shown.requests.size(), 1);
    // This reference points into the requests list, which the payment command further down appends
    // to. Appending may move the elements, so the budget's arguments are read before that command
    // and not after it.
    const QVariantMap& budget = shown.requests[0].arguments;
    EXPECT_FALSE(budget.value(QStringLiteral("exists")).toBool()) << "a budget still to be set up";
    const QString budgetID = budget.value(QStringLiteral("budgetID")).toString();
    ASSERT_FALSE(budgetID.isEmpty());
    // "My Budget" in the display currency waits in the assistant's context, not in the store.
    const auto child = shown.requests[0].context;
    // The budget is looked up by its id in the request's own context, inside that context's block.
    // It exists there without a commit, which is why the count in the store is still 0 right
    // afterwards.
    child->performBlockAndWait([&] {
        const auto inserted = ORVCAccountingBudget::budgetForId(budgetID, *child->managedObjectContext());
        ASSERT_TRUE(inserted);
        EXPECT_EQ(inserted->name(), QStringLiteral("My Budget"));
        EXPECT_EQ(inserted->currencyID(), shown.document->displayCurrencyID());
    });
    EXPECT_EQ(shown.budgets(), 0);
    // From the start of the current month (the default fiscal year starts on 1 January).
    const orv::Date effective = budget.value(QStringLiteral("effectiveDate")).value<orv::Date>();
    EXPECT_LE(effective, before);
    // The day is read in local time because the month starts at local midnight. Two hours east of
    // UTC, 1 March 00:00 is 28 February 22:00 in UTC, and reading the UTC date would give day 28
    // of the wrong month.
    const QDate start = effective.toQDateTime().toLocalTime().date();
    EXPECT_EQ(start.day(), 1);
    EXPECT_EQ(start.month(), before.toQDateTime().toLocalTime().date().month());

    shown.window->makeNewPayment();
    ASSERT_EQ(shown.requests.size(), 2);
    // Two checks are needed: a key that is missing from the map also reads as an empty string, so
    // the next line alone could not tell an account left open from an argument that was not
    // passed.
    EXPECT_TRUE(shown.requests[1].arguments.contains(QStringLiteral("accountID")));
    EXPECT_TRUE(shown.requests[1].arguments.value(QStringLiteral("accountID")).toString().isEmpty()) << "no paying account chosen";
}

TEST(WindowCommandsTests, ANewAccountIsSavedAndRevealedOnlyWhenItsAssistantRanToItsEnd)
{
    // A new window for each end code keeps the runs apart, so an account saved by one run cannot
    // be found by the other. The same steps run up to the completion, and the end code is the only
    // difference.
    for (const int endCode : {0, 2}) {
        SCOPED_TRACE(endCode);
        WindowCommandsTestsWindow shown;
        ASSERT_TRUE(shown.document);
        shown.onRequest = WindowCommandsTestsMakeAccount;
        const QString shownBefore = shown.shownIdentifier();
        // The groups are closed before the command, so the row can become visible only if the
        // command opens the groups above it.
        shown.collapseList();
        ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::createNewAccount));
        ASSERT_EQ(shown.completions.size(), 1);
        ASSERT_EQ(shown.sessions.size(), 1);
        // The id exists in both runs because the fake made the account when the session was made,
        // long before the end. That lets the cancelled run look for this very account in the store
        // and find it missing.
        const QString accountID = orvSessionCreatedAccounts(*shown.sessions.first()).value(0);
        ASSERT_FALSE(accountID.isEmpty());
        shown.completions.first()(endCode);

        const auto store = shown.storeContext();
        bool saved = false;
        // The lookup is reduced to a bool inside the block, so that no object of the context is
        // used outside it.
        store->performBlockAndWait([&] { saved = bool(store->primaryAccountForId(accountID)); });
        EXPECT_EQ(saved, endCode == 2);
        if (endCode == 2) {
            // The page must have changed by the time the completion returns, so it is checked at
            // once. The list catches up while events are processed, so the next check polls.
            EXPECT_EQ(shown.shownIdentifier(), accountID) << "the new account's page is shown";
            EXPECT_TRUE(processEventsUntil([&] { return shown.listShowsRow(accountID); }))
                << "the list reveals and selects the new account";
            renderWidget(shown.window->window(), QStringLiteral("Shell/window-new-account-revealed"));
        } else {
            EXPECT_EQ(shown.shownIdentifier(), shownBefore) << "a cancelled assistant shows nothing";
        }
        EXPECT_TRUE(shown.shell.presenter->errors.isEmpty());
    }
}

TEST(WindowCommandsTests, ANewBudgetIsKeptAndRevealedOnlyWhenItsAssistantRanToItsEnd)
{
    for (const int endCode : {0, 2}) {
        SCOPED_TRACE(endCode);
        WindowCommandsTestsWindow shown;
        ASSERT_TRUE(shown.document);
        const QString shownBefore = shown.shownIdentifier();
        shown.collapseList();
        // No fake work is set for this command. The command itself puts the budget into the
        // context before it asks for a session, so the id is found in the request's arguments and
        // not in the session.
        ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::createNewBudget));
        ASSERT_EQ(shown.completions.size(), 1);
        ASSERT_EQ(shown.requests.size(), 1);
        const QString budgetID = shown.requests.first().arguments.value(QStringLiteral("budgetID")).toString();
        shown.completions.first()(endCode);
        // A cancelled assistant commits nothing: the budget goes with its context.
        EXPECT_EQ(shown.budgets(), endCode == 2 ? 1 : 0);
        if (endCode == 2) {
            EXPECT_EQ(shown.shownIdentifier(), budgetID) << "the new budget is shown";
            EXPECT_TRUE(processEventsUntil([&] { return shown.listShowsRow(budgetID); })) << "the list reveals and selects the new budget";
        } else {
            EXPECT_EQ(shown.shownIdentifier(), shownBefore);
        }
        EXPECT_TRUE(shown.shell.presenter->errors.isEmpty());
    }
}

TEST(WindowCommandsTests, ANewReportIsSavedUnderAFreeNameAndShown)
{
    for (const int endCode : {0, 2}) {
        SCOPED_TRACE(endCode);
        WindowCommandsTestsWindow shown;
        ASSERT_TRUE(shown.document);
        // A report of that name is there already.
        ASSERT_TRUE(ORVReportCreationCommands::saveReport(ORVReportCreationCommands::Kind::Transaction, shown.document).isNull());
        const QStringList before = shown.reportNames();
        // Exactly one name proves that the untitled document began without reports, so what is
        // counted after the command can be compared with this one.
        ASSERT_EQ(before.size(), 1);
        const QString shownBefore = shown.shownIdentifier();
        // The fake hands back a definition of the same kind as the report saved above, so both
        // start from the same name and the command has to find a free one.
        shown.onRequest = [](const Request&, ORVMAssistantSession& session) { WindowCommandsTestsMakeReport(session); };
        ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::createNewReport));
        ASSERT_EQ(shown.completions.size(), 1);
        shown.completions.first()(endCode);

        const QStringList after = shown.reportNames();
        if (endCode == 2) {
            ASSERT_EQ(after.size(), 2);
            EXPECT_NE(after[0], after[1]) << "the name is numbered: another report has it";
            QString savedID;
            const auto store = shown.storeContext();
            // The new report is found by a name that was not there before. This works because the
            // command gives it a name of its own; with two equal names savedID would stay empty
            // and the assertion after the block would fail.
            store->performBlockAndWait([&] {
                for (const auto& report : reportContextExtension(*store)->orderedReports())
                    if (!before.contains(report->name()))
                        savedID = report->uniqueID();
            });
            ASSERT_FALSE(savedID.isEmpty());
            EXPECT_EQ(shown.shownIdentifier(), savedID) << "the saved report is shown";
            EXPECT_TRUE(processEventsUntil([&] { return shown.listShowsRow(savedID); })) << "the list reveals and selects the new report";
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(shown.shownIdentifier(), shownBefore);
        }
        EXPECT_TRUE(shown.shell.presenter->errors.isEmpty());
    }
}

TEST(WindowCommandsTests, AFailedCommitIsPresentedAndNothingIsShown)
{
    // The store refuses the work context's commit (it was made read-only behind the command).
    const auto refuseWork = [](const Request& request) {
        // The flag goes on the parent of the context handed out. For a new account or budget that
        // is the work context. For a report or the cost-basis fix-up the context handed out is the
        // work context, so its parent is the main-queue context. In both cases a read-only context
        // then lies on the way to the store.
        const auto parent = request.context->parentAccountingContext();
        (parent ? parent : request.context)->setReadonly(true);
    };
    struct Case {
        const char* name;
        QString action;
        std::function<void(const Request&, ORVMAssistantSession&)> assistant;
    };
    const Case cases[] = {
        {"new account", ORVShellActions::createNewAccount,
         [refuseWork](const Request& request, ORVMAssistantSession& session) {
             // The account is made and committed first, while the work context still takes
             // changes. With the two calls the other way round the fake's own commit would meet
             // the read-only parent, and the test would not reach the command's commit.
             WindowCommandsTestsMakeAccount(request, session);
             refuseWork(request);
         }},
        {"new budget", ORVShellActions::createNewBudget,
         [refuseWork](const Request& request, ORVMAssistantSession&) { refuseWork(request); }},
        {"new report", ORVShellActions::createNewReport,
         [refuseWork](const Request& request, ORVMAssistantSession& session) {
             WindowCommandsTestsMakeReport(session);
             refuseWork(request);
         }},
        // An assistant that ended without a report: the missing report is presented.
        {"report assistant without a report", ORVShellActions::createNewReport, [](const Request&, ORVMAssistantSession&) {}},
        {"cost-basis fix-up", ORVShellActions::fixupCostBasis,
         [refuseWork](const Request& request, ORVMAssistantSession&) { refuseWork(request); }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new window for each row, because the read-only flag stays on the contexts it was set
        // on and would make a later row fail for the wrong reason.
        WindowCommandsTestsWindow shown;
        ASSERT_TRUE(shown.document);
        const QString shownBefore = shown.shownIdentifier();
        const QStringList reportsBefore = shown.reportNames();
        shown.onRequest = item.assistant;
        ASSERT_TRUE(AppHarness::send(shown.document, item.action));
        ASSERT_EQ(shown.completions.size(), 1);
        // All the rows end with 2, because the commit is attempted only for an assistant that ran
        // to its end. With 0 there would be no failure to present.
        shown.completions.first()(2);
        ASSERT_EQ(shown.shell.presenter->errors.size(), 1) << "the failure is shown on the window";
        // Only the opening sentence is compared: the rows fail for different reasons, among them a
        // report that is missing altogether, but the message begins the same way.
        EXPECT_TRUE(shown.shell.presenter->errors.first().startsWith(QStringLiteral("Your changes could not be saved.")))
            << shown.shell.presenter->errors.first().toStdString();
        EXPECT_EQ(shown.shownIdentifier(), shownBefore) << "nothing is shown";
        EXPECT_EQ(shown.budgets(), 0);
        EXPECT_EQ(shown.reportNames(), reportsBefore);
        if (!shown.sessions.isEmpty()) {
            const QString accountID = orvSessionCreatedAccounts(*shown.sessions.first()).value(0);
            const auto store = shown.storeContext();
            // Only the new-account row leaves an id in its session. For the others the id is
            // empty, and the first half of the condition keeps the store from being asked about
            // it.
            store->performBlockAndWait([&] { EXPECT_FALSE(!accountID.isEmpty() && store->primaryAccountForId(accountID)); });
        }
    }
}

// The store itself refuses the finish of the new-account assistant: the work context's commit
// goes through the document's write bracket, and the user reads the store's reason.
TEST(WindowCommandsTests, AnAssistantsFinishTheStoreRefusesIsShownWithTheStoresReason)
{
    WindowCommandsTestsWindow shown(true, QStringLiteral("Refusing"));
    ASSERT_TRUE(shown.document);
    shown.onRequest = WindowCommandsTestsMakeAccount;
    const QString shownBefore = shown.shownIdentifier();
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::createNewAccount));
    ASSERT_EQ(shown.completions.size(), 1);
    ASSERT_EQ(shown.sessions.size(), 1);
    // Kept before the refused finish, so that the end of the test can ask the store for exactly
    // this account.
    const QString accountID = orvSessionCreatedAccounts(*shown.sessions.first()).value(0);
    ASSERT_FALSE(accountID.isEmpty());
    {
        // The refusal covers the completion alone. It is planted after the fake assistant has done
        // its work, so the commit between the assistant's contexts is not affected, and its scope
        // closes before the store is read again for the final check.
        StoreRefusal refusal(*shown.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        shown.completions.first()(2);
    }
    ASSERT_EQ(shown.shell.presenter->errors.size(), 1) << "the failure is shown on the window";
    // The reason is searched for anywhere in the message, since it may stand inside a longer
    // sentence.
    EXPECT_TRUE(shown.shell.presenter->errors.first().contains(QStringLiteral("the disk is full")))
        << shown.shell.presenter->errors.first().toStdString();
    EXPECT_EQ(shown.shownIdentifier(), shownBefore) << "nothing is shown";
    const auto store = shown.storeContext();
    store->performBlockAndWait([&] { EXPECT_FALSE(store->primaryAccountForId(accountID)) << "nothing was saved"; });
}

// The finishes of the new-budget and new-report assistants go through the document's write
// bracket: a store that refuses the finish shows its reason in words and nothing is saved or shown;
// a finish that is saved is one undo step of the document, named after what it made.
TEST(WindowCommandsTests, TheBudgetAndReportAssistantsFinishThroughTheWriteBracket)
{
    struct Case {
        const char* name;
        QString action;
        QString undoName;
    };
    const Case cases[] = {
        {"new budget", ORVShellActions::createNewBudget, QStringLiteral("New Budget")},
        {"new report", ORVShellActions::createNewReport, QStringLiteral("New Report")},
    };
    // One fake serves both rows. The report row needs the definition it hands over; the budget row
    // does not, as its budget already waits in the request's context.
    const auto makeReport = [](const Request&, ORVMAssistantSession& session) { WindowCommandsTestsMakeReport(session); };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        {
            // This fixture ends with its block, before the next one is built. Its destructor
            // resets the shared resource folder, which must not happen while the second window
            // still needs its own.
            WindowCommandsTestsWindow refused(true, QStringLiteral("Refusing"));
            ASSERT_TRUE(refused.document);
            refused.onRequest = makeReport;
            const QString shownBefore = refused.shownIdentifier();
            const QStringList reportsBefore = refused.reportNames();
            // Sent before the refusal is planted, so that opening the assistant is not disturbed
            // and the only thing refused is the finish.
            ASSERT_TRUE(AppHarness::send(refused.document, item.action));
            ASSERT_EQ(refused.completions.size(), 1);
            {
                StoreRefusal refusal(*refused.document, QStringLiteral("the disk is full"));
                ASSERT_TRUE(refusal.planted());
                refused.completions.first()(2);
            }
            ASSERT_EQ(refused.shell.presenter->errors.size(), 1) << "the failure is shown on the window";
            EXPECT_TRUE(refused.shell.presenter->errors.first().contains(QStringLiteral("the disk is full")))
                << refused.shell.presenter->errors.first().toStdString();
            EXPECT_EQ(refused.shownIdentifier(), shownBefore) << "nothing is shown";
            EXPECT_EQ(refused.budgets(), 0);
            EXPECT_EQ(refused.reportNames(), reportsBefore);
        }
        WindowCommandsTestsWindow saved;
        ASSERT_TRUE(saved.document);
        saved.onRequest = makeReport;
        ASSERT_TRUE(AppHarness::send(saved.document, item.action));
        ASSERT_EQ(saved.completions.size(), 1);
        saved.completions.first()(2);
        EXPECT_TRUE(saved.shell.presenter->errors.isEmpty());
        // Read after the completion. The action name is that of the step on top of the stack, so
        // this checks that the finish is the latest change the document can undo and that it
        // carries a name for the menu.
        const auto undoManager = saved.document->undoManager();
        ASSERT_TRUE(undoManager);
        EXPECT_TRUE(undoManager->canUndo()) << "the finish is a step of the document's undo";
        EXPECT_EQ(undoManager->undoActionName(), item.undoName);
    }
}

TEST(WindowCommandsTests, TheNewBudgetsAssistantClosesAtOnceOnItsFirstStepAndAsksLater)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    // The real process and screens replace the fixture's empty files. This has to come before the
    // command is sent, because the session is built from the files in the folder at that moment.
    WindowCommandsTestsWrite(shown.resources.filePath(QStringLiteral("orv-budget-setup.states")), WindowCommandsTestsBudgetStates);
    WindowCommandsTestsWrite(shown.resources.filePath(QStringLiteral("orv-budget-setup.screens")), WindowCommandsTestsBudgetScreens);
    struct Case {
        const char* name;
        bool toSecondStep;
        std::optional<int> answer; // none: nothing is asked
        bool closes;
    };
    // The third row in steps: the process runs and stands on intro, "next" takes it to categories,
    // cancelling asks, the second button is answered and the decision is false. The first two rows
    // have no answer, so an alert in either of them fails the comparison of the alerts.
    const Case cases[] = {
        {"not started", false, std::nullopt, true},
        {"on \"intro\"", false, std::nullopt, true},
        {"later, I'm Not Done", true, NSAlertSecondButtonReturn, false},
        {"later, Discard Changes", true, NSAlertFirstButtonReturn, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // All the rows share one window, so sessions and alerts are emptied to make the counts
        // below belong to this row. Each row sends the command again and gets a session whose
        // process has not run.
        shown.sessions.clear();
        shown.shell.presenter->alerts.clear();
        ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::createNewBudget));
        ASSERT_EQ(shown.sessions.size(), 1);
        ORVMAssistantSession& session = *shown.sessions.first();
        ASSERT_TRUE(session.shouldCancelBlock());
        if (std::string(item.name) != "not started") {
            ORVFProcess* process = session.process();
            ASSERT_TRUE(process);
            // Running takes the process to its first step, intro. The row that has not started
            // skips this and leaves the session as the command made it.
            ASSERT_TRUE(process->run());
            if (item.toSecondStep) {
                ASSERT_TRUE(process->advanceWithTransition(QStringLiteral("next")));
            }
        }
        if (item.answer)
            shown.shell.presenter->alertAnswers = {*item.answer};
        // The optional tells a callback that was not called from one that answered false. It is
        // asserted right after the call, so the block has to decide before it returns.
        std::optional<bool> decision;
        session.shouldCancelBlock()(&session, [&decision](bool close) { decision = close; });
        ASSERT_TRUE(decision.has_value());
        EXPECT_EQ(*decision, item.closes);
        EXPECT_EQ(shown.shell.presenter->alerts,
                  item.answer ? QStringList{QStringLiteral("Are you sure you want to close the budget assistant?")} : QStringList());
    }
}

TEST(WindowCommandsTests, TheBudgetAssistantsSheetClosesOnItsFirstStepAndStaysWhenTheUserIsNotDone)
{
    // The real sheet: Cancel on the introduction ends it at once; later Cancel asks, and only
    // "Discard Changes" ends it. The ended assistant goes.
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    WindowCommandsTestsWrite(shown.resources.filePath(QStringLiteral("orv-budget-setup.states")), WindowCommandsTestsBudgetStates);
    WindowCommandsTestsWrite(shown.resources.filePath(QStringLiteral("orv-budget-setup.screens")), WindowCommandsTestsBudgetScreens);
    // Without the fake runner the window runs the assistant in its own sheet. The fake maker stays
    // in place, so the session can still be found in the list of those made.
    shown.window->setAssistantRunner({});
    shown.window->window()->show();
    // The ended assistant's sheet closes; the assistant goes with the deferred deletions.
    const auto ended = [](const QPointer<ORVMAssistantWindowController>& assistant) {
        // Closing may need some turns of the event loop, so the wait accepts either an assistant
        // that is already deleted or one whose window is hidden. Testing the pointer first keeps
        // the second half from using a deleted object.
        if (!processEventsUntil([&] { return !assistant || !assistant->window()->isVisible(); }))
            return false;
        // Qt leaves deferred deletions pending while events are processed inside a running
        // function, so they are delivered explicitly here. The QPointer turns null when the object
        // is really destroyed, which is what the next line reports.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return assistant.isNull();
    };
    const auto start = [&]() -> QPointer<ORVMAssistantWindowController> {
        // Emptied so that exactly one entry afterwards means that this call made a session.
        // Otherwise a null pointer is returned and the caller's assertion stops the test.
        shown.made.clear();
        shown.window->createNewBudget();
        return shown.made.size() == 1 ? shown.made.first()->assistantWindowController() : nullptr;
    };

    QPointer<ORVMAssistantWindowController> assistant = start();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(assistant->window()->isVisible());
    assistant->attemptCancel(nullptr);
    EXPECT_TRUE(shown.shell.presenter->alerts.isEmpty()) << "nothing asked on the first step";
    EXPECT_TRUE(ended(assistant)) << "the ended assistant goes";
    EXPECT_EQ(shown.budgets(), 0);

    assistant = start();
    ASSERT_TRUE(assistant);
    QPushButton* next = nullptr;
    // The button is found by the text its screen gives it, so the click goes through the sheet as
    // a user's would and does not drive the process directly.
    for (QPushButton* button : assistant->window()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Continue"))
            next = button;
    ASSERT_TRUE(next);
    next->click();
    // The screen changes while events are processed. Cancelling earlier could still meet the
    // introduction, where nothing is asked.
    ASSERT_TRUE(processEventsUntil([&] { return assistant->screenTitle() == QStringLiteral("Categories"); }));
    shown.shell.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    assistant->attemptCancel(nullptr);
    EXPECT_EQ(shown.shell.presenter->alerts, QStringList{QStringLiteral("Are you sure you want to close the budget assistant?")});
    // The posted events are delivered before the assistant is checked, so a close that was wrongly
    // requested has had its chance to happen.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_TRUE(assistant) << "I'm Not Done keeps the assistant";
    EXPECT_TRUE(assistant->window()->isVisible());
    shown.shell.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    assistant->attemptCancel(nullptr);
    // The alerts add up over the test: none on the first assistant, one for the answer that keeps
    // the second open and one for the answer that discards it.
    EXPECT_EQ(shown.shell.presenter->alerts.size(), 2);
    EXPECT_TRUE(ended(assistant)) << "Discard Changes closes it";
    EXPECT_EQ(shown.budgets(), 0) << "the discarded budget is not kept";
}

TEST(WindowCommandsTests, ImportsCarryTheirFilesAndAccount)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    // An invalid URL must give an empty list of files, not a list holding one empty URL, which the
    // assistant would have to treat as a file.
    shown.window->importFileAtURL(QUrl());
    ASSERT_EQ(shown.requests.size(), 1);
    EXPECT_TRUE(shown.requests[0].arguments.value(QStringLiteral("files")).toList().isEmpty())
        << "no URL: the assistant starts without files";
    // The file does not have to exist. The fake maker records the URL and does not open it, so the
    // test compares the argument alone.
    const QUrl statement = QUrl::fromLocalFile(QStringLiteral("/tmp/statement.ofx"));
    shown.window->importFileAtURL(statement);
    ASSERT_EQ(shown.requests.size(), 2);
    EXPECT_EQ(shown.requests[1].arguments.value(QStringLiteral("files")).toList(), QVariantList({statement}));
    // The account id travels inside the command that goes with the action. The files stay empty on
    // this path, while the import by URL above fills the files.
    ASSERT_TRUE(
        ORVMActionRouter::sendAction(ORVShellActions::importFilesToAccount, shown.window,
                                     ORVMCommand::carrying(ORVShellActions::ImportFilesToAccountCommand{QStringLiteral("ACCOUNT-1")})));
    ASSERT_EQ(shown.requests.size(), 3);
    EXPECT_EQ(shown.requests[2].arguments.value(QStringLiteral("preferredAccountID")).toString(), QStringLiteral("ACCOUNT-1"));
    EXPECT_TRUE(shown.requests[2].arguments.value(QStringLiteral("files")).toList().isEmpty());
}

// File > Import with the focus in the sidebar starts on the account whose page the window shows.
TEST(WindowCommandsTests, AnImportFromTheSidebarStartsOnTheShownAccount)
{
    WindowCommandsTestsWindow shown(true, QStringLiteral("Sidebar Import"));
    ASSERT_TRUE(shown.document && shown.mainView());
    ORVDocumentSourceListViewController* list = shown.mainView()->sourceListController();
    ASSERT_TRUE(list);
    // The search starts at the first row and goes down through the groups for an exact title,
    // stopping at one hit. An invalid index means that the list does not have the row yet, which
    // lets the wait below use this lambda as its condition.
    const auto checkingRow = [list]() -> QModelIndex {
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Checking"), 1,
                                                           Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first();
    };
    ASSERT_TRUE(processEventsUntil([&] { return checkingRow().isValid(); }));
    const ORVDisplayableItem checking = list->model()->displayableItemForIndex(checkingRow());
    ASSERT_FALSE(checking.identifier().isEmpty());
    // The window is shown and the account's page opened before the focus moves to the list, so the
    // page on display and the place the command starts from are set separately.
    shown.window->showWindow();
    shown.window->showDisplayableItem(QVariant::fromValue(checking), true);
    ASSERT_TRUE(processEventsUntil([&] { return shown.shownIdentifier() == checking.identifier(); }));
    list->outlineView()->setFocus();
    // The window remembers its focus widget even when it is not the active window, so this check
    // does not depend on the desktop giving it the keyboard.
    ASSERT_EQ(shown.window->window()->focusWidget(), list->outlineView());

    // No target and no account are passed, just the list as the place to start from. The action
    // has to find its way from the list to the window, and the account id in the request can then
    // come only from the page the window shows.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::importFiles, nullptr, {}, list->outlineView()));
    ASSERT_EQ(shown.requests.size(), 1);
    EXPECT_EQ(shown.requests[0].arguments.value(QStringLiteral("preferredAccountID")).toString(), checking.identifier());
}

TEST(WindowCommandsTests, TheExportProposesTheDocumentsNameWithoutItsExtension)
{
    struct Case {
        QString package; // none: an untitled document
        QString proposed;
        quint64 format;
    };
    // The name with a dot shows that just the document's own extension is removed. Cutting at the
    // wrong dot would turn "Taxes.2025" into "Taxes". An untitled document has no file to take a
    // name from, so its proposal is empty.
    const Case cases[] = {
        {QString(), QString(), 1},
        {QStringLiteral("Household 2024"), QStringLiteral("Household 2024"), 1},
        {QStringLiteral("Taxes.2025"), QStringLiteral("Taxes.2025"), 2},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.package.toStdString());
        WindowCommandsTestsWindow shown(true, item.package);
        ASSERT_TRUE(shown.document);
        // The format number in the row picks the action, 1 for QIF and 2 for TXF, and the same
        // number must come back in the request's arguments.
        ASSERT_TRUE(AppHarness::send(shown.document, item.format == 1 ? ORVShellActions::exportToQIF : ORVShellActions::exportToTXF));
        ASSERT_EQ(shown.requests.size(), 1);
        EXPECT_EQ(shown.requests[0].arguments.value(QStringLiteral("exportFileName")).toString(), item.proposed);
        EXPECT_EQ(shown.requests[0].arguments.value(QStringLiteral("exportFormat")).toULongLong(), item.format);
    }
}

TEST(WindowCommandsTests, ThePasswordItemTitleFollowsTheDocument)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    // Validation does two things for this item: it returns whether the item is enabled and it
    // writes the title into the action. The same action is validated again after each change to
    // show that the title follows the document both ways.
    QAction item;
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::editDocumentPasscode, &item, shown.window));
    EXPECT_EQ(item.text(), QStringLiteral("Set Password..."));
    orv::Error error;
    ASSERT_TRUE(shown.document->setPasscode(QStringLiteral("secret"), &error));
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::editDocumentPasscode, &item, shown.window));
    EXPECT_EQ(item.text(), QStringLiteral("Change Password..."));
    // An empty optional removes the password. The title has to return to its first form, so it
    // cannot have been changed for good by the earlier validation.
    ASSERT_TRUE(shown.document->setPasscode(std::nullopt, &error));
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::editDocumentPasscode, &item, shown.window));
    EXPECT_EQ(item.text(), QStringLiteral("Set Password..."));
}

TEST(WindowCommandsTests, AnUnsyncedDocumentOffersSyncSetupWithoutALastSyncLine)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    QMenu menu;
    QAction* sync = menu.addAction(QStringLiteral("Sync"));
    QAction* lastSync = menu.addAction(QStringLiteral("Last Sync: Yesterday"));
    // The tag marks an action as the Last Sync line. Validation recognises the line by it,
    // whatever its text says, so this stale line is treated as one that an earlier opening of the
    // menu left behind.
    lastSync->setProperty("tag", 100);
    const QPointer<QAction> line(lastSync);
    // The result is not checked here because the test is about the title and the line. The next
    // test covers when the item is on.
    ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window);
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Setup..."));
    // The line is removed by a deferred deletion, which is delivered here. Only then does the
    // QPointer turn null and the count of the menu's actions drop to one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(line) << "no Last Sync line for a document that is not synced";
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST(WindowCommandsTests, TheSyncItemFollowsTheBindingWithItsLastSyncLine)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    QMenu menu;
    QAction* sync = menu.addAction(QStringLiteral("Sync"));
    // A neighbour below the sync item, so the test can show that the line is inserted between the
    // two and not added at the end of the menu.
    QAction* after = menu.addAction(QStringLiteral("Cloud Sync Documents…"));
    // Looks only at the action directly below the sync item and accepts it only with the line's
    // tag. Before the line is there, that place holds the neighbour, whose missing tag reads as 0,
    // and the result is null.
    const auto lineBelow = [&]() -> QAction* {
        const QList<QAction*> actions = menu.actions();
        const qsizetype at = actions.indexOf(sync);
        QAction* below = actions.value(at + 1);
        return below && below->property("tag").toInt() == 100 ? below : nullptr;
    };
    const auto engine = shown.document->accountingEngine();
    // Changes the sync record from a context of its own on a private queue, apart from the
    // window's contexts. Validation has to pick up what was committed there. The returned flag
    // tells whether the commit succeeded, so each use asserts it.
    const auto write = [&](const std::function<void(ORVCAccountingSyncContextExtension&, ORVCAccountingContext&)>& change) {
        const auto writer = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
        bool committed = false;
        writer->performBlockAndWait([&] {
            change(*orvcSyncContextExtension(*writer), *writer);
            committed = writer->commitChanges();
        });
        return committed;
    };

    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window)) << "the set-up opens";
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Setup..."));
    EXPECT_FALSE(lineBelow());

    // The document counts as bound once this record is saved. It has no date of a last sync yet,
    // which is why the line below reads NONE at first.
    ASSERT_TRUE(write([](ORVCAccountingSyncContextExtension& extension, ORVCAccountingContext&) {
        (void)extension.syncedDocumentWithID(QStringLiteral("doc-7"), true);
    }));
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window))
        << "off for a bound document while the status assistant is missing";
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Settings..."));
    ASSERT_TRUE(lineBelow());
    EXPECT_EQ(lineBelow()->text(), QStringLiteral("Last Sync: NONE"));
    EXPECT_FALSE(lineBelow()->isEnabled());
    // Validated again, the one line stays.
    (void)ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window);
    // Three actions: the sync item, its line and the neighbour. A second validation that inserted
    // the line again would make four.
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions().last(), after);

    const orv::Date now = orv::Date::now();
    ASSERT_TRUE(write([now](ORVCAccountingSyncContextExtension& extension, ORVCAccountingContext&) {
        extension.syncedDocument()->setLastSyncDate(now);
    }));
    (void)ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window);
    ASSERT_TRUE(lineBelow());
    // The expected text comes from the window's own function, so the format is not repeated here.
    // The check after it compares the beginning literally, so the two together also catch a wrong
    // text from that function.
    EXPECT_EQ(lineBelow()->text(), ORVDocumentMainWindowController::lastSyncText(now));
    EXPECT_TRUE(lineBelow()->text().startsWith(QStringLiteral("Last Sync: Today"))) << lineBelow()->text().toStdString();
    QMenu* file =
        shown.window->window()->menuBar()->actions().value(0) ? shown.window->window()->menuBar()->actions().value(0)->menu() : nullptr;
    ASSERT_TRUE(file);
    // The window's own File menu, validated as it is when it opens.
    for (QAction* item : file->actions())
        if (!item->menu() && !item->isSeparator())
            (void)ORVMActionRouter::validateAction(item->property(ORVMActionRouter::actionPropertyName).toString(), item, shown.window);
    // Read after the whole menu was validated, because validating the sync item inserts the line.
    // The loop above ran over a copy of the action list, so the insertion did not disturb it.
    QStringList titles;
    for (QAction* item : file->actions())
        titles << item->text();
    const qsizetype syncAt = titles.indexOf(QStringLiteral("Sync Settings..."));
    // A title that is not found gives -1, and the lines below would then look at the first items
    // of the menu. The assertion stops the test before that and prints the titles.
    ASSERT_GE(syncAt, 0) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.value(syncAt + 1).startsWith(QStringLiteral("Last Sync: Today"))) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.value(syncAt + 2), QStringLiteral("Cloud Sync Documents…"));
    file->adjustSize();
    apptest::renderWidget(file, QStringLiteral("DocumentSetup/sync-file-menu"));

    // Deleting the record unbinds the document again. The next validation has to put the first
    // title back and take the line away, which leaves the two actions the menu began with.
    ASSERT_TRUE(write([](ORVCAccountingSyncContextExtension& extension, ORVCAccountingContext& context) {
        context.managedObjectContext()->deleteObject(extension.syncedDocument());
    }));
    (void)ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Setup..."));
    EXPECT_FALSE(lineBelow());
    EXPECT_EQ(menu.actions().size(), 2);
}

TEST(WindowCommandsTests, EachFixedPageCommandShowsItsPageWithoutOpeningTheList)
{
    // The expected string is the type of the shown item, not its identifier. All twelve types
    // differ, so in one window each row proves that its command changed the page and did not find
    // it left from the row before.
    const std::pair<QString, const char*> pages[] = {
        {ORVShellActions::showPrimaryAccountSettingsDisplayableItem, "com.orvworks.tallora.displayable.settings.account"},
        {ORVShellActions::showCategorySettingsDisplayableItem, "com.orvworks.tallora.displayable.settings.category"},
        {ORVShellActions::showCurrencySettingsDisplayableItem, "com.orvworks.tallora.displayable.settings.currency"},
        {ORVShellActions::showSecuritySettingsDisplayableItem, "com.orvworks.tallora.displayable.settings.security"},
        {ORVShellActions::showTagSettingsDisplayableItem, "com.orvworks.tallora.displayable.settings.tag"},
        {ORVShellActions::showTransactionTemplateSettingsDisplayableItem, "com.orvworks.tallora.displayable.settings.transaction-template"},
        {ORVShellActions::showSummaryDisplayableItem, "com.orvworks.tallora.displayable.overview.summary"},
        {ORVShellActions::showPortfolioDisplayableItem, "com.orvworks.tallora.displayable.watchlist.summary"},
        {ORVShellActions::showCalendarDisplayableItem, "com.orvworks.tallora.displayable.calendar.summary"},
        {ORVShellActions::showGoalsDisplayableItem, "com.orvworks.tallora.displayable.goal.summary"},
        {ORVShellActions::showPaymentsDisplayableItem, "com.orvworks.tallora.displayable.payment.summary"},
        {ORVShellActions::showSearchDisplayableItem, "com.orvworks.tallora.displayable.search"},
    };
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    ORVDocumentMainViewController* main = shown.mainView();
    ASSERT_TRUE(main && main->contentViewController());
    ORVDocumentSourceListViewController* list = main->sourceListController();
    ASSERT_TRUE(list);
    for (const auto& [action, type] : pages) {
        SCOPED_TRACE(action.toStdString());
        // Closed again before each command, so the later check for an empty set covers this
        // command alone. A new account, budget or report opens the groups above its row; these
        // pages must leave them closed.
        shown.collapseList();
        EXPECT_TRUE(AppHarness::validate(shown.document, action));
        ASSERT_TRUE(AppHarness::send(shown.document, action));
        EXPECT_EQ(main->contentViewController()->selectedDisplayableItem().type(), QString::fromUtf8(type));
        EXPECT_TRUE(list->expandedDisplayableItems().isEmpty()) << "the list stays as it was";
    }
}

TEST(WindowCommandsTests, TheSidebarsSettingsButtonsShowTheirPages)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    ORVDocumentMainViewController* main = shown.mainView();
    ASSERT_TRUE(main && main->sourceListController() && main->contentViewController());
    ORVDocumentSourceListViewController* list = main->sourceListController();
    // The validation has no menu item and no target, just the list's view to start from. It
    // succeeds only if an object on the way up from the list takes the action.
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVSourceListActions::showTagSettings, nullptr, nullptr, list->view()))
        << "someone above answers the window's command now";
    // Sent from the list's view in the same way as it was validated. The list uses its own name
    // for the action, so this checks the whole path from the sidebar to the page in the content
    // view.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVSourceListActions::showTagSettings, nullptr, {}, list->view()));
    EXPECT_EQ(main->contentViewController()->selectedDisplayableItem().type(),
              QStringLiteral("com.orvworks.tallora.displayable.settings.tag"));
    renderWidget(shown.window->window(), QStringLiteral("Shell/window-tag-settings-from-sidebar"));
}
