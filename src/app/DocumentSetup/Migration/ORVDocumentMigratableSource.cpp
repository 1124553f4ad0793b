/*
 * Gives older-document sources their default answers and the helpers their formats share. The
 * default hooks let a migration continue, while the default mapping answer offers no passes. A
 * derived source can build its single pass from its own model, attributes and store address
 * through the virtual getters, and can list package files and hand them to the copying helper. The
 * migration info and passcode are shared between threads under one lock; the address is constant
 * and needs none.
 */
#include "DocumentSetup/Migration/ORVDocumentMigratableSource.h"

#include "Shell/Public/ORVDocumentMigrationDestination.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QCoreApplication>
#include <QDir>

ORVDocumentMigratableSource::ORVDocumentMigratableSource(const QUrl& url) : m_url(url) {}

ORVDocumentMigratableSource::~ORVDocumentMigratableSource() = default;

QUrl ORVDocumentMigratableSource::url() const
{
    return m_url;
}

QVariantMap ORVDocumentMigratableSource::migrationInfo() const
{
    // The copy to return is made while the lock is held, so a caller on another thread gets a
    // whole map and not one being replaced.
    const QMutexLocker locker(&m_lock);
    return m_migrationInfo;
}

void ORVDocumentMigratableSource::setMigrationInfo(const QVariantMap& info)
{
    const QMutexLocker locker(&m_lock);
    m_migrationInfo = info;
}

std::optional<QString> ORVDocumentMigratableSource::passcode() const
{
    const QMutexLocker locker(&m_lock);
    return m_passcode;
}

void ORVDocumentMigratableSource::setPasscode(const std::optional<QString>& passcode)
{
    const QMutexLocker locker(&m_lock);
    m_passcode = passcode;
}

std::optional<ORVDocumentMigratableSource::MappingModels>
ORVDocumentMigratableSource::mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>&, bool*, orv::Error*)
{
    // No error is set here, so a caller sees an empty answer without a reason.
    return std::nullopt;
}

bool ORVDocumentMigratableSource::migrationWillStartForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&, orv::Error*)
{
    return true;
}

void ORVDocumentMigratableSource::migrationManagerWillMigrate(orv::MigrationManager&, const std::shared_ptr<const orv::MappingModel>&,
                                                              const ORVFProgressItemRef&)
{
}

bool ORVDocumentMigratableSource::migrationDidFinishForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&, orv::Error*)
{
    return true;
}

bool ORVDocumentMigratableSource::migrationManagerDidFinish(orv::MigrationManager&, const ORVFProgressItemRef&, orv::Error*)
{
    return true;
}

std::optional<ORVDocumentMigratableSource::MappingModels>
ORVDocumentMigratableSource::singleMappingModelForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                              bool* customPolicy, orv::Error* error) const
{
    // Asked of the derived source. The base has no model, so a source that does not override the
    // getter ends in the corrupt-file error below.
    const orv::ManagedObjectModelRef model = managedObjectModel();
    if (!model) {
        orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError));
        return std::nullopt;
    }
    const std::shared_ptr<orv::MappingModel> mapping =
        ORVCAccountingDataStore::mappingModelForSourceModel(*model, attributes(), persistentStoreURL(), extensions, customPolicy, error);
    // The error pointer went to the data store call, so nothing is added to it here.
    if (!mapping)
        return std::nullopt;
    // The single mapping becomes a list of one, the form the migrator expects for its passes.
    return MappingModels{mapping};
}

// The path is already the folder to list; the name serves only the log line. A folder that does
// not exist lists nothing, so the answer is empty and nothing is logged.
QStringList ORVDocumentMigratableSource::regularFilesInPackageFolder(const QString& path, const QString& name)
{
    const QDir folder(path);
    QStringList files;
    qsizetype skipped = 0;
    // Hidden and system entries are asked for too, so that they are either returned or counted as
    // skipped instead of going unnoticed.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString file = folder.filePath(entry);
        if (ORVCPackageFiles::isRegularFile(file))
            files.append(file);
        else
            ++skipped;
    }
    if (skipped > 0)
        ORVFLog("Skipped %1 items of %2 of the older document that are no regular files.", skipped, name);
    return files;
}

void ORVDocumentMigratableSource::copyCategoryImagesAndAttachments(ORVDocumentMigrationDestination& destination,
                                                                   const ORVFProgressItemRef& progress, const QStringList& images,
                                                                   const QStringList& attachments)
{
    // The total covers both groups, so the bar runs through once: 3 images and 2 attachments give
    // a total of 5, and each file adds 1. With no files at all the progress is left untouched.
    if (progress && (!images.isEmpty() || !attachments.isEmpty()))
        progress->updateValue(0, 0, double(images.size() + attachments.size()));
    if (!images.isEmpty() && progress)
        progress->setMessage(QCoreApplication::translate("ORVDocumentMigratableSource", "Copying category images..."));
    // Progress is optional; without it the files are still handed over, only silently.
    for (const QString& image : images) {
        destination.addCategoryImageAtURL(QUrl::fromLocalFile(image));
        if (progress)
            progress->updateValueByIncrement(1);
    }
    if (!attachments.isEmpty() && progress)
        progress->setMessage(QCoreApplication::translate("ORVDocumentMigratableSource", "Copying transaction attachments..."));
    for (const QString& attachment : attachments) {
        destination.addTransactionAttachmentAtURL(QUrl::fromLocalFile(attachment));
        if (progress)
            progress->updateValueByIncrement(1);
    }
}
