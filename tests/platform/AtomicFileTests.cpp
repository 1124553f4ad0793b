/*
 * Runs AtomicFile::write in a real temporary folder and looks at content, permission bits and the
 * folder listing afterwards. The listings include hidden files, so a leftover temporary would show
 * up under a dotted name too. Failed writes are checked for the reported error and for what they
 * leave in place.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orv;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // The mask removes the file type bits. A failed stat gives 0, which matches none of the
    // expected modes.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaries)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Keys"));

    Error error;
    ASSERT_TRUE(AtomicFile::write(path, "first", &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(contents(path), QByteArray("first"));
    EXPECT_EQ(modeOf(path), mode_t(0600));

    // Group read makes the mode differ from the 0600 of a new file; otherwise keeping the mode and
    // resetting it would look the same.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray(), &error));
    EXPECT_EQ(contents(path), QByteArray());
    EXPECT_EQ(modeOf(path), mode_t(0640)); // a replaced file keeps its permissions

    ASSERT_TRUE(AtomicFile::write(path, QByteArray(100000, 'x'), &error));
    EXPECT_EQ(contents(path).size(), 100000);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Keys")});
}

TEST(AtomicFile, FailuresReportAndKeepTheOldFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    Error error;
    EXPECT_FALSE(AtomicFile::write(folder.filePath(QStringLiteral("missing/file")), "x", &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileWriteUnknownError));
    // The general write error carries the system error as its cause. This check is fatal because
    // the next line dereferences it.
    ASSERT_TRUE(error.underlyingError().has_value());
    EXPECT_EQ(error.underlyingError()->domain(), NSPOSIXErrorDomain);

    // A folder in the way of the rename: the write fails and nothing is left behind.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    EXPECT_FALSE(AtomicFile::write(blocked, "x", &error));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // QDir::Files leaves out folders, so "blocked" itself isn't listed and the expected list is
    // empty.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
