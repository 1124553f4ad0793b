#pragma once
// A mapping model: the entity mappings that take a store from one managed-object model to
// another, in the order the migration visits them.
//
// Mapping models come from code, from a JSON resource, or are inferred from the two models
// (see MappingModelInference.h). Several mapping models join into one by merging.
//
// JSON form: {"entityMappings": [{"name", "type" ("copy", "transform", "add", "remove",
// "custom"), "sourceEntity", "sourceEntityVersionHash" (base64), "destinationEntity",
// "destinationEntityVersionHash", "policy" (a registered policy class name), "userInfo",
// "attributeMappings" and "relationshipMappings": [{"name", and "keyPath" (with
// "entityMapping" for relationships) or "constant"}]}]}. A constant is taken as the JSON value it
// is and must fit its attribute as such (decimals as text, for example "0.10").

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/migration/EntityMapping.h"

#include <QList>

#include <memory>

namespace orv {

class MappingModel;
using MappingModelRef = std::shared_ptr<const MappingModel>;

class ORV_PLATFORM_EXPORT MappingModel {
public:
    MappingModel() = default;

    const QList<EntityMapping>& entityMappings() const { return m_entityMappings; }
    void setEntityMappings(const QList<EntityMapping>& mappings) { m_entityMappings = mappings; }
    void addEntityMapping(const EntityMapping& mapping) { m_entityMappings.append(mapping); }
    const EntityMapping* entityMappingNamed(const QString& name) const;

    // The mapping the platform can work out from the two models alone (identity when they are
    // equal); null with NSInferredMappingModelError when the change needs a hand-made mapping.
    [[nodiscard]] static std::shared_ptr<MappingModel> inferredMappingModel(const ManagedObjectModel& source,
                                                                            const ManagedObjectModel& destination, Error* error = nullptr);

    // The entity mappings of all models, in order; a mapping name used twice is an error.
    [[nodiscard]] static std::shared_ptr<MappingModel> merged(const QList<MappingModelRef>& models, Error* error = nullptr);

    [[nodiscard]] static std::shared_ptr<MappingModel> fromJson(const QByteArray& json, Error* error = nullptr);
    [[nodiscard]] static std::shared_ptr<MappingModel> fromFile(const QString& path, Error* error = nullptr);

private:
    QList<EntityMapping> m_entityMappings;
};

// The type's name in JSON ("copy", ...), and back; unknown names give nullopt.
ORV_PLATFORM_TESTS_EXPORT QString entityMappingTypeName(EntityMappingType type);
std::optional<EntityMappingType> entityMappingTypeFromName(const QString& name);

} // namespace orv
