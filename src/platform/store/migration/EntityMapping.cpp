/*
 * Finds property mappings by name with a linear search and tells whether a mapping turns source
 * objects into destination ones.
 */
#include "platform/store/migration/EntityMapping.h"

namespace orv {

namespace {

// The result points into the mapping's own list, so changing that list can leave it dangling.
// Among duplicate names the first wins.
const PropertyMapping* findNamed(const QList<PropertyMapping>& mappings, const QString& name)
{
    for (const PropertyMapping& mapping : mappings)
        if (mapping.name() == name)
            return &mapping;
    return nullptr;
}

} // namespace

const PropertyMapping* EntityMapping::attributeMappingNamed(const QString& name) const
{
    return findNamed(m_attributeMappings, name);
}

const PropertyMapping* EntityMapping::relationshipMappingNamed(const QString& name) const
{
    return findNamed(m_relationshipMappings, name);
}

bool EntityMapping::migratesSourceInstances() const
{
    return !m_sourceEntityName.isEmpty() && m_type != EntityMappingType::Add && m_type != EntityMappingType::Remove;
}

} // namespace orv
