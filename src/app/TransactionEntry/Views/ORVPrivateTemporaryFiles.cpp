/*
 * Writes pictures to uniquely named files in a per-user folder and deletes them again. The
 * folder's path is worked out anew at each call from the base folder and the user id, and both
 * writing and removing depend on it. Writing checks the folder first, encodes the picture in
 * memory, then creates the file. Failures return an empty path, with a reason if the caller passed
 * a place for it.
 */
#include "TransactionEntry/Views/ORVPrivateTemporaryFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString& ORVPrivateTemporaryFilesBase()
{
    static QString base;
    return base;
}

QString ORVPrivateTemporaryFilesFolderPath()
{
    const QString base = ORVPrivateTemporaryFilesBase().isEmpty() ? QDir::tempPath() : ORVPrivateTemporaryFilesBase();
    // User id 501 gives a folder name ending in "-501", so users who share a temporary folder do
    // not collide.
    return QDir(base).filePath(QStringLiteral("tallora-%1").arg(::getuid()));
}

bool ORVPrivateTemporaryFilesFail(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}
} // namespace

void ORVPrivateTemporaryFiles::setBaseFolder(const QString& base)
{
    // Affects remove as well: files written under the earlier base no longer count as being in the
    // folder and are left alone.
    ORVPrivateTemporaryFilesBase() = base;
}

QString ORVPrivateTemporaryFiles::folder(QString* problem)
{
    const QString path = ORVPrivateTemporaryFilesFolderPath();
    const QByteArray native = QFile::encodeName(path);
    // An existing name is no failure here; the checks below decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        ORVPrivateTemporaryFilesFail(
            problem, QStringLiteral("The folder %1 could not be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    // Someone else may have made the name first: only a real folder of this user will do.
    struct stat status {};
    // lstat looks at the name itself, so a symbolic link is refused even when it leads to a proper
    // folder.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        ORVPrivateTemporaryFilesFail(problem, QStringLiteral("The folder %1 is not a private folder of this user.").arg(path));
        return {};
    }
    // Reached only for a folder of this user: a mode of 0755, for example, is set back to 0700.
    if ((status.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        ORVPrivateTemporaryFilesFail(problem, QStringLiteral("The folder %1 could not be made private.").arg(path));
        return {};
    }
    return path;
}

QString ORVPrivateTemporaryFiles::writePNG(const QImage& image, QString* problem)
{
    if (image.isNull()) {
        ORVPrivateTemporaryFilesFail(problem, QStringLiteral("There is no picture to write."));
        return {};
    }
    const QString base = folder(problem);
    if (base.isEmpty())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means that a picture which cannot be encoded leaves no file
    // behind.
    if (!image.save(&buffer, "PNG")) {
        ORVPrivateTemporaryFilesFail(problem, QStringLiteral("The picture could not be written as PNG."));
        return {};
    }
    const QString path = QDir(base).filePath(QStringLiteral("%1_image.png").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the call fail if the name already exists, so no present file is ever
    // overwritten.
    const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        ORVPrivateTemporaryFilesFail(problem, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    qsizetype written = 0;
    // write may take only part of the data: of 100000 bytes a first step of 65536 leaves 34464 for
    // the next. An interrupted call is simply repeated.
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            break;
        written += step;
    }
    // Closing can report a late write error, so it counts towards success; a partly written file
    // is removed below.
    const bool closed = ::close(descriptor) == 0;
    if (written != bytes.size() || !closed) {
        ::unlink(native.constData());
        ORVPrivateTemporaryFilesFail(problem, QStringLiteral("The picture could not be written."));
        return {};
    }
    return path;
}

void ORVPrivateTemporaryFiles::remove(const QString& path)
{
    // Only direct children of the folder pass; a file anywhere else, such as one the user chose,
    // is left alone.
    if (path.isEmpty() || QFileInfo(path).absolutePath() != QFileInfo(ORVPrivateTemporaryFilesFolderPath()).absoluteFilePath())
        return;
    ::unlink(QFile::encodeName(path).constData());
}
