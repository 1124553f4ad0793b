// The three-way merge of sync objects: base (last synchronised), remote (downloaded) and local
// (made from the document). Absent values carry no information; the null marker is a value.

#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Records/ORVCSyncObject.h"

#include <QSet>

#include <optional>

namespace {
// Whether merged objects are validated: merges started on the entity class validate every merged
// object, nested records included.
struct SyncMergeContext {
    bool validate = false;
};

ORVCSyncObjectRef syncMergeObjects(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local, bool prefer,
                                   orv::Error* error, const SyncMergeContext& context);
QVariant syncMergeProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                           const QVariant& local, bool prefer, orv::Error* error, const SyncMergeContext& context);

// Merges three values as a whole. The side that differs from the base wins: base 1, remote 1,
// local 2 gives 2. If both differ, as with base 1, remote 2, local 3, prefer decides: 2 when set,
// otherwise 3. An absent remote deletes nothing, so base 1, remote absent, local 1 gives 1, while
// a null marker from remote does replace an unchanged local value.
QVariant syncMergePlain(const QVariant& base, const QVariant& remote, const QVariant& local, bool prefer)
{
    const bool hasBase = base.isValid();
    const bool hasRemote = remote.isValid();
    const bool hasLocal = local.isValid();
    QVariant chosen;
    if (orvcIsEqualForSyncMerge(remote, local))
        chosen = local;
    else if (!hasBase)
        chosen = !hasRemote ? local : !hasLocal ? remote : (prefer ? remote : local);
    else if (orvcIsEqualForSyncMerge(base, local))
        chosen = hasRemote ? remote : local;
    else if (orvcIsEqualForSyncMerge(base, remote))
        chosen = hasLocal ? local : remote;
    else if (!hasRemote && !hasLocal)
        chosen = base;
    else if (!hasRemote)
        chosen = local;
    else
        chosen = prefer ? remote : local;
    return ORVCSyncValue::copy(chosen);
}

// The cast relies on the kind, so nothing but a collection description may report
// Kind::Collection. The pointer does not own its target.
const ORVCSyncCollectionDescription* syncMergeCollection(const ORVCSyncPropertyDescriptionRef& description)
{
    if (!description || description->kind() != ORVCSyncPropertyDescription::Kind::Collection)
        return nullptr;
    return static_cast<const ORVCSyncCollectionDescription*>(description.get());
}

// A collection that was null before had no elements to keep or remove. Treated as no base,
// everything found on either side counts as added; the null marker itself would fail the array and
// set tests in syncMergeProperty.
QVariant syncMergeBaseForCollection(const QVariant& base)
{
    return ORVCSyncValue::isNull(base) ? QVariant() : base;
}

// The result runs parallel to the elements: the key at position i belongs to the element at
// position i. The ordered merge depends on that when it uses one index for both lists.
QVariantList syncMergeKeys(const ORVCSyncCollectionDescription& collection, const QVariantList& elements)
{
    QVariantList keys;
    keys.reserve(elements.size());
    for (const QVariant& element : elements)
        keys.append(collection.mergeKeyForElement(element));
    return keys;
}

qsizetype syncMergeIndexOf(const QVariantList& keys, const QVariant& key)
{
    for (qsizetype index = 0; index < keys.size(); ++index) {
        if (orvcIsEqualForSyncMerge(keys.at(index), key))
            return index;
    }
    return -1;
}

// A missing list equals nothing, not even another missing list. With no base, both sides therefore
// count as changed and prefer decides.
bool syncMergeListsEqual(const std::optional<QVariantList>& a, const std::optional<QVariantList>& b)
{
    if (!a || !b)
        return false;
    return orvcIsEqualForSyncMerge(QVariant(*a), QVariant(*b));
}

// The ordered merge of arrays whose elements are merged one by one.
QVariant syncMergeOrderedArrays(const ORVCSyncCollectionDescription& collection, const QVariant& base, const QVariant& remote,
                                const QVariant& local, bool prefer, orv::Error* error, const SyncMergeContext& context)
{
    const ORVCSyncPropertyDescriptionRef element =
        collection.propertyDescriptionForItemName(ORVCSyncCollectionDescriptionElementDescriptionName);
    const QVariantList baseElements = base.isValid() ? base.toList() : QVariantList{};
    // An absent side borrows the elements of the other. Otherwise it would look like an empty
    // array, and with base [A, B], local [A, B] and no remote, both elements would be dropped as
    // removed remotely.
    const QVariantList remoteElements = remote.isValid() ? remote.toList() : (local.isValid() ? local.toList() : QVariantList{});
    const QVariantList localElements = local.isValid() ? local.toList() : remoteElements;
    const QVariantList baseKeys = syncMergeKeys(collection, baseElements);
    const QVariantList remoteKeys = syncMergeKeys(collection, remoteElements);
    const QVariantList localKeys = syncMergeKeys(collection, localElements);
    auto baseElementForKey = [&](const QVariant& key) {
        const qsizetype index = syncMergeIndexOf(baseKeys, key);
        return index >= 0 ? baseElements.at(index) : QVariant();
    };

    QVariantList output;
    ORVCSyncSet placedKeys;
    // An element without a merged value stops the whole merge: the enclosing function then returns
    // an absent value instead of a list with a gap. placedKeys lets both cursors skip what is
    // already in the output.
    auto place = [&](const QVariant& value, const QVariant& key) {
        if (!value.isValid())
            return false;
        output.append(value);
        placedKeys.insert(key);
        return true;
    };
    auto merge = [&](const QVariant& key, const QVariant& remoteElement, const QVariant& localElement) {
        return syncMergeProperty(element, baseElementForKey(key), remoteElement, localElement, prefer, error, context);
    };

    qsizetype li = 0;
    qsizetype ri = 0;
    // Walks both lists at once. With base [A, B, C], local [A, C, D] and remote [A, B, X, C]: A is
    // merged; B is gone locally but in the base, so it is dropped; X is new and copied; C matches
    // and is merged; D, left over locally, is added. The output is [A, X, C, D]. Each pass
    // advances a cursor or returns, so the loop ends.
    while (li < localElements.size() || ri < remoteElements.size()) {
        if (ri < remoteElements.size()) {
            const QVariant& rk = remoteKeys.at(ri);
            if (placedKeys.contains(rk)) {
                ++ri;
                continue;
            }
            if (li < localElements.size() && orvcIsEqualForSyncMerge(localKeys.at(li), rk)) {
                if (!place(merge(rk, remoteElements.at(ri), localElements.at(li)), rk))
                    return {};
                ++li;
                ++ri;
                continue;
            }
            const qsizetype p = syncMergeIndexOf(localKeys, rk);
            if (p < 0) {
                // Removed locally when the base had it; added remotely otherwise.
                if (syncMergeIndexOf(baseKeys, rk) < 0 && !place(ORVCSyncValue::copy(remoteElements.at(ri)), rk))
                    return {};
                ++ri;
                continue;
            }
            // Decides the order when an element was moved. With local [B, A] and remote [A, B], A
            // is placed first if prefer is set, because B still lies ahead in the remote list, and
            // the output is [A, B]. Without prefer the code falls through to the local element and
            // gives [B, A].
            const bool remoteOrderWins = prefer && li < localElements.size() && syncMergeIndexOf(remoteKeys, localKeys.at(li)) > ri;
            if (p < li || remoteOrderWins) {
                if (!place(merge(rk, remoteElements.at(ri), localElements.at(p)), rk))
                    return {};
                ++ri;
                continue;
            }
        }
        // li is within the list here. Once the local list is used up, a remote key is either
        // already placed, missing locally or found at p < li, and each of these ends the pass
        // above.
        const QVariant& lk = localKeys.at(li);
        if (placedKeys.contains(lk)) {
            ++li;
            continue;
        }
        const qsizetype q = syncMergeIndexOf(remoteKeys, lk);
        if (q < 0) {
            // Removed remotely when the base had it; added locally otherwise.
            if (syncMergeIndexOf(baseKeys, lk) < 0 && !place(ORVCSyncValue::copy(localElements.at(li)), lk))
                return {};
            ++li;
            continue;
        }
        // The element also lies further on in the remote list. It is merged now with its
        // counterpart at q, and the remote cursor skips it later through placedKeys.
        if (!place(merge(lk, remoteElements.at(q), localElements.at(li)), lk))
            return {};
        ++li;
    }
    return output;
}

// Chooses among three ways by policy. The array is merged as one value if the policy is atomic, or
// if AtomicMergeElements has no key path to match elements by. MergeElements interleaves both
// sides. Otherwise one side supplies the list of elements and their order, and only the contents
// of the elements are merged.
QVariant syncMergeArrays(const ORVCSyncCollectionDescription& collection, const QVariant& base, const QVariant& remote,
                         const QVariant& local, bool prefer, orv::Error* error, const SyncMergeContext& context)
{
    const qint32 policy = collection.mergePolicy();
    if (policy == ORVCSyncCollectionMergePolicyAtomic
        || (policy == ORVCSyncCollectionMergePolicyAtomicMergeElements && !collection.mergeKeyPath()))
        return syncMergePlain(base, remote, local, prefer);
    if (policy == ORVCSyncCollectionMergePolicyMergeElements)
        return syncMergeOrderedArrays(collection, base, remote, local, prefer, error, context);
    auto keysOf = [&](const QVariant& array) -> std::optional<QVariantList> {
        if (!array.isValid())
            return std::nullopt;
        return syncMergeKeys(collection, array.toList());
    };
    const std::optional<QVariantList> remoteKeys = keysOf(remote);
    const std::optional<QVariantList> localKeys = keysOf(local);
    const std::optional<QVariantList> baseKeys = keysOf(base);
    // Remote supplies the list if local has none, if local still has the base's keys, or if both
    // changed and prefer is set. With base keys [1, 2], local [1, 2] and remote [2, 1], remote is
    // chosen; with remote [1, 2] and local [1, 3], local is.
    const bool remoteChosen =
        remoteKeys && (!localKeys || syncMergeListsEqual(localKeys, baseKeys) || (!syncMergeListsEqual(remoteKeys, baseKeys) && prefer));
    const ORVCSyncPropertyDescriptionRef element =
        collection.propertyDescriptionForItemName(ORVCSyncCollectionDescriptionElementDescriptionName);
    QVariantList merged;
    for (const QVariant& key : (remoteChosen ? *remoteKeys : localKeys.value_or(QVariantList{}))) {
        // The side that supplied the list also wins conflicts inside its elements, hence
        // remoteChosen in place of prefer. An element found only on the other side is not in the
        // key list and so is left out.
        const QVariant value =
            syncMergeProperty(element, collection.elementWithMergeKeyValue(key, base), collection.elementWithMergeKeyValue(key, remote),
                              collection.elementWithMergeKeyValue(key, local), remoteChosen, error, context);
        if (!value.isValid())
            return {};
        merged.append(value);
    }
    return merged;
}

QVariant syncMergeSets(const ORVCSyncCollectionDescription& collection, const QVariant& base, const QVariant& remote, const QVariant& local,
                       bool prefer, orv::Error* error, const SyncMergeContext& context)
{
    const qint32 policy = collection.mergePolicy();
    if (policy == ORVCSyncCollectionMergePolicyAtomic
        || (policy == ORVCSyncCollectionMergePolicyAtomicMergeElements && !collection.mergeKeyPath()))
        return syncMergePlain(base, remote, local, prefer);
    auto keysOf = [&](const QVariant& set) -> std::optional<ORVCSyncSet> {
        if (!set.isValid())
            return std::nullopt;
        ORVCSyncSet keys;
        const ORVCSyncSet members = set.value<ORVCSyncSet>();
        for (const QVariant& member : members.members())
            keys.insert(collection.mergeKeyForElement(member));
        return keys;
    };
    QVariant remoteSet = remote;
    QVariant localSet = local;
    // As in the ordered array merge, an absent side takes the other's members; as an empty set it
    // would remove everything the base had.
    if (policy == ORVCSyncCollectionMergePolicyMergeElements) {
        if (!remoteSet.isValid())
            remoteSet = localSet;
        if (!localSet.isValid())
            localSet = remoteSet;
    }
    const std::optional<ORVCSyncSet> remoteKeys = keysOf(remoteSet);
    const std::optional<ORVCSyncSet> localKeys = keysOf(localSet);
    const std::optional<ORVCSyncSet> baseKeys = keysOf(base);
    ORVCSyncSet resultKeys;
    if (policy == ORVCSyncCollectionMergePolicyAtomicMergeElements) {
        auto equal = [](const std::optional<ORVCSyncSet>& a, const std::optional<ORVCSyncSet>& b) { return a && b && *a == *b; };
        const bool remoteChosen = remoteKeys && (!localKeys || equal(localKeys, baseKeys) || (!equal(remoteKeys, baseKeys) && prefer));
        const std::optional<ORVCSyncSet>& chosen = remoteChosen ? remoteKeys : localKeys;
        if (chosen)
            resultKeys = *chosen;
    } else {
        const ORVCSyncSet none;
        const ORVCSyncSet& l = localKeys ? *localKeys : none;
        const ORVCSyncSet& r = remoteKeys ? *remoteKeys : none;
        const ORVCSyncSet& b = baseKeys ? *baseKeys : none;
        // Kept by both sides, or added by either.
        for (const ORVCSyncSet* side : {&l, &r}) {
            // With base {a, b}, local {a, c} and remote {a, b, d}: a is in both; b is missing
            // locally but in the base, so it was removed; c and d are not in the base, so they
            // were added. The result is {a, c, d}.
            for (const QVariant& key : side->members()) {
                const bool keptByBoth = l.contains(key) && r.contains(key);
                if (keptByBoth || !b.contains(key))
                    resultKeys.insert(key);
            }
        }
    }
    const ORVCSyncPropertyDescriptionRef element =
        collection.propertyDescriptionForItemName(ORVCSyncCollectionDescriptionElementDescriptionName);
    ORVCSyncSet merged;
    for (const QVariant& key : resultKeys.members()) {
        // Looks the elements up in remoteSet and localSet, not in the arguments, so that the keys
        // of a borrowed side find their members.
        const QVariant value =
            syncMergeProperty(element, collection.elementWithMergeKeyValue(key, base), collection.elementWithMergeKeyValue(key, remoteSet),
                              collection.elementWithMergeKeyValue(key, localSet), prefer, error, context);
        if (!value.isValid())
            return {};
        merged.insert(value);
    }
    return QVariant::fromValue(merged);
}

bool syncMergeIsObjectOrNone(const QVariant& value)
{
    return !value.isValid() || ORVCSyncValue::isObject(value);
}

// Uses the finer merge only if the values fit the description; absent ones do. A mismatch, such as
// a null marker in remote or local, falls back to merging the value as a whole, and so does a
// missing description.
QVariant syncMergeProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                           const QVariant& local, bool prefer, orv::Error* error, const SyncMergeContext& context)
{
    if (description && description->kind() == ORVCSyncPropertyDescription::Kind::Record) {
        const QVariant effectiveBase = ORVCSyncValue::isNull(base) ? QVariant() : base;
        if (syncMergeIsObjectOrNone(effectiveBase) && syncMergeIsObjectOrNone(remote) && syncMergeIsObjectOrNone(local)) {
            const ORVCSyncObjectRef merged =
                syncMergeObjects(ORVCSyncValue::object(effectiveBase).get(), ORVCSyncValue::object(remote).get(),
                                 ORVCSyncValue::object(local).get(), prefer, error, context);
            return ORVCSyncValue::fromObject(merged);
        }
    }
    if (const ORVCSyncCollectionDescription* collection = syncMergeCollection(description)) {
        const QVariant effectiveBase = syncMergeBaseForCollection(base);
        auto isNoneOr = [](const QVariant& value, bool (*test)(const QVariant&)) { return !value.isValid() || test(value); };
        if (collection->type() == ORVCSyncCollectionTypeArray && isNoneOr(effectiveBase, &ORVCSyncValue::isArray)
            && isNoneOr(remote, &ORVCSyncValue::isArray) && isNoneOr(local, &ORVCSyncValue::isArray))
            return syncMergeArrays(*collection, effectiveBase, remote, local, prefer, error, context);
        if (collection->type() == ORVCSyncCollectionTypeSet && isNoneOr(effectiveBase, &ORVCSyncValue::isSet)
            && isNoneOr(remote, &ORVCSyncValue::isSet) && isNoneOr(local, &ORVCSyncValue::isSet))
            return syncMergeSets(*collection, effectiveBase, remote, local, prefer, error, context);
    }
    // Passes the original base, not effectiveBase, because here a null base must count. With base
    // and local both null and remote holding a record, local is unchanged and remote is taken;
    // without the base this would be a conflict left to prefer.
    return syncMergePlain(base, remote, local, prefer);
}

QVariant syncMergeStoredValue(const ORVCSyncObject* object, const QString& name)
{
    if (!object)
        return {};
    return object->data().value(name);
}

QVariant syncMergeOneProperty(const ORVCSyncPropertyDescriptionRef& description, const ORVCSyncObject* base, const ORVCSyncObject* remote,
                              const ORVCSyncObject* local, bool prefer, orv::Error* error, const SyncMergeContext& context)
{
    if (!description)
        return {};
    const QString& name = description->name();
    const QVariant baseValue = syncMergeStoredValue(base, name);
    const QVariant remoteValue = syncMergeStoredValue(remote, name);
    const QVariant localValue = syncMergeStoredValue(local, name);
    // Returning here guarantees that at least one object exists below: a valid value must have
    // come from one of them, so hookOwner cannot be null.
    if (!baseValue.isValid() && !remoteValue.isValid() && !localValue.isValid())
        return {};
    const ORVCSyncObject* hookOwner = local ? local : (base ? base : remote);
    // A hook of the class replaces the merge by description altogether. It gets the whole objects
    // rather than the three values, and its result is used as it is.
    if (const ORVCSyncMergeHook hook = hookOwner->syncClass().mergeHookForProperty(name))
        return hook(base, remote, local, prefer, error);
    return syncMergeProperty(description, baseValue, remoteValue, localValue, prefer, error, context);
}

// Null passes through, since there is nothing to validate. An object that fails validation is
// withheld and null returned in its place.
ORVCSyncObjectRef syncMergeValidated(const ORVCSyncObjectRef& merged, orv::Error* error, const SyncMergeContext& context)
{
    if (merged && context.validate && !merged->validateSelfForSync(error))
        return nullptr;
    return merged;
}

ORVCSyncObjectRef syncMergeObjects(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local, bool prefer,
                                   orv::Error* error, const SyncMergeContext& context)
{
    // Without a local object the remote one is copied whole and the base is not looked at. With
    // neither local nor remote, the result is null.
    if (!local)
        return syncMergeValidated(remote ? remote->copy() : nullptr, error, context);
    if (!base && !remote)
        return syncMergeValidated(local->copy(), error, context);
    const ORVCSyncObjectRef result = local->copyEmptyObjectForMerge();
    if (!result)
        return nullptr;
    // Names come from all three objects, so a property present in just one of them is visited too.
    // The order of a QSet is arbitrary, but each merge is given the three inputs and not the
    // values already put into the result.
    QSet<QString> names;
    for (const ORVCSyncObject* object : {base, remote, local}) {
        if (!object)
            continue;
        for (auto it = object->data().constBegin(); it != object->data().constEnd(); ++it)
            names.insert(it.key());
    }
    for (const QString& name : names) {
        const QVariant value = syncMergeOneProperty(result->descriptionForProperty(name), base, remote, local, prefer, error, context);
        // An absent result is not stored, which keeps it distinct from a property holding the null
        // marker.
        if (value.isValid())
            result->data().insert(name, value);
    }
    return syncMergeValidated(result, error, context);
}
} // namespace

QVariant ORVCSyncObject::mergedProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                                        const QVariant& local, bool preferRemoteValue, orv::Error* error)
{
    return syncMergeProperty(description, base, remote, local, preferRemoteValue, error, {});
}

// Unlike mergedProperty, this does not test the kind of the values, so for policies that merge
// elements remote and local have to be arrays or absent. A null base is allowed and counts as no
// base.
QVariant ORVCSyncObject::mergedArrayProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base,
                                             const QVariant& remote, const QVariant& local, bool preferRemoteValue, orv::Error* error)
{
    const ORVCSyncCollectionDescription* collection = syncMergeCollection(description);
    if (!collection)
        return syncMergePlain(base, remote, local, preferRemoteValue);
    return syncMergeArrays(*collection, syncMergeBaseForCollection(base), remote, local, preferRemoteValue, error, {});
}

// The same conditions as for mergedArrayProperty, with sets in place of arrays.
QVariant ORVCSyncObject::mergedSetProperty(const ORVCSyncPropertyDescriptionRef& description, const QVariant& base, const QVariant& remote,
                                           const QVariant& local, bool preferRemoteValue, orv::Error* error)
{
    const ORVCSyncCollectionDescription* collection = syncMergeCollection(description);
    if (!collection)
        return syncMergePlain(base, remote, local, preferRemoteValue);
    return syncMergeSets(*collection, syncMergeBaseForCollection(base), remote, local, preferRemoteValue, error, {});
}

QVariant ORVCSyncObject::mergedFieldFromBase(const QVariant& base, const QVariant& remote, const QVariant& local, bool preferRemoteValue,
                                             orv::Error*)
{
    return syncMergePlain(base, remote, local, preferRemoteValue);
}

// Returns true in every case; an absent result shows as an invalid QVariant in *value. The value
// pointer itself may be null.
bool ORVCSyncObject::getMergedValue(QVariant* value, const ORVCSyncPropertyDescriptionRef& description, const ORVCSyncObject* base,
                                    const ORVCSyncObject* remote, const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error)
{
    const QVariant merged = syncMergeOneProperty(description, base, remote, local, preferRemoteValue, error, {});
    if (value)
        *value = merged;
    return true;
}

// Leaves validation off, for the top object and for nested records alike.
ORVCSyncObjectRef ORVCSyncObject::syncObjectByMergingBase(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                          const ORVCSyncObject* local, bool preferRemoteValues, orv::Error* error)
{
    return syncMergeObjects(base, remote, local, preferRemoteValues, error, {});
}

ORVCSyncObjectRef ORVCSyncEntity::syncObjectByMergingBase(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                          const ORVCSyncObject* local, bool preferRemoteValues, orv::Error* error)
{
    // The context reaches nested records through syncMergeProperty, so they are validated before
    // the object that contains them.
    return syncMergeObjects(base, remote, local, preferRemoteValues, error, SyncMergeContext{.validate = true});
}
