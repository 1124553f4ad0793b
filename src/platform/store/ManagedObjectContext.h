#pragma once
// orv::ManagedObjectContext: a scratch pad of managed objects over a coordinator (a root
// context) or over another context (a child). Changes stay in the context until it saves: a
// child pushes them into its parent, a root writes them to the store in one transaction.
//
// Everything a context and its objects do happens on its queue: inside perform (asynchronous)
// or performAndWait (waits; may be nested, also child → parent → child). A private-queue
// context owns a serial dispatch queue; a main-queue context uses the main queue, and its
// performAndWait called on the main thread runs at once (a main-queue context may also be used
// directly on the main thread). Built with ORV_THREAD_CHECKS, the calls that take or hand out
// objects, and every object accessor, stop the program when made off the queue; the others
// (fetches, counts, saves, batch deletes, merges, undo/redo, hasChanges, rollback, reset,
// processPendingChanges, setUndoManager) run themselves on the queue. Fetch results are still
// for use on the queue only. Observer registration and the schedule* calls are for any thread.

#include "platform/DispatchQueue.h"
#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/BatchedFetchResult.h"
#include "platform/store/ChangedValueIndex.h"
#include "platform/store/ContextNotification.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectRowSource.h"
#include "platform/store/RegisteredObjectTable.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orv {

class EntityDescription;
class ManagedObjectModel;
class ObjectBlockMaker;
class PersistentStore;
class PersistentStoreCoordinator;
class UndoManager;

enum class ConcurrencyType {
    PrivateQueue,
    MainQueue
};

enum class MergePolicy {
    Error, // a save fails when the store changed under an object it updates
    Overwrite, // what the context holds wins over what is stored
};

// The objects a context has registered, one per id. It refers to them without owning them:
// objects with changes are owned by the context's change lists (and undo steps), so an
// unchanged object goes away once its last user lets go of it. Internal to the context.
class RegisteredObjects {
public:
    ManagedObjectRef value(const ManagedObjectID& id) const;
    bool contains(const ManagedObjectID& id) const { return value(id) != nullptr; }
    // `heldAlive`: how many of the registered objects the caller knows to be held (none known:
    // 0), so that a table of objects all alive is not swept in vain as it grows.
    void insert(const ManagedObjectID& id, const ManagedObjectRef& object, qsizetype heldAlive = 0);
    // The same for an object just made with a new temporary id: a run of inserts registers its
    // objects front to back in a table by the keys' places (temporary keys come from one counter)
    // instead of a probe of the large table each, and a save moves them out of it in one pass.
    void insertNew(const ManagedObjectID& id, const ManagedObjectRef& object, qsizetype heldAlive);
    ManagedObjectRef take(const ManagedObjectID& id);
    void remove(const ManagedObjectID& id) { take(id); }
    // Registers each object under its new id and gives it that id.
    void rename(const TemporaryIDRenaming& renaming);
    // Registers each entry under its new id, for a caller that gave `objectsRenamed` of the
    // objects their new ids itself; when that is not the number of entries renamed, each renamed
    // entry's object is given its new id here.
    void renameEntries(const TemporaryIDRenaming& renaming, qsizetype objectsRenamed);
    void clear();
    qsizetype size() const { return m_objects.size() + m_newCount; } // entries, some maybe of objects gone
    // Room for that many more entries, so that registering a large fetch does not grow the
    // table step by step (nor sweep it at each doubling while it fills the room).
    void reserveMore(qsizetype count);
    // The object registered for the id, or the one `make` makes, registered under it: one probe
    // of the table either way. `make` must return an object with that id.
    template <typename Make>
    ManagedObjectRef valueOrInsert(const ManagedObjectID& id, Make make)
    {
        if (const NewEntry* found = newEntry(id)) {
            if (ManagedObjectRef object = found->object.lock())
                return object;
            take(id); // of an object gone: registered afresh in the table below
        }
        std::weak_ptr<ManagedObject>& entry = m_objects.findOrInsert(id);
        if (ManagedObjectRef object = entry.lock())
            return object;
        forgetRecent(id);
        ManagedObjectRef object = make();
        entry = object;
        sweepWhenGrown();
        return object;
    }
    // The objects still alive.
    QList<ManagedObjectRef> values() const;

private:
    // The last entries looked up, by a few bits of the key: objects read one relationship after
    // another name the same few objects again and again (a line item's transaction and
    // account), and a hit spares a probe of the large table. Copies of the table's entries,
    // changed with them.
    struct RecentEntry {
        ManagedObjectID id;
        std::weak_ptr<ManagedObject> object;
    };
    static constexpr size_t kRecentEntries = 64;
    static size_t recentIndex(const ManagedObjectID& id) { return size_t(qHash(id)) % kRecentEntries; }
    // Inline: every object registered passes here (thousands in a row for a large to-many set).
    void forgetRecent(const ManagedObjectID& id)
    {
        RecentEntry& recent = m_recent[recentIndex(id)];
        if (!recent.id.isNull() && recent.id == id)
            recent = {};
    }
    void sweepWhenGrown(qsizetype heldAlive = 0)
    {
        if (size() > std::max<qsizetype>(2 * m_sizeAfterSweep, 1024))
            sweepUnlessHeld(heldAlive);
    }
    void sweepUnlessHeld(qsizetype heldAlive);
    void sweep(); // drops the entries of objects gone

    // New objects' entries by their temporary key's place (see insertNew); an id is in this table
    // or in the main table, never in both.
    struct NewEntry {
        ManagedObjectID id; // null: an empty place
        std::weak_ptr<ManagedObject> object;
    };
    const NewEntry* newEntry(const ManagedObjectID& id) const
    {
        if (!id.isTemporaryID() || m_new.empty())
            return nullptr;
        const quint64 place = quint64(-id.primaryKey()) - m_newBase;
        return place < m_new.size() && m_new[size_t(place)].id == id ? &m_new[size_t(place)] : nullptr;
    }
    void clearNew();

    RegisteredObjectTable m_objects;
    std::vector<NewEntry> m_new;
    quint64 m_newBase = 0; // the place of m_new's first entry (a negated temporary key)
    qsizetype m_newCount = 0; // entries held in m_new
    qsizetype m_sizeAfterSweep = 0; // entries of objects gone are swept when the table doubles
    mutable std::array<RecentEntry, kRecentEntries> m_recent;
};

// One of a context's change lists (inserted, updated, deleted), counting its objects by entity so
// that asking whether an entity has changes looks at the entities with changes, not at every
// changed object. Internal to the context.
class ChangedObjects {
public:
    // A list that orders its objects stamps each with the order it joined in, so that a few of its
    // objects found elsewhere (an index) can be put in the list's order without walking it.
    explicit ChangedObjects(bool ordersObjects = false) : m_ordersObjects(ordersObjects) {}
    void append(const ManagedObjectRef& object);
    bool removeOne(const ManagedObjectRef& object);
    void clear();
    // Empties the list, handing its references over instead of copying and then dropping them.
    QList<ManagedObjectRef> takeAll();
    bool isEmpty() const { return m_objects.isEmpty(); }
    qsizetype size() const { return m_objects.size(); }
    bool contains(const ManagedObjectRef& object) const { return m_objects.contains(object); }
    QList<ManagedObjectRef>::const_iterator begin() const { return m_objects.cbegin(); }
    QList<ManagedObjectRef>::const_iterator end() const { return m_objects.cend(); }
    operator const QList<ManagedObjectRef>&() const { return m_objects; }
    const QHash<const EntityDescription*, qsizetype>& countByEntity() const { return m_countByEntity; }
    // The objects whose entity `matches` accepts, in the list's order: from the list's objects by
    // entity when they are few (a list that orders its objects), else the whole list.
    template <typename Matches>
    QList<ManagedObjectRef> objectsOfEntities(Matches matches) const
    {
        if (!m_ordersObjects)
            return m_objects;
        qsizetype count = 0;
        for (auto it = m_countByEntity.cbegin(); it != m_countByEntity.cend(); ++it)
            if (matches(it.key()))
                count += *it;
        if (count * 2 >= m_objects.size())
            return m_objects;
        std::vector<ManagedObject*> found;
        found.reserve(size_t(count));
        for (auto it = m_byEntity.cbegin(); it != m_byEntity.cend(); ++it)
            if (matches(it.key()))
                found.insert(found.end(), it->cbegin(), it->cend());
        std::sort(found.begin(), found.end(),
                  [](const ManagedObject* a, const ManagedObject* b) { return a->m_changeOrder < b->m_changeOrder; });
        QList<ManagedObjectRef> objects;
        objects.reserve(qsizetype(found.size()));
        for (ManagedObject* object : found)
            objects.append(std::static_pointer_cast<ManagedObject>(object->shared_from_this()));
        return objects;
    }

private:
    QList<ManagedObjectRef> m_objects;
    QHash<const EntityDescription*, qsizetype> m_countByEntity;
    // Of a list that orders its objects: its objects by entity (the list owns them).
    QHash<const EntityDescription*, std::vector<ManagedObject*>> m_byEntity;
    bool m_ordersObjects = false;
    quint64 m_nextOrder = 0;
};

class ORV_PLATFORM_EXPORT ManagedObjectContext final : public ObjectRowSource, public std::enable_shared_from_this<ManagedObjectContext> {
public:
    static std::shared_ptr<ManagedObjectContext> create(ConcurrencyType type);
    ~ManagedObjectContext() override;
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    ConcurrencyType concurrencyType() const { return m_concurrencyType; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // A context sits on exactly one of these; set it before first use.
    void setPersistentStoreCoordinator(const std::shared_ptr<PersistentStoreCoordinator>& coordinator);
    void setParentContext(const std::shared_ptr<ManagedObjectContext>& parent);
    std::shared_ptr<PersistentStoreCoordinator> persistentStoreCoordinator() const;
    std::shared_ptr<ManagedObjectContext> parentContext() const { return m_parent; }
    const EntityDescription* entityNamed(const QString& name) const;

    void perform(std::function<void()> block);
    void performAndWait(const std::function<void()>& block);

    MergePolicy mergePolicy() const { return m_mergePolicy; }
    void setMergePolicy(MergePolicy policy) { m_mergePolicy = policy; }
    // Saves validate the changed objects unless switched off (a migration writing in batches
    // saves objects before their relationships are set, and validates them itself afterwards).
    bool validatesOnSave() const { return m_validatesOnSave; }
    void setValidatesOnSave(bool validates) { m_validatesOnSave = validates; }
    // Root contexts merge what other contexts save to the coordinator; children merge what
    // their parent saves.
    bool automaticallyMergesChangesFromParent() const { return m_automaticallyMerges; }
    void setAutomaticallyMergesChangesFromParent(bool merges) { m_automaticallyMerges = merges; }
    // A fault whose row is gone turns into a deleted object with nil values (else it stays nil
    // and the fault is reported in the log).
    bool shouldDeleteInaccessibleFaults() const { return m_deleteInaccessibleFaults; }
    void setShouldDeleteInaccessibleFaults(bool value) { m_deleteInaccessibleFaults = value; }

    // Undo. With a manager, every insert, delete and value or relationship change registers its
    // undo (inverse sides included); the changes up to the next processPendingChanges (the end of
    // a perform block, or the end of the event-loop turn) make one undo step unless the caller
    // has opened a group. Saving keeps the steps; rollback and reset drop this context's steps.
    // None by default: a context without a manager records nothing.
    std::shared_ptr<UndoManager> undoManager() const { return m_undoManager; }
    void setUndoManager(std::shared_ptr<UndoManager> manager);
    // Close the pending step, then undo or redo one step on the manager.
    void undo();
    void redo();

    // Objects.
    [[nodiscard]] ManagedObjectRef insertNewObject(const QString& entityName, Error* error = nullptr);
    // Marks the object deleted (deleting it again does nothing) and applies its delete rules.
    void deleteObject(const ManagedObjectRef& object);
    // The object for an id: registered, or a fault that loads when first used.
    ManagedObjectRef objectWithID(const ManagedObjectID& id);
    // The objects for the ids, in order (null ids left out): registered ones as they are, the
    // others made as faults that load together, in `_pk IN (…)` reads, when the first of them is
    // used. They count as fetched together: a to-many of one of them reads the same relationship
    // of the others in the same read.
    QList<ManagedObjectRef> objectsWithIDs(const QList<ManagedObjectID>& ids);
    // Loads the relationships along the dotted key paths of the objects in one read per
    // relationship and level (the to-many sets still unloaded, then the rows of the objects they
    // reach), as a fetch's prefetching key paths do. Returns the objects it reached: the context
    // keeps only weak references, so whoever needs them loaded holds them.
    QList<ManagedObjectRef> prefetchRelationships(const QList<ManagedObjectRef>& objects, const QStringList& keyPaths);
    // The object for an id, loaded; null with an error when it does not exist.
    [[nodiscard]] ManagedObjectRef existingObjectWithID(const ManagedObjectID& id, Error* error = nullptr);
    ManagedObjectRef objectRegisteredForID(const ManagedObjectID& id) const;
    [[nodiscard]] bool obtainPermanentIDsForObjects(const QList<ManagedObjectRef>& objects, Error* error = nullptr);
    // Chooses the store a new object will be saved to (one added to this context's coordinator).
    // Only for inserted objects that do not have a permanent id yet; without it the coordinator
    // picks the first writable store.
    [[nodiscard]] bool assignObjectToPersistentStore(const ManagedObjectRef& object, const std::shared_ptr<PersistentStore>& store,
                                                     Error* error = nullptr);

    bool hasChanges() const;
    QList<ManagedObjectRef> insertedObjects() const;
    QList<ManagedObjectRef> updatedObjects() const;
    QList<ManagedObjectRef> deletedObjects() const;
    QList<ManagedObjectRef> registeredObjects() const;

    [[nodiscard]] bool save(Error* error = nullptr);
    void rollback();
    void reset();
    // mergeChanges false: drop the object's changes and turn it into a fault; true: reload its
    // stored values and keep its changed ones over them.
    void refreshObject(const ManagedObjectRef& object, bool mergeChanges);
    // Posts objects-did-change for what changed since the last notice.
    void processPendingChanges();

    // Fetching.
    [[nodiscard]] std::optional<QList<ManagedObjectRef>> executeFetchRequest(const FetchRequest& request, Error* error = nullptr);
    // The same fetch as executeFetchRequest, for requests with a batch size: where the store
    // decides the matches and their order alone, the result makes objects only for the batches
    // asked for (see BatchedFetchResult); otherwise it holds the objects the fetch made.
    [[nodiscard]] std::optional<BatchedFetchResult> executeBatchedFetchRequest(const FetchRequest& request, Error* error = nullptr);
    [[nodiscard]] std::optional<QList<ManagedObjectID>> executeFetchRequestForObjectIDs(const FetchRequest& request,
                                                                                        Error* error = nullptr);
    [[nodiscard]] std::optional<qint64> countForFetchRequest(const FetchRequest& request, Error* error = nullptr);
    // Deletes the matching objects in the store at once (a root's store, also from a child),
    // applying delete rules there; returns their ids (their number is the count). Every context
    // on the coordinator is told, whether it merges automatically or not: the objects it holds
    // turn deleted and leave it (changes to them are dropped, so a save cannot bring them back),
    // references to them are cleared, and it posts objects-did-change with them as deleted.
    [[nodiscard]] std::optional<QList<ManagedObjectID>> executeBatchDelete(const FetchRequest& request, Error* error = nullptr);

    // Merging a save made elsewhere (object ids only, so any thread's save will do).
    void mergeChangesFromContextDidSave(const ContextNotification& notification);

    // Notices: NSManagedObjectContextObjectsDidChangeNotification, ...WillSave..., ...DidSave...
    int addObserver(const QString& notificationName, ContextObserver observer);
    void removeObserver(int token);
    // Also post every notice on the default notification centre (sender: this context, user
    // information: ContextNotification::userInfo). Off by default: the user information lists
    // every changed object, which costs time on large saves when nobody listens there.
    bool postsToNotificationCenter() const { return m_postsToNotificationCenter; }
    void setPostsToNotificationCenter(bool posts) { m_postsToNotificationCenter = posts; }

    // Store-level reads for children and internal use (ObjectRowSource).
    [[nodiscard]] std::optional<StoreRow> rowForObjectID(const ManagedObjectID& id, Error* error) override;
    [[nodiscard]] std::optional<QList<StoreRow>> rowsForObjectIDs(const QList<ManagedObjectID>& ids, Error* error) override;
    [[nodiscard]] std::optional<QList<ManagedObjectID>>
    relatedObjectIDs(const ManagedObjectID& id, const RelationshipDescription& relationship, Error* error) override;
    [[nodiscard]] std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
    relatedObjectIDsOfMany(const QList<ManagedObjectID>& ids, const RelationshipDescription& relationship, Error* error) override;
    [[nodiscard]] std::optional<QList<StoreRow>> rowsOfRelatedObjects(const ManagedObjectID& owner,
                                                                      const RelationshipDescription& relationship, Error* error) override;
    [[nodiscard]] std::optional<FetchedRows> fetchRows(const FetchPlan& plan, Error* error) override;
    [[nodiscard]] std::optional<qint64> countRows(const FetchPlan& plan, Error* error) override;
    [[nodiscard]] std::optional<QHash<ManagedObjectID, ManagedObjectID>> obtainPermanentIDs(const QList<ManagedObjectID>& ids,
                                                                                            Error* error) override;
    [[nodiscard]] bool saveChanges(const ChangeSet& changes, const void* origin, TemporaryIDRenaming* assigned, Error* error) override;

    // Called by the coordinator (any thread): objects deleted straight in the store, told to every
    // context whether it merges automatically or not.
    void scheduleBatchDeletion(const QList<ManagedObjectID>& deleted);
    // Called by the coordinator (any thread): merge another root's save on this context's queue.
    void scheduleMergeOfSavedChanges(const QList<ManagedObjectID>& inserted, const QList<ManagedObjectID>& updated,
                                     const QList<ManagedObjectID>& deleted);

private:
    friend class ManagedObject;
    friend class BatchedFetchResult;
    explicit ManagedObjectContext(ConcurrencyType type);

    // With ORV_THREAD_CHECKS: stops the program when called off this context's queue.
    void checkQueue(const char* entryPoint) const;
    // entityNamed for inserts, remembering the last one.
    const EntityDescription* insertedEntityNamed(const QString& name);
    // Runs `work` on the queue: at once when already there, else waiting for it (without the
    // end-of-block processing of performAndWait).
    void onQueue(const std::function<void()>& work) const;

    ObjectRowSource* source() const;
    // objectWithID without the queue check, for callers that have checked already (an object
    // reading a relationship checks as it reads the id).
    ManagedObjectRef registeredObjectOrFault(const ManagedObjectID& id);
    // The objects of a to-many set, made as faults where not registered. The members still faults
    // load together (in `_pk IN (…)` reads) when the first of them is used, as a register row or
    // a split list reads every member's values right after the relationship.
    // `inOrder`: the same ids as a list (as the set was just read: in key order, the order the
    // members' rows come in), walked instead of the set; null: the set is walked.
    QList<ManagedObjectRef> membersOfSet(const QSet<ManagedObjectID>& ids, const ManagedObject& owner, const PropertySlot& slot,
                                         const QList<ManagedObjectID>* inOrder = nullptr);
    // `blocks`: where a run of objects takes its memory from (null: each object on its own).
    ManagedObjectRef makeObject(const EntityDescription* entity, const ManagedObjectID& id, ObjectBlockMaker* blocks = nullptr);
    void registerObject(const ManagedObjectRef& object);
    void fillObject(ManagedObject& object, const StoreRow& row);
    // Loads a fault; false when its row is gone.
    bool fireFault(ManagedObject& object) const;
    // Loads the still unloaded objects of a paged result's batch in one read.
    void loadBatch(std::shared_ptr<FaultBatch> batch) const;
    // The objects of one batch of a batched result, from `first` on: registered ones as they
    // are, the others made as faults tied to load together (at once with `loadNow`).
    QList<ManagedObjectRef> makeResultBatch(const BatchedFetchResult& result, qsizetype first, bool loadNow);
    // `inOrder`, when given, receives the ids as read when they are exactly the set loaded (no
    // pending edits went over them); it stays empty otherwise.
    void loadToMany(ManagedObject& object, const PropertySlot& slot, QList<ManagedObjectID>* inOrder = nullptr) const;
    // Loads an unloaded to-many whose members are about to be handed out together with the
    // first members' rows, in the relationship's one read; nullopt when that read cannot serve
    // (the set is then loaded as before).
    std::optional<QList<ManagedObjectRef>> loadToManyWithMembers(ManagedObject& owner, const PropertySlot& slot);
    // Loads the faults among the objects in as few reads as the source allows; objects whose
    // rows are gone stay faults.
    void loadFaults(const QList<ManagedObjectRef>& objects) const;
    void loadFaults(const std::vector<ManagedObjectRef>& objects) const;
    // Runs `reader` with a receiver that fills the wanted faults (and any other registered fault
    // whose row comes) straight from the rows as they are read, then finishes their loading.
    // Answers what `reader` did.
    bool fillFaultsFromRows(std::vector<ManagedObjectRef>& wanted, const std::function<bool(StoreRowReceiver&)>& reader) const;
    QList<ManagedObjectRef> toManyPeers(const ManagedObject& object, const PropertySlot& slot) const;
    // `changed`: the slot whose value changed, or null when any may have.
    void noteUpdated(ManagedObject& object, const PropertySlot* changed = nullptr);
    void noteInsertedOrDeleted(ManagedObject& object);
    void applyDeleteRules(const ManagedObjectRef& object, QList<ManagedObjectRef>& cascade);
    void setRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination);
    void addToRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination);
    void removeFromRelationship(ManagedObject& object, const PropertySlot& slot, const ManagedObjectRef& destination);
    void changeInverse(const ManagedObject& object, const PropertySlot& slot, const ManagedObjectID& destination, bool add);
    // A to-many set whose inverse is a to-one, not loaded, of an object saved below: members join
    // and leave it as pending edits (ManagedObject::changeMembership) instead of loading it whole.
    bool takesPendingMembers(const ManagedObject& owner, const PropertySlot& slot) const;
    // Whether the owner's set as it stands below holds `member`: the member's to-one, as read
    // from below, names the owner.
    bool setBelowHolds(const ManagedObject& owner, const PropertySlot& slot, const ManagedObjectID& member);
    // After a set was read from below: the pending edits applied to it (the set read becomes the
    // committed one, as a first edit of a loaded set makes it).
    // Answers whether there were edits to apply.
    bool applyPendingMembers(ManagedObject& owner, const PropertySlot& slot) const;
    // An object deleted elsewhere leaves the sets here that hold it through its to-ones (loaded
    // ones and pending additions), as the sets below no longer hold it.
    void leaveInverseSets(const ManagedObject& object);
    void forgetObject(const ManagedObjectRef& object);
    void turnIntoFault(ManagedObject& object);

    StoreRow rowForObject(const ManagedObject& object) const;
    ObjectChange changeForObject(const ManagedObject& object, bool allToMany) const;
    bool matchesPredicate(const ManagedObjectRef& object, const FetchPlan& plan) const;
    bool overlayChanges(QList<StoreRow>& rows, const FetchPlan& plan) const;
    // Objects whose predicate reaches, through a relationship, an object changed or deleted here
    // were judged below on values this context has changed: the rows of the objects that can be
    // such (their key paths pass one of those objects), as a predicate, or nullopt when the
    // predicate reaches no changed object.
    std::optional<Predicate> predicateForRowsReachingChanges(const FetchPlan& plan) const;
    // Reads the rows `reaching` selects from below, for judging them here.
    std::optional<FetchedRows> rowsReachingChanges(const FetchPlan& plan, const std::optional<Predicate>& reaching, Error* error);
    // Judges those rows again on the values here: drops them from `rows` and adds those that
    // match here. The objects made to judge them are held in `held` for the caller.
    void judgeRowsReachingChanges(QList<StoreRow>& rows, const FetchPlan& plan, QList<StoreRow>& reaching, QList<ManagedObjectRef>& held);
    // The registered object of a row with values, made or loaded from it when needed.
    ManagedObjectRef objectFromRow(StoreRow& row);
    bool hasSavedObjectsChangedOfKind(const EntityDescription* entity) const;
    bool hasChangesForEntity(const EntityDescription* entity, bool includesSubentities) const;
    // How many rows below the changes here can take out of a result (a bound, not exact).
    int rowsChangesMayRemove(const FetchPlan& plan) const;
    // Unique-id lookups: inserted and updated objects by the values of their unique-id attributes
    // (string attributes only), so a lookup judges the few changed objects that can match instead
    // of every one. Entries may be stale (the value moved on, the object was saved); they are
    // checked on use and dropped when the context has no changes left. Objects are indexed at the
    // next lookup, not at each write: a bulk insert that looks nothing up (an import of
    // transactions) then builds no index at all, and one that does indexes each write once all
    // the same.
    const QList<const PropertySlot*>& uniqueIDSlots(const EntityDescription* entity) const;
    void indexUniqueIDsLater(const ManagedObjectRef& object)
    {
        if (m_uniqueIDsToIndex.isEmpty() || m_uniqueIDsToIndex.constLast() != object) // writes to one object come in runs
            m_uniqueIDsToIndex.append(object);
    }
    void indexUniqueIDs(const ManagedObjectRef& object) const;
    // Changed objects indexed under the values of a unique-id attribute, or (folded) under the
    // case- and diacritic-folded values of a folded-index attribute. Entries may be stale: callers
    // judge the objects again.
    QList<ManagedObjectRef> changedObjectsWithUniqueID(const EntityDescription* entity, const QString& attribute, const QStringList& values,
                                                       bool folded = false) const;
    static QString foldedValueKey(const QString& attribute, const QString& value);
    void clearUniqueIDIndex()
    {
        m_changedByUniqueID.clear();
        m_uniqueIDsToIndex.clear();
        dropValueIndexes(false);
    }
    // Files the objects changed since the last lookup in the unique-id index and every value index.
    void indexQueuedChanges() const;
    // Value indexes: the changed objects of an entity hierarchy by the value of one attribute or
    // to-one key, made at the first fetch whose predicate asks for `key == value` or `key IN {…}`
    // over many changed objects, from the change lists, and kept up to date from then on by the
    // queue of unique-id lookups (objects that join the changes or change an indexed key). The
    // changed objects such a fetch has to judge (in the change lists' order: updated ones, then
    // inserted ones), or nullopt when its predicate has no such term or the changes are few.
    std::optional<QList<ManagedObjectRef>> changedObjectsByValue(const FetchPlan& plan) const;
    // Drops the value indexes (those of to-one keys only, or all); the next lookup makes them anew.
    // For changes of values that do not pass noteUpdated (merges, renamed ids, batch deletions).
    void dropValueIndexes(bool toOnesOnly);
    bool isValueIndexed(const PropertySlot* slot) const
    {
        return std::find(m_valueIndexedSlots.cbegin(), m_valueIndexedSlots.cend(), slot) != m_valueIndexedSlots.cend();
    }
    // The changed objects among `objects` that a fetch judges here, once each, in the order the
    // change lists hold them: updated ones, then inserted ones.
    QList<ManagedObjectRef> inChangeListOrder(const QList<ManagedObjectRef>& objects) const;
    bool isPendingMarked(const ManagedObject& object) const { return object.m_pendingRound == m_pendingRound; }
    void markPending(ManagedObject& object) const { object.m_pendingRound = m_pendingRound; }
    static void unmarkPending(ManagedObject& object) { object.m_pendingRound = 0; }
    void clearPendingMarks()
    {
        if (++m_pendingRound == 0) // 0 means unmarked
            m_pendingRound = 1;
    }
    // Whether a relationship without an inverse can point at objects of the entity.
    bool entityHasInverselessReferrers(const EntityDescription* entity) const;
    // The registered objects whose relationships may name one of the renamed ids.
    QList<ManagedObjectRef> objectsThatMayName(const TemporaryIDRenaming& renaming) const;
    // Whether renaming walks the change lists: only temporary ids are renamed (only changed objects
    // can name those) and they are at least half as many as the changed objects.
    bool walksChangedObjects(const TemporaryIDRenaming& renaming) const;
    // With `batched` given, a fetch that can page leaves its objects unmade: it fills `batched`
    // and returns an empty list.
    [[nodiscard]] std::optional<QList<ManagedObjectRef>> fetchObjects(const FetchRequest& request, Error* error,
                                                                      std::optional<BatchedFetchResult>* batched = nullptr);
    // Makes the objects of the plan's rows below (or fills their faults) straight from the rows as
    // they are read, in order; answers whether they still need filtering.
    [[nodiscard]] std::optional<bool> objectsFromRowsBelow(const FetchPlan& plan, QList<ManagedObjectRef>& made, Error* error);
    // The rest of a fetch over the objects of its rows: deleted ones left out, the predicate's
    // residual and the filter applied, sorted here unless `inOrder`, offset and limit, grouping
    // and prefetching.
    QList<ManagedObjectRef> finishFetchedObjects(QList<ManagedObjectRef> made, const FetchRequest& request, const FetchPlan& plan,
                                                 bool needsFiltering, bool inOrder);
    void sortObjects(QList<ManagedObjectRef>& objects, const QList<SortDescriptor>& descriptors) const;
    // Returns the objects it loaded: the context keeps only weak references, so whoever needs
    // them loaded holds them.
    QList<ManagedObjectRef> prefetch(const QList<ManagedObjectRef>& objects, const QStringList& keyPaths);
    // The sort key of a descriptor on a to-one's attribute when the store can sort by it alone.
    std::optional<SortKey> sortKeyThroughJoin(const EntityDescription* entity, const SortDescriptor& descriptor) const;
    // Marks the objects as fetched together, for batched to-many loads.
    void groupFetched(const QList<ManagedObjectRef>& objects) const;
    // The result of a paged fetch from the keys below: the first batch made and loaded.
    BatchedFetchResult batchedResult(const QList<StoreRow>& rows, const FetchRequest& request);
    // The loaded destinations of one relationship of the objects, read in batches.
    QList<ManagedObjectRef> prefetchRelationship(const QList<ManagedObjectRef>& objects, const QString& key);
    // Loads the objects that sort keys through relationships pass, before an in-memory sort.
    QList<ManagedObjectRef> prefetchSortPaths(const QList<ManagedObjectRef>& objects, const QList<SortDescriptor>& descriptors);
    [[nodiscard]] bool validateChanges(Error* error);
    void acceptSavedChanges(const TemporaryIDRenaming& assigned, ContextNotification& didSave);
    void mergeSavedChanges(const QList<ManagedObjectID>& updated, const QList<ManagedObjectID>& deleted);
    void rekey(const TemporaryIDRenaming& renaming);
    void post(const ContextNotification& notification);
    void attachChild(const std::shared_ptr<ManagedObjectContext>& child);
    // The child contexts still alive, taken under the observer lock and handed out after it.
    QList<std::shared_ptr<ManagedObjectContext>> liveChildren() const;
    // Undo recording (ManagedObjectContextUndo.cpp).
    void registerUndo(std::function<void(ManagedObjectContext&)> action);
    void registerValueUndo(const ManagedObject& object, const PropertySlot& slot, const QVariant& previous);
    void registerSetUndo(const ManagedObject& object, const PropertySlot& slot, const ManagedObjectID& id, bool added);
    void setExistence(const ManagedObjectRef& object, bool exists);
    void settleAfterUndo(ManagedObject& object);
    void closeUndoGroup();
    void dropUndoSteps();
    void scheduleProcessingOfPendingChanges();
    ManagedObjectID currentID(const ManagedObjectID& id) const;
    QVariant currentValue(const QVariant& value) const;
    void applyBatchDeletion(const QList<ManagedObjectID>& deleted);
    void dropReferencesTo(const QSet<ManagedObjectID>& gone);
    void mergeIntoChildren(const QList<ManagedObjectID>& updated, const QList<ManagedObjectID>& deleted);

    ConcurrencyType m_concurrencyType;
    DispatchQueue m_queue; // serial; the main queue for main-queue contexts
    QString m_name;
    std::shared_ptr<PersistentStoreCoordinator> m_coordinator;
    std::shared_ptr<ManagedObjectContext> m_parent;
    QList<std::weak_ptr<ManagedObjectContext>> m_children;
    MergePolicy m_mergePolicy = MergePolicy::Error;
    bool m_validatesOnSave = true;
    bool m_automaticallyMerges = false;
    bool m_deleteInaccessibleFaults = true;
    bool m_postsToNotificationCenter = false;

    RegisteredObjects m_objects;
    ChangedObjects m_inserted{true};
    ChangedObjects m_deleted;
    ChangedObjects m_updated{true}; // objects with changes (may hold inserted/deleted ones; filtered on use)
    ContextNotification m_pending;
    // Objects named in m_pending carry this round's number (ManagedObject::m_pendingRound);
    // starting a new round unmarks them all at once. A stamp on the object spares a set lookup
    // at every write.
    quint32 m_pendingRound = 1;

    mutable std::mutex m_observerMutex;
    QHash<int, std::pair<QString, ContextObserver>> m_observers;
    int m_nextObserverToken = 1;
    int m_performDepth = 0;
    // The thread running a block of this context now (perform, performAndWait; no thread when
    // none runs). Such a block holds the queue, so the checks of the many object accesses it
    // makes need not search the thread's running queues. Set for the block's length, then back
    // to what it was (the enclosing block's thread, for a nested one).
    std::atomic<std::thread::id> m_blockThread{};

    std::shared_ptr<UndoManager> m_undoManager;
    int m_undoGroupLevel = 0; // the level of the group this context opened; 0: none
    bool m_processingScheduled = false;
    QHash<ManagedObjectID, ManagedObjectID> m_renamedIDs; // temporary → permanent, for replaying undo

    // Key: root entity and "attribute<NUL>value".
    mutable QHash<std::pair<const EntityDescription*, QString>, QList<ManagedObjectRef>> m_changedByUniqueID;
    mutable QList<ManagedObjectRef> m_uniqueIDsToIndex; // changed since the last lookup (may repeat)
    mutable QHash<const EntityDescription*, QList<const PropertySlot*>> m_uniqueIDSlots;
    // Key: root entity and key name.
    mutable QHash<std::pair<const EntityDescription*, QString>, ChangedValueIndex> m_changedByValue;
    mutable QList<const PropertySlot*> m_valueIndexedSlots; // every entity's slot of an indexed key
    mutable QHash<const EntityDescription*, bool> m_inverselessReferrers;
    // The entity the last insert named, for a run of inserts of one entity (a hash look-up of
    // its name each cost about as much as registering the new object).
    struct NamedEntity {
        std::shared_ptr<const ManagedObjectModel> model; // held, so that no other model takes its place
        QString name;
        const EntityDescription* entity = nullptr;
    };
    NamedEntity m_lastInsertedEntity;
};

} // namespace orv
