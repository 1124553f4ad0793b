#pragma once
// A set that holds its members without keeping them alive: lists of observers and registrations
// that must not own what they list. Membership is by identity (two equal but distinct objects are
// two members). A member that dies leaves the set by itself: its weak reference expires and it is
// neither counted nor enumerated again, so no dangling pointer can come out.
//
// Used by one thread at a time.

#include "Foundation/Collections/ORVFNonretainingMutableCollectionEnumerator.h"

#include <QList>

#include <memory>
#include <set>

template <typename T>
class ORVFNonretainingMutableCollection {
public:
    ORVFNonretainingMutableCollection() = default;
    // The capacity is a hint only; the set grows as needed.
    explicit ORVFNonretainingMutableCollection(qsizetype) {}

    void addObject(const std::shared_ptr<T>& object)
    {
        if (object)
            m_members.insert(std::weak_ptr<T>(object));
    }
    void removeObject(const std::shared_ptr<T>& object)
    {
        if (object)
            m_members.erase(std::weak_ptr<T>(object));
    }
    void removeAllObjects() { m_members.clear(); }

    // The number of living members.
    qsizetype count() const
    {
        purge();
        return qsizetype(m_members.size());
    }
    // The member that is the very same object, or null.
    std::shared_ptr<T> member(const std::shared_ptr<T>& object) const
    {
        if (!object)
            return nullptr;
        const auto found = m_members.find(std::weak_ptr<T>(object));
        return found == m_members.end() ? nullptr : found->lock();
    }
    bool containsObject(const std::shared_ptr<T>& object) const { return member(object) != nullptr; }

    // The living members, each kept alive by the returned list while the caller uses it.
    QList<std::shared_ptr<T>> allObjects() const
    {
        QList<std::shared_ptr<T>> members;
        members.reserve(qsizetype(m_members.size()));
        for (const std::weak_ptr<T>& reference : m_members) {
            if (std::shared_ptr<T> object = reference.lock())
                members.append(std::move(object));
        }
        return members;
    }
    ORVFNonretainingMutableCollectionEnumerator<T> objectEnumerator() const
    {
        return ORVFNonretainingMutableCollectionEnumerator<T>(allObjects());
    }

private:
    // Drops the references of members that died.
    void purge() const
    {
        for (auto it = m_members.begin(); it != m_members.end();)
            it = it->expired() ? m_members.erase(it) : std::next(it);
    }

    // Ordered by the object's shared control block: identity that stays valid after the object dies.
    mutable std::set<std::weak_ptr<T>, std::owner_less<std::weak_ptr<T>>> m_members;
};
