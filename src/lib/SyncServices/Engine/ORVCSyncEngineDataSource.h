#pragma once
// What the sync engine asks of the document it syncs: the local changes, the local entities as
// sync records, applying and deleting entities, the stored record of every synced entity (the
// base of its next merge) and keeping the engine's cache folder in the document. The engine
// calls one operation at a time, from its worker threads or the session's delegate queue.
// Every operation that can fail answers nothing (or false) and fills the error.

#include "SyncServices/Records/ORVCSyncEntity.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ORVCSyncEngine;

class ORVCSyncEngineDataSource {
public:
    using Entities = QList<ORVCSyncEntityRef>;
    using EntityMap = QHash<QString, ORVCSyncEntityRef>;
    using RecordMap = QHash<QString, QByteArray>;
    using OptionalDate = std::optional<orv::Date>;
    // Takes one batch of stored records; answers whether to go on.
    using RecordBatchHandler = std::function<bool(const RecordMap& records)>;

    virtual ~ORVCSyncEngineDataSource() = default;

    // IDs of local entities of the type created after the date; no date: every entity.
    virtual std::optional<QStringList> fetchSyncEntityIDsAddedAfterDate(ORVCSyncEngine& engine, const QString& type,
                                                                        const OptionalDate& date, orv::Error* error) = 0;
    // IDs modified after the date and created at or before it; no date: none.
    virtual std::optional<QStringList> fetchSyncEntityIDsModifiedAfterDate(ORVCSyncEngine& engine, const QString& type,
                                                                           const OptionalDate& date, orv::Error* error) = 0;
    // IDs of entities deleted locally and not yet pushed.
    virtual std::optional<QStringList> fetchSyncEntityIDsDeletedAfterDate(ORVCSyncEngine& engine, const QString& type,
                                                                          const OptionalDate& date, orv::Error* error) = 0;
    // The local entities as sync records; IDs without an entity are absent.
    virtual std::optional<EntityMap> fetchSyncEntitiesWithIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                              orv::Error* error) = 0;
    // Applies the entities (creating them when `create`); names in `postProcessEntityIDs` those
    // that need a second pass.
    virtual bool updateModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type, bool create,
                                             const orv::Date& effectiveSyncDate, QStringList* updatedEntityIDs,
                                             QStringList* postProcessEntityIDs, orv::Error* error) = 0;
    virtual bool postProcessModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type,
                                                  const orv::Date& effectiveSyncDate, orv::Error* error) = 0;
    // Deletes the local entities; `rejectedEntityIDs` names those the model refused to delete.
    virtual bool deleteModelForSyncEntitiesWithIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                   const orv::Date& effectiveSyncDate, QStringList* rejectedEntityIDs,
                                                   orv::Error* error) = 0;
    // Re-applies stored records to the model (the model's reading of them changed).
    virtual bool reprocessModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type,
                                                const OptionalDate& effectiveSyncDate, orv::Error* error) = 0;
    // Before and after every group of model changes.
    virtual bool beginSyncChanges(ORVCSyncEngine& engine, orv::Error* error) = 0;
    virtual bool commitSyncChanges(ORVCSyncEngine& engine, orv::Error* error) = 0;
    // The processing of a pull brackets its groups: `willApplySyncChanges` comes before the
    // first (also when a run resumes there), `willFinishSyncChanges` inside the last group, right
    // after its begin (the reset's deletions and the post-processing follow, then the commit).
    // In between, a data source may hold back work each commit would do and do it once at the
    // end (running balances), provided every commit leaves what it needs to finish that work
    // should the run never get there. A failure fails the run. The defaults do nothing.
    virtual bool willApplySyncChanges(ORVCSyncEngine& engine, orv::Error* error);
    virtual bool willFinishSyncChanges(ORVCSyncEngine& engine, orv::Error* error);
    // Copies the engine's cache folder into the document (an empty folder removes the copy).
    virtual bool commitSyncCacheDirectory(ORVCSyncEngine& engine, orv::Error* error) = 0;
    // The stored record of each entity: the last version exchanged with the service.
    virtual bool storeData(ORVCSyncEngine& engine, const RecordMap& records, const QString& type, orv::Error* error) = 0;
    virtual bool removeDataForSyncEntityIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                            orv::Error* error) = 0;
    virtual std::optional<RecordMap> loadDataForSyncEntityIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                              orv::Error* error) = 0;
    virtual bool shouldReprocessSyncEntitiesOfType(ORVCSyncEngine& engine, const QString& type) = 0;
    // Calls the handler once per batch of at most `batchSize` stored records of the type, in order.
    virtual void loadDataInBatchSize(ORVCSyncEngine& engine, int batchSize, const QString& type, const RecordBatchHandler& handler) = 0;
};

inline bool ORVCSyncEngineDataSource::willApplySyncChanges(ORVCSyncEngine&, orv::Error*)
{
    return true;
}
inline bool ORVCSyncEngineDataSource::willFinishSyncChanges(ORVCSyncEngine&, orv::Error*)
{
    return true;
}

class ORVCSyncEngineDelegate {
public:
    // Takes the password, or nothing to give up.
    using PasswordHandler = std::function<void(const std::optional<QString>& password)>;

    virtual ~ORVCSyncEngineDelegate() = default;
    // The document's password; `passwordsTried` counts the wrong ones of this request (0 first).
    // Call the handler once, now or later, from any thread.
    virtual void syncEngineDocumentPassword(ORVCSyncEngine& engine, const QString& documentID, quint64 passwordsTried,
                                            PasswordHandler handler) = 0;
};
