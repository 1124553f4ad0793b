// Stage 5: the local changes of each entity type, sent in requests of at most 50 entities;
// every accepted request shortens the stored push lists, so an interrupted push resumes with
// what the service has not accepted.

#include "SyncServices/Engine/ORVCSyncEngine.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "SyncServices/Records/ORVCSyncSoftCheck.h"

namespace {

// The IDs of `ids` that have an entity in `entities`, in the order of `ids`.
QList<ORVCSyncEntityRef> pushEntitiesInOrder(const QStringList& ids, const ORVCSyncEngineDataSource::EntityMap& entities)
{
    // An ID without an entity is left out, so the result can be shorter than ids. The counts in
    // PushRequest are taken from the IDs and not from this list.
    QList<ORVCSyncEntityRef> ordered;
    for (const QString& entityID : ids)
        if (const ORVCSyncEntityRef entity = entities.value(entityID))
            ordered.append(entity);
    return ordered;
}

} // namespace

// One request from its making to its acceptance, shared with the answer's callback. The three
// counts say how many IDs to cut from the front of the stored push lists. They count IDs, so one
// whose entity was missing or invalid is cut as well and cannot keep the list from running empty.
struct ORVCSyncEngine::PushRequest {
    qsizetype added = 0;
    qsizetype modified = 0;
    qsizetype removed = 0;
    QList<ORVCSyncEntityRef> addedEntities;
    QList<ORVCSyncEntityRef> modifiedEntities;
    QStringList removedIDs;
    // The records as sent (before enciphering), stored once the service accepts them.
    ORVCSyncEngineDataSource::RecordMap sentRecords;
};

bool ORVCSyncEngine::calculateLocalChangeDataInfo(ORVCSyncEngineState& state, orv::Error* error)
{
    // Without a date the data source is asked for changes since no particular point, as a
    // cumulative merge has to compare everything held locally.
    const std::optional<orv::Date> date = state.syncType == ORVCSyncEngineSyncTypeResetCumulativeMerge ? std::nullopt : m_lastSyncDate;
    // Sets already in the state come from an interrupted run and may have been shortened by its
    // pull. Refilling them would bring back entities the service has named, which would then be
    // deleted or sent as additions.
    const bool fresh = !state.localEntitiesToDelete.has_value();
    if (fresh)
        state.localEntitiesToDelete.emplace();
    const bool reset =
        state.syncType == ORVCSyncEngineSyncTypeResetLocalFromServer || state.syncType == ORVCSyncEngineSyncTypeResetCumulativeMerge;
    quint64 total = 0;
    for (const QString& type : std::as_const(m_entityTypes)) {
        const std::optional<QStringList> deleted = m_dataSource->fetchSyncEntityIDsDeletedAfterDate(*this, type, date, error);
        // Each fetch runs only if the one before it succeeded, so the single check of modified
        // covers all three and error keeps the first failure.
        const std::optional<QStringList> added =
            deleted ? m_dataSource->fetchSyncEntityIDsAddedAfterDate(*this, type, date, error) : std::nullopt;
        const std::optional<QStringList> modified =
            added ? m_dataSource->fetchSyncEntityIDsModifiedAfterDate(*this, type, date, error) : std::nullopt;
        if (!modified) {
            state.localEntitiesToDelete->clear();
            return false;
        }
        quint64 deletions = quint64(deleted->size());
        quint64 changes = quint64(added->size() + modified->size());
        // In both resets named above, local changes are not counted here but collected as
        // candidates. With 2 deleted, 3 added and 1 modified, a normal sync counts 6; a reset
        // counts 0, puts the 4 added and modified IDs into the set and removes the stored records
        // of the 2 deleted ones.
        if (reset) {
            if (fresh) {
                if (!deleted->isEmpty() && !m_dataSource->removeDataForSyncEntityIDs(*this, *deleted, type, error))
                    return false;
                QSet<QString>& local = (*state.localEntitiesToDelete)[type];
                for (const QString& entityID : *added)
                    local.insert(entityID);
                for (const QString& entityID : *modified)
                    local.insert(entityID);
            }
            deletions = 0;
            changes = 0;
        } else {
            state.localEntitiesToDelete->clear();
        }
        total += deletions + changes;
    }
    state.entitiesToPushCount = total;
    state.entitiesToPushLastIndex = 0;
    return true;
}

// Works out what to send for one type without changing the state. A cumulative merge adds what the
// pull left in localEntitiesToDelete, a reset from the server adds only entities whose deletion
// the model refused, and the other types add what was created since the last sync. Deletions are
// sent in every case. On failure the lists can be partly filled and must not be used.
bool ORVCSyncEngine::pushListsForType(const ORVCSyncEngineState& state, const QString& type, QStringList* add, QStringList* modify,
                                      QStringList* remove, orv::Error* error)
{
    add->clear();
    modify->clear();
    if (state.syncType == ORVCSyncEngineSyncTypeResetCumulativeMerge) {
        if (state.localEntitiesToDelete)
            *add = orvcSyncSortedIDs(state.localEntitiesToDelete->value(type));
    } else if (state.syncType != ORVCSyncEngineSyncTypeResetLocalFromServer) {
        const std::optional<QStringList> added = m_dataSource->fetchSyncEntityIDsAddedAfterDate(*this, type, m_lastSyncDate, error);
        if (!added)
            return false;
        *add = *added;
    }
    // A refused deletion may concern an entity already listed as added; the check keeps it from
    // being sent twice in one list.
    for (const QString& entityID : state.deleteRejectedEntityIDsOfType(type))
        if (!add->contains(entityID))
            add->append(entityID);
    if (state.syncType != ORVCSyncEngineSyncTypeResetLocalFromServer) {
        const std::optional<QStringList> modified = m_dataSource->fetchSyncEntityIDsModifiedAfterDate(*this, type, m_lastSyncDate, error);
        if (!modified)
            return false;
        *modify = *modified;
    }
    const std::optional<QStringList> deleted = m_dataSource->fetchSyncEntityIDsDeletedAfterDate(*this, type, m_lastSyncDate, error);
    if (!deleted)
        return false;
    *remove = *deleted;
    return true;
}

// Prepares the push and starts the first request. Lists are worked out for each type to get the
// total, but only the current type's are put into the state; pushEntityChanges fetches those of
// the following types when it reaches them.
void ORVCSyncEngine::pushChangeData(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    quint64 total = 0;
    for (const QString& type : std::as_const(m_entityTypes)) {
        QStringList add, modify, remove;
        if (!pushListsForType(*state, type, &add, &modify, &remove, &error))
            return failSyncEngine(error);
        if (!state->currentEtityTypeForPush)
            state->currentEtityTypeForPush = type;
        // Lists that still hold IDs come from an interrupted push and are kept, as they lack what
        // the service has accepted. The refused deletions can be dropped here because
        // pushListsForType has already copied them into add.
        if (state->currentEtityTypeForPush == type && state->currentEtityIDsForPushAdd.isEmpty()
            && state->currentEtityIDsForPushModify.isEmpty() && state->currentEtityIDsForPushDelete.isEmpty()) {
            state->removeDeleteRejectedEntityIDsOfType(type);
            if (!setPushLists(*state, type, add, modify, remove, &error))
                return failSyncEngine(error);
        }
        total += quint64(add.size() + modify.size() + remove.size());
    }
    if (!state->entitiesToPushCount) {
        // The total is raised but never lowered: 4 counted in stage 1 and 6 now gives 6, while 10
        // and 6 stays 10.
        state->entitiesToPushCount = total;
    } else if (*state->entitiesToPushCount < total) {
        if (state->syncType != ORVCSyncEngineSyncTypeResetServerFromLocal)
            ORVFLog(QStringLiteral("Sync has more entities to push after the pull this is unusual."));
        state->entitiesToPushCount = total;
    }
    if (!state->entitiesToPushLastIndex)
        state->entitiesToPushLastIndex = 0;
    pushEntityChanges(state);
}

// Sends one request and is called again from its answer until the last type has nothing left. Each
// call takes IDs from the front of the current type's lists, moving on to the next type when all
// three are empty.
void ORVCSyncEngine::pushEntityChanges(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    const auto finish = [this, &state] {
        state->syncStage = ORVCSyncEngineSyncStageEnd;
        storeAndRun(state);
    };
    if (!state->currentEtityTypeForPush) {
        orvcSyncSoftCheckFailed("engineState.currentEtityTypeForPush != nil",
                                QStringLiteral("The engineState.currentEtityTypeForPush should always be set before calling this method"));
        return finish();
    }
    // A loop and not a single step, since several types in a row may have no changes. After the
    // last type the run goes to the end stage.
    while (state->currentEtityIDsForPushAdd.isEmpty() && state->currentEtityIDsForPushModify.isEmpty()
           && state->currentEtityIDsForPushDelete.isEmpty()) {
        const qsizetype index = m_entityTypes.indexOf(*state->currentEtityTypeForPush);
        state->currentEtityTypeForPush.reset();
        if (index < 0)
            return failSyncEngine(orv::Error());
        if (index == m_entityTypes.size() - 1)
            return finish();
        const QString next = m_entityTypes.at(index + 1);
        state->currentEtityTypeForPush = next;
        QStringList add, modify, remove;
        if (!pushListsForType(*state, next, &add, &modify, &remove, &error))
            return failSyncEngine(error);
        state->removeDeleteRejectedEntityIDsOfType(next);
        if (!setPushLists(*state, next, add, modify, remove, &error))
            return failSyncEngine(error);
    }
    const QString type = *state->currentEtityTypeForPush;
    auto request = std::make_shared<PushRequest>();
    // Additions fill the request first, then modifications, then deletions. With the limit of 50,
    // 45 additions, 10 modifications and 8 deletions give 45, 5 and 0; the next request carries
    // the remaining 5 and 8.
    request->added = std::min<qsizetype>(state->currentEtityIDsForPushAdd.size(), kORVCSyncEngineMaxPushEntityCount);
    if (request->added < kORVCSyncEngineMaxPushEntityCount) {
        const qsizetype room = kORVCSyncEngineMaxPushEntityCount - request->added;
        request->modified = std::min(room, state->currentEtityIDsForPushModify.size());
        if (room > request->modified)
            request->removed = std::min(room - request->modified, state->currentEtityIDsForPushDelete.size());
    }
    ORVFSoftAssert(request->added + request->modified + request->removed <= kORVCSyncEngineMaxPushEntityCount,
                   QStringLiteral("We should never push more than the max"));
    const QStringList addIDs = state->currentEtityIDsForPushAdd.mid(0, request->added);
    const QStringList modifyIDs = state->currentEtityIDsForPushModify.mid(0, request->modified);
    request->removedIDs = state->currentEtityIDsForPushDelete.mid(0, request->removed);

    const auto added = fetchSyncEntitiesWithIDs(addIDs, type, true, &error);
    if (!added)
        return failSyncEngine(error);
    const auto modified = fetchSyncEntitiesWithIDs(modifyIDs, type, true, &error);
    if (!modified)
        return failSyncEngine(error);
    request->addedEntities = pushEntitiesInOrder(addIDs, *added);
    request->modifiedEntities = pushEntitiesInOrder(modifyIDs, *modified);
    const auto addedInfos = syncServiceEntityInfos(request->addedEntities, &request->sentRecords, &error);
    if (!addedInfos)
        return failSyncEngine(error);
    const auto modifiedInfos = syncServiceEntityInfos(request->modifiedEntities, &request->sentRecords, &error);
    if (!modifiedInfos)
        return failSyncEngine(error);
    // A deletion carries just ID and type, as there is no record left to send.
    QList<ORVCSyncServiceEntityInfoRef> removedInfos;
    for (const QString& entityID : std::as_const(request->removedIDs)) {
        auto info = std::make_shared<ORVCSyncServiceEntityInfo>();
        info->setEntityID(entityID);
        info->setEntityType(type);
        removedInfos.append(info);
    }
    if (!checkContinue(&error))
        return failSyncEngine(error);

    auto self = shared_from_this();
    auto task = m_session->updateEntitiesForDocumentID(
        m_documentID, state->currentSyncToken, *addedInfos, *modifiedInfos, removedInfos,
        [self, state, request, type](const std::optional<QList<ORVCSyncServiceEntityRef>>& entities, const std::optional<QByteArray>& token,
                                     const orv::Error& failure) {
            self->clearTask();
            if (failure || !entities) {
                // The service has changed since the token was issued, so the run goes back to the
                // catalogue, pulls those changes and then pushes again.
                if (failure.is(ORVCSyncServiceErrorDomain, ORVCSyncServiceStatusStaleToken)) {
                    ORVFLog(QStringLiteral("Sync token is out of date -- Refetching the change catalog"));
                    // By the push, stage 4 has already replaced the local content. Going on as a
                    // normal sync from the effective date keeps the second pull from treating that
                    // content as something to delete.
                    if (state->syncType == ORVCSyncEngineSyncTypeResetLocalFromServer) {
                        self->m_lastSyncDate = self->m_effectiveSyncDate;
                        state->syncType = ORVCSyncEngineSyncTypeNormal;
                    }
                    state->syncStage = ORVCSyncEngineSyncStagePullChangeCatalog;
                    return self->storeAndRun(state);
                }
                return self->networkFailSyncEngine(failure);
            }
            // An accepted request without a token would send the rest without one.
            if (!token)
                return self->networkFailSyncEngine(orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusMalformedAnswer));
            self->markSuccessfulNetworkCall();
            self->performBlock([self, state, request, type, token] {
                orv::Error error;
                // What was sent is stored as it was written for sending.
                if ((!request->sentRecords.isEmpty() && !self->m_dataSource->storeData(*self, request->sentRecords, type, &error))
                    || (!request->removedIDs.isEmpty()
                        && !self->m_dataSource->removeDataForSyncEntityIDs(*self, request->removedIDs, type, &error)))
                    return self->failSyncEngine(error);
                // The counts fit because the request took its IDs from the front of these lists
                // and nothing changes them while it is under way.
                state->currentEtityIDsForPushAdd.remove(0, request->added);
                state->currentEtityIDsForPushModify.remove(0, request->modified);
                state->currentEtityIDsForPushDelete.remove(0, request->removed);
                state->entitiesToPushLastIndex =
                    state->entitiesToPushLastIndex.value_or(0) + quint64(request->added + request->modified + request->removed);
                // The next request has to carry the token of this answer; the one just used would
                // be refused as stale.
                state->currentSyncToken = token;
                if (!self->storeSyncState(*state, &error))
                    return self->failSyncEngine(error);
                self->updateProgressIndicator(*state);
                if (!self->checkContinue(&error))
                    return self->failSyncEngine(error);
                self->pushEntityChanges(state);
            });
        },
        &error);
    if (!task)
        return failSyncEngine(error);
    keepTask(task);
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCSyncEngine::fetchSyncEntitiesWithIDs(const QStringList& entityIDs, const QString& type, bool mergeData, orv::Error* error)
{
    // An empty map means success with nothing to fetch; nullopt is kept for failures.
    if (entityIDs.isEmpty())
        return ORVCSyncEngineDataSource::EntityMap();
    // Without mergeData the local entities are returned as fetched, neither validated nor merged.
    std::optional<ORVCSyncEngineDataSource::EntityMap> local = m_dataSource->fetchSyncEntitiesWithIDs(*this, entityIDs, type, error);
    if (!local || !mergeData)
        return local;
    const std::optional<ORVCSyncEngineDataSource::RecordMap> stored =
        m_dataSource->loadDataForSyncEntityIDs(*this, local->keys(), type, error);
    if (!stored)
        return std::nullopt;
    ORVCSyncEngineDataSource::EntityMap answer;
    for (auto it = local->cbegin(); it != local->cend(); ++it) {
        const ORVCSyncEntityRef& entity = it.value();
        orv::Error problem;
        // An invalid entity is logged and left out instead of ending the run, so the other
        // entities of the request are still sent.
        if (!entity->validateObjectTreeForSync(&problem)) {
            ORVFLog(QStringLiteral("local entity (%1:%2) got validation error: %3"), type, it.key(), problem.debugDescription());
            continue;
        }
        // The base is the record last exchanged with the service. It stays null when none is
        // stored or it cannot be read, and the merge then has the local entity alone to work with.
        ORVCSyncEntityRef base;
        if (stored->contains(it.key()))
            base = ORVCSyncEntity::syncEntityFromData(stored->value(it.key()), nullptr);
        auto merged = std::dynamic_pointer_cast<ORVCSyncEntity>(
            ORVCSyncEntity::syncObjectByMergingBase(base.get(), nullptr, entity.get(), false, &problem));
        // If the merge fails, the local entity is sent as it is, so its changes are not held back.
        if (!merged) {
            ORVFLog(QStringLiteral("merging local enitites (%1:%2) got error: %3"), type, it.key(), problem.debugDescription());
            merged = entity;
        }
        answer.insert(it.key(), merged);
    }
    return answer;
}

std::optional<QList<ORVCSyncServiceEntityInfoRef>> ORVCSyncEngine::syncServiceEntityInfos(const QList<ORVCSyncEntityRef>& entities,
                                                                                          ORVCSyncEngineDataSource::RecordMap* records,
                                                                                          orv::Error* error)
{
    QList<ORVCSyncServiceEntityInfoRef> infos;
    for (const ORVCSyncEntityRef& entity : entities) {
        // The record is written once and used twice: enciphered for the service, and as written
        // for the local store after acceptance. Writing it again later could pick up changes that
        // were never sent.
        const QByteArray record = entity->writeXMLDataPretty(false, true, error);
        // One entity that cannot be written or enciphered fails the whole list, since a partial
        // one would let its ID be cut from the push lists without having been sent.
        if (record.isNull())
            return std::nullopt;
        const std::optional<QByteArray> data = encryptSyncRecord(record, error);
        if (!data)
            return std::nullopt;
        if (records)
            records->insert(entity->uniqueID(), record);
        auto info = std::make_shared<ORVCSyncServiceEntityInfo>();
        info->setEntityID(entity->uniqueID());
        info->setEntityType(entity->entityTypeName());
        info->setEntityData(data);
        infos.append(info);
    }
    return infos;
}
