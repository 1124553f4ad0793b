#include "platform/store/sqlite/StorePredicateSchema.h"

#include "platform/predicate/PredicateValues.h"
#include "platform/store/ManagedObject.h"

namespace orv::sqlite {

namespace {
std::optional<ManagedObjectID> recordOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<ManagedObjectID>())
        return value.value<ManagedObjectID>();
    if (const auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(value)))
        return object->objectID();
    return std::nullopt;
}

// In memory an object equals its id and its copy in another context, as its primary key does in SQL.
std::optional<bool> sameRecord(const QVariant& left, const QVariant& right)
{
    const auto a = recordOf(left);
    const auto b = recordOf(right);
    if (!a && !b)
        return std::nullopt;
    return a && b && !a->isNull() && *a == *b;
}

[[maybe_unused]] const bool kRecordIdentityInstalled = [] {
    setObjectIdentityTest(sameRecord);
    return true;
}();

SqlColumnKind columnKind(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return SqlColumnKind::Integer;
    case AttributeType::Double:
        return SqlColumnKind::Real;
    case AttributeType::Boolean:
        return SqlColumnKind::Boolean;
    case AttributeType::String:
        return SqlColumnKind::Text;
    case AttributeType::Decimal:
        return SqlColumnKind::Decimal;
    case AttributeType::Date:
        return SqlColumnKind::Date;
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return SqlColumnKind::Opaque;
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
        mapping.foldedColumn = StoreSchema::foldedColumnFor(m_schema.tableFor(entity), key);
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

std::optional<qint64> StorePredicateSchema::primaryKeyOfObject(const QVariant& value, const QString& entityName) const
{
    const ManagedObjectID id = recordOf(value).value_or(ManagedObjectID());
    if (id.isNull() || id.isTemporaryID() || id.storeNumber() != m_storeNumber)
        return std::nullopt;
    // Keys are unique within a table: an object of another table is no row of this one.
    const EntityDescription* entity = m_schema.model()->entityNamed(entityName);
    if (!entity || id.entity()->rootEntity()->name() != entity->rootEntity()->name())
        return std::nullopt;
    return id.primaryKey();
}

} // namespace orv::sqlite
