/*
 * Keeps an entity's identity, data and state as members of the dictionary it wraps. The state is a
 * number to callers and a text in the dictionary: setCurrentState(2) stores "MODIFIED", and
 * currentState() turns that text back into 2 through entityStateFromString. Lists from the service
 * become entities one element at a time.
 */
#include "SyncServices/Service/ORVCSyncServiceEntity.h"

ORVCSyncServiceEntity::ORVCSyncServiceEntity(const QString& entityID, const QString& type, const std::optional<QByteArray>& entityData,
                                             qint64 currentState)
{
    setEntityID(entityID);
    setEntityType(type);
    setEntityData(entityData);
    setCurrentState(currentState);
}

qint64 ORVCSyncServiceEntity::entityStateFromString(const QString& text)
{
    if (text.isNull())
        return ORVCSyncServiceEntityStateUnknown;
    // "UNKNOWN" needs no row, since a text that matches none ends at the same value below.
    const std::pair<const QString*, qint64> states[] = {
        {&ORVCSyncServiceEntityStateAddedString, ORVCSyncServiceEntityStateAdded},
        {&ORVCSyncServiceEntityStateModifiedString, ORVCSyncServiceEntityStateModified},
        {&ORVCSyncServiceEntityStateRemovedString, ORVCSyncServiceEntityStateRemoved},
    };
    for (const auto& [stateText, state] : states)
        if (text.compare(*stateText, Qt::CaseInsensitive) == 0)
            return state;
    return ORVCSyncServiceEntityStateUnknown;
}

qint64 ORVCSyncServiceEntity::currentState() const
{
    return entityStateFromString(stringMember(QStringLiteral("currentState")));
}

void ORVCSyncServiceEntity::setCurrentState(qint64 state)
{
    // Starts from the fallback, so a number outside the three known states, such as 7, is stored
    // as "UNKNOWN" and reads back as 0.
    QString text = ORVCSyncServiceEntityStateUnknownString;
    if (state == ORVCSyncServiceEntityStateAdded)
        text = ORVCSyncServiceEntityStateAddedString;
    else if (state == ORVCSyncServiceEntityStateModified)
        text = ORVCSyncServiceEntityStateModifiedString;
    else if (state == ORVCSyncServiceEntityStateRemoved)
        text = ORVCSyncServiceEntityStateRemovedString;
    data().insert(QStringLiteral("currentState"), text);
}

std::shared_ptr<ORVFSerializableObject> ORVCSyncServiceEntity::makeInstance() const
{
    // An empty object of this very class; a subclass without its own override would get its
    // parent's type here.
    return std::make_shared<ORVCSyncServiceEntity>();
}

std::shared_ptr<ORVFSerializableObject> ORVCSyncServiceEntityInfo::makeInstance() const
{
    return std::make_shared<ORVCSyncServiceEntityInfo>();
}

QList<ORVCSyncServiceEntityRef> orvcArrayOfSyncServiceEntities(const QVariantList& array)
{
    QList<ORVCSyncServiceEntityRef> entities;
    // The result can be shorter than the input: a map, a number and a map give two entities, so
    // positions do not carry over.
    for (const QVariant& element : array)
        if (element.typeId() == QMetaType::QVariantMap)
            entities.append(std::make_shared<ORVCSyncServiceEntity>(element.toMap()));
    return entities;
}
