// The document's store attributes: a cached view of "StoreAttributes.plist" over the defaults.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStorePaths.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "platform/PropertyList.h"

// Reads the file anew on each call. A stored key replaces the default of the same name, and a
// default the file lacks stays. With an empty source URL or an unreachable file the defaults come
// back alone.
QVariantMap ORVCAccountingDataStore::loadAttributes() const
{
    QVariantMap attributes = dataStoreAttributeDefaults();
    const QUrl source = dataStoreAttributesURLForPackageAtURL(packageInUse());
    if (!source.isEmpty() && ORVCPackageFiles::isReachable(orvcPath(source))) {
        const QVariantMap stored = readPropertyListAtURL(source).toMap();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            attributes.insert(it.key(), it.value());
    }
    return attributes;
}

QVariantMap ORVCAccountingDataStore::dataStoreAttributes()
{
    // The lock spans the lookup, the load and the store into the cache, so two first callers
    // cannot both load, and a value set meanwhile is not overwritten by an older one.
    std::lock_guard guard(m_mutex);
    if (const auto cached = m_fields.get(&Fields::dataStoreAttributes))
        return *cached;
    const QVariantMap loaded = loadAttributes();
    m_fields.set(&Fields::dataStoreAttributes, loaded);
    return loaded;
}

void ORVCAccountingDataStore::setDataStoreAttributes(const std::optional<QVariantMap>& attributes)
{
    std::lock_guard guard(m_mutex);
    m_fields.set(&Fields::dataStoreAttributes, attributes);
}

QVariantMap ORVCAccountingDataStore::storedAttributes()
{
    return dataStoreAttributes();
}

bool ORVCAccountingDataStore::normalizePropertyList(const QVariant& candidate, const QVariant& stored)
{
    if (!candidate.isValid() && !stored.isValid())
        return true;
    if (!candidate.isValid() || !stored.isValid())
        return false;
    // The stored side has already been through a property list, so the candidate makes the same
    // round trip before the comparison; otherwise a value whose type changes in the format would
    // look different. A candidate that cannot be serialized counts as different.
    const QByteArray data = orv::PropertyList::toData(candidate, orv::PropertyListFormat::Xml);
    if (data.isEmpty())
        return false;
    return orv::PropertyList::fromData(data) == stored;
}

bool ORVCAccountingDataStore::commitDataStoreAttributes(const std::optional<QVariantMap>& attributes, orv::Error* error)
{
    if (!isUnlocked(error))
        return false;
    if (readonly())
        return setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    const QUrl target = dataStoreAttributesURLForPackageAtURL(packageInUse());
    const QVariant current = readPropertyListAtURL(target);
    const QVariant candidate = attributes ? QVariant(*attributes) : QVariant();
    // Equal contents end the commit here without touching the file or the cache.
    if (normalizePropertyList(candidate, current))
        return true;
    if (!writePropertyList(candidate, target, error))
        return false;
    // The cache changes only after the write succeeded, so a failed commit leaves the earlier view
    // in place.
    setDataStoreAttributes(attributes);
    return true;
}

bool ORVCAccountingDataStore::migrateAttributes(const QVariantMap& sourceAttributes, const QUrl& attributesURL, orv::Error* error)
{
    QVariantMap migrated = sourceAttributes;
    const QVariantMap cache = dataStoreAttributes();
    QString uniqueId;
    // The first non-empty id wins, with the source ahead of the cache and the deprecated key ahead
    // of the current one in each. With "A" under the source's deprecated key and "B" under its
    // current key, the document keeps "A".
    for (const QVariant& candidate :
         {sourceAttributes.value(ORVCAccountingDeprecatedDataStoreUniqueIdKey),
          sourceAttributes.value(ORVCAccountingDataStoreAttributeUniqueIdKey), cache.value(ORVCAccountingDeprecatedDataStoreUniqueIdKey),
          cache.value(ORVCAccountingDataStoreAttributeUniqueIdKey)}) {
        if (candidate.isValid() && !candidate.toString().isEmpty()) {
            uniqueId = candidate.toString();
            break;
        }
    }
    for (auto it = cache.begin(); it != cache.end(); ++it)
        migrated.insert(it.key(), it.value());
    const QVariantMap defaults = dataStoreAttributeDefaults();
    // Later inserts win, so for a key present in all three the default beats the cache, and the
    // cache beats the source.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        migrated.insert(it.key(), it.value());
    migrated.remove(ORVCAccountingDeprecatedDataStoreUniqueIdKey);
    // Comes after the merge so that the chosen id overrides whatever the cache or the defaults put
    // under this key.
    if (!uniqueId.isEmpty())
        migrated.insert(ORVCAccountingDataStoreAttributeUniqueIdKey, uniqueId);
    const bool written = writePropertyList(migrated, attributesURL, error);
    // The cache is emptied even when the write failed; the next dataStoreAttributes() loads from
    // the package in use.
    setDataStoreAttributes(std::nullopt);
    return written;
}
