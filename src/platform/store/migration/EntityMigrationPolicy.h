#pragma once
// What a migration does with the objects of one entity mapping. The base does what a mapping
// says: one destination object per source object, its attributes from the attribute mappings,
// and later its relationships from the relationship mappings, each related source object
// replaced by what the migration made of it. Custom policies derive from it, are registered
// by class name (EntityMigrationPolicyRegistry) and are named by entity mappings.
//
// The manager calls, per entity mapping and stage: begin; for every source object, create
// destination instances; end of instance creation; (second stage) for every destination
// object the mapping made, create relationships; end of relationship creation; (third stage)
// custom validation; end. A hook that answers false stops the migration with its error.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObject.h"

namespace orv {

class EntityMapping;
class MigrationManager;

class ORV_PLATFORM_EXPORT EntityMigrationPolicy {
public:
    virtual ~EntityMigrationPolicy() = default;

    [[nodiscard]] virtual bool beginEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error);
    [[nodiscard]] virtual bool createDestinationInstancesForSourceInstance(const ManagedObjectRef& source, const EntityMapping& mapping,
                                                                           MigrationManager& manager, Error* error);
    [[nodiscard]] virtual bool endInstanceCreationForEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error);
    [[nodiscard]] virtual bool createRelationshipsForDestinationInstance(const ManagedObjectRef& destination, const EntityMapping& mapping,
                                                                         MigrationManager& manager, Error* error);
    [[nodiscard]] virtual bool endRelationshipCreationForEntityMapping(const EntityMapping& mapping, MigrationManager& manager,
                                                                       Error* error);
    [[nodiscard]] virtual bool performCustomValidationForEntityMapping(const EntityMapping& mapping, MigrationManager& manager,
                                                                       Error* error);
    [[nodiscard]] virtual bool endEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error);

private:
    [[nodiscard]] bool setRelationshipFromMapping(const ManagedObjectRef& destination, const QString& name, const QVariant& value,
                                                  const QString& entityMappingName, MigrationManager& manager, Error* error);
};

} // namespace orv
