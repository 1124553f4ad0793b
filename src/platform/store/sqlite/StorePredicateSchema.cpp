#include "platform/store/sqlite/StorePredicateSchema.h"

#include "platform/store/ManagedObject.h"

namespace orv::sqlite {

namespace {
SqlColumnKind columnKind(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return SqlColumnKind::Integer;
    case AttributeType::Double: return SqlColumnKind::Real;
    case AttributeType::Boolean: return SqlColumnKind::Boolean;
    case AttributeType::String: return SqlColumnKind::Text;
    case AttributeType::Decimal: return SqlColumnKind::Decimal;
    case AttributeType::Date: return SqlColumnKind::Date;
    case AttributeType::Binary:
    case AttributeType::Transformable: return SqlColumnKind::Opaque;
    }
    return SqlColumnKind::Opaque;
}
} // namespace

std::optional<SqlEntityMapping> StorePredicateSchema::entityMapping(const QString& name) const
{
    const EntityDescription* entity = m_schema.model()->entityNamed(name);
    if (!entity)
        return std::nullopt;
    SqlEntityMapping mapping{m_schema.tableFor(entity).name, QStringLiteral("_pk"), {}, {}};
    if (!entity->rootEntity()->subentities().isEmpty()) {
        mapping.entityColumn = QStringLiteral("_ent");
        for (const EntityDescription* member : entity->selfAndDescendants())
            mapping.entityValues.append(m_schema.layoutFor(member).number);
    }
    return mapping;
}

std::optional<SqlKeyMapping> StorePredicateSchema::keyMapping(const QString& entityName, const QString& key) const
{
    const EntityDescription* entity = m_schema.model()->entityNamed(entityName);
    const PropertySlot* slot = entity ? entity->slotNamed(key) : nullptr;
    if (!slot)
        return std::nullopt;
    SqlKeyMapping mapping;
    if (slot->kind == PropertySlot::Kind::Attribute) {
        mapping.columnKind = columnKind(slot->attribute->type());
        mapping.column = key;
        return mapping;
    }
    const RelationshipDescription* relationship = slot->relationship;
    mapping.destinationEntity = relationship->destinationEntity()->name();
    if (slot->kind == PropertySlot::Kind::ToOne) {
        mapping.kind = SqlKeyMapping::Kind::ToOne;
        mapping.columnKind = SqlColumnKind::ObjectReference;
        mapping.column = key;
        return mapping;
    }
    mapping.kind = SqlKeyMapping::Kind::ToMany;
    const RelationshipDescription* inverse = relationship->inverseRelationship();
    if (inverse && !inverse->isToMany()) {
        mapping.inverseColumn = inverse->name();
        return mapping;
    }
    const sqlite::JoinTable* join = m_schema.joinTableFor(relationship);
    if (!join)
        return std::nullopt;
    const bool owns = m_schema.ownsJoinRows(relationship);
    mapping.joinTable = join->name;
    mapping.joinSourceColumn = owns ? QStringLiteral("src") : QStringLiteral("dst");
    mapping.joinDestinationColumn = owns ? QStringLiteral("dst") : QStringLiteral("src");
    return mapping;
}

std::optional<qint64> StorePredicateSchema::primaryKeyOfObject(const QVariant& value) const
{
    ManagedObjectID id;
    if (value.metaType() == QMetaType::fromType<ManagedObjectID>()) {
        id = value.value<ManagedObjectID>();
    } else if (const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value))) {
        id = object->objectID();
    }
    if (id.isNull() || id.isTemporaryID() || id.storeNumber() != m_storeNumber)
        return std::nullopt;
    return id.primaryKey();
}

} // namespace orv::sqlite
