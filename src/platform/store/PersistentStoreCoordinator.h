#pragma once
// The persistent store coordinator: the model, the stores added to it and the lock under which
// they are written. Root contexts sit on it; what one of them saves is merged into the others
// that merge automatically.
//
// The lock guards the stores' writers and key allocation only. Reads (faults, fetches, counts)
// take no lock: each store reads on connections of its own and, in WAL mode, sees the last
// commit before the read began, so a read never waits for a save.
//
// Several stores may be added. Every store holds every entity (models define no configurations).
// A new object is saved to the store it was assigned to (ManagedObjectContext::
// assignObjectToPersistentStore), else to the first writable store; fetches span all stores;
// a save writes each object to its own store, and commits only once every store's part is
// written (any failure before that leaves every store as it was).
// Relationships cannot reach from one store into another.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/ObjectRowSource.h"
#include "platform/store/PersistentStore.h"

#include <QList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

namespace orv {

namespace sqlite {
class SQLiteStore;
}
class ManagedObjectContext;
struct StoredValueFetch;
struct StoredValuePlan;

struct StoresWillChangeNotification {
    QList<std::shared_ptr<PersistentStore>> removed;
};

class ORV_PLATFORM_EXPORT PersistentStoreCoordinator final : public ObjectRowSource,
                                                             public std::enable_shared_from_this<PersistentStoreCoordinator> {
public:
    static std::shared_ptr<PersistentStoreCoordinator> create(ManagedObjectModelRef model);
    explicit PersistentStoreCoordinator(ManagedObjectModelRef model);
    ~PersistentStoreCoordinator() override;

    const ManagedObjectModelRef& managedObjectModel() const { return m_model; }

    // Adds the SQLite store at a file URL (created when missing unless read-only). Options:
    // NSReadOnlyPersistentStoreOption, NSSQLitePragmasOption. A store made with another model
    // fails with NSPersistentStoreIncompatibleVersionHashError; a file another process writes,
    // with NSFileLockingError.
    [[nodiscard]] std::shared_ptr<PersistentStore> addPersistentStore(const QString& type, const QString& configuration, const QUrl& url,
                                                                      const QVariantMap& options, Error* error = nullptr);
    // Tells observers (will-change, with the store under "removed"), then closes the store.
    [[nodiscard]] bool removePersistentStore(const std::shared_ptr<PersistentStore>& store, Error* error = nullptr);
    QList<std::shared_ptr<PersistentStore>> persistentStores() const;
    std::shared_ptr<PersistentStore> persistentStoreForURL(const QUrl& url) const;
    // Points an open store at another file (the store moved on disk).
    [[nodiscard]] bool setURL(const QUrl& url, const std::shared_ptr<PersistentStore>& store, Error* error = nullptr);

    QVariantMap metadataForPersistentStore(const std::shared_ptr<PersistentStore>& store) const;
    // Kept with the store and written with its next save.
    void setMetadata(const QVariantMap& metadata, const std::shared_ptr<PersistentStore>& store);
    // Writes the store's metadata now, without waiting for a save of objects.
    [[nodiscard]] bool saveMetadata(const std::shared_ptr<PersistentStore>& store, Error* error = nullptr);
    // Reads a store file's metadata without adding it.
    [[nodiscard]] static std::optional<QVariantMap> metadataForPersistentStoreOfType(const QString& type, const QUrl& url,
                                                                                     const QVariantMap& options, Error* error = nullptr);

    // The object id that a URI from ManagedObjectID::uriRepresentation names: a permanent id of a
    // store added here and an entity of the model. Anything else (another store, a temporary id,
    // an unknown or abstract entity, a malformed URI) gives a null id. Whether the object still
    // exists is not checked; existingObjectWithID says so.
    ManagedObjectID managedObjectIDForURIRepresentation(const QUrl& uri) const;

    // The store that holds the object of the id (for a new object: the store it will be saved to).
    std::shared_ptr<PersistentStore> persistentStoreForObjectID(const ManagedObjectID& id) const;
    // The number object ids carry for an added store; 0 for a store not added here.
    quint32 numberOfStore(const std::shared_ptr<PersistentStore>& store) const;

    // Runs the block under the coordinator's lock (no save, batch delete or key allocation runs
    // meanwhile), on the calling thread. Reads by other threads go on.
    void performBlockAndWait(const std::function<void()>& block);
    // Runs the block so that every read it makes on the calling thread sees one snapshot of
    // each store (taken when the block starts; the thread's own saves meanwhile are not seen).
    // The block must not remove or move a store.
    void performReadSnapshot(const std::function<void()>& block);
    // Writes a copy of the store as it stands (its last commit) to a new file: one file in
    // rollback-journal mode, whole by itself. Takes no lock; saves go on meanwhile. The way to
    // copy an open store.
    [[nodiscard]] bool copyPersistentStore(const std::shared_ptr<PersistentStore>& store, const QUrl& destination, Error* error = nullptr);
    // Writes everything committed into the store's main file, so the file alone holds the
    // store. To copy the file while the store is open, checkpoint and copy inside one
    // performBlockAndWait, so that no save comes between. Removing the store does the same
    // and leaves no -wal or -shm file. Fails (nothing lost) while a read from before the last
    // save is still running; try again.
    [[nodiscard]] bool checkpoint(const std::shared_ptr<PersistentStore>& store, Error* error = nullptr);

    int addStoresWillChangeObserver(std::function<void(const StoresWillChangeNotification&)> observer);
    void removeStoresWillChangeObserver(int token);

    // ObjectRowSource, for root contexts.
    [[nodiscard]] std::optional<StoreRow> rowForObjectID(const ManagedObjectID& id, Error* error) override;
    [[nodiscard]] std::optional<QList<StoreRow>> rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error) override;
    [[nodiscard]] std::optional<QList<ManagedObjectID>>
    relatedObjectIDs(const ManagedObjectID& id, const RelationshipDescription& relationship, Error* error) override;
    [[nodiscard]] std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
    relatedObjectIDsOfMany(const QList<ManagedObjectID>& ids, const RelationshipDescription& relationship, Error* error) override;
    [[nodiscard]] std::optional<QList<StoreRow>> rowsOfRelatedObjects(const ManagedObjectID& owner,
                                                                      const RelationshipDescription& relationship, Error* error) override;
    [[nodiscard]] std::optional<FetchedRows> fetchRows(const FetchPlan& plan, Error* error) override;
    [[nodiscard]] std::optional<bool> receiveFetchedRows(const FetchPlan& plan, StoreRowReceiver& receiver, Error* error) override;
    [[nodiscard]] bool receiveRowsForObjectIDs(const QList<ManagedObjectID>& ids, StoreRowReceiver& receiver, Error* error) override;
    [[nodiscard]] bool receiveRowsOfRelatedObjects(const ManagedObjectID& owner, const RelationshipDescription& relationship,
                                                   StoreRowReceiver& receiver, Error* error, qsizetype limit = 0) override;
    [[nodiscard]] std::optional<qint64> countRows(const FetchPlan& plan, Error* error) override;
    // Plain values of the plan's rows from the one store (see StoredValueFetch.h); not
    // answerable with several stores.
    [[nodiscard]] StoredValueFetch fetchStoredValues(const StoredValuePlan& plan, Error* error);
    [[nodiscard]] std::optional<QHash<ManagedObjectID, ManagedObjectID>> obtainPermanentIDs(const QList<ManagedObjectID>& ids,
                                                                                            Error* error) override;
    [[nodiscard]] bool saveChanges(const ChangeSet& changes, const void* origin, TemporaryIDRenaming* assigned, Error* error) override;
    // Gives back the page caches of every store (between the saves of a long bulk run).
    void releaseCachedMemory();
    // The bytes those page caches hold now.
    [[nodiscard]] qint64 cachedMemory() const;
    // Opens reader connections until each store keeps `count` idle, each with the whole schema
    // read (most of what a connection's first read costs), in parallel, and returns once they are
    // ready: for a document about to read from several threads at once (its first window).
    void prepareReaders(size_t count);
    // Held (counted) by a writer of many small saves in a row, a sync's pull: meanwhile each
    // store's write-ahead log is checkpointed once it holds SQLite::bulkCheckpointPages pages
    // instead of 1,000. Each checkpoint copies the pages written since the last one into the file
    // and syncs the disk twice; the saves of one run rewrite the same index pages over and over,
    // so fewer checkpoints copy far fewer pages. The last end checkpoints what the logs hold (no
    // waiting for readers) and puts the usual interval back. A power cut during the run may lose
    // more of the run's last saves; a killed process still loses nothing committed.
    void beginBulkWriting();
    void endBulkWriting();
    bool isBulkWriting() const;

    // Deletes the objects in the store directly (delete rules applied in SQL); the deleted ids.
    [[nodiscard]] std::optional<QList<ManagedObjectID>> deleteObjectsDirectly(const QList<ManagedObjectID>& ids, Error* error);

    // Root contexts register so that saves of one are merged into the others.
    void registerContext(const std::shared_ptr<ManagedObjectContext>& context);
    void unregisterContext(const ManagedObjectContext* context);
    void notifyContextsOfBatchDeletion(const ManagedObjectContext* origin, const QList<ManagedObjectID>& deleted);
    void notifyContextsOfSave(const ManagedObjectContext* origin, const QList<ManagedObjectID>& inserted,
                              const QList<ManagedObjectID>& updated, const QList<ManagedObjectID>& deleted);

private:
    QList<std::shared_ptr<sqlite::SQLiteStore>> storeList() const;
    std::unique_lock<std::recursive_mutex> lockForReads(const QList<std::shared_ptr<sqlite::SQLiteStore>>& stores) const;
    [[nodiscard]] static bool hasStores(const QList<std::shared_ptr<sqlite::SQLiteStore>>& stores, Error* error);
    std::shared_ptr<sqlite::SQLiteStore> storeNumbered(quint32 number) const;
    std::shared_ptr<sqlite::SQLiteStore> storeForNewObject(const ManagedObjectID& id) const;
    std::shared_ptr<sqlite::SQLiteStore> storeOf(const ManagedObjectID& id) const;
    [[nodiscard]] bool checkRelationshipsStayInTheirStores(const ChangeSet& changes, Error* error) const;
    std::shared_ptr<sqlite::SQLiteStore> storeFor(const std::shared_ptr<PersistentStore>& store) const;

    ManagedObjectModelRef m_model;
    mutable std::recursive_mutex m_mutex; // the writers and key allocation
    int m_bulkWriters = 0; // beginBulkWriting without its end (under m_mutex)
    mutable std::mutex m_storesMutex; // the list below; held only to copy or change it
    QList<std::shared_ptr<sqlite::SQLiteStore>> m_stores;
    std::mutex m_observerMutex;
    QHash<int, std::function<void(const StoresWillChangeNotification&)>> m_observers;
    int m_nextToken = 1;
    std::mutex m_contextMutex;
    QList<std::weak_ptr<ManagedObjectContext>> m_contexts;
};

} // namespace orv
