#pragma once
// The binding of this document to one server document of the sync service ("SyncedDocument"):
// its id and name, the token and date of the last completed sync, the kind of the next run, and
// per sync entity type the adaptor's sync version it was last synced with. The active binding is
// the row with the latest creation time. Its hosted entities (the synced records) are deleted with it.
//
// Beside the bookkeeping, the created and modified queries: which model objects of an entity were
// created, or changed without being created, after the last sync date.
//
// Call everything on the owning context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedHostedEntity.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

class ORVCAccountingExchangeRate;

// The store's name of the value transformer of the versions dictionary (a binary property list).
inline const QString ORVCAccountingSyncVersionsTransformerName = QStringLiteral("ORVCAccountingSyncVersionsTransformer");

class ORV_ACCOUNTING_EXPORT ORVCAccountingSyncedDocument : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("SyncedDocument");
    using Ref = std::shared_ptr<ORVCAccountingSyncedDocument>;
    using Objects = QList<orv::ManagedObjectRef>;

    enum Slot : int {
        DocumentIDSlot = ORVCAccountingManagedObject::SlotCount,
        DocumentNameSlot,
        CreationTimeSlot,
        LastSyncDateSlot,
        SyncTokenSlot,
        SyncTypeSlot,
        LastSyncedVersionsSlot,
        EntitiesSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Stamps the creation time.
    void awakeFromInsert() override;

    // ---- Fields ----
    std::optional<orv::Date> creationTime() const { return dateAt(CreationTimeSlot); }
    std::optional<orv::Date> lastSyncDate() const { return dateAt(LastSyncDateSlot); }
    void setLastSyncDate(const std::optional<orv::Date>& date);
    std::optional<QByteArray> syncToken() const;
    void setSyncToken(const std::optional<QByteArray>& token);
    qint64 syncType() const { return integerAt(SyncTypeSlot).value_or(0); }
    void setSyncType(qint64 type);
    QString documentID() const { return stringAt(DocumentIDSlot); }
    void setDocumentID(const QString& documentID);
    QString documentName() const { return stringAt(DocumentNameSlot); }
    void setDocumentName(const QString& name);

    // ---- Hosted entities of this document ----
    std::optional<QList<ORVCAccountingSyncedHostedEntityRef>> syncedHostedEntitiesOfType(const QString& type,
                                                                                         const std::optional<QStringList>& remoteIDs) const;
    std::optional<QList<ORVCAccountingSyncedHostedEntityRef>> syncedHostedEntitiesOfType(const QString& type, int batchSize) const;
    ORVCAccountingSyncedHostedEntityRef syncedHostedEntityOfTypeWithRemoteID(const QString& type, const QString& remoteID) const;
    ORVCAccountingSyncedHostedEntityRef syncedHostedEntityOfTypeWithLocalID(const QString& type, const QString& localID) const;
    ORVCAccountingSyncedHostedEntityRef insertNewSyncedHostedEntity(const QString& type, const QString& localID, const QString& remoteID);
    std::optional<QList<ORVCAccountingSyncedHostedEntityRef>> syncedHostedEntitiesMarkedForDeletionOfType(const QString& type) const;
    // Deletes the row from this document's context; always succeeds (a failure shows at the commit).
    bool deleteSyncedHostedEntity(const ORVCAccountingSyncedHostedEntityRef& entity, orv::Error* error = nullptr);

    // ---- Last synced versions ----
    // 0 for a type without a recorded version.
    quint64 lastSyncedVersionForEntityType(const QString& type) const;
    // Records the version for each type; writes the dictionary also for an empty list.
    void setLastSyncedVersionForEntityTypes(quint64 version, const QStringList& types);
    void removeSyncedVersionForEntityTypes(const QStringList& types);
    // The types with a recorded version; null when the dictionary was never written.
    std::optional<QStringList> lastSyncedEntityTypes() const;
    // The stored dictionary (type name → number); invalid when never written.
    QVariant lastSyncedVersions() const { return storedValueAt(LastSyncedVersionsSlot); }
    void setLastSyncedVersions(const QVariantMap& versions);

    // ---- Created and modified queries ----
    // The objects of the entity created after the date; every object without one.
    static std::optional<Objects> entitiesCreatedAfterDate(const QString& entityName, const std::optional<orv::Date>& date,
                                                           orv::ManagedObjectContext& context);
    // The objects modified after the date and created no later than it; none without a date.
    static std::optional<Objects> entitiesModifiedAfterDate(const QString& entityName, const std::optional<orv::Date>& date,
                                                            orv::ManagedObjectContext& context);
    // The two queries on this document's context.
    std::optional<Objects> createdAfter(const QString& entityName, const std::optional<orv::Date>& date) const;
    std::optional<Objects> modifiedAfter(const QString& entityName, const std::optional<orv::Date>& date) const;
    // The unique ids ("pUniqueID") of the objects the two queries answer, read from the store's
    // rows without making objects where the store alone decides the answer (a first upload lists
    // every transaction of the document), else from the objects; none when the read fails.
    std::optional<QStringList> uniqueIDsCreatedAfter(const QString& entityName, const std::optional<orv::Date>& date) const;
    std::optional<QStringList> uniqueIDsModifiedAfter(const QString& entityName, const std::optional<orv::Date>& date) const;
    // Without `notCurrentlySynced` the created query of the rates; with it every rate that was
    // created after the date (all without one) or that no "ExchangeRate" row names as remote id.
    std::optional<QList<std::shared_ptr<ORVCAccountingExchangeRate>>> exchangeRatesCreatedAfter(const std::optional<orv::Date>& date,
                                                                                                bool notCurrentlySynced) const;

    // ---- Finding the bindings ----
    // The row bound to the server document (the last one when several are); with `create` a new
    // one when there is none. Null for an empty id. The type is not stored: callers set it.
    static Ref syncedDocumentWithID(const QString& documentID, bool create, qint64 type,
                                    const std::shared_ptr<orv::ManagedObjectContext>& context);
    // Every row, latest creation time first.
    static QList<Ref> orderedActiveSyncedDocuments(orv::ManagedObjectContext& context);

private:
    std::shared_ptr<orv::ManagedObjectContext> ownContext() const;
};

using ORVCAccountingSyncedDocumentRef = ORVCAccountingSyncedDocument::Ref;
