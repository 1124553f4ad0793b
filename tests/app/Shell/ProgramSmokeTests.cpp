// The built program, started headless on a fixture package with the snapshot switch: it shows its window,
// writes a picture and a text dump of it and quits. Both are kept for review.
#include "WindowFrameTestSupport.h"

#include "Shell/Public/ORVApplication.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct ProgramSmokeTestsRun {
    int exitCode = -1;
    QString standardError;
};

// The built program, headless in the folder's own settings, with the snapshot switch.
ProgramSmokeTestsRun programSmokeTestsRun(const QTemporaryDir& folder, const QString& prefix, const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), prefix);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TALLORA_PROGRAM), arguments);
    ProgramSmokeTestsRun run;
    if (!program.waitForStarted() || !program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    run.standardError = QString::fromUtf8(program.readAllStandardError());
    return run;
}

} // namespace

// A document named on the command line that cannot be opened is no snapshot: the program exits
// with an error code and says why on standard error, and pictures no untitled window instead.
TEST(ProgramSmokeTests, ADocumentThatFailsMakesTheSnapshotSwitchFail)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Hollow.tallora"));
    ASSERT_TRUE(QDir().mkpath(package));
    const QString prefix = folder.filePath(QStringLiteral("snapshot"));
    const ProgramSmokeTestsRun run = programSmokeTestsRun(folder, prefix, {package});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, -1) << "the program did not quit";
    EXPECT_TRUE(
        run.standardError.contains(QStringLiteral("“Hollow.tallora” is not a Tallora document or is damaged: its data is missing.")))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(prefix + QStringLiteral(".png"))) << "no fallback window was pictured";
    EXPECT_TRUE(QDir(package).isEmpty()) << "nothing was written into the package";
}

TEST(ProgramSmokeTests, ASnapshotThatCannotBeWrittenFailsWithTheReason)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("missing/snapshot"));
    const ProgramSmokeTestsRun run = programSmokeTestsRun(folder, prefix, {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("the window snapshot could not be written"))) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(prefix + QStringLiteral(".png"))) << run.standardError.toStdString();
}

TEST(ProgramSmokeTests, ProgramShowsThePackageHeadlessAndQuits)
{
    // A package as an earlier build of the program saved it, copied so the fixture stays as it is.
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")),
                                                       package}), 0);
    // The program writes into the test's own folder (runs side by side never share files); the
    // pair is copied to the build's test-artefact folder for review afterwards.
    const QString prefix = folder.filePath(QStringLiteral("tallora-first-window"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), prefix);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TALLORA_PROGRAM), {package});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not quit after its snapshot";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QFile dump(prefix + QStringLiteral(".txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("title: Family Budget"))) << text.toStdString();
    // The sidebar's rows, indented by depth, with their values.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row: +Everyday Checking")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row: +Rainy Day Savings")))) << text.toStdString();

    const QImage picture(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height() && colours.size() < 3; y += 3) {
        for (int x = 0; x < picture.width() && colours.size() < 3; x += 3)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 3) << "the window's picture is blank";

    const QString artefacts = QStringLiteral(TALLORA_TEST_ARTEFACTS);
    ASSERT_TRUE(QDir().mkpath(artefacts));
    for (const char* suffix : {".png", ".txt"}) {
        const QString kept = QDir(artefacts).filePath(QStringLiteral("tallora-first-window") + QLatin1String(suffix));
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(prefix + QLatin1String(suffix), kept) || QFile::exists(kept));
    }
}

TEST(ProgramSmokeTests, ALockedPackageShowsThePasscodePrompt)
{
    QTemporaryDir folder;
    const QUrl package = apptest::makeLockedPackage(folder.path(), QStringLiteral("Locked Budget"), {QStringLiteral("Hidden Savings")},
                                                    QStringLiteral("secret"));
    ASSERT_FALSE(package.isEmpty());
    const QString prefix = folder.filePath(QStringLiteral("tallora-locked-window"));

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
    EXPECT_EQ(program.exitCode(), 0);

    QFile dump(prefix + QStringLiteral(".txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("title: Locked Budget"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("label: This document is password protected."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("label: Enter the password to open it."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("field: Password"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("button: Open"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hidden Savings"))) << "nothing of the locked document shows";

    const QString artefacts = QStringLiteral(TALLORA_TEST_ARTEFACTS);
    ASSERT_TRUE(QDir().mkpath(artefacts));
    for (const char* suffix : {".png", ".txt"}) {
        const QString kept = QDir(artefacts).filePath(QStringLiteral("tallora-locked-window") + QLatin1String(suffix));
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(prefix + QLatin1String(suffix), kept) || QFile::exists(kept));
    }
}
