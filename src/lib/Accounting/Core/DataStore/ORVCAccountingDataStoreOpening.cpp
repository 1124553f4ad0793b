// Opening the object store: in place, or in a working copy of the package.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCDatabaseBackup.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageLock.h"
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
            ORVCPackageFiles::removeLeftover(package);
        else if (!storeContent.isEmpty())
            ORVCPackageFiles::removeLeftover(storeContent);
        else if (!database.isEmpty()) {
            for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
                ORVCPackageFiles::removeLeftover(database + suffix);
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
    OpeningState state;
    if (!documentURL().isEmpty() && !openDocumentStore(coordinator, state, error))
        return false;
    if (usesWorkingDocument() && !openWorkingCopyStore(coordinator, state, error))
        return false;
    if (!state.store)
        return false;
    orv::Error failure;
    if (!finishOpening(coordinator, state.store, &failure)) {
        removeStoreFromCoordinator(coordinator, state.store);
        if (!state.working.isEmpty())
            removeWorkingCopy(state.working);
        return setError(error, failure);
    }
    m_fields.with([&](Fields& fields) {
        fields.workingDocumentURL = state.working;
        fields.persistentStoreCoordinator = coordinator;
        fields.persistentStore = state.store;
    });
    return true;
}

// The document package: the store itself, or a read-only probe when a working copy is used.
// A database that needs migration gets no probe; the working copy is migrated instead.
bool ORVCAccountingDataStore::openDocumentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                OpeningState& state, orv::Error* error)
{
    const QUrl document = documentURL();
    const QUrl database = databaseURLForPackageAtURL(document);
    const bool working = usesWorkingDocument();
    QVariantMap options = persistentStoreOptions();
    orv::Error failure;
    state.exists = ORVCPackageFiles::isReachable(orvcPath(database));
    if (working) {
        options.insert(orv::NSReadOnlyPersistentStoreOption, true);
        if (state.exists) {
            state.compatible = isCompatibleWithDatabaseAtURL(database, dataStoreAttributes(), &failure);
            if (!state.compatible && !failure.isNull())
                return setError(error, failure);
        }
    }
    if ((working && !state.compatible) || (working && !state.exists))
        return true;

    const CreatedForDatabase created = CreatedForDatabase::before(document);
    ORVCPackageLock::performWithPaths({orvcPath(document)}, [&] {
        // An in-place document lacking only extensions without data takes them where it is.
        const bool writable = !options.value(orv::NSReadOnlyPersistentStoreOption).toBool();
        if (!working && state.exists && writable && canAddNewExtensionsToPackageAtURL(document) &&
            !addNewExtensionsToPackageAtURL(document, &failure))
            return;
        if (!ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(database)), true, &failure))
            return;
        state.store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, database, options, &failure);
        if (!state.store && !state.exists)
            created.remove();
    });
    return state.store || setError(error, failure);
}

// The working copy: made from the document (migrated when it must be) and opened. When the
// working folder cannot be made, a read-only store of the document, if there is one, serves.
bool ORVCAccountingDataStore::openWorkingCopyStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                   OpeningState& state, orv::Error* error)
{
    orv::Error failure;
    if (!ORVCPackageFiles::createDirectory(orvcPath(workingDirectoryURL()), true, &failure))
        return state.store || setError(error, failure);

    const QUrl working = workingDocumentURL().isEmpty() ? makeUniqueWorkingURLInDirectoryAtURL(workingDirectoryURL())
                                                        : workingDocumentURL();
    if (state.exists) {
        // A copy that fails without an error (an empty database) leaves a fresh store to be made.
        // The working copy reads through to the document until written: opening costs the same
        // at any size of document.
        const bool copied = copyDataStoreAtURL(documentURL(), working, true, !state.compatible, &failure, StoreIdentity::KeepSource,
                                               DatabaseCopy::ReadThrough);
        removeStoreFromCoordinator(coordinator, state.store);
        state.store.reset();
        if (!copied && !failure.isNull())
            return setError(error, failure);
    }
    const QUrl database = databaseURLForPackageAtURL(working);
    ORVCPackageLock::performWithPaths({orvcPath(working)}, [&] {
        if (ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(database)), true, &failure))
            state.store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, database, persistentStoreOptions(), &failure);
    });
    if (!state.store) {
        removeWorkingCopy(working);
        return setError(error, failure);
    }
    state.working = working;
    return true;
}

void ORVCAccountingDataStore::removeWorkingCopy(const QUrl& working)
{
    endWorkingCopyReadThrough(working);
    ORVCPackageFiles::removeLeftover(orvcPath(working));
}

void ORVCAccountingDataStore::endWorkingCopyReadThrough(const QUrl& working)
{
    ORVCDatabaseBackup::endReadThrough(orvcPath(databaseURLForPackageAtURL(working)));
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
