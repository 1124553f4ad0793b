// The main window's Add Account... with the application's own factory and the shipped assistant:
// on while the assistant's resources are there, off without them; an assistant run to its end
// saves the new account and the list reveals and selects it; a cancelled one saves nothing.
//
// Over OFX against local catalogue and bank servers the same window selects the first of the
// accounts the assistant set up.
//
// The application's factory is the shared one only when it is the first made in the process, as
// the program makes it at start-up; the window is therefore driven in a fresh test process.
#include "OnlineBanking/Controllers/ORVAccountOFXLoginStep.h"
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Views/ORVAccountOFXLoginView.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "app/OnlineBanking/FirstBankServers.h"
#include "app/OnlineBanking/SiteSearchCatalogue.h"
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestChildRoles.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "support/TestPaths.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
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

// The catalogue of the site search with First Bank's servers on this machine, for the module's
// lookups while it lives.
struct FirstBankCatalogue {
    refreshtest::Keychain keychain;
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    std::shared_ptr<ORVSBankServicesController> catalogue;
    orvtest::FakeOfxServer bank{orvtest::sharedTestDataDir() + QStringLiteral("/ofx")};
    orvtest::FakeCatalogueServer documents;

    bool start()
    {
        const QString file = folder.filePath(QStringLiteral("fixture.sqlite"));
        QString failure;
        if (!orvtest::siteSearchCatalogue().write(file, &failure))
            return false;
        // Never asked: the controller only opens what it finds at start.
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        bool served = false;
        [&] {
            orvtest::serveFirstBank(bank, documents, defaults, orvtest::firstBankOFXSources);
            served = true;
        }();
        if (!served)
            return false;
        ORVSBankServicesController::Environment environment;
        environment.defaults = &defaults;
        environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        environment.catalogResourcePath = file;
        catalogue = std::make_shared<ORVSBankServicesController>(environment);
        if (!catalogue->catalog())
            return false;
        ORVOnlineBankingModule::setCatalogueContextMaker(
            [held = catalogue] { return held->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::MainQueue); });
        ORVAccountSourceLookup::setBankServicesController(catalogue);
        ORVAccountSourceLookup::setUserDefaults(&defaults);
        return true;
    }
    ~FirstBankCatalogue()
    {
        ORVOnlineBankingModule::setCatalogueContextMaker({});
        ORVAccountSourceLookup::setBankServicesController(nullptr);
        ORVAccountSourceLookup::setUserDefaults(nullptr);
    }
};

// Add Account... over OFX to its end; 0 when the window then selects the first new account.
int ofxAccountSetupWindowRole()
{
    ORVAssistantSessionFactory factory;
    FirstBankCatalogue servers;
    if (!servers.start())
        return 3;
    AccountSetupWindowRun run;
    if (!run.open() || !AppHarness::send(run.document, ORVShellActions::createNewAccount) || !run.shown)
        return 4;
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountTypeStep>() != nullptr; }))
        return 5;
    run.current<ORVAccountTypeStep>()->typeView()->choice(0)->click();
    if (!run.click(QStringLiteral("Continue"))
        || !apptest::processEventsUntil([&] { return run.current<ORVAccountSiteSelectionStep>() != nullptr; }))
        return 6;
    auto* search = run.current<ORVAccountSiteSelectionStep>();
    QTest::keyClicks(search->searchField(), QStringLiteral("first bank"));
    int row = -1;
    for (int index = 0; index < search->arrangedSites().size(); ++index)
        if (search->arrangedSites().at(index).siteId == QStringLiteral("s1"))
            row = index;
    if (row < 0)
        return 7;
    search->sitesTableView()->selectionModel()->setCurrentIndex(search->sitesTableView()->model()->index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!run.click(QStringLiteral("Continue"))
        || !apptest::processEventsUntil([&] { return run.current<ORVAccountProviderSelectionStep>() != nullptr; }))
        return 8;
    run.current<ORVAccountProviderSelectionStep>()->choiceView()->ofxChoice().button->click();
    if (!run.click(QStringLiteral("Continue"))
        || !apptest::processEventsUntil([&] { return run.current<ORVAccountOFXLoginStep>() != nullptr; }))
        return 9;
    ORVAccountOFXLoginView* login = run.current<ORVAccountOFXLoginStep>()->loginView();
    login->field(QStringLiteral("ofxUserId"))->setText(QStringLiteral("member"));
    login->field(QStringLiteral("ofxPassword"))->setText(QStringLiteral("secret"));
    if (!run.click(QStringLiteral("Sign in"))
        || !apptest::processEventsUntil([&] { return run.current<ORVAccountSpecSelectionStep>() != nullptr; }))
        return 10;
    auto* accounts = run.current<ORVAccountSpecSelectionStep>();
    for (const auto& item : accounts->allAccounts())
        if (!item->selected())
            accounts->performToggleSelectedAccount(item, true, false);
    if (!run.click(QStringLiteral("Add Accounts")))
        return 11;
    QStringList created;
    if (!apptest::processEventsUntil([&] {
            created = run.shown ? orvSessionCreatedAccounts(*run.shown) : QStringList();
            return created.size() == 2 && !run.assistant->window()->isVisible();
        })) {
        qWarning("alerts: %s; errors: %s", qPrintable(run.shell.presenter->alerts.join(QLatin1Char('|'))),
                 qPrintable(run.shell.presenter->errors.join(QLatin1Char('|'))));
        return 12;
    }
    if (!apptest::processEventsUntil([&] { return run.selectedIdentifier() == created.first(); }))
        return 13;
    apptest::renderWidget(run.window->window(), QStringLiteral("OnlineBanking/window-ofx-accounts-first-selected"));
    return 0;
}

const bool ofxAccountSetupWindowRoleRegistered = apptest::registerChildRole("account-setup-window-ofx", &ofxAccountSetupWindowRole);

// Exit codes of the role: 3 the servers, 4 no assistant, 5-11 a screen not reached or its button
// off (9 the sign-in, 10 the accounts), 12 not finished with two accounts, 13 the first not selected.
TEST(AccountSetupWindowTests, OverOFXTheWindowSelectsTheFirstAccountSetUp)
{
    ASSERT_TRUE(ofxAccountSetupWindowRoleRegistered);
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("account-setup-window-ofx"));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(90000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

} // namespace
