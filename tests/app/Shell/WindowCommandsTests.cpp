// The document window's assistant commands with a fake factory and sessions ending 0 or 2: which
// maker each asks, with what context and queue; off without the assistant's resources and while
// the document is locked; a new budget kept only when its assistant ran to its end; the import
// commands' files and account; and the password item's title both ways.
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;
using Request = ORVDocumentWindowController::AssistantRequest;

namespace {

const QStringList WindowCommandsTestsResources = {
    QStringLiteral("document-status-assistant"), QStringLiteral("account-connection-assistant"), QStringLiteral("orv-costbasis-fixup"),
    QStringLiteral("orv-budget-setup"),          QStringLiteral("file-import-assistant"),        QStringLiteral("confirm-reminders"),
    QStringLiteral("sync-setup-assistant"),      QStringLiteral("sync-documents-assistant")};

// An open document whose window's assistants come from the fake factory and end when the test says.
struct WindowCommandsTestsWindow {
    AppHarness shell;
    QTemporaryDir resources;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    QList<Request> requests;
    QList<std::function<void(int)>> completions;
    std::function<void(const Request&)> onRequest;

    explicit WindowCommandsTestsWindow(bool withResources = true)
    {
        if (withResources) {
            for (const QString& name : WindowCommandsTestsResources)
                for (const char* extension : {".states", ".screens"}) {
                    QFile file(resources.filePath(name + QLatin1String(extension)));
                    file.open(QIODevice::WriteOnly);
                }
        }
        orvSetAssistantResourceFolder(resources.path());
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        if (!document)
            return;
        window = AppHarness::mainWindowController(document);
        window->setAssistantSessionMaker([this](const Request& request) {
            requests.append(request);
            if (onRequest)
                onRequest(request);
            return ORVMAssistantSession::create(QUrl(), QUrl());
        });
        window->setAssistantRunner([this](const ORVMAssistantSessionPtr&, std::function<void(int)> completion) { completions.append(completion); });
    }
    ~WindowCommandsTestsWindow() { orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder); }
    int budgets() const
    {
        auto context = document->accountingContext();
        int count = 0;
        context->performBlockAndWait([&] { count = static_cast<int>(budgetContextExtension(*context)->orderedBudgets().size()); });
        return count;
    }
};

const QStringList WindowCommandsTestsActions = {ORVDocumentStatusViewActions::resolveDocumentErrors, ORVShellActions::connectExistingAccount,
                                                ORVShellActions::fixupCostBasis,                   ORVShellActions::createNewBudget,
                                                ORVShellActions::importFiles,                      ORVShellActions::importFilesToAccount,
                                                ORVShellActions::postScheduledTransaction,         ORVShellActions::editSyncSettings,
                                                ORVShellActions::showSyncDocuments};

} // namespace

TEST(WindowCommandsTests, CommandsAreOffWithoutTheirAssistantsAndOnWithThem)
{
    {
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

TEST(WindowCommandsTests, EveryCommandIsOffWhileTheDocumentIsLocked)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    const QUrl url = makeLockedPackage(shown.shell.folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")}, QStringLiteral("pw"));
    orv::Error error;
    ORVDocument* locked = shown.shell.controller().openDocumentWithoutAlerts(url, true, &error);
    ASSERT_TRUE(locked);
    ASSERT_TRUE(locked->requiresPasscode());
    for (const QString& action : WindowCommandsTestsActions + QStringList{ORVShellActions::editDocumentPasscode, ORVShellActions::editFiscalBoundary})
        EXPECT_FALSE(AppHarness::validate(locked, action)) << action.toStdString();
}

TEST(WindowCommandsTests, EachCommandAsksItsMakerWithItsContextAndQueue)
{
    struct Case {
        QString action;
        QString maker;
        QString resource;
        bool context;
        bool writableContext;
        bool queue;
    };
    const Case cases[] = {
        {ORVDocumentStatusViewActions::resolveDocumentErrors, ORVAssistantSessionMakers::documentStatus, QStringLiteral("document-status-assistant"), false, false, false},
        {ORVShellActions::connectExistingAccount, ORVAssistantSessionMakers::accountConnectionStatus, QStringLiteral("account-connection-assistant"), true, true, false},
        {ORVShellActions::fixupCostBasis, QStringLiteral("sessionForSecurityCostBasisFixUpForAccountID:accountingContext:operationQueue:"),
         QStringLiteral("orv-costbasis-fixup"), true, true, true},
        {ORVShellActions::createNewBudget, ORVAssistantSessionMakers::newBudget, QStringLiteral("orv-budget-setup"), true, true, false},
        {ORVShellActions::importFiles, ORVAssistantSessionMakers::fileImport, QStringLiteral("file-import-assistant"), true, true, true},
        {ORVShellActions::postScheduledTransaction, QStringLiteral("sessionForConfirmScheduledTransactionWithDocument:operationQueue:"),
         QStringLiteral("confirm-reminders"), false, false, true},
    };
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.action.toStdString());
        shown.requests.clear();
        ASSERT_TRUE(AppHarness::send(shown.document, item.action));
        ASSERT_EQ(shown.requests.size(), 1);
        const Request& request = shown.requests.first();
        EXPECT_EQ(request.maker, item.maker);
        EXPECT_EQ(request.resource, item.resource);
        EXPECT_EQ(request.context != nullptr, item.context);
        EXPECT_EQ(request.queue != nullptr, item.queue);
        if (request.context) {
            EXPECT_NE(request.context, shown.document->accountingContext()) << "a context of its own";
            EXPECT_EQ(!request.context->readonly(), item.writableContext);
            const bool child = item.action == ORVShellActions::connectExistingAccount || item.action == ORVShellActions::createNewBudget;
            EXPECT_EQ(request.context->parentAccountingContext() != nullptr, child) << "a child context where the work is kept apart";
        }
    }
}

TEST(WindowCommandsTests, ImportsCarryTheirFilesAndAccount)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.window->importFileAtURL(QUrl());
    ASSERT_EQ(shown.requests.size(), 1);
    EXPECT_TRUE(shown.requests[0].arguments.value(QStringLiteral("files")).toList().isEmpty()) << "no URL: the assistant starts without files";
    const QUrl statement = QUrl::fromLocalFile(QStringLiteral("/tmp/statement.ofx"));
    shown.window->importFileAtURL(statement);
    ASSERT_EQ(shown.requests.size(), 2);
    EXPECT_EQ(shown.requests[1].arguments.value(QStringLiteral("files")).toList(), QVariantList({statement}));
    QObject sender;
    sender.setProperty("accountID", QStringLiteral("ACCOUNT-1"));
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::importFilesToAccount, shown.window, &sender));
    ASSERT_EQ(shown.requests.size(), 3);
    EXPECT_EQ(shown.requests[2].arguments.value(QStringLiteral("preferredAccountID")).toString(), QStringLiteral("ACCOUNT-1"));
    EXPECT_TRUE(shown.requests[2].arguments.value(QStringLiteral("files")).toList().isEmpty());
}

TEST(WindowCommandsTests, ANewBudgetIsKeptOnlyWhenItsAssistantRanToItsEnd)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    ASSERT_FALSE(shown.document->displayCurrencyID().isEmpty());
    // The fake maker inserts the budget into the context it is handed, as the factory does.
    shown.onRequest = [&](const Request& request) {
        request.context->performBlockAndWait([&] {
            budgetContextExtension(*request.context)->insertNewBudgetWithName(QStringLiteral("My Budget"), shown.document->displayCurrencyID(),
                                                                              ORVCAccountingFiscalBoundary());
        });
    };
    const int before = shown.budgets();
    for (const int endCode : {0, 2}) {
        SCOPED_TRACE(endCode);
        shown.completions.clear();
        shown.window->createNewBudget();
        ASSERT_EQ(shown.completions.size(), 1);
        shown.completions.first()(endCode);
        EXPECT_TRUE(processEventsUntil([&] { return shown.budgets() == before + (endCode == 2 ? 1 : 0); }));
        EXPECT_EQ(shown.budgets(), before + (endCode == 2 ? 1 : 0));
    }
    EXPECT_TRUE(shown.shell.presenter->errors.isEmpty());
}

TEST(WindowCommandsTests, ThePasswordItemTitleFollowsTheDocument)
{
    WindowCommandsTestsWindow shown;
    ASSERT_TRUE(shown.document);
    QAction item;
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::editDocumentPasscode, &item, shown.window));
    EXPECT_EQ(item.text(), QStringLiteral("Set Password..."));
    orv::Error error;
    ASSERT_TRUE(shown.document->setPasscode(QStringLiteral("secret"), &error));
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::editDocumentPasscode, &item, shown.window));
    EXPECT_EQ(item.text(), QStringLiteral("Change Password..."));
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
    lastSync->setProperty("tag", 100);
    const QPointer<QAction> line(lastSync);
    ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, shown.window);
    EXPECT_EQ(sync->text(), QStringLiteral("Sync Setup..."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(line) << "no Last Sync line for a document that is not synced";
    EXPECT_EQ(menu.actions().size(), 1);

    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::editSyncSettings, shown.window));
    ASSERT_EQ(shown.requests.size(), 1);
    EXPECT_EQ(shown.requests[0].maker, ORVAssistantSessionMakers::syncSetup);
    EXPECT_TRUE(shown.requests[0].context && !shown.requests[0].context->readonly());
    EXPECT_TRUE(shown.requests[0].queue);
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::showSyncDocuments, shown.window));
    ASSERT_EQ(shown.requests.size(), 2);
    EXPECT_EQ(shown.requests[1].maker, ORVAssistantSessionMakers::syncDocumentsInDocument);
}
