#include "Shell/Document/ORVDocumentOpenRegistry.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString ORVDocumentOpenRegistryPrefix = QStringLiteral(".open-");

// The package's path as every instance spells it (links and "." resolved where it exists).
QString ORVDocumentOpenRegistryPath(const QUrl& packageURL)
{
    const QString path = QDir::cleanPath(QFileInfo(packageURL.toLocalFile()).absoluteFilePath());
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString ORVDocumentOpenRegistryNoteName(const QString& path)
{
    return ORVDocumentOpenRegistryPrefix + ORVCPackageFiles::nameTag(path);
}

} // namespace

void ORVDocumentOpenRegistry::noteOpen(const QUrl& packageURL)
{
    orv::Error error;
    if (!ORVApplicationDelegate::acquireInstanceLock(&error)) {
        qCWarning(orvApplicationLog, "Open documents cannot be noted for other instances: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const QString path = ORVDocumentOpenRegistryPath(packageURL);
    const QString folder = ORVApplicationDelegate::instanceWorkingDirectory(true).toLocalFile();
    QSaveFile note(QDir(folder).filePath(ORVDocumentOpenRegistryNoteName(path)));
    if (!note.open(QIODevice::WriteOnly) || note.write(QFile::encodeName(path)) < 0 || !note.commit())
        qCWarning(orvApplicationLog, "The open document %s could not be noted for other instances.", qPrintable(path));
}

void ORVDocumentOpenRegistry::noteClosed(const QUrl& packageURL)
{
    const QString folder = ORVApplicationDelegate::instanceWorkingDirectory(false).toLocalFile();
    if (!folder.isEmpty())
        QFile::remove(QDir(folder).filePath(ORVDocumentOpenRegistryNoteName(ORVDocumentOpenRegistryPath(packageURL))));
}

qint64 ORVDocumentOpenRegistry::otherInstanceHolding(const QUrl& packageURL)
{
    const QUrl documents = ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(false);
    if (documents.isEmpty())
        return 0;
    const QString path = ORVDocumentOpenRegistryPath(packageURL);
    const QString noteName = ORVDocumentOpenRegistryNoteName(path);
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (const QFileInfo& entry : QDir(documents.toLocalFile()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qint64 process = entry.fileName().toLongLong();
        if (process <= 0 || process == ownProcess || entry.isSymLink())
            continue;
        const auto noted = ORVCPackageFiles::readRegularFile(QDir(entry.filePath()).filePath(noteName), 64 * 1024);
        if (noted && QFile::decodeName(*noted) == path && ORVApplicationDelegate::workingFolderIsInUse(entry.filePath()))
            return process;
    }
    return 0;
}

QString ORVDocumentOpenRegistry::notePath(const QString& instanceFolder, const QUrl& packageURL)
{
    return QDir(instanceFolder).filePath(ORVDocumentOpenRegistryNoteName(ORVDocumentOpenRegistryPath(packageURL)));
}

QString ORVDocumentOpenRegistry::notedPath(const QUrl& packageURL)
{
    return ORVDocumentOpenRegistryPath(packageURL);
}
