// The built program on the sidebar's fixture book, headless with the snapshot switch and a row to
// choose: the chosen account shows in the workspace (its placeholder page for now), the window's
// text names it, and the picture is kept for review.
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSourceListDocument.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using apptest::SourceListBook;

TEST(WorkspaceProgramTests, AChosenAccountShowsInTheWorkspace)
{
    QTemporaryDir folder;
    const QUrl package = SourceListBook::makePackage(folder.path(), QStringLiteral("Workspace Book"));
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-workspace"), {package.toLocalFile()}, SourceListBook::checking);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("title: Workspace Book"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("selected item: %1\n").arg(SourceListBook::checking))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(SourceListBook::checking))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("label: %1\n").arg(SourceListBook::checking))) << "the placeholder page names it";
    EXPECT_TRUE(text.contains(QStringLiteral("[selected]"))) << text.toStdString();
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("[selected]"))) {
            EXPECT_TRUE(line.contains(SourceListBook::checking)) << "only the chosen row is selected: " << line.toStdString();
        }

    ASSERT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/SourceList"), QStringLiteral("program-workspace")));
}

} // namespace
