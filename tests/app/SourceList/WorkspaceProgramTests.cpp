// The built program on the sidebar's fixture book, headless with the snapshot switch and a row to
// choose: the chosen account shows in the workspace (its placeholder page for now), the window's
// text names it, and the picture is kept for review.
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using apptest::SourceListBook;

TEST(WorkspaceProgramTests, AChosenAccountShowsInTheWorkspace)
{
    QTemporaryDir folder;
    const QUrl package = SourceListBook::makePackage(folder.path(), QStringLiteral("Workspace Book"));
    ASSERT_FALSE(package.isEmpty());
    const QString prefix = folder.filePath(QStringLiteral("tallora-workspace"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), prefix);
    environment.insert(QString::fromLatin1(ORVWindowSnapshotSelectEnvironmentVariable), SourceListBook::checking);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TALLORA_PROGRAM), {package.toLocalFile()});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not quit after its snapshot";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QFile dump(prefix + QStringLiteral(".txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("title: Workspace Book"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("selected item: %1\n").arg(SourceListBook::checking))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pane 1: %1 [main]\n").arg(SourceListBook::checking))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("label: %1\n").arg(SourceListBook::checking))) << "the placeholder page names it";
    EXPECT_TRUE(text.contains(QStringLiteral("[selected]"))) << text.toStdString();
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("[selected]"))) {
            EXPECT_TRUE(line.contains(SourceListBook::checking)) << "only the chosen row is selected: " << line.toStdString();
        }

    const QImage picture(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    const QString artefacts = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SourceList"));
    ASSERT_TRUE(QDir().mkpath(artefacts));
    for (const char* suffix : {".png", ".txt"}) {
        const QString kept = QDir(artefacts).filePath(QStringLiteral("program-workspace") + QLatin1String(suffix));
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(prefix + QLatin1String(suffix), kept));
    }
}

} // namespace
