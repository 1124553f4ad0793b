// The working documents folder and the removal of folders that instances no longer running left.
#include "app/Support/AppTestHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Holds a working folder's lock through a descriptor of its own, as another running instance does.
struct WorkingFolderTestsHeldLock {
    // A value of -1 means the lock is not held, either because the file could not be opened or
    // because someone else has it. Tests read this field to learn the outcome, since a constructor
    // returns none.
    int descriptor = -1;
    explicit WorkingFolderTestsHeldLock(const QString& folder)
    {
        QDir().mkpath(folder);
        // O_CLOEXEC keeps a program started from here from inheriting the descriptor. A flock
        // belongs to the open file description, so an inherited copy would keep the lock after
        // this object is gone.
        descriptor =
            ::open(QFile::encodeName(QDir(folder).filePath(ORVInstanceLockFileName)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB makes a taken lock fail at once instead of hanging the test. Two separate opens
        // of one file conflict even inside one process, which lets this process play both
        // instances.
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    ~WorkingFolderTestsHeldLock()
    {
        // Closing the descriptor gives the lock up, so the folder counts as in use only while this
        // object lives.
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

void workingFolderTestsMakeFolder(const QString& path, bool withStaleLock)
{
    // The nested folder means that removing the working folder must be recursive; a plain rmdir
    // would fail on it.
    QDir().mkpath(path + QStringLiteral("/ABCD.datastore"));
    if (withStaleLock) {
        // The file is closed again at the end of this block and never locked, as after a crash:
        // the lock's file is there but nobody holds it.
        QFile lock(QDir(path).filePath(ORVInstanceLockFileName));
        (void)lock.open(QIODevice::WriteOnly);
    }
}

} // namespace

TEST(WorkingFolderTests, FoldersAreFoundAndMadeOnlyWhenAsked)
{
    orv::Error error;
    const QUrl support = ORVApplicationDelegate::findApplicationSupportDirectoryCreateIfNeeded(true, &error);
    ASSERT_FALSE(support.isEmpty()) << error.localizedDescription().toStdString();
    const QUrl documents = ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(true, &error);
    EXPECT_EQ(documents.toLocalFile(), support.toLocalFile() + QStringLiteral("/Documents"));
    // The folder was just made by the call above, so it has to go before the lookup without create
    // can show that it returns an empty URL.
    ASSERT_TRUE(QDir(documents.toLocalFile()).removeRecursively());
    EXPECT_TRUE(ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(false, &error).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(documents.toLocalFile())) << "looking without create makes nothing";
}

TEST(WorkingFolderTests, OnlyFoldersOfInstancesNoLongerRunningAreRemoved)
{
    orv::Error error;
    // The lock comes first, so that this process counts as a running instance when the sweep below
    // meets its own folder.
    ASSERT_TRUE(ORVApplicationDelegate::acquireInstanceLock(&error)) << error.localizedDescription().toStdString();
    const QString documents = ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(true, &error).toLocalFile();
    ASSERT_FALSE(documents.isEmpty());
    const QString own = ORVApplicationDelegate::instanceWorkingDirectory(false).toLocalFile();
    // A process id that cannot be ours; whether such a process exists does not matter: the lock tells.
    const QString live = QDir(documents).filePath(QStringLiteral("4194305"));
    const QString dead = QDir(documents).filePath(QStringLiteral("4711"));
    // This folder has no lock file at all, which must count the same as a lock nobody holds.
    const QString deadWithoutLock = QDir(documents).filePath(QStringLiteral("4712"));
    const QString looseFile = QDir(documents).filePath(QStringLiteral("4713.tmp"));
    // Neither "Backups" nor "0" can be a process id, so both must survive the sweep although
    // nobody holds a lock in them. A missing lock alone is no ground for removal.
    const QString backups = QDir(documents).filePath(QStringLiteral("Backups"));
    const QString zero = QDir(documents).filePath(QStringLiteral("0"));
    workingFolderTestsMakeFolder(own, false);
    // Held until the end of the test, so the sweep and the checks after it all see a running
    // instance.
    WorkingFolderTestsHeldLock liveLock(live);
    ASSERT_GE(liveLock.descriptor, 0);
    workingFolderTestsMakeFolder(dead, true);
    workingFolderTestsMakeFolder(deadWithoutLock, false);
    QFile loose(looseFile);
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.close();
    workingFolderTestsMakeFolder(backups, false);
    workingFolderTestsMakeFolder(zero, false);
    // The dead folder does contain a lock file, so this shows that the lock decides and not the
    // file's presence.
    EXPECT_FALSE(ORVApplicationDelegate::workingFolderIsInUse(dead));
    EXPECT_TRUE(ORVApplicationDelegate::workingFolderIsInUse(live));

    ORVApplicationDelegate::removeContentsOfWorkingDirectory();

    EXPECT_TRUE(QFileInfo(own).isDir()) << "this instance's folder stays";
    EXPECT_TRUE(QFileInfo(live).isDir()) << "a running instance's folder stays";
    EXPECT_FALSE(QFileInfo::exists(dead)) << "a dead instance's folder goes";
    EXPECT_FALSE(QFileInfo::exists(deadWithoutLock));
    EXPECT_FALSE(QFileInfo::exists(looseFile));
    EXPECT_TRUE(QFileInfo(backups).isDir());
    EXPECT_TRUE(QFileInfo(zero).isDir());
    // The sweep leaves these folders on purpose, so the test clears them itself.
    QDir(live).removeRecursively();
    QDir(backups).removeRecursively();
    QDir(zero).removeRecursively();
}

// A working folder removed while the program runs (by the user or a cleaner) took the lock's file
// with it: the next time the instance notes an open document it locks a new file, so other
// instances still see it running.
TEST(WorkingFolderTests, TheLockIsTakenAgainWhenItsFolderWasRemoved)
{
    orv::Error error;
    ASSERT_TRUE(ORVApplicationDelegate::acquireInstanceLock(&error)) << error.localizedDescription().toStdString();
    const QString own = ORVApplicationDelegate::instanceWorkingDirectory(false).toLocalFile();
    ASSERT_TRUE(ORVApplicationDelegate::workingFolderIsInUse(own));
    ASSERT_TRUE(QDir(ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(false).toLocalFile()).removeRecursively());
    // The lock was taken on a file that no longer has a name. A check that goes by the path finds
    // nothing there, even if a descriptor on the old file is still open.
    EXPECT_FALSE(ORVApplicationDelegate::workingFolderIsInUse(own)) << "the lock's file went with the folder";

    ASSERT_TRUE(ORVApplicationDelegate::acquireInstanceLock(&error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(ORVApplicationDelegate::workingFolderIsInUse(own));
    // The temporary tries the lock through its own descriptor, is refused, and reports -1.
    EXPECT_FALSE(WorkingFolderTestsHeldLock(own).descriptor >= 0) << "nobody else can take it";
    // Taking the lock twice must succeed: a fresh flock through another descriptor would collide
    // with the instance's own lock.
    ASSERT_TRUE(ORVApplicationDelegate::acquireInstanceLock(&error)) << "a lock still in place is kept";
    EXPECT_TRUE(ORVApplicationDelegate::workingFolderIsInUse(own));
}
