/*
 * Compares two managed-object models and writes down, as entity mappings, how the first becomes
 * the second. infer pairs the entities by matchingKey; each pair goes to mapEntity, which walks
 * the destination's properties and has mapAttribute or mapRelationship find the source of each
 * one. Destination entities without a partner become Add mappings, and source entities nobody
 * claimed become Remove mappings. Only the models are looked at, not the stored data, so a change
 * that might fail for some data is refused. The first such change ends the inference with an error
 * and no model.
 */
#include "platform/store/migration/MappingModelInference.h"

#include "platform/store/migration/MappingModel.h"

namespace orv {

namespace {

// The name under which an entity or property is matched, asked on both sides. A destination
// attribute "title" with the renaming identifier "name" finds the source attribute "name". A
// source property that has an identifier itself answers to that and no longer to its name.
template <typename Description>
QString matchingKey(const Description& description)
{
    return description.renamingIdentifier().isEmpty() ? description.name() : description.renamingIdentifier();
}

Error inferenceError(const QString& description)
{
    return Error::make(NSCocoaErrorDomain, NSInferredMappingModelError, description);
}

// Null means the attribute is new. Relationship slots are passed over, so a relationship that
// became an attribute under the same name counts as new too.
const AttributeDescription* sourceAttributeFor(const EntityDescription& source, const AttributeDescription& attribute)
{
    const QString key = matchingKey(attribute);
    for (const PropertySlot& slot : source.propertySlots())
        if (slot.attribute && matchingKey(*slot.attribute) == key)
            return slot.attribute;
    return nullptr;
}

const RelationshipDescription* sourceRelationshipFor(const EntityDescription& source, const RelationshipDescription& relationship)
{
    const QString key = matchingKey(relationship);
    for (const PropertySlot& slot : source.propertySlots())
        if (slot.relationship && matchingKey(*slot.relationship) == key)
            return slot.relationship;
    return nullptr;
}

// Adds one property mapping under the destination's name, or fails. The mapping may be partly
// filled on failure; mapEntity then drops it.
bool mapAttribute(const EntityDescription& source, const EntityDescription& destination, const AttributeDescription& attribute,
                  EntityMapping& mapping, Error* error)
{
    const AttributeDescription* from = sourceAttributeFor(source, attribute);
    if (!from) {
        if (!attribute.isOptional() && !attribute.defaultValue().isValid())
            return setError(error,
                            inferenceError(QStringLiteral("The new attribute %1.%2 is required and has no default value.")
                                               .arg(destination.name(), attribute.name())));
        // An empty expression marks an attribute without a source value.
        mapping.addAttributeMapping(PropertyMapping(attribute.name(), ValueExpression()));
        return true;
    }
    // The types must be identical; even a change to a wider number type is refused.
    if (from->type() != attribute.type())
        return setError(error,
                        inferenceError(QStringLiteral("The attribute %1.%2 changed its type from %3 to %4.")
                                           .arg(destination.name(), attribute.name(), attributeTypeName(from->type()),
                                                attributeTypeName(attribute.type()))));
    // Some source objects may hold no value here, and a required attribute needs a default to
    // stand in for it.
    if (from->isOptional() && !attribute.isOptional() && !attribute.defaultValue().isValid())
        return setError(
            error,
            inferenceError(
                QStringLiteral("The attribute %1.%2 became required and has no default value.").arg(destination.name(), attribute.name())));
    // The two names may differ: for "title" renamed from "name", the mapping is called "title" and
    // reads the key path "name".
    mapping.addAttributeMapping(PropertyMapping(attribute.name(), ValueExpression::sourceKeyPath(from->name())));
    return true;
}

bool mapRelationship(const EntityDescription& source, const EntityDescription& destination, const RelationshipDescription& relationship,
                     EntityMapping& mapping, Error* error)
{
    const RelationshipDescription* from = sourceRelationshipFor(source, relationship);
    if (!from) {
        // Unlike an attribute, a relationship has no default to fall back on, so a new one must be
        // optional.
        if (!relationship.isOptional())
            return setError(
                error,
                inferenceError(QStringLiteral("The new relationship %1.%2 is required.").arg(destination.name(), relationship.name())));
        mapping.addRelationshipMapping(PropertyMapping(relationship.name(), ValueExpression()));
        return true;
    }
    // The target entities are compared by matchingKey, so a relationship still leads to the same
    // place when its target was merely renamed.
    if (!from->destinationEntity() || !relationship.destinationEntity()
        || matchingKey(*from->destinationEntity()) != matchingKey(*relationship.destinationEntity()))
        return setError(error,
                        inferenceError(QStringLiteral("The relationship %1.%2 leads to another entity than before.")
                                           .arg(destination.name(), relationship.name())));
    // A single target fits into a to-many relationship, but several do not fit into a to-one, so
    // only this direction is refused.
    if (from->isToMany() && !relationship.isToMany())
        return setError(
            error,
            inferenceError(
                QStringLiteral("The relationship %1.%2 changed from to-many to to-one.").arg(destination.name(), relationship.name())));
    mapping.addRelationshipMapping(PropertyMapping(relationship.name(), ValueExpression::sourceKeyPath(from->name())));
    return true;
}

bool mapEntity(const EntityDescription& source, const EntityDescription& destination, MappingModel& model, Error* error)
{
    EntityMapping mapping;
    mapping.setName(QStringLiteral("%1To%2").arg(source.name(), destination.name()));
    // Both name and version hash must agree for Copy. A renamed entity is a Transform even if its
    // properties stayed the same.
    const bool same = source.name() == destination.name() && source.versionHash() == destination.versionHash();
    mapping.setMappingType(same ? EntityMappingType::Copy : EntityMappingType::Transform);
    mapping.setSourceEntityName(source.name());
    mapping.setSourceEntityVersionHash(source.versionHash());
    mapping.setDestinationEntityName(destination.name());
    mapping.setDestinationEntityVersionHash(destination.versionHash());
    // The walk covers the destination's properties, so a source property without a counterpart
    // gets no mapping and its values are left behind. A slot without an attribute must hold a
    // relationship, as it is dereferenced unchecked.
    for (const PropertySlot& slot : destination.propertySlots()) {
        const bool mapped = slot.attribute ? mapAttribute(source, destination, *slot.attribute, mapping, error)
                                           : mapRelationship(source, destination, *slot.relationship, mapping, error);
        if (!mapped)
            return false;
    }
    model.addEntityMapping(mapping);
    return true;
}

} // namespace

std::shared_ptr<MappingModel> MappingModelInference::infer(const ManagedObjectModel& source, const ManagedObjectModel& destination,
                                                           Error* error)
{
    QHash<QString, const EntityDescription*> sourceByKey;
    for (const EntityDescription* entity : source.entities()) {
        // A source entity "Book" and another with the renaming identifier "Book" share one key,
        // and the choice between them would be arbitrary.
        if (sourceByKey.contains(matchingKey(*entity))) {
            setError(error, inferenceError(QStringLiteral("Two source entities answer to the name %1.").arg(matchingKey(*entity))));
            return nullptr;
        }
        sourceByKey.insert(matchingKey(*entity), entity);
    }
    auto model = std::make_shared<MappingModel>();
    // Serves twice: to refuse a second destination for one source entity, and afterwards to tell
    // which source entities are left over.
    QSet<const EntityDescription*> claimed;
    for (const EntityDescription* entity : destination.entities()) {
        const EntityDescription* from = sourceByKey.value(matchingKey(*entity));
        if (from && claimed.contains(from)) {
            setError(error, inferenceError(QStringLiteral("Two destination entities claim the source entity %1.").arg(from->name())));
            return nullptr;
        }
        if (from) {
            claimed.insert(from);
            if (!mapEntity(*from, *entity, *model, error))
                return nullptr;
            continue;
        }
        EntityMapping added;
        added.setName(QStringLiteral("Add%1").arg(entity->name()));
        added.setMappingType(EntityMappingType::Add);
        added.setDestinationEntityName(entity->name());
        added.setDestinationEntityVersionHash(entity->versionHash());
        model->addEntityMapping(added);
    }
    // Left-over entities need an explicit Remove mapping, because checkUnclaimedEntities refuses a
    // store with objects of an entity that no mapping names. Removals follow all other mappings in
    // the model's order.
    for (const EntityDescription* entity : source.entities()) {
        if (claimed.contains(entity))
            continue;
        EntityMapping removed;
        removed.setName(QStringLiteral("Remove%1").arg(entity->name()));
        removed.setMappingType(EntityMappingType::Remove);
        removed.setSourceEntityName(entity->name());
        removed.setSourceEntityVersionHash(entity->versionHash());
        model->addEntityMapping(removed);
    }
    return model;
}

} // namespace orv
