/*
 * Turns the state of a sync run into a keyed archive and back, and keeps per-type collections of
 * rejected deletions and of records awaiting post-processing. Encoding and decoding share one set
 * of key names: encodeWithCoder leaves out optional fields that hold nothing, and
 * stateFromArchivedData rebuilds the object through StateFieldReader, which checks the kind of the
 * objects it reads. A wrong value marks the unarchiver as failed, and the finished state is handed
 * out only after that mark has been checked. The type, token and entity types given at
 * construction stay fixed beside the fields that change, and checkSyncStateMatch compares against
 * those.
 */
#include "SyncServices/Engine/ORVCSyncEngineState.h"

#include "platform/KeyValueCoding.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>

namespace {

// Both directions use these strings, so they are part of the stored format. Changing one makes an
// earlier archive look as if the field had never been written: StateFieldReader takes a missing
// key as absent or empty, not as an error, and the resumed run would silently lose that value.
const QString stateKeyInitialSyncType = QStringLiteral("initialSyncType");
const QString stateKeyInitialSyncToken = QStringLiteral("initialSyncToken");
const QString stateKeyEntityTypes = QStringLiteral("entityTypes");
const QString stateKeySyncType = QStringLiteral("syncType");
const QString stateKeySyncStage = QStringLiteral("syncStage");
const QString stateKeyCypherKey = QStringLiteral("cypherKey");
const QString stateKeyCurrentSyncToken = QStringLiteral("currentSyncToken");
const QString stateKeyLastType = QStringLiteral("lastProccessedCatalogEntityType");
const QString stateKeyLastID = QStringLiteral("lastProccessedCatalogEntityID");
const QString stateKeyCorrupt = QStringLiteral("corruptServiceEntities");
const QString stateKeyLocalToDelete = QStringLiteral("localEntitiesToDelete");
const QString stateKeyPushType = QStringLiteral("currentEtityTypeForPush");
const QString stateKeyPushAdd = QStringLiteral("currentEtityIDsForPushAdd");
const QString stateKeyPushModify = QStringLiteral("currentEtityIDsForPushModify");
const QString stateKeyPushDelete = QStringLiteral("currentEtityIDsForPushDelete");
const QString stateKeyPullCount = QStringLiteral("entitiesToPullCount");
const QString stateKeyPullIndex = QStringLiteral("entitiesToPullLastIndex");
const QString stateKeyProcessIndex = QStringLiteral("entitiesToProcessLastIndex");
const QString stateKeyPushCount = QStringLiteral("entitiesToPushCount");
const QString stateKeyPushIndex = QStringLiteral("entitiesToPushLastIndex");
const QString stateKeyRejected = QStringLiteral("deleteRejectedEntityIDs");
const QString stateKeyPostProcess = QStringLiteral("postProcessEntityData");
const QString stateKeyPushListsInFile = QStringLiteral("pushListsInFile");
const QString stateKeyRemainingAdd = QStringLiteral("remainingPushAdd");
const QString stateKeyRemainingModify = QStringLiteral("remainingPushModify");
const QString stateKeyRemainingDelete = QStringLiteral("remainingPushDelete");

// Archive class names for the allow-lists passed to decodeObjectOfClasses. A container needs its
// elements' classes listed too, so an array of strings is read with both NSArray and NSString.
const QString classString = QStringLiteral("NSString");
const QString classData = QStringLiteral("NSData");
const QString classNumber = QStringLiteral("NSNumber");
const QString classArray = QStringLiteral("NSArray");
const QString classSet = QStringLiteral("NSSet");
const QString classDictionary = QStringLiteral("NSDictionary");
const QString classServiceEntity = QStringLiteral("ORVCSyncServiceEntity");

QVariantList stateVariantList(const QStringList& strings)
{
    QVariantList list;
    list.reserve(strings.size());
    for (const QString& string : strings)
        list.append(string);
    return list;
}

// Sorting matters because the iteration order of a QSet is not stable between runs; sorted, equal
// sets give the same lists. The KeyedArchiveSet wrapper sets these lists apart from ordinary
// arrays, matching the NSSet that idSets allows when reading.
QVariant stateArchivedIDSets(const ORVCSyncEngineState::IDSets& sets)
{
    QVariantMap map;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it)
        map.insert(it.key(), QVariant::fromValue(orv::KeyedArchiveSet{stateVariantList(orvcSyncSortedIDs(it.value()))}));
    return map;
}

// Reads the state's fields one by one; the first value of the wrong kind stops the decoding.
class StateFieldReader {
public:
    explicit StateFieldReader(orv::KeyedUnarchiver& coder) : m_coder(coder) {}

    // An empty result can mean a missing key or a value of the wrong kind; only the failure
    // recorded in the coder tells them apart. The caller may go on reading, but must check
    // hasFailed before using what it got. The other readers follow the same rule.
    std::optional<QString> string(const QString& key)
    {
        const QVariant value = m_coder.decodeObjectOfClasses(key, {classString});
        if (!value.isValid())
            return std::nullopt;
        if (value.typeId() != QMetaType::QString)
            return fail(key), std::nullopt;
        return value.toString();
    }
    std::optional<QByteArray> data(const QString& key)
    {
        const QVariant value = m_coder.decodeObjectOfClasses(key, {classData});
        if (!value.isValid())
            return std::nullopt;
        if (value.typeId() != QMetaType::QByteArray)
            return fail(key), std::nullopt;
        return value.toByteArray();
    }
    // Takes a signed value from 0 up, or an unsigned one: a stored 5 comes back as 5, while -1 or
    // a value held as a double fails the decoding. Without the sign check, -1 would turn into the
    // largest quint64 and pass for a huge index.
    std::optional<quint64> count(const QString& key)
    {
        const QVariant value = m_coder.decodeObjectOfClasses(key, {classNumber});
        if (!value.isValid())
            return std::nullopt;
        if (value.typeId() == QMetaType::LongLong && value.toLongLong() >= 0)
            return quint64(value.toLongLong());
        if (value.typeId() == QMetaType::ULongLong)
            return value.toULongLong();
        return fail(key), std::nullopt;
    }
    // A missing key gives an empty list and no failure, so the push lists of a state that keeps
    // them in a file decode as empty.
    QStringList strings(const QString& key) { return stringsOf(m_coder.decodeObjectOfClasses(key, {classArray, classString}), key); }
    std::optional<ORVCSyncEngineState::IDSets> idSets(const QString& key)
    {
        const QVariant value = m_coder.decodeObjectOfClasses(key, {classDictionary, classSet, classString});
        if (!value.isValid())
            return std::nullopt;
        if (value.typeId() != QMetaType::QVariantMap)
            return fail(key), std::nullopt;
        ORVCSyncEngineState::IDSets sets;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // A decoded set is expected as a plain QVariantList, like an array, so one helper
            // serves both. After a bad entry the loop still finishes, and the recorded failure
            // discards the whole state later.
            const QStringList ids = stringsOf(it.value(), key);
            sets.insert(it.key(), QSet<QString>(ids.cbegin(), ids.cend()));
        }
        return sets;
    }
    std::optional<QMap<QString, QList<QByteArray>>> dataLists(const QString& key)
    {
        const QVariant value = m_coder.decodeObjectOfClasses(key, {classDictionary, classArray, classData});
        if (!value.isValid())
            return std::nullopt;
        if (value.typeId() != QMetaType::QVariantMap)
            return fail(key), std::nullopt;
        QMap<QString, QList<QByteArray>> lists;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.value().typeId() != QMetaType::QVariantList)
                return fail(key), std::nullopt;
            QList<QByteArray>& list = lists[it.key()];
            for (const QVariant& element : it.value().toList()) {
                if (element.typeId() != QMetaType::QByteArray)
                    return fail(key), std::nullopt;
                list.append(element.toByteArray());
            }
        }
        return lists;
    }
    QList<ORVCSyncServiceEntityRef> serviceEntities(const QString& key)
    {
        QList<ORVCSyncServiceEntityRef> entities;
        const QVariant value = m_coder.decodeObjectOfClasses(key, {classArray, classServiceEntity});
        if (!value.isValid())
            return entities;
        if (value.typeId() != QMetaType::QVariantList)
            return fail(key), entities;
        for (const QVariant& element : value.toList()) {
            auto entity = std::dynamic_pointer_cast<ORVCSyncServiceEntity>(orv::objectFromVariant(element));
            if (!entity)
                return fail(key), QList<ORVCSyncServiceEntityRef>();
            entities.append(entity);
        }
        return entities;
    }

private:
    QStringList stringsOf(const QVariant& value, const QString& key)
    {
        QStringList strings;
        if (!value.isValid())
            return strings;
        if (value.typeId() != QMetaType::QVariantList)
            return fail(key), strings;
        for (const QVariant& element : value.toList()) {
            if (element.typeId() != QMetaType::QString)
                return fail(key), QStringList();
            strings.append(element.toString());
        }
        return strings;
    }
    void fail(const QString& key) { m_coder.failWithError(QStringLiteral("Unexpected value under \"%1\"").arg(key)); }

    orv::KeyedUnarchiver& m_coder;
};

} // namespace

QStringList orvcSyncSortedIDs(const QSet<QString>& ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Inside the initialiser list the argument hides the member of the same name, so both syncType and
// m_initialSyncType start from the argument. Afterwards syncType may change, while the initial
// value has no setter.
ORVCSyncEngineState::ORVCSyncEngineState(qint64 syncType, const std::optional<QByteArray>& token, const QStringList& entityTypes)
    : syncType(syncType), m_initialSyncType(syncType), m_initialSyncToken(token), m_entityTypes(entityTypes)
{
}

// Compares with the values given at construction, not with syncType or currentSyncToken, which may
// have moved on during the run. A state made with type 100 whose syncType has since become 0 still
// matches a run asking for type 100.
bool ORVCSyncEngineState::checkSyncStateMatch(qint64 type, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken) const
{
    return type == m_initialSyncType && syncToken == m_initialSyncToken && entityTypes == m_entityTypes;
}

void ORVCSyncEngineState::addDeleteRejectedEntityIDs(const QStringList& entityIDs, const QString& type)
{
    // An empty list must not create the map or an entry, since an existing map is written to the
    // archive even when it is empty.
    if (entityIDs.isEmpty())
        return;
    if (!deleteRejectedEntityIDs)
        deleteRejectedEntityIDs.emplace();
    QSet<QString>& set = (*deleteRejectedEntityIDs)[type];
    for (const QString& entityID : entityIDs)
        set.insert(entityID);
}

QStringList ORVCSyncEngineState::deleteRejectedEntityIDsOfType(const QString& type) const
{
    if (!deleteRejectedEntityIDs)
        return {};
    return orvcSyncSortedIDs(deleteRejectedEntityIDs->value(type));
}

// Only the entry goes; the map stays present, so a state whose last type was removed is archived
// with an empty map rather than none.
void ORVCSyncEngineState::removeDeleteRejectedEntityIDsOfType(const QString& type)
{
    if (deleteRejectedEntityIDs)
        deleteRejectedEntityIDs->remove(type);
}

void ORVCSyncEngineState::addPostProcessEntities(const QList<QByteArray>& records, const QString& type)
{
    // Since empty batches are turned away, an entry made here holds at least one record. Repeated
    // calls for a type append, keeping the order of arrival and any duplicates.
    if (type.isEmpty() || records.isEmpty())
        return;
    if (!postProcessEntityData)
        postProcessEntityData.emplace();
    (*postProcessEntityData)[type].append(records);
}

std::optional<QList<QByteArray>> ORVCSyncEngineState::postProcessEntitiesOfType(const QString& type) const
{
    if (!postProcessEntityData || !postProcessEntityData->contains(type))
        return std::nullopt;
    return postProcessEntityData->value(type);
}

void ORVCSyncEngineState::removePostProcessEntitiesOfType(const QString& type)
{
    if (postProcessEntityData)
        postProcessEntityData->remove(type);
}

void ORVCSyncEngineState::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    // Absent fields get no key at all; on reading, the missing key becomes an empty optional
    // again. Writing a placeholder would lose the difference between nothing and an empty value.
    const auto encodeOptional = [&coder](const auto& value, const QString& key) {
        if (value)
            coder.encodeObject(QVariant::fromValue(*value), key);
    };
    coder.encodeInteger(m_initialSyncType, stateKeyInitialSyncType);
    encodeOptional(m_initialSyncToken, stateKeyInitialSyncToken);
    coder.encodeObject(stateVariantList(m_entityTypes), stateKeyEntityTypes);
    coder.encodeInteger(syncType, stateKeySyncType);
    coder.encodeInteger(syncStage, stateKeySyncStage);
    encodeOptional(cypherKey, stateKeyCypherKey);
    encodeOptional(currentSyncToken, stateKeyCurrentSyncToken);
    encodeOptional(lastProccessedCatalogEntityType, stateKeyLastType);
    encodeOptional(lastProccessedCatalogEntityID, stateKeyLastID);
    QVariantList corrupt;
    for (const ORVCSyncServiceEntityRef& entity : corruptServiceEntities)
        corrupt.append(orv::variantFromObject(entity));
    coder.encodeObject(corrupt, stateKeyCorrupt);
    if (localEntitiesToDelete)
        coder.encodeObject(stateArchivedIDSets(*localEntitiesToDelete), stateKeyLocalToDelete);
    encodeOptional(currentEtityTypeForPush, stateKeyPushType);
    // The two forms exclude each other. Example for the file form: a list of 500 IDs with 120
    // already taken from the front is archived as 380, meaning that the last 380 IDs of the stored
    // list are still to be pushed.
    if (pushListsInFile) {
        coder.encodeBool(true, stateKeyPushListsInFile);
        coder.encodeInteger(currentEtityIDsForPushAdd.size(), stateKeyRemainingAdd);
        coder.encodeInteger(currentEtityIDsForPushModify.size(), stateKeyRemainingModify);
        coder.encodeInteger(currentEtityIDsForPushDelete.size(), stateKeyRemainingDelete);
    } else {
        coder.encodeObject(stateVariantList(currentEtityIDsForPushAdd), stateKeyPushAdd);
        coder.encodeObject(stateVariantList(currentEtityIDsForPushModify), stateKeyPushModify);
        coder.encodeObject(stateVariantList(currentEtityIDsForPushDelete), stateKeyPushDelete);
    }
    const auto encodeCount = [&coder](const std::optional<quint64>& value, const QString& key) {
        if (value)
            coder.encodeObject(QVariant(qint64(*value)), key);
    };
    encodeCount(entitiesToPullCount, stateKeyPullCount);
    encodeCount(entitiesToPullLastIndex, stateKeyPullIndex);
    encodeCount(entitiesToProcessLastIndex, stateKeyProcessIndex);
    encodeCount(entitiesToPushCount, stateKeyPushCount);
    encodeCount(entitiesToPushLastIndex, stateKeyPushIndex);
    if (deleteRejectedEntityIDs)
        coder.encodeObject(stateArchivedIDSets(*deleteRejectedEntityIDs), stateKeyRejected);
    if (postProcessEntityData) {
        QVariantMap map;
        for (auto it = postProcessEntityData->cbegin(); it != postProcessEntityData->cend(); ++it) {
            QVariantList records;
            for (const QByteArray& record : it.value())
                records.append(record);
            map.insert(it.key(), records);
        }
        coder.encodeObject(map, stateKeyPostProcess);
    }
}

// Archives this object as the root, with encodeWithCoder supplying the fields. The shared pointer
// made from this has a deleter that does nothing, because the object belongs to the caller and
// must not be deleted when the archiver lets go.
QByteArray ORVCSyncEngineState::archivedData(orv::Error* error) const
{
    orv::KeyedArchiver archiver;
    // The archiver holds the root only while it writes; the state outlives it.
    const orv::CodingRef root(const_cast<ORVCSyncEngineState*>(this), [](orv::KeyedCoding*) {});
    archiver.encodeObject(QVariant::fromValue(root), orv::KeyedArchiver::RootKey);
    return archiver.encodedData(orv::PropertyListFormat::Binary, error);
}

ORVCSyncEngineStateRef ORVCSyncEngineState::stateFromArchivedData(const QByteArray& data, orv::Error* error)
{
    orv::KeyedUnarchiver unarchiver;
    ORVFSerializableObject::registerClassWithUnarchiver(unarchiver, classServiceEntity,
                                                        [] { return std::make_shared<ORVCSyncServiceEntity>(); });
    // The factory leaves its result here as well, because the decoded root only comes back as a
    // general CodingRef inside a QVariant. It is captured by reference, so it has to outlive the
    // call to decodeRootObject.
    std::shared_ptr<ORVCSyncEngineState> decoded;
    unarchiver.registerClass(ArchivedClassName, [&decoded](orv::KeyedUnarchiver& coder) -> QVariant {
        StateFieldReader read(coder);
        auto state = std::make_shared<ORVCSyncEngineState>(coder.decodeInteger(stateKeyInitialSyncType),
                                                           read.data(stateKeyInitialSyncToken), read.strings(stateKeyEntityTypes));
        // The constructor has already set syncType to the initial type, so the archived current
        // type has to be assigned after it.
        state->syncType = coder.decodeInteger(stateKeySyncType);
        state->syncStage = coder.decodeInteger(stateKeySyncStage);
        state->cypherKey = read.data(stateKeyCypherKey);
        state->currentSyncToken = read.data(stateKeyCurrentSyncToken);
        state->lastProccessedCatalogEntityType = read.string(stateKeyLastType);
        state->lastProccessedCatalogEntityID = read.string(stateKeyLastID);
        state->corruptServiceEntities = read.serviceEntities(stateKeyCorrupt);
        state->localEntitiesToDelete = read.idSets(stateKeyLocalToDelete);
        state->currentEtityTypeForPush = read.string(stateKeyPushType);
        state->currentEtityIDsForPushAdd = read.strings(stateKeyPushAdd);
        state->currentEtityIDsForPushModify = read.strings(stateKeyPushModify);
        state->currentEtityIDsForPushDelete = read.strings(stateKeyPushDelete);
        state->entitiesToPullCount = read.count(stateKeyPullCount);
        state->entitiesToPullLastIndex = read.count(stateKeyPullIndex);
        state->entitiesToProcessLastIndex = read.count(stateKeyProcessIndex);
        state->entitiesToPushCount = read.count(stateKeyPushCount);
        state->entitiesToPushLastIndex = read.count(stateKeyPushIndex);
        state->deleteRejectedEntityIDs = read.idSets(stateKeyRejected);
        state->postProcessEntityData = read.dataLists(stateKeyPostProcess);
        state->pushListsInFile = coder.decodeBool(stateKeyPushListsInFile);
        // In this form the archive holds no lists, and the counts tell how much of the file's
        // lists is left. They must be 0 or more, as -1 is kept for a state whose lists are not in
        // the file.
        if (state->pushListsInFile) {
            state->remainingPushAdd = coder.decodeInteger(stateKeyRemainingAdd);
            state->remainingPushModify = coder.decodeInteger(stateKeyRemainingModify);
            state->remainingPushDelete = coder.decodeInteger(stateKeyRemainingDelete);
            if (state->remainingPushAdd < 0 || state->remainingPushModify < 0 || state->remainingPushDelete < 0)
                coder.failWithError(QStringLiteral("Negative push count"));
        }
        // The single point where failures of the reads above take effect. The readers return empty
        // values after a failure, so without this check a half-read state would look usable.
        if (coder.hasFailed())
            return {};
        decoded = state;
        return QVariant::fromValue(orv::CodingRef(state));
    });
    const QVariant root = unarchiver.decodeRootObject(data, {ArchivedClassName}, error);
    // Both conditions count: decoded may be set although the unarchiver rejects the data
    // afterwards, and then root is invalid. The general corruption error is filled in only when
    // the unarchiver has not reported one itself.
    if (!root.isValid() || !decoded) {
        if (error && error->isNull())
            *error = orv::Error(orv::NSCocoaErrorDomain, orv::NSCoderReadCorruptError);
        return nullptr;
    }
    return decoded;
}
