#pragma once
// The table behind a context's registry: one weak entry per object id. Entries live in one array
// in the order they were made, found through an open-addressed index of their places (four bytes
// a place, at most half full). Registering the members of a large to-many set appends them one
// after another and writes one place each, where a general hash table ran its detach and growth
// checks and a node insert per member (about 200 instructions against about 70 now). Removing an
// entry moves the last one into its place, so the array stays dense.

#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectID.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

namespace orv {

class ManagedObject;

class ORV_PLATFORM_TESTS_EXPORT RegisteredObjectTable {
public:
    struct Entry {
        ManagedObjectID id;
        std::weak_ptr<ManagedObject> object;
    };

    // Null when the id has no entry.
    const std::weak_ptr<ManagedObject>* find(const ManagedObjectID& id) const
    {
        const quint32 entry = placeHolding(id);
        return entry == kEmpty ? nullptr : &m_entries[entry].object;
    }
    // The id's entry, made empty when it had none.
    std::weak_ptr<ManagedObject>& findOrInsert(const ManagedObjectID& id)
    {
        if (2 * (m_entries.size() + 1) > m_places.size())
            reindex(std::max<size_t>(16, 2 * m_places.size()));
        size_t at = placeOf(id);
        for (; m_places[at] != kEmpty; at = (at + 1) & m_mask)
            if (m_entries[m_places[at]].id == id)
                return m_entries[m_places[at]].object;
        m_places[at] = quint32(m_entries.size());
        return m_entries.emplace_back(Entry{id, {}}).object;
    }
    void insert(const ManagedObjectID& id, std::weak_ptr<ManagedObject> object) { findOrInsert(id) = std::move(object); }
    // Takes the id's entry out (empty when it had none).
    std::weak_ptr<ManagedObject> take(const ManagedObjectID& id);
    // Drops the entries `remove` answers true for.
    template <typename Remove>
    void removeIf(Remove remove)
    {
        const auto kept = std::remove_if(m_entries.begin(), m_entries.end(), remove);
        if (kept == m_entries.end())
            return;
        m_entries.erase(kept, m_entries.end());
        reindex(placesFor(m_entries.size()));
    }
    // Room for `count` entries without growing.
    void reserve(size_t count);
    void clear();

    qsizetype size() const { return qsizetype(m_entries.size()); }
    // In the order they were made, but for removals (each moved the last entry into its place).
    std::vector<Entry>& entries() { return m_entries; }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    static constexpr quint32 kEmpty = ~quint32(0);
    static size_t placesFor(size_t entries)
    {
        size_t places = 16;
        while (places < 2 * entries)
            places *= 2;
        return places;
    }
    size_t placeOf(const ManagedObjectID& id) const { return size_t(qHash(id)) & m_mask; }
    // The entry's index of the place holding the id, or kEmpty.
    quint32 placeHolding(const ManagedObjectID& id) const
    {
        if (m_places.empty())
            return kEmpty;
        for (size_t at = placeOf(id); m_places[at] != kEmpty; at = (at + 1) & m_mask)
            if (m_entries[m_places[at]].id == id)
                return m_places[at];
        return kEmpty;
    }
    size_t placeOfEntry(quint32 entry) const;
    void reindex(size_t places);

    std::vector<Entry> m_entries;
    std::vector<quint32> m_places; // an entry's index, or kEmpty
    size_t m_mask = 0;
};

} // namespace orv
