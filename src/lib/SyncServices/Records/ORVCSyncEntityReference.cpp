/*
 * Builds, compares and archives references that hold copies of an entity's type name and id, so a
 * reference does not keep the entity alive.
 */
#include "SyncServices/Records/ORVCSyncEntityReference.h"

#include "SyncServices/Records/ORVCSyncEntity.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QHash>

ORVCSyncEntityReference::ORVCSyncEntityReference(const QString& entityTypeName, const QString& uniqueID)
    : m_entityTypeName(entityTypeName), m_uniqueID(uniqueID)
{
}

ORVCSyncEntityReference::ORVCSyncEntityReference(const ORVCSyncEntity& entity)
    : m_entityTypeName(entity.entityTypeName()), m_uniqueID(entity.uniqueID())
{
}

QString ORVCSyncEntityReference::description() const
{
    // The two-argument arg() substitutes in one pass, so a "%2" inside a type name stays as it is.
    return QStringLiteral("%1:%2").arg(m_entityTypeName, m_uniqueID);
}

size_t ORVCSyncEntityReference::hash() const
{
    // The sum ignores order, so swapped parts collide; equality tells them apart.
    return qHash(m_uniqueID) + qHash(m_entityTypeName);
}

bool ORVCSyncEntityReference::isEqualToEntityReference(const ORVCSyncEntityReference& other) const
{
    // An incomplete reference equals nothing, itself included.
    return isComplete() && other.isComplete() && m_uniqueID == other.m_uniqueID && m_entityTypeName == other.m_entityTypeName;
}

void ORVCSyncEntityReference::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_entityTypeName, QStringLiteral("entity"));
    coder.encodeObject(m_uniqueID, QStringLiteral("id"));
}

QVariant ORVCSyncEntityReference::decode(orv::KeyedUnarchiver& coder)
{
    const QStringList stringOnly{QStringLiteral("NSString")};
    const QString type = coder.decodeObjectOfClasses(QStringLiteral("entity"), stringOnly).toString();
    const QString uniqueID = coder.decodeObjectOfClasses(QStringLiteral("id"), stringOnly).toString();
    // A part that does not decode to a string becomes empty, giving an incomplete reference rather
    // than an invalid QVariant.
    return QVariant::fromValue(ORVCSyncEntityReference(type, uniqueID));
}
