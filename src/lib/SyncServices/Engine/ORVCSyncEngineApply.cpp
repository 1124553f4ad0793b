// Applying incoming entities to the model through the data source (merge with the local entity
// against the stored record, begin/apply/commit, deletions the model may refuse, stored records
// and post-processing lists), and re-applying stored records.

#include "SyncServices/Engine/ORVCSyncEngine.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

namespace {

// Reported by the reprocessing pass at each point where it finds the cancel flag set.
orv::Error applyUserCancelledError()
{
    return orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError);
}

} // namespace

// Applies one group of changes of a single type between the data source's begin and commit:
// deletions first, then additions, then modifications. The first step that fails or finds the run
// cancelled ends the group before its commit. The last check comes after the commit, so false does
// not prove that nothing was committed; callers must be able to apply the same group again.
bool ORVCSyncEngine::updateModel(ORVCSyncEngineState& state, const QList<ORVCSyncEntityRef>& toAdd,
                                 const QList<ORVCSyncEntityRef>& toModify, const QStringList& toDelete,
                                 const ORVCSyncEngineDataSource::RecordMap& received, const QString& type, bool mergeData,
                                 orv::Error* error)
{
    if (!checkContinue(error) || !m_dataSource->beginSyncChanges(*this, error) || !checkContinue(error))
        return false;
    QStringList rejected;
    if (!deleteFromModelSyncEntitiesWithIDs(toDelete, type, &rejected, error))
        return false;
    // Refused deletions are no failure: their IDs go into the run's state, under their type, and
    // the group carries on.
    state.addDeleteRejectedEntityIDs(rejected, type);
    // The && chain fixes the order and stops at the first false, so the commit is reached only
    // when both updates succeeded. The two calls differ in `create`: true for additions, false for
    // modifications.
    return checkContinue(error) && updateModelWithSyncEntities(state, toAdd, received, type, mergeData, true, error) && checkContinue(error)
        && updateModelWithSyncEntities(state, toModify, received, type, mergeData, false, error) && checkContinue(error)
        && m_dataSource->commitSyncChanges(*this, error) && checkContinue(error);
}

// Decides for each incoming entity what the model gets (a merge, the entity itself or nothing),
// hands the result to the data source in one call, queues what needs a second pass and finally
// stores the records. Trouble with a single entity is logged and does not fail the batch; a
// failing data source call does.
bool ORVCSyncEngine::updateModelWithSyncEntities(ORVCSyncEngineState& state, const QList<ORVCSyncEntityRef>& entities,
                                                 const ORVCSyncEngineDataSource::RecordMap& received, const QString& type, bool mergeData,
                                                 bool create, orv::Error* error)
{
    if (entities.isEmpty())
        return true;
    QList<ORVCSyncEntityRef> toApply;
    // Stays empty without merging; storeEntities then has nothing to compare with and stores every
    // record.
    std::optional<ORVCSyncEngineDataSource::RecordMap> stored;
    if (!mergeData) {
        toApply = entities;
    } else {
        QStringList ids;
        for (const ORVCSyncEntityRef& entity : entities)
            ids.append(entity->uniqueID());
        const auto local = m_dataSource->fetchSyncEntitiesWithIDs(*this, ids, type, error);
        if (!local)
            return false;
        // Loaded once for the whole batch and used twice: as merge bases here and to skip
        // unchanged records when storing.
        stored = m_dataSource->loadDataForSyncEntityIDs(*this, ids, type, error);
        if (!stored)
            return false;
        // True for every sync type but the reset of the server from local data, the one case where
        // the merge is told not to prefer the incoming side.
        const bool preferRemote = state.syncType != ORVCSyncEngineSyncTypeResetServerFromLocal;
        for (const ORVCSyncEntityRef& incoming : entities) {
            const QString& entityID = incoming->uniqueID();
            const ORVCSyncEntityRef localEntity = local->value(entityID);
            // Kept apart from `error`, so that a merge or validation problem of one entity never
            // looks like a failure of the batch.
            orv::Error problem;
            if (localEntity) {
                // Stays null when no record is stored or the stored one cannot be read; the merge
                // is then tried without a base.
                ORVCSyncEntityRef base;
                if (stored->contains(entityID)) {
                    base = ORVCSyncEntity::syncEntityFromData(stored->value(entityID), &problem);
                    if (!base)
                        ORVFLog(
                            QStringLiteral("Sync Ignoring Error.  We could not load the local store of the sync entity (%1,%2) error:%3"),
                            type, entityID, problem.debugDescription());
                }
                auto merged = std::dynamic_pointer_cast<ORVCSyncEntity>(
                    ORVCSyncEntity::syncObjectByMergingBase(base.get(), incoming.get(), localEntity.get(), preferRemote, &problem));
                if (merged) {
                    toApply.append(merged);
                    continue;
                }
                ORVFLog(QStringLiteral("merging remote enitites (%1:%2) got error: %3"), type, entityID, problem.debugDescription());
            }
            // Reached when there is no local entity or the merge gave nothing. The incoming entity
            // is then applied unmerged, but only if it validates; otherwise the model never sees
            // it, while its record is still stored at the end.
            if (incoming->validateObjectTreeForSync(&problem))
                toApply.append(incoming);
            else
                ORVFLog(QStringLiteral("remote entity (%1:%2) got validation error: %3"), type, entityID, problem.debugDescription());
        }
    }
    QStringList updated;
    QStringList postProcessIDs;
    // Needs the run's effective date to be set, as it is dereferenced unchecked. The call is made
    // even when every entity was left out above.
    if (!m_dataSource->updateModelWithSyncEntities(*this, toApply, type, create, *m_effectiveSyncDate, &updated, &postProcessIDs, error))
        return false;
    if (!postProcessIDs.isEmpty()) {
        QHash<QString, ORVCSyncEntityRef> byID;
        for (const ORVCSyncEntityRef& entity : std::as_const(toApply))
            byID.insert(entity->uniqueID(), entity);
        QList<QByteArray> records;
        for (const QString& entityID : std::as_const(postProcessIDs)) {
            // The data source names IDs only; one that is not among the applied entities is
            // skipped.
            const ORVCSyncEntityRef entity = byID.value(entityID);
            if (!entity)
                continue;
            // Written from the entity the model was given, so after a merge the second pass sees
            // the merged values and not the received ones.
            const QByteArray record = entity->writeXMLDataPretty(false, true, error);
            if (record.isNull())
                return false;
            records.append(record);
        }
        state.addPostProcessEntities(records, type);
    }
    // The stored record is the version received from the service, not the merged one: a batch
    // applied again after an interruption then merges against the same base and keeps every
    // field only this device changed.
    return storeEntities(entities, received, stored ? &*stored : nullptr, type, error);
}

// Deletes from the model and then drops the stored records of what is really gone. With A, B and C
// to delete and B refused, the records of A and C are removed and B keeps its own as the base of a
// later merge.
bool ORVCSyncEngine::deleteFromModelSyncEntitiesWithIDs(const QStringList& entityIDs, const QString& type, QStringList* rejected,
                                                        orv::Error* error)
{
    if (entityIDs.isEmpty())
        return true;
    QStringList refused;
    const bool deleted = m_dataSource->deleteModelForSyncEntitiesWithIDs(*this, entityIDs, type, *m_effectiveSyncDate, &refused, error);
    // Filled in before the result is checked, so the caller gets the refusals on failure too; null
    // is accepted.
    if (rejected)
        *rejected = refused;
    if (!deleted)
        return false;
    QStringList forgotten;
    for (const QString& entityID : entityIDs)
        if (!refused.contains(entityID))
            forgotten.append(entityID);
    // When every deletion was refused there is nothing to forget, and that counts as success.
    return forgotten.isEmpty() || m_dataSource->removeDataForSyncEntityIDs(*this, forgotten, type, error);
}

// Collects the records to write and stores them in one call. Of three entities, one with a record
// identical to its stored one, two are written; if all are identical, the data source is not
// called.
bool ORVCSyncEngine::storeEntities(const QList<ORVCSyncEntityRef>& entities, const ORVCSyncEngineDataSource::RecordMap& received,
                                   const ORVCSyncEngineDataSource::RecordMap* stored, const QString& type, orv::Error* error)
{
    if (entities.isEmpty())
        return true;
    ORVCSyncEngineDataSource::RecordMap records;
    for (const ORVCSyncEntityRef& entity : entities) {
        const QString& entityID = entity->uniqueID();
        // The record as it came is the version received; writing the entity again would only
        // make the same record once more (a tenth of a pull).
        const auto found = received.constFind(entityID);
        const QByteArray record = found != received.constEnd() ? found.value() : entity->writeXMLDataPretty(false, true, error);
        if (record.isNull())
            return false;
        // Already stored as it is (the service lists an entry again, or this device's own push).
        if (stored) {
            const auto previous = stored->constFind(entityID);
            if (previous != stored->constEnd() && previous.value() == record)
                continue;
        }
        records.insert(entityID, record);
    }
    return records.isEmpty() || m_dataSource->storeData(*this, records, type, error);
}

// Turns the records queued by updateModelWithSyncEntities back into entities, in the order they
// were queued. A type without a queue gives an empty list, whereas one unreadable record fails the
// whole call.
std::optional<QList<ORVCSyncEntityRef>> ORVCSyncEngine::postProcessEntities(const ORVCSyncEngineState& state, const QString& type,
                                                                            orv::Error* error)
{
    QList<ORVCSyncEntityRef> entities;
    for (const QByteArray& record : state.postProcessEntitiesOfType(type).value_or(QList<QByteArray>())) {
        ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(record, error);
        if (!entity)
            return std::nullopt;
        entities.append(entity);
    }
    return entities;
}

// ---------------------------------------------------------------------------------------------
// Reprocessing.

void ORVCSyncEngine::reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                                       const std::optional<orv::Date>& lastSyncDate,
                                       const std::shared_ptr<ORVCSyncEngineDataSource>& dataSource, Completion completion)
{
    {
        // Clears a cancellation left from an earlier run before the block is queued, so a cancel
        // arriving from here on is seen by the checks inside it.
        QMutexLocker locker(&m_lock);
        m_cancelled = false;
    }
    setSetAsideEntityCounts({});
    performBlock([this, entityTypes, syncToken, lastSyncDate, dataSource, completion] {
        orv::Error failure;
        bool succeeded = true;
        const auto cancelled = [this] {
            QMutexLocker locker(&m_lock);
            return m_cancelled;
        };
        for (const QString& type : entityTypes) {
            if (!dataSource->shouldReprocessSyncEntitiesOfType(*this, type))
                continue;
            // The loader returns nothing, so the outcome travels through `succeeded` and
            // `failure`. The handler captures these locals by reference and must therefore have
            // finished being called when the loader returns. With full batches, 250 records arrive
            // as 100, 100 and 50.
            dataSource->loadDataInBatchSize(
                *this, kORVCSyncEngineReprocessBatchSize, type, [&](const ORVCSyncEngineDataSource::RecordMap& records) {
                    if (cancelled()) {
                        succeeded = false;
                        failure = applyUserCancelledError();
                        return false;
                    }
                    QList<ORVCSyncEntityRef> entities;
                    // A stored record that cannot be read is passed over silently, and the rest of
                    // its batch is still applied.
                    for (auto it = records.cbegin(); it != records.cend(); ++it)
                        if (ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(it.value(), nullptr))
                            entities.append(entity);
                    if (cancelled()) {
                        succeeded = false;
                        failure = applyUserCancelledError();
                        return false;
                    }
                    orv::Error error;
                    if (!dataSource->reprocessModelWithSyncEntities(*this, entities, type, lastSyncDate, &error)) {
                        succeeded = false;
                        failure = error;
                        return false;
                    }
                    // Checked again after applying, so a cancel during the last batch is reported
                    // as cancelled although that batch has reached the model.
                    if (cancelled()) {
                        succeeded = false;
                        failure = applyUserCancelledError();
                        return false;
                    }
                    return true;
                });
            // Returning false ends only the batches of this type; the remaining types are stopped
            // here.
            if (!succeeded)
                break;
        }
        // Nothing was exchanged with the service, so success hands back the caller's own date and
        // token unchanged.
        if (succeeded)
            completion(lastSyncDate, syncToken, orv::Error());
        else
            completion(std::nullopt, std::nullopt, failure);
    });
}
