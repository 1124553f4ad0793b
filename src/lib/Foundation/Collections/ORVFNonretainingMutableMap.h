#pragma once
// A dictionary that does not keep its values alive: registries and caches whose values are
// owned elsewhere. An entry whose value died answers nothing and leaves the map by itself, so no
// dangling pointer can come out. Keys are held as values.
//
// Used by one thread at a time.

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

template <typename T, typename Key = QString>
class ORVFNonretainingMutableMap {
public:
    ORVFNonretainingMutableMap() = default;
    explicit ORVFNonretainingMutableMap(qsizetype capacity) { m_entries.reserve(capacity); }

    // The number of entries whose value lives.
    qsizetype count() const
    {
        purge();
        return m_entries.size();
    }
    // The value under the key, or null (also when it died).
    std::shared_ptr<T> objectForKey(const Key& key) const
    {
        const auto found = m_entries.constFind(key);
        return found == m_entries.constEnd() ? nullptr : found->lock();
    }
    // Stores a non-owning reference, replacing any earlier entry. A null value removes the key.
    void setObject(const std::shared_ptr<T>& object, const Key& key)
    {
        if (!object) {
            m_entries.remove(key);
            return;
        }
        m_entries.insert(key, object);
    }
    void removeObjectForKey(const Key& key) { m_entries.remove(key); }
    void removeAllObjects() { m_entries.clear(); }

    // The keys of living entries.
    QList<Key> allKeys() const
    {
        purge();
        return m_entries.keys();
    }

private:
    void purge() const
    {
        m_entries.removeIf([](typename QHash<Key, std::weak_ptr<T>>::iterator entry) { return entry.value().expired(); });
    }

    mutable QHash<Key, std::weak_ptr<T>> m_entries;
};
