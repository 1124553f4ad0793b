#pragma once
// An entity of a model: its name, the class of its objects, whether it is abstract, its parent
// entity, and its attributes and relationships. Once the model is finished the entity also
// knows its sub-entities and lays out every property (inherited ones first) as a slot.

#include "platform/ORVPlatformExport.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/RelationshipDescription.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

namespace orv {

class ManagedObject;
class ManagedObjectModel;
struct ManagedObjectClassInfo;

// Where a property's value lives in a managed object.
struct PropertySlot {
    enum class Kind {
        Attribute,
        ToOne,
        ToMany
    };
    Kind kind = Kind::Attribute;
    const AttributeDescription* attribute = nullptr; // for attributes
    const RelationshipDescription* relationship = nullptr; // for relationships
    int valueIndex = -1; // attributes and to-one relationships: index in the object's values
    int toManyIndex = -1; // to-many relationships: index in the object's to-many sets
    const QString& name() const { return attribute ? attribute->name() : relationship->name(); }
};

class ORV_PLATFORM_EXPORT EntityDescription {
public:
    explicit EntityDescription(QString name = {}) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    // The class of the entity's objects; empty means the plain managed object.
    const QString& managedObjectClassName() const { return m_className; }
    void setManagedObjectClassName(const QString& name) { m_className = name; }

    bool isAbstract() const { return m_abstract; }
    void setAbstract(bool abstract) { m_abstract = abstract; }

    // The entity's earlier name, when it was renamed; migration matches by it.
    const QString& renamingIdentifier() const { return m_renamingIdentifier; }
    void setRenamingIdentifier(const QString& identifier) { m_renamingIdentifier = identifier; }

    const QString& parentEntityName() const { return m_parentName; }
    void setParentEntityName(const QString& name) { m_parentName = name; }

    // The entity's own properties, in declaration order.
    void addAttribute(const AttributeDescription& attribute) { m_ownAttributes.push_back(attribute); }
    void addRelationship(const RelationshipDescription& relationship) { m_ownRelationships.push_back(relationship); }
    const std::vector<AttributeDescription>& ownAttributes() const { return m_ownAttributes; }
    const std::vector<RelationshipDescription>& ownRelationships() const { return m_ownRelationships; }
    std::vector<RelationshipDescription>& ownRelationships() { return m_ownRelationships; }

    // Resolved by the model.
    const EntityDescription* superentity() const { return m_superentity; }
    const QList<const EntityDescription*>& subentities() const { return m_subentities; }
    const EntityDescription* rootEntity() const;
    // This entity and every entity below it, this one first.
    QList<const EntityDescription*> selfAndDescendants() const;
    bool isKindOfEntity(const EntityDescription* other) const;

    // Every property, inherited first.
    const std::vector<PropertySlot>& propertySlots() const { return m_slots; }
    const PropertySlot* slotNamed(const QString& name) const;
    int valueCount() const { return m_valueCount; }
    int toManyCount() const { return m_toManyCount; }

    const AttributeDescription* attributeNamed(const QString& name) const;
    const RelationshipDescription* relationshipNamed(const QString& name) const;

    // The registered class the entity took when the model was finished (null: plain objects),
    // its keys bound to slots (bound slot i is the class's key i; null where the entity lacks
    // the key or has it of another kind), and what did not fit, one line per key.
    const ManagedObjectClassInfo* classInfo() const { return m_classInfo.get(); }
    const PropertySlot* boundSlot(int index) const
    {
        return index >= 0 && size_t(index) < m_boundSlots.size() ? m_boundSlots[size_t(index)] : nullptr;
    }
    const QStringList& classBindingProblems() const { return m_bindingProblems; }
    // A new object of the entity's class (a plain managed object without one).
    std::shared_ptr<ManagedObject> makeObjectOfClass() const;

    // A digest of everything that decides the stored layout of this entity (inherited
    // properties included); equal hashes mean the store can hold the entity's objects.
    const QByteArray& versionHash() const { return m_versionHash; }

private:
    friend class ManagedObjectModel;
    void resolveLayout();
    void bindClass();

    QString m_name;
    QString m_className;
    QString m_parentName;
    QString m_renamingIdentifier;
    bool m_abstract = false;
    std::vector<AttributeDescription> m_ownAttributes;
    std::vector<RelationshipDescription> m_ownRelationships;

    const EntityDescription* m_superentity = nullptr;
    QList<const EntityDescription*> m_subentities;
    std::vector<PropertySlot> m_slots;
    // Slots by name: an open-addressed table of (name key, slot index) pairs, a power of two
    // at least four times the number of slots (index -1: empty). Looking a key up is what every
    // access by name costs, so a name is keyed by its length and its first and last four UTF-16
    // units (two 64-bit words), which are its whole text for names of up to eight units; the
    // hash mixes the key, and only longer names compare their middle units.
    struct SlotNameKey {
        quint64 head = 0;
        quint64 tail = 0;
        qsizetype size = -1;
        bool operator==(const SlotNameKey&) const = default;
    };
    struct SlotNameEntry {
        SlotNameKey key;
        int slot = -1;
    };
    static SlotNameKey slotNameKey(QStringView name)
    {
        SlotNameKey key;
        key.size = name.size();
        const char16_t* units = name.utf16();
        if (key.size >= 4) {
            std::memcpy(&key.head, units, sizeof(key.head));
            std::memcpy(&key.tail, units + key.size - 4, sizeof(key.tail));
        } else if (key.size > 0) {
            std::memcpy(&key.head, units, size_t(key.size) * sizeof(char16_t));
        }
        return key;
    }
    // A place in the table of 2^(64 - shift) places: the top bits of a multiplicative hash,
    // which the key's every bit reaches.
    static size_t slotNamePlace(const SlotNameKey& key, int shift)
    {
        const quint64 mixed = (key.head ^ (key.tail * 0x9E3779B97F4A7C15ULL) ^ quint64(key.size)) * 0xC2B2AE3D27D4EB4FULL;
        return size_t(mixed >> shift);
    }
    std::vector<SlotNameEntry> m_slotTable;
    int m_slotTableShift = 64;
    void buildSlotTable();
    int m_valueCount = 0;
    int m_toManyCount = 0;
    QByteArray m_versionHash;
    std::shared_ptr<const ManagedObjectClassInfo> m_classInfo;
    std::vector<const PropertySlot*> m_boundSlots;
    QStringList m_bindingProblems;
};

} // namespace orv
