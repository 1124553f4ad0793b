#include "platform/store/ManagedObjectID.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/StoreRegistry.h"

#include <atomic>

namespace orv {

ManagedObjectID ManagedObjectID::makeTemporary(const EntityDescription* entity)
{
    static std::atomic<qint64> next{1};
    ManagedObjectID id;
    id.m_entity = entity;
    id.m_key = -next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

ManagedObjectID ManagedObjectID::makePermanent(const EntityDescription* entity, quint32 storeNumber, qint64 primaryKey)
{
    ManagedObjectID id;
    id.m_entity = entity;
    id.m_store = storeNumber;
    id.m_key = primaryKey;
    return id;
}

ManagedObjectID ManagedObjectID::assignedToStore(quint32 storeNumber) const
{
    ManagedObjectID id = *this;
    if (isTemporaryID())
        id.m_store = storeNumber;
    return id;
}

QUrl ManagedObjectID::uriRepresentation() const
{
    if (isNull())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("x-orvstore"));
    url.setHost(isTemporaryID() ? QStringLiteral("temporary") : StoreRegistry::identifierForStoreNumber(m_store).toLower());
    url.setPath(QStringLiteral("/%1/%2%3").arg(m_entity->name(), isTemporaryID() ? QStringLiteral("t") : QStringLiteral("p"))
                    .arg(isTemporaryID() ? -m_key : m_key));
    return url;
}

bool ManagedObjectID::sharesTableWith(const ManagedObjectID& other) const
{
    return m_entity && other.m_entity && m_entity->rootEntity() == other.m_entity->rootEntity();
}

size_t qHash(const ManagedObjectID& id, size_t seed) noexcept
{
    // Every registry probe and set entry hashes an id. Keys are mostly consecutive: a multiply
    // by an odd constant spreads them over the low bits a table's bucket is taken from, and
    // the shift folds the high bits in (a few instructions instead of combining two hashes).
    const quint64 mixed = (quint64(id.m_key) ^ (quint64(id.m_store) << 40) ^ quint64(seed)) * 0x9E3779B97F4A7C15ULL;
    return size_t(mixed ^ (mixed >> 29));
}

} // namespace orv
