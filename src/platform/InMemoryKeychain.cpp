/*
 * Stores byte arrays in a map under account, service and access group, and answers the status
 * codes of a keychain. Each operation takes the mutex, returns a configured failure status before
 * it looks at the items, and only then reads or changes the map.
 */
#include "platform/InMemoryKeychain.h"

namespace orv {

// Only these three fields identify an item; a query that differs in returnData finds the same one.
InMemoryKeychain::ItemKey InMemoryKeychain::keyFor(const KeychainQuery& query)
{
    return {query.account, query.service, query.accessGroup};
}

KeychainStatus InMemoryKeychain::copyMatching(const KeychainQuery& query, QByteArray* data)
{
    QMutexLocker locker(&m_mutex);
    if (m_failureStatus != errSecSuccess)
        return m_failureStatus;
    const auto found = m_items.constFind(keyFor(query));
    if (found == m_items.constEnd())
        return errSecItemNotFound;
    // A match succeeds even if no data is wanted, so a query can just test for existence; `data`
    // is then left untouched.
    if (data && query.returnData)
        *data = found.value();
    return errSecSuccess;
}

KeychainStatus InMemoryKeychain::add(const KeychainQuery& query, const QByteArray& data)
{
    QMutexLocker locker(&m_mutex);
    if (m_failureStatus != errSecSuccess)
        return m_failureStatus;
    // Only null strings are refused here; an empty but non-null account or service passes.
    if (query.account.isNull() || query.service.isNull())
        return errSecParam;
    const ItemKey key = keyFor(query);
    if (m_items.contains(key))
        return errSecDuplicateItem;
    m_items.insert(key, data);
    return errSecSuccess;
}

KeychainStatus InMemoryKeychain::update(const KeychainQuery& query, const QByteArray& data)
{
    QMutexLocker locker(&m_mutex);
    if (m_failureStatus != errSecSuccess)
        return m_failureStatus;
    // Updating never creates an item; a missing one has to go through add.
    const auto found = m_items.find(keyFor(query));
    if (found == m_items.end())
        return errSecItemNotFound;
    found.value() = data;
    return errSecSuccess;
}

KeychainStatus InMemoryKeychain::remove(const KeychainQuery& query)
{
    QMutexLocker locker(&m_mutex);
    if (m_failureStatus != errSecSuccess)
        return m_failureStatus;
    return m_items.remove(keyFor(query)) > 0 ? errSecSuccess : errSecItemNotFound;
}

void InMemoryKeychain::setFailureStatus(KeychainStatus status)
{
    QMutexLocker locker(&m_mutex);
    m_failureStatus = status;
}

int InMemoryKeychain::itemCount() const
{
    QMutexLocker locker(&m_mutex);
    return static_cast<int>(m_items.size());
}

} // namespace orv
