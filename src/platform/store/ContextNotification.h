#pragma once
// A change notice of a context: objects-did-change, will-save or did-save, with the objects
// concerned. Did-save notices also carry the object ids, which other contexts (on other
// threads) merge from.

#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv {

class ManagedObjectContext;

struct ORV_PLATFORM_EXPORT ContextNotification {
    QString name;
    ManagedObjectContext* context = nullptr;
    QList<ManagedObjectRef> inserted;
    QList<ManagedObjectRef> updated;
    QList<ManagedObjectRef> deleted;
    QList<ManagedObjectRef> refreshed;
    QList<ManagedObjectRef> invalidated;
    bool invalidatedAll = false;
    QList<ManagedObjectID> insertedIDs;
    QList<ManagedObjectID> updatedIDs;
    QList<ManagedObjectID> deletedIDs;

    bool isEmpty() const
    {
        return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty() && refreshed.isEmpty() && invalidated.isEmpty()
            && !invalidatedAll;
    }
    // The user information the notice is posted with: each non-empty key holds a QVariantList
    // of ObjectRefs ("inserted", "updated", "deleted", "refreshed", "invalidated"), and
    // "invalidatedAll" is true after a reset; did-save notices add the ids ("insertedObjectIDs",
    // "updatedObjectIDs", "deletedObjectIDs": QVariantLists of ManagedObjectID).
    QVariantMap userInfo() const;
};

using ContextObserver = std::function<void(const ContextNotification&)>;

} // namespace orv
