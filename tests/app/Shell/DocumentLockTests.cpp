// The open lock inside a document package: a second copy of the program (another process, another
// home folder) is told the document is open and opens a read-only copy; a lock whose process is
// gone is taken over; the lock is never carried by a copy of the package and goes at close.
#include "app/Support/AppTestChildRoles.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVDocumentPackageLock.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

using namespace apptest;

namespace {

// This environment variable carries the package's path from the test to its child process. Both
// child roles read it, and documentLockStart sets it next to the variable that names the role.
constexpr const char* kDocumentLockPackage = "TALLORA_DOCUMENT_LOCK_PACKAGE";

// What the lock file of the package names, if it is readable.
std::optional<ORVDocumentLockOwner> documentLockOwnerOf(const QUrl& package)
{
    // The lock is read straight from disk rather than through take, so looking at the owner cannot
    // change who holds it. A missing file ends as nullopt, the same as one that cannot be opened.
    QFile file(ORVDocumentPackageLock::lockPath(package));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ORVDocumentLockOwner::fromText(file.readAll());
}

// The second copy: another process under a home and data folder of its own. It opens the package
// as the Open command does, answers the question with "Open Read-Only" and reports what it was
// asked and how the document opened.
int documentLockSecondCopy()
{
    AppHarness shell;
    // The answer must be queued before the open, because the question is put and answered inside
    // the open call.
    shell.presenter->alertAnswers.push_back(NSAlertFirstButtonReturn);
    const QUrl package = QUrl::fromLocalFile(qEnvironmentVariable(kDocumentLockPackage));
    orv::Error error;
    (void)shell.controller().openDocumentWithContentsOfURL(package, true, &error); // answered through the question
    const QList<ORVDocument*> open = shell.controller().documents();
    // value(0) gives a null pointer on an empty list, so a failed open is reported as open=0
    // instead of crashing the child.
    ORVDocument* document = open.value(0);
    // All alerts are joined into one line. The test matches the expected question together with
    // the newline after it, so a second alert would put a "|" there and fail the match.
    std::printf("asked=%s\n", qUtf8Printable(shell.presenter->alerts.join(QLatin1Char('|'))));
    std::printf("open=%d readonly=%d save=%d\n", document ? 1 : 0, document && document->isReadOnly() ? 1 : 0,
                document && AppHarness::validate(document, ORVShellActions::saveDocument) ? 1 : 0);
    // Standard output is a pipe here and therefore buffered. The flush hands the report over
    // whatever way the process ends after this role returns.
    std::fflush(stdout);
    return 0;
}

// A copy that opens the package and keeps it open until it is killed.
int documentLockHolder()
{
    // The harness lives until this function returns, so the document stays open while the process
    // waits below. A kill runs no destructors, which is how the lock file comes to be left behind.
    AppHarness shell;
    orv::Error error;
    if (!shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(qEnvironmentVariable(kDocumentLockPackage)), true, &error))
        return 1;
    // This word is printed after the open has succeeded, so a parent that reads it can rely on the
    // document being open. Without the flush it would sit in the buffer while the process blocks
    // on its input.
    std::printf("holding\n");
    std::fflush(stdout);
    // Reading standard input blocks because the parent writes nothing to it. That keeps the
    // process alive without a timer.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    (void)in.readLine(); // killed before it reads anything
    return 0;
}

// The registration runs while the program's globals are initialised, before main, so a restarted
// test program already knows both roles. The second role is registered if the first registration
// returned true.
const bool documentLockRolesRegistered = registerChildRole("document-lock-second-copy", &documentLockSecondCopy)
    && registerChildRole("document-lock-holder", &documentLockHolder);

// The test program started again in the role, with a home folder of its own.
void documentLockStart(QProcess& child, const char* role, const QUrl& package, const QTemporaryDir& home)
{
    // The child starts from the parent's environment, so that whatever the program needs to run is
    // kept, and then gets its own values on top. The environment has to be set before start to
    // have any effect.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildRoleVariable), QString::fromLatin1(role));
    environment.insert(QString::fromLatin1(kDocumentLockPackage), package.toLocalFile());
    // Both variables point into the temporary folder, so the child looks for its settings in a
    // different place from the parent and the package is what the two share.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    child.setProcessEnvironment(environment);
    // Error output is kept apart so that log messages cannot land in the middle of the report
    // lines the test searches.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
}

} // namespace

TEST(DocumentLockTests, ASecondCopyUnderAnotherHomeIsToldAndOpensReadOnly)
{
    AppHarness shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash")});
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error));
    // The owner is checked in parts: the process ID is compared exactly, while the start mark has
    // only to be present. WhoseLockCountsAsHeld shows why that mark matters when an ID is used
    // again.
    const auto owner = documentLockOwnerOf(package);
    ASSERT_TRUE(owner) << "the open took the package's lock";
    EXPECT_TRUE(owner->isThisProcess());
    EXPECT_EQ(owner->host, QSysInfo::machineHostName());
    EXPECT_EQ(owner->processID, QCoreApplication::applicationPid());
    EXPECT_FALSE(owner->processStart.isEmpty());
    EXPECT_FALSE(owner->user.isEmpty());

    QTemporaryDir home;
    QProcess second;
    documentLockStart(second, "document-lock-second-copy", package, home);
    ASSERT_TRUE(second.waitForStarted());
    // waitForFinished does not run the parent's event loop, so the child has to learn that the
    // document is open without this process answering it.
    ASSERT_TRUE(second.waitForFinished(orvtest::kEventWaitMs)) << "the second copy ends once it has opened";
    const QString report = QString::fromUtf8(second.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QStringLiteral("asked=“Household” is open in another copy of Tallora. Open a read-only copy?\n")))
        << report.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("open=1 readonly=1 save=0"))) << report.toStdString();
    const auto after = documentLockOwnerOf(package);
    ASSERT_TRUE(after);
    // The child has already exited, so this covers its end as well as its opening: neither may
    // remove or rewrite the lock.
    EXPECT_TRUE(after->isThisProcess()) << "the read-only copy leaves the lock to the copy that holds it";

    // Closing releases it.
    ASSERT_EQ(shell.controller().documents().size(), 1);
    shell.controller().documents().first()->close();
    EXPECT_FALSE(QFile::exists(ORVDocumentPackageLock::lockPath(package)));
}

TEST(DocumentLockTests, ALockLeftByAKilledCopyIsTakenOver)
{
    AppHarness shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash")});
    ASSERT_FALSE(package.isEmpty());
    QTemporaryDir home;
    QProcess holder;
    documentLockStart(holder, "document-lock-holder", package, home);
    ASSERT_TRUE(holder.waitForStarted());
    QByteArray said;
    // Output can arrive in pieces, so it is collected until the word is complete. The loop also
    // stops when the wait times out or the child ends, and the assertion after it then shows the
    // child's error output.
    while (!said.contains("holding") && holder.waitForReadyRead(orvtest::kEventWaitMs))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("holding")) << holder.readAllStandardError().toStdString();
    // The owner is kept as a value, so the same record can be asked isAlive before and after the
    // kill.
    const auto left = documentLockOwnerOf(package);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->processID, holder.processId());
    EXPECT_TRUE(left->isAlive());
    holder.kill();
    // On Unix a killed child keeps its process ID until its parent has collected it. Waiting here
    // does that, so the next check sees the process as gone.
    ASSERT_TRUE(holder.waitForFinished(orvtest::kEventWaitMs));
    EXPECT_FALSE(left->isAlive()) << "a killed process's lock is stale";

    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.debugDescription().toStdString();
    // An empty alert list shows that the stale lock was taken over without a question. No answer
    // was queued for one.
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << shell.presenter->alerts.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    EXPECT_FALSE(document->isReadOnly());
    const auto taken = documentLockOwnerOf(package);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->isThisProcess());
}

TEST(DocumentLockTests, WhoseLockCountsAsHeld)
{
    QTemporaryDir folder;
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("P.tallora")));
    ASSERT_TRUE(QDir().mkpath(package.toLocalFile()));
    const ORVDocumentLockOwner self = ORVDocumentLockOwner::currentProcess();
    // Process 1 runs for as long as the machine does.
    const ORVDocumentLockOwner init{self.host, 1, ORVDocumentLockOwner::startOfProcess(1), QStringLiteral("root")};
    struct Case {
        const char* name;
        QByteArray lock;
        ORVDocumentPackageLock::Outcome outcome;
    };
    // The second case keeps host and process ID 1 but adds "0" to the start mark, so it describes
    // a process that no longer runs and the lock is taken. For another host no local check can
    // tell whether the process runs, so that lock counts as held.
    const QList<Case> cases{
        {"a running process", init.toText(), ORVDocumentPackageLock::Outcome::HeldElsewhere},
        {"its id given to a process started later",
         ORVDocumentLockOwner{self.host, 1, init.processStart + QStringLiteral("0"), QStringLiteral("root")}.toText(),
         ORVDocumentPackageLock::Outcome::Taken},
        {"another machine's",
         ORVDocumentLockOwner{QStringLiteral("elsewhere.example"), 1, QStringLiteral("x/1"), QStringLiteral("u")}.toText(),
         ORVDocumentPackageLock::Outcome::HeldElsewhere},
        {"this process's", self.toText(), ORVDocumentPackageLock::Outcome::Taken},
        {"unreadable text", QByteArray("garbage"), ORVDocumentPackageLock::Outcome::Taken},
        {"none", QByteArray(), ORVDocumentPackageLock::Outcome::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ORVDocumentPackageLock::lockPath(package);
        QFile::remove(path);
        // A null array means that no lock file is written at all, which differs from a file with
        // unreadable text. The inner scope closes the file, so its bytes are on disk before take
        // reads it.
        if (!c.lock.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.lock);
        }
        // When the lock is held elsewhere, take fills this in with the owner it found; the else
        // branch compares it with the text written above.
        ORVDocumentLockOwner holder;
        EXPECT_EQ(ORVDocumentPackageLock::take(package, &holder), c.outcome);
        const auto now = documentLockOwnerOf(package);
        ASSERT_TRUE(now || c.lock == "garbage");
        if (c.outcome == ORVDocumentPackageLock::Outcome::Taken) {
            EXPECT_TRUE(now && now->isThisProcess());
            ORVDocumentPackageLock::release(package);
            EXPECT_FALSE(QFile::exists(path)) << "released";
        } else {
            EXPECT_EQ(ORVDocumentLockOwner::fromText(c.lock), holder);
            ORVDocumentPackageLock::release(package);
            EXPECT_TRUE(QFile::exists(path)) << "another's lock is left alone";
        }
        // Hidden files are listed too, since a leftover whose name starts with a dot would
        // otherwise go unseen. After a release the count is 0, and beside a foreign lock it is 1.
        EXPECT_EQ(QDir(package.toLocalFile()).entryList(QDir::Files | QDir::Hidden).size(), QFile::exists(path) ? 1 : 0)
            << "no helper file is left behind";
    }
}

TEST(DocumentLockTests, NoCopyOfThePackageCarriesTheLockAndASaveKeepsIt)
{
    AppHarness shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash")});
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error));
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Mine")}, &error));
    // The change to the accounts reaches the document's edited state through the event loop, so
    // the save waits for it.
    ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));

    // A save in place replaces the package whole: the lock stays in it.
    ASSERT_TRUE(document->writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(documentLockOwnerOf(package));
    EXPECT_TRUE(documentLockOwnerOf(package)->isThisProcess());

    // A copy saved elsewhere carries none.
    const QUrl copy = QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("Copy.tallora")));
    // SaveTo writes a copy and leaves the document attached to its old place, unlike the Save As
    // further down. That is why the original must still be locked afterwards.
    ASSERT_TRUE(document->writeSafelyToURL(copy, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveTo, &error));
    EXPECT_FALSE(QFile::exists(ORVDocumentPackageLock::lockPath(copy)));
    EXPECT_TRUE(documentLockOwnerOf(package)) << "the document is still open where it was";

    // Save As moves the document, and its lock with it.
    const QUrl moved = QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("Moved.tallora")));
    // The file panel's answer is queued before the command is sent. The move itself is then
    // awaited through fileURL, because the command returns before it is known to be complete.
    shell.presenter->panelAnswers.push_back(moved);
    ASSERT_TRUE(AppHarness::send(document, ORVShellActions::saveDocumentAs));
    ASSERT_TRUE(processEventsUntil([&] { return document->fileURL() == moved; }));
    EXPECT_FALSE(QFile::exists(ORVDocumentPackageLock::lockPath(package))) << "the old place is free";
    ASSERT_TRUE(documentLockOwnerOf(moved));
    EXPECT_TRUE(documentLockOwnerOf(moved)->isThisProcess());
}
