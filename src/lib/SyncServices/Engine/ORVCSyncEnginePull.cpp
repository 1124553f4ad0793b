// The start and end stages and the pull: the service document, the change catalogue, the chunks
// of changed entities and their processing into the model.

#include "SyncServices/Engine/ORVCSyncEngine.h"

#include "SyncServices/Engine/ORVCSyncChangeFileReader.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "SyncServices/Records/ORVCSyncSoftCheck.h"

#include <QCollator>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace {

// Callers that merely tidy up pass a null error and drop the result; the others give up their step
// when this returns false.
bool pullRemoveItem(const QString& path, orv::Error* error)
{
    return orvfRemoveItemAtURL(QUrl::fromLocalFile(path), error);
}

bool pullMakeFolder(const QString& path, orv::Error* error)
{
    // mkpath also succeeds when the folder is already there, so prepareDataDirectory can call this
    // on a resume without losing the files it holds.
    if (QDir().mkpath(path))
        return true;
    // mkpath answers with a bool and no reason, so a general write error is built here, with the
    // path as the detail that helps to find the cause.
    orv::Error failure =
        orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError, QStringLiteral("The folder could not be created."));
    failure.setUserInfoValue(orv::NSFilePathErrorKey, path);
    orv::setError(error, failure);
    return false;
}

QStringList pullSortedNames(const QStringList& names)
{
    // Numeric mode puts sync2.dat before sync10.dat. Plain string order would put sync10.dat at
    // index 2, and prepareDataDirectory would take a sound folder of eleven chunks for a broken
    // one and download everything again. The same order decides in which order the chunks are
    // applied.
    QCollator collator;
    collator.setNumericMode(true);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return sorted;
}

// The index is the chunk's place in download order. prepareDataDirectory compares the names on
// disk with this pattern, so a change here makes the folders of interrupted pulls fail that check.
QString pullDataFileName(quint64 index)
{
    return QStringLiteral("sync%1.dat").arg(index);
}

bool pullIsDataFolderListable(const QString& folder, QStringList* names)
{
    // Hidden and system files are listed too, so that prepareDataDirectory notices a stray file of
    // those kinds. When the folder is missing, names is left as it was; the callers pass an empty
    // list and ignore the result, so a missing folder counts as one without chunks.
    QDir dir(folder);
    if (!dir.exists())
        return false;
    *names = pullSortedNames(dir.entryList(QDir::Files | QDir::Hidden | QDir::System));
    return true;
}

// The buffers of one batch of stage 4: never more than one entity type.
struct PullBatch {
    QList<ORVCSyncEntityRef> toAdd;
    QList<ORVCSyncEntityRef> toModify;
    QStringList toDelete;
    // The deciphered records the entities were read from, by id.
    ORVCSyncEngineDataSource::RecordMap received;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Stage 1.

void ORVCSyncEngine::startSyncEngine(const ORVCSyncEngineStateRef& state)
{
    // The local changes are counted before any request, because one sync type decides from the
    // count whether the service is contacted at all.
    orv::Error error;
    if (!calculateLocalChangeDataInfo(*state, &error))
        return failSyncEngine(error);
    // With nothing to push, this sync type goes straight to the end stage. The effective date is
    // set back to the last sync date and the token to the initial one, since endSyncEngine reports
    // both: a newer date would claim a sync that did not take place, and local changes made in
    // between could be missed by the next run.
    if (state->syncType == ORVCSyncEngineSyncTypeNormalIfLocalChanges && state->entitiesToPushCount.value_or(0) < 1) {
        m_effectiveSyncDate = m_lastSyncDate;
        state->currentSyncToken = state->initialSyncToken();
        state->syncStage = ORVCSyncEngineSyncStageEnd;
        return runSyncEngine(state);
    }
    if (!checkContinue(&error))
        return failSyncEngine(error);
    // The shared pointer captured below keeps the engine alive until the answer arrives. It
    // requires the engine to be owned by a shared_ptr.
    auto self = shared_from_this();
    auto task = m_session->retrieveDocumentForID(
        m_documentID,
        [self, state](const ORVCSyncServiceDocumentRef& document, const orv::Error& failure) {
            // The finished task is let go first: storeAndRun below can start and keep the next
            // one, which a later clearTask would drop.
            self->clearTask();
            if (!document)
                return self->networkFailSyncEngine(failure);
            self->markSuccessfulNetworkCall();
            state->currentSyncToken = state->initialSyncToken();
            state->syncStage = ORVCSyncEngineSyncStagePullChangeCatalog;
            state->cypherKey = document->keyData();
            self->storeAndRun(state);
        },
        &error);
    if (!task)
        return failSyncEngine(error);
    keepTask(task);
}

// ---------------------------------------------------------------------------------------------
// Stage 2.

void ORVCSyncEngine::pullChangeCatalog(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    if (!checkContinue(&error))
        return failSyncEngine(error);
    auto self = shared_from_this();
    std::shared_ptr<ORVFURLSessionTask> task;
    // A reset of the server pulls nothing: the service's entities are purged and the run goes on
    // with the push, skipping stages 3 and 4.
    if (state->syncType == ORVCSyncEngineSyncTypeResetServerFromLocal) {
        task = m_session->purgeEntitiesForDocumentID(
            m_documentID,
            [self, state](const std::optional<QByteArray>& token, const orv::Error& failure) {
                self->clearTask();
                if (failure)
                    return self->networkFailSyncEngine(failure);
                // An accepted purge without a token would leave every later request without one.
                if (!token)
                    return self->networkFailSyncEngine(orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusMalformedAnswer));
                self->markSuccessfulNetworkCall();
                state->currentSyncToken = token;
                // The pull counters become zero and the push type and lists are dropped, so
                // pushChangeData begins at the first entity type with newly fetched lists. Lists
                // left from an earlier push would lack the entities the service had accepted
                // before the purge.
                state->entitiesToPullCount = 0;
                state->entitiesToProcessLastIndex = 0;
                state->currentEtityTypeForPush.reset();
                state->currentEtityIDsForPushAdd.clear();
                state->currentEtityIDsForPushModify.clear();
                state->currentEtityIDsForPushDelete.clear();
                state->syncStage = ORVCSyncEngineSyncStagePushChangeData;
                orv::Error storeError;
                if (!self->storeSyncState(*state, &storeError))
                    return self->networkFailSyncEngine(storeError);
                self->runSyncEngine(state);
            },
            &error);
    } else {
        const QString catalogue = changeCatalogURL();
        // A catalogue can be left behind when a run ends between storing the stage that follows
        // the download and removing the file, as pullChangeDataChunk does these in that order.
        if (QFile::exists(catalogue)) {
            ORVFLog(QStringLiteral("pullChangeCatalog:completion: called when change catalog at URL existed.  This is unexpected."));
            (void)pullRemoveItem(catalogue, nullptr);
        }
        task = m_session->retrieveEntityStatusForTypes(
            m_entityTypes, m_documentID, state->currentSyncToken, QUrl::fromLocalFile(catalogue),
            [self, state, catalogue](const std::optional<QUrl>& file, const orv::Error& failure) {
                self->clearTask();
                if (!file || failure) {
                    (void)pullRemoveItem(catalogue, nullptr);
                    return self->networkFailSyncEngine(failure);
                }
                self->markSuccessfulNetworkCall();
                state->syncStage = ORVCSyncEngineSyncStagePullChangeData;
                orv::Error storeError;
                // Without a stored state the next run would still begin at this stage and download
                // the catalogue again, so the file has no further use.
                if (!self->storeSyncState(*state, &storeError)) {
                    (void)pullRemoveItem(catalogue, nullptr);
                    return self->failSyncEngine(storeError);
                }
                self->runSyncEngine(state);
            },
            &error);
    }
    if (!task)
        return failSyncEngine(error);
    keepTask(task);
}

// ---------------------------------------------------------------------------------------------
// Stage 3.

bool ORVCSyncEngine::prepareDataDirectory(ORVCSyncEngineState& state, quint64* nextFileIndex, orv::Error* error)
{
    const QString folder = cacheDataDirectoryURL();
    // Without a last processed entry no downloaded chunk is counted by the state, so whatever lies
    // in the folder belongs to an earlier pull and is removed. With one, this is a resume and the
    // files are kept.
    if (!state.lastProccessedCatalogEntityType && (!pullRemoveItem(folder, error) || !pullMakeFolder(folder, error)))
        return false;
    if (!pullMakeFolder(folder, error))
        return false;
    QStringList names;
    pullIsDataFolderListable(folder, &names);
    // The names must be sync0.dat, sync1.dat and so on without a gap. With three such files the
    // next index is 3; with sync0.dat and sync2.dat the check fails at index 1, and both the
    // folder and the resume position are reset.
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (names.at(index) != pullDataFileName(quint64(index))) {
            // A gap or a stranger: the chunks cannot be trusted, download everything again.
            state.lastProccessedCatalogEntityType.reset();
            state.lastProccessedCatalogEntityID.reset();
            if (!pullRemoveItem(folder, error) || !pullMakeFolder(folder, error))
                return false;
            *nextFileIndex = 0;
            return true;
        }
    }
    *nextFileIndex = quint64(names.size());
    return true;
}

// Reads the whole catalogue into memory, orders it, drops what an interrupted pull already
// downloaded and starts the chain of chunk requests. The token read from the catalogue is handed
// along the chain and enters the state only at its end.
void ORVCSyncEngine::pullChangeData(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    quint64 fileIndex = 0;
    if (!prepareDataDirectory(*state, &fileIndex, &error))
        return failSyncEngine(error);

    // Each entry keeps its type's rank in the run's entity types beside its names.
    QList<std::pair<qsizetype, CatalogueEntry>> catalogue;
    std::optional<QByteArray> token;
    // Kept apart from error, so that a requested stop, checked once the catalogue was read, ends
    // the run without marking the cached state for purging, as an unreadable catalogue does.
    orv::Error stopError;
    const bool read = ORVCSyncServiceSession::enumerateEntitiesAtURL(
        QUrl::fromLocalFile(changeCatalogURL()), &token, &error,
        [this, &catalogue, &stopError](const ORVCSyncServiceEntityRef& entity, bool& stop) {
            if (!checkContinue(&stopError)) {
                stop = true;
                return;
            }
            const QString type = entity->entityType();
            // A type the run does not know gets the rank after the last known one: with three
            // entity types that is 3, so its entries sort to the end. For a known type the string
            // of m_entityTypes is used, whose buffer all copies share, instead of a separate one
            // per entry.
            const qsizetype rank = m_entityTypes.indexOf(type);
            catalogue.append(
                {rank < 0 ? m_entityTypes.size() : rank, CatalogueEntry{rank < 0 ? type : m_entityTypes.at(rank), entity->entityID()}});
        });
    if (!read) {
        m_purgeCachedState = true;
        return failSyncEngine(error);
    }
    if (stopError)
        return failSyncEngine(stopError);

    // Entries are applied in the order of the run's entity types, so that an entity never comes
    // before the entities it refers to; within a type the service's order is kept. Ordering
    // here, before chunking, keeps resuming after the last downloaded entry exact.
    std::stable_sort(catalogue.begin(), catalogue.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<CatalogueEntry> collected;
    collected.reserve(catalogue.size());
    quint64 skipped = 0;
    // On a resume, entries are skipped up to and including the last downloaded one. For A, B, C, D
    // with B stored as the last, skipped becomes 2 and C and D are collected; the pull index then
    // starts at 2 of 4.
    bool passedLast = !state->lastProccessedCatalogEntityType.has_value();
    for (const auto& [rank, entry] : std::as_const(catalogue)) {
        if (passedLast) {
            collected.append(entry);
            continue;
        }
        ++skipped;
        if (entry.type == state->lastProccessedCatalogEntityType && entry.id == state->lastProccessedCatalogEntityID)
            passedLast = true;
    }
    state->entitiesToPullCount = quint64(catalogue.size());
    // The full list is given up before the requests begin; its size was taken just above, and the
    // chunks work on collected.
    catalogue = {};
    state->entitiesToPullLastIndex = skipped;
    state->entitiesToProcessLastIndex = 0;
    pullChangeDataChunk(collected, 0, std::min<qsizetype>(collected.size(), kORVCSyncEngineMaxPullEntityCount), fileIndex, state, token);
}

// Asks for one chunk and, from the answer, calls itself for the next; a length of 0 ends the
// chain, also when the catalogue was empty from the start. Until then the requests use the token
// in the state, which the catalogue was also requested with, while newToken waits for the last
// chunk. An interrupted pull thus never stores a token for changes it has not downloaded.
void ORVCSyncEngine::pullChangeDataChunk(const QList<CatalogueEntry>& entries, qsizetype location, qsizetype length, quint64 fileIndex,
                                         const ORVCSyncEngineStateRef& state, const std::optional<QByteArray>& newToken)
{
    orv::Error error;
    if (length == 0) {
        state->lastProccessedCatalogEntityType.reset();
        state->lastProccessedCatalogEntityID.reset();
        state->currentSyncToken = newToken;
        state->syncStage = ORVCSyncEngineSyncStageProcessChangeData;
        // The state is stored before the catalogue is removed. The other way round, a failed write
        // would leave a stored state that still expects a catalogue to read.
        if (!storeSyncState(*state, &error) || !pullRemoveItem(changeCatalogURL(), &error) || !checkContinue(&error))
            return failSyncEngine(error);
        return runSyncEngine(state);
    }
    auto self = shared_from_this();
    const QString file = QDir(cacheDataDirectoryURL()).filePath(pullDataFileName(fileIndex));
    // The service's entities of this chunk only, made from the kept names.
    QList<ORVCSyncServiceEntityRef> asked;
    asked.reserve(length);
    for (qsizetype index = location; index < location + length; ++index)
        asked.append(std::make_shared<ORVCSyncServiceEntity>(entries.at(index).id, entries.at(index).type, std::nullopt,
                                                             ORVCSyncServiceEntityStateUnknown));
    auto task = m_session->retrieveEntities(
        asked, m_documentID, {}, state->currentSyncToken, QUrl::fromLocalFile(file),
        [self, entries, location, length, fileIndex, state, newToken](const std::optional<QUrl>& downloaded, const orv::Error& failure) {
            self->clearTask();
            if (!downloaded || failure)
                return self->networkFailSyncEngine(failure);
            self->markSuccessfulNetworkCall();
            self->performBlock([self, entries, location, length, fileIndex, state, newToken] {
                // The resume position moves only after the chunk's file has been downloaded. With
                // location 4 and length 3 the last entry is index 6 and the next chunk starts at
                // 7; of 9 entries, 2 are then left. Stored earlier, the position would make a
                // resume skip a chunk that never arrived.
                const CatalogueEntry& last = entries.at(location + length - 1);
                state->lastProccessedCatalogEntityType = last.type;
                state->lastProccessedCatalogEntityID = last.id;
                state->entitiesToPullLastIndex = state->entitiesToPullLastIndex.value_or(0) + quint64(length);
                self->updateProgressIndicator(*state);
                orv::Error stepError;
                if (!self->storeSyncState(*state, &stepError) || !self->checkContinue(&stepError))
                    return self->networkFailSyncEngine(stepError);
                const qsizetype next = location + length;
                self->pullChangeDataChunk(entries, next, std::min<qsizetype>(entries.size() - next, kORVCSyncEngineMaxPullEntityCount),
                                          fileIndex + 1, state, newToken);
            });
        },
        &error);
    if (!task)
        return failSyncEngine(error);
    keepTask(task);
}

// ---------------------------------------------------------------------------------------------
// Stage 4.

ORVCSyncEntityRef ORVCSyncEngine::entityOfChangeEntry(ORVCSyncChangeFileReader::Entry& item, ORVCSyncChangeFileReader& reader,
                                                      orv::Error* error, QByteArray* record)
{
    // An entry reaches this point in one of three forms: already deciphered by the reader,
    // carrying data still to be deciphered here, or without data. The decoded parts are moved out
    // of item, so this can be called only once per entry.
    const ORVCSyncServiceEntityRef& entry = item.entry;
    if (item.decoded) {
        orv::setError(error, item.decodeError);
        *record = std::move(item.record);
        return std::move(item.entity);
    }
    // No error is set here; processChangeFile gives an entry without data its own error and sets
    // it aside.
    if (!entry->entityData())
        return nullptr;
    ORVCSyncEntityRef entity = decryptEntityData(*entry->entityData(), error, record);
    // Once the cipher is unlocked here, the reader deciphers the records it reads from now on.
    if (m_unlockedCipher)
        reader.setCipher(m_unlockedCipher.get());
    return entity;
}

// Gathers the entries of one file into batches of a single type and applies each through
// updateModel. On false, batches already applied stay with the model, while the file is not
// counted as applied, so a resume goes through it again. Changes must therefore bear being applied
// twice.
bool ORVCSyncEngine::processChangeFile(ORVCSyncEngineState& state, ORVCSyncChangeFileReader::File& file, ORVCSyncChangeFileReader& reader,
                                       const QHash<QString, QSet<QString>>& locallyDeleted, orv::Error* error)
{
    const bool mergeData = state.syncType != ORVCSyncEngineSyncTypeResetLocalFromServer;
    PullBatch batch;
    QString currentType;
    quint64 count = 0;
    orv::Error stopError;
    // Applies the batch but does not empty it; the callers do that by handing it to the reader. An
    // empty batch counts as success, which happens when all its entries were skipped or set aside.
    const auto flush = [&]() {
        if (currentType.isEmpty() || (batch.toAdd.isEmpty() && batch.toModify.isEmpty() && batch.toDelete.isEmpty()))
            return true;
        if (!updateModel(state, batch.toAdd, batch.toModify, batch.toDelete, batch.received, currentType, mergeData, &stopError))
            return false;
        return true;
    };
    for (ORVCSyncChangeFileReader::Entry& item : file.entries) {
        const ORVCSyncServiceEntityRef entry = item.entry;
        ++count;
        if (!checkContinue(&stopError))
            break;
        const QString type = entry->entityType();
        if (currentType.isEmpty())
            currentType = type;
        // count already includes the entry that opens the next batch, hence the restart at 0 and
        // not 1. For the types A, A, B the third entry flushes the two A, adds 3 to the index and
        // leaves 0 to add at the end of the file: 3 in all.
        if (count > quint64(kORVCSyncEngineProcessBatchCount) || type != currentType) {
            if (!flush())
                break;
            state.entitiesToProcessLastIndex = state.entitiesToProcessLastIndex.value_or(0) + count;
            updateProgressIndicator(state);
            count = 0;
            currentType = type;
            reader.release(std::exchange(batch, PullBatch()));
        }
        const QString entityID = entry->entityID();
        // Whatever the service mentions, even as deleted, leaves the set. From local a, b, c and a
        // catalogue naming b, a and c remain: entities only this side has. finishProcessing
        // deletes them when the local side is reset, and pushListsForType sends them as additions
        // for a cumulative merge. The contains check keeps the index operator from creating sets
        // for other types.
        if (state.localEntitiesToDelete && state.localEntitiesToDelete->contains(type))
            (*state.localEntitiesToDelete)[type].remove(entityID);
        const qint64 change = entry->currentState();
        if (change == ORVCSyncServiceEntityStateAdded || change == ORVCSyncServiceEntityStateModified) {
            // The local deletion wins over the incoming change, and stage 5 sends it to the
            // service. The entry still counts as processed, so the progress adds up.
            if (locallyDeleted.value(type).contains(entityID))
                continue;
            orv::Error decodeError;
            QByteArray record;
            ORVCSyncEntityRef entity = entityOfChangeEntry(item, reader, &decodeError, &record);
            // A record without an id, or naming another entity than its entry, would make the
            // model create a stranger: it is set aside like an unreadable one.
            if (entity && entity->uniqueID() != entityID) {
                entity.reset();
                decodeError = orv::Error::make(NSXMLParserErrorDomain, 86, QStringLiteral("The record names another entity."));
            }
            if (!entity && !entry->entityData())
                decodeError = orv::Error::make(NSXMLParserErrorDomain, 86, QStringLiteral("The entry carries no record."));
            if (!entity) {
                // Only an unreadable record is set aside, so that one bad entry does not block the
                // sync. Another failure, such as one of deciphering, would likely hit the
                // following entries too and ends the run. An unexpected-status error stands in
                // when none was given, because an empty stopError would look like success below.
                if (decodeError.domain() == NSXMLParserErrorDomain) {
                    state.corruptServiceEntities.append(entry);
                    ORVFLog(QStringLiteral("Could not reconsititute entity, %1, %2"), type, entityID);
                    continue;
                }
                stopError = decodeError ? decodeError : orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusUnexpected);
                break;
            }
            (change == ORVCSyncServiceEntityStateModified ? batch.toModify : batch.toAdd).append(entity);
            batch.received.insert(entityID, record);
        } else {
            // Any state other than added or modified ends up here and is applied as a deletion, so
            // a new state needs its own branch above.
            batch.toDelete.append(entityID);
        }
    }
    // Read before the stop check, so the cached state is purged for a damaged file even if the run
    // also stopped for another reason. That other reason is then the one reported.
    if (!file.read)
        m_purgeCachedState = true;
    if (stopError) {
        orv::setError(error, stopError);
        return false;
    }
    if (!file.read) {
        orv::setError(error, file.readError);
        return false;
    }
    if (!flush()) {
        orv::setError(error, stopError);
        return false;
    }
    reader.release(std::exchange(batch, PullBatch()));
    state.entitiesToProcessLastIndex = state.entitiesToProcessLastIndex.value_or(0) + count;
    updateProgressIndicator(state);
    return true;
}

// Returns true also when the state could not be stored. The list then stays filled, so
// processChangeFiles tries again after the next file, and nothing is removed before a write
// succeeds.
bool ORVCSyncEngine::storeStateAndRemoveAppliedFiles(ORVCSyncEngineState& state, QStringList& applied, orv::Error* error)
{
    orv::Error storeError;
    if (!storeSyncState(state, &storeError)) {
        // The files stay: a pull stopped from here applies them again, which is harmless.
        ORVFLog(QStringLiteral("Could Not Store Sync State After Updating Last Pull Index: %1"), storeError.debugDescription());
        return true;
    }
    for (const QString& path : std::as_const(applied)) {
        if (!pullRemoveItem(path, error))
            return false;
    }
    applied.clear();
    return true;
}

bool ORVCSyncEngine::processChangeFiles(ORVCSyncEngineState& state, const QHash<QString, QSet<QString>>& locallyDeleted, orv::Error* error)
{
    QStringList names;
    pullIsDataFolderListable(cacheDataDirectoryURL(), &names);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : std::as_const(names))
        paths.append(QDir(cacheDataDirectoryURL()).filePath(name));
    // The reader stops and is gone before this returns: the cipher it borrows lives for the run.
    ORVCSyncChangeFileReader reader(paths, locallyDeleted, m_unlockedCipher.get(), kORVCSyncEngineChangeFilesReadAhead);
    // A file is removed only once a stored state counts it, so a pull stopped at any point finds
    // every file the stored state does not count and applies it (again). The state is written once
    // per few files: each write waits for the disk twice.
    QStringList applied;
    while (std::optional<ORVCSyncChangeFileReader::File> file = reader.next()) {
        if (!processChangeFile(state, *file, reader, locallyDeleted, error))
            return false;
        // The path is copied before the file is moved into release, after which its members may no
        // longer be read.
        applied.append(file->path);
        reader.release(std::move(*file));
        if (applied.size() >= kORVCSyncEngineChangeFilesPerStateWrite && !storeStateAndRemoveAppliedFiles(state, applied, error))
            return false;
    }
    return applied.isEmpty() || storeStateAndRemoveAppliedFiles(state, applied, error);
}

bool ORVCSyncEngine::finishProcessing(ORVCSyncEngineState& state, orv::Error* error)
{
    // The reset's deletions and the post-processing are model changes like any batch: committed
    // before the state that drops them is stored. This last group also ends what the data source
    // held back over the batches.
    if (!m_dataSource->beginSyncChanges(*this, error) || !m_dataSource->willFinishSyncChanges(*this, error))
        return false;
    // What is left in the sets are local entities that no pulled entry named, so the service does
    // not have them and a reset to its content deletes them.
    if (state.syncType == ORVCSyncEngineSyncTypeResetLocalFromServer && state.localEntitiesToDelete) {
        for (auto it = state.localEntitiesToDelete->cbegin(); it != state.localEntitiesToDelete->cend(); ++it) {
            QStringList rejected;
            if (!deleteFromModelSyncEntitiesWithIDs(orvcSyncSortedIDs(it.value()), it.key(), &rejected, error))
                return false;
            // Entities the model refused to delete are remembered by type. pushListsForType adds
            // them to the additions, so the service receives them and both sides agree again.
            state.addDeleteRejectedEntityIDs(rejected, it.key());
        }
        // The cumulative merge is left out because its sets are still needed: they become the
        // additions of the push.
        state.localEntitiesToDelete->clear();
    } else if (state.syncType != ORVCSyncEngineSyncTypeResetCumulativeMerge && state.localEntitiesToDelete) {
        bool empty = true;
        for (const QSet<QString>& ids : std::as_const(*state.localEntitiesToDelete))
            empty = empty && ids.isEmpty();
        if (!empty)
            orvcSyncSoftCheckFailed(
                "engineState.localEntitiesToDelete.count == 0",
                QStringLiteral("We should only have object to delete if the engine sync type is "
                               "ORVCSyncEngineSyncTypeResetLocalFromServer or ORVCSyncEngineSyncTypeResetCumulativeMerge"));
        state.localEntitiesToDelete->clear();
    }
    // Types are handled in the run's order, and each is dropped from the state once done, so a
    // later attempt begins with the one that failed.
    for (const QString& type : std::as_const(m_entityTypes)) {
        const std::optional<QList<ORVCSyncEntityRef>> entities = postProcessEntities(state, type, error);
        bool done = entities.has_value();
        if (done && !entities->isEmpty())
            done = m_dataSource->postProcessModelWithSyncEntities(*this, *entities, type, *m_effectiveSyncDate, error);
        if (!done) {
            // What was post-processed so far is kept; the failing type and the rest stay in the state.
            orv::Error commitError;
            if (m_dataSource->commitSyncChanges(*this, &commitError))
                (void)storeSyncState(state, nullptr);
            return false;
        }
        state.removePostProcessEntitiesOfType(type);
    }
    return m_dataSource->commitSyncChanges(*this, error);
}

// Keeps to a fixed order: local deletions are fetched first, since processChangeFile consults them
// for each change, then the data source is prepared, the files are applied and the final group is
// committed. Only then does the stored state move on to the push; stored earlier, an interruption
// would skip changes not yet committed.
void ORVCSyncEngine::processChangeData(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    QHash<QString, QSet<QString>> locallyDeleted;
    // For a reset to the service's content no local deletion may hold back an entity, so the map
    // stays empty and every pulled change is considered.
    if (state->syncType != ORVCSyncEngineSyncTypeResetLocalFromServer) {
        for (const QString& type : std::as_const(m_entityTypes)) {
            const std::optional<QStringList> ids = m_dataSource->fetchSyncEntityIDsDeletedAfterDate(*this, type, m_lastSyncDate, &error);
            if (!ids)
                return failSyncEngine(error);
            locallyDeleted.insert(type, QSet<QString>(ids->cbegin(), ids->cend()));
        }
    }
    if (!state->localEntitiesToDelete)
        state->localEntitiesToDelete.emplace();
    if (!m_dataSource->willApplySyncChanges(*this, &error))
        return failSyncEngine(error);
    if (!processChangeFiles(*state, locallyDeleted, &error))
        return failSyncEngine(error);
    if (!finishProcessing(*state, &error))
        return failSyncEngine(error);
    state->syncStage = ORVCSyncEngineSyncStagePushChangeData;
    storeAndRun(state);
}

// ---------------------------------------------------------------------------------------------
// Stage 6.

void ORVCSyncEngine::endSyncEngine(const ORVCSyncEngineStateRef& state)
{
    // The date and token are reported only after the sync directory is gone. If that fails, the
    // run finishes with the error and without either, so it does not pass for a completed sync.
    orv::Error error;
    const bool purged = purgeSyncDirectory(&error);
    if (purged)
        finishRun(m_effectiveSyncDate, state->currentSyncToken, orv::Error());
    else
        finishRun(std::nullopt, std::nullopt, error);
}
