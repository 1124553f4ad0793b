// The built program started without a document, headless with the review switch: its untitled
// document's window is pictured with the setup assistant's sheet on its first screen.
#include "app/Support/AppTestProgramRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DocumentSetupProgramTests, TheUntitledDocumentAtLaunchShowsTheSetupSheet)
{
    QTemporaryDir folder;
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-setup-sheet"), {});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* line : {"Welcome to Tallora", "How do you want to start your new document?", "Start Fresh", "Import"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(line))) << line << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-setup-sheet")));
}

} // namespace
