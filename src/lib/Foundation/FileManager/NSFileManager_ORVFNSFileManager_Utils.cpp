/*
 * Implements file operations directly on POSIX calls: comparing items by identity, creating a file
 * under a free name, removing trees, and making one folder's contents match another's. The folder
 * update first walks the target for items the source lacks, then walks the source for items to add
 * or replace, consulting the handler before anything is changed. After that, applyChanges copies
 * each item into a scratch folder beside the target, renames it into place, and deletes the
 * unwanted items last. Failures travel as errno values until readError or writeError turns them
 * into Cocoa errors with the POSIX error underneath.
 */
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Date.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using orv::Error;

namespace {

// Bounds the search for a free name: attempt 0 is the name as given, so the last one tried ends in
// "-9999".
constexpr int kMaximumUniqueNameAttempts = 10000;

// Scratch items are removed once their work is done or failed; a failure leaves only clutter.
void removeScratchItem(const QString& path)
{
    Error failure;
    if (!orvfRemoveItemAtURL(QUrl::fromLocalFile(path), &failure))
        ORVFLog("Could not remove %1: %2", path, failure.debugDescription());
}

Error fileError(qint64 code, int posixError, const QString& path)
{
    const Error underlying(orv::NSPOSIXErrorDomain, posixError);
    Error error = Error::make(orv::NSCocoaErrorDomain, code,
                              QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(posixError))), {}, underlying);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

Error readError(int posixError, const QString& path)
{
    // ENOTDIR means that a parent in the path is not a folder, so nothing can exist at that path;
    // it is reported like a missing file.
    if (posixError == ENOENT || posixError == ENOTDIR)
        return fileError(260, posixError, path); // no such file
    if (posixError == EACCES || posixError == EPERM)
        return fileError(257, posixError, path); // no permission to read
    return fileError(orv::NSFileReadUnknownError, posixError, path);
}

Error writeError(int posixError, const QString& path)
{
    // A read-only file system is reported as a permission problem, like a refused access.
    if (posixError == EACCES || posixError == EPERM || posixError == EROFS)
        return fileError(orv::NSFileWriteNoPermissionError, posixError, path);
    if (posixError == ENOSPC)
        return fileError(640, posixError, path); // out of space
    return fileError(orv::NSFileWriteUnknownError, posixError, path);
}

bool isMissing(int posixError)
{
    return posixError == ENOENT || posixError == ENOTDIR;
}

QByteArray native(const QString& path)
{
    // The result is a temporary in most calls below: its constData() is valid only until the end
    // of the full expression, so the pointer must not be kept.
    return QFile::encodeName(path);
}

// The attributes of the item itself (a final link is not followed); errno on failure.
std::optional<struct stat> itemAttributes(const QString& path, int* posixError)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) == 0)
        return info;
    *posixError = errno;
    return std::nullopt;
}

bool sameModificationDate(const struct stat& a, const struct stat& b)
{
    // Compared to the nanosecond, which works because keepTimes gives a copied file the source's
    // full time stamp; 100.5 s and 100.500000001 s count as different.
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// ---- Enumeration ----

enum class Visit {
    // For an item that is not a folder this just moves on to the next one.
    Descend,
    SkipDescendants,
    // Ends the whole walk with false and leaves the walk's error untouched, so a visitor that
    // stops has to record its own reason.
    Stop
};
using Visitor = std::function<Visit(const QString& path, const struct stat& info)>;

// The names are collected and the folder closed before anyone acts on them, so recursion holds no
// directory open and removing entries cannot disturb the reading.
std::optional<QStringList> folderNames(const QString& folder, unsigned options, Error* error)
{
    DIR* directory = ::opendir(native(folder).constData());
    if (!directory) {
        *error = readError(errno, folder);
        return std::nullopt;
    }
    QStringList names;
    while (const dirent* entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if ((options & orv::DirectoryEnumerationSkipsHiddenFiles) && name.startsWith(QLatin1Char('.')))
            continue;
        names.append(name);
    }
    ::closedir(directory);
    // readdir gives no particular order; sorting makes the order of visits, and so of handler
    // questions, repeatable.
    names.sort();
    return names;
}

// Visits every item below the folder, parents before their contents; false when reading
// failed (first error in `error`) or the visitor stopped.
bool enumerateFolder(const QString& folder, unsigned options, const Visitor& visit, Error* error)
{
    const auto names = folderNames(folder, options, error);
    if (!names)
        return false;
    for (const QString& name : *names) {
        const QString path = folder + QLatin1Char('/') + name;
        int posixError = 0;
        const auto info = itemAttributes(path, &posixError);
        // An item that disappears between the listing and this call fails the walk instead of
        // being passed over.
        if (!info) {
            *error = readError(posixError, path);
            return false;
        }
        const Visit next = visit(path, *info);
        if (next == Visit::Stop)
            return false;
        // The attributes come from lstat, so a link to a folder is not entered, which also keeps
        // link cycles from trapping the walk.
        if (next == Visit::Descend && S_ISDIR(info->st_mode) && !(options & orv::DirectoryEnumerationSkipsSubdirectoryDescendants)
            && !enumerateFolder(path, options, visit, error))
            return false;
    }
    return true;
}

// ---- Removing ----

// Removes an item and, for a folder, everything in it without following links; 0 or the
// first errno. A folder of the user's own that is read-only (say 555) is made writable first,
// as its contents could not be removed otherwise.
int removeTree(const QString& path, const struct stat& info)
{
    // The conditional applies to the whole "||" expression: an item that was removed, or was
    // already gone, gives 0, and anything else gives errno.
    if (!S_ISDIR(info.st_mode))
        return ::unlink(native(path).constData()) == 0 || isMissing(errno) ? 0 : errno;
    // Mode 555 becomes 755 here. The result of chmod is not needed: if the folder stays closed,
    // the removals below report it.
    if ((info.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(native(path).constData(), (info.st_mode & 07777) | S_IRWXU);
    // A failed listing is not returned at once. An unreadable folder may still be empty, and then
    // rmdir succeeds; otherwise rmdir reports that it is not empty.
    Error unread;
    const auto names = folderNames(path, 0, &unread);
    int failed = 0;
    // One failure does not end the loop: the remaining entries are still removed, and the first
    // errno is kept.
    for (const QString& name : names.value_or(QStringList())) {
        const QString child = path + QLatin1Char('/') + name;
        int posixError = 0;
        const auto childInfo = itemAttributes(child, &posixError);
        const int childFailed = childInfo ? removeTree(child, *childInfo) : (isMissing(posixError) ? 0 : posixError);
        if (failed == 0)
            failed = childFailed;
    }
    if (::rmdir(native(path).constData()) == 0 || isMissing(errno))
        return 0;
    // The error of an entry is preferred, since rmdir would say only that the folder is not empty
    // and not why.
    return failed != 0 ? failed : errno;
}

// ---- Copying and replacing ----

bool keepTimes(const QString& path, const struct stat& from, Error* error)
{
    // utimensat expects the access time first and the modification time second.
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    if (::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return orv::setError(error, writeError(errno, path));
    return true;
}

// A folder's own mode and dates, applied once the copy is in its final place: a copy is
// filled and moved while its folders are writable, since a read-only folder (say 555) could
// neither take its contents nor be moved into another folder.
struct FolderAttributes {
    QString relativePath; // inside the copied item; empty for the item itself
    // The source folder's attributes as read before copying; the mode and both times are used from
    // it.
    struct stat info;
};

bool writeAll(int descriptor, const char* bytes, ssize_t size)
{
    // write() may take only part of the bytes, so the rest is offered again until nothing is left.
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too, as repeating it could loop without progress.
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// Copies the bytes of a regular file. The source is opened without following a final link
// and without waiting (a FIFO put in its place meanwhile is refused, not waited on).
bool copyFileContents(const QString& source, const QString& destination, mode_t mode, Error* error)
{
    const int input = ::open(native(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (input < 0)
        return orv::setError(error, readError(errno, source));
    struct stat info {};
    // Checks the file actually opened, since the path may have come to name something else after
    // copyItem looked at it.
    if (::fstat(input, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(input);
        return orv::setError(error, readError(EINVAL, source));
    }
    // O_EXCL refuses an existing destination, so nothing is overwritten. The copy is accessible to
    // its owner alone until its contents are complete and fchmod sets the final mode.
    const int output = ::open(native(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (output < 0) {
        // Saved first because close() may change errno.
        const int posixError = errno;
        ::close(input);
        return orv::setError(error, writeError(posixError, destination));
    }
    char buffer[1 << 16];
    Error failure;
    for (;;) {
        const ssize_t count = ::read(input, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            failure = readError(errno, source);
            break;
        }
        if (count == 0)
            break;
        if (!writeAll(output, buffer, count)) {
            failure = writeError(errno, destination);
            break;
        }
    }
    // fchmod is not narrowed by the umask, unlike the mode given to open().
    if (failure.isNull() && ::fchmod(output, mode) != 0)
        failure = writeError(errno, destination);
    ::close(input);
    // close() can report a write error that was delayed until now. It stands first in the
    // condition so that the descriptor is closed even after an earlier failure, whose error is
    // then kept.
    if (::close(output) != 0 && failure.isNull())
        failure = writeError(errno, destination);
    // Past this point the partial copy is deleted; O_EXCL guarantees that it was created by this
    // call.
    if (failure.isNull())
        return true;
    ::unlink(native(destination).constData());
    return orv::setError(error, failure);
}

// Copies a file, link or folder tree with its permissions and modification dates. Links keep
// their text exactly as written. Folders are left writable; their own attributes are listed
// in `folders` (parents before their contents) for applyFolderAttributes. FIFOs, sockets and
// devices are not copied: they fail as unreadable.
bool copyItem(const QString& source, const QString& destination, const QString& relativePath, QList<FolderAttributes>& folders,
              Error* error)
{
    int posixError = 0;
    const auto info = itemAttributes(source, &posixError);
    if (!info)
        return orv::setError(error, readError(posixError, source));
    if (S_ISLNK(info->st_mode)) {
        // Some file systems report size 0 for a link, hence the PATH_MAX fallback. The extra byte
        // reveals a link that grew: for "../a" the buffer holds 5 bytes, so a length of 4 is
        // complete, while 5 means the text may have been cut.
        QByteArray target(qsizetype(info->st_size > 0 ? info->st_size : PATH_MAX) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(native(source).constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size())
            return orv::setError(error, readError(length < 0 ? errno : ENAMETOOLONG, source));
        // readlink writes no terminating zero; truncating the QByteArray puts one at the new end,
        // which symlink() needs.
        target.truncate(length);
        if (::symlink(target.constData(), native(destination).constData()) != 0)
            return orv::setError(error, writeError(errno, destination));
        return true;
    }
    if (S_ISDIR(info->st_mode)) {
        // Mode 555 is created as 755 at most, so the contents can be added; applyFolderAttributes
        // sets the exact mode later.
        if (::mkdir(native(destination).constData(), (info->st_mode & 07777) | S_IRWXU) != 0)
            return orv::setError(error, writeError(errno, destination));
        // Listed before the recursion, which puts parents ahead of their contents;
        // applyFolderAttributes relies on this when it walks the list backwards.
        folders.append({relativePath, *info});
        const auto names = folderNames(source, 0, error);
        if (!names)
            return false;
        for (const QString& name : *names) {
            const QString childPath = relativePath.isEmpty() ? name : relativePath + QLatin1Char('/') + name;
            if (!copyItem(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name, childPath, folders, error))
                return false;
        }
        return true;
    }
    if (!S_ISREG(info->st_mode))
        return orv::setError(error, readError(EINVAL, source));
    // The times are set after the contents, because writing would move the modification date
    // again.
    return copyFileContents(source, destination, info->st_mode & 07777, error) && keepTimes(destination, *info, error);
}

// Gives the folders of a copy (now at `base`) their modes and dates, contents before the
// folders that hold them, so that no later change inside a folder touches its date again.
bool applyFolderAttributes(const QString& base, const QList<FolderAttributes>& folders, Error* error)
{
    // For a list of "", "sub", "sub/a" the order is "sub/a", "sub", "". A parent that loses its
    // search permission is thus closed only after the folders inside it are done. For a copied
    // file or link the list is empty and nothing happens.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        const QString path = it->relativePath.isEmpty() ? base : base + QLatin1Char('/') + it->relativePath;
        if (::chmod(native(path).constData(), it->info.st_mode & 07777) != 0)
            return orv::setError(error, writeError(errno, path));
        if (!keepTimes(path, it->info, error))
            return false;
    }
    return true;
}

// Puts `replacement` where `destination` is (or is not yet); the old item is deleted.
bool replaceItem(const QString& destination, const QString& replacement, const QString& scratchFolder, Error* error)
{
    // One rename is enough when a file replaces a file or nothing is there yet, and the
    // destination then has no moment without an item.
    if (::rename(native(replacement).constData(), native(destination).constData()) == 0)
        return true;
    const int firstError = errno;
    // These codes mean a clash of kinds or a folder with contents, which moving the old item away
    // resolves; other errors would not be helped by it.
    if (firstError != EISDIR && firstError != ENOTDIR && firstError != ENOTEMPTY && firstError != EEXIST)
        return orv::setError(error, writeError(firstError, destination));
    // A folder cannot be renamed over a file or a full folder: move the old item aside first.
    const QString aside = scratchFolder + QStringLiteral("/.replaced");
    if (::rename(native(destination).constData(), native(aside).constData()) != 0)
        return orv::setError(error, writeError(errno, destination));
    if (::rename(native(replacement).constData(), native(destination).constData()) != 0) {
        // Kept before the old item is moved back, as that second rename may overwrite errno.
        const int posixError = errno;
        ::rename(native(aside).constData(), native(destination).constData());
        return orv::setError(error, writeError(posixError, destination));
    }
    // The old item is deleted only once the new one is in place; a failure to delete it is logged
    // and does not fail the replacement.
    removeScratchItem(aside);
    return true;
}

// A folder stands here for its whole tree, so its contents have no entries of their own.
struct PendingReplacement {
    QString source;
    QString destination;
};

// Works through the list until the first failure. Replacements finished before it stay in place;
// they are not rolled back.
bool applyChanges(const QString& targetBase, const QList<PendingReplacement>& replacements, const QStringList& removals, Error* error)
{
    const QFileInfo target(targetBase);
    // The scratch folder is a sibling of the target because rename works only within one file
    // system. For "/data/Reports" the name is "/data/.Reports.replacing-" plus six characters,
    // which mkdtemp writes over the X's in this array.
    QByteArray pattern = native(target.dir().filePath(QStringLiteral(".%1.replacing-XXXXXX").arg(target.fileName())));
    if (!::mkdtemp(pattern.data()))
        return orv::setError(error, writeError(errno, QFile::decodeName(pattern)));
    const QString scratch = QFile::decodeName(pattern);
    bool ok = true;
    for (const PendingReplacement& replacement : replacements) {
        const QString copy = scratch + QLatin1Char('/') + QFileInfo(replacement.destination).fileName();
        QList<FolderAttributes> folders;
        // The order matters: the copy is completed out of sight, then renamed into place, and only
        // then do its folders get their possibly read-only modes.
        ok = copyItem(replacement.source, copy, QString(), folders, error) && replaceItem(replacement.destination, copy, scratch, error)
            && applyFolderAttributes(replacement.destination, folders, error);
        // After a successful rename nothing is left at this path, which counts as removed; after a
        // failure this clears the partial copy. Either way the name is free for a later item with
        // the same file name from another folder.
        removeScratchItem(copy);
        if (!ok)
            break;
    }
    // Removals wait until every replacement has succeeded, so a failed copy does not cost the
    // target its other items.
    for (qsizetype i = 0; ok && i < removals.size(); ++i)
        ok = orvfRemoveItemAtURL(QUrl::fromLocalFile(removals.at(i)), error);
    removeScratchItem(scratch);
    return ok;
}

} // namespace

bool orvfIsPathEquivalentToPath(const QString& path, const QString& otherPath, Error* error)
{
    int posixError = 0;
    const auto other = itemAttributes(otherPath, &posixError);
    // otherPath is examined first, and if it cannot be read its error is the one reported. On
    // success the error is reset to an empty one.
    if (error)
        *error = other ? Error() : readError(posixError, otherPath);
    if (!other)
        return false;
    const auto first = itemAttributes(path, &posixError);
    if (error)
        *error = first ? Error() : readError(posixError, path);
    // Device and inode together identify an item, so two hard links to one file are equivalent,
    // while a symbolic link and its target are not.
    return first && first->st_dev == other->st_dev && first->st_ino == other->st_ino;
}

bool orvfIsPathAnsestorOfPath(const QString& ancestor, const QString& path, Error* error)
{
    if (path.isEmpty())
        return false;
    // The walk starts with the path itself, so a path counts as its own ancestor.
    QString candidate = path;
    while (candidate != QLatin1String("/")) {
        Error outcome;
        if (orvfIsPathEquivalentToPath(ancestor, candidate, &outcome)) {
            if (error)
                *error = outcome;
            return true;
        }
        // Trailing slashes go first, or the cut below would only yield the same folder again:
        // "/a/b/" becomes "/a/b" and then "/a". A relative "a/b" leads to "a" and then to an empty
        // string, which ends the search.
        while (candidate.size() > 1 && candidate.endsWith(QLatin1Char('/')))
            candidate.chop(1);
        const qsizetype slash = candidate.lastIndexOf(QLatin1Char('/'));
        candidate = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : candidate.left(slash);
        if (candidate.isEmpty())
            return false;
    }
    return false;
}

QString createUniqueFileAtPath(const QString& path, const QByteArray& contents, const QVariantMap& attributes)
{
    const QFileInfo wanted(path);
    const QString suffix = wanted.suffix();
    // Only the last suffix is split off, so the counter goes before it: "/tmp/a.txt" is followed
    // by "/tmp/a-1.txt", and "x.tar.gz" by "x.tar-1.gz".
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    const mode_t mode = attributes.contains(QStringLiteral("NSFilePosixPermissions"))
        ? mode_t(attributes.value(QStringLiteral("NSFilePosixPermissions")).toInt() & 07777)
        : mode_t(0644);
    for (int attempt = 0; attempt < kMaximumUniqueNameAttempts; ++attempt) {
        // Joined, not formatted: a name may hold "%2" (an escaped "/" in a digest, say).
        QString candidate = attempt == 0 ? path : base + QLatin1Char('-') + QString::number(attempt);
        if (attempt > 0 && !suffix.isEmpty())
            candidate += QLatin1Char('.') + suffix;
        // O_EXCL tests and claims the name in one step, so two processes cannot both obtain it;
        // only EEXIST leads on to the next number.
        const int descriptor = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return {}; // another name would fail the same way
        }
        ::fchmod(descriptor, mode); // the process umask does not narrow asked-for permissions
        bool written = true;
        for (qsizetype done = 0; written && done < contents.size();) {
            const ssize_t count = ::write(descriptor, contents.constData() + done, size_t(contents.size() - done));
            written = count > 0;
            done += written ? count : 0;
        }
        const QVariant modified = attributes.value(QStringLiteral("NSFileModificationDate"));
        if (written && modified.isValid()) {
            const double seconds = modified.typeId() == qMetaTypeId<orv::Date>()
                ? modified.value<orv::Date>().timeIntervalSince1970()
                : double(modified.toDateTime().toMSecsSinceEpoch()) / 1000.0;
            // floor, not a plain cast, keeps the nanoseconds from going negative before 1970:
            // -1.25 s becomes -2 s plus 750000000 ns.
            const auto whole = static_cast<time_t>(std::floor(seconds));
            const struct timespec when {
                whole, long((seconds - double(whole)) * 1e9)
            };
            // Used for both access and modification time, and set after the contents since writing
            // would change the date.
            const struct timespec times[2] = {when, when};
            ::futimens(descriptor, times);
        }
        ::close(descriptor);
        // A file that could not be filled is deleted, and the empty result tells the caller that
        // nothing was created.
        if (!written) {
            ::unlink(native(candidate).constData());
            return {};
        }
        return candidate;
    }
    return {};
}

bool orvfRemoveItemAtURL(const QUrl& url, Error* error)
{
    const QString path = url.toLocalFile();
    int posixError = 0;
    const auto info = itemAttributes(path, &posixError);
    if (!info) {
        // An item that is already gone counts as removed, so the call can be repeated;
        // applyChanges depends on this for its scratch items.
        if (isMissing(posixError))
            return true;
        return orv::setError(error, writeError(posixError, path));
    }
    const int failed = removeTree(path, *info);
    if (failed == 0)
        return true;
    // Something inside could not be removed; that is a permission problem as the caller sees it.
    return orv::setError(error, writeError(failed == ENOTEMPTY ? EACCES : failed, path));
}

bool orvfReplaceContentsOfDirectoryAtURL(const QUrl& targetFolder, const QUrl& sourceFolder, unsigned options, Error* error,
                                         const ORVFReplacementHandler& handler)
{
    // Canonical paths are absolute and carry no trailing slash, so cutting the base off a visited
    // path leaves the relative part with its leading slash: "/t/sub/x" minus "/t" gives "/sub/x",
    // ready to append to the other base. The result is empty when the folder does not exist.
    const QString targetBase = QFileInfo(targetFolder.toLocalFile()).canonicalFilePath();
    const QString sourceBase = QFileInfo(sourceFolder.toLocalFile()).canonicalFilePath();
    if (targetBase.isEmpty() || sourceBase.isEmpty())
        return orv::setError(error, readError(ENOENT, targetBase.isEmpty() ? targetFolder.toLocalFile() : sourceFolder.toLocalFile()));
    // Without a handler every action is agreed to.
    const auto ask = [&](const QString& path, int action) { return !handler || handler(QUrl::fromLocalFile(path), action); };

    QStringList removals;
    Error failure;
    const bool targetRead = enumerateFolder(
        targetBase, options,
        [&](const QString& path, const struct stat&) {
            int posixError = 0;
            struct stat counterpart {};
            if (::stat(native(sourceBase + path.mid(targetBase.size())).constData(), &counterpart) == 0)
                return Visit::Descend;
            posixError = errno;
            // Only a counterpart known to be missing may lead to a removal; any other failure,
            // such as a refused access, stops the walk.
            if (!isMissing(posixError)) {
                failure = readError(posixError, sourceBase + path.mid(targetBase.size()));
                return Visit::Stop;
            }
            // A folder the handler keeps is kept with everything in it.
            if (!ask(path, ORVFReplacementActionRemove))
                return Visit::SkipDescendants;
            // The folder alone is listed, as its removal takes the contents along. Items below a
            // target folder that the source has as a file are listed too; that folder is replaced
            // first, and removing what is already gone succeeds.
            removals.append(path);
            return Visit::SkipDescendants;
        },
        &failure);
    if (!targetRead)
        return orv::setError(error, failure);

    QList<PendingReplacement> replacements;
    const bool sourceRead = enumerateFolder(
        sourceBase, options,
        [&](const QString& path, const struct stat& source) {
            const QString destination = targetBase + path.mid(sourceBase.size());
            const bool sourceIsFolder = S_ISDIR(source.st_mode);
            int posixError = 0;
            const auto existing = itemAttributes(destination, &posixError);
            // Add stands while nothing exists at the destination. Two folders are merged, an item
            // with equal date and size is passed over without asking, and the rest is replaced:
            // 1200 bytes on both sides with dates one second apart means replace, whichever side
            // is newer.
            int action = ORVFReplacementActionAdd;
            if (!existing && !isMissing(posixError)) {
                failure = readError(posixError, destination);
                return Visit::Stop;
            }
            if (existing && sourceIsFolder && S_ISDIR(existing->st_mode))
                action = ORVFReplacementActionDescend;
            else if (existing && sameModificationDate(source, *existing) && source.st_size == existing->st_size)
                return Visit::Descend;
            else if (existing)
                action = ORVFReplacementActionReplace;
            // Refusing a folder leaves out everything in it; refusing a file just moves on to the
            // next item.
            if (!ask(destination, action))
                return sourceIsFolder ? Visit::SkipDescendants : Visit::Descend;
            if (action == ORVFReplacementActionDescend)
                return Visit::Descend;
            // A new or replacing folder is copied whole by copyItem, so its contents are neither
            // visited here nor put to the handler.
            replacements.append({path, destination});
            return Visit::SkipDescendants;
        },
        &failure);
    if (!sourceRead)
        return orv::setError(error, failure);
    // With nothing to change, no scratch folder is created beside the target.
    if (replacements.isEmpty() && removals.isEmpty())
        return true;
    if (!applyChanges(targetBase, replacements, removals, error))
        return false;
    if (error)
        *error = Error();
    return true;
}
