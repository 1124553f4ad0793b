/*
 * Writes the new content to a temporary file in the target's own folder and renames it over the
 * target at the end. AtomicFile::write drives the steps in a fixed order: create, set the mode,
 * write, flush, close, rename, sync the folder. A failure up to and including the rename removes
 * the temporary and reports the failed step with its errno through writeError.
 */
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

Error writeError(const QString& path, int errorNumber, const QString& step)
{
    const qint64 code =
        (errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS) ? NSFileWriteNoPermissionError : NSFileWriteUnknownError;
    Error error = Error::make(NSCocoaErrorDomain, code,
                              QStringLiteral("The file \u201c%1\u201d couldn\u2019t be saved (%2: %3).")
                                  .arg(QFileInfo(path).fileName(), step, QString::fromLocal8Bit(std::strerror(errorNumber))),
                              {}, Error(NSPOSIXErrorDomain, errorNumber));
    error.setUserInfoValue(NSFilePathErrorKey, path);
    return error;
}

// A single write() may take just part of the bytes, so the cursor advances by what was taken; a
// call interrupted by a signal (EINTR) is repeated.
bool writeAll(int descriptor, const QByteArray& bytes)
{
    const char* cursor = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, cursor, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        cursor += written;
        left -= written;
    }
    return true;
}

// Best effort: the rename has already happened by now, so a failure here is not reported.
void syncFolder(const QByteArray& folder)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& bytes, Error* error)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // It must lie in the target's folder, because rename() cannot cross file systems. mkostemp
    // overwrites the X's in place, so afterwards `pattern` holds the real name.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));

    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return setError(error, writeError(path, errno, QStringLiteral("create")));

    // A new file stays private to the user (the temporary's 0600); a replaced one keeps its mode.
    struct stat existing {};
    // The mask drops the file-type bits: 0100644 becomes 0644.
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777) : mode_t(0600);

    const auto abandon = [&](const QString& step) {
        // Saved first, since close and unlink can overwrite errno.
        const int failure = errno;
        ::close(descriptor);
        ::unlink(pattern.constData());
        return setError(error, writeError(path, failure, step));
    };
    if (::fchmod(descriptor, mode) != 0)
        return abandon(QStringLiteral("permissions"));
    if (!writeAll(descriptor, bytes))
        return abandon(QStringLiteral("write"));
    // Must precede the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (::fsync(descriptor) != 0)
        return abandon(QStringLiteral("sync"));
    // The descriptor is given up from here on, so the later failures unlink without calling
    // abandon.
    if (::close(descriptor) != 0) {
        const int failure = errno;
        ::unlink(pattern.constData());
        return setError(error, writeError(path, failure, QStringLiteral("close")));
    }
    if (::rename(pattern.constData(), target.constData()) != 0) {
        const int failure = errno;
        ::unlink(pattern.constData());
        return setError(error, writeError(path, failure, QStringLiteral("rename")));
    }
    syncFolder(folder);
    return true;
}

} // namespace orv
