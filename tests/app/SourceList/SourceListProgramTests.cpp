// The built program on the sidebar's fixture book, headless with the snapshot switch: the window's
// text dump lists the sidebar's sections and rows with their values, selection and expansion, and
// the picture is kept for review.
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using apptest::SourceListBook;

TEST(SourceListProgramTests, TheProgramShowsTheBooksSidebar)
{
    QTemporaryDir folder;
    const QUrl package = SourceListBook::makePackage(folder.path(), QStringLiteral("Sidebar Book"));
    ASSERT_FALSE(package.isEmpty());
    const QString prefix = folder.filePath(QStringLiteral("tallora-sidebar"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), prefix);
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
    QStringList sections;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("row: ")) && !line.startsWith(QStringLiteral("row:  ")))
            sections << line.mid(5);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("Overview [expanded]"), QStringLiteral("Accounts [expanded]"),
                                     QStringLiteral("Budgets [expanded]"), QStringLiteral("Reports [expanded]"), QStringLiteral("Websites")}))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row:   Summary [selected]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row:   Household, .*3,?650\\.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row:   Wallet, .*12\\.50")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row:   Vacation"))) << text.toStdString();
    EXPECT_FALSE(text.contains(SourceListBook::oldSavings)) << "hidden accounts have no row";

    const QImage picture(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    const QString artefacts = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SourceList"));
    ASSERT_TRUE(QDir().mkpath(artefacts));
    for (const char* suffix : {".png", ".txt"}) {
        const QString kept = QDir(artefacts).filePath(QStringLiteral("program-sidebar") + QLatin1String(suffix));
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(prefix + QLatin1String(suffix), kept));
    }
}

} // namespace
