#include "platform/store/RegisteredObjectTable.h"

namespace orv {

size_t RegisteredObjectTable::placeOfEntry(quint32 entry) const
{
    size_t at = placeOf(m_entries[entry].id);
    while (m_places[at] != entry)
        at = (at + 1) & m_mask;
    return at;
}

std::weak_ptr<ManagedObject> RegisteredObjectTable::take(const ManagedObjectID& id)
{
    const quint32 entry = placeHolding(id);
    if (entry == kEmpty)
        return {};
    // The place empties; the places after it in its run move back where their probe from their
    // own place would stop at the hole (so no lookup meets an empty place before its entry).
    size_t hole = placeOfEntry(entry);
    m_places[hole] = kEmpty;
    for (size_t at = (hole + 1) & m_mask; m_places[at] != kEmpty; at = (at + 1) & m_mask) {
        const size_t home = placeOf(m_entries[m_places[at]].id);
        if (((at - home) & m_mask) >= ((at - hole) & m_mask)) {
            m_places[hole] = m_places[at];
            m_places[at] = kEmpty;
            hole = at;
        }
    }
    std::weak_ptr<ManagedObject> taken = std::move(m_entries[entry].object);
    const quint32 last = quint32(m_entries.size() - 1);
    if (entry != last) {
        m_places[placeOfEntry(last)] = entry;
        m_entries[entry] = std::move(m_entries[last]);
    }
    m_entries.pop_back();
    return taken;
}

void RegisteredObjectTable::reserve(size_t count)
{
    if (placesFor(count) > m_places.size())
        reindex(placesFor(count));
    m_entries.reserve(count);
}

void RegisteredObjectTable::clear()
{
    m_entries = {};
    m_places = {};
    m_mask = 0;
}

void RegisteredObjectTable::reindex(size_t places)
{
    m_places.assign(places, kEmpty);
    m_mask = places - 1;
    for (quint32 entry = 0; entry < quint32(m_entries.size()); ++entry) {
        size_t at = placeOf(m_entries[entry].id);
        while (m_places[at] != kEmpty)
            at = (at + 1) & m_mask;
        m_places[at] = entry;
    }
}

} // namespace orv
