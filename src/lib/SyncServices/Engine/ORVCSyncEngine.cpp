/*
 * Drives a sync as a chain of stages, each run as a block on the global dispatch queue and chosen
 * by the stage number in the engine state. performSync claims the cache folder, resumes or creates
 * the state and hands it to runSyncEngine; storeAndRun writes the state before the next stage is
 * dispatched, so an interrupted run can continue from disk. Failures go through failSyncEngine to
 * finishRun, which releases the folder, clears the run's members and calls the completion last.
 * The cancel flag, the current network task and the open password question are shared with
 * cancelSync under m_lock. The cipher is unlocked on first need and kept until the run finishes.
 */
#include "SyncServices/Engine/ORVCSyncEngine.h"

#include "SyncServices/Engine/ORVCSyncChangeFileReader.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "SyncServices/Records/ORVCSyncSoftCheck.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "platform/AtomicFile.h"
#include "platform/DispatchQueue.h"
#include "platform/DispatchWorkItem.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWaitCondition>

#include <algorithm>
#include <chrono>

namespace {

const QString engineStateFileName = QStringLiteral("state.dat");
const QString engineCatalogueFileName = QStringLiteral("change.cat");
const QString engineDataFolderName = QStringLiteral("data");

// The lock and the set are function-local statics, so each is built on first use, whichever engine
// comes first. The set may only be touched with this lock held.
QMutex& engineRegistryLock()
{
    static QMutex lock;
    return lock;
}

QSet<QString>& engineRegistry()
{
    static QSet<QString> directories;
    return directories;
}

// Folders are compared by absolute, cleaned path: "/a/b/../c" and "/a/c" give the same key.
// Symbolic links are not resolved, so two links to one folder count as two folders.
QString engineRegistryKey(const QString& directory)
{
    return QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
}

orv::Error engineFileError(qint64 code, const QString& path, const QString& description)
{
    orv::Error error = orv::Error::make(orv::NSCocoaErrorDomain, code, description);
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

bool engineMakeFolder(const QString& path, orv::Error* error)
{
    if (QDir().mkpath(path))
        return true;
    orv::setError(error, engineFileError(orv::NSFileWriteUnknownError, path, QStringLiteral("The folder could not be created.")));
    return false;
}

bool engineRemoveItem(const QString& path, orv::Error* error)
{
    return orvfRemoveItemAtURL(QUrl::fromLocalFile(path), error);
}

orv::Error engineCancelledError()
{
    return orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled);
}

orv::Error engineInvalidKeyError()
{
    return orvcErrorForSyncServiceStatusCode(ORVCSyncServiceStatusInvalidEncryptionKey);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// A password question to the delegate: answered once, by the delegate or by a cancellation.

struct ORVCSyncEngine::PasswordRequest {
    QMutex mutex;
    QWaitCondition answeredCondition;
    bool answered = false;
    bool cancelled = false;
    std::optional<QString> password;

    // The first answer wins. A password that arrives after a cancellation, or a cancellation after
    // a password, finds `answered` set and changes nothing.
    void answer(const std::optional<QString>& value, bool cancel)
    {
        QMutexLocker locker(&mutex);
        if (answered)
            return;
        answered = true;
        cancelled = cancel;
        password = value;
        answeredCondition.wakeAll();
    }
    void wait()
    {
        QMutexLocker locker(&mutex);
        // The flag, not the wake-up, decides: an answer given before the wait began returns at
        // once, and a spurious wake-up goes back to waiting.
        while (!answered)
            answeredCondition.wait(&mutex);
    }
};

orv::Date orvcSyncEngineCurrentDate()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return orv::Date::fromSecondsSince1970(std::chrono::duration<double>(sinceEpoch).count());
}

ORVCSyncEngine::ORVCSyncEngine(const QString& documentType, const QString& documentID, const QString& syncCacheDirectory)
    : m_documentType(documentType), m_documentID(documentID), m_syncCacheDirectory(syncCacheDirectory)
{
    registerDefaults();
    // The delay goes through a member function object, so the pause before a network retry can be
    // replaced without touching networkFailSyncEngine.
    m_delayedDispatch = [](double seconds, std::function<void()> block) {
        orv::DispatchQueue::global().asyncAfter(seconds, std::move(block));
    };
}

ORVCSyncEngine::~ORVCSyncEngine() = default;

void ORVCSyncEngine::registerDefaults()
{
    static std::once_flag once;
    std::call_once(once, [] {
        orv::UserDefaults::standard().registerDefaults({{kORVCSyncEngineShouldRetryNewtworkErrorsUserDefaultsKey, true}});
    });
}

// ---------------------------------------------------------------------------------------------
// The registry of cache folders.

QSet<QString> ORVCSyncEngine::activeSyncEngineCacheDirectories()
{
    QMutexLocker locker(&engineRegistryLock());
    return engineRegistry();
}

// The check and the insertion happen under one lock, so of two engines starting on one folder at
// the same moment just one gets true. A caller that gets false holds nothing and must not call
// endSyncEngineWithCacheDirectory, which would release the other run's claim.
bool ORVCSyncEngine::startSyncEngineWithCacheDirectory(const QString& directory)
{
    const QString key = engineRegistryKey(directory);
    QMutexLocker locker(&engineRegistryLock());
    if (engineRegistry().contains(key)) {
        orvcSyncSoftCheckFailed(
            "![activeDirectories containsObject:dir]",
            QStringLiteral("Invalid to start multiple syncs for directory %1").arg(QUrl::fromLocalFile(key).toString()));
        return false;
    }
    engineRegistry().insert(key);
    return true;
}

void ORVCSyncEngine::endSyncEngineWithCacheDirectory(const QString& directory)
{
    QMutexLocker locker(&engineRegistryLock());
    engineRegistry().remove(engineRegistryKey(directory));
}

// ---------------------------------------------------------------------------------------------
// State and cache folder.

QString ORVCSyncEngine::cacheStateURL() const
{
    return QDir(m_syncCacheDirectory).filePath(engineStateFileName);
}
QString ORVCSyncEngine::changeCatalogURL() const
{
    return QDir(m_syncCacheDirectory).filePath(engineCatalogueFileName);
}
QString ORVCSyncEngine::cacheDataDirectoryURL() const
{
    return QDir(m_syncCacheDirectory).filePath(engineDataFolderName);
}
QString ORVCSyncEngine::pushListsURL() const
{
    return QDir(m_syncCacheDirectory).filePath(QStringLiteral("push.lst"));
}

// Puts the three id lists into the state and writes them, with their entity type, to a file of
// their own. `pushListsInFile` tells a later resume whether that file can be used; the flag
// reaches the disk only when the caller stores the state. On failure the lists in memory are
// already the new ones.
bool ORVCSyncEngine::setPushLists(ORVCSyncEngineState& state, const QString& type, const QStringList& add, const QStringList& modify,
                                  const QStringList& remove, orv::Error* error)
{
    state.currentEtityIDsForPushAdd = add;
    state.currentEtityIDsForPushModify = modify;
    state.currentEtityIDsForPushDelete = remove;
    const auto variantList = [](const QStringList& ids) { return QVariantList(ids.cbegin(), ids.cend()); };
    const QVariantMap lists{{QStringLiteral("type"), type},
                            {QStringLiteral("add"), variantList(add)},
                            {QStringLiteral("modify"), variantList(modify)},
                            {QStringLiteral("delete"), variantList(remove)}};
    const QByteArray bytes = orv::PropertyList::toData(lists, orv::PropertyListFormat::Binary, error);
    // An empty serialisation counts as a failure too, so a push list file without content is never
    // written.
    if (bytes.isEmpty() || !orv::AtomicFile::write(pushListsURL(), bytes, error)) {
        state.pushListsInFile = false;
        return false;
    }
    state.pushListsInFile = true;
    return true;
}

// Rebuilds the lists of a resumed state from the push list file and the remaining counts kept in
// the state. The file holds the full lists as they were when the push of the type began, so only
// the tail of each is still to be sent.
void ORVCSyncEngine::restorePushLists(ORVCSyncEngineState& state)
{
    if (!state.pushListsInFile)
        return;
    const auto suffix = [](const QVariant& list, qint64 remaining, bool* usable) {
        const QStringList all = list.toStringList();
        // A count larger than the list means that file and state do not match. Otherwise the last
        // `remaining` ids are taken: with 10 ids and 3 remaining, mid(7) gives the ids at 7, 8 and
        // 9, and with 0 remaining the result is empty.
        if (remaining > all.size()) {
            *usable = false;
            return QStringList();
        }
        return all.mid(all.size() - remaining);
    };
    bool usable = true;
    QFile file(pushListsURL());
    QVariantMap lists;
    if (file.open(QIODevice::ReadOnly))
        lists = orv::PropertyList::fromData(file.readAll(), nullptr).toMap();
    // The type matters only while something remains. A file that is missing or cannot be parsed
    // gives an empty map, which is harmless when all three counts are 0 and otherwise makes the
    // lists unusable.
    if (state.remainingPushAdd + state.remainingPushModify + state.remainingPushDelete > 0
        && lists.value(QStringLiteral("type")).toString() != state.currentEtityTypeForPush.value_or(QString()))
        usable = false;
    state.currentEtityIDsForPushAdd = suffix(lists.value(QStringLiteral("add")), state.remainingPushAdd, &usable);
    state.currentEtityIDsForPushModify = suffix(lists.value(QStringLiteral("modify")), state.remainingPushModify, &usable);
    state.currentEtityIDsForPushDelete = suffix(lists.value(QStringLiteral("delete")), state.remainingPushDelete, &usable);
    if (!usable) {
        // The file does not belong to the state: the type's lists are computed again (what was
        // accepted already is sent once more, which the service takes as a no-op update).
        ORVFLog(QStringLiteral("The push lists of the sync state could not be read back; they are computed again."));
        state.currentEtityIDsForPushAdd.clear();
        state.currentEtityIDsForPushModify.clear();
        state.currentEtityIDsForPushDelete.clear();
        state.pushListsInFile = false;
    }
}

// Writes the state file first and then lets the data source commit the folder. A false result can
// therefore also mean that the file was written but the commit failed.
bool ORVCSyncEngine::storeSyncState(const ORVCSyncEngineState& state, orv::Error* error)
{
    const QByteArray archive = state.archivedData(error);
    if (archive.isEmpty())
        return false;
    if (!orv::AtomicFile::write(cacheStateURL(), archive, error))
        return false;
    return commitSyncCacheDirectory(error);
}

bool ORVCSyncEngine::commitSyncCacheDirectory(orv::Error* error)
{
    // Without a data source there is nothing to commit to, which counts as success. finishRun
    // drops the data source, so whatever needs committing has to be committed before it.
    if (!m_dataSource)
        return true;
    return m_dataSource->commitSyncCacheDirectory(*this, error);
}

// Empties the whole cache folder by removing and recreating it: the state, the catalogue, the push
// lists and the data folder all go. The state must be stored again afterwards if the run is to go
// on.
bool ORVCSyncEngine::purgeSyncDirectory(orv::Error* error)
{
    if (!engineRemoveItem(m_syncCacheDirectory, error) || !engineMakeFolder(m_syncCacheDirectory, error))
        return false;
    return commitSyncCacheDirectory(error);
}

// Answers the stored state if it can be continued, otherwise a fresh one at the start stage that
// is already on disk. Null means that the folder or the state could not be written, with the
// reason in `error`.
ORVCSyncEngineStateRef ORVCSyncEngine::resumeWithSyncType(qint64 syncType, const QStringList& entityTypes,
                                                          const std::optional<QByteArray>& syncToken, orv::Error* error)
{
    if (!engineMakeFolder(m_syncCacheDirectory, error))
        return nullptr;
    QFile file(cacheStateURL());
    if (file.exists()) {
        ORVCSyncEngineStateRef stored;
        if (file.open(QIODevice::ReadOnly)) {
            // The reading error is kept apart from the caller's `error`, because an unreadable
            // state is no failure of the run: it only leads to a fresh start.
            orv::Error unreadable;
            stored = ORVCSyncEngineState::stateFromArchivedData(file.readAll(), &unreadable);
            if (!stored)
                ORVFLog(QStringLiteral("Unusable sync engine state, starting afresh: %1"), unreadable.debugDescription());
        }
        // A finished run (6), a reset one (0) and a stage this program does not know are not resumed.
        if (stored && stored->syncStage > ORVCSyncEngineSyncStageUnknown && stored->syncStage < ORVCSyncEngineSyncStageEnd
            && stored->checkSyncStateMatch(syncType, entityTypes, syncToken)) {
            restorePushLists(*stored);
            return stored;
        }
    }
    if (!purgeSyncDirectory(error))
        return nullptr;
    auto state = std::make_shared<ORVCSyncEngineState>(syncType, syncToken, entityTypes);
    state->syncStage = ORVCSyncEngineSyncStageStart;
    if (!storeSyncState(*state, error))
        return nullptr;
    return state;
}

// ---------------------------------------------------------------------------------------------
// Running.

void ORVCSyncEngine::performBlock(std::function<void()> block)
{
    // The queued block holds a reference to the engine, so callers may capture a bare `this`. The
    // engine must be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    orv::DispatchQueue::global().async([self, block = std::move(block)] { block(); });
}

void ORVCSyncEngine::performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                                 const std::shared_ptr<ORVCSyncServiceSession>& session, const std::optional<orv::Date>& lastSyncDate,
                                 const std::shared_ptr<ORVCSyncEngineDataSource>& dataSource, Completion completion)
{
    // When the folder is taken, the completion is called directly with no date, no token and an
    // empty error. finishRun must not be used here, since it would release the claim of the run
    // that holds the folder.
    if (!startSyncEngineWithCacheDirectory(m_syncCacheDirectory)) {
        setSetAsideEntityCounts({});
        performBlock([completion] { completion(std::nullopt, std::nullopt, orv::Error()); });
        return;
    }
    {
        QMutexLocker locker(&m_lock);
        m_cancelled = false;
        m_currentSessionTask.reset();
        m_pendingPassword.reset();
    }
    m_effectiveSyncDate = orvcSyncEngineCurrentDate();
    std::optional<QByteArray> token = syncToken;
    std::optional<orv::Date> lastDate = lastSyncDate;
    // The type decides which of the caller's values survive. Both resets drop token and date, a
    // cumulative merge drops only the token, and a first download drops both but uses the caller's
    // date as the effective sync date instead of the current time. The adjusted token is the one
    // matched against the stored state, so an interrupted reset can be resumed whatever token the
    // caller passes.
    switch (syncType) {
    case ORVCSyncEngineSyncTypeResetLocalFromServer:
    case ORVCSyncEngineSyncTypeResetServerFromLocal:
        token.reset();
        lastDate.reset();
        break;
    case ORVCSyncEngineSyncTypeResetCumulativeMerge:
        token.reset();
        break;
    case ORVCSyncEngineSyncTypeFirstDownload:
        token.reset();
        m_effectiveSyncDate = lastSyncDate;
        lastDate.reset();
        break;
    default:
        break;
    }
    m_completion = std::move(completion);
    m_dataSource = dataSource;
    m_session = session;
    m_entityTypes = entityTypes;
    m_lastSyncDate = lastDate;
    m_successfulNetworkCalls = 0;
    m_purgeCachedState = false;
    orv::Error error;
    ORVCSyncEngineStateRef state = resumeWithSyncType(syncType, entityTypes, token, &error);
    if (!state) {
        // Without a usable state the folder's content is worthless, so failSyncEngine is told to
        // purge it. The failure is dispatched, so the completion does not run inside performSync.
        m_purgeCachedState = true;
        auto self = shared_from_this();
        performBlock([self, error] { self->failSyncEngine(error); });
        return;
    }
    m_state = state;
    runSyncEngine(state);
}

void ORVCSyncEngine::runSyncEngine(const ORVCSyncEngineStateRef& state)
{
    updateProgressIndicator(*state);
    std::function<void(ORVCSyncEngine*, const ORVCSyncEngineStateRef&)> stage;
    switch (state->syncStage) {
    case ORVCSyncEngineSyncStageStart:
        stage = &ORVCSyncEngine::startSyncEngine;
        break;
    case ORVCSyncEngineSyncStagePullChangeCatalog:
        stage = &ORVCSyncEngine::pullChangeCatalog;
        break;
    case ORVCSyncEngineSyncStagePullChangeData:
        stage = &ORVCSyncEngine::pullChangeData;
        break;
    case ORVCSyncEngineSyncStageProcessChangeData:
        stage = &ORVCSyncEngine::processChangeData;
        break;
    case ORVCSyncEngineSyncStagePushChangeData:
        stage = &ORVCSyncEngine::pushChangeData;
        break;
    case ORVCSyncEngineSyncStageEnd:
        stage = &ORVCSyncEngine::endSyncEngine;
        break;
    default:
        // Stage 0, or a stage this program does not know: start afresh.
        orvcSyncSoftCheckFailed("engineState.syncStage != ORVCSyncEngineSyncStageUnknown",
                                QStringLiteral("We should never have an unkown state at this point"));
        stage = &ORVCSyncEngine::resetUnknownStage;
        break;
    }
    // The stage is a member function called on the bare `this`; the reference taken by
    // performBlock keeps the engine alive until the stage returns.
    performBlock([this, stage, state] { stage(this, state); });
}

// Moves on to the stage set in `state`, but only once that state is on disk. Running the stage
// first would let an interruption resume from the stage before it.
void ORVCSyncEngine::storeAndRun(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    if (!storeSyncState(*state, &error))
        return failSyncEngine(error);
    runSyncEngine(state);
}

void ORVCSyncEngine::resetUnknownStage(const ORVCSyncEngineStateRef& state)
{
    orv::Error error;
    if (!purgeSyncDirectory(&error))
        return failSyncEngine(error);
    // Without the pull count progressFractionForState answers nothing, so the indicator turns
    // indeterminate until the counts are known again.
    state->entitiesToPullCount.reset();
    state->entitiesToProcessLastIndex.reset();
    state->entitiesToPushCount.reset();
    state->entitiesToPushLastIndex.reset();
    state->syncStage = ORVCSyncEngineSyncStageStart;
    storeAndRun(state);
}

// The common end of a run, whatever its outcome. The claim is released and the members are cleared
// before the completion is called, so a completion that starts another sync on this engine does
// not have its new run wiped.
void ORVCSyncEngine::finishRun(const std::optional<orv::Date>& date, const std::optional<QByteArray>& token, const orv::Error& error)
{
    endSyncEngineWithCacheDirectory(m_syncCacheDirectory);
    // Each entity counts once, however often the run (resumed or not) met it.
    QHash<QString, quint64> setAside;
    QSet<std::pair<QString, QString>> counted;
    // Counted by type and id, and read before m_state is reset below. Entries (A,1), (A,1), (A,2)
    // and (B,1) give 2 for A and 1 for B.
    if (m_state)
        for (const ORVCSyncServiceEntityRef& entry : std::as_const(m_state->corruptServiceEntities))
            if (const auto key = std::make_pair(entry->entityType(), entry->entityID()); !counted.contains(key)) {
                counted.insert(key);
                ++setAside[key.first];
            }
    setSetAsideEntityCounts(setAside);
    // A moved-from std::function has an unspecified content, hence the explicit null that follows
    // the move.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    m_state.reset();
    m_entityTypes.clear();
    m_dataSource.reset();
    m_lastSyncDate.reset();
    m_unlockedCipher.reset();
    m_session.reset();
    {
        QMutexLocker locker(&m_lock);
        m_currentSessionTask.reset();
        m_pendingPassword.reset();
    }
    if (completion)
        completion(date, token, error);
}

// The counts have a lock of their own and outlive m_state, so they can be read after the run, and
// already from within the completion.
QHash<QString, quint64> ORVCSyncEngine::setAsideEntityCounts() const
{
    QMutexLocker locker(&m_outcomeLock);
    return m_setAsideEntityCounts;
}

void ORVCSyncEngine::setSetAsideEntityCounts(const QHash<QString, quint64>& counts)
{
    QMutexLocker locker(&m_outcomeLock);
    m_setAsideEntityCounts = counts;
}

// Ends the run with `error`. The cache folder is purged if that was asked for, otherwise it is
// committed as it stands so that a later run can resume. Errors of this cleanup are dropped in
// favour of the one that ended the run; the purge flag stays set if the purge failed.
void ORVCSyncEngine::failSyncEngine(const orv::Error& error)
{
    if (m_purgeCachedState) {
        if (purgeSyncDirectory(nullptr))
            m_purgeCachedState = false;
    } else {
        (void)commitSyncCacheDirectory(nullptr);
    }
    finishRun(std::nullopt, std::nullopt, error);
}

bool ORVCSyncEngine::shouldAttemptToRetryNetworkError(const orv::Error& error) const
{
    return orv::UserDefaults::standard().boolForKey(kORVCSyncEngineShouldRetryNewtworkErrorsUserDefaultsKey)
        && error.domain() == orv::NSURLErrorDomain && error.code() != orv::NSURLErrorCancelled;
}

void ORVCSyncEngine::networkFailSyncEngine(const orv::Error& error)
{
    // A retry needs at least one successful call on the count, which is zeroed before the pause.
    // With a count of 3 a first failure is retried after one second; if the next failure finds the
    // count still at 0, the run ends instead of looping.
    if (m_successfulNetworkCalls > 0 && shouldAttemptToRetryNetworkError(error)) {
        m_successfulNetworkCalls = 0;
        ORVFLog(QStringLiteral("Sync retrying after network error: %1"), error.debugDescription());
        // The block holds both the engine and the state, as nothing else is sure to keep them
        // during the pause. A cancellation in that time has no task to stop and is noticed by
        // checkContinue when the pause is over.
        auto self = shared_from_this();
        ORVCSyncEngineStateRef state = m_state;
        // A delayed dispatch, never a sleeping worker: the pause holds no thread.
        m_delayedDispatch(1.0, [self, state] {
            orv::Error cancelled;
            if (!self->checkContinue(&cancelled))
                return self->failSyncEngine(cancelled);
            self->runSyncEngine(state);
        });
        return;
    }
    m_successfulNetworkCalls = 0;
    failSyncEngine(error);
}

// Sets the flag that checkContinue reads and stops whatever the run is waiting for, a network task
// or a password. It does not finish the run itself; that is left to the stage that notices.
void ORVCSyncEngine::cancelSync()
{
    std::shared_ptr<ORVFURLSessionTask> task;
    std::shared_ptr<PasswordRequest> password;
    {
        QMutexLocker locker(&m_lock);
        m_cancelled = true;
        task = m_currentSessionTask;
        password = m_pendingPassword;
    }
    // Called after m_lock is released: the mutex is not recursive, and a handler set off by the
    // cancellation may take it, as clearTask does.
    if (task)
        task->cancel();
    if (password)
        password->answer(std::nullopt, true);
}

bool ORVCSyncEngine::checkContinue(orv::Error* error)
{
    QMutexLocker locker(&m_lock);
    if (!m_cancelled)
        return true;
    orv::setError(error, engineCancelledError());
    return false;
}

// Storing the task and reading the flag under one lock closes the gap with cancelSync: a
// cancellation before this point is seen here in the flag, and one after it finds the stored task.
void ORVCSyncEngine::keepTask(const std::shared_ptr<ORVFURLSessionTask>& task)
{
    bool cancelled;
    {
        QMutexLocker locker(&m_lock);
        m_currentSessionTask = task;
        cancelled = m_cancelled;
    }
    task->resume();
    if (cancelled)
        task->cancel();
}

void ORVCSyncEngine::clearTask()
{
    QMutexLocker locker(&m_lock);
    m_currentSessionTask.reset();
}

// ---------------------------------------------------------------------------------------------
// Progress.

std::optional<double> ORVCSyncEngine::progressFractionForState(const ORVCSyncEngineState& state)
{
    // The pull fills the first 30 percent, processing and pushing the other 70. With 50 of 100
    // pulled and nothing else known the result is 0.3 * 0.5 = 0.15. With all 100 pulled, 40
    // processed and 10 of 100 pushed, `rest` is 50 / 200 = 0.25 and the result 0.3 + 0.175 =
    // 0.475. Without a pull fraction `rest` spans the whole range.
    std::optional<double> pull;
    if (state.entitiesToPullCount && state.entitiesToPullLastIndex && *state.entitiesToPullCount > 0 && *state.entitiesToPullLastIndex > 0)
        pull = double(*state.entitiesToPullLastIndex) / double(*state.entitiesToPullCount);
    std::optional<double> rest;
    if (state.entitiesToPullCount && state.entitiesToProcessLastIndex && state.entitiesToPushCount && state.entitiesToPushLastIndex) {
        const quint64 total = *state.entitiesToPullCount + *state.entitiesToPushCount;
        // With nothing to pull or push the total is 0, and the division would give no number.
        rest = total > 0 ? double(*state.entitiesToProcessLastIndex + *state.entitiesToPushLastIndex) / double(total) : 0.0;
    }
    if (!pull && !rest)
        return std::nullopt;
    const double r = rest.value_or(0.0);
    return pull && *pull > 0 ? 0.3 * *pull + 0.7 * r : r;
}

std::optional<QString> ORVCSyncEngine::progressMessageForStage(qint64 stage)
{
    switch (stage) {
    case ORVCSyncEngineSyncStageUnknown:
    case ORVCSyncEngineSyncStageStart:
        return QObject::tr("Starting Cloud Sync...");
    case ORVCSyncEngineSyncStagePullChangeCatalog:
        return QObject::tr("Getting change catalog...");
    case ORVCSyncEngineSyncStagePullChangeData:
        return QObject::tr("Retrieving changes for Cloud Sync...");
    case ORVCSyncEngineSyncStageProcessChangeData:
        return QObject::tr("Processing changes...");
    case ORVCSyncEngineSyncStagePushChangeData:
        return QObject::tr("Updating changes for Cloud Sync...");
    case ORVCSyncEngineSyncStageEnd:
        return QObject::tr("Cleaning up...");
    default:
        return std::nullopt;
    }
}

void ORVCSyncEngine::updateProgressIndicator(const ORVCSyncEngineState& state)
{
    if (!m_progressItem)
        return;
    if (const std::optional<QString> message = progressMessageForStage(state.syncStage))
        m_progressItem->setMessage(message);
    if (const std::optional<double> fraction = progressFractionForState(state)) {
        m_progressItem->setIndeterminate(false);
        m_progressItem->updateValue(*fraction, 0, 1);
    } else {
        m_progressItem->setIndeterminate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// The cipher.

bool ORVCSyncEngine::retrievePasswordForCipher(ORVCSyncCipher& cipher, orv::Error* error)
{
    const std::shared_ptr<ORVCSyncEngineDelegate> delegate = m_delegate.lock();
    quint64 attempts = 0;
    while (cipher.isLocked() && delegate) {
        auto request = std::make_shared<PasswordRequest>();
        {
            QMutexLocker locker(&m_lock);
            // Checked under the lock that publishes the request, so a cancellation either shows
            // here or finds the request and answers it. Otherwise wait() could block after a
            // cancellation that nobody passes on.
            if (m_cancelled) {
                orv::setError(error, engineCancelledError());
                return false;
            }
            m_pendingPassword = request;
        }
        // The delegate may answer during this call or later from another thread. The callback
        // shares ownership of the request, so an answer that comes after this method has returned
        // still finds it alive.
        delegate->syncEngineDocumentPassword(*this, m_documentID, attempts,
                                             [request](const std::optional<QString>& password) { request->answer(password, false); });
        request->wait();
        {
            QMutexLocker locker(&m_lock);
            m_pendingPassword.reset();
        }
        if (request->cancelled || !request->password) {
            orv::setError(error, engineCancelledError());
            return false;
        }
        ++attempts;
        // `attempts` counts the passwords tried, and the delegate is given the number before its
        // own. Were the limit 3, the questions would carry 0, 1 and 2, and a third wrong password
        // would end the run.
        if (!cipher.unlockWithPassword(*request->password) && cipher.isLocked() && attempts >= kORVCSyncEngineMaxPasswordAttempts) {
            orv::setError(error, engineInvalidKeyError());
            return false;
        }
    }
    if (cipher.isLocked()) {
        orv::setError(error, engineInvalidKeyError());
        return false;
    }
    return true;
}

// Answers the run's cipher, creating and unlocking it on the first call; later calls reuse it, so
// a correct password is asked for once per run. The engine keeps ownership, and finishRun destroys
// the cipher, so the pointer must not be held beyond the run.
ORVCSyncCipher* ORVCSyncEngine::unlockCipher(orv::Error* error)
{
    if (!m_unlockedCipher && m_state && m_state->cypherKey) {
        std::unique_ptr<ORVCSyncCipher> cipher = ORVCSyncCipher::cipherWithRawData(*m_state->cypherKey);
        if (!cipher) {
            orv::setError(error, engineInvalidKeyError());
            return nullptr;
        }
        if (cipher->isLocked() && !retrievePasswordForCipher(*cipher, error))
            return nullptr;
        // Kept only once it is unlocked. After a failed attempt the member stays empty, and the
        // next call starts over from the raw key.
        m_unlockedCipher = std::move(cipher);
    }
    // Reached without a cipher when the state carries no key.
    if (!m_unlockedCipher)
        orv::setError(error, engineInvalidKeyError());
    return m_unlockedCipher.get();
}

// Goes through the same decoding as the reader's thread, so a record gives the same entity or
// error on either path.
ORVCSyncEntityRef ORVCSyncEngine::decryptEntityData(const QByteArray& data, orv::Error* error, QByteArray* record)
{
    ORVCSyncCipher* cipher = unlockCipher(error);
    if (!cipher)
        return nullptr;
    return ORVCSyncChangeFileReader::decodeRecord(*cipher, data, error, record);
}

std::optional<QByteArray> ORVCSyncEngine::encryptSyncEntity(const ORVCSyncEntity& entity, orv::Error* error)
{
    const QByteArray record = entity.writeXMLDataPretty(false, true, error);
    // Only a null array means that writing failed; an empty one that is not null would still be
    // enciphered.
    if (record.isNull())
        return std::nullopt;
    return encryptSyncRecord(record, error);
}

std::optional<QByteArray> ORVCSyncEngine::encryptSyncRecord(const QByteArray& record, orv::Error* error)
{
    ORVCSyncCipher* cipher = unlockCipher(error);
    if (!cipher)
        return std::nullopt;
    std::optional<QByteArray> enciphered = cipher->encrypt(record);
    // The cipher reports a failure only by an empty result, so the error is set here.
    if (!enciphered)
        orv::setError(error, engineInvalidKeyError());
    return enciphered;
}
