#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

const QDir::Filters kAllEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Copies keep the source's modification time, so that a later comparison sees them as equal.
void copyModificationTime(const QString& from, const QString& to)
{
    struct stat info {};
    if (::stat(QFile::encodeName(from).constData(), &info) != 0)
        return;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
}

bool copyFile(const QString& from, const QString& to, orv::Error* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return setError(error, ORVCPackageFiles::fileError(orv::NSFileReadUnknownError, from,
                                                           QStringLiteral("The file %1 could not be read.").arg(from)));
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return setError(error, ORVCPackageFiles::fileError(orv::NSFileWriteUnknownError, to,
                                                           QStringLiteral("The file %1 could not be written.").arg(to)));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (target.write(chunk) != chunk.size())
            break;
    }
    if (source.error() != QFileDevice::NoError || !target.commit())
        return setError(error, ORVCPackageFiles::fileError(orv::NSFileWriteUnknownError, to,
                                                           QStringLiteral("The file %1 could not be written.").arg(to)));
    QFile::setPermissions(to, source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    copyModificationTime(from, to);
    return true;
}

} // namespace

orv::Error ORVCPackageFiles::fileError(qint64 code, const QString& path, const QString& description)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

bool ORVCPackageFiles::isReachable(const QString& path, orv::Error* error)
{
    if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        return true;
    return setError(error, fileError(orv::NSFileReadNoSuchFileError, path,
                                     QStringLiteral("The file %1 does not exist.").arg(path)));
}

bool ORVCPackageFiles::isDirectory(const QString& path)
{
    return QFileInfo(path).isDir();
}

std::optional<qint64> ORVCPackageFiles::fileSize(const QString& path, orv::Error* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, fileError(orv::NSFileReadNoSuchFileError, path,
                                  QStringLiteral("The file %1 does not exist.").arg(path)));
        return std::nullopt;
    }
    return info.size();
}

bool ORVCPackageFiles::createDirectory(const QString& path, bool withIntermediateDirectories, orv::Error* error)
{
    const QFileInfo info(path);
    if (withIntermediateDirectories) {
        if (info.isDir() || QDir().mkpath(path))
            return true;
        return setError(error, fileError(orv::NSFileWriteUnknownError, path,
                                         QStringLiteral("The folder %1 could not be created.").arg(path)));
    }
    if (info.exists() || info.isSymLink())
        return setError(error, fileError(ORVCFileWriteFileExistsError, path,
                                         QStringLiteral("The item %1 already exists.").arg(path)));
    if (!QFileInfo(info.absolutePath()).isDir())
        return setError(error, fileError(ORVCFileNoSuchFileError, path,
                                         QStringLiteral("The folder that should hold %1 does not exist.").arg(path)));
    if (QDir().mkdir(path))
        return true;
    return setError(error, fileError(orv::NSFileWriteUnknownError, path,
                                     QStringLiteral("The folder %1 could not be created.").arg(path)));
}

bool ORVCPackageFiles::removeItem(const QString& path, orv::Error* error)
{
    return orvfRemoveItemAtURL(QUrl::fromLocalFile(path), error);
}

bool ORVCPackageFiles::copyItem(const QString& from, const QString& to, orv::Error* error)
{
    const QFileInfo source(from);
    if (!source.exists() && !source.isSymLink())
        return setError(error, fileError(orv::NSFileReadNoSuchFileError, from,
                                         QStringLiteral("The item %1 does not exist.").arg(from)));
    if (QFileInfo::exists(to))
        return setError(error, fileError(ORVCFileWriteFileExistsError, to,
                                         QStringLiteral("The item %1 already exists.").arg(to)));
    // A link is copied as a link, never as what it points to.
    if (source.isSymLink()) {
        if (QFile::link(source.symLinkTarget(), to))
            return true;
        return setError(error, fileError(orv::NSFileWriteUnknownError, to,
                                         QStringLiteral("The link %1 could not be made.").arg(to)));
    }
    if (!source.isDir())
        return copyFile(from, to, error);
    if (!QDir().mkdir(to))
        return setError(error, fileError(orv::NSFileWriteUnknownError, to,
                                         QStringLiteral("The folder %1 could not be created.").arg(to)));
    for (const QFileInfo& item : QDir(from).entryInfoList(kAllEntries)) {
        if (!copyItem(item.filePath(), QDir(to).filePath(item.fileName()), error))
            return false;
    }
    return true;
}

bool ORVCPackageFiles::replaceItem(const QString& original, const QString& replacement, orv::Error* error)
{
    const QByteArray from = QFile::encodeName(replacement);
    const QByteArray to = QFile::encodeName(original);
    if (syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        // The old item now sits at the replacement's path.
        removeItem(replacement);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return setError(error, fileError(orv::NSFileWriteUnknownError, original,
                                         QStringLiteral("The item %1 could not be replaced: %2.")
                                             .arg(original, QString::fromLocal8Bit(std::strerror(errno)))));
    // File systems without an exchange: files can be renamed over the original; folders are
    // moved aside first, so the original path is briefly empty but nothing is lost.
    if (!QFileInfo(original).isDir() || QFileInfo(original).isSymLink()) {
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
    } else {
        const QString aside = original + QStringLiteral(".replaced");
        removeItem(aside);
        if (std::rename(to.constData(), QFile::encodeName(aside).constData()) == 0) {
            if (std::rename(from.constData(), to.constData()) == 0) {
                removeItem(aside);
                return true;
            }
            std::rename(QFile::encodeName(aside).constData(), to.constData());
        }
    }
    return setError(error, fileError(orv::NSFileWriteUnknownError, original,
                                     QStringLiteral("The item %1 could not be replaced: %2.")
                                         .arg(original, QString::fromLocal8Bit(std::strerror(errno)))));
}
