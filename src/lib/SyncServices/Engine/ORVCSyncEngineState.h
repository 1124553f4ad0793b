#pragma once
// Everything a sync run needs to resume: its stage, the token, where the pull and the push
// stand, and the entities set aside on the way. The engine stores it as "state.dat" in its
// cache folder after every step; a later run with the same type, entity types and token picks
// it up. The file comes out of a document, so it is read with the strict unarchiver limited to
// the state's own classes; anything else in it makes the file unusable (never an exception).

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Service/ORVCSyncServiceEntity.h"
#include "platform/Error.h"
#include "platform/KeyedCoding.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

enum ORVCSyncEngineSyncType : qint64 {
    ORVCSyncEngineSyncTypeNormal = 0,
    ORVCSyncEngineSyncTypeResetLocalFromServer = 1,
    ORVCSyncEngineSyncTypeResetServerFromLocal = 2,
    ORVCSyncEngineSyncTypeResetCumulativeMerge = 3,
    ORVCSyncEngineSyncTypeNormalIfLocalChanges = 100,
    ORVCSyncEngineSyncTypeFirstDownload = 1000,
};

enum ORVCSyncEngineSyncStage : qint64 {
    ORVCSyncEngineSyncStageUnknown = 0,
    ORVCSyncEngineSyncStageStart = 1,
    ORVCSyncEngineSyncStagePullChangeCatalog = 2,
    ORVCSyncEngineSyncStagePullChangeData = 3,
    ORVCSyncEngineSyncStageProcessChangeData = 4,
    ORVCSyncEngineSyncStagePushChangeData = 5,
    ORVCSyncEngineSyncStageEnd = 6,
};

class ORVCSyncEngineState;
using ORVCSyncEngineStateRef = std::shared_ptr<ORVCSyncEngineState>;

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncEngineState : public orv::KeyedCoding {
public:
    // Entity type → entity IDs.
    using IDSets = QMap<QString, QSet<QString>>;

    ORVCSyncEngineState(qint64 syncType, const std::optional<QByteArray>& token, const QStringList& entityTypes);

    // The archive of "state.dat"; empty with an error when the state cannot be archived.
    QByteArray archivedData(orv::Error* error = nullptr) const;
    // A state read back from "state.dat"; null with an error for anything that is not exactly a
    // state archive of this program (truncated, garbage, another class, a class outside the
    // state's own, a value of the wrong kind).
    static ORVCSyncEngineStateRef stateFromArchivedData(const QByteArray& data, orv::Error* error = nullptr);

    // True when the state was made for this type, token (nothing matches only nothing) and list
    // of entity types (same elements in the same order).
    bool checkSyncStateMatch(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken) const;

    void addDeleteRejectedEntityIDs(const QStringList& entityIDs, const QString& type);
    // Sorted, so that pushing them is the same on every run; empty for a type without any.
    QStringList deleteRejectedEntityIDsOfType(const QString& type) const;
    void removeDeleteRejectedEntityIDsOfType(const QString& type);

    void addPostProcessEntities(const QList<QByteArray>& records, const QString& type);
    std::optional<QList<QByteArray>> postProcessEntitiesOfType(const QString& type) const;
    void removePostProcessEntitiesOfType(const QString& type);

    qint64 initialSyncType() const { return m_initialSyncType; }
    const std::optional<QByteArray>& initialSyncToken() const { return m_initialSyncToken; }
    const QStringList& entityTypes() const { return m_entityTypes; }

    qint64 syncType = 0;
    qint64 syncStage = ORVCSyncEngineSyncStageUnknown;
    std::optional<QByteArray> cypherKey;
    std::optional<QByteArray> currentSyncToken;
    std::optional<QString> lastProccessedCatalogEntityType;
    std::optional<QString> lastProccessedCatalogEntityID;
    QList<ORVCSyncServiceEntityRef> corruptServiceEntities;
    std::optional<IDSets> localEntitiesToDelete;
    std::optional<QString> currentEtityTypeForPush;
    QStringList currentEtityIDsForPushAdd;
    QStringList currentEtityIDsForPushModify;
    QStringList currentEtityIDsForPushDelete;
    std::optional<quint64> entitiesToPullCount;
    std::optional<quint64> entitiesToPullLastIndex;
    std::optional<quint64> entitiesToProcessLastIndex;
    std::optional<quint64> entitiesToPushCount;
    std::optional<quint64> entitiesToPushLastIndex;
    std::optional<IDSets> deleteRejectedEntityIDs;
    std::optional<QMap<QString, QList<QByteArray>>> postProcessEntityData;

    // True while the push lists of the current type are also in the cache folder's push-list
    // file (written once per type). The archive then holds, instead of the three lists, how many
    // IDs remain of each: lists only shrink from the front, so the file and the counts give the
    // lists back. A state without the flag holds the lists themselves and resumes as well.
    bool pushListsInFile = false;
    // Filled by decoding a state whose lists are in the file; -1 when not.
    qint64 remainingPushAdd = -1;
    qint64 remainingPushModify = -1;
    qint64 remainingPushDelete = -1;

    static inline const QString ArchivedClassName = QStringLiteral("ORVCSyncEngineState");
    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;

private:
    qint64 m_initialSyncType = 0;
    std::optional<QByteArray> m_initialSyncToken;
    QStringList m_entityTypes;
};

// The set in a stable order (sorted), for pushing and archiving.
QStringList orvcSyncSortedIDs(const QSet<QString>& ids);
