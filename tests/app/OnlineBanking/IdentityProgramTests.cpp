// The built program on a document package, headless with the review switch, sending the Tallora
// ID command while the account service's address answers nothing: the document has no stored
// sign-in, so the details assistant shows the sign-in screen over the window.
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationSettings.h"

#include "app/Support/AppTestProgramRun.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An https address of 127.0.0.1 at a port where nothing listens.
QString identityProgramSilentAddress()
{
    QTcpServer probe;
    const bool listening = probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = listening ? probe.serverPort() : 1;
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/account").arg(port);
}

TEST(IdentityProgramTests, TheTalloraIDCommandShowsTheSignInOverTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        folder.path(), QStringLiteral("Identity.tallora"), [](ORVCAccountingContext&, orv::Error*) { return true; }, &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config/Tallora"))));
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora/Tallora.defaults")));
        settings.setObject(identityProgramSilentAddress(), ORVAuthServicesURLEndpointDefault);
    }
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::showIdentityAuthenticationAssistant.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-identity"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* text : {"Sign In to Your Tallora ID", "Login ID:", "Password:", "Sign In"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/OnlineBanking"), QStringLiteral("program-identity-sign-in")));
}

} // namespace
