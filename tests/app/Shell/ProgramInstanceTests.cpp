// The built program started twice: the second start hands its document to the first and ends.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Shell/Public/ORVApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts two real processes that share one temporary folder for their data, configuration and
// runtime files, so the second can find the socket the first opens there and neither touches the
// user's own. Only the first also gets the snapshot variables, so the picture and text dump
// checked at the end come from it. The order matters: the second start must wait until the first
// listens.
QProcessEnvironment programInstanceTestsEnvironment(const QTemporaryDir& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    return environment;
}

} // namespace

TEST(ProgramInstanceTests, ASecondStartHandsItsDocumentToTheFirstAndEnds)
{
    // Declared before both processes, so it is destroyed after them, also when an ASSERT returns
    // early.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("runtime"))));
    // The XDG rules want the runtime folder open to its owner alone (0700), which mkpath does not
    // ensure under a usual umask.
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    apptest::makePackage(folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash"), QStringLiteral("Visa")});
    const QString snapshot = folder.filePath(QStringLiteral("first"));

    // The first start opens an untitled document and waits for "Household.tallora" to picture it.
    QProcess first;
    QProcessEnvironment environment = programInstanceTestsEnvironment(folder);
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), snapshot);
    environment.insert(QString::fromLatin1(ORVWindowSnapshotDocumentEnvironmentVariable), QStringLiteral("Household.tallora"));
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(TALLORA_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    const QDir runtime(folder.filePath(QStringLiteral("runtime")));
    // QDir::System is needed because Qt lists sockets as system files. An early exit of the first
    // process also ends the wait, so the state is checked again below.
    const bool listening = apptest::processEventsUntil([&] {
        return !runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files).isEmpty()
            || first.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(listening && first.state() == QProcess::Running) << first.readAllStandardError().toStdString();

    // The second start names the package relative to its own folder.
    QProcess second;
    second.setProcessEnvironment(programInstanceTestsEnvironment(folder));
    // The first process keeps the test's own working directory, so the bare name leads to the
    // package only from the second's.
    second.setWorkingDirectory(folder.path());
    second.start(QStringLiteral(TALLORA_PROGRAM), {QStringLiteral("Household.tallora")});
    ASSERT_TRUE(second.waitForFinished(60000)) << "the second start ends once the first took the document";
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    QFile dump(snapshot + QStringLiteral(".txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << "the first start pictured the handed document";
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("title: Household"))) << text.toStdString();
    // An account name from the package shows that its content was loaded, not just its title.
    EXPECT_TRUE(text.contains(QStringLiteral("Visa"))) << text.toStdString();
    apptest::ProgramSnapshot kept;
    kept.prefix = snapshot;
    EXPECT_TRUE(apptest::keepProgramSnapshot(kept, QString(), QStringLiteral("tallora-handed-document")));
}
