// The built program on the fixture package, choosing the sidebar's "Find" row: the Find page
// shows its fields and the status line of the search it ran.
#include "app/Support/AppTestProgramRun.h"

#include "support/TestPaths.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SearchProgramTests, TheSidebarsFindRowShowsTheFindPage)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-find-page"), {package}, QStringLiteral("Find"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("pane 1: Find [main]"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("field: Payee, category, memo or amount")))
        << "the search field: " << run.text.toStdString();
    EXPECT_EQ(run.text.count(QStringLiteral("field: Any")), 2) << "the two amount fields: " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/Search"), QStringLiteral("program-window-find")));
}
