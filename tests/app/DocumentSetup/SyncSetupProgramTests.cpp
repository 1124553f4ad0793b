// The built program on a saved package, headless with the review switch sending the window's
// sync-settings command: the window is pictured with the cloud sync set-up's sheet on its name
// screen, and the File menu lists the sync commands.
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"

#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSampleDocument.h"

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

} // namespace
