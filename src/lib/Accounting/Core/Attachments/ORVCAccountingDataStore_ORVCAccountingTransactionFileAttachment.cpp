#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Cocoa's "invalid file name" for writes.
constexpr qint64 NSFileWriteInvalidFileNameError = 642;

bool isPlainNamePart(const QString& part)
{
    return !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\')) && !part.contains(QChar(0));
}

// The file name for an id and extension, or nullopt when it would not name a plain file of the folder.
std::optional<QString> attachmentFileName(const QString& fileID, const QString& extension)
{
    if (fileID.isEmpty() || !isPlainNamePart(fileID) || !isPlainNamePart(extension))
        return std::nullopt;
    const QString name = extension.isEmpty() ? fileID : fileID + QLatin1Char('.') + extension;
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return std::nullopt;
    return name;
}

bool accessAttachmentDirectory(ORVCAccountingDataStore& dataStore, bool create, orv::Error* error,
                               const std::function<void(const QDir& directory)>& accessor)
{
    return dataStore.accessDirectoryAtPath(ORVCAccountingTransactionAttachmentDirectoryName, create, error,
                                           [&](bool, const QUrl& directoryURL) { accessor(QDir(directoryURL.toLocalFile())); });
}

} // namespace

bool addTransactionAttachmentAtURL(ORVCAccountingDataStore& dataStore, const QUrl& sourceURL, const QString& fileID, orv::Error* error)
{
    if (sourceURL.isEmpty() || fileID.isEmpty() || !sourceURL.isLocalFile())
        return false;
    const QString source = sourceURL.toLocalFile();
    const auto name = attachmentFileName(fileID, QFileInfo(source).suffix());
    if (!name)
        return orv::setError(error,
                             ORVCPackageFiles::fileError(NSFileWriteInvalidFileNameError, fileID,
                                                         QStringLiteral("The attachment id \"%1\" is not a valid file name.").arg(fileID)));
    bool copied = false;
    orv::Error failure;
    const bool accessed = accessAttachmentDirectory(dataStore, true, &failure, [&](const QDir& directory) {
        copied = ORVCPackageFiles::copyItem(source, directory.filePath(*name), &failure);
    });
    if (accessed && copied)
        return true;
    return orv::setError(error, failure);
}

QString addTransactionAttachmentAtURL(ORVCAccountingDataStore& dataStore, const QUrl& sourceURL, orv::Error* error)
{
    const QString fileID = orvfGenerateUniqueId();
    return addTransactionAttachmentAtURL(dataStore, sourceURL, fileID, error) ? fileID : QString();
}

void removeTransactionAttachmentForID(ORVCAccountingDataStore& dataStore, const QString& fileID, const QString& extension)
{
    const auto name = attachmentFileName(fileID, extension);
    if (!name)
        return;
    accessAttachmentDirectory(dataStore, false, nullptr,
                              [&](const QDir& directory) { ORVCPackageFiles::removeLeftover(directory.filePath(*name)); });
}

void accessFileURLForTransactionAttachmentWithID(ORVCAccountingDataStore& dataStore, const QString& fileID, const QString& extension,
                                                 const std::function<void(const QUrl& fileURL)>& block)
{
    const auto name = attachmentFileName(fileID, extension);
    accessAttachmentDirectory(dataStore, false, nullptr, [&](const QDir& directory) {
        const QString path = name ? directory.filePath(*name) : QString();
        if (block)
            block(name && QFileInfo(path).isFile() ? QUrl::fromLocalFile(path) : QUrl());
    });
}

void enumerateTransactionAttachmentsUsingBlock(ORVCAccountingDataStore& dataStore,
                                               const std::function<void(const QUrl& fileURL, bool* stop)>& block)
{
    if (!block)
        return;
    accessAttachmentDirectory(dataStore, false, nullptr, [&](const QDir& directory) {
        bool stop = false;
        for (const QFileInfo& item : directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            block(QUrl::fromLocalFile(item.absoluteFilePath()), &stop);
            if (stop)
                break;
        }
    });
}

std::optional<QByteArray> transactionAttachmentDataForID(ORVCAccountingDataStore& dataStore, const QString& fileID)
{
    std::optional<QByteArray> data;
    enumerateTransactionAttachmentsUsingBlock(dataStore, [&](const QUrl& fileURL, bool* stop) {
        const QFileInfo item(fileURL.toLocalFile());
        if (item.completeBaseName() != fileID)
            return;
        QFile file(item.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        *stop = true;
    });
    return data;
}
