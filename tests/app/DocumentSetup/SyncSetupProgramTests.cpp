// The built program, headless with the review switch. On a saved package, sending the window's
// sync-settings command: the window is pictured with the cloud sync set-up's sheet on its name
// screen, and the File menu lists the sync commands. Started without a document, choosing a cloud
// sync document on the new document's first screen: the sheet signs the user's Tallora ID in before
// it asks for the user's server documents (the services' addresses answer nothing here).
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationSettings.h"

#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSampleDocument.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SyncSetupProgramTests, TheSyncSettingsCommandShowsTheSetUpOnItsNameScreen)
{
    QTemporaryDir folder;
    const QUrl package = apptest::makePackage(folder.path(), QStringLiteral("Household Books"), {QStringLiteral("Checking")});
    ASSERT_FALSE(package.isEmpty());
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, ORVShellActions::editSyncSettings.toUtf8());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-sync-setup"), {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* text : {"Name Your Cloud Document", "Household Books", "Sync Setup...", "Cloud Sync Documents…"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-sync-setup")));
}

// An https address of 127.0.0.1 at a port where nothing listens: the run asks nothing of the
// outside network.
QString syncSetupProgramSilentAddress()
{
    QTcpServer probe;
    const bool listening = probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = listening ? probe.serverPort() : 1;
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/sync").arg(port);
}

TEST(SyncSetupProgramTests, ANewDocumentsCloudSyncChoiceSignsInBeforeTheListOfServerDocuments)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        // Where the program keeps its settings.
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora.defaults")));
        settings.setObject(syncSetupProgramSilentAddress(), ORVSyncServicesURLEndpointDefault);
        settings.setObject(syncSetupProgramSilentAddress(), ORVAuthServicesURLEndpointDefault);
    }
    // The untitled document at launch shows the new-document assistant; the second choice row is the
    // cloud-sync document, chosen from the keyboard as a user would.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, "focus:ORVAssistantActionButtonView\nkey:Tab\nkey:Space");
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-sync-new-document"), {});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("takes the focus"))) << run.standardError.toStdString();
    // The new document has no stored Tallora ID login: its sign-in comes before the server documents.
    for (const char* text : {"Sign In to Your Tallora ID", "Login ID:", "Password:", "Sign In"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.text.contains(QStringLiteral("Not Available")));
    EXPECT_FALSE(run.text.contains(QStringLiteral("tallora.app"))) << "nothing asked of the maker's site";
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-sync-new-document")));
}

} // namespace
