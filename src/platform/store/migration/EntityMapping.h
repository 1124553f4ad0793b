#pragma once
// How the objects of one source entity become objects of one destination entity: the mapping
// type, both entities (with the version hashes they had when the mapping was made), the
// attribute and relationship mappings, an optional entity migration policy (a class name from
// the policy registry) and free user information for policies.
//
// Add mappings have no source entity; remove mappings and custom mappings may have no
// destination entity.

#include "platform/ORVPlatformExport.h"
#include "platform/store/migration/MigrationConstants.h"
#include "platform/store/migration/PropertyMapping.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>

namespace orv {

class ORV_PLATFORM_TESTS_EXPORT EntityMapping {
public:
    EntityMapping() = default;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    EntityMappingType mappingType() const { return m_type; }
    void setMappingType(EntityMappingType type) { m_type = type; }

    const QString& sourceEntityName() const { return m_sourceEntityName; }
    void setSourceEntityName(const QString& name) { m_sourceEntityName = name; }
    // Empty: not checked against the source model.
    const QByteArray& sourceEntityVersionHash() const { return m_sourceEntityVersionHash; }
    void setSourceEntityVersionHash(const QByteArray& hash) { m_sourceEntityVersionHash = hash; }

    const QString& destinationEntityName() const { return m_destinationEntityName; }
    void setDestinationEntityName(const QString& name) { m_destinationEntityName = name; }
    const QByteArray& destinationEntityVersionHash() const { return m_destinationEntityVersionHash; }
    void setDestinationEntityVersionHash(const QByteArray& hash) { m_destinationEntityVersionHash = hash; }

    const QList<PropertyMapping>& attributeMappings() const { return m_attributeMappings; }
    void setAttributeMappings(const QList<PropertyMapping>& mappings) { m_attributeMappings = mappings; }
    void addAttributeMapping(const PropertyMapping& mapping) { m_attributeMappings.append(mapping); }
    const PropertyMapping* attributeMappingNamed(const QString& name) const;

    const QList<PropertyMapping>& relationshipMappings() const { return m_relationshipMappings; }
    void setRelationshipMappings(const QList<PropertyMapping>& mappings) { m_relationshipMappings = mappings; }
    void addRelationshipMapping(const PropertyMapping& mapping) { m_relationshipMappings.append(mapping); }
    const PropertyMapping* relationshipMappingNamed(const QString& name) const;

    // Empty: the plain policy (copy the mapped values, then the mapped relationships).
    const QString& entityMigrationPolicyClassName() const { return m_policyClassName; }
    void setEntityMigrationPolicyClassName(const QString& name) { m_policyClassName = name; }

    const QVariantMap& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& userInfo) { m_userInfo = userInfo; }

    // True when the mapping makes destination objects from source objects.
    bool migratesSourceInstances() const;

private:
    QString m_name;
    EntityMappingType m_type = EntityMappingType::Undefined;
    QString m_sourceEntityName;
    QByteArray m_sourceEntityVersionHash;
    QString m_destinationEntityName;
    QByteArray m_destinationEntityVersionHash;
    QList<PropertyMapping> m_attributeMappings;
    QList<PropertyMapping> m_relationshipMappings;
    QString m_policyClassName;
    QVariantMap m_userInfo;
};

} // namespace orv
