// The main window's Add Account... over direct access with the application's own factory and the
// shipped assistant, against the content service and the catalogue server on this machine: First
// Bank found in the catalogue, direct access chosen, the Tallora ID signed in (no token at hand),
// the bank's own sign-in screen and its security question inside the assistant, the three accounts the service found listed, two of them ticked; the document then
// has exactly those two accounts with their transactions and balances, and the item stays at the
// service. Run in a child process of its own (the catalogue and the factory are the process's).
#include "OnlineBanking/Controllers/ORVAccountConnectionAssociationStep.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionStatusStep.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/Controllers/ORVDirectAccessLoginStep.h"
#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "OnlineBanking/Views/ORVAccountSiteSearchViews.h"
#include "OnlineBanking/Views/ORVAccountSpecAssociationView.h"
#include "OnlineBanking/Views/ORVIdentityFormView.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "app/OnlineBanking/SiteSearchCatalogue.h"
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestChildRoles.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeCatalogueServer.h"
#include "support/FakeContentService.h"
#include "support/FakeServiceAccountServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;

constexpr qint64 setupWindowServiceID = 77;

QByteArray setupWindowAccount(qint64 identifier, const char* name, const char* balance)
{
    return "<bank-account><identifier>" + QByteArray::number(identifier) + "</identifier><account-name>" + QByteArray(name)
        + "</account-name><account-type>1</account-type><current-balance><amount>" + QByteArray(balance)
        + "</amount><currency-code>USD</currency-code></current-balance></bank-account>";
}

QByteArray setupWindowTransaction(qint64 identifier, int daysAgo, const char* amount)
{
    const bool debit = amount[0] == '-';
    return "<identifier>" + QByteArray::number(identifier) + "</identifier><type>" + (debit ? "debit" : "credit") + "</type><type-id>"
        + (debit ? "20" : "1") + "</type-id><transaction-amount><amount>" + QByteArray(amount)
        + "</amount><currency-code>USD</currency-code></transaction-amount><post-date>"
        + QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate).toUtf8()
        + "T12:00:00.000-0000</post-date><status>POSTED</status><detail>Payee " + QByteArray::number(identifier) + "</detail>";
}

// First Bank's direct-access content service, its sign-in form with one secret field, and the
// item its add makes: three accounts, two with transactions; when asked, a security question
// during the new item's first refresh.
void serveFirstBankDirectAccess(orvtest::FakeContentService& service, bool asksSecurityQuestion)
{
    service.addContentService(
        {setupWindowServiceID, 300, asksSecurityQuestion, QStringLiteral("First Bank"),
         QByteArrayLiteral("<content-container>bank</content-container><site-home-url>https://www.firstbank.example</site-home-url>"
                           "<login-form xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:c=\"urn:example:common\">"
                           "<componentList xsi:type=\"c:SecureFieldInfoSingle\"><name>PASSWORD</name><displayName>Password</displayName>"
                           "<isOptional>false</isOptional><fieldType><typeName>PASSWORD</typeName></fieldType>"
                           "<valueIdentifier>PASSWORD</valueIdentifier></componentList></login-form>")});
    orvtest::FakeContentAddScript add;
    add.requiredPassword = QStringLiteral("bank-secret");
    add.itemAccounts = {setupWindowAccount(501, "Everyday Checking", "250.00"), setupWindowAccount(502, "Bills Checking", "80.00"),
                        setupWindowAccount(503, "Rainy Day Savings", "1000.00")};
    if (asksSecurityQuestion) {
        // The bank asks one of two questions while the new item's first refresh runs.
        add.itemRefreshingPolls = 2;
        add.itemMfaAnswers = {QByteArrayLiteral("<message-available>true</message-available><mfa-qa-form><qa-fields><qa-field><questions>"
                                                "<question><label>Mother's maiden name?</label></question>"
                                                "<question><label>City of birth?</label></question>"
                                                "</questions></qa-field></qa-fields></mfa-qa-form>"),
                              QByteArrayLiteral("<error-code>0</error-code>")};
    }
    service.setAddScript(setupWindowServiceID, add);
    service.setAccountTransactions(501, {setupWindowTransaction(1, 3, "-12.50"), setupWindowTransaction(2, 2, "100.00")});
    service.setAccountTransactions(502, {setupWindowTransaction(3, 1, "-20.00")});
}

// The catalogue of the site search, First Bank's site document with its direct-access source on the
// catalogue server, and the content service, for the module's lookups while it lives.
struct DirectAccessSetupServers {
    refreshtest::Keychain keychain;
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    std::shared_ptr<ORVSBankServicesController> catalogue;
    orvtest::FakeCatalogueServer documents;
    orvtest::FakeContentService service;
    bool asksSecurityQuestion = false;

    bool start()
    {
        const QString file = folder.filePath(QStringLiteral("fixture.sqlite"));
        QString failure;
        orvtest::CatalogueFixture fixture = orvtest::siteSearchCatalogue();
        // First Bank's direct-access service, by which a connection finds its site.
        fixture.sites[0].descriptors.append(QStringLiteral("directaccess-%1").arg(setupWindowServiceID));
        if (!fixture.write(file, &failure) || !documents.start() || !service.start())
            return false;
        documents.setSiteDocument(QStringLiteral("s1"),
                                  "<site-info><site-id>s1</site-id><name>First Bank</name><providers>"
                                  "<provider><type>DIRECTACCESS</type><sources><source><source-id>"
                                      + QByteArray::number(setupWindowServiceID)
                                      + "</source-id><type>BANK</type></source></sources></provider>"
                                        "</providers></site-info>");
        serveFirstBankDirectAccess(service, asksSecurityQuestion);
        defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        defaults.setObject(documents.siteBase().toString(), ORVSBankServicesSiteInfoURLEndpointDefault);
        defaults.setObject(documents.connectionBase().toString(), ORVSBankServicesConnectionInfoURLEndpointDefault);
        defaults.setObject(service.serviceURL().toString(), ORVSDirectAccessURLEndpointDefault);
        defaults.setObject(1, ORVSDirectAccessVersionDefault);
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
    ~DirectAccessSetupServers()
    {
        ORVOnlineBankingModule::setCatalogueContextMaker({});
        ORVAccountSourceLookup::setBankServicesController(nullptr);
        ORVAccountSourceLookup::setUserDefaults(nullptr);
    }
};

// The window, its assistant and what the role reads of them.
struct DirectAccessSetupRun {
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    ORVMAssistantSessionPtr shown;
    std::unique_ptr<ORVMAssistantWindowController> assistant;

    bool open()
    {
        const QUrl url = apptest::makePackage(shell.folder.path(), QStringLiteral("Direct Access"), {QStringLiteral("Wallet")});
        orv::Error error;
        document = url.isEmpty() ? nullptr : shell.controller().openDocumentWithoutAlerts(url, true, &error);
        window = document ? AppHarness::mainWindowController(document) : nullptr;
        if (!window)
            return false;
        window->setAssistantRunner([this](const ORVMAssistantSessionPtr& session, std::function<void(int)> completion) {
            shown = session;
            assistant = std::make_unique<ORVMAssistantWindowController>(session);
            assistant->window()->resize(640, 460);
            assistant->runModal([completion](int endCode) {
                if (completion)
                    completion(endCode);
            });
        });
        return true;
    }
    ~DirectAccessSetupRun()
    {
        if (assistant)
            assistant->window()->close();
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
    QPushButton* defaultButton() const
    {
        ORVMAssistantScreen* screen = assistant ? assistant->currentScreen() : nullptr;
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->isDefault() && button->isVisible())
                return button;
        return nullptr;
    }
    QLineEdit* secretField() const
    {
        for (QLineEdit* edit : assistant ? assistant->window()->findChildren<QLineEdit*>() : QList<QLineEdit*>())
            if (edit->isVisible() && edit->echoMode() == QLineEdit::Password)
                return edit;
        return nullptr;
    }
    // The stored accounts by name, read afresh from the store.
    QMap<QString, QString> storedAccounts() const
    {
        const auto store = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QMap<QString, QString> ids;
        store->performBlockAndWait([&] {
            for (const auto& account : store->orderedAllSourceAccounts())
                ids.insert(account->name(), account->uniqueId());
        });
        return ids;
    }
    void tellFailure(const char* where) const
    {
        qWarning("%s; alerts: %s; errors: %s; step: %s", where, qPrintable(shell.presenter->alerts.join(QLatin1Char('|'))),
                 qPrintable(shell.presenter->errors.join(QLatin1Char('|'))),
                 assistant && assistant->currentAssistantStep() ? qPrintable(assistant->currentAssistantStep()->className()) : "none");
    }
};

// Finds First Bank in the site search and goes on to the way to connect.
bool directAccessSetupFindFirstBank(DirectAccessSetupRun& run)
{
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountTypeStep>() != nullptr; }))
        return false;
    run.current<ORVAccountTypeStep>()->typeView()->choice(0)->click();
    if (!run.click(QStringLiteral("Continue"))
        || !apptest::processEventsUntil([&] { return run.current<ORVAccountSiteSelectionStep>() != nullptr; }))
        return false;
    auto* search = run.current<ORVAccountSiteSelectionStep>();
    QTest::keyClicks(search->searchField(), QStringLiteral("first bank"));
    int row = -1;
    for (int index = 0; index < search->arrangedSites().size(); ++index)
        if (search->arrangedSites().at(index).siteId == QStringLiteral("s1"))
            row = index;
    if (row < 0)
        return false;
    search->sitesTableView()->selectionModel()->setCurrentIndex(search->sitesTableView()->model()->index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return run.click(QStringLiteral("Continue"))
        && apptest::processEventsUntil([&] { return run.current<ORVAccountProviderSelectionStep>() != nullptr; });
}

int directAccessSetupWindowRole()
{
    ORVAssistantSessionFactory factory;
    DirectAccessSetupServers servers;
    servers.asksSecurityQuestion = true;
    if (!servers.start())
        return 3;
    // The Tallora ID's service, where the user signs in during the set-up (the book keeps no sign-in).
    orvtest::FakeServiceAccountServer identity;
    if (!identity.start())
        return 3;
    orvtest::FakeServiceAccountServer::Account alice;
    alice.login = QStringLiteral("alice");
    alice.password = QStringLiteral("Wonder1and");
    alice.email = QStringLiteral("alice@example.com");
    identity.addAccount(alice);
    DirectAccessSetupRun run;
    orv::UserDefaults& defaults = run.shell.environment.userDefaults();
    defaults.setObject(identity.url().toString(), ORVAuthServicesURLEndpointDefault);
    defaults.setObject(servers.service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
    defaults.setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
    if (!run.open())
        return 4;
    if (!AppHarness::send(run.document, ORVShellActions::createNewAccount) || !run.shown)
        return 5;
    if (!directAccessSetupFindFirstBank(run))
        return 6;
    ORVAccountProviderChoice& direct = run.current<ORVAccountProviderSelectionStep>()->choiceView()->directAccessChoice();
    if (!direct.button)
        return 7;
    direct.button->click();
    if (!run.click(QStringLiteral("Continue")))
        return 7;
    // No token at hand: the Tallora ID's sign-in inside the assistant.
    if (!apptest::processEventsUntil([&] { return run.current<ORVIdentityLoginStep>() != nullptr; })) {
        run.tellFailure("no Tallora ID sign-in");
        return 17;
    }
    ORVIdentityFormView* form = run.current<ORVIdentityLoginStep>()->formView();
    if (!form->field(ORVIdentityLoginStep::loginField) || !form->field(ORVIdentityLoginStep::passwordField))
        return 17;
    form->field(ORVIdentityLoginStep::loginField)->setText(alice.login);
    form->field(ORVIdentityLoginStep::passwordField)->setText(alice.password);
    if (!run.click(QStringLiteral("Sign In")))
        return 17;
    // The bank's own sign-in screen, pushed into the assistant.
    if (!apptest::processEventsUntil([&] { return run.current<ORVDirectAccessLoginStep>() && run.secretField() && run.defaultButton(); })) {
        run.tellFailure("no sign-in screen");
        return 8;
    }
    if (!apptest::waitForPostedEvents()) {
        run.tellFailure("posted events never handled");
        return 21;
    }
    apptest::renderWidget(run.assistant->window(), QStringLiteral("OnlineBanking/directaccess-setup-bank-sign-in"));
    QTest::keyClicks(run.secretField(), QStringLiteral("bank-secret"));
    run.defaultButton()->click();
    // The bank's security question, inside the assistant too: the second question chosen and answered.
    QComboBox* questions = nullptr;
    if (!apptest::processEventsUntil([&] {
            questions = run.assistant->window()->findChild<QComboBox*>();
            return run.current<ORVDirectAccessLoginStep>() && questions && questions->isVisible() && questions->count() == 2
                && run.defaultButton();
        })) {
        run.tellFailure("no security question");
        return 19;
    }
    if (!apptest::waitForPostedEvents()) {
        run.tellFailure("posted events never handled");
        return 21;
    }
    apptest::renderWidget(run.assistant->window(), QStringLiteral("OnlineBanking/directaccess-setup-security-question"));
    questions->setCurrentIndex(1);
    questions->activated(1);
    QLineEdit* answer = nullptr;
    for (QLineEdit* edit : run.assistant->window()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            answer = edit;
    if (!answer)
        return 19;
    QTest::keyClicks(answer, QStringLiteral("Springfield"));
    run.defaultButton()->click();
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountSpecSelectionStep>() != nullptr; })) {
        run.tellFailure("no account list");
        return 9;
    }
    bool answered = false;
    for (const auto& request : servers.service.log())
        answered = answered || (request.action == QStringLiteral("putMFARequest") && request.body.contains("Springfield"));
    if (!answered)
        return 20;
    auto* accounts = run.current<ORVAccountSpecSelectionStep>();
    if (accounts->allAccounts().size() != 3)
        return 10;
    if (!apptest::waitForPostedEvents()) {
        run.tellFailure("posted events never handled");
        return 21;
    }
    apptest::renderWidget(run.assistant->window(), QStringLiteral("OnlineBanking/directaccess-setup-account-list"));
    for (const auto& item : accounts->allAccounts())
        accounts->performToggleSelectedAccount(item, item->accountSpec()->accountName() != QStringLiteral("Rainy Day Savings"), false);
    if (!run.click(QStringLiteral("Add Accounts")))
        return 11;
    QStringList created;
    if (!apptest::processEventsUntil([&] {
            created = run.shown ? orvSessionCreatedAccounts(*run.shown) : QStringList();
            return created.size() == 2 && !run.assistant->window()->isVisible();
        })) {
        run.tellFailure("not finished");
        return 12;
    }
    // Exactly the two ticked accounts, with their transactions and the balances the service reports.
    QMap<QString, QString> stored;
    if (!apptest::processEventsUntil([&] {
            stored = run.storedAccounts();
            return stored.contains(QStringLiteral("Everyday Checking")) && stored.contains(QStringLiteral("Bills Checking"));
        }))
        return 13;
    if (stored.contains(QStringLiteral("Rainy Day Savings")))
        return 14;
    const auto store = run.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    bool balancesRight = false;
    store->performBlockAndWait([&] {
        const auto everyday = store->primaryAccountForId(stored.value(QStringLiteral("Everyday Checking")));
        const auto bills = store->primaryAccountForId(stored.value(QStringLiteral("Bills Checking")));
        const orv::Date later = orv::Date::fromQDateTime(QDateTime(QDate(2100, 1, 1), QTime(12, 0), QTimeZone::utc()));
        balancesRight = everyday && bills && balanceByDate(*everyday, later) == orv::Decimal(250)
            && balanceByDate(*bills, later) == orv::Decimal(80) && everyday->lineItems().size() >= 2 && bills->lineItems().size() >= 1;
    });
    if (!balancesRight)
        return 15;
    // The item the accounts download from stays at the service.
    if (servers.service.items().size() != 1 || servers.service.count(QStringLiteral("removeItems")) != 0)
        return 16;
    // The add and the import went with the Tallora ID's token.
    for (const auto& request : servers.service.log())
        if (request.action == QStringLiteral("addItem") && request.token.isEmpty())
            return 18;
    return 0;
}

const bool directAccessSetupWindowRoleRegistered = apptest::registerChildRole("directaccess-setup-window", &directAccessSetupWindowRole);

// Exit codes of the role: 3 the servers, 4-5 no window or assistant, 6-7 the site or the way to
// connect, 8 no bank sign-in inside the assistant, 9-10 no list of the three accounts, 11-12 not
// finished with two accounts, 13-15 the document's accounts (14: the unticked one made, 15: their
// transactions or balances), 16 the item removed at the service, 17 no Tallora ID sign-in, 18 an add
// without the Tallora ID's token, 19 no security question inside the assistant, 20 its answer not sent.
TEST(DirectAccessSetupWindowTests, AddAccountOverDirectAccessImportsTheTickedAccountsWithTheirTransactions)
{
    ASSERT_TRUE(directAccessSetupWindowRoleRegistered);
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("directaccess-setup-window"));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// The Debug menu's Bank Services Login Test... in the window: its choice, and the debug branch's
// site list searched for "bank" (the catalogue's direct-access and OFX sites alike, as the site
// search lists them).
int directAccessLoginTestWindowRole()
{
    ORVAssistantSessionFactory factory;
    DirectAccessSetupServers servers;
    if (!servers.start())
        return 3;
    DirectAccessSetupRun run;
    if (!run.open())
        return 4;
    if (!AppHarness::validate(run.document, ORVShellActions::showBankServicesLoginAssistant))
        return 5;
    if (!AppHarness::send(run.document, ORVShellActions::showBankServicesLoginAssistant) || !run.shown)
        return 6;
    if (!apptest::processEventsUntil([&] { return run.click(QStringLiteral("Choose a Site")); }))
        return 7;
    if (!apptest::processEventsUntil([&] { return run.current<ORVDebugSiteSelectionStep>() != nullptr; }))
        return 8;
    auto* search = run.current<ORVDebugSiteSelectionStep>();
    QTest::keyClicks(search->searchField(), QStringLiteral("bank"));
    if (!apptest::processEventsUntil([&] { return search->arrangedSites().size() >= 3; }))
        return 9;
    search->sitesTableView()->selectionModel()->setCurrentIndex(search->sitesTableView()->model()->index(0, 0),
                                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!apptest::waitForPostedEvents()) {
        run.tellFailure("posted events never handled");
        return 21;
    }
    apptest::renderWidget(run.assistant->window(), QStringLiteral("OnlineBanking/directaccess-login-test-debug-sites"));
    // The choice is the debug branch's own: the setup's site is never written.
    if (run.shown->data().contains(QStringLiteral("selectedSiteId")))
        return 10;
    return 0;
}

const bool directAccessLoginTestWindowRoleRegistered =
    apptest::registerChildRole("directaccess-login-test-window", &directAccessLoginTestWindowRole);

// Exit codes of the role: 3 the servers, 4 no window, 5-6 the command off or no assistant, 7-8 the
// choice or the site list not reached, 9 too few sites listed, 10 the setup's site written.
TEST(DirectAccessSetupWindowTests, TheLoginTestOffersTheWalkAndTheDebugSiteList)
{
    ASSERT_TRUE(directAccessLoginTestWindowRoleRegistered);
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("directaccess-login-test-window"));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// Connecting an account kept by hand through its connection assistant over direct access: the
// bank's sign-in inside the assistant, the account found that is this one picked, the import into
// it; no account is added.
int directAccessConnectionWindowRole()
{
    ORVAssistantSessionFactory factory;
    DirectAccessSetupServers servers;
    if (!servers.start())
        return 3;
    DirectAccessSetupRun run;
    if (!run.open())
        return 4;
    orv::UserDefaults& defaults = run.shell.environment.userDefaults();
    defaults.setObject(servers.service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
    defaults.setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
    const QString walletID = run.storedAccounts().value(QStringLiteral("Wallet"));
    if (walletID.isEmpty())
        return 5;
    run.shown = factory.sessionForAccountConnectionStatus(walletID, run.document, run.document->accountingContext());
    if (!run.shown)
        return 5;
    orvSetSessionAuthenticationToken(
        *run.shown, std::make_shared<ORVCAuthenticationToken>(QStringLiteral("id-token"), orv::Date::now().addingTimeInterval(3600)));
    std::optional<int> ended;
    run.assistant = std::make_unique<ORVMAssistantWindowController>(run.shown);
    run.assistant->window()->resize(640, 460);
    run.assistant->runModal([&ended](int code) { ended = code; });
    // Not connected: the catalogue, the site search, the way to connect.
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountSiteSelectionStep>() != nullptr; }))
        return 6;
    auto* search = run.current<ORVAccountSiteSelectionStep>();
    QTest::keyClicks(search->searchField(), QStringLiteral("first bank"));
    int row = -1;
    for (int index = 0; index < search->arrangedSites().size(); ++index)
        if (search->arrangedSites().at(index).siteId == QStringLiteral("s1"))
            row = index;
    if (row < 0)
        return 6;
    search->sitesTableView()->selectionModel()->setCurrentIndex(search->sitesTableView()->model()->index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!run.click(QStringLiteral("Continue"))
        || !apptest::processEventsUntil([&] { return run.current<ORVAccountProviderSelectionStep>() != nullptr; }))
        return 7;
    ORVAccountProviderChoice& direct = run.current<ORVAccountProviderSelectionStep>()->choiceView()->directAccessChoice();
    if (!direct.button)
        return 7;
    direct.button->click();
    if (!run.click(QStringLiteral("Continue")))
        return 7;
    if (!apptest::processEventsUntil([&] { return run.current<ORVDirectAccessLoginStep>() && run.secretField() && run.defaultButton(); })) {
        run.tellFailure("no sign-in screen");
        return 8;
    }
    QTest::keyClicks(run.secretField(), QStringLiteral("bank-secret"));
    run.defaultButton()->click();
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountSpecAssociationStep>() != nullptr; })) {
        run.tellFailure("no association");
        return 9;
    }
    QTableWidget* table = run.current<ORVAccountSpecAssociationStep>()->associationView()->table();
    if (table->rowCount() != 3)
        return 10;
    for (int index = 0; index < table->rowCount(); ++index)
        if (table->item(index, 0)->text().startsWith(QStringLiteral("Everyday Checking")))
            table->selectRow(index);
    if (!apptest::waitForPostedEvents()) {
        run.tellFailure("posted events never handled");
        return 21;
    }
    apptest::renderWidget(run.assistant->window(), QStringLiteral("OnlineBanking/directaccess-connection-association"));
    if (!run.click(QStringLiteral("Connect")))
        return 11;
    if (!apptest::processEventsUntil([&] { return ended.has_value(); }) || *ended != 2) {
        run.tellFailure("not finished");
        return 12;
    }
    if (orvSessionCreatedAccounts(*run.shown) != QStringList{walletID})
        return 13;
    // Imported into the account itself: its two transactions (an account kept by hand keeps its own
    // balance history, so no adjustment to the bank's balance); nothing added.
    bool intoWallet = false;
    if (!apptest::processEventsUntil([&] {
            const auto store = run.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
            store->performBlockAndWait([&] {
                const auto wallet = store->primaryAccountForId(walletID);
                const orv::Date later = orv::Date::fromQDateTime(QDateTime(QDate(2100, 1, 1), QTime(12, 0), QTimeZone::utc()));
                intoWallet = wallet && wallet->lineItems().size() == 2 && balanceByDate(*wallet, later) == orv::Decimal::fromString(u"87.5")
                    && store->orderedAllSourceAccounts().size() == 1;
            });
            return intoWallet;
        })) {
        const auto store = run.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        store->performBlockAndWait([&] {
            const auto wallet = store->primaryAccountForId(walletID);
            const orv::Date later = orv::Date::fromQDateTime(QDateTime(QDate(2100, 1, 1), QTime(12, 0), QTimeZone::utc()));
            qWarning("wallet %s, balance %s, lines %d, accounts %d", wallet ? "found" : "missing",
                     wallet ? qPrintable(balanceByDate(*wallet, later).toString()) : "", wallet ? int(wallet->lineItems().size()) : -1,
                     int(store->orderedAllSourceAccounts().size()));
        });
        return 14;
    }
    return 0;
}

const bool directAccessConnectionWindowRoleRegistered =
    apptest::registerChildRole("directaccess-connection-window", &directAccessConnectionWindowRole);

// Exit codes of the role: 3 the servers, 4-5 no window, account or assistant, 6-7 the site or the way
// to connect, 8 no bank sign-in inside the assistant, 9-11 no association of the three accounts,
// 12 not finished, 13 not handed back as the account connected, 14 not imported into it alone.
TEST(DirectAccessSetupWindowTests, AnAccountKeptByHandConnectsOverDirectAccessThroughItsAssistant)
{
    ASSERT_TRUE(directAccessConnectionWindowRoleRegistered);
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("directaccess-connection-window"));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// Check Connection... of an account whose item's password was changed at the bank: the bank's
// sign-in asked in a window of its own is cancelled, so the check ends as refused credentials; the
// site's sign-in is looked up again, the bank's screen inside the assistant takes the new password,
// the account found that is this one is paired and imported into.
int directAccessRejectedCheckWindowRole()
{
    ORVAssistantSessionFactory factory;
    DirectAccessSetupServers servers;
    if (!servers.start())
        return 3;
    DirectAccessSetupRun run;
    if (!run.open())
        return 4;
    orv::UserDefaults& defaults = run.shell.environment.userDefaults();
    defaults.setObject(servers.service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
    defaults.setObject(QStringLiteral("1"), ORVBankServicesCompatibilityVersionDefault);
    const QString walletID = run.storedAccounts().value(QStringLiteral("Wallet"));
    if (walletID.isEmpty())
        return 5;
    // Connected to item 70 of First Bank's service, whose sign-in the bank now refuses.
    constexpr qint64 oldItemID = 70;
    const auto context = run.document->accountingContext();
    bool connected = false;
    context->performBlockAndWait([&] {
        orv::Error error;
        connected = importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(walletID, 999, oldItemID,
                                                                                                         setupWindowServiceID, QString())
            && context->commitChanges(&error);
    });
    if (!connected)
        return 5;
    orvtest::FakeContentItem item;
    item.identifier = oldItemID;
    item.contentServiceId = setupWindowServiceID;
    item.lastRefreshTime = 1700000000;
    item.requiredPassword = QStringLiteral("changed-at-the-bank");
    item.accounts = {setupWindowAccount(999, "Old Checking", "1.00")};
    servers.service.addItem(item);

    run.shown = factory.sessionForAccountConnectionStatus(walletID, run.document, context);
    if (!run.shown)
        return 6;
    orvSetSessionAuthenticationToken(
        *run.shown, std::make_shared<ORVCAuthenticationToken>(QStringLiteral("id-token"), orv::Date::now().addingTimeInterval(3600)));
    std::optional<int> ended;
    run.assistant = std::make_unique<ORVMAssistantWindowController>(run.shown);
    run.assistant->window()->resize(640, 460);
    run.assistant->runModal([&ended](int code) { ended = code; });
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountConnectionStatusStep>() != nullptr; }))
        return 7;
    if (!run.click(QStringLiteral("Check Connection")))
        return 7;
    // The refresh's sign-in, a window of its own (the assistant is attached to none): cancelled, so
    // the check ends as refused credentials.
    QPushButton* cancel = nullptr;
    if (!apptest::processEventsUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != run.assistant->window() && top->isVisible())
                    for (QPushButton* button : top->findChildren<QPushButton*>())
                        if (button->isVisible() && button->isEnabled() && button->text() == QStringLiteral("Cancel"))
                            cancel = button;
            return cancel != nullptr;
        })) {
        run.tellFailure("no sign-in asked by the check");
        return 8;
    }
    cancel->click();
    // Refused: the site's sign-in again, now inside the assistant.
    if (!apptest::processEventsUntil([&] {
            return run.current<ORVDirectAccessLoginStep>() && run.secretField() && run.defaultButton()
                && servers.service.count(QStringLiteral("addItem")) == 0;
        })) {
        run.tellFailure("no sign-in inside the assistant");
        qWarning("service: %s", qPrintable(servers.service.actions().join(QLatin1Char(' '))));
        return 9;
    }
    QTest::keyClicks(run.secretField(), QStringLiteral("bank-secret"));
    run.defaultButton()->click();
    if (!apptest::processEventsUntil([&] { return run.current<ORVAccountSpecAssociationStep>() != nullptr; })) {
        run.tellFailure("no association");
        return 10;
    }
    QTableWidget* table = run.current<ORVAccountSpecAssociationStep>()->associationView()->table();
    for (int index = 0; index < table->rowCount(); ++index)
        if (table->item(index, 0)->text().startsWith(QStringLiteral("Everyday Checking")))
            table->selectRow(index);
    if (!run.click(QStringLiteral("Connect")))
        return 11;
    if (!apptest::processEventsUntil([&] { return ended.has_value(); }) || *ended != 2) {
        run.tellFailure("not finished");
        return 12;
    }
    if (orvSessionCreatedAccounts(*run.shown) != QStringList{walletID})
        return 13;
    bool intoWallet = false;
    if (!apptest::processEventsUntil([&] {
            const auto store = run.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
            store->performBlockAndWait([&] {
                const auto wallet = store->primaryAccountForId(walletID);
                intoWallet = wallet && wallet->lineItems().size() == 2 && store->orderedAllSourceAccounts().size() == 1;
            });
            return intoWallet;
        }))
        return 14;
    return 0;
}

const bool directAccessRejectedCheckWindowRoleRegistered =
    apptest::registerChildRole("directaccess-rejected-check-window", &directAccessRejectedCheckWindowRole);

// Exit codes of the role: 3 the servers, 4-6 no window, connected account or assistant, 7 no check,
// 8 no sign-in asked by the check, 9 no sign-in inside the assistant after the refusal, 10-11 no
// association, 12 not finished, 13 not handed back, 14 not imported into the account alone.
TEST(DirectAccessSetupWindowTests, ARefusedCheckSignsInAgainInsideTheAssistantAndImportsIntoTheAccount)
{
    ASSERT_TRUE(directAccessRejectedCheckWindowRoleRegistered);
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("directaccess-rejected-check-window"));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

} // namespace
