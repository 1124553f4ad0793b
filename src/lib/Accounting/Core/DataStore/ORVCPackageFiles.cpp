/*
 * Reads, measures, copies, replaces and removes the items of a document package, through Qt where
 * that is enough and through POSIX calls where links, special files or atomic renames matter.
 * Property lists and archived models share one bounded read, which looks at an item, opens it and
 * checks the open descriptor again. Tree copies recurse down to a single-file copy; a replacement
 * swaps two paths and then removes the old item. No state is kept between calls and no package
 * lock is taken here, so callers must keep work on one package from overlapping.
 */
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "platform/PropertyList.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
// For C library headers that lack the name. The value is the Linux kernel's flag for renameat2,
// which replaceItem calls through syscall, so no library wrapper is needed either.
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

// Hidden and system entries are listed too, so that dot files and dangling links are copied and
// made writable like the rest. Without NoDotAndDotDot the recursive walks would enter the folder
// itself and its parent.
const QDir::Filters kAllEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Copies keep the source's modification time, so that a later comparison sees them as equal.
void copyModificationTime(const QString& from, const QString& to)
{
    struct stat info {};
    // A Qt resource path has no file that stat could find, so a copy of a resource keeps the time
    // at which it was written.
    if (::stat(QFile::encodeName(from).constData(), &info) != 0)
        return;
    // The order is fixed by utimensat: access time first, then modification time, both with
    // nanoseconds.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
}

// Writes the source's bytes into the open target; false when reading or writing failed.
bool copyContents(QFile& source, QIODevice& target)
{
    while (!source.atEnd()) {
        // Reads at most 1 MiB at a time, so that a large database is not held in memory whole.
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk is a failure only together with an error. Otherwise the empty write
        // succeeds and the loop asks for the end of the file again.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return false;
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return source.error() == QFileDevice::NoError;
}

// Copies the bytes, then the permissions, then the times. The caller has already checked that the
// source is a regular file or a resource.
bool copyFile(const QString& from, const QString& to, orv::Error* error, bool syncToDisk)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return setError(
            error,
            ORVCPackageFiles::fileError(orv::NSFileReadUnknownError, from, QStringLiteral("The file %1 could not be read.").arg(from)));
    const auto writeError = [&] {
        return setError(
            error,
            ORVCPackageFiles::fileError(orv::NSFileWriteUnknownError, to, QStringLiteral("The file %1 could not be written.").arg(to)));
    };
    if (syncToDisk) {
        // The file takes its name only once it is on disk.
        QSaveFile target(to);
        // Without a successful commit, QSaveFile discards its temporary file and nothing appears
        // under the target name.
        if (!target.open(QIODevice::WriteOnly) || !copyContents(source, target) || !target.commit())
            return writeError();
    } else {
        // Written where it goes; a failed copy is removed by its caller.
        QFile target(to);
        // NewOnly refuses a file that has appeared at the target since the caller looked. The
        // flush hands Qt's buffer to the system, so that a full disk shows up here as a failure.
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !copyContents(source, target) || !target.flush())
            return writeError();
        target.close();
        if (target.error() != QFileDevice::NoError)
            return writeError();
    }
    // The owner bits are added because resources, and files of read-only documents, would
    // otherwise give copies that cannot be written: a source with mode 0444 becomes 0644.
    QFile::setPermissions(to, source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Comes after the writing, which would set the modification time anew.
    copyModificationTime(from, to);
    return true;
}

// Declared ahead because readError also reports links through it.
orv::Error notARegularFileError(const QString& path);

bool isResourcePath(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

// The text of a link as it was written; empty when it cannot be read.
QByteArray linkText(const QString& path)
{
    // readlink neither ends the text with a zero nor tells when it was cut. A buffer one byte
    // longer than PATH_MAX makes a cut visible: a length that fills it is refused below.
    QByteArray text(PATH_MAX + 1, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    if (length <= 0 || length >= text.size())
        return {};
    text.truncate(length);
    return text;
}

// Turns an errno value into the Cocoa error that callers tell apart: 260 for a missing item, 257
// for lacking permission, 256 for the rest.
orv::Error readError(int posixError, const QString& path)
{
    if (posixError == ENOENT || posixError == ENOTDIR)
        return ORVCPackageFiles::fileError(orv::NSFileReadNoSuchFileError, path, QStringLiteral("The file %1 does not exist.").arg(path));
    if (posixError == EACCES || posixError == EPERM)
        return ORVCPackageFiles::fileError(ORVCFileReadNoPermissionError, path, QStringLiteral("The file %1 may not be read.").arg(path));
    // Opening with O_NOFOLLOW gives ELOOP when the last part of the path is a link, so the link is
    // reported as what it is.
    if (posixError == ELOOP)
        return notARegularFileError(path);
    return ORVCPackageFiles::fileError(
        orv::NSFileReadUnknownError, path,
        QStringLiteral("The file %1 could not be read: %2.").arg(path, QString::fromLocal8Bit(std::strerror(posixError))));
}

orv::Error notARegularFileError(const QString& path)
{
    return ORVCPackageFiles::fileError(orv::NSFileReadUnknownError, path, QStringLiteral("The item %1 is not a regular file.").arg(path));
}

orv::Error tooLargeError(const QString& path)
{
    return ORVCPackageFiles::fileError(ORVCFileReadTooLargeError, path, QStringLiteral("The file %1 is too large to be read.").arg(path));
}

} // namespace

// Uses lstat, so a link is refused even when it leads to a regular file.
bool ORVCPackageFiles::isRegularFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

orv::Error ORVCPackageFiles::fileError(qint64 code, const QString& path, const QString& description)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

bool ORVCPackageFiles::isReachable(const QString& path, orv::Error* error)
{
    // exists() follows links and is false for a dangling one. The second test makes such a link
    // count as something at the path.
    if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        return true;
    return setError(error, fileError(orv::NSFileReadNoSuchFileError, path, QStringLiteral("The file %1 does not exist.").arg(path)));
}

bool ORVCPackageFiles::isDirectory(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Follows links, unlike readRegularFile: for a link this is the size of the file it leads to.
std::optional<qint64> ORVCPackageFiles::fileSize(const QString& path, orv::Error* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, fileError(orv::NSFileReadNoSuchFileError, path, QStringLiteral("The file %1 does not exist.").arg(path)));
        return std::nullopt;
    }
    return info.size();
}

// The item is looked at before it is opened, so that nothing but a regular file is ever
// opened (opening a FIFO would wait for a writer, a device could be endless); the open itself
// follows no final link and its result is checked again, in case the item changed between.
std::optional<QByteArray> ORVCPackageFiles::readRegularFile(const QString& path, qint64 sizeLimit, orv::Error* error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        setError(error, readError(errno, path));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        setError(error, notARegularFileError(path));
        return std::nullopt;
    }
    // Guards against an item swapped in since lstat: a link fails the open, a FIFO does not block
    // it and a terminal does not become the controlling one. O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        setError(error, readError(errno, path));
        return std::nullopt;
    }
    // Every failure after the open goes through here, so that the descriptor is closed. The error
    // argument is built before the body runs, so close cannot change the errno it reports.
    const auto fail = [&](const orv::Error& failure) -> std::optional<QByteArray> {
        ::close(descriptor);
        setError(error, failure);
        return std::nullopt;
    };
    // Asks the descriptor, not the path: from here on it no longer matters what is put at the
    // path.
    if (::fstat(descriptor, &info) != 0)
        return fail(readError(errno, path));
    if (!S_ISREG(info.st_mode))
        return fail(notARegularFileError(path));
    // The limit itself is allowed: with 4 MiB, a file of 4194304 bytes passes and one of 4194305
    // is refused. The check also bounds the reserve below.
    if (info.st_size > sizeLimit)
        return fail(tooLargeError(path));
    QByteArray contents;
    contents.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered anything; it is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(readError(errno, path));
        if (count == 0)
            break;
        // The file may have grown since it was looked at.
        if (contents.size() + count > sizeLimit)
            return fail(tooLargeError(path));
        contents.append(buffer, qsizetype(count));
    }
    ::close(descriptor);
    // An empty file gives an empty array, not nullopt, so callers must test the optional and not
    // the size.
    return contents;
}

bool ORVCPackageFiles::isRegularFileOrAbsent(const QString& path, orv::Error* error)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    return setError(error, notARegularFileError(path));
}

QVariant ORVCPackageFiles::readPropertyList(const QString& path, orv::Error* error)
{
    // An invalid variant stands for failure; the error comes from the read or, when the bytes were
    // read, from the parser.
    const auto contents = readRegularFile(path, ORVCPackagePropertyListSizeLimit, error);
    if (!contents)
        return {};
    return orv::PropertyList::fromData(*contents, nullptr, error);
}

orv::ManagedObjectModelRef ORVCPackageFiles::readArchivedModel(const QString& archiveFolder, orv::Error* error)
{
    const auto contents = readRegularFile(QDir(archiveFolder).filePath(QStringLiteral("model.json")), ORVCPackageModelSizeLimit, error);
    if (!contents)
        return nullptr;
    return orv::ManagedObjectModel::fromJson(*contents, error);
}

bool ORVCPackageFiles::createDirectory(const QString& path, bool withIntermediateDirectories, orv::Error* error)
{
    const QFileInfo info(path);
    if (withIntermediateDirectories) {
        if (info.isDir() || QDir().mkpath(path))
            return true;
        return setError(error,
                        fileError(orv::NSFileWriteUnknownError, path, QStringLiteral("The folder %1 could not be created.").arg(path)));
    }
    // A dangling link does not count as existing, yet it occupies the name and mkdir would fail on
    // it, so it is reported as an existing item too.
    if (info.exists() || info.isSymLink())
        return setError(error, fileError(ORVCFileWriteFileExistsError, path, QStringLiteral("The item %1 already exists.").arg(path)));
    // Tells a missing parent from other failures: for /a/b/c without /a/b the code is 4, where
    // mkdir alone would give just false.
    if (!QFileInfo(info.absolutePath()).isDir())
        return setError(
            error, fileError(ORVCFileNoSuchFileError, path, QStringLiteral("The folder that should hold %1 does not exist.").arg(path)));
    if (QDir().mkdir(path))
        return true;
    return setError(error, fileError(orv::NSFileWriteUnknownError, path, QStringLiteral("The folder %1 could not be created.").arg(path)));
}

bool ORVCPackageFiles::removeItem(const QString& path, orv::Error* error)
{
    return orvfRemoveItemAtURL(QUrl::fromLocalFile(path), error);
}

// Recurses through folders and stops at the first failure. What was copied until then stays at the
// target, so the caller has to remove it.
bool ORVCPackageFiles::copyItem(const QString& from, const QString& to, orv::Error* error, bool syncToDisk)
{
    const QFileInfo source(from);
    if (!source.exists() && !source.isSymLink())
        return setError(error, fileError(orv::NSFileReadNoSuchFileError, from, QStringLiteral("The item %1 does not exist.").arg(from)));
    if (QFileInfo::exists(to))
        return setError(error, fileError(ORVCFileWriteFileExistsError, to, QStringLiteral("The item %1 already exists.").arg(to)));
    // A link is copied as a link with its text as written, never as what it points to.
    if (source.isSymLink()) {
        // Links are handled before isDir, which follows them: a link to a folder would otherwise
        // be copied as the whole folder. A relative text is kept and so resolves from the copy's
        // place.
        const QByteArray target = linkText(from);
        if (!target.isEmpty() && ::symlink(target.constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        return setError(error, fileError(orv::NSFileWriteUnknownError, to, QStringLiteral("The link %1 could not be made.").arg(to)));
    }
    if (!source.isDir()) {
        // Qt resources are files; on disk anything but a regular file (FIFO, device) is refused.
        if (!isResourcePath(from) && !ORVCPackageFiles::isRegularFile(from))
            return setError(error, notARegularFileError(from));
        return copyFile(from, to, error, syncToDisk);
    }
    // Makes this one folder only, so the target's parent must exist. The folder gets default
    // permissions and fresh times; those of the source are carried over for files alone.
    if (!QDir().mkdir(to))
        return setError(error, fileError(orv::NSFileWriteUnknownError, to, QStringLiteral("The folder %1 could not be created.").arg(to)));
    // filePath keeps the prefix of a resource path, so the recursion works the same inside Qt
    // resources.
    for (const QFileInfo& item : QDir(from).entryInfoList(kAllEntries)) {
        if (!copyItem(item.filePath(), QDir(to).filePath(item.fileName()), error, syncToDisk))
            return false;
    }
    return true;
}

void ORVCPackageFiles::removeLeftover(const QString& path)
{
    orv::Error failure;
    if (!removeItem(path, &failure))
        ORVFLog("Could not remove %1: %2", path, failure.debugDescription());
}

bool ORVCPackageFiles::replaceItem(const QString& original, const QString& replacement, orv::Error* error)
{
    const QByteArray from = QFile::encodeName(replacement);
    const QByteArray to = QFile::encodeName(original);
    // Both items must exist and lie on one file system, as the exchange cannot create a name or
    // cross a mount. A missing original therefore ends in the error below, not in a plain move.
    if (syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        // The old item now sits at the replacement's path.
        removeLeftover(replacement);
        return true;
    }
    // These codes say that the kernel or the file system does not know the exchange; the slower
    // ways below are tried for them alone.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return setError(
            error,
            fileError(
                orv::NSFileWriteUnknownError, original,
                QStringLiteral("The item %1 could not be replaced: %2.").arg(original, QString::fromLocal8Bit(std::strerror(errno)))));
    // File systems without an exchange: files can be renamed over the original; folders are
    // moved aside first, so the original path is briefly empty but nothing is lost.
    if (!QFileInfo(original).isDir() || QFileInfo(original).isSymLink()) {
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
    } else {
        const QString aside = asidePath(original);
        // rename cannot put a folder over one that has contents, so what an earlier interrupted
        // replacement left here has to go first. The original is still in place at this point.
        removeLeftover(aside);
        if (std::rename(to.constData(), QFile::encodeName(aside).constData()) == 0) {
            if (std::rename(from.constData(), to.constData()) == 0) {
                removeLeftover(aside);
                return true;
            }
            // The new folder could not be moved in, so the old one gets its name back, and the
            // call still fails. If this rename fails as well, the old folder stays at the aside
            // path, where ORVCPackageRecovery looks first.
            std::rename(QFile::encodeName(aside).constData(), to.constData());
        }
    }
    return setError(
        error,
        fileError(orv::NSFileWriteUnknownError, original,
                  QStringLiteral("The item %1 could not be replaced: %2.").arg(original, QString::fromLocal8Bit(std::strerror(errno)))));
}

// Has to come out the same in each run, because a later process finds the helpers by it. Its fixed
// length keeps their names short however long the item's own name is.
QString ORVCPackageFiles::nameTag(const QString& fileName)
{
    return QString::fromLatin1(QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

QString ORVCPackageFiles::asidePath(const QString& original)
{
    // Cleaning drops a trailing slash, which would leave the file name empty. The result lies in
    // the original's own folder, so that moving there is a plain rename.
    const QFileInfo info(QDir::cleanPath(original));
    return info.dir().filePath(QStringLiteral(".replaced-") + nameTag(info.fileName()));
}

bool ORVCPackageFiles::makeWritableByOwner(const QString& path, orv::Error* error)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0)
        return setError(error, readError(errno, path));
    // chmod follows links and would change a file that may lie outside the package.
    if (S_ISLNK(info.st_mode))
        return true;
    // Only adds bits: a file with 0444 becomes 0644 and a folder with 0555 becomes 0755. The mask
    // below strips the file type, which st_mode also holds.
    const mode_t wanted = info.st_mode | S_IRUSR | S_IWUSR | (S_ISDIR(info.st_mode) ? S_IXUSR : 0);
    if (wanted != info.st_mode && ::chmod(native.constData(), wanted & 07777) != 0)
        return setError(
            error,
            fileError(
                orv::NSFileWriteNoPermissionError, path,
                QStringLiteral("The item %1 could not be made writable: %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno)))));
    if (!S_ISDIR(info.st_mode))
        return true;
    // Comes after the folder's own chmod, since listing and entering it need the read and search
    // rights just granted.
    for (const QString& name : QDir(path).entryList(kAllEntries)) {
        if (!makeWritableByOwner(QDir(path).filePath(name), error))
            return false;
    }
    return true;
}
