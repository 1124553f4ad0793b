#pragma once
// Walks the members of a non-retaining collection as they were when the walk began.

#include <QList>

#include <memory>

template <typename T>
class ORVFNonretainingMutableCollectionEnumerator {
public:
    explicit ORVFNonretainingMutableCollectionEnumerator(QList<std::shared_ptr<T>> members) : m_members(std::move(members)) {}

    // The next member, or null at the end.
    std::shared_ptr<T> nextObject() { return m_position < m_members.size() ? m_members.at(m_position++) : nullptr; }
    // The members not yet enumerated.
    QList<std::shared_ptr<T>> allObjects()
    {
        QList<std::shared_ptr<T>> rest = m_members.mid(m_position);
        m_position = m_members.size();
        return rest;
    }

private:
    QList<std::shared_ptr<T>> m_members;
    qsizetype m_position = 0;
};
