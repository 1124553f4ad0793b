/*
 * Keeps one note file per open package in the instance's working folder and looks through the
 * other instances' folders for a matching note. Writer and reader build the note's name from the
 * same resolved path, so they meet without a shared index. A note counts only while its folder is
 * in use, which is why noteOpen takes the instance lock before it writes.
 */
#include "Shell/Document/ORVDocumentOpenRegistry.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/DataStore/ORVCPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString ORVDocumentOpenRegistryPrefix = QStringLiteral(".open-");
// A note being written: read by nobody.
const QString ORVDocumentOpenRegistryWritingPrefix = QStringLiteral(".writing");

// The package's path as every instance spells it (links and "." resolved where it exists).
QString ORVDocumentOpenRegistryPath(const QUrl& packageURL)
{
    // A package that does not exist has an empty canonical path, so the cleaned absolute path
    // stands in: "/data/./Books" becomes "/data/Books".
    const QString path = QDir::cleanPath(QFileInfo(packageURL.toLocalFile()).absoluteFilePath());
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// Every instance must derive the same name from the same path, or otherInstanceHolding looks for a
// file that nobody wrote.
QString ORVDocumentOpenRegistryNoteName(const QString& path)
{
    return ORVDocumentOpenRegistryPrefix + ORVCPackageFiles::nameTag(path);
}

} // namespace

void ORVDocumentOpenRegistry::noteOpen(const QUrl& packageURL)
{
    orv::Error error;
    // Without the lock a note would count for nothing, so none is written. The failure is only
    // logged, and the caller goes on.
    if (!ORVApplicationDelegate::acquireInstanceLock(&error)) {
        qCWarning(orvApplicationLog, "Open documents cannot be noted for other instances: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const QString path = ORVDocumentOpenRegistryPath(packageURL);
    const QDir folder(ORVApplicationDelegate::instanceWorkingDirectory(true).toLocalFile());
    // Written whole under a name of its own, then renamed, so that other instances read the whole
    // path or no note. It is not synced to disk: after a crash the instance's lock is gone, and
    // with it what its notes say.
    const QString name = ORVDocumentOpenRegistryNoteName(path);
    // The reader asks for the exact ".open-" name, so a half-written ".writing.open-" file is not
    // found.
    const QString writing = folder.filePath(ORVDocumentOpenRegistryWritingPrefix + name);
    QFile note(writing);
    const QByteArray text = QFile::encodeName(path);
    const bool written = note.open(QIODevice::WriteOnly | QIODevice::Truncate) && note.write(text) == text.size() && note.flush();
    note.close();
    // std::rename replaces a note left under the same name, where QFile::rename would refuse.
    if (!written || note.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(writing).constData(), QFile::encodeName(folder.filePath(name)).constData()) != 0) {
        QFile::remove(writing);
        qCWarning(orvApplicationLog, "The open document %s could not be noted for other instances.", qPrintable(path));
    }
}

void ORVDocumentOpenRegistry::noteClosed(const QUrl& packageURL)
{
    const QString folder = ORVApplicationDelegate::instanceWorkingDirectory(false).toLocalFile();
    // An empty folder name would make QDir mean the current directory.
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
        // Instance folders are named by process id: "4711" gives 4711, while a name that is no
        // number gives 0 and is skipped.
        const qint64 process = entry.fileName().toLongLong();
        if (process <= 0 || process == ownProcess || entry.isSymLink())
            continue;
        const auto noted = ORVCPackageFiles::readRegularFile(QDir(entry.filePath()).filePath(noteName), 64 * 1024);
        // The name alone does not decide: the noted path must equal the wanted one, byte for byte
        // after decoding. The folder's use is checked last, only for a note that matches.
        if (noted && QFile::decodeName(*noted) == path && ORVApplicationDelegate::workingFolderIsInUse(entry.filePath()))
            return process;
    }
    // 0 also covers a missing documents folder, so it means that no holder was found.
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
