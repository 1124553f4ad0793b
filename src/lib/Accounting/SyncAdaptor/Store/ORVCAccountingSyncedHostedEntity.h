#pragma once
// The one entity that keeps every synced record of every sync entity type
// ("SyncedHostedEntity"): its type name, and the record's data as the sync engine last stored it.
// A row is at once an entry of the identifier map (type, local id, remote id), the base of the
// record's next merge, and the deletion mark. Rows go with their synced document.
//
// Every fetch runs on the given context's queue; a failing fetch answers null or an empty list.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedEntity.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace orv {
class ManagedObjectContext;
}

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingSyncedHostedEntity : public ORVCAccountingSyncedEntity {
public:
    inline static const QString EntityName = QStringLiteral("SyncedHostedEntity");
    using Ref = std::shared_ptr<ORVCAccountingSyncedHostedEntity>;

    enum Slot : int {
        HostedEntityTypeSlot = ORVCAccountingSyncedEntity::SlotCount,
        RemoteEntityDataSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString hostedEntityType() const { return stringAt(HostedEntityTypeSlot); }
    QByteArray remoteEntityData() const;
    bool hasRemoteEntityData() const { return storedValueAt(RemoteEntityDataSlot).isValid(); }
    void setRemoteEntityData(const QByteArray& data);

    // The document's rows of the type whose remote id is in the list (one fetch), or all its rows
    // of the type without a list; a batch size above 0 keeps unread rows as faults. Null without a
    // document.
    static std::optional<QList<Ref>> syncedHostedEntitiesOfType(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                                const std::optional<QStringList>& remoteIDs, int batchSize,
                                                                orv::ManagedObjectContext& context);
    // The last matching row, or null (without fetching for an empty id or no document).
    static Ref syncedHostedEntityOfTypeWithRemoteID(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                    const QString& remoteID, orv::ManagedObjectContext& context);
    static Ref syncedHostedEntityOfTypeWithLocalID(const QString& type, const ORVCAccountingSyncedDocument* document,
                                                   const QString& localID, orv::ManagedObjectContext& context);
    // A new row in step with the service; null without a document, or when both ids are empty.
    static Ref insertNewSyncedHostedEntity(const QString& type, const std::shared_ptr<ORVCAccountingSyncedDocument>& document,
                                           const QString& localID, const QString& remoteID,
                                           const std::shared_ptr<orv::ManagedObjectContext>& context);
    // Marks the rows of the type with these local ids, of any synced document, as deleted now;
    // answers them (nothing for an empty list).
    static QList<Ref> markSyncedHostedEntitiesForDeletion(const QString& type, const QStringList& localIDs,
                                                          orv::ManagedObjectContext& context);
    // The document's rows of the type in the deleted state; null for an empty type or no document.
    static std::optional<QList<Ref>> syncedHostedEntitiesMarkedForDeletion(const QString& type,
                                                                           const ORVCAccountingSyncedDocument* document,
                                                                           orv::ManagedObjectContext& context);
};

using ORVCAccountingSyncedHostedEntityRef = ORVCAccountingSyncedHostedEntity::Ref;
