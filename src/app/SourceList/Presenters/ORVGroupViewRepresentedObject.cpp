/*
 * Holds what one row shows together with its identity, a grouping type and id, behind a mutex so
 * that one thread can set a property while another reads it. Comparing, hashing and matching go
 * through the locking getters, so no two rows' locks are held at once.
 */
#include "SourceList/Presenters/ORVGroupViewRepresentedObject.h"

#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"

#include <QHash>

// The parameters come type first, the members id first; both are strings, so a swapped call would
// compile.
ORVGroupViewRepresentedObject::ORVGroupViewRepresentedObject(QString groupedObjectType, QString groupedObjectID)
    : m_groupedObjectID(std::move(groupedObjectID)), m_groupedObjectType(std::move(groupedObjectType))
{
}

// The getter's copy is made before the guard releases the lock. The mutex is not recursive, so
// code holding it must not call these accessors.
#define ORV_GROUP_VIEW_ROW_ACCESSORS(Type, getter, setter, member)                                                                         \
    Type ORVGroupViewRepresentedObject::getter() const                                                                                     \
    {                                                                                                                                      \
        std::lock_guard lock(m_mutex);                                                                                                     \
        return member;                                                                                                                     \
    }                                                                                                                                      \
    void ORVGroupViewRepresentedObject::setter(const Type& value)                                                                          \
    {                                                                                                                                      \
        std::lock_guard lock(m_mutex);                                                                                                     \
        member = value;                                                                                                                    \
    }
ORV_GROUP_VIEW_ROW_ACCESSORS(QIcon, image, setImage, m_image)
ORV_GROUP_VIEW_ROW_ACCESSORS(QString, name, setName, m_name)
ORV_GROUP_VIEW_ROW_ACCESSORS(QString, value, setValue, m_value)
ORV_GROUP_VIEW_ROW_ACCESSORS(QString, groupedObjectID, setGroupedObjectID, m_groupedObjectID)
ORV_GROUP_VIEW_ROW_ACCESSORS(QString, groupedObjectType, setGroupedObjectType, m_groupedObjectType)
#undef ORV_GROUP_VIEW_ROW_ACCESSORS

bool ORVGroupViewRepresentedObject::isEqual(const ORVGroupViewRepresentedObject& other) const
{
    // Tested first so that a row without an id still equals itself.
    if (&other == this)
        return true;
    const QString id = groupedObjectID();
    const QString type = groupedObjectType();
    // Rows without id (or type) stand for nothing in particular and equal only themselves.
    if (id.isNull() || type.isNull())
        return false;
    return id == other.groupedObjectID() && type == other.groupedObjectType();
}

size_t ORVGroupViewRepresentedObject::hash() const
{
    // Equal rows hash alike. Pairs such as "ab" with "c" and "a" with "bc" collide, which isEqual
    // resolves by comparing both parts. Changing the id or type changes the hash, so keep them
    // fixed while a row sits in a hashed container.
    return qHash(groupedObjectType() + groupedObjectID());
}

bool ORVGroupViewRepresentedObject::representsGroupedObject(const orv::ManagedObject* object) const
{
    if (!object)
        return groupedObjectID().isNull();
    const auto key = orvcGroupingKey(*object);
    // An object without a grouping key matches no row.
    return key && key->groupingID == groupedObjectID() && key->groupingType == groupedObjectType();
}

bool ORVGroupViewRepresentedObject::representsKindOfGroupingType(const QString& groupingType) const
{
    // Qt treats null and empty strings as equal, so without the first test an empty type would
    // match a row that has none.
    return !groupingType.isEmpty() && groupingType == groupedObjectType();
}
