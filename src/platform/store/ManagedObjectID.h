#pragma once
// The identity of a managed object: its entity and a key, either temporary (made at insert,
// unique in the process) or permanent (the row key in a store). Object ids are plain values:
// they may be copied to and used from any thread, which is how objects are handed between
// contexts. A temporary id becomes permanent when the object is saved or when permanent ids
// are obtained for it; the object then carries the new id.

#include "platform/ORVPlatformExport.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QUrl>

namespace orv {

class EntityDescription;

class ORV_PLATFORM_EXPORT ManagedObjectID {
public:
    ManagedObjectID() = default;

    // A new temporary id for an object of the entity.
    static ManagedObjectID makeTemporary(const EntityDescription* entity);
    // The permanent id of a row of a store (store numbers come from the coordinator). Inline:
    // reads make one per row.
    static ManagedObjectID makePermanent(const EntityDescription* entity, quint32 storeNumber, qint64 primaryKey)
    {
        ManagedObjectID id;
        id.m_entity = entity;
        id.m_store = storeNumber;
        id.m_key = primaryKey;
        return id;
    }

    // A temporary id with the number of the store its object is assigned to (see
    // ManagedObjectContext::assignObjectToPersistentStore); 0 leaves the choice to the coordinator.
    ManagedObjectID assignedToStore(quint32 storeNumber) const;

    bool isNull() const { return m_entity == nullptr; }
    bool isTemporaryID() const { return m_key < 0; }
    const EntityDescription* entity() const { return m_entity; }
    // The store of a permanent id; for a temporary id the store it is assigned to, or 0.
    quint32 storeNumber() const { return m_store; }
    qint64 primaryKey() const { return m_key; }

    // "x-orvstore://<store uuid>/<Entity>/p<key>" (or "t<n>" for temporary ids).
    QUrl uriRepresentation() const;

    // Two ids are equal when they name the same row (or the same temporary object); entities of
    // one table share keys, so the root entity is what is compared.
    // Inline: registries compare ids at every probe of their hash tables.
    bool operator==(const ManagedObjectID& other) const
    {
        return m_key == other.m_key && m_store == other.m_store && (m_entity == other.m_entity || sharesTableWith(other));
    }
    bool operator!=(const ManagedObjectID& other) const { return !(*this == other); }

private:
    bool sharesTableWith(const ManagedObjectID& other) const; // same root entity

    const EntityDescription* m_entity = nullptr;
    qint64 m_key = 0;
    quint32 m_store = 0;
    friend ORV_PLATFORM_EXPORT size_t qHash(const ManagedObjectID& id, size_t seed) noexcept;
};

// Every registry probe and set entry hashes an id (inline: a call through the library's symbol
// table costs as much as the hash). Keys are mostly consecutive: a multiply by an odd constant
// spreads them over the low bits a table's bucket is taken from, and the shift folds the high
// bits in (a few instructions instead of combining two hashes).
inline size_t qHash(const ManagedObjectID& id, size_t seed = 0) noexcept
{
    const quint64 mixed = (quint64(id.m_key) ^ (quint64(id.m_store) << 40) ^ quint64(seed)) * 0x9E3779B97F4A7C15ULL;
    return size_t(mixed ^ (mixed >> 29));
}

} // namespace orv

Q_DECLARE_METATYPE(orv::ManagedObjectID)
