// Moving whole packages: into the working folder on open, back onto the document on save, and
// to other places on save-as, save-a-copy and move. The database is copied with SQLite's online
// backup (a consistent snapshot, never the loose log files of a live database), made to read
// through to the document (the working copy of an open), or, when the models differ, written
// anew by a migration; a package is put in place only once it is complete, so a failure or a
// crash leaves the previous package as it was.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/NSURL_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCDatabaseBackup.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
#include "Accounting/Core/DataStore/ORVCPackageRecovery.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MappingModel.h"
#include "platform/store/migration/MigrationConstants.h"
#include "platform/store/migration/MigrationManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

bool samePath(const QUrl& a, const QUrl& b)
{
    return QDir::cleanPath(QFileInfo(orvcPath(a)).absoluteFilePath()) == QDir::cleanPath(QFileInfo(orvcPath(b)).absoluteFilePath());
}

// Where a package is assembled before it is put in place: beside the destination, so that the
// final rename stays on one file system, under a short name.
QUrl stagingURLForPackage(const QUrl& destination)
{
    return QUrl::fromLocalFile(ORVCPackageRecovery::stagingPath(orvcPath(destination), QCoreApplication::applicationPid()));
}

// Puts the assembled package where the destination is: an atomic exchange with an existing
// package (whose old contents are then removed), or a rename into a free place.
bool placePackage(const QUrl& staging, const QUrl& destination, bool destinationExists, orv::Error* error)
{
    if (destinationExists)
        return ORVCPackageFiles::replaceItem(orvcPath(destination), orvcPath(staging), error);
    if (QFile::rename(orvcPath(staging), orvcPath(destination)))
        return true;
    return setError(error,
                    ORVCPackageFiles::fileError(orv::NSFileWriteUnknownError, orvcPath(destination),
                                                QStringLiteral("The document %1 could not be written.").arg(orvcPath(destination))));
}

// The store UUID a copied database gets instead of its source's, or none to keep the source's.
QString storeUUIDForCopy(ORVCAccountingDataStore::StoreIdentity identity, const QUrl& destinationDatabase)
{
    switch (identity) {
    case ORVCAccountingDataStore::StoreIdentity::KeepSource:
        return {};
    case ORVCAccountingDataStore::StoreIdentity::Renew:
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    case ORVCAccountingDataStore::StoreIdentity::KeepDestination:
        break;
    }
    if (!QFileInfo::exists(orvcPath(destinationDatabase)))
        return {};
    const auto metadata =
        orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, destinationDatabase, {}, nullptr);
    return metadata ? metadata->value(orv::NSStoreUUIDKey).toString() : QString();
}

} // namespace

bool ORVCAccountingDataStore::writeDatabase(const QUrl& destinationURL, const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                            orv::Error* error, const DatabaseWriter& write, bool syncArchives)
{
    // Over an existing database the new one is written beside it and swapped in whole.
    const QUrl destinationFolder = orvcParentURL(destinationURL);
    const bool replacing = ORVCPackageFiles::isReachable(orvcPath(destinationURL));
    const QUrl temporaryFolder =
        orvcParentURL(orvcItemReplacementURLWithParentName(destinationFolder, ORVCAccountingTemporaryDirectoryName));
    QUrl target = destinationURL;
    if (replacing) {
        ORVCPackageFiles::removeLeftover(orvcPath(temporaryFolder));
        target = orvcChildURL(orvcChildURL(temporaryFolder, ORVCAccountingDatabaseDirectoryName),
                              QFileInfo(orvcPath(destinationURL)).fileName());
    }
    const QUrl targetFolder = orvcParentURL(target);
    bool result = ORVCPackageFiles::createDirectory(orvcPath(targetFolder), true, error) && write(target, error);
    for (const auto& extension : extensions) {
        if (!result)
            break;
        result = extension->archiveModelToBaseURL(targetFolder, error, syncArchives);
    }
    if (result && replacing)
        result = ORVCPackageFiles::replaceItem(orvcPath(destinationFolder), orvcPath(targetFolder), error);
    if (replacing)
        ORVCPackageFiles::removeLeftover(orvcPath(temporaryFolder));
    else if (!result) {
        ORVCDatabaseBackup::endReadThrough(orvcPath(target));
        ORVCPackageFiles::removeLeftover(orvcPath(target));
    }
    return result;
}

bool ORVCAccountingDataStore::migrateIntoDatabase(const QUrl& sourceURL, const QUrl& destinationURL,
                                                  const std::shared_ptr<orv::MigrationManager>& manager,
                                                  const orv::MappingModelRef& mapping,
                                                  const QList<ORVCAccountingDataStoreExtensionRef>& extensions, orv::Error* error)
{
    return writeDatabase(destinationURL, extensions, error, [&](const QUrl& target, orv::Error* failure) {
        return manager->migrateStoreFromURL(sourceURL, orv::NSSQLiteStoreType, {}, mapping, target, orv::NSSQLiteStoreType, {}, failure);
    });
}

bool ORVCAccountingDataStore::copyDatabaseAtURL(const QUrl& sourceURL, const QUrl& destinationURL, const orv::ManagedObjectModelRef& model,
                                                const QList<ORVCAccountingDataStoreExtensionRef>& extensions, orv::Error* error,
                                                const QString& storeUUID, DatabaseCopy copy)
{
    const auto size = ORVCPackageFiles::fileSize(orvcPath(sourceURL), error);
    if (!size || *size == 0)
        return false;
    if (!model)
        return setError(error,
                        orv::Error::make(orv::NSCocoaErrorDomain, orv::NSPersistentStoreIncompatibleSchemaError,
                                         QStringLiteral("The document's model could not be built.")));
    // Both sides have the same model, so the pages are copied as they are: rows keep their keys.
    // A database that reads through is a working copy's, which never outlives the process: its
    // model archives are written by the open, while the store opens, without waiting for the disk.
    const bool readThrough = copy == DatabaseCopy::ReadThrough;
    return writeDatabase(
        destinationURL, readThrough ? QList<ORVCAccountingDataStoreExtensionRef>() : extensions, error,
        [&](const QUrl& target, orv::Error* failure) {
            const bool copied = readThrough ? ORVCDatabaseBackup::readThroughDatabase(orvcPath(sourceURL), orvcPath(target), failure)
                                            : ORVCDatabaseBackup::backUpDatabase(orvcPath(sourceURL), orvcPath(target), failure);
            return copied && (storeUUID.isEmpty() || ORVCDatabaseBackup::setStoreUUID(orvcPath(target), model, storeUUID, failure));
        },
        !readThrough);
}

bool ORVCAccountingDataStore::migrateDatabaseAtURL(const QUrl& sourceURL, const QUrl& destinationURL,
                                                   const orv::ManagedObjectModelRef& sourceModel, const QVariantMap& sourceAttributes,
                                                   const orv::ManagedObjectModelRef& destinationModel,
                                                   const QList<ORVCAccountingDataStoreExtensionRef>& extensions, orv::Error* error)
{
    const auto size = ORVCPackageFiles::fileSize(orvcPath(sourceURL), error);
    if (!size || *size == 0)
        return false;
    if (!sourceModel || !destinationModel)
        return setError(error,
                        orv::Error::make(orv::NSCocoaErrorDomain, orv::NSMigrationMissingSourceModelError,
                                         QStringLiteral("The models of the document could not be read.")));
    bool customPolicy = false;
    const auto mapping = mappingModelForSourceModel(*sourceModel, sourceAttributes, sourceURL, extensions, &customPolicy, error);
    if (!mapping)
        return false;
    const auto manager = orv::MigrationManager::create(sourceModel, destinationModel);
    manager->setUsesStoreSpecificMigrationManager(!customPolicy);
    if (!migrateIntoDatabase(sourceURL, destinationURL, manager, mapping, extensions, error))
        return false;

    auto coordinator = orv::PersistentStoreCoordinator::create(destinationModel);
    if (!coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, destinationURL, {}, error))
        return false;
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    const QUrl sourcePackage = orvcParentURL(orvcParentURL(sourceURL));
    const bool fixed = updateEntitiesForExtensions(extensions, sourcePackage, sourceAttributes, context, error);
    for (const auto& store : coordinator->persistentStores()) {
        // The coordinator is dropped next; a store it failed to let go of closes with it.
        orv::Error failure;
        if (!coordinator->removePersistentStore(store, &failure))
            ORVFLog("Could not remove the store %1: %2", orvcPath(store->url()), failure.debugDescription());
    }
    return fixed;
}

bool ORVCAccountingDataStore::copyDataStoreAtURL(const QUrl& sourceURL, const QUrl& destinationURL, bool overwriteDestination,
                                                 bool migrateDatabase, orv::Error* error, StoreIdentity identity, DatabaseCopy copy)
{
    if (samePath(sourceURL, destinationURL))
        return true;
    ORVCPackageRecovery::recoverAndTidy(orvcPath(destinationURL));
    const bool destinationExists = ORVCPackageFiles::isReachable(orvcPath(destinationURL));
    if (destinationExists && !overwriteDestination && !ORVCPackageFiles::isDirectory(orvcPath(destinationURL)))
        return setError(error,
                        ORVCPackageFiles::fileError(ORVCFileWriteFileExistsError, orvcPath(destinationURL),
                                                    QStringLiteral("%1 is not a document.").arg(orvcPath(destinationURL))));
    if (!ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(destinationURL)), true, error))
        return false;

    // The new package is assembled beside the destination and put in place whole.
    const QUrl staging = stagingURLForPackage(destinationURL);
    ORVCPackageFiles::removeLeftover(orvcPath(staging));
    const auto fail = [&] {
        ORVCDatabaseBackup::endReadThrough(orvcPath(databaseURLForPackageAtURL(staging)));
        ORVCPackageFiles::removeLeftover(orvcPath(staging));
        return false;
    };
    if (!ORVCPackageFiles::createDirectory(orvcPath(staging), true, error))
        return fail();
    // Every item but the database folder, which is written anew below (so no loose "-wal" or
    // "-shm" file of a live database is ever carried), and the source's open lock, which names the
    // program that has the source open, not the copy.
    const QString stagedDatabaseFolder = QDir::cleanPath(orvcPath(orvcChildURL(staging, ORVCAccountingDatabaseDirectoryName)));
    const QString stagedOpenLock = QDir::cleanPath(orvcPath(orvcChildURL(staging, ORVCAccountingPackageOpenLockFileName)));
    const auto everythingButTheDatabase = [&](const QUrl& item, int) {
        const QString path = QDir::cleanPath(orvcPath(item));
        return path != stagedDatabaseFolder && path != stagedOpenLock;
    };
    if (!orvfReplaceContentsOfDirectoryAtURL(staging, sourceURL, 0, error, everythingButTheDatabase))
        return fail();
    // A package written over keeps its own open lock: the program holding it still has it open.
    const QString destinationOpenLock = orvcPath(orvcChildURL(destinationURL, ORVCAccountingPackageOpenLockFileName));
    if (destinationExists && ORVCPackageFiles::isRegularFile(destinationOpenLock)
        && !ORVCPackageFiles::copyItem(destinationOpenLock, stagedOpenLock, error))
        return fail();

    const QUrl sourceDatabase = databaseURLForPackageAtURL(sourceURL);
    const QUrl stagedDatabase = databaseURLForPackageAtURL(staging);
    if (canAddNewExtensionsToPackageAtURL(sourceURL)) {
        // Only extensions without data are new (also when a read-only document is saved elsewhere):
        // the rows are copied as they are and the new tables added beside them; the new identity,
        // if any, is written once the database has the whole model.
        const QString storeUUID = storeUUIDForCopy(identity, databaseURLForPackageAtURL(destinationURL));
        if (!copyDatabaseAtURL(sourceDatabase, stagedDatabase, managedObjectModel(error), orderedDataStoreExtensions(), error, {}, copy)
            || !addNewExtensionsToPackageAtURL(staging, error)
            || (!storeUUID.isEmpty()
                && !ORVCDatabaseBackup::setStoreUUID(orvcPath(stagedDatabase), managedObjectModel(error), storeUUID, error)))
            return fail();
    } else if (migrateDatabase) {
        const QVariantMap sourceAttributes = readPropertyListAtURL(dataStoreAttributesURLForPackageAtURL(sourceURL)).toMap();
        if (!migrateDatabaseAtURL(sourceDatabase, stagedDatabase, archivedManagedObjectModelForPackageAtURL(sourceURL), sourceAttributes,
                                  managedObjectModel(error), orderedDataStoreExtensions(), error)
            || !migrateAttributes(sourceAttributes, dataStoreAttributesURLForPackageAtURL(staging), error))
            return fail();
    } else if (!copyDatabaseAtURL(sourceDatabase, stagedDatabase, managedObjectModel(error), orderedDataStoreExtensions(), error,
                                  storeUUIDForCopy(identity, databaseURLForPackageAtURL(destinationURL)), copy)) {
        return fail();
    }
    if (!placePackage(staging, destinationURL, destinationExists, error))
        return fail();
    return true;
}

bool ORVCAccountingDataStore::save(orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    const QUrl working = workingDocumentURL();
    const QUrl document = documentURL();
    if (working.isEmpty() || document.isEmpty() || !ORVCPackageFiles::isReachable(orvcPath(working)))
        return true;
    bool saved = false;
    ORVCPackageLock::performWithPaths({orvcPath(working), orvcPath(document)}, [&] {
        saved = copyDataStoreAtURL(working, document, false, false, error, StoreIdentity::KeepDestination);
    });
    return saved;
}

bool ORVCAccountingDataStore::saveAsURL(const QUrl& url, orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    // An in-place store moves into the new document and keeps the identity it has in memory, so
    // the new file keeps it too; a working copy goes on with the new document's identity from the
    // next save on. A read-only store stays on its file, so the copy is a document of its own.
    const bool storeMovesAlong = persistentStore() && !usesWorkingDocument() && !readonly();
    return copyDocumentToURL(url, storeMovesAlong ? StoreIdentity::KeepSource : StoreIdentity::Renew, error)
        && updateConfigurationWithURL(url);
}

bool ORVCAccountingDataStore::saveCopyToURL(const QUrl& url, orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    return copyDocumentToURL(url, StoreIdentity::Renew, error);
}

bool ORVCAccountingDataStore::copyDocumentToURL(const QUrl& url, StoreIdentity identity, orv::Error* error)
{
    const QUrl source = usesWorkingDocument() ? workingDocumentURL() : documentURL();
    if (!ORVCPackageFiles::isReachable(orvcPath(source), error))
        return false;
    bool saved = false;
    ORVCPackageLock::performWithPaths({orvcPath(source), orvcPath(url)},
                                      [&] { saved = copyDataStoreAtURL(source, url, true, false, error, identity); });
    return saved;
}

bool ORVCAccountingDataStore::moveToURL(const QUrl& url, bool overwriteDestination, orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    const QUrl document = documentURL();
    const bool documentExists = ORVCPackageFiles::isReachable(orvcPath(document));
    if (documentExists && !copyDataStoreAtURL(document, url, overwriteDestination, false, error))
        return false;
    const bool updated = updateConfigurationWithURL(url);
    if (updated && documentExists && !samePath(document, url))
        ORVCPackageFiles::removeLeftover(orvcPath(document));
    return updated;
}
