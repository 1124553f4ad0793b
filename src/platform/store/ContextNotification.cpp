/*
 * Turns the object lists, id lists and reset flag of a notice into the map it is posted with.
 * Objects go in as wrapped references and ids as ManagedObjectID variants.
 */
#include "platform/store/ContextNotification.h"

#include "platform/store/StoreConstants.h"

namespace orv {

QVariantMap ContextNotification::userInfo() const
{
    QVariantMap info;
    const auto put = [&info](const QString& key, const QList<ManagedObjectRef>& objects) {
        if (objects.isEmpty())
            return;
        QVariantList list;
        for (const ManagedObjectRef& object : objects)
            list.append(variantFromObject(object));
        info.insert(key, list);
    };
    put(NSInsertedObjectsKey, inserted);
    put(NSUpdatedObjectsKey, updated);
    put(NSDeletedObjectsKey, deleted);
    put(NSRefreshedObjectsKey, refreshed);
    put(NSInvalidatedObjectsKey, invalidated);
    // The key is left out when the flag is false, so its presence alone tells of a reset.
    if (invalidatedAll)
        info.insert(NSInvalidatedAllObjectsKey, true);
    const auto putIDs = [&info](const QString& key, const QList<ManagedObjectID>& ids) {
        if (ids.isEmpty())
            return;
        QVariantList list;
        for (const ManagedObjectID& id : ids)
            list.append(QVariant::fromValue(id));
        info.insert(key, list);
    };
    // isEmpty() does not look at the id lists: a notice with ids alone counts as empty there, yet
    // still yields these keys.
    putIDs(NSInsertedObjectIDsKey, insertedIDs);
    putIDs(NSUpdatedObjectIDsKey, updatedIDs);
    putIDs(NSDeletedObjectIDsKey, deletedIDs);
    return info;
}

} // namespace orv
