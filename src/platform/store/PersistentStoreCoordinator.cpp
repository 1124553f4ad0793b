/*
 * Spreads the reads and writes of contexts over the added SQLite stores and puts their answers
 * together. An object id carries the number of its store; a temporary id without one belongs to
 * the store that would take a new object. Changes run under the recursive m_mutex, while the list
 * of stores has its own m_storesMutex, taken second where both are held. Reads work on a copy of
 * the list and take m_mutex only when a store reads through its writer. A save over several stores
 * is split by store, written everywhere and then committed; contexts are held weakly and hear of
 * saves through separate notify calls.
 */
#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/NotificationCenter.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreRowSorting.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <algorithm>

namespace orv {

namespace {
// Set when a request meets an empty list of stores, so a caller can tell this from an object that
// does not exist, which leaves the error alone.
Error noStoreError()
{
    return Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The coordinator has no store."));
}

// For writes only: a read that meets an id of a store not added here skips it or answers with
// nothing, but a save or a request for permanent ids must fail rather than lose the object.
Error missingStoreError()
{
    return Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError,
                       QStringLiteral("An object belongs to a store that is not added here."));
}
} // namespace

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::create(ManagedObjectModelRef model)
{
    return std::make_shared<PersistentStoreCoordinator>(std::move(model));
}

PersistentStoreCoordinator::PersistentStoreCoordinator(ManagedObjectModelRef model) : m_model(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

// The type and URL are checked before the lock since they need no shared state. From there on
// m_mutex is held to the end, so two threads adding the same file cannot both pass the duplicate
// check. The store joins the list last, once it is open and configured, so readers, which take no
// m_mutex, cannot meet it half ready.
std::shared_ptr<PersistentStore> PersistentStoreCoordinator::addPersistentStore(const QString& type, const QString& configuration,
                                                                                const QUrl& url, const QVariantMap& options, Error* error)
{
    if (type != NSSQLiteStoreType) {
        setError(
            error,
            Error::make(NSCocoaErrorDomain, NSPersistentStoreInvalidTypeError, QStringLiteral("Unknown store type \"%1\".").arg(type)));
        return nullptr;
    }
    if (!url.isLocalFile()) {
        setError(error, Error::make(NSCocoaErrorDomain, NSPersistentStoreOpenError, QStringLiteral("A store needs a file URL.")));
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    // Compares local paths, so it catches the same path added twice. The same content under
    // another path is caught further down by the store number, which is compared once the store is
    // open.
    if (persistentStoreForURL(url)) {
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSPersistentStoreOpenError,
                             QStringLiteral("The store %1 is already added.").arg(url.toLocalFile())));
        return nullptr;
    }
    auto store = std::make_shared<sqlite::SQLiteStore>(url, options);
    if (!store->open(m_model, error))
        return nullptr;
    // Object ids name their store by its identifier: a copy of an added store cannot join it.
    for (const auto& added : storeList())
        if (added->storeNumber() == store->storeNumber()) {
            // The refused store was opened above and never reaches the list, so it is closed here
            // before the error is reported.
            store->close();
            setError(error,
                     Error::make(NSCocoaErrorDomain, NSPersistentStoreOpenError,
                                 QStringLiteral("The store %1 has the identifier of the added store %2.")
                                     .arg(url.toLocalFile(), added->url().toLocalFile())));
            return nullptr;
        }
    store->setConfigurationName(configuration);
    // A store that joins while bulk writing is on must enter that mode too, since beginBulkWriting
    // switches only the stores present when the first writer begins.
    if (m_bulkWriters > 0)
        store->setBulkWriting(true);
    // Held just for the append. storeList takes this mutex as well, so the checks above had to be
    // done before it.
    std::lock_guard stores(m_storesMutex);
    m_stores.append(store);
    return store;
}

// Goes in a fixed order: tell the observers, post the notification, take the store off the list,
// close it. While observers run the store is still listed and open and m_mutex is not held by this
// method, so they can still read from it or save to it.
bool PersistentStoreCoordinator::removePersistentStore(const std::shared_ptr<PersistentStore>& store, Error* error)
{
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    // The observers are copied under the lock and called outside it, so one of them may add or
    // remove observers without blocking on m_observerMutex. An observer removed meanwhile by
    // another thread can still get this one call.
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
    {
        // The store leaves the list before it is closed, so a read that begins now no longer finds
        // it. The inner scope lets go of m_storesMutex before close, which may wait for running
        // reads.
        std::lock_guard stores(m_storesMutex);
        m_stores.removeAll(sqliteStore);
    }
    sqliteStore->close(); // waits for reads of it that are under way
    return true;
}

// Returns a copy of the list, whose shared pointers keep the stores alive while the caller loops.
// A store removed meanwhile stays a valid object but may already be closed.
QList<std::shared_ptr<sqlite::SQLiteStore>> PersistentStoreCoordinator::storeList() const
{
    std::lock_guard lock(m_storesMutex);
    return m_stores;
}

// Reads take no lock, except on a store that reads through its writer (in memory).
std::unique_lock<std::recursive_mutex>
PersistentStoreCoordinator::lockForReads(const QList<std::shared_ptr<sqlite::SQLiteStore>>& stores) const
{
    // One such store is enough to lock the whole read. Otherwise the returned lock owns no mutex,
    // so callers treat both cases alike; they must keep it in a named variable until the read is
    // done, as a discarded result would unlock at once.
    for (const auto& store : stores)
        if (store->readsNeedWriterLock())
            return std::unique_lock(m_mutex);
    return {};
}

// Builds a new list because a list of SQLiteStore pointers does not convert to one of
// PersistentStore pointers.
QList<std::shared_ptr<PersistentStore>> PersistentStoreCoordinator::persistentStores() const
{
    QList<std::shared_ptr<PersistentStore>> stores;
    for (const auto& store : storeList())
        stores.append(store);
    return stores;
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::persistentStoreForURL(const QUrl& url) const
{
    for (const auto& store : storeList())
        if (store->url().toLocalFile() == url.toLocalFile())
            return store;
    return nullptr;
}

// Finds the SQLite store behind a caller's pointer by identity. Null means the store was never
// added or has been removed, which the methods taking a store use as their check that it belongs
// here.
std::shared_ptr<sqlite::SQLiteStore> PersistentStoreCoordinator::storeFor(const std::shared_ptr<PersistentStore>& store) const
{
    for (const auto& candidate : storeList())
        if (candidate == store)
            return candidate;
    return nullptr;
}

// Runs under m_mutex so that no save or other change made through the coordinator is under way
// while the store moves to the new location.
bool PersistentStoreCoordinator::setURL(const QUrl& url, const std::shared_ptr<PersistentStore>& store, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    return sqliteStore->relocate(url, error);
}

// An unknown store gives an empty map and no error, so callers cannot tell it from a store whose
// metadata is empty.
QVariantMap PersistentStoreCoordinator::metadataForPersistentStore(const std::shared_ptr<PersistentStore>& store) const
{
    const auto sqliteStore = storeFor(store);
    return sqliteStore ? sqliteStore->metadata() : QVariantMap();
}

void PersistentStoreCoordinator::setMetadata(const QVariantMap& metadata, const std::shared_ptr<PersistentStore>& store)
{
    std::lock_guard lock(m_mutex);
    if (const auto sqliteStore = storeFor(store)) {
        // Begins as the caller's map, not as the store's present metadata: apart from the keys put
        // back below, an entry the caller leaves out is missing from what the store is given.
        QVariantMap merged = metadata;
        // The keys the store keeps itself stay as they are.
        for (const QString& key : {NSStoreTypeKey, NSStoreUUIDKey, NSStoreModelVersionHashesKey, NSStoreModelVersionIdentifiersKey})
            merged.insert(key, sqliteStore->metadata().value(key));
        sqliteStore->setMetadata(merged);
    }
}

// Separate from setMetadata, which does not call it: a caller that wants changed metadata saved by
// itself calls this afterwards.
bool PersistentStoreCoordinator::saveMetadata(const std::shared_ptr<PersistentStore>& store, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    return sqliteStore->saveMetadata(error);
}

// Works on a file that need not be added, so it takes no lock and looks at no list; the options
// have no effect.
std::optional<QVariantMap> PersistentStoreCoordinator::metadataForPersistentStoreOfType(const QString& type, const QUrl& url,
                                                                                        const QVariantMap& /*options*/, Error* error)
{
    if (type != NSSQLiteStoreType) {
        setError(
            error,
            Error::make(NSCocoaErrorDomain, NSPersistentStoreInvalidTypeError, QStringLiteral("Unknown store type \"%1\".").arg(type)));
        return std::nullopt;
    }
    return sqlite::SQLiteStore::readMetadata(url.toLocalFile(), error);
}

ManagedObjectID PersistentStoreCoordinator::managedObjectIDForURIRepresentation(const QUrl& uri) const
{
    if (!uri.isValid() || uri.scheme().compare(QLatin1String("x-orvstore"), Qt::CaseInsensitive) != 0 || !uri.userInfo().isEmpty()
        || uri.port() != -1 || uri.hasQuery() || uri.hasFragment())
        return {};
    const QStringList parts = uri.path().split(QLatin1Char('/'));
    if (parts.size() != 3 || !parts[0].isEmpty() || parts[2].size() < 2 || parts[2][0] != QLatin1Char('p'))
        return {};
    const QString digits = parts[2].mid(1);
    // toLongLong alone would accept a sign, so "p+12" has to be refused here. A number too large
    // for 64 bits passes this test and is caught by `ok` below.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return {};
    bool ok = false;
    const qint64 key = digits.toLongLong(&ok);
    const EntityDescription* entity = m_model->entityNamed(parts[1]);
    // Keys start at 1, so "p0" names nothing. An abstract entity has no objects of its own and
    // therefore no ids.
    if (!ok || key <= 0 || !entity || entity->isAbstract())
        return {};
    // QUrl turns a host into lower case, so an identifier written in capitals matches only when
    // case is ignored. The row itself is not looked up: an id returned here may name an object
    // that does not exist.
    for (const auto& store : storeList())
        if (store->identifier().compare(uri.host(), Qt::CaseInsensitive) == 0)
            return store->permanentID(entity, key);
    return {};
}

// Holds off the coordinator's changes for as long as the block runs. The mutex is recursive, so
// the block may call the coordinator's own methods on this thread; waiting in it for another
// thread that needs the mutex would deadlock.
void PersistentStoreCoordinator::performBlockAndWait(const std::function<void()>& block)
{
    std::lock_guard lock(m_mutex);
    block();
}

// Makes the reads in the block see each pinned store as it stood when pinned, whatever is saved
// meanwhile. Stores are pinned one after another, so with several stores the views are not of one
// common instant.
void PersistentStoreCoordinator::performReadSnapshot(const std::function<void()>& block)
{
    QList<std::shared_ptr<sqlite::SQLiteStore>> pinned;
    for (const auto& store : storeList())
        if (store->pinReadSnapshot(nullptr))
            pinned.append(store); // a store that cannot pin reads as usual
    block();
    // Unpins exactly the stores that were pinned, from the kept list and not from a fresh one, so
    // that a store added or removed during the block does not upset the pairing.
    for (const auto& store : std::as_const(pinned))
        store->unpinReadSnapshot();
}

bool PersistentStoreCoordinator::copyPersistentStore(const std::shared_ptr<PersistentStore>& store, const QUrl& destination, Error* error)
{
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    if (!destination.isLocalFile())
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("A store copy needs a file URL.")));
    // A copy counts as a read: unless the store reads through its writer, saves can go on during
    // the copy.
    const auto lock = lockForReads({sqliteStore});
    return sqliteStore->copyTo(destination.toLocalFile(), error);
}

bool PersistentStoreCoordinator::checkpoint(const std::shared_ptr<PersistentStore>& store, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto sqliteStore = storeFor(store);
    if (!sqliteStore)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The store is not added here.")));
    return sqliteStore->checkpoint(error);
}

int PersistentStoreCoordinator::addStoresWillChangeObserver(std::function<void(const StoresWillChangeNotification&)> observer)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.insert(m_nextToken, std::move(observer));
    // Tokens only count up, so the token of a removed observer is not handed out again and a late
    // second removal cannot hit someone else's observer.
    return m_nextToken++;
}

void PersistentStoreCoordinator::removeStoresWillChangeObserver(int token)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.remove(token);
}

std::shared_ptr<sqlite::SQLiteStore> PersistentStoreCoordinator::storeNumbered(quint32 number) const
{
    for (const auto& store : storeList())
        if (store->storeNumber() == number)
            return store;
    return nullptr;
}

// A new object goes to the store it was assigned to, else to the first writable store (every
// store holds every entity: models define no configurations), else to the first store.
std::shared_ptr<sqlite::SQLiteStore> PersistentStoreCoordinator::storeForNewObject(const ManagedObjectID& id) const
{
    // An assignment is binding: when the assigned store is not added here the answer is null, not
    // another store. Number 0 stands for no assignment.
    if (id.storeNumber() != 0)
        return storeNumbered(id.storeNumber());
    const auto stores = storeList();
    for (const auto& store : stores)
        if (!store->isReadOnly())
            return store;
    // Reached when every store is read-only. The read-only store is returned all the same, so
    // obtainPermanentIDs can name it in its error instead of reporting a missing store.
    return stores.isEmpty() ? nullptr : stores.first();
}

std::shared_ptr<sqlite::SQLiteStore> PersistentStoreCoordinator::storeOf(const ManagedObjectID& id) const
{
    // A temporary id may have no store number yet, so it is placed by the rule for new objects; a
    // permanent id is looked up by its number alone.
    return id.isTemporaryID() ? storeForNewObject(id) : storeNumbered(id.storeNumber());
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::persistentStoreForObjectID(const ManagedObjectID& id) const
{
    return storeOf(id);
}

// Answers 0 for a store not added here, the same value that marks an id without a store.
quint32 PersistentStoreCoordinator::numberOfStore(const std::shared_ptr<PersistentStore>& store) const
{
    const auto sqliteStore = storeFor(store);
    return sqliteStore ? sqliteStore->storeNumber() : 0;
}

// Written for use in a condition: setError gives false, so an empty list both sets the error and
// fails the test in one expression.
bool PersistentStoreCoordinator::hasStores(const QList<std::shared_ptr<sqlite::SQLiteStore>>& stores, Error* error)
{
    return !stores.isEmpty() || setError(error, noStoreError());
}

std::optional<StoreRow> PersistentStoreCoordinator::rowForObjectID(const ManagedObjectID& id, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    // The order matters: without stores the error is set, while a temporary id, which has no row
    // below, gives nullopt with the error untouched, meaning that there is no such object.
    if (!hasStores(stores, error) || id.isTemporaryID())
        return std::nullopt;
    const auto store = storeNumbered(id.storeNumber());
    return store ? store->readRow(id, error) : std::nullopt;
}

std::optional<QList<StoreRow>> PersistentStoreCoordinator::rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return std::nullopt;
    // Grouped so that each store is asked once, however the ids are mixed. Ids that are temporary
    // or of a store not added here are left out, as objects that do not exist below.
    QHash<quint32, QList<ManagedObjectID>> byStore;
    for (const ManagedObjectID& id : ids)
        if (!id.isTemporaryID())
            byStore[id.storeNumber()].append(id);
    QList<StoreRow> rows;
    for (auto it = byStore.cbegin(); it != byStore.cend(); ++it) {
        const auto store = storeNumbered(it.key());
        if (!store)
            continue;
        auto part = store->readRows(*it, error);
        if (!part)
            return std::nullopt;
        // The first part is moved in whole, which spares copying the rows in the common case of
        // ids from a single store.
        if (rows.isEmpty())
            rows = std::move(*part);
        else
            rows.append(std::move(*part));
    }
    return rows;
}

std::optional<QList<ManagedObjectID>>
PersistentStoreCoordinator::relatedObjectIDs(const ManagedObjectID& id, const RelationshipDescription& relationship, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return std::nullopt;
    const auto store = id.isTemporaryID() ? nullptr : storeNumbered(id.storeNumber());
    // An owner that is temporary or of an unknown store has no destinations below: an empty list,
    // not a failure.
    if (!store)
        return QList<ManagedObjectID>();
    return store->readRelated(id, relationship, error);
}

std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
PersistentStoreCoordinator::relatedObjectIDsOfMany(const QList<ManagedObjectID>& ids, const RelationshipDescription& relationship,
                                                   Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return std::nullopt;
    if (stores.size() == 1) // the store leaves out temporary ids and ids of other stores
        return stores.first()->readRelatedOfMany(ids, relationship, error);
    // Each store answers for its own owners. An owner belongs to one store, so inserting the parts
    // into one hash cannot overwrite another store's entry.
    QHash<quint32, QList<ManagedObjectID>> byStore;
    for (const ManagedObjectID& id : ids)
        if (!id.isTemporaryID())
            byStore[id.storeNumber()].append(id);
    QHash<ManagedObjectID, QList<ManagedObjectID>> related;
    for (auto it = byStore.cbegin(); it != byStore.cend(); ++it) {
        const auto store = storeNumbered(it.key());
        if (!store)
            continue;
        auto part = store->readRelatedOfMany(*it, relationship, error);
        if (!part)
            return std::nullopt;
        related.insert(*part);
    }
    return related;
}

std::optional<QList<StoreRow>> PersistentStoreCoordinator::rowsOfRelatedObjects(const ManagedObjectID& owner,
                                                                                const RelationshipDescription& relationship, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return std::nullopt;
    // One store is enough, since a relationship cannot lead out of the owner's store.
    const auto store = owner.isTemporaryID() ? nullptr : storeNumbered(owner.storeNumber());
    if (!store)
        return QList<StoreRow>();
    return store->readRelatedRows(owner, relationship, error);
}

std::optional<FetchedRows> PersistentStoreCoordinator::fetchRows(const FetchPlan& plan, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return std::nullopt;
    if (stores.size() == 1)
        return stores.first()->fetchRows(plan, error);
    // The limit stays in each store's plan. With a limit of 10 and two stores, each may return 10
    // rows; these are sorted together and cut to 10 below. One store's first 10 would not do, as
    // the other may hold rows that sort before them.
    FetchPlan each = plan;
    if (!plan.sort.isEmpty())
        each.keysOnly = false; // the rows of several stores are put in order here, by their values
    FetchedRows merged;
    for (const auto& store : stores) {
        const auto part = store->fetchRows(each, error);
        if (!part)
            return std::nullopt;
        merged.rows.append(part->rows);
        // One store that could not apply the whole filter is enough to make the caller filter the
        // merged rows.
        merged.needsFiltering = merged.needsFiltering || part->needsFiltering;
    }
    sortStoreRows(merged.rows, plan.sort);
    // Not cut while rows still need filtering: some of the first rows may fail the filter, and
    // matching ones further down would already be gone.
    if (plan.limit > 0 && !merged.needsFiltering && merged.rows.size() > plan.limit)
        merged.rows.resize(plan.limit);
    return merged;
}

std::optional<bool> PersistentStoreCoordinator::receiveFetchedRows(const FetchPlan& plan, StoreRowReceiver& receiver, Error* error)
{
    const auto stores = storeList();
    // An empty list goes this way too: the default calls fetchRows, which sets the error for
    // having no store. With one store the rows pass straight to the receiver, without a list in
    // between.
    if (stores.size() != 1)
        return ObjectRowSource::receiveFetchedRows(plan, receiver, error); // rows of several stores are ordered here first
    const auto lock = lockForReads(stores);
    return stores.first()->fetchRowsInto(plan, receiver, error);
}

bool PersistentStoreCoordinator::receiveRowsForObjectIDs(const QList<ManagedObjectID>& ids, StoreRowReceiver& receiver, Error* error)
{
    const auto stores = storeList();
    if (stores.size() != 1)
        return ObjectRowSource::receiveRowsForObjectIDs(ids, receiver, error);
    const auto lock = lockForReads(stores);
    const quint32 number = stores.first()->storeNumber();
    QList<ManagedObjectID> ofStore;
    ofStore.reserve(ids.size());
    // The store is handed only ids of its own. The others are dropped without an error, so the
    // receiver simply gets no row for them.
    for (const ManagedObjectID& id : ids)
        if (!id.isTemporaryID() && id.storeNumber() == number)
            ofStore.append(id);
    return stores.first()->readRowsInto(ofStore, receiver, error);
}

bool PersistentStoreCoordinator::receiveRowsOfRelatedObjects(const ManagedObjectID& owner, const RelationshipDescription& relationship,
                                                             StoreRowReceiver& receiver, Error* error, qsizetype limit)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return false;
    const auto store = owner.isTemporaryID() ? nullptr : storeNumbered(owner.storeNumber());
    // A temporary owner or one of an unknown store counts as success with no rows handed over.
    // Unlike the other receiving methods this one needs no fallback for several stores, as the
    // members all lie in the owner's store.
    return !store || store->readRelatedRowsInto(owner, relationship, receiver, error, limit);
}

std::optional<qint64> PersistentStoreCoordinator::countRows(const FetchPlan& plan, Error* error)
{
    const auto stores = storeList();
    const auto lock = lockForReads(stores);
    if (!hasStores(stores, error))
        return std::nullopt;
    // The counts can be added because an object lives in one store. If one store fails there is no
    // partial total.
    qint64 total = 0;
    for (const auto& store : stores) {
        const auto count = store->countRows(plan, error);
        if (!count)
            return std::nullopt;
        total += *count;
    }
    return total;
}

std::optional<QHash<ManagedObjectID, ManagedObjectID>> PersistentStoreCoordinator::obtainPermanentIDs(const QList<ManagedObjectID>& ids,
                                                                                                      Error* error)
{
    std::lock_guard lock(m_mutex);
    if (!hasStores(storeList(), error))
        return std::nullopt;
    // Keys are allocated per store and root entity, not per entity, so objects of different
    // subentities under one root draw from the same run of numbers and cannot get the same key.
    QHash<QPair<sqlite::SQLiteStore*, const EntityDescription*>, QList<ManagedObjectID>> groups;
    for (const ManagedObjectID& id : ids) {
        // Ids that are already permanent are skipped and do not appear in the result.
        if (!id.isTemporaryID())
            continue;
        const auto store = storeForNewObject(id);
        if (!store) {
            setError(error, missingStoreError());
            return std::nullopt;
        }
        if (store->isReadOnly()) {
            setError(error,
                     Error::make(NSCocoaErrorDomain, NSFileWriteNoPermissionError,
                                 QStringLiteral("The store %1 is read-only.").arg(store->url().toLocalFile())));
            return std::nullopt;
        }
        groups[{store.get(), id.entity()->rootEntity()}].append(id);
    }
    QHash<ManagedObjectID, ManagedObjectID> assigned;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        sqlite::SQLiteStore* store = it.key().first;
        // One call reserves keys for the whole group. For three ids and a first key of 41, the ids
        // get 41, 42 and 43 in the order they were given.
        const auto first = store->allocateKeys(it.key().second, it->size(), error);
        if (!first)
            return std::nullopt;
        qint64 next = *first;
        // The permanent id takes the object's own entity, although the key came from the root's
        // numbering.
        for (const ManagedObjectID& id : *it)
            assigned.insert(id, store->permanentID(id.entity(), next++));
    }
    return assigned;
}

// Relationships cannot cross stores: a row can only name rows of its own file.
bool PersistentStoreCoordinator::checkRelationshipsStayInTheirStores(const ChangeSet& changes, Error* error) const
{
    const auto crossing = [&](const ObjectChange& change, const PropertySlot& slot) {
        return setError(
            error,
            Error::make(NSCocoaErrorDomain, NSManagedObjectValidationError,
                        QStringLiteral("The %1 of a %2 names an object of another store.").arg(slot.name(), change.id.entity()->name())));
    };
    // Deleted objects are not checked, since they write no relationships. New objects without an
    // assigned store all resolve to the same store through storeOf, so links between them pass.
    for (const std::vector<ObjectChange>* list : {&changes.inserted, &changes.updated}) {
        for (const ObjectChange& change : *list) {
            const auto owner = storeOf(change.id);
            for (const PropertySlot& slot : change.id.entity()->propertySlots()) {
                if (slot.kind == PropertySlot::Kind::ToOne) {
                    const QVariant& value = (*change.values)[size_t(slot.valueIndex)];
                    // An invalid value is an unset to-one relationship, which crosses nothing.
                    if (value.isValid() && storeOf(value.value<ManagedObjectID>()) != owner)
                        return crossing(change, slot);
                } else if (slot.kind == PropertySlot::Kind::ToMany && change.toMany[slot.toManyIndex]) {
                    for (const ManagedObjectID& member : *change.toMany[slot.toManyIndex])
                        if (storeOf(member) != owner)
                            return crossing(change, slot);
                }
            }
        }
    }
    return true;
}

// m_storesMutex is already held here, so the loop goes over m_stores directly; storeList would
// lock it a second time.
void PersistentStoreCoordinator::releaseCachedMemory()
{
    std::lock_guard lock(m_mutex);
    std::lock_guard stores(m_storesMutex);
    for (const auto& store : std::as_const(m_stores))
        store->releaseCachedMemory();
}

qint64 PersistentStoreCoordinator::cachedMemory() const
{
    std::lock_guard lock(m_mutex);
    std::lock_guard stores(m_storesMutex);
    qint64 bytes = 0;
    for (const auto& store : std::as_const(m_stores))
        bytes += store->cachedMemory();
    return bytes;
}

// Takes no m_mutex, so readers can be prepared while a save is running.
void PersistentStoreCoordinator::prepareReaders(size_t count)
{
    for (const auto& store : storeList())
        store->prepareReaders(count);
}

void PersistentStoreCoordinator::beginBulkWriting()
{
    std::lock_guard lock(m_mutex);
    // Bulk writers are counted, so begins may overlap: only the change from 0 to 1 switches the
    // stores on, and only the last matching end switches them off.
    if (m_bulkWriters++ > 0)
        return;
    for (const auto& store : storeList())
        store->setBulkWriting(true);
}

void PersistentStoreCoordinator::endBulkWriting()
{
    std::lock_guard lock(m_mutex);
    // An end without a begin is ignored; the count would otherwise drop below zero and upset later
    // pairs.
    if (m_bulkWriters == 0 || --m_bulkWriters > 0)
        return;
    for (const auto& store : storeList())
        store->setBulkWriting(false);
}

bool PersistentStoreCoordinator::isBulkWriting() const
{
    std::lock_guard lock(m_mutex);
    return m_bulkWriters > 0;
}

// With several stores every store's part is written in its own open transaction first; only
// when all writes succeeded are the transactions committed, in the order the stores were added.
bool PersistentStoreCoordinator::saveChanges(const ChangeSet& changes, const void* /*origin*/, TemporaryIDRenaming* assigned, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto stores = storeList();
    if (!hasStores(stores, error))
        return false;
    // A single store does the whole save itself, so the splitting and the check for crossing
    // relationships are left for several stores.
    if (stores.size() == 1)
        return stores.first()->save(changes, assigned, error);
    if (!checkRelationshipsStayInTheirStores(changes, error))
        return false;
    std::vector<std::pair<std::shared_ptr<sqlite::SQLiteStore>, ChangeSet>> parts;
    // The returned pointer is good only until the next call: adding a part can move the others in
    // memory. The loops below therefore use it at once and ask again for each change.
    const auto partFor = [&](const ManagedObjectID& id) -> ChangeSet* {
        const auto store = storeOf(id);
        if (!store)
            return nullptr;
        for (auto& part : parts)
            if (part.first == store)
                return &part.second;
        parts.emplace_back(store, ChangeSet{});
        // Each part must treat conflicts as the whole save does; a new ChangeSet would otherwise
        // have its default.
        parts.back().second.overwriteConflicts = changes.overwriteConflicts;
        return &parts.back().second;
    };
    for (const ObjectChange& change : changes.inserted) {
        ChangeSet* part = partFor(change.id);
        if (!part)
            return setError(error, missingStoreError());
        part->inserted.push_back(change);
    }
    for (const ObjectChange& change : changes.updated) {
        ChangeSet* part = partFor(change.id);
        if (!part)
            return setError(error, missingStoreError());
        part->updated.push_back(change);
    }
    for (const ManagedObjectID& id : changes.deleted) {
        // An object deleted before it was ever saved has no row in a store, so there is nothing to
        // delete.
        if (id.isTemporaryID())
            continue;
        ChangeSet* part = partFor(id);
        if (!part)
            return setError(error, missingStoreError());
        part->deleted.append(id);
    }
    // Parts were created in the order their first change turned up. Sorting them by the list of
    // stores makes the order of writing and committing the same for every save.
    std::stable_sort(parts.begin(), parts.end(),
                     [&stores](const auto& a, const auto& b) { return stores.indexOf(a.first) < stores.indexOf(b.first); });
    TemporaryIDRenaming keys;
    for (size_t i = 0; i < parts.size(); ++i) {
        TemporaryIDRenaming partKeys;
        if (!parts[i].first->writeChanges(parts[i].second, &partKeys, error)) {
            // Nothing is committed yet at this point, so rolling back the stores already written
            // leaves them as they were before the save.
            for (size_t j = 0; j < i; ++j)
                parts[j].first->rollbackChanges();
            return false;
        }
        keys.append(partKeys);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        Error failure;
        if (parts[i].first->commitChanges(&failure))
            continue;
        // Stores before this one are committed and cannot be rolled back; those after it still
        // can. With three stores and a failure at the second, the first keeps its part and the
        // third drops it.
        for (size_t j = i + 1; j < parts.size(); ++j)
            parts[j].first->rollbackChanges();
        // When the first commit fails no store has changed, so the plain error is passed on. Later
        // failures need their own error code, because the save is then partly on disk; the cause
        // goes along inside it.
        if (i == 0)
            return setError(error, failure);
        return setError(
            error,
            Error::make(NSCocoaErrorDomain, NSPersistentStoreIncompleteSaveError,
                        QStringLiteral("The save was written to some stores but not to %1.").arg(parts[i].first->url().toLocalFile()), {},
                        failure));
    }
    // Handed out only after every commit, so a caller does not rename its objects to ids from a
    // save that failed.
    if (assigned)
        *assigned = std::move(keys);
    return true;
}

// Deletes rows without a change set. It tells no context by itself; notifyContextsOfBatchDeletion
// does that. Temporary ids and ids of stores not added here are ignored, and the result lists what
// the stores report as deleted.
std::optional<QList<ManagedObjectID>> PersistentStoreCoordinator::deleteObjectsDirectly(const QList<ManagedObjectID>& ids, Error* error)
{
    std::lock_guard lock(m_mutex);
    const auto stores = storeList();
    if (!hasStores(stores, error))
        return std::nullopt;
    QList<ManagedObjectID> deleted;
    for (const auto& store : stores) {
        QList<ManagedObjectID> own;
        for (const ManagedObjectID& id : ids)
            if (!id.isTemporaryID() && id.storeNumber() == store->storeNumber())
                own.append(id);
        if (own.isEmpty())
            continue;
        const auto part = store->deleteRows(own, error);
        if (!part)
            return std::nullopt;
        deleted.append(*part);
    }
    return deleted;
}

// Kept as a weak reference, so registering does not keep a context alive.
void PersistentStoreCoordinator::registerContext(const std::shared_ptr<ManagedObjectContext>& context)
{
    std::lock_guard lock(m_contextMutex);
    m_contexts.append(context);
}

void PersistentStoreCoordinator::unregisterContext(const ManagedObjectContext* context)
{
    // The contexts looked at are let go only after the lock: when another thread drops its last
    // reference meanwhile, the one taken here is the last, and that context's destructor comes
    // back here to unregister itself.
    QList<std::shared_ptr<ManagedObjectContext>> lookedAt;
    std::lock_guard lock(m_contextMutex);
    m_contexts.removeIf([context, &lookedAt](const std::weak_ptr<ManagedObjectContext>& candidate) {
        auto locked = candidate.lock();
        // Also sweeps entries of contexts that are gone. A context that unregisters from its
        // destructor is found this way: its weak reference can no longer be locked, so comparing
        // pointers would not match it.
        const bool remove = !locked || locked.get() == context;
        if (locked)
            lookedAt.append(std::move(locked));
        return remove;
    });
}

void PersistentStoreCoordinator::notifyContextsOfBatchDeletion(const ManagedObjectContext* origin, const QList<ManagedObjectID>& deleted)
{
    // Strong references are gathered under the lock, and the contexts are called after it. This
    // list may come to hold a context's last reference; its destructor then unregisters, which
    // needs m_contextMutex to be free.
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
    // Built as for a batch deletion. The origin is left out because it made these changes itself;
    // the other contexts are only asked to schedule the merge.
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
