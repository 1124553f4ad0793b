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
    url.setPath(QStringLiteral("/%1/%2%3")
                    .arg(m_entity->name(), isTemporaryID() ? QStringLiteral("t") : QStringLiteral("p"))
                    .arg(isTemporaryID() ? -m_key : m_key));
    return url;
}

bool ManagedObjectID::sharesTableWith(const ManagedObjectID& other) const
{
    return m_entity && other.m_entity && m_entity->rootEntity() == other.m_entity->rootEntity();
}

} // namespace orv
