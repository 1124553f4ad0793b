/*
 * Runs the file operations that packages are built on against real temporary folders, and the lock
 * on package paths against real threads. The file tests lay out a small tree, call one operation
 * and then look at what is on disk as well as at the answer. A failure is expected to come back as
 * a false result with an error code, and several tests pass in one error object repeatedly, so
 * each failing call has to overwrite what the last one left. The lock test uses semaphores to fix
 * the order in which its threads proceed.
 */
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using datastoretest::treeOf;

namespace {

using datastoretest::writeFile;

using datastoretest::readAll;

} // namespace

TEST(ORVCPackageFiles, ReplacesAFolderWholeAndRemovesTheOldOne)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("StoreContent"));
    // The replacement carries the final name inside a folder of its own next to the original, so
    // it can take the original's place by a move within the same parent folder.
    const QString replacement = folder.filePath(QStringLiteral("Temporary StoreContent/StoreContent"));
    writeFile(original + QStringLiteral("/core.sql"), "old");
    // Exists only in the old folder. It would survive if the new files were merged into the old
    // folder instead of the folder being exchanged.
    writeFile(original + QStringLiteral("/old-only"), "x");
    writeFile(replacement + QStringLiteral("/core.sql"), "new");
    orv::Error error;
    ASSERT_TRUE(ORVCPackageFiles::replaceItem(original, replacement, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(treeOf(original), QStringList{QStringLiteral("core.sql")});
    EXPECT_EQ(readAll(original + QStringLiteral("/core.sql")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(replacement));
}

TEST(ORVCPackageFiles, CreatesRemovesAndCopiesWithClearAnswers)
{
    QTemporaryDir folder;
    const QString made = folder.filePath(QStringLiteral("a/b"));
    orv::Error error;
    // The second argument says whether missing parents are created. Without it "a" is missing and
    // the call fails; with it "a" and "a/b" are both made.
    EXPECT_FALSE(ORVCPackageFiles::createDirectory(made, false, &error));
    EXPECT_EQ(error.code(), 4) << "the parent is missing";
    ASSERT_TRUE(ORVCPackageFiles::createDirectory(made, true));
    // The same argument also decides about a folder that is already there: with true that is a
    // success, with false it is an error, as the next call shows.
    EXPECT_TRUE(ORVCPackageFiles::createDirectory(made, true));
    EXPECT_FALSE(ORVCPackageFiles::createDirectory(made, false, &error));
    EXPECT_EQ(error.code(), 516);

    // Removing what does not exist succeeds, so callers can clean up without checking first.
    EXPECT_TRUE(ORVCPackageFiles::removeItem(folder.filePath(QStringLiteral("never-there"))));
    writeFile(made + QStringLiteral("/f"), "x");
    ASSERT_TRUE(ORVCPackageFiles::copyItem(folder.filePath(QStringLiteral("a")), folder.filePath(QStringLiteral("copy"))));
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("copy/b/f"))), QByteArray("x"));
    // The destination now exists from the first copy. A copy neither merges into it nor replaces
    // it, so a caller has to remove it beforehand.
    EXPECT_FALSE(ORVCPackageFiles::copyItem(folder.filePath(QStringLiteral("a")), folder.filePath(QStringLiteral("copy")), &error));
    EXPECT_EQ(error.code(), 516);
    ASSERT_TRUE(ORVCPackageFiles::removeItem(folder.filePath(QStringLiteral("a"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("a"))));
    EXPECT_FALSE(ORVCPackageFiles::isReachable(folder.filePath(QStringLiteral("a")), &error));
    EXPECT_EQ(error.code(), 260);
    EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), folder.filePath(QStringLiteral("a")));
}

TEST(ORVCPackageFiles, CopiesTheSameTreeWithAndWithoutSyncingToDisk)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Ledger.momd"));
    const QByteArray large(3 << 20, 'm'); // more than one chunk of the copy
    writeFile(source + QStringLiteral("/model.json"), "{}");
    writeFile(source + QStringLiteral("/parts/large"), large);
    ::chmod(QFile::encodeName(source + QStringLiteral("/model.json")).constData(), 0444);
    // The last argument of the copy only chooses whether the data is synced to disk; every check
    // in the loop must give the same answer for both values.
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced" : "unsynced");
        const QString copy = folder.filePath(synced ? QStringLiteral("synced.momd") : QStringLiteral("unsynced.momd"));
        orv::Error error;
        ASSERT_TRUE(ORVCPackageFiles::copyItem(source, copy, &error, synced)) << error.debugDescription().toStdString();
        EXPECT_EQ(treeOf(copy), treeOf(source)) << "nothing but the copied items is left beside them";
        EXPECT_EQ(readAll(copy + QStringLiteral("/model.json")), QByteArray("{}"));
        EXPECT_EQ(readAll(copy + QStringLiteral("/parts/large")), large);
        // The source file was made read-only with mode 0444, yet its copy can be written by the
        // owner. The modification time, on the other hand, is expected to be carried over
        // unchanged.
        EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/model.json")).permissions() & QFileDevice::WriteOwner);
        EXPECT_EQ(QFileInfo(copy + QStringLiteral("/parts/large")).lastModified(),
                  QFileInfo(source + QStringLiteral("/parts/large")).lastModified());
        // A file in the way is never written over.
        const QString taken = folder.filePath(synced ? QStringLiteral("taken-synced") : QStringLiteral("taken-unsynced"));
        writeFile(taken, "mine");
        EXPECT_FALSE(ORVCPackageFiles::copyItem(source + QStringLiteral("/model.json"), taken, &error, synced));
        EXPECT_EQ(error.code(), 516);
        EXPECT_EQ(readAll(taken), QByteArray("mine"));
    }
}

TEST(ORVCPackageFiles, CopiesLinksAsLinks)
{
    QTemporaryDir folder;
    // A second temporary folder lies outside the tree being copied and removed, so following the
    // link would show up as copied or deleted content.
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("secret")), "outside");
    const QString source = folder.filePath(QStringLiteral("source"));
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QFile::link(elsewhere.path(), source + QStringLiteral("/link")));
    ASSERT_EQ(::symlink("link/secret", QFile::encodeName(source + QStringLiteral("/relative")).constData()), 0);
    ASSERT_TRUE(ORVCPackageFiles::copyItem(source, folder.filePath(QStringLiteral("copy"))));
    const QFileInfo copied(folder.filePath(QStringLiteral("copy/link")));
    EXPECT_TRUE(copied.isSymLink());
    EXPECT_EQ(copied.symLinkTarget(), elsewhere.path());
    // readlink adds no zero byte. The array starts out zeroed and one byte is held back from the
    // call, so the text is always terminated for the string comparison.
    char text[256] = {};
    ASSERT_GT(::readlink(QFile::encodeName(folder.filePath(QStringLiteral("copy/relative"))).constData(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "link/secret") << "the link keeps its text, relative to where it lies";
    ASSERT_TRUE(ORVCPackageFiles::removeItem(folder.filePath(QStringLiteral("copy"))));
    EXPECT_EQ(readAll(elsewhere.filePath(QStringLiteral("secret"))), QByteArray("outside")) << "removal never follows a link";
}

TEST(ORVCPackageFiles, ReadsOnlyRegularFilesUpToTheirLimit)
{
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain"));
    writeFile(plain, "contents");
    const QString innerLink = folder.filePath(QStringLiteral("inner-link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("plain"), innerLink));
    const QString zeroLink = folder.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString subfolder = folder.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(subfolder));

    orv::Error error;
    // The limit is inclusive: "contents" has 8 bytes, so a limit of 8 reads it whole. The first
    // case below uses 7 and gets an error, not a shortened result.
    EXPECT_EQ(ORVCPackageFiles::readRegularFile(plain, 8, &error), QByteArray("contents"));
    EXPECT_TRUE(error.isNull());
    struct Case {
        QString path;
        qint64 limit;
        qint64 code;
    };
    // The link is refused although it leads to a regular file in the same folder. The device would
    // deliver bytes without end, and an ordinary blocking open of the fifo would wait for a writer
    // that never comes, so neither may simply be opened and read. A path that runs through a plain
    // file is answered like a missing one.
    for (const Case& c :
         {Case{plain, 7, 263}, Case{innerLink, 100, 256}, Case{zeroLink, 100, 256}, Case{fifo, 100, 256}, Case{subfolder, 100, 256},
          Case{folder.filePath(QStringLiteral("missing")), 100, 260}, Case{plain + QStringLiteral("/below-a-file"), 100, 260}}) {
        // A fresh error for each case, so a code or path left by the case before cannot make this
        // one pass.
        orv::Error failure;
        EXPECT_FALSE(ORVCPackageFiles::readRegularFile(c.path, c.limit, &failure)) << c.path.toStdString();
        EXPECT_EQ(failure.code(), c.code) << c.path.toStdString();
        EXPECT_EQ(failure.userInfo().value(orv::NSFilePathErrorKey).toString(), c.path);
    }
}

TEST(ORVCPackageLock, SerialisesAccessToOnePackage)
{
    // While one thread holds a package, another thread's access to the same package (named
    // differently) waits; an access to another package does not.
    QSemaphore holding;
    QSemaphore release;
    QSemaphore otherDone;
    QSemaphore sameDone;
    std::thread holder([&] {
        ORVCPackageLock::performWithPaths({QStringLiteral("/docs/A.tallora")}, [&] {
            holding.release();
            release.acquire();
        });
    });
    // Waits until the first thread is inside the lock; otherwise one of the later threads might
    // get there first and the check would prove nothing.
    holding.acquire();
    std::thread other([&] { ORVCPackageLock::performWithPaths({QStringLiteral("/docs/B.tallora")}, [&] { otherDone.release(); }); });
    // This path comes down to "/docs/A.tallora" once "x/.." and the trailing slash are taken out,
    // so the lock has to compare cleaned paths and not the text it is given.
    std::thread same([&] { ORVCPackageLock::performWithPaths({QStringLiteral("/docs/x/../A.tallora/")}, [&] { sameDone.release(); }); });
    // Returns only if the other package is not held up; a single lock shared by all packages would
    // leave the test waiting here.
    otherDone.acquire();
    // The holder has not been released yet, so with a working lock this cannot succeed however
    // slowly the threads run. The 50 milliseconds give a faulty lock time to show itself.
    EXPECT_FALSE(sameDone.tryAcquire(1, 50));
    release.release();
    sameDone.acquire();
    // All threads are joined before the function ends, since their lambdas refer to the semaphores
    // on its stack.
    holder.join();
    other.join();
    same.join();
}

// A copy of a read-only document becomes the owner's to write: every folder and file gains the
// owner's write right (folders their search right too); links are left as they are.
TEST(ORVCPackageFiles, MakesATreeWritableByItsOwner)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Copy.tallora"));
    datastoretest::writeFile(root + QStringLiteral("/StoreAttributes.plist"), "attributes");
    datastoretest::writeFile(root + QStringLiteral("/public/Receipts/one.pdf"), "pdf");
    const QString outside = folder.filePath(QStringLiteral("outside.txt"));
    datastoretest::writeFile(outside, "not the package's");
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0444), 0);
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/public/outside")));
    for (const QString& item :
         QStringList{root + QStringLiteral("/StoreAttributes.plist"), root + QStringLiteral("/public/Receipts/one.pdf")})
        ASSERT_EQ(::chmod(QFile::encodeName(item).constData(), 0444), 0);
    // The folders lose their write permission only after everything inside them is in place.
    for (const QString& item : QStringList{root + QStringLiteral("/public/Receipts"), root + QStringLiteral("/public"), root})
        ASSERT_EQ(::chmod(QFile::encodeName(item).constData(), 0555), 0);

    orv::Error error;
    ASSERT_TRUE(ORVCPackageFiles::makeWritableByOwner(root, &error)) << error.debugDescription().toStdString();
    for (const QString& item : QStringList{root, root + QStringLiteral("/public"), root + QStringLiteral("/public/Receipts")}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(item).constData(), &info), 0);
        // Only the owner's write bit is added: 0555 becomes 0755 here and 0444 becomes 0644 for
        // the files below, while the rights of group and others stay as they were.
        EXPECT_EQ(info.st_mode & 0777, 0755u) << item.toStdString();
    }
    for (const QString& item :
         QStringList{root + QStringLiteral("/StoreAttributes.plist"), root + QStringLiteral("/public/Receipts/one.pdf")}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(item).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u) << item.toStdString();
    }
    struct stat outsideAfter {};
    ASSERT_EQ(::stat(QFile::encodeName(outside).constData(), &outsideAfter), 0);
    EXPECT_EQ(outsideAfter.st_mode & 0777, 0444u) << "a link's target is never touched";
    // Unlike removal, which accepts a missing path, this operation reports one as a failure.
    EXPECT_FALSE(ORVCPackageFiles::makeWritableByOwner(folder.filePath(QStringLiteral("Gone")), &error));
}
