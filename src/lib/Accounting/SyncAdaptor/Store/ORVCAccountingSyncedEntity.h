#pragma once
// One synced record of one synced document (abstract entity "SyncedEntity"): the record's
// identifier at the sync service (remote id), the unique id of the model object it stands for
// (local id), and its state: 0 (or none) in step with the service, 3 deleted here and still to
// be sent. Once set, neither identifier should change; a change is logged and stored all the same.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QString>

class ORVCAccountingSyncedDocument;

inline constexpr qint32 ORVCAccountingSyncedStateInStep = 0;
inline constexpr qint32 ORVCAccountingSyncedStateDeleted = 3;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingSyncedEntity : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("SyncedEntity");

    enum Slot : int {
        RemoteIDSlot = ORVCAccountingManagedObject::SlotCount,
        LocalIDSlot,
        SyncedStateSlot,
        SyncedModificationDateSlot,
        DocumentSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Both identifiers as given, without the once-set checks.
    void setRemoteIDLocalID(const QString& remoteID, const QString& localID);

    QString remoteID() const { return stringAt(RemoteIDSlot); }
    QString localID() const { return stringAt(LocalIDSlot); }
    // A remote id that differs from a set one (null included) fails a soft check and is stored.
    void setRemoteID(const QString& remoteID);
    // A non-null local id that differs from a set one fails a soft check and is stored; a null
    // one clears it silently.
    void setLocalID(const QString& localID);

    std::shared_ptr<ORVCAccountingSyncedDocument> document() const;
    void setDocument(const std::shared_ptr<ORVCAccountingSyncedDocument>& document);

    qint32 syncedState() const { return qint32(integerAt(SyncedStateSlot).value_or(0)); }
    std::optional<orv::Date> syncedModificationDate() const { return dateAt(SyncedModificationDateSlot); }
    void setSyncedStateModificationDate(qint32 state, const std::optional<orv::Date>& date);

protected:
    // Stores a value the model always takes; a refusal (an unbound key) is logged.
    void storeOrLog(int slot, const QVariant& value);
};

using ORVCAccountingSyncedEntityRef = std::shared_ptr<ORVCAccountingSyncedEntity>;
