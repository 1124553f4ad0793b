/*
 * Carries out the default steps for one entity mapping, in two passes. The first inserts a
 * destination object for a source object, fills its attributes and records the pair with the
 * manager. The second goes back from the destination object to its sources through that record,
 * evaluates the relationship expressions against them and replaces source objects by what was made
 * from them. The record is the only link between the passes, so the second finds targets only
 * where the first, or another policy, has associated them.
 */
#include "platform/store/migration/EntityMigrationPolicy.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationManager.h"

#include <algorithm>

namespace orv {

namespace {

Error policyError(const QString& description)
{
    return Error::make(NSCocoaErrorDomain, NSEntityMigrationPolicyError, description);
}

// The objects a relationship expression gave: one object, a list of them, or nil.
QList<ManagedObjectRef> objectsOf(const QVariant& value)
{
    QList<ManagedObjectRef> objects;
    // Anything but a QVariantList, nil included, is treated as a list of one. Items that do not
    // turn out to be managed objects are dropped silently, so nil ends as an empty list and not as
    // an error.
    const QVariantList items = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (const QVariant& item : items)
        if (auto object = std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(item)))
            objects.append(object);
    return objects;
}

} // namespace

// This hook and the other three that only return true do nothing by default; a derived policy can
// override one without calling the base.
bool EntityMigrationPolicy::beginEntityMapping(const EntityMapping&, MigrationManager&, Error*)
{
    return true;
}

bool EntityMigrationPolicy::createDestinationInstancesForSourceInstance(const ManagedObjectRef& source, const EntityMapping& mapping,
                                                                        MigrationManager& manager, Error* error)
{
    // A mapping without a destination entity succeeds here with nothing inserted and nothing
    // associated, so the second pass has no destination object for this source.
    if (mapping.destinationEntityName().isEmpty())
        return true;
    const ManagedObjectRef destination = manager.destinationContext()->insertNewObject(mapping.destinationEntityName(), error);
    if (!destination)
        return false;
    const ValueExpressionContext context{&manager, source, &mapping};
    for (const PropertyMapping& attribute : mapping.attributeMappings()) {
        // Without an expression the attribute keeps whatever value the object was inserted with;
        // nil is not written over it.
        if (attribute.valueExpression().isNone())
            continue;
        // An unknown attribute stops the migration, while an unknown relationship is skipped in
        // the second pass.
        if (!destination->entity()->attributeNamed(attribute.name()))
            return setError(error,
                            policyError(QStringLiteral("The entity mapping %1 maps the attribute %2, which %3 does not have.")
                                            .arg(mapping.name(), attribute.name(), mapping.destinationEntityName())));
        if (!destination->setValueForKey(attribute.valueExpression().evaluate(context), attribute.name(), error))
            return false;
    }
    // Comes after the attributes, so only a fully filled object is associated. Without this call
    // neither the object's own relationships nor those pointing to it could be resolved through
    // the manager.
    manager.associateSourceInstance(source, destination, mapping);
    return true;
}

bool EntityMigrationPolicy::endInstanceCreationForEntityMapping(const EntityMapping&, MigrationManager&, Error*)
{
    return true;
}

bool EntityMigrationPolicy::createRelationshipsForDestinationInstance(const ManagedObjectRef& destination, const EntityMapping& mapping,
                                                                      MigrationManager& manager, Error* error)
{
    // A destination object may come from several sources. Each expression is then evaluated once
    // per source: a to-many relationship collects the targets of all of them, a to-one keeps the
    // last target found. With no sources nothing is set and the call still succeeds.
    const QList<ManagedObjectRef> sources = manager.sourceInstancesForEntityMappingNamed(mapping.name(), {destination});
    for (const PropertyMapping& relationship : mapping.relationshipMappings()) {
        // A mapping that splits an object makes destination objects of several entities; each
        // takes the relationships it has.
        if (relationship.valueExpression().isNone() || !destination->entity()->relationshipNamed(relationship.name()))
            continue;
        for (const ManagedObjectRef& source : sources) {
            const QVariant value = relationship.valueExpression().evaluate({&manager, source, &mapping});
            if (!setRelationshipFromMapping(destination, relationship.name(), value, relationship.valueExpression().entityMappingName(),
                                            manager, error))
                return false;
        }
    }
    return true;
}

bool EntityMigrationPolicy::setRelationshipFromMapping(const ManagedObjectRef& destination, const QString& name, const QVariant& value,
                                                       const QString& entityMappingName, MigrationManager& manager, Error* error)
{
    // The caller has already checked that the entity has this relationship; the pointer is used
    // below without a null test.
    const RelationshipDescription* relationship = destination->entity()->relationshipNamed(name);
    const auto sourceContext = manager.sourceContext();
    const auto destinationContext = manager.destinationContext();
    QList<ManagedObjectRef> targets;
    const QList<ManagedObjectRef> objects = objectsOf(value);
    // Source objects of one entity mapping (a to-many's members) are looked up together, so the
    // destination objects a batch has let go of load in a few reads rather than one each.
    const bool allFromSource = objects.size() > 1 && std::all_of(objects.cbegin(), objects.cend(), [&](const ManagedObjectRef& object) {
                                   return object->managedObjectContext() == sourceContext;
                               });
    // Only two or more objects, all from the source context, take this path. Three source objects
    // make one lookup; a single one, or two source objects mixed with a destination object, go
    // through the loop below.
    if (allFromSource) {
        // Without a mapping name the lookup spans whatever any mapping made of the objects, so one
        // source may yield objects of several entities. The kind check keeps those the
        // relationship can hold.
        const QList<ManagedObjectRef> made = entityMappingName.isEmpty()
            ? manager.destinationInstancesForSourceInstances(objects)
            : manager.destinationInstancesForEntityMappingNamed(entityMappingName, objects);
        for (const ManagedObjectRef& candidate : made)
            if (candidate->entity()->isKindOfEntity(relationship->destinationEntity()))
                targets.append(candidate);
    }
    // Runs over an empty list when the batch above has done the work, so no target is added twice.
    for (const ManagedObjectRef& object : allFromSource ? QList<ManagedObjectRef>() : objects) {
        // An expression may give finished destination objects; they are taken as they are, without
        // lookup or kind check.
        if (object->managedObjectContext() == destinationContext) {
            targets.append(object);
            continue;
        }
        if (object->managedObjectContext() != sourceContext)
            return setError(error,
                            policyError(QStringLiteral("The relationship %1.%2 was given an object of neither store.")
                                            .arg(destination->entity()->name(), name)));
        const QList<ManagedObjectRef> made = entityMappingName.isEmpty()
            ? manager.destinationInstancesForSourceInstance(object)
            : manager.destinationInstancesForEntityMappingNamed(entityMappingName, {object});
        for (const ManagedObjectRef& candidate : made)
            if (candidate->entity()->isKindOfEntity(relationship->destinationEntity()))
                targets.append(candidate);
    }
    // Targets are added to a to-many relationship without clearing it, which lets repeated calls
    // for several sources accumulate. A to-one takes just the last target: given A and then B, it
    // is set to B.
    if (relationship->isToMany()) {
        for (const ManagedObjectRef& target : std::as_const(targets))
            if (!destination->addObjectForKey(target, name, error))
                return false;
        return true;
    }
    // A to-one relationship that finds nothing keeps what another mapping set through its inverse.
    return targets.isEmpty() || destination->setObjectForKey(targets.last(), name, error);
}

bool EntityMigrationPolicy::endRelationshipCreationForEntityMapping(const EntityMapping&, MigrationManager&, Error*)
{
    return true;
}

bool EntityMigrationPolicy::performCustomValidationForEntityMapping(const EntityMapping&, MigrationManager&, Error*)
{
    return true;
}

bool EntityMigrationPolicy::endEntityMapping(const EntityMapping&, MigrationManager&, Error*)
{
    return true;
}

} // namespace orv
