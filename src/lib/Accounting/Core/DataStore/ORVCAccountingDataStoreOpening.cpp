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
#include "platform/store/sqlite/SQLiteStore.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QUuid>

#include <future>

#include <sys/stat.h>

namespace {

// What an open created in the document package, so that a failed open removes only that.
struct CreatedForDatabase {
    // before() fills exactly one of these three, the outermost level that was absent. database is
    // also filled when the file is already there, so whoever calls remove() must first know that
    // the database did not exist before the open.
    QString package;
    QString storeContent;
    QString database;

    // Has to run before any directory is created, because it tells what is new from what is absent
    // at that moment. For a package folder without its store content folder it records
    // storeContent, so a failed open leaves the package folder itself alone.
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
            // SQLite keeps its side files next to the database under the same name. A journal left
            // behind could be taken for that of a new database later made at this path, so they go
            // together with the main file.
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

bool ORVCAccountingDataStore::openPersistentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, orv::Error* error)
{
    // A quick answer without the mutex. The same test follows under it, since another thread may
    // have finished opening while this one waited.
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
        // The call waits for the block, so the locals captured by reference stay alive while it
        // runs. The caller's error is written only when the steps fail with an error of their own,
        // so false can come back with no error set.
        coordinator->performBlockAndWait([&] { opened = openPersistentStoreSteps(coordinator, &failure); });
        if (!opened && !failure.isNull())
            setError(error, failure);
    }
    // Posted after the lock's scope has ended, so observers do not run inside it. A call that
    // found the store already open returned earlier and posts nothing.
    if (opened)
        orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVCAccountingDataStoreConfigurationDidChangeNotification, this));
    return opened;
}

bool ORVCAccountingDataStore::openPersistentStoreSteps(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                                       orv::Error* error)
{
    OpeningState state;
    if (!documentURL().isEmpty()) {
        const QString path = orvcPath(databaseURLForPackageAtURL(documentURL()));
        // Whether the held metadata is kept or dropped, held.path names this database afterwards.
        // That is what makes databaseMetadata() keep its first read for the later steps of the
        // same open.
        m_openingMetadata.with([&](OpeningMetadata& held) {
            // What the validating unlock read serves while the file is as it was then.
            if (held.path != path || !held.metadata || held.fileState != databaseFileState(path))
                held = {path, std::nullopt, {}};
        });
    }
    // Clears the held metadata on every way out, so that it does not outlive this open and get
    // served after the store has been written.
    const auto forgetMetadata = qScopeGuard([this] { m_openingMetadata.set({}); });
    if (!documentURL().isEmpty() && !openDocumentStore(coordinator, state, error))
        return false;
    if (usesWorkingDocument() && !openWorkingCopyStore(coordinator, state, error))
        return false;
    // Reached without a store when there is neither a document URL nor a working document; the
    // open then fails without an error.
    if (!state.store)
        return false;
    orv::Error failure;
    // The undo runs in this order: the store leaves the coordinator before its files are removed.
    // state.working is empty for a store opened in the document itself, so the document is not
    // deleted here.
    if (!finishOpening(coordinator, state.store, &failure)) {
        removeStoreFromCoordinator(coordinator, state.store);
        if (!state.working.isEmpty())
            removeWorkingCopy(state.working);
        return setError(error, failure);
    }
    // Set in one go and only after finishOpening() has succeeded, so a failed open leaves these
    // fields as they were.
    m_fields.with([&](Fields& fields) {
        fields.workingDocumentURL = state.working;
        fields.persistentStoreCoordinator = coordinator;
        fields.persistentStore = state.store;
        fields.workingCopyMigrated = state.migrated && !state.working.isEmpty();
    });
    return true;
}

bool ORVCAccountingDataStore::workingCopyWasMigrated() const
{
    return m_fields.get(&Fields::workingCopyMigrated);
}

// The document package: the store itself, or, when a working copy is used, whether the document
// needs migrating into it. The working copy's open reads the document itself; the document's own
// store is opened read-only only when no working copy can be made (openWorkingCopyStore).
bool ORVCAccountingDataStore::openDocumentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, OpeningState& state,
                                                orv::Error* error)
{
    const QUrl database = databaseURLForPackageAtURL(documentURL());
    // Taken before anything is created, so later steps can still tell an existing database from
    // one that this open made.
    state.exists = ORVCPackageFiles::isReachable(orvcPath(database));
    if (!usesWorkingDocument())
        return addDocumentStore(coordinator, persistentStoreOptions(), state, error);
    if (state.exists) {
        orv::Error failure;
        state.compatible = isCompatibleWithDatabaseAtURL(database, dataStoreAttributes(), &failure);
        // Incompatible without an error only means that the data must be converted for the working
        // copy; with an error the check itself failed and the open stops.
        if (!state.compatible && !failure.isNull())
            return setError(error, failure);
    }
    return true;
}

bool ORVCAccountingDataStore::addDocumentStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator,
                                               const QVariantMap& options, OpeningState& state, orv::Error* error)
{
    const QUrl document = documentURL();
    const QUrl database = databaseURLForPackageAtURL(document);
    const bool working = usesWorkingDocument();
    orv::Error failure;
    const CreatedForDatabase created = CreatedForDatabase::before(document);
    // One lock on the package covers adding the extensions, making the folder and opening the
    // store. A return inside the block leaves state.store null, which the last line of the method
    // turns into the failure.
    ORVCPackageLock::performWithPaths({orvcPath(document)}, [&] {
        // An in-place document lacking only extensions without data takes them where it is.
        const bool writable = !options.value(orv::NSReadOnlyPersistentStoreOption).toBool();
        // Only a failed addition ends the open here. A document that cannot take the extensions
        // this way goes on to addPersistentStore() unchanged, and the options decide what happens
        // to it.
        if (!working && state.exists && writable && canAddNewExtensionsToPackageAtURL(document)
            && !addNewExtensionsToPackageAtURL(document, &failure))
            return;
        if (!ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(database)), true, &failure))
            return;
        state.store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, database, options, &failure);
        // Cleaning up is limited to a database that was absent before; otherwise a failed open
        // would delete the user's existing data.
        if (!state.store && !state.exists)
            created.remove();
    });
    return state.store || setError(error, failure);
}

// The working copy: made from the document (migrated when it must be) and opened. When the
// working folder cannot be made, a read-only store of the document, if there is one that needs
// no migration, serves.
bool ORVCAccountingDataStore::openWorkingCopyStore(const std::shared_ptr<orv::PersistentStoreCoordinator>& coordinator, OpeningState& state,
                                                   orv::Error* error)
{
    orv::Error failure;
    if (!ORVCPackageFiles::createDirectory(orvcPath(workingDirectoryURL()), true, &failure)) {
        if (!state.exists || !state.compatible)
            return setError(error, failure);
        // state.working stays empty on this path, so the caller records no working document, and
        // finishOpening() returns at once because the store is read-only.
        QVariantMap options = persistentStoreOptions();
        options.insert(orv::NSReadOnlyPersistentStoreOption, true);
        return addDocumentStore(coordinator, options, state, error);
    }

    const QUrl working =
        workingDocumentURL().isEmpty() ? makeUniqueWorkingURLInDirectoryAtURL(workingDirectoryURL()) : workingDocumentURL();
    if (state.exists) {
        // A copy that fails without an error (an empty database) leaves a fresh store to be made.
        // The working copy reads through to the document until written: opening costs the same
        // at any size of document.
        state.migrated = !state.compatible && !canAddNewExtensionsToPackageAtURL(documentURL());
        const bool copied = copyDataStoreAtURL(documentURL(), working, true, !state.compatible, &failure, StoreIdentity::KeepSource,
                                               DatabaseCopy::ReadThrough);
        if (!copied && !failure.isNull())
            return setError(error, failure);
    }
    const QUrl database = databaseURLForPackageAtURL(working);
    // A copy that reads through comes without its model archives: they are written beside the
    // database on a thread of their own while the store opens (what a migration wrote already is
    // kept), and the open goes on only once they are there.
    orv::Error archiveFailure;
    // Declared after archiveFailure on purpose: a future from std::async waits in its destructor
    // and is destroyed first, so the thread cannot write to a dead variable. The thread has its
    // own error because failure is used by this thread meanwhile.
    std::future<bool> archived;
    // Without a copied database no thread is started and the future stays invalid; finishOpening()
    // then writes the archives for the fresh store.
    if (ORVCPackageFiles::isReachable(orvcPath(database)))
        archived = std::async(std::launch::async,
                              [extensions = orderedDataStoreExtensions(), storeContent = orvcParentURL(database), &archiveFailure] {
                                  for (const auto& extension : extensions) {
                                      if (!extension->archiveModelToBaseURL(storeContent, &archiveFailure, false))
                                          return false;
                                  }
                                  return true;
                              });
    ORVCPackageLock::performWithPaths({orvcPath(working)}, [&] {
        if (ORVCPackageFiles::createDirectory(orvcPath(orvcParentURL(database)), true, &failure))
            state.store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, database, persistentStoreOptions(), &failure);
    });
    // The order of the tests matters. get() may only be called on a valid future, and it comes
    // before state.store so that the thread is waited for even when the store did not open;
    // otherwise the removal below would run while archives are still being written.
    if (archived.valid() && !archived.get() && state.store) {
        removeStoreFromCoordinator(coordinator, state.store);
        state.store.reset();
        failure = archiveFailure;
    }
    if (!state.store) {
        removeWorkingCopy(working);
        return setError(error, failure);
    }
    // Handed to the caller only on success; every failure after the store was tried has already
    // removed the copy here.
    state.working = working;
    return true;
}

// Builds a text that changes when the database, its rollback journal or its write-ahead log
// changes. A database alone, on device 1 with inode 20, 4096 bytes and times 5.6 and 7.8, gives
// "1:20:4096:5.6:7.8/-/-".
QString ORVCAccountingDataStore::databaseFileState(const QString& path)
{
    QStringList state;
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        struct stat info {};
        // Any failure of stat counts as an absent file, so a journal that appears or vanishes
        // changes the text too.
        if (::stat(QFile::encodeName(path + suffix).constData(), &info) != 0) {
            state.append(QStringLiteral("-"));
            continue;
        }
        // The inode shows a file replaced by another of equal size, and the change time shows a
        // write after which the modification time was set back.
        state.append(QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
                         .arg(info.st_dev)
                         .arg(info.st_ino)
                         .arg(info.st_size)
                         .arg(info.st_mtim.tv_sec)
                         .arg(info.st_mtim.tv_nsec)
                         .arg(info.st_ctim.tv_sec)
                         .arg(info.st_ctim.tv_nsec));
    }
    return state.join(QLatin1Char('/'));
}

std::optional<QVariantMap> ORVCAccountingDataStore::databaseMetadata(const QString& path, orv::Error* error) const
{
    bool opening = false;
    std::optional<QVariantMap> metadata;
    m_openingMetadata.with([&](const OpeningMetadata& held) {
        // An empty held path means no open is in progress; the metadata is then read from the file
        // each time and not kept.
        opening = !held.path.isEmpty() && held.path == path;
        if (opening)
            metadata = held.metadata;
    });
    if (metadata)
        return metadata;
    // The file is read outside the guarded block, so the held path may have changed by the time
    // the result is stored and is compared again. A failed read is not kept, and the next call
    // tries again.
    metadata = orv::sqlite::SQLiteStore::readMetadata(path, error);
    if (opening && metadata)
        m_openingMetadata.with([&](OpeningMetadata& held) {
            if (held.path == path)
                held.metadata = metadata;
        });
    return metadata;
}

void ORVCAccountingDataStore::removeWorkingCopy(const QUrl& working)
{
    // The read-through is ended while the database is still at its path, before its files go.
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
    // The database lies two levels below the package, so the package is found from the store's own
    // URL. This serves a document opened in place and a working copy alike.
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
        // With an attributes file present, its unique id is taken out of the attributes held by
        // this object and used for the store's metadata; the file is not rewritten here. Without
        // one, the current attributes are written and a new id is made below.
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
        // An id already in the metadata wins over the one from the attributes, so a store keeps
        // its identity each time it is opened.
        if (!metadata.contains(ORVCAccountingDataStoreUniqueIDKey)) {
            metadata.insert(ORVCAccountingDataStoreUniqueIDKey, uniqueId);
            coordinator->setMetadata(metadata, store);
        }
        finished = true;
    });
    return finished;
}
