// The main window's Add Account... with the application's own factory and the shipped assistant:
// on while the assistant's resources are there, off without them; an assistant run to its end
// saves the new account and the list reveals and selects it; a cancelled one saves nothing.
//
// The application's factory is the shared one only when it is the first made in the process, as
// the program makes it at start-up; the window is therefore driven in a fresh test process.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "app/Support/AppTestChildRoles.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;

// The window, its assistant and what the test reads of them.
struct AccountSetupWindowRun {
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    ORVMAssistantSessionPtr shown;
    std::unique_ptr<ORVMAssistantWindowController> assistant;

    bool open()
    {
        const QUrl url = apptest::makePackage(shell.folder.path(), QStringLiteral("Setup"), {QStringLiteral("Checking")});
        orv::Error error;
        document = url.isEmpty() ? nullptr : shell.controller().openDocumentWithoutAlerts(url, true, &error);
        window = document ? AppHarness::mainWindowController(document) : nullptr;
        if (!window)
            return false;
        // The window's own factory makes the session; the run shows it and hands its end back.
        window->setAssistantRunner([this](const ORVMAssistantSessionPtr& session, std::function<void(int)> completion) {
            shown = session;
            assistant = std::make_unique<ORVMAssistantWindowController>(session);
            assistant->window()->resize(640, 440);
            assistant->runModal([completion](int endCode) { completion(endCode); });
        });
        return true;
    }
    ~AccountSetupWindowRun()
    {
        if (assistant)
            assistant->window()->close();
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
    }
    template <typename Step>
    Step* current() const
    {
        return assistant ? qobject_cast<Step*>(assistant->currentAssistantStep()) : nullptr;
    }
    bool click(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text && button->isEnabled()) {
                button->click();
                return true;
            }
        return false;
    }
    QString selectedIdentifier() const
    {
        auto* main = qobject_cast<ORVDocumentMainViewController*>(window->documentViewController());
        ORVDocumentSourceListViewController* list = main ? main->sourceListController() : nullptr;
        const QList<ORVDisplayableItem> selected = list ? list->selectedDisplayableItems() : QList<ORVDisplayableItem>();
        return selected.size() == 1 ? selected.first().identifier() : QString();
    }
    QString storedAccountID(const QString& name) const
    {
        const auto store = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QString id;
        store->performBlockAndWait([&] {
            for (const auto& account : store->orderedAllSourceAccounts())
                if (account->name() == name)
                    id = account->uniqueId();
        });
        return id;
    }
    // Types the name and the balance and goes forward to the end (or cancels on the first screen).
    bool runAssistant(const QString& name, bool cancel)
    {
        if (!AppHarness::send(document, ORVShellActions::createNewAccount) || !shown)
            return false;
        // Linked to an institution that is not listed, without its address.
        if (!apptest::processEventsUntil([this] { return current<ORVAccountTypeStep>() != nullptr; }) || !click(QStringLiteral("Continue")))
            return false;
        if (!apptest::processEventsUntil([this] { return current<ORVAccountSiteSelectionStep>() != nullptr; })
            || !click(QStringLiteral("My Bank Isn't Listed")))
            return false;
        if (!apptest::processEventsUntil([this] { return current<ORVAccountCreateSiteStep>() != nullptr; })
            || !click(QStringLiteral("Continue")))
            return false;
        if (!apptest::processEventsUntil([this] { return current<ORVAccountManualInfoStep>() != nullptr; }))
            return false;
        // The proposed name is replaced by the typed one.
        current<ORVAccountManualInfoStep>()->nameField()->selectAll();
        QTest::keyClicks(current<ORVAccountManualInfoStep>()->nameField(), name);
        if (cancel) {
            assistant->attemptCancel(nullptr);
            return true;
        }
        if (!click(QStringLiteral("Continue"))
            || !apptest::processEventsUntil([this] { return current<ORVAccountManualBalanceStep>() != nullptr; }))
            return false;
        QTest::keyClicks(current<ORVAccountManualBalanceStep>()->balanceField(), QStringLiteral("100"));
        return click(QStringLiteral("Create Account"));
    }
};

int accountSetupWindowRole()
{
    // Made first, as the program makes it at start-up: the shared factory of every library.
    ORVAssistantSessionFactory factory;
    AccountSetupWindowRun run;
    if (!run.open())
        return 3;
    if (!AppHarness::validate(run.document, ORVShellActions::createNewAccount))
        return 4;
    {
        QTemporaryDir empty;
        orvSetAssistantResourceFolder(empty.path());
        const bool onWithout = AppHarness::validate(run.document, ORVShellActions::createNewAccount);
        orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
        if (onWithout)
            return 5;
    }
    // Cancelled: nothing saved.
    if (!run.runAssistant(QStringLiteral("Never Made"), true))
        return 6;
    if (!apptest::processEventsUntil([&] { return !run.assistant->window()->isVisible(); }))
        return 7;
    if (!run.storedAccountID(QStringLiteral("Never Made")).isEmpty())
        return 8;
    run.assistant.reset();
    run.shown.reset();
    // Run to its end: saved, and the list selects it.
    if (!run.runAssistant(QStringLiteral("Holiday Fund"), false))
        return 9;
    QString accountID;
    if (!apptest::processEventsUntil([&] {
            accountID = run.storedAccountID(QStringLiteral("Holiday Fund"));
            return !accountID.isEmpty();
        })) {
        // What the run shows instead, for the failure's message.
        qWarning("alerts: %s; errors: %s; step: %s; created: %s", qPrintable(run.shell.presenter->alerts.join(QLatin1Char('|'))),
                 qPrintable(run.shell.presenter->errors.join(QLatin1Char('|'))),
                 run.assistant && run.assistant->currentAssistantStep() ? qPrintable(run.assistant->currentAssistantStep()->className())
                                                                        : "none",
                 run.shown ? qPrintable(orvSessionCreatedAccounts(*run.shown).join(QLatin1Char(','))) : "none");
        return 10;
    }
    if (orvSessionCreatedAccounts(*run.shown) != QStringList{accountID})
        return 11;
    if (!apptest::processEventsUntil([&] { return run.selectedIdentifier() == accountID; }))
        return 12;
    if (!run.shell.presenter->errors.isEmpty())
        return 13;
    // Pictured once the list and the page have drawn the new account.
    if (!apptest::processEventsUntil([&] { return AppHarness::listedAccounts(run.document).contains(QStringLiteral("Holiday Fund")); }))
        return 14;
    apptest::renderWidget(run.window->window(), QStringLiteral("OnlineBanking/window-new-account-selected"));
    return 0;
}

const bool accountSetupWindowRoleRegistered = apptest::registerChildRole("account-setup-window", &accountSetupWindowRole);

// Exit codes of the role: 3 no window, 4 off with the resources, 5 on without them, 6-8 the
// cancelled run (8: it saved), 9-13 the finished run (10: not saved, 11: not handed back,
// 12: not selected, 13: an error shown, 14: not listed).
TEST(AccountSetupWindowTests, AddAccountRunsTheAssistantSavesOnlyAFinishedOneAndSelectsTheNewAccount)
{
    ASSERT_TRUE(accountSetupWindowRoleRegistered);
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("account-setup-window"));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

} // namespace
