#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteStore.h"

namespace orv {

namespace {
Error noStoreError()
{
    return Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The coordinator has no store."));
}
} // namespace

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::create(ManagedObjectModelRef model)
{
    return std::make_shared<PersistentStoreCoordinator>(std::move(model));
}

PersistentStoreCoordinator::PersistentStoreCoordinator(ManagedObjectModelRef model) : m_model(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::addPersistentStore(const QString& type, const QString& /*configuration*/,
                                                                                const QUrl& url, const QVariantMap& options, Error* error)
{
    if (type != NSSQLiteStoreType) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreInvalidTypeError, QStringLiteral("Unknown store type \"%1\".").arg(type)));
        return nullptr;
    }
    if (!url.isLocalFile()) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOpenError, QStringLiteral("A store needs a file URL.")));
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    if (persistentStoreForURL(url)) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOpenError,
                                    QStringLiteral("The store %1 is already added.").arg(url.toLocalFile())));
        return nullptr;
    }
    auto store = std::make_shared<sqlite::SQLiteStore>(url, options);
    if (!store->open(m_model, error))
        return nullptr;
    m_stores.append(store);
    return store;
}

bool PersistentStoreCoordinator::removePersistentStore(const std::shared_ptr<PersistentStore>& store, Error* error)
{
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    QList<std::function<void(const StoresWillChangeNotification&)>> observers;
    {
        std::lock_guard lock(m_observerMutex);
        observers = m_observers.values();
    }
    const StoresWillChangeNotification notification{{store}};
    for (const auto& observer : observers)
        observer(notification);
    NotificationCenter::defaultCenter().post(Notification(NSPersistentStoreCoordinatorStoresWillChangeNotification, this,
                                                          {{NSRemovedPersistentStoresKey, QVariant::fromValue(store->identifier())}}));
    std::lock_guard lock(m_mutex);
    sqliteStore->close();
    m_stores.removeAll(sqliteStore);
    return true;
}

QList<std::shared_ptr<PersistentStore>> PersistentStoreCoordinator::persistentStores() const
{
    std::lock_guard lock(m_mutex);
    QList<std::shared_ptr<PersistentStore>> stores;
    for (const auto& store : m_stores)
        stores.append(store);
    return stores;
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::persistentStoreForURL(const QUrl& url) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& store : m_stores)
        if (store->url().toLocalFile() == url.toLocalFile())
            return store;
    return nullptr;
}

std::shared_ptr<sqlite::SQLiteStore> PersistentStoreCoordinator::storeFor(const std::shared_ptr<PersistentStore>& store) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& candidate : m_stores)
        if (candidate == store)
            return candidate;
    return nullptr;
}

bool PersistentStoreCoordinator::setURL(const QUrl& url, const std::shared_ptr<PersistentStore>& store, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    return sqliteStore->relocate(url, error);
}

QVariantMap PersistentStoreCoordinator::metadataForPersistentStore(const std::shared_ptr<PersistentStore>& store) const
{
    std::lock_guard lock(m_mutex);
    const auto sqliteStore = storeFor(store);
    return sqliteStore ? sqliteStore->metadata() : QVariantMap();
}

void PersistentStoreCoordinator::setMetadata(const QVariantMap& metadata, const std::shared_ptr<PersistentStore>& store)
{
    std::lock_guard lock(m_mutex);
    if (const auto sqliteStore = storeFor(store)) {
        QVariantMap merged = metadata;
        // The keys the store keeps itself stay as they are.
        for (const QString& key : {NSStoreTypeKey, NSStoreUUIDKey, NSStoreModelVersionHashesKey, NSStoreModelVersionIdentifiersKey})
            merged.insert(key, sqliteStore->metadata().value(key));
        sqliteStore->setMetadata(merged);
    }
}

bool PersistentStoreCoordinator::saveMetadata(const std::shared_ptr<PersistentStore>& store, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    return sqliteStore->saveMetadata(error);
}

std::optional<QVariantMap> PersistentStoreCoordinator::metadataForPersistentStoreOfType(const QString& type, const QUrl& url,
                                                                                       const QVariantMap& /*options*/, Error* error)
{
    if (type != NSSQLiteStoreType) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreInvalidTypeError, QStringLiteral("Unknown store type \"%1\".").arg(type)));
        return std::nullopt;
    }
    return sqlite::SQLiteStore::readMetadata(url.toLocalFile(), error);
}

void PersistentStoreCoordinator::performBlockAndWait(const std::function<void()>& block)
{
    std::lock_guard lock(m_mutex);
    block();
}

int PersistentStoreCoordinator::addStoresWillChangeObserver(std::function<void(const StoresWillChangeNotification&)> observer)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.insert(m_nextToken, std::move(observer));
    return m_nextToken++;
}

void PersistentStoreCoordinator::removeStoresWillChangeObserver(int token)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.remove(token);
}

std::shared_ptr<sqlite::SQLiteStore> PersistentStoreCoordinator::objectStore(Error* error) const
{
    if (m_stores.isEmpty()) {
        setError(error, noStoreError());
        return nullptr;
    }
    return m_stores.first();
}

std::optional<StoreRow> PersistentStoreCoordinator::rowForObjectID(const ManagedObjectID& id, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store || id.isTemporaryID() || id.storeNumber() != store->storeNumber())
        return std::nullopt;
    return store->readRow(id, error);
}

std::optional<QList<StoreRow>> PersistentStoreCoordinator::rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store)
        return std::nullopt;
    QList<ManagedObjectID> own;
    for (const ManagedObjectID& id : ids)
        if (id.storeNumber() == store->storeNumber())
            own.append(id);
    return store->readRows(own, error);
}

std::optional<QList<ManagedObjectID>> PersistentStoreCoordinator::relatedObjectIDs(const ManagedObjectID& id,
                                                                                   const RelationshipDescription& relationship, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store)
        return std::nullopt;
    if (id.isTemporaryID())
        return QList<ManagedObjectID>();
    return store->readRelated(id, relationship, error);
}

std::optional<FetchedRows> PersistentStoreCoordinator::fetchRows(const FetchPlan& plan, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store)
        return std::nullopt;
    return store->fetchRows(plan, error);
}

std::optional<qint64> PersistentStoreCoordinator::countRows(const FetchPlan& plan, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store)
        return std::nullopt;
    return store->countRows(plan, error);
}

std::optional<QHash<ManagedObjectID, ManagedObjectID>> PersistentStoreCoordinator::obtainPermanentIDs(const QList<ManagedObjectID>& ids,
                                                                                                      Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store)
        return std::nullopt;
    if (store->isReadOnly()) {
        setError(error, Error::make(NSCocoaErrorDomain, NSFileWriteNoPermissionError, QStringLiteral("The store is read-only.")));
        return std::nullopt;
    }
    QHash<const EntityDescription*, QList<ManagedObjectID>> byRoot;
    for (const ManagedObjectID& id : ids)
        if (id.isTemporaryID())
            byRoot[id.entity()->rootEntity()].append(id);
    QHash<ManagedObjectID, ManagedObjectID> assigned;
    for (auto it = byRoot.cbegin(); it != byRoot.cend(); ++it) {
        const auto first = store->allocateKeys(it.key(), it->size(), error);
        if (!first)
            return std::nullopt;
        qint64 next = *first;
        for (const ManagedObjectID& id : *it)
            assigned.insert(id, store->permanentID(id.entity(), next++));
    }
    return assigned;
}

bool PersistentStoreCoordinator::saveChanges(const ChangeSet& changes, const void* /*origin*/,
                                             QHash<ManagedObjectID, ManagedObjectID>* assigned, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    return store && store->save(changes, assigned, error);
}

std::optional<QList<ManagedObjectID>> PersistentStoreCoordinator::deleteObjectsDirectly(const QList<ManagedObjectID>& ids, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto store = objectStore(error);
    if (!store)
        return std::nullopt;
    return store->deleteRows(ids, error);
}

void PersistentStoreCoordinator::registerContext(const std::shared_ptr<ManagedObjectContext>& context)
{
    std::lock_guard lock(m_contextMutex);
    m_contexts.append(context);
}

void PersistentStoreCoordinator::unregisterContext(const ManagedObjectContext* context)
{
    std::lock_guard lock(m_contextMutex);
    m_contexts.removeIf([context](const std::weak_ptr<ManagedObjectContext>& candidate) {
        const auto locked = candidate.lock();
        return !locked || locked.get() == context;
    });
}

void PersistentStoreCoordinator::notifyContextsOfBatchDeletion(const ManagedObjectContext* origin, const QList<ManagedObjectID>& deleted)
{
    QList<std::shared_ptr<ManagedObjectContext>> targets;
    {
        std::lock_guard lock(m_contextMutex);
        for (const auto& weak : std::as_const(m_contexts))
            if (const auto context = weak.lock(); context && context.get() != origin)
                targets.append(context);
    }
    for (const auto& context : std::as_const(targets))
        context->scheduleBatchDeletion(deleted);
}

void PersistentStoreCoordinator::notifyContextsOfSave(const ManagedObjectContext* origin, const QList<ManagedObjectID>& inserted,
                                                      const QList<ManagedObjectID>& updated, const QList<ManagedObjectID>& deleted)
{
    QList<std::shared_ptr<ManagedObjectContext>> targets;
    {
        std::lock_guard lock(m_contextMutex);
        for (const auto& weak : std::as_const(m_contexts))
            if (const auto context = weak.lock(); context && context.get() != origin)
                targets.append(context);
    }
    for (const auto& context : std::as_const(targets))
        context->scheduleMergeOfSavedChanges(inserted, updated, deleted);
}

} // namespace orv
