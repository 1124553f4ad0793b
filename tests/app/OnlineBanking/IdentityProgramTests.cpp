// The Tallora ID command: answered by the application when no document window is in front (the
// details with a sign-in of their own); and the built program on a document package, headless with
// the review switch, sending it while the account service's address answers nothing: the document
// has no stored sign-in, so the details assistant shows the sign-in screen over the window.
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"

#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An https address of 127.0.0.1 at a port where nothing listens.
QString identityProgramSilentAddress()
{
    // Port 0 asks the system for a free port. Closing the probe gives that port up again, so the
    // address is well formed but has no listener, and a connection to it is normally refused at
    // once instead of waiting for a reply.
    QTcpServer probe;
    const bool listening = probe.listen(QHostAddress::LocalHost, 0);
    // The port is read before close, because a closed server reports 0. If listening failed, port
    // 1 is used so that the address still carries a port.
    const quint16 port = listening ? probe.serverPort() : 1;
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/account").arg(port);
}

TEST(IdentityProgramTests, WithoutADocumentWindowTheApplicationShowsTheDetailsWithASignInOfTheirOwn)
{
    apptest::AppHarness shell;
    QList<std::pair<ORVMAssistantSessionPtr, QString>> runs;
    // The runner takes the place of the assistant's window: it notes the session and the title and
    // returns, so two commands can be sent one after the other without anything to dismiss.
    shell.delegate.setAssistantRunner([&](const ORVMAssistantSessionPtr& session, const QString& title) { runs.append({session, title}); });
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::showIdentityAuthenticationAssistant, nullptr, &shell.delegate))
        << "the details' resources ship";
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::showIdentityAuthenticationAssistant, &shell.delegate));
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::showIdentityAuthenticationAssistant, &shell.delegate));
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.first().second.toStdString(), "Tallora ID Info");
    EXPECT_TRUE(runs.first().first->statesURL().toString().endsWith(QStringLiteral("orv-identity-details.states")));
    const auto first = orvSessionAuthenticationController(*runs.at(0).first);
    const auto second = orvSessionAuthenticationController(*runs.at(1).first);
    ASSERT_TRUE(first && second);
    // Both controllers are held at the same time, so different pointers really mean two objects
    // and not one address used twice.
    EXPECT_NE(first, second) << "a new sign-in each time";
    EXPECT_EQ(first->serviceURL(), orvAuthServicesURLEndpoint(shell.environment.userDefaults()));
    ASSERT_TRUE(runs.first().first->operationQueue());
    EXPECT_NE(runs.at(0).first->operationQueue(), runs.at(1).first->operationQueue()) << "a new queue each time";
}

TEST(IdentityProgramTests, TheTalloraIDCommandShowsTheSignInOverTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    orv::Error error;
    // The callback adds nothing and reports success, so the package holds a plain document.
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Identity.tallora"), [](ORVCAccountingContext&, orv::Error*) { return true; }, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
        // The settings file lies in the folder that the run is given, and the inner block ends the
        // settings object before the program starts.
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora.defaults")));
        settings.setObject(identityProgramSilentAddress(), ORVAuthServicesURLEndpointDefault);
    }
    // The command reaches the program through the environment. It is unset straight after the run
    // and before the first ASSERT, which could return early and leave the variable set for later
    // tests in this process.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showIdentityAuthenticationAssistant.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-identity"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The exit code alone does not settle it: a complaint that nobody took the command fails the
    // test as well.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* text : {"Sign In to Your Tallora ID", "Login ID:", "Password:", "Sign In"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-identity-sign-in")));
}

} // namespace
