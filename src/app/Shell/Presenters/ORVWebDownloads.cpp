/*
 * Hands out a file path for each download and tracks it by identifier until the download ends.
 * beginDownload reserves a path, then finishDownload releases it to the caller or failDownload
 * deletes the file; discardFile later removes a file that was handed over. Without a folder,
 * beginDownload answers an empty path.
 */
#include "Shell/Presenters/ORVWebDownloads.h"

#include "Shell/Public/ORVWebDownloadPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Each early return leaves m_folder null, the state the other methods test for.
ORVWebDownloads::ORVWebDownloads(const QString& parentFolder)
{
    const QString parent = parentFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : parentFolder;
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return;
    // QTemporaryDir makes the folder with the owner's rights only.
    auto folder = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("web-downloads-XXXXXX")));
    if (folder->isValid()) {
        QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_folder = std::move(folder);
    }
}

ORVWebDownloads::~ORVWebDownloads() = default;

QString ORVWebDownloads::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

QString ORVWebDownloads::beginDownload(quint64 identifier, const QString& fileName)
{
    if (!m_folder)
        return {};
    const QString safe = orvSafeDownloadFileName(fileName);
    const QFileInfo info(safe);
    // Only the last extension is split off, so the number lands before it: "may.csv" becomes "may
    // 2.csv", and "a.tar.gz" becomes "a.tar 2.gz".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir folder(m_folder->path());
    QString path = folder.filePath(safe);
    // A name taken by a file or by a download still running gets a number.
    for (int number = 2; QFileInfo::exists(path) || std::find(m_paths.cbegin(), m_paths.cend(), path) != m_paths.cend(); ++number)
        path = folder.filePath(QStringLiteral("%1 %2%3").arg(base).arg(number).arg(suffix));
    // An identifier begun twice loses its earlier entry and file. This comes after the name is
    // chosen, so the new path differs from the one removed.
    failDownload(identifier);
    m_paths.insert(identifier, path);
    return path;
}

QString ORVWebDownloads::finishDownload(quint64 identifier)
{
    const QString path = m_paths.take(identifier);
    if (!path.isEmpty())
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void ORVWebDownloads::failDownload(quint64 identifier)
{
    const QString path = m_paths.take(identifier);
    if (!path.isEmpty())
        QFile::remove(path);
}

void ORVWebDownloads::discardFile(const QString& path)
{
    if (!m_folder || path.isEmpty())
        return;
    // Only direct children of the folder match; a file in a subfolder stays.
    const QFileInfo info(path);
    if (info.absolutePath() == QFileInfo(m_folder->path()).absoluteFilePath())
        QFile::remove(info.absoluteFilePath());
}
