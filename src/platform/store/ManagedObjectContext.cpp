// Setup, queues, the objects a context registers, their change state and the notices it posts.
// Fetching, faults, relationships, saving and batch deletes live in the other
// ManagedObjectContext*.cpp files.

#include "platform/store/ManagedObjectContext.h"

#include "platform/predicate/StringFolding.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/ObjectBlocks.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <utility>

// Set by the build (option ORV_THREAD_CHECKS); on unless it says otherwise.
#ifndef ORV_THREAD_CHECKS
#define ORV_THREAD_CHECKS 1
#endif

namespace orv {

Error unknownEntityError(const QString& name)
{
    return Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError, QStringLiteral("The model has no entity \"%1\".").arg(name));
}

ManagedObjectRef RegisteredObjects::value(const ManagedObjectID& id) const
{
    RecentEntry& recent = m_recent[recentIndex(id)];
    if (!recent.id.isNull() && recent.id == id)
        return recent.object.lock();
    if (const NewEntry* entry = newEntry(id)) {
        recent = {id, entry->object};
        return entry->object.lock();
    }
    const std::weak_ptr<ManagedObject>* found = m_objects.find(id);
    if (!found)
        return nullptr;
    recent = {id, *found};
    return found->lock();
}

void RegisteredObjects::insertNew(const ManagedObjectID& id, const ManagedObjectRef& object, qsizetype heldAlive)
{
    // Places within a short gap after the table's end extend it (other contexts draw from the
    // same counter meanwhile); any other id goes to the main table.
    constexpr quint64 kGap = 64;
    const quint64 place = quint64(-id.primaryKey());
    if (!id.isTemporaryID() || (!m_new.empty() && (place < m_newBase || place - m_newBase >= m_new.size() + kGap))) {
        insert(id, object, heldAlive);
        return;
    }
    forgetRecent(id);
    if (m_new.empty())
        m_newBase = place;
    const size_t index = size_t(place - m_newBase);
    if (index >= m_new.size())
        m_new.resize(index + 1);
    m_new[index] = {id, object};
    ++m_newCount;
    sweepWhenGrown(heldAlive);
}

void RegisteredObjects::clearNew()
{
    m_new = {};
    m_newBase = 0;
    m_newCount = 0;
}

void RegisteredObjects::insert(const ManagedObjectID& id, const ManagedObjectRef& object, qsizetype heldAlive)
{
    forgetRecent(id);
    if (newEntry(id))
        take(id); // an id is registered in one table only
    m_objects.insert(id, object);
    sweepWhenGrown(heldAlive);
}

void RegisteredObjects::reserveMore(qsizetype count)
{
    // Entries of objects gone are swept before the room is made when filling it would take the
    // table past the size that calls for a sweep: the room is for live objects about to be
    // registered, so there is no sweep until they fill it, and without this one a context that
    // faults large sets one after another would keep every entry it ever made.
    if (size() + count > std::max<qsizetype>(2 * m_sizeAfterSweep, 1024))
        sweep();
    m_objects.reserve(size_t(m_objects.size() + count));
    m_sizeAfterSweep = std::max(m_sizeAfterSweep, (m_objects.size() + count + 1) / 2);
}

void RegisteredObjects::sweepUnlessHeld(qsizetype heldAlive)
{
    // While the objects the caller holds are half of the entries a sweep cannot halve the table:
    // a bulk insert would look at every entry (each a read of an object's control block, far
    // apart) at every doubling and find nothing to drop.
    if (2 * heldAlive >= size())
        return;
    sweep();
}

void RegisteredObjects::sweep()
{
    // A recent entry of an object gone answers null as the table did.
    m_objects.removeIf([](const RegisteredObjectTable::Entry& entry) { return entry.object.expired(); });
    for (NewEntry& entry : m_new)
        if (!entry.id.isNull() && entry.object.expired()) {
            entry = {};
            --m_newCount;
        }
    if (m_newCount == 0)
        clearNew();
    m_sizeAfterSweep = size();
}

ManagedObjectRef RegisteredObjects::take(const ManagedObjectID& id)
{
    forgetRecent(id);
    if (const NewEntry* found = newEntry(id)) {
        NewEntry& entry = m_new[size_t(found - m_new.data())];
        const std::weak_ptr<ManagedObject> object = std::move(entry.object);
        entry = {};
        if (--m_newCount == 0)
            clearNew();
        return object.lock();
    }
    return m_objects.take(id).lock();
}

void RegisteredObjects::clear()
{
    m_recent = {};
    m_objects.clear();
    clearNew();
    m_sizeAfterSweep = 0;
}

TemporaryIDRenaming::TemporaryIDRenaming(std::vector<Renamed> inOrder) : m_inOrder(std::move(inOrder))
{
    index();
}

TemporaryIDRenaming::TemporaryIDRenaming(const QHash<ManagedObjectID, ManagedObjectID>& newIDs)
{
    m_inOrder.reserve(size_t(newIDs.size()));
    for (auto it = newIDs.cbegin(); it != newIDs.cend(); ++it)
        m_inOrder.push_back({it.key(), it.value()});
    index();
}

void TemporaryIDRenaming::append(const TemporaryIDRenaming& other)
{
    m_inOrder.insert(m_inOrder.end(), other.m_inOrder.cbegin(), other.m_inOrder.cend());
    index();
}

void TemporaryIDRenaming::index()
{
    m_places.clear();
    m_hashed.clear();
    m_onlyTemporary = true;
    quint64 lowest = std::numeric_limits<quint64>::max();
    quint64 highest = 0;
    for (const Renamed& renamed : m_inOrder) {
        if (!renamed.from.isTemporaryID()) {
            m_onlyTemporary = false;
            continue;
        }
        const quint64 key = quint64(-renamed.from.primaryKey());
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
    if (m_inOrder.empty())
        return;
    // A table at most four times as long as the ids it holds; otherwise the hash.
    if (m_onlyTemporary && highest - lowest < 4 * quint64(m_inOrder.size()) + 64) {
        m_lowest = lowest;
        m_places.assign(size_t(highest - lowest + 1), kNoPlace);
        for (size_t i = 0; i < m_inOrder.size(); ++i)
            m_places[size_t(quint64(-m_inOrder[i].from.primaryKey()) - lowest)] = quint32(i);
        return;
    }
    m_hashed.reserve(size());
    for (size_t i = 0; i < m_inOrder.size(); ++i)
        m_hashed.insert(m_inOrder[i].from, quint32(i));
}

void RegisteredObjects::rename(const TemporaryIDRenaming& renaming)
{
    m_recent = {};
    if (renaming.size() * 2 < size()) {
        for (const TemporaryIDRenaming::Renamed& renamed : renaming.inOrder()) {
            const ManagedObjectRef object = take(renamed.from);
            if (!object)
                continue;
            object->m_id = renamed.to;
            insert(renamed.to, object);
        }
        return;
    }
    // Renaming most of the table (a large save) is cheaper as one new table than as a removal
    // and an insertion per object; entries of objects gone are dropped on the way.
    RegisteredObjectTable renamed;
    renamed.reserve(size_t(size()));
    const auto moveOver = [&](const ManagedObjectID& id, const std::weak_ptr<ManagedObject>& entry) {
        const ManagedObjectID* newID = renaming.find(id);
        if (!newID) {
            if (!entry.expired())
                renamed.insert(id, entry);
        } else if (const ManagedObjectRef object = entry.lock()) {
            object->m_id = *newID;
            renamed.insert(*newID, entry);
        }
    };
    for (const RegisteredObjectTable::Entry& entry : m_objects.entries())
        moveOver(entry.id, entry.object);
    for (const NewEntry& entry : m_new)
        if (!entry.id.isNull())
            moveOver(entry.id, entry.object);
    m_objects = std::move(renamed);
    clearNew();
    m_sizeAfterSweep = m_objects.size();
}

void RegisteredObjects::renameEntries(const TemporaryIDRenaming& renaming, qsizetype objectsRenamed)
{
    // A few renamed among many registered (a small save in a context holding a large fetch):
    // an entry each taken out and put back, as rename does (giving an object its id again is
    // harmless), instead of a new table.
    if (renaming.size() * 2 < size()) {
        rename(renaming);
        return;
    }
    m_recent = {};
    // One new table, the entries moved over (a copy of each would be two atomic writes to the
    // objects' control blocks, far apart in a large save); the renamed ones are not looked at.
    RegisteredObjectTable renamed;
    renamed.reserve(size_t(size()));
    qsizetype entriesRenamed = 0;
    const auto moveOver = [&](const ManagedObjectID& id, std::weak_ptr<ManagedObject>& entry) {
        if (const ManagedObjectID* newID = renaming.find(id)) {
            renamed.insert(*newID, std::move(entry));
            ++entriesRenamed;
        } else if (!entry.expired()) {
            renamed.insert(id, std::move(entry));
        }
    };
    for (RegisteredObjectTable::Entry& entry : m_objects.entries())
        moveOver(entry.id, entry.object);
    // New objects' entries in their order, each looked up in the renaming by its place (the
    // renaming's table is in the same order).
    for (NewEntry& entry : m_new)
        if (!entry.id.isNull())
            moveOver(entry.id, entry.object);
    m_objects = std::move(renamed);
    clearNew();
    m_sizeAfterSweep = m_objects.size();
    if (entriesRenamed == objectsRenamed)
        return;
    // Some registered object was not renamed by the caller (or is gone): each renamed entry's
    // object takes its new id here, as rename gives it.
    for (const TemporaryIDRenaming::Renamed& renamed : renaming.inOrder()) {
        const std::weak_ptr<ManagedObject>* entry = m_objects.find(renamed.to);
        if (!entry)
            continue;
        if (const ManagedObjectRef object = entry->lock(); object && object->m_id == renamed.from)
            object->m_id = renamed.to;
    }
}

QList<ManagedObjectRef> RegisteredObjects::values() const
{
    QList<ManagedObjectRef> alive;
    alive.reserve(size());
    for (const RegisteredObjectTable::Entry& entry : m_objects.entries())
        if (ManagedObjectRef object = entry.object.lock())
            alive.append(std::move(object));
    for (const NewEntry& entry : m_new)
        if (!entry.id.isNull())
            if (ManagedObjectRef object = entry.object.lock())
                alive.append(std::move(object));
    return alive;
}

void ChangedObjects::append(const ManagedObjectRef& object)
{
    if (m_ordersObjects) {
        object->m_changeOrder = ++m_nextOrder;
        m_byEntity[object->entity()].push_back(object.get());
    }
    m_objects.append(object);
    ++m_countByEntity[object->entity()];
}

bool ChangedObjects::removeOne(const ManagedObjectRef& object)
{
    if (!object || !m_objects.removeOne(object))
        return false;
    const auto count = m_countByEntity.find(object->entity());
    if (count != m_countByEntity.end() && --*count <= 0)
        m_countByEntity.erase(count);
    if (m_ordersObjects) {
        const auto sameEntity = m_byEntity.find(object->entity());
        if (sameEntity != m_byEntity.end()) {
            const auto place = std::find(sameEntity->begin(), sameEntity->end(), object.get());
            if (place != sameEntity->end())
                sameEntity->erase(place);
            if (sameEntity->empty())
                m_byEntity.erase(sameEntity);
        }
    }
    return true;
}

void ChangedObjects::clear()
{
    m_objects.clear();
    m_countByEntity.clear();
    m_byEntity.clear();
}

QList<ManagedObjectRef> ChangedObjects::takeAll()
{
    QList<ManagedObjectRef> objects = std::exchange(m_objects, {});
    clear();
    return objects;
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type)
{
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(type));
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type)
    : m_concurrencyType(type),
      m_queue(type == ConcurrencyType::MainQueue ? DispatchQueue::main() : DispatchQueue::serial(QStringLiteral("orv.store.context")))
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    dropUndoSteps();
    if (m_coordinator)
        m_coordinator->unregisterContext(this);
    for (const ManagedObjectRef& object : m_objects.values())
        object->m_contextPointer = nullptr;
}

void ManagedObjectContext::setPersistentStoreCoordinator(const std::shared_ptr<PersistentStoreCoordinator>& coordinator)
{
    m_coordinator = coordinator;
    m_parent.reset();
    if (coordinator)
        coordinator->registerContext(shared_from_this());
}

void ManagedObjectContext::setParentContext(const std::shared_ptr<ManagedObjectContext>& parent)
{
    m_parent = parent;
    if (m_coordinator)
        m_coordinator->unregisterContext(this);
    m_coordinator.reset();
    if (parent)
        parent->attachChild(shared_from_this());
}

void ManagedObjectContext::attachChild(const std::shared_ptr<ManagedObjectContext>& child)
{
    std::lock_guard lock(m_observerMutex);
    m_children.removeIf([](const std::weak_ptr<ManagedObjectContext>& weak) { return weak.expired(); });
    m_children.append(child);
}

QList<std::shared_ptr<ManagedObjectContext>> ManagedObjectContext::liveChildren() const
{
    QList<std::shared_ptr<ManagedObjectContext>> children;
    std::lock_guard lock(m_observerMutex);
    for (const auto& weak : std::as_const(m_children))
        if (const auto child = weak.lock())
            children.append(child);
    return children;
}

std::shared_ptr<PersistentStoreCoordinator> ManagedObjectContext::persistentStoreCoordinator() const
{
    return m_parent ? m_parent->persistentStoreCoordinator() : m_coordinator;
}

const EntityDescription* ManagedObjectContext::entityNamed(const QString& name) const
{
    const auto coordinator = persistentStoreCoordinator();
    return coordinator ? coordinator->managedObjectModel()->entityNamed(name) : nullptr;
}

const EntityDescription* ManagedObjectContext::insertedEntityNamed(const QString& name)
{
    const auto coordinator = persistentStoreCoordinator();
    if (!coordinator)
        return nullptr;
    const ManagedObjectModelRef& model = coordinator->managedObjectModel();
    NamedEntity& last = m_lastInsertedEntity;
    if (last.model != model || last.name != name)
        last = {model, name, model->entityNamed(name)};
    return last.entity;
}

bool storeThreadChecksEnabled()
{
    return ORV_THREAD_CHECKS;
}

void ManagedObjectContext::checkQueue(const char* entryPoint) const
{
#if ORV_THREAD_CHECKS
    if (m_blockThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return;
    if (!m_queue.isCurrent())
        qFatal("%s: the context \"%s\" (%s) or one of its objects is used off the context's queue; use it inside perform or "
               "performAndWait",
               entryPoint, qPrintable(m_name), m_concurrencyType == ConcurrencyType::MainQueue ? "main queue" : "private queue");
#else
    Q_UNUSED(entryPoint);
#endif
}

void ManagedObjectContext::onQueue(const std::function<void()>& work) const
{
    if (m_queue.isCurrent())
        work();
    else
        m_queue.sync(work);
}

ObjectRowSource* ManagedObjectContext::source() const
{
    return m_parent ? static_cast<ObjectRowSource*>(m_parent.get()) : static_cast<ObjectRowSource*>(m_coordinator.get());
}

namespace {
// Names the running thread as the one running a block of the context, until it ends.
class BlockThreadScope {
public:
    explicit BlockThreadScope(std::atomic<std::thread::id>& blockThread)
        : m_blockThread(blockThread), m_previous(blockThread.exchange(std::this_thread::get_id(), std::memory_order_relaxed))
    {
    }
    ~BlockThreadScope() { m_blockThread.store(m_previous, std::memory_order_relaxed); }
    BlockThreadScope(const BlockThreadScope&) = delete;
    BlockThreadScope& operator=(const BlockThreadScope&) = delete;

private:
    std::atomic<std::thread::id>& m_blockThread;
    std::thread::id m_previous;
};
} // namespace

void ManagedObjectContext::perform(std::function<void()> block)
{
    std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
    m_queue.async([weak, block = std::move(block)] {
        const auto self = weak.lock();
        if (!self)
            return;
        const BlockThreadScope onThisThread(self->m_blockThread);
        ++self->m_performDepth;
        block();
        if (--self->m_performDepth == 0)
            self->processPendingChanges();
    });
}

void ManagedObjectContext::performAndWait(const std::function<void()>& block)
{
    const auto run = [this, &block] {
        const BlockThreadScope onThisThread(m_blockThread);
        ++m_performDepth;
        block();
        if (--m_performDepth == 0)
            processPendingChanges();
    };
    if (m_concurrencyType == ConcurrencyType::MainQueue && DispatchQueue::isMainThread())
        run();
    else
        m_queue.sync(run);
}

// ---- Objects ----

ManagedObjectRef ManagedObjectContext::makeObject(const EntityDescription* entity, const ManagedObjectID& id, ObjectBlockMaker* blocks)
{
    ManagedObjectRef object = blocks ? blocks->make(entity) : entity->makeObjectOfClass();
    object->m_entity = entity;
    object->m_id = id;
    object->m_contextPointer = this;
    // Values are allocated when the object is loaded or inserted: a fault holds none.
    object->m_toMany.resize(size_t(entity->toManyCount()));
    return object;
}

void ManagedObjectContext::registerObject(const ManagedObjectRef& object)
{
    m_objects.insert(object->objectID(), object);
}

void ManagedObjectContext::fillObject(ManagedObject& object, const StoreRow& row)
{
    object.m_values = row.values;
    object.m_version = row.version;
    object.m_fault = false;
}

ManagedObjectRef ManagedObjectContext::insertNewObject(const QString& entityName, Error* error)
{
    checkQueue("insertNewObject");
    const EntityDescription* entity = insertedEntityNamed(entityName);
    if (!entity || entity->isAbstract()) {
        setError(error,
                 entity ? Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError,
                                      QStringLiteral("The entity %1 is abstract.").arg(entityName))
                        : unknownEntityError(entityName));
        return nullptr;
    }
    ManagedObjectRef object = makeObject(entity, ManagedObjectID::makeTemporary(entity));
    object->m_values.resize(size_t(entity->valueCount()));
    for (const PropertySlot& slot : entity->propertySlots()) {
        if (slot.attribute) {
            if (const QVariant& value = slot.attribute->defaultValue(); value.isValid()) // the new values are nil already
                object->m_values[size_t(slot.valueIndex)] = value;
        } else if (slot.kind == PropertySlot::Kind::ToMany) {
            object->m_toMany[size_t(slot.toManyIndex)].emplace();
        }
    }
    object->m_inserted = true;
    m_objects.insertNew(object->objectID(), object, m_inserted.size()); // the inserted list holds its objects
    m_inserted.append(object);
    // Noted as noteInsertedOrDeleted notes it, with the reference at hand instead of a look-up.
    m_pending.inserted.append(object);
    markPending(*object);
    indexUniqueIDsLater(object);
    if (m_undoManager)
        registerUndo([object](ManagedObjectContext& context) { context.setExistence(object, false); });
    object->awakeFromInsert();
    return object;
}

ManagedObjectRef ManagedObjectContext::objectRegisteredForID(const ManagedObjectID& id) const
{
    checkQueue("objectRegisteredForID");
    return m_objects.value(id);
}

ManagedObjectRef ManagedObjectContext::objectWithID(const ManagedObjectID& id)
{
    checkQueue("objectWithID");
    return registeredObjectOrFault(id);
}

ManagedObjectRef ManagedObjectContext::registeredObjectOrFault(const ManagedObjectID& id)
{
    if (id.isNull())
        return nullptr;
    if (ManagedObjectRef object = m_objects.value(id))
        return object;
    ManagedObjectRef object = makeObject(id.entity(), id);
    object->m_fault = true;
    registerObject(object);
    return object;
}

ManagedObjectRef ManagedObjectContext::existingObjectWithID(const ManagedObjectID& id, Error* error)
{
    checkQueue("existingObjectWithID");
    ManagedObjectRef object = objectWithID(id);
    if (object && object->m_fault)
        fireFault(*object);
    if (!object || (object->isDeleted() && !object->isInserted() && !m_deleted.contains(object))) {
        if (object && !object->hasChanges())
            forgetObject(object);
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSManagedObjectReferentialIntegrityError,
                             QStringLiteral("The object %1 does not exist.").arg(id.uriRepresentation().toString())));
        return nullptr;
    }
    return object;
}

// Each notice tells what changed since the previous one. An object inserted in this round is
// marked already (told once, as inserted); one inserted in an earlier round and still unsaved is
// told as updated, though it stays inserted and out of updatedObjects.
void ManagedObjectContext::noteUpdated(ManagedObject& object, const PropertySlot* changed)
{
    if (object.m_deleted)
        return;
    const bool joinsUpdated = !object.m_inserted && !object.m_updated;
    const bool joinsPending = !isPendingMarked(object);
    // Only a change of an indexed key can make the object match a lookup it did not match before
    // (candidates are matched again when looked up); re-indexing on every write cost a tenth of
    // a bulk insert. The slot is the object's entity's: it is one of uniqueIDSlots' exactly when
    // it is such a key.
    const bool reindexes = !changed
        || (changed->attribute && changed->attribute->type() == AttributeType::String
            && (changed->attribute->isUniqueID() || changed->attribute->isFoldedIndexed()))
        || (!m_valueIndexedSlots.isEmpty() && isValueIndexed(changed));
    // A value index holds every changed object: one that joins the updated ones is filed too, so
    // that a change of another key (making it match now) finds it under the value it holds.
    const bool filesJoin = joinsUpdated && !m_changedByValue.isEmpty();
    // Most writes (filling in a new object, a second change in one round) need none of these,
    // and then skip looking the object up in the registry.
    if (!joinsUpdated && !joinsPending && !reindexes)
        return;
    const ManagedObjectRef ref = m_objects.value(object.m_id);
    if (!ref)
        return;
    if (joinsUpdated) {
        object.m_updated = true;
        m_updated.append(ref);
    }
    if (joinsPending) {
        markPending(object);
        m_pending.updated.append(ref);
    }
    if (reindexes || filesJoin)
        indexUniqueIDsLater(ref);
}

void ManagedObjectContext::noteInsertedOrDeleted(ManagedObject& object)
{
    const ManagedObjectRef ref = m_objects.value(object.m_id);
    if (!ref)
        return;
    if (object.m_deleted) {
        m_pending.updated.removeOne(ref);
        // Inserted and deleted in one round: told neither way, and no longer held here.
        if (m_pending.inserted.removeOne(ref)) {
            unmarkPending(object);
        } else {
            m_pending.deleted.append(ref);
            markPending(object);
        }
    } else {
        m_pending.inserted.append(ref);
        markPending(object);
        indexUniqueIDsLater(ref);
    }
}

namespace {
QString uniqueValueKey(const QString& attribute, const QString& value)
{
    return attribute + QChar(0) + value;
}
} // namespace

QString ManagedObjectContext::foldedValueKey(const QString& attribute, const QString& value)
{
    return attribute + QChar(1) + foldedString(value, CaseInsensitivePredicateOption | DiacriticInsensitivePredicateOption);
}

const QList<const PropertySlot*>& ManagedObjectContext::uniqueIDSlots(const EntityDescription* entity) const
{
    auto found = m_uniqueIDSlots.find(entity);
    if (found == m_uniqueIDSlots.end()) {
        QList<const PropertySlot*> uniqueSlots;
        for (const PropertySlot& slot : entity->propertySlots())
            if (slot.attribute && slot.attribute->type() == AttributeType::String
                && (slot.attribute->isUniqueID() || slot.attribute->isFoldedIndexed()))
                uniqueSlots.append(&slot);
        found = m_uniqueIDSlots.insert(entity, uniqueSlots);
    }
    return *found;
}

void ManagedObjectContext::indexUniqueIDs(const ManagedObjectRef& object) const
{
    for (const PropertySlot* slot : uniqueIDSlots(object->entity())) {
        if (size_t(slot->valueIndex) >= object->m_values.size())
            continue;
        const QVariant& value = object->m_values[size_t(slot->valueIndex)];
        if (value.typeId() != QMetaType::QString)
            continue;
        const auto index = [&](const QString& key) {
            QList<ManagedObjectRef>& objects = m_changedByUniqueID[{object->entity()->rootEntity(), key}];
            if (!objects.contains(object))
                objects.append(object);
        };
        if (slot->attribute->isUniqueID())
            index(uniqueValueKey(slot->name(), value.toString()));
        if (slot->attribute->isFoldedIndexed())
            index(foldedValueKey(slot->name(), value.toString()));
    }
}

void ManagedObjectContext::indexQueuedChanges() const
{
    for (const ManagedObjectRef& object : std::exchange(m_uniqueIDsToIndex, {})) {
        indexUniqueIDs(object);
        if (m_changedByValue.isEmpty())
            continue;
        const EntityDescription* root = object->entity()->rootEntity();
        for (auto index = m_changedByValue.begin(); index != m_changedByValue.end(); ++index) {
            if (index.key().first != root)
                continue;
            const PropertySlot* slot = object->entity()->slotNamed(index.key().second);
            if (slot && slot->valueIndex >= 0)
                index->file(object,
                            size_t(slot->valueIndex) < object->m_values.size() ? object->m_values[size_t(slot->valueIndex)] : QVariant());
        }
    }
}

void ManagedObjectContext::dropValueIndexes(bool toOnesOnly)
{
    if (m_changedByValue.isEmpty())
        return;
    if (toOnesOnly)
        m_changedByValue.removeIf([](const auto& entry) { return entry.value().isToOne(); });
    else
        m_changedByValue.clear();
    m_valueIndexedSlots.clear();
    for (auto index = m_changedByValue.cbegin(); index != m_changedByValue.cend(); ++index)
        for (const EntityDescription* entity : index.key().first->selfAndDescendants())
            if (const PropertySlot* slot = entity->slotNamed(index.key().second))
                m_valueIndexedSlots.append(slot);
}

QList<ManagedObjectRef> ManagedObjectContext::inChangeListOrder(const QList<ManagedObjectRef>& objects) const
{
    QList<ManagedObjectRef> updated;
    QList<ManagedObjectRef> inserted;
    QSet<const ManagedObject*> seen;
    for (const ManagedObjectRef& object : objects) {
        if (object->m_contextPointer != this || seen.contains(object.get()))
            continue;
        seen.insert(object.get());
        if (object->isUpdated())
            updated.append(object);
        else if (object->m_inserted && !object->m_deleted)
            inserted.append(object);
    }
    const auto byOrder = [](const ManagedObjectRef& a, const ManagedObjectRef& b) { return a->m_changeOrder < b->m_changeOrder; };
    std::sort(updated.begin(), updated.end(), byOrder);
    std::sort(inserted.begin(), inserted.end(), byOrder);
    return updated + inserted;
}

QList<ManagedObjectRef> ManagedObjectContext::changedObjectsWithUniqueID(const EntityDescription* entity, const QString& attribute,
                                                                         const QStringList& values, bool folded) const
{
    indexQueuedChanges();
    QList<ManagedObjectRef> found;
    for (const QString& value : values) {
        const QString key = folded ? foldedValueKey(attribute, value) : uniqueValueKey(attribute, value);
        const auto entry = m_changedByUniqueID.constFind({entity->rootEntity(), key});
        if (entry == m_changedByUniqueID.cend())
            continue;
        for (const ManagedObjectRef& object : *entry)
            if (object->m_contextPointer == this && ((object->m_inserted && !object->m_deleted) || object->isUpdated())
                && !found.contains(object))
                found.append(object);
    }
    return found;
}

bool ManagedObjectContext::obtainPermanentIDsForObjects(const QList<ManagedObjectRef>& objects, Error* error)
{
    checkQueue("obtainPermanentIDsForObjects");
    QList<ManagedObjectID> temporary;
    for (const ManagedObjectRef& object : objects)
        if (object && object->m_id.isTemporaryID())
            temporary.append(object->m_id);
    if (temporary.isEmpty())
        return true;
    const auto assigned = source() ? source()->obtainPermanentIDs(temporary, error) : std::nullopt;
    if (!assigned)
        return source()
            ? false
            : setError(error,
                       Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError, QStringLiteral("The context has no store.")));
    rekey(TemporaryIDRenaming(*assigned));
    return true;
}

bool ManagedObjectContext::assignObjectToPersistentStore(const ManagedObjectRef& object, const std::shared_ptr<PersistentStore>& store,
                                                         Error* error)
{
    checkQueue("assignObjectToPersistentStore");
    const auto coordinator = persistentStoreCoordinator();
    const quint32 number = coordinator && store ? coordinator->numberOfStore(store) : 0;
    if (number == 0)
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError,
                                    QStringLiteral("The store is not added to this context's coordinator.")));
    if (!object || object->m_contextPointer != this || !object->m_inserted || !object->m_id.isTemporaryID())
        return setError(
            error,
            Error::make(NSCocoaErrorDomain, NSPersistentStoreOperationError,
                        QStringLiteral("Only a new object of this context without a permanent id can be assigned to a store.")));
    if (object->m_id.storeNumber() != number)
        rekey(TemporaryIDRenaming(std::vector<TemporaryIDRenaming::Renamed>{{object->m_id, object->m_id.assignedToStore(number)}}));
    return true;
}

bool ManagedObjectContext::entityHasInverselessReferrers(const EntityDescription* entity) const
{
    const auto found = m_inverselessReferrers.constFind(entity);
    if (found != m_inverselessReferrers.cend())
        return *found;
    bool referred = false;
    if (const auto coordinator = persistentStoreCoordinator())
        for (const EntityDescription* other : coordinator->managedObjectModel()->entities())
            for (const PropertySlot& slot : other->propertySlots())
                if (slot.relationship && !slot.relationship->inverseRelationship()
                    && (entity->isKindOfEntity(slot.relationship->destinationEntity())
                        || slot.relationship->destinationEntity()->isKindOfEntity(entity)))
                    referred = true;
    m_inverselessReferrers.insert(entity, referred);
    return referred;
}

// Only a changed object can name a temporary id: one names it only by a change made since the
// object with that id was inserted (loaded values come from the store, with permanent ids), and a
// change keeps an object in a change list until it is saved or rolled back. When the renamed ids
// are many beside the changed objects, walking the lists beats finding the partners of each; an
// object in two lists is walked twice, which renames nothing twice.
bool ManagedObjectContext::walksChangedObjects(const TemporaryIDRenaming& renaming) const
{
    const qsizetype changed = m_inserted.size() + m_updated.size() + m_deleted.size();
    return renaming.size() * 2 >= changed && renaming.onlyTemporary();
}

QList<ManagedObjectRef> ManagedObjectContext::objectsThatMayName(const TemporaryIDRenaming& renaming) const
{
    // Only the partners of the renamed objects name them when every relationship that can point
    // at them has an inverse; that keeps obtaining ids one object at a time from walking every
    // object registered here (quadratic over a long run of inserts).
    // When most registered objects are renamed, walking all of them is cheaper than finding the
    // partners of each (a large save walks its change lists instead, see walksChangedObjects).
    if (renaming.size() * 2 >= m_objects.size())
        return m_objects.values();
    QList<ManagedObjectRef> renamed;
    for (const TemporaryIDRenaming::Renamed& renamedID : renaming.inOrder()) {
        const ManagedObjectRef object = m_objects.value(renamedID.to);
        if (!object || entityHasInverselessReferrers(object->entity()))
            return m_objects.values();
        renamed.append(object);
    }
    QSet<ManagedObject*> seen;
    QList<ManagedObjectRef> candidates;
    const auto add = [&](const ManagedObjectID& id) {
        const ManagedObjectID* newID = renaming.find(id);
        const ManagedObjectRef partner = m_objects.value(newID ? *newID : id);
        if (partner && !seen.contains(partner.get())) {
            seen.insert(partner.get());
            candidates.append(partner);
        }
    };
    const int idType = qMetaTypeId<ManagedObjectID>();
    for (const ManagedObjectRef& object : renamed) {
        add(object->m_id);
        for (const QVariant& value : object->m_values)
            if (value.typeId() == idType)
                add(value.value<ManagedObjectID>());
        for (const auto& set : object->m_toMany)
            if (set)
                for (const ManagedObjectID& id : *set)
                    add(id);
    }
    return candidates;
}

namespace {
// The members of a to-many set under their new ids. One walk of the set (a small set's table is
// mostly empty buckets to step over) finds the renamed ones.
void renameMembers(QSet<ManagedObjectID>& set, const TemporaryIDRenaming& renaming)
{
    // A small set (a transaction's line items) keeps its table: the renamed members are taken
    // out and put back under their new ids, where a set built anew allocated three blocks and
    // freed the old three, for each new transaction of a large save.
    constexpr qsizetype kRenamedInPlace = 16;
    if (set.size() <= kRenamedInPlace) {
        QVarLengthArray<TemporaryIDRenaming::Renamed, kRenamedInPlace> renamed;
        for (const ManagedObjectID& id : std::as_const(set))
            if (const ManagedObjectID* newID = renaming.find(id))
                renamed.append({id, *newID});
        for (const TemporaryIDRenaming::Renamed& member : std::as_const(renamed))
            set.remove(member.from);
        for (const TemporaryIDRenaming::Renamed& member : std::as_const(renamed))
            set.insert(member.to);
        return;
    }
    QVarLengthArray<ManagedObjectID, 16> members;
    members.reserve(set.size());
    bool anyRenamed = false;
    for (const ManagedObjectID& id : std::as_const(set)) {
        const ManagedObjectID* newID = renaming.find(id);
        anyRenamed = anyRenamed || newID;
        members.append(newID ? *newID : id);
    }
    if (!anyRenamed)
        return;
    // A large one is built anew: erasing and inserting in place is slow for the large sets of an
    // account whose new line items were all renamed.
    QSet<ManagedObjectID> rebuilt;
    rebuilt.reserve(members.size());
    for (const ManagedObjectID& id : std::as_const(members))
        rebuilt.insert(id);
    set = std::move(rebuilt);
}
} // namespace

void ManagedObjectContext::rekey(const TemporaryIDRenaming& renaming)
{
    if (renaming.isEmpty())
        return;
    // A large save walks its change lists as they stand, without taking a reference to each
    // object (every one an atomic write to memory far apart).
    const bool walks = walksChangedObjects(renaming);
    if (!walks)
        m_objects.rename(renaming);
    dropValueIndexes(/*toOnesOnly*/ true); // they file objects by the ids their to-ones name
    if (m_undoManager) {
        // With no step left anywhere no record names an old id any more.
        const UndoManager& manager = *m_undoManager;
        if (!manager.canUndo() && !manager.canRedo() && manager.groupingLevel() == 0 && !manager.isUndoing() && !manager.isRedoing())
            m_renamedIDs.clear();
        for (const TemporaryIDRenaming::Renamed& renamed : renaming.inOrder())
            m_renamedIDs.insert(renamed.from, renamed.to);
    }
    // Relationships of objects here that name an old id now name the new one (one pass). Only
    // temporary ids are renamed (obtaining ids, a save, assigning a store), so the permanent ids
    // new objects name (their accounts, currencies, types) need no look-up. Only to-one values
    // and values of arbitrary type can hold an id: the other attributes hold their own type.
    const auto renamed = [&](const ManagedObjectID& id) { return renaming.find(id); };
    const int idType = qMetaTypeId<ManagedObjectID>();
    const auto rewrite = [&](ManagedObject* other) {
        for (const PropertySlot& slot : other->m_entity->propertySlots()) {
            if (slot.kind == PropertySlot::Kind::ToMany) {
                if (auto& set = other->m_toMany[size_t(slot.toManyIndex)])
                    renameMembers(*set, renaming);
                continue;
            }
            if (slot.kind == PropertySlot::Kind::Attribute && slot.attribute->type() != AttributeType::Transformable)
                continue;
            if (size_t(slot.valueIndex) >= other->m_values.size()) // a fault holds no values
                continue;
            QVariant& value = other->m_values[size_t(slot.valueIndex)];
            if (value.typeId() == idType)
                if (const ManagedObjectID* newID = renamed(*static_cast<const ManagedObjectID*>(value.constData())))
                    value = QVariant::fromValue(*newID);
        }
        if (other->m_committed)
            for (PendingMembers& members : other->m_committed->pendingToMany)
                for (QSet<ManagedObjectID>* ids : {&members.added, &members.removed}) {
                    if (std::none_of(ids->cbegin(), ids->cend(), [&](const ManagedObjectID& id) { return renamed(id) != nullptr; }))
                        continue;
                    QSet<ManagedObjectID> rebuilt;
                    rebuilt.reserve(ids->size());
                    for (const ManagedObjectID& id : std::as_const(*ids)) {
                        const ManagedObjectID* newID = renamed(id);
                        rebuilt.insert(newID ? *newID : id);
                    }
                    *ids = std::move(rebuilt);
                }
    };
    if (walks) {
        // Every object renamed here is new, so it is in the inserted list (and with it every
        // object that can name one): each takes its new id in the list's order, near the
        // rewriting of its references, and the registry then moves its entries over without
        // visiting the objects again.
        qsizetype objectsRenamed = 0;
        for (const ChangedObjects* list : {&m_inserted, &m_updated, &m_deleted})
            visitPrefetchingAhead(*list, [&](const ManagedObjectRef& other) {
                if (const ManagedObjectID* newID = renamed(other->m_id)) {
                    other->m_id = *newID;
                    ++objectsRenamed;
                }
                rewrite(other.get());
            });
        m_objects.renameEntries(renaming, objectsRenamed);
        return;
    }
    for (const ManagedObjectRef& other : objectsThatMayName(renaming))
        rewrite(other.get());
}

// ---- Changes ----

bool ManagedObjectContext::hasChanges() const
{
    bool changed = false;
    onQueue([&] {
        if (!m_inserted.isEmpty() || !m_deleted.isEmpty()) {
            changed = true;
            return;
        }
        for (const ManagedObjectRef& object : m_updated)
            if (object->isUpdated()) {
                changed = true;
                return;
            }
    });
    return changed;
}

QList<ManagedObjectRef> ManagedObjectContext::insertedObjects() const
{
    checkQueue("insertedObjects");
    return m_inserted;
}
QList<ManagedObjectRef> ManagedObjectContext::deletedObjects() const
{
    checkQueue("deletedObjects");
    return m_deleted;
}

QList<ManagedObjectRef> ManagedObjectContext::updatedObjects() const
{
    checkQueue("updatedObjects");
    QList<ManagedObjectRef> updated;
    for (const ManagedObjectRef& object : m_updated)
        if (object->isUpdated())
            updated.append(object);
    return updated;
}

QList<ManagedObjectRef> ManagedObjectContext::registeredObjects() const
{
    checkQueue("registeredObjects");
    return m_objects.values();
}

void ManagedObjectContext::processPendingChanges()
{
    onQueue([&] {
        closeUndoGroup();
        if (m_pending.isEmpty())
            return;
        ContextNotification notification = std::move(m_pending);
        m_pending = {};
        clearPendingMarks();
        notification.name = NSManagedObjectContextObjectsDidChangeNotification;
        notification.context = this;
        post(notification);
    });
}

void ManagedObjectContext::forgetObject(const ManagedObjectRef& object)
{
    m_objects.remove(object->m_id);
    m_inserted.removeOne(object);
    m_updated.removeOne(object);
    m_deleted.removeOne(object);
    object->m_contextPointer = nullptr;
}

void ManagedObjectContext::turnIntoFault(ManagedObject& object)
{
    object.willTurnIntoFault();
    object.m_values = {};
    for (auto& set : object.m_toMany)
        set.reset();
    object.m_committed.reset();
    object.m_updated = false;
    object.m_deleted = false;
    object.m_fault = true;
    object.didTurnIntoFault();
}

void ManagedObjectContext::rollback()
{
    onQueue([&] {
        dropUndoSteps();
        ContextNotification notification;
        for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_inserted)) {
            forgetObject(object);
            notification.invalidated.append(object);
        }
        QSet<ManagedObject*> restored;
        const auto restore = [&](const ManagedObjectRef& object) {
            if (restored.contains(object.get()) || !m_objects.contains(object->m_id))
                return;
            restored.insert(object.get());
            if (object->m_committed) {
                object->m_values = object->m_committed->values;
                object->m_toMany = object->m_committed->toMany;
                object->m_committed.reset();
            }
            object->m_updated = false;
            object->m_deleted = false;
            object->awakeFromSnapshotEvents(SnapshotEventRollback);
            notification.refreshed.append(object);
        };
        for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_updated))
            restore(object);
        for (const ManagedObjectRef& object : QList<ManagedObjectRef>(m_deleted))
            restore(object);
        m_inserted.clear();
        m_updated.clear();
        m_deleted.clear();
        clearUniqueIDIndex();
        m_pending = {};
        clearPendingMarks();
        notification.name = NSManagedObjectContextObjectsDidChangeNotification;
        notification.context = this;
        if (!notification.isEmpty())
            post(notification);
    });
}

void ManagedObjectContext::reset()
{
    onQueue([&] {
        dropUndoSteps();
        for (const ManagedObjectRef& object : m_objects.values())
            object->m_contextPointer = nullptr;
        m_objects.clear();
        m_inserted.clear();
        m_updated.clear();
        m_deleted.clear();
        clearUniqueIDIndex();
        m_pending = {};
        clearPendingMarks();
        ContextNotification notification;
        notification.name = NSManagedObjectContextObjectsDidChangeNotification;
        notification.context = this;
        notification.invalidatedAll = true;
        post(notification);
    });
}

void ManagedObjectContext::refreshObject(const ManagedObjectRef& object, bool mergeChanges)
{
    checkQueue("refreshObject");
    if (!object || object->m_contextPointer != this || object->m_inserted)
        return;
    if (!mergeChanges || !object->hasChanges()) {
        m_updated.removeOne(object);
        m_deleted.removeOne(object);
        turnIntoFault(*object);
    } else {
        mergeSavedChanges({object->m_id}, {});
        return;
    }
    ContextNotification notification;
    notification.name = NSManagedObjectContextObjectsDidChangeNotification;
    notification.context = this;
    notification.refreshed.append(object);
    post(notification);
}

// ---- Notices ----

int ManagedObjectContext::addObserver(const QString& notificationName, ContextObserver observer)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.insert(m_nextObserverToken, {notificationName, std::move(observer)});
    return m_nextObserverToken++;
}

void ManagedObjectContext::removeObserver(int token)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.remove(token);
}

void ManagedObjectContext::post(const ContextNotification& notification)
{
    QList<ContextObserver> observers;
    {
        std::lock_guard lock(m_observerMutex);
        for (auto it = m_observers.cbegin(); it != m_observers.cend(); ++it)
            if (it->first == notification.name)
                observers.append(it->second);
    }
    for (const ContextObserver& observer : std::as_const(observers))
        observer(notification);
    if (m_postsToNotificationCenter)
        NotificationCenter::defaultCenter().post(Notification(notification.name, this, notification.userInfo()));
}

} // namespace orv
