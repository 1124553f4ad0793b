/*
 * Places an entity in its inheritance tree and turns its own and inherited properties into slots
 * that say where each value sits in an object. resolveLayout() walks the chain from the root down,
 * numbers the slots, digests the layout and builds the table that lookups by name read.
 * bindClass() has to run after it, because it finds the class's keys through that table and keeps
 * pointers into the slots. Resolving the layout again makes those pointers invalid until
 * bindClass() has run once more.
 */
#include "platform/store/EntityDescription.h"

#include "platform/store/ManagedObjectClassRegistry.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

namespace orv {

const EntityDescription* EntityDescription::rootEntity() const
{
    const EntityDescription* entity = this;
    while (entity->m_superentity)
        entity = entity->m_superentity;
    return entity;
}

QList<const EntityDescription*> EntityDescription::selfAndDescendants() const
{
    QList<const EntityDescription*> result{this};
    // The list grows while it is walked, so the size is read afresh on each pass. The order is
    // level by level: a root with children 1 and 2, where 1 has child 3, gives root, 1, 2, 3.
    for (qsizetype i = 0; i < result.size(); ++i)
        result.append(result.at(i)->m_subentities);
    return result;
}

bool EntityDescription::isKindOfEntity(const EntityDescription* other) const
{
    for (const EntityDescription* entity = this; entity; entity = entity->m_superentity)
        if (entity == other)
            return true;
    return false;
}

namespace {
constexpr qsizetype kUnitsInNameKey = 8; // a name of up to this many units is its key whole

// Names with equal keys are equal when the key holds them whole; longer ones compare the units
// between their ends four at a time (the last word read may overlap units already compared).
bool entityDescriptionSameMiddle(const QString& slotName, QStringView name)
{
    const qsizetype size = name.size();
    if (size <= kUnitsInNameKey)
        return true;
    const char16_t* a = reinterpret_cast<const char16_t*>(slotName.constData());
    const char16_t* b = name.utf16();
    for (qsizetype at = 4; at < size - 4; at += 4) {
        // The last step is pulled back to stay before the tail. With 11 units the middle is units
        // 4 to 6, and the one word compared starts at min(4, 3) = 3 and covers 3 to 6.
        const qsizetype from = std::min(at, size - 8);
        quint64 x;
        quint64 y;
        std::memcpy(&x, a + from, sizeof(x));
        std::memcpy(&y, b + from, sizeof(y));
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

const PropertySlot* EntityDescription::slotNamed(const QString& name) const
{
    // Before the layout is resolved there is no table, and the mask below would wrap round to all
    // ones.
    if (m_slotTable.empty())
        return nullptr;
    const SlotNameKey key = slotNameKey(name);
    const size_t mask = m_slotTable.size() - 1;
    // The search ends at an empty place, which exists because the table is at most a quarter full.
    // Entries are not removed singly, so no gap can hide a later one.
    for (size_t i = slotNamePlace(key, m_slotTableShift);; i = (i + 1) & mask) {
        const SlotNameEntry& entry = m_slotTable[i];
        if (entry.slot < 0)
            return nullptr;
        if (entry.key == key && entityDescriptionSameMiddle(m_slots[size_t(entry.slot)].name(), name))
            return &m_slots[size_t(entry.slot)];
    }
}

void EntityDescription::buildSlotTable()
{
    // At most a quarter full: a key is mostly found at its first place.
    int bits = 4;
    // Five slots need 20 places: 16 are too few, so bits becomes 5, the table gets 32 places and
    // the shift is 59.
    while ((size_t(1) << bits) < 4 * m_slots.size())
        ++bits;
    m_slotTableShift = 64 - bits;
    m_slotTable.assign(size_t(1) << bits, SlotNameEntry{});
    const size_t mask = m_slotTable.size() - 1;
    for (size_t index = 0; index < m_slots.size(); ++index) {
        const QString& name = m_slots[index].name();
        const SlotNameKey key = slotNameKey(name);
        for (size_t i = slotNamePlace(key, m_slotTableShift);; i = (i + 1) & mask) {
            SlotNameEntry& entry = m_slotTable[i];
            // A name declared again further down the chain takes the later slot.
            if (entry.slot < 0 || (entry.key == key && m_slots[size_t(entry.slot)].name() == name)) {
                // An earlier slot of the same name stays in m_slots and keeps its value index, but
                // a lookup by name no longer reaches it.
                entry = {key, int(index)};
                break;
            }
        }
    }
}

const AttributeDescription* EntityDescription::attributeNamed(const QString& name) const
{
    const PropertySlot* slot = slotNamed(name);
    return slot ? slot->attribute : nullptr;
}

const RelationshipDescription* EntityDescription::relationshipNamed(const QString& name) const
{
    const PropertySlot* slot = slotNamed(name);
    return slot ? slot->relationship : nullptr;
}

void EntityDescription::resolveLayout()
{
    QList<const EntityDescription*> chain;
    // With the root first, a sub-entity repeats its parent's indexes and continues from there: if
    // the parent uses values 0 to 2, the child's first attribute gets 3.
    for (const EntityDescription* entity = this; entity; entity = entity->m_superentity)
        chain.prepend(entity);

    m_slots.clear();
    m_slotTable.clear();
    m_valueCount = 0;
    m_toManyCount = 0;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const EntityDescription* level : chain) {
        // The digest follows declaration order, so reordering properties changes it. The entity's
        // class name is not part of it.
        hash.addData(QStringLiteral("E|%1|%2|").arg(level->m_name, level->m_abstract ? QStringLiteral("a") : QString()).toUtf8());
        for (const AttributeDescription& attribute : level->m_ownAttributes) {
            PropertySlot slot;
            // Slots point into the own-property vectors, so adding a property afterwards can leave
            // them dangling until the layout is resolved again.
            slot.attribute = &attribute;
            slot.valueIndex = m_valueCount++;
            m_slots.push_back(slot);
            hash.addData(attribute.versionHashText().toUtf8());
        }
        for (const RelationshipDescription& relationship : level->m_ownRelationships) {
            PropertySlot slot;
            slot.relationship = &relationship;
            if (relationship.isToMany()) {
                slot.kind = PropertySlot::Kind::ToMany;
                slot.toManyIndex = m_toManyCount++;
            } else {
                slot.kind = PropertySlot::Kind::ToOne;
                slot.valueIndex = m_valueCount++;
            }
            m_slots.push_back(slot);
            hash.addData(relationship.versionHashText().toUtf8());
        }
    }
    m_versionHash = hash.result();
    buildSlotTable();
}

void EntityDescription::bindClass()
{
    m_classInfo = ManagedObjectClassRegistry::classInfo(m_className);
    m_boundSlots.clear();
    m_bindingProblems.clear();
    if (!m_classInfo)
        return;
    m_boundSlots.reserve(m_classInfo->keys.size());
    for (const BoundKey& key : m_classInfo->keys) {
        const PropertySlot* slot = slotNamed(key.name);
        if (!slot)
            m_bindingProblems.append(QStringLiteral("%1 has no property %2 that %3 reads").arg(m_name, key.name, m_className));
        else if (!propertySlotFitsBoundKey(*slot, key.kind))
            m_bindingProblems.append(QStringLiteral("%1.%2 is not of the kind %3 reads it as").arg(m_name, key.name, m_className));
        // A key that does not fit still takes a place, as null, so that bound slot i remains the
        // class's key i.
        m_boundSlots.push_back(slot && propertySlotFitsBoundKey(*slot, key.kind) ? slot : nullptr);
    }
}

std::shared_ptr<ManagedObject> EntityDescription::makeObjectOfClass() const
{
    return m_classInfo ? m_classInfo->maker() : std::shared_ptr<ManagedObject>(new ManagedObject);
}

} // namespace orv
