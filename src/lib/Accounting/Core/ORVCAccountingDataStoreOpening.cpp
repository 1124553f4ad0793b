// Opening the object store: in place, or in a working copy of the package.

#include "Accounting/Core/ORVCAccountingDataStore.h"

#include "Accounting/Core/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/ORVCPackageFiles.h"
#include "Accounting/Core/ORVCPackageLock.h"
#include "platform/NotificationCenter.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFileInfo>
#include <QUuid>

namespace {

// What an open created in the document package, so that a failed open removes only that.
struct CreatedForDatabase {
    QString package;
    QString storeContent;
    QString database;

    static CreatedForDatabase before(const QUrl& packageURL)
    {
        CreatedForDatabase created;
        const QUrl database = ORVCAccountingDataStore::databaseURLForPackageAtURL(packageURL);
        if (!QFileInfo::exists(orvcPath(packageURL)))
            created.package = orvcPath(packageURL);
        else if (!QFileInfo::exists(orvcPath(orvcParentURL(database))))
            created.storeContent = orvcPath(orvcParentURL(database));
        else
            created.database = orvcPath(database);
        return created;
    }

    void remove() const
    {
        if (!package.isEmpty())
            ORVCPackageFiles::removeItem(package);
        else if (!storeContent.isEmpty())
            ORVCPackageFiles::removeItem(storeContent);
        else if (!database.isEmpty()) {
            for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
                ORVCPackageFiles::removeItem(database + suffix);
        }
    }
};

QString newUniqueId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

bool ORVCAccountingDataStore::openPersistentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                  orv::Error* error)
{
    if (persistentStore())
        return true;
    bool opened = false;
    {
        std::lock_guard guard(m_mutex);
        if (persistentStore())
            return true;
        if (!coordinator)
            return false;
        orv::Error failure;
        coordinator->performBlockAndWait([&] { opened = openPersistentStoreSteps(coordinator, &failure); });
        if (!opened && !failure.isNull())
            setError(error, failure);
    }
    if (opened)
        orv::NotificationCenter::defaultCenter().post(
            orv::Notification(ORVCAccountingDataStoreConfigurationDidChangeNotification, this));
    return opened;
}

bool ORVCAccountingDataStore::openPersistentStoreSteps(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                       orv::Error* error)
{
    std::shared_ptr<orv::PersistentStore> store;
    const QUrl document = documentURL();
    const QUrl documentDatabase = databaseURLForPackageAtURL(document);
    bool exists = false;
    bool compatible = true;
    orv::Error failure;

    // 1. The document package: the store itself, or a read-only probe when a working copy is used.
    if (!document.isEmpty()) {
        QVariantMap options = persistentStoreOptions();
        exists = ORVCPackageFiles::isReachable(orvcPath(documentDatabase));
        if (usesWorkingDocument()) {
            options.insert(orv::NSReadOnlyPersistentStoreOption, true);
            if (exists) {
                compatible = isCompatibleWithDatabaseAtURL(documentDatabase, dataStoreAttributes(), &failure);
                if (!compatible && !failure.isNull())
                    return setError(error, failure);
            }
        }
        if ((!usesWorkingDocument() || compatible) && (exists || !usesWorkingDocument())) {
            const CreatedForDatabase created = CreatedForDatabase::before(document);
            bool added = false;
            ORVCPackageLock::performWithPaths({orvcPath(document)}, [&] {
                if (!ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(documentDatabase)), true, &failure))
                    return;
                store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, documentDatabase, options, &failure);
                added = store != nullptr;
                if (!added && !exists)
                    created.remove();
            });
            if (!added)
                return setError(error, failure);
        }
    }

    // 2. The working copy.
    QUrl working;
    if (usesWorkingDocument()) {
        if (!ORVCPackageFiles::createDirectory(orvcPath(workingDirectoryURL()), true, &failure)) {
            if (!store)
                return setError(error, failure);
        } else {
            working = workingDocumentURL().isEmpty() ? makeUniqueWorkingURLInDirectoryAtURL(workingDirectoryURL())
                                                     : workingDocumentURL();
            bool copyFailed = false;
            if (exists) {
                orv::Error copyFailure;
                if (!copyDataStoreAtURL(document, working, true, !compatible, &copyFailure) && !copyFailure.isNull()) {
                    copyFailed = true;
                    failure = copyFailure;
                }
                removeStoreFromCoordinator(coordinator, store);
                store.reset();
            }
            if (!copyFailed) {
                const QUrl database = databaseURLForPackageAtURL(working);
                ORVCPackageLock::performWithPaths({orvcPath(working)}, [&] {
                    if (ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(database)), true, &failure))
                        store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, database,
                                                                persistentStoreOptions(), &failure);
                });
            }
            if (!store) {
                ORVCPackageFiles::removeItem(orvcPath(working));
                return setError(error, failure);
            }
        }
    }

    // 3. Finishing.
    if (!store)
        return false;
    if (!finishOpening(coordinator, store, &failure)) {
        removeStoreFromCoordinator(coordinator, store);
        if (!working.isEmpty())
            ORVCPackageFiles::removeItem(orvcPath(working));
        return setError(error, failure);
    }
    std::lock_guard guard(m_fieldMutex);
    m_workingDocumentURL = working;
    m_persistentStoreCoordinator = coordinator;
    m_persistentStore = store;
    return true;
}

bool ORVCAccountingDataStore::finishOpening(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                            const std::shared_ptr<orv::PersistentStore>& store, orv::Error* error)
{
    if (store->isReadOnly())
        return true;
    const QUrl storeContent = orvcParentURL(store->url());
    const QUrl package = orvcParentURL(storeContent);
    bool finished = false;
    ORVCPackageLock::performWithPaths({orvcPath(package)}, [&] {
        for (const auto& extension : orderedDataStoreExtensions()) {
            if (!extension->archiveModelToBaseURL(storeContent, error))
                return;
        }
        QString uniqueId;
        const QUrl attributesURL = dataStoreAttributesURLForPackageAtURL(package);
        if (ORVCPackageFiles::isReachable(orvcPath(attributesURL))) {
            QVariantMap attributes = dataStoreAttributes();
            uniqueId = attributes.take(ORVCAccountingDataStoreAttributeUniqueIdKey).toString();
            setDataStoreAttributes(attributes);
        } else if (!writePropertyList(dataStoreAttributes(), attributesURL, error)) {
            return;
        }
        if (uniqueId.isEmpty())
            uniqueId = newUniqueId();
        QVariantMap metadata = coordinator->metadataForPersistentStore(store);
        if (!metadata.contains(ORVCAccountingDataStoreUniqueIDKey)) {
            metadata.insert(ORVCAccountingDataStoreUniqueIDKey, uniqueId);
            coordinator->setMetadata(metadata, store);
        }
        finished = true;
    });
    return finished;
}
