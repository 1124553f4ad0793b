// The main window's service-account command and development diagnostics: the service-account
// details and the login test ask for their sessions with the document's sign-in (off without their
// resources), the document's own assistant sessions carry that sign-in, the server refresh of every
// item runs on the window's calculation queue with a coordinator that may prompt and skip (forced
// with Option held), and the home-value estimate asks nothing without a token.
#include "RefreshTestSupport.h"
#include "WindowFrameTestSupport.h"

#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVAuthenticationWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "Shell/Public/ORVApplicationDefaults.h"
#include "platform/UserDefaults.h"
#include "support/FakeContentService.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;
using Request = ORVDocumentWindowController::AssistantRequest;

namespace {

// The program's log lines while it lives.
class MainWindowDiagnosticsTestsLog {
public:
    MainWindowDiagnosticsTestsLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (MainWindowDiagnosticsTestsLog* log = s_current) {
                QMutexLocker locker(&log->m_mutex);
                log->m_lines << message;
            }
        });
    }
    ~MainWindowDiagnosticsTestsLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }

private:
    static inline MainWindowDiagnosticsTestsLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// An open document in its main window whose assistants are noted, not shown.
struct MainWindowDiagnosticsTestsWindow {
    AppHarness shell;
    QTemporaryDir resources;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;
    QList<Request> requests;

    explicit MainWindowDiagnosticsTestsWindow(bool withResources)
    {
        if (withResources)
            for (const QString& name : {QStringLiteral("orv-identity-details"), QStringLiteral("orv-bankservices-login-test")})
                for (const char* extension : {".states", ".screens"}) {
                    QFile file(resources.filePath(name + QLatin1String(extension)));
                    file.open(QIODevice::WriteOnly);
                }
        orvSetAssistantResourceFolder(resources.path());
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        if (!document)
            return;
        window = AppHarness::mainWindowController(document);
        window->setAssistantSessionMaker([this](const Request& request) {
            requests.append(request);
            return ORVMAssistantSession::create(QUrl(), QUrl());
        });
        window->setAssistantRunner([](const ORVMAssistantSessionPtr&, std::function<void(int)>) {});
    }
    ~MainWindowDiagnosticsTestsWindow() { orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder); }
};

} // namespace

TEST(MainWindowDiagnosticsTests, TheServiceAccountAndLoginTestAssistantsNeedTheirResources)
{
    {
        MainWindowDiagnosticsTestsWindow without(false);
        ASSERT_TRUE(without.document);
        EXPECT_FALSE(AppHarness::validate(without.document, ORVShellActions::showIdentityAuthenticationAssistant));
        EXPECT_FALSE(AppHarness::validate(without.document, ORVShellActions::showBankServicesLoginAssistant));
        EXPECT_TRUE(AppHarness::validate(without.document, ORVShellActions::downloadHomeValueEstimate)) << "the logging tools need nothing";
        EXPECT_TRUE(AppHarness::validate(without.document, ORVShellActions::refreshAllDirectAccessItemsOnServer));
    }
    MainWindowDiagnosticsTestsWindow shown(true);
    ASSERT_TRUE(shown.document);
    ASSERT_TRUE(AppHarness::validate(shown.document, ORVShellActions::showIdentityAuthenticationAssistant));
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::showIdentityAuthenticationAssistant));
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::showBankServicesLoginAssistant));
    ASSERT_EQ(shown.requests.size(), 2);
    EXPECT_EQ(shown.requests.first().maker, ORVAssistantSessionMakers::identityDetails);
    EXPECT_EQ(shown.requests.first().resource, QStringLiteral("orv-identity-details"));
    EXPECT_FALSE(shown.requests.first().context);
    EXPECT_TRUE(shown.requests.first().queue) << "a new calculation queue of the document's engine";
    EXPECT_EQ(shown.requests.last().maker, ORVAssistantSessionMakers::bankServicesLoginTest);
    EXPECT_TRUE(shown.requests.last().context);
    EXPECT_TRUE(shown.requests.last().queue);

    // The application's factory gives these sessions, and the document's own ones, the document's sign-in.
    ORVAssistantSessionFactory factory(shown.shell.environment);
    const auto controller = shown.document->authenticationController();
    ASSERT_TRUE(controller);
    const auto identity = factory.sessionForIdentityDetails(controller, shown.requests.first().queue);
    EXPECT_EQ(orvSessionAuthenticationController(*identity), controller);
    const auto loginTest =
        factory.sessionForBankServicesLoginTest(shown.document, shown.requests.last().context, shown.requests.last().queue);
    EXPECT_EQ(orvSessionAuthenticationController(*loginTest), controller);
    EXPECT_EQ(orvSessionDocument(*loginTest), shown.document);
    EXPECT_EQ(orvSessionAuthenticationController(*factory.sessionForDocumentStatus(shown.document)), controller);
}

// Every item of the user's, refreshed on the window's calculation queue; the coordinator may ask for
// the service-account identity and skip items; Option forces the refresh.
TEST(MainWindowDiagnosticsTests, TheServerRefreshOfEveryItemIsLogged)
{
    MainWindowDiagnosticsTestsLog log;
    MainWindowDiagnosticsTestsWindow shown(false);
    ASSERT_TRUE(shown.document);
    // The program's own refresh, against a local content service: every item of the user's.
    orvtest::FakeContentService service;
    ASSERT_TRUE(service.start());
    orvtest::FakeContentItem item;
    item.identifier = 9001;
    item.contentServiceId = 77;
    service.addItem(item);
    orv::UserDefaults& defaults = shown.document->environment().userDefaults();
    defaults.setObject(service.serviceURL().toString(), ORVBankServicesURLEndpointDefault);
    const QString stop = QStringLiteral("Stop refreshing items on direct access server");
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::refreshAllDirectAccessItemsOnServer));
    // The user has no Tallora ID stored: the refresh asks for it with the credentials sheet, and
    // goes on without a token when the user cancels.
    QDialog* prompt = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()
                && dialog->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName)))
                prompt = dialog;
        return prompt != nullptr;
    }));
    prompt->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::cancelName))->click();
    int prompts = 1;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog != prompt && dialog->isVisible()
                && dialog->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName))) {
                // Asked again within the same refresh: answered so that the test ends, and counted.
                ++prompts;
                prompt = dialog;
                dialog->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::cancelName))->click();
            }
        return log.lines().contains(stop);
    }));
    EXPECT_EQ(prompts, 1) << "a cancelled sheet is not shown again for the same refresh";
    defaults.removeObjectForKey(ORVBankServicesURLEndpointDefault);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("1 items refreshed"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(service.actions().isEmpty());
    EXPECT_EQ(service.actions().first(), QStringLiteral("getItemsWithAccounts"));
    EXPECT_EQ(service.count(QStringLiteral("startRefresh")), 1);

    auto factory = std::make_shared<refreshtest::Factory>();
    factory->scripts[QStringLiteral("server")].refreshedItems = 2;
    shown.document->refresher().setRefreshOperationFactory(factory);
    ORVApplicationEnvironment environment = shown.document->environment();
    environment.setKeyboardModifiers([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    shown.document->setEnvironment(environment);
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::refreshAllDirectAccessItemsOnServer));
    ASSERT_TRUE(processEventsUntil([&] { return log.lines().count(stop) == 2; }));
    const QStringList lines = log.lines();
    const qsizetype start = lines.lastIndexOf(QStringLiteral("Start refreshing items on direct access server"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines.indexOf(QStringLiteral("2 items refreshed")), start + 1);
    ASSERT_EQ(factory->serverRequests.size(), 1);
    EXPECT_TRUE(factory->serverRequests.first().itemIDs.isEmpty()) << "no item ids: every item";
    EXPECT_TRUE(factory->serverRequests.first().forceRefresh);
    EXPECT_EQ(factory->log->entries(), QStringList{QStringLiteral("server")});
    // The online-banking assistants' coordinator, lent to the environment when they registered.
    const auto coordinator = std::dynamic_pointer_cast<ORVDirectAccessLoginSessionCoordinator>(factory->lastServer->everHadCoordinator);
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator->window(), static_cast<QWidget*>(shown.window->window()));
    EXPECT_TRUE(coordinator->supportsPromptForIdentity());
    EXPECT_TRUE(coordinator->supportsSkip());
    QMutexLocker locker(&factory->lastServer->mutex);
    EXPECT_FALSE(factory->lastServer->coordinator) << "let go once the refresh ended";
}

// Without service-account credentials there is no token: the estimate is never asked for.
TEST(MainWindowDiagnosticsTests, TheHomeValueEstimateAsksNothingWithoutAToken)
{
    MainWindowDiagnosticsTestsLog log;
    MainWindowDiagnosticsTestsWindow shown(false);
    ASSERT_TRUE(shown.document);
    std::optional<orv::Error> signIn;
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::downloadHomeValueEstimate));
    // The sign-in answered (its queue is serial): ask it once more and wait for that answer.
    shown.document->authenticationController()->fetchTokenWithDelegate(
        nullptr, [&signIn](ORVSAuthenticationTokenRef, const orv::Error& error) { signIn = error; });
    ASSERT_TRUE(processEventsUntil([&] { return signIn.has_value(); }));
    EXPECT_FALSE(signIn->isNull()) << "no credentials, no token";
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Estimate:")) || line.startsWith(QStringLiteral("Error:"))) << line.toStdString();
}
