#pragma once
// One resumable two-way sync of one document with the cloud sync service.
//
// A run is a chain of stages: start (local change count, service document, key data), pull of
// the change catalogue (or, for a server reset, a purge), pull of the changed entities in
// numbered chunk files, processing of those files into the model, push of the local changes in
// requests of at most 50, end. After every step the state is written to "state.dat" in the cache
// folder and the data source copies the folder into the document, so an interrupted run resumes
// where it stopped when started again with the same type, entity types and token.
//
// Steps run one at a time on the global concurrent queue; service completions run on the
// session's delegate queue. The completion of a run is called exactly once, on a worker thread
// or the session's queue: success is a token without an error.
//
// The stored record of an entity is the last version exchanged with the service: the incoming
// entity as received, and after a push what was sent. Replaying a batch after an interruption
// therefore merges against the same base again and keeps every local edit.

#include "SyncServices/Engine/ORVCSyncChangeFileReader.h"
#include "SyncServices/Engine/ORVCSyncEngineDataSource.h"
#include "SyncServices/Engine/ORVCSyncEngineState.h"
#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class ORVCSyncCipher;
class ORVFProgressItem;
class ORVFURLSessionTask;

inline const QString kORVCSyncEngineShouldRetryNewtworkErrorsUserDefaultsKey = QStringLiteral("SyncEngineShouldRetryNewtworkErrors");
inline const QString kORVCSyncEngineSingletonEntityID = QStringLiteral("ORVCSyncEngineSingletonEntityID");
inline const QString kORVCSyncDataSourceCacheDirectoryPath = QStringLiteral("HostedSyncCache");

inline constexpr int kORVCSyncEngineMaxPushEntityCount = 50;
inline constexpr int kORVCSyncEngineMaxPullEntityCount = 500;
inline constexpr int kORVCSyncEngineProcessBatchCount = 50;
// Change files read ahead of the one being applied: the reading of the next file overlaps the
// applying of this one, and each file waiting read holds its 500 entities.
inline constexpr int kORVCSyncEngineChangeFilesReadAhead = 1;
// Change files applied between two writes of the state in the processing: a stopped pull applies
// at most these again.
inline constexpr int kORVCSyncEngineChangeFilesPerStateWrite = 4;
inline constexpr int kORVCSyncEngineReprocessBatchSize = 100;
// Wrong passwords after which the password request gives up.
inline constexpr quint64 kORVCSyncEngineMaxPasswordAttempts = 6;

// The current date to the microsecond: the effective date of a run must tell an edit made just
// before the run started from one made just after, which a clock of whole milliseconds cannot.
ORV_SYNC_SERVICES_TESTS_EXPORT orv::Date orvcSyncEngineCurrentDate();

class ORV_SYNC_SERVICES_EXPORT ORVCSyncEngine : public std::enable_shared_from_this<ORVCSyncEngine> {
public:
    // Effective sync date, new token, error. Success: a token and no error.
    using Completion = std::function<void(const std::optional<orv::Date>& effectiveSyncDate, const std::optional<QByteArray>& token,
                                          const orv::Error& error)>;
    // Runs `block` once `seconds` have passed (the pause before a retry); tests inject their own.
    using DelayedDispatch = std::function<void(double seconds, std::function<void()> block)>;

    ORVCSyncEngine(const QString& documentType, const QString& documentID, const QString& syncCacheDirectory);
    ~ORVCSyncEngine();
    ORVCSyncEngine(const ORVCSyncEngine&) = delete;
    ORVCSyncEngine& operator=(const ORVCSyncEngine&) = delete;

    // Registers the default of the retry setting (YES); idempotent.
    static void registerDefaults();

    // ---- The registry of cache folders in use (process-wide) ----
    static QSet<QString> activeSyncEngineCacheDirectories();
    // False (with a logged soft check) when the folder is in use.
    static bool startSyncEngineWithCacheDirectory(const QString& directory);
    static void endSyncEngineWithCacheDirectory(const QString& directory);

    const QString& documentType() const { return m_documentType; }
    const QString& documentID() const { return m_documentID; }
    const QString& syncCacheDirectory() const { return m_syncCacheDirectory; }
    QString cacheStateURL() const;
    QString changeCatalogURL() const;
    QString cacheDataDirectoryURL() const;
    // The push lists of the type being pushed, written once per type.
    QString pushListsURL() const;

    void setDelegate(const std::shared_ptr<ORVCSyncEngineDelegate>& delegate) { m_delegate = delegate; }
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setDelayedDispatch(DelayedDispatch dispatch) { m_delayedDispatch = std::move(dispatch); }

    // ---- Entry points ----
    void performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                     const std::shared_ptr<ORVCSyncServiceSession>& session, const std::optional<orv::Date>& lastSyncDate,
                     const std::shared_ptr<ORVCSyncEngineDataSource>& dataSource, Completion completion);
    // Re-applies the stored records of the types the data source names, in batches of 100.
    void reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                           const std::optional<orv::Date>& lastSyncDate, const std::shared_ptr<ORVCSyncEngineDataSource>& dataSource,
                           Completion completion);
    // From any thread: stops the run at its next check, cancels the request in flight and ends a
    // pending password request.
    void cancelSync();
    bool checkContinue(orv::Error* error);

    // ---- State and cache folder ----
    ORVCSyncEngineStateRef resumeWithSyncType(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                                              orv::Error* error);
    bool storeSyncState(const ORVCSyncEngineState& state, orv::Error* error);
    bool commitSyncCacheDirectory(orv::Error* error);
    bool purgeSyncDirectory(orv::Error* error);

    // ---- Records ----
    // Deciphers and reads an entity. A record that does not decipher or read is an error of
    // NSXMLParserErrorDomain; a missing or locked cipher is error 101. `record` takes the
    // deciphered record the entity was read from.
    ORVCSyncEntityRef decryptEntityData(const QByteArray& data, orv::Error* error, QByteArray* record = nullptr);
    std::optional<QByteArray> encryptSyncEntity(const ORVCSyncEntity& entity, orv::Error* error);
    // The same for a record already written.
    std::optional<QByteArray> encryptSyncRecord(const QByteArray& record, orv::Error* error);

    // The progress of a state: the fraction shown (nothing: indeterminate) and the message.
    static std::optional<double> progressFractionForState(const ORVCSyncEngineState& state);
    static std::optional<QString> progressMessageForStage(qint64 stage);

    // The records of the service that the last finished run could not read and left out, counted
    // by entity type. Set before the run's completion is called, so the completion may read it;
    // empty when the run left nothing out (a reprocessing pass never does: it reads no service
    // records). From any thread.
    QHash<QString, quint64> setAsideEntityCounts() const;

    // For tests: the state of the run in progress (touch only from the run's own steps).
    ORVCSyncEngineStateRef state() const { return m_state; }
    const std::optional<orv::Date>& effectiveSyncDate() const { return m_effectiveSyncDate; }

private:
    struct PasswordRequest;
    struct PushRequest;

    void performBlock(std::function<void()> block);
    void runSyncEngine(const ORVCSyncEngineStateRef& state);
    void failSyncEngine(const orv::Error& error);
    void networkFailSyncEngine(const orv::Error& error);
    bool shouldAttemptToRetryNetworkError(const orv::Error& error) const;
    void finishRun(const std::optional<orv::Date>& date, const std::optional<QByteArray>& token, const orv::Error& error);
    void updateProgressIndicator(const ORVCSyncEngineState& state);
    void setSetAsideEntityCounts(const QHash<QString, quint64>& counts);
    void markSuccessfulNetworkCall() { ++m_successfulNetworkCalls; }
    void keepTask(const std::shared_ptr<ORVFURLSessionTask>& task);
    void clearTask();
    // Stores the state and runs it; a failed store fails the run.
    void storeAndRun(const ORVCSyncEngineStateRef& state);

    ORVCSyncCipher* unlockCipher(orv::Error* error);
    bool retrievePasswordForCipher(ORVCSyncCipher& cipher, orv::Error* error);

    // Stages.
    void resetUnknownStage(const ORVCSyncEngineStateRef& state);
    void startSyncEngine(const ORVCSyncEngineStateRef& state);
    void pullChangeCatalog(const ORVCSyncEngineStateRef& state);
    void pullChangeData(const ORVCSyncEngineStateRef& state);
    // An entry of the change catalogue as the pull keeps it while it downloads the chunks: the
    // catalogue of a first download lists every entity of the document, and kept as the
    // service's entities (a map of members each) it weighed several times these two names.
    struct CatalogueEntry {
        QString type; // shared with the run's entity type of that name
        QString id;
    };
    void pullChangeDataChunk(const QList<CatalogueEntry>& entries, qsizetype location, qsizetype length, quint64 fileIndex,
                             const ORVCSyncEngineStateRef& state, const std::optional<QByteArray>& newToken);
    void processChangeData(const ORVCSyncEngineStateRef& state);
    void pushChangeData(const ORVCSyncEngineStateRef& state);
    void pushEntityChanges(const ORVCSyncEngineStateRef& state);
    void endSyncEngine(const ORVCSyncEngineStateRef& state);

    // Pull helpers.
    bool prepareDataDirectory(ORVCSyncEngineState& state, quint64* nextFileIndex, orv::Error* error);
    // Applies the change files in order, read ahead by a reader of their own.
    bool processChangeFiles(ORVCSyncEngineState& state, const QHash<QString, QSet<QString>>& locallyDeleted, orv::Error* error);
    bool processChangeFile(ORVCSyncEngineState& state, ORVCSyncChangeFileReader::File& file, ORVCSyncChangeFileReader& reader,
                           const QHash<QString, QSet<QString>>& locallyDeleted, orv::Error* error);
    // Stores the state and then removes the files it counts as applied (kept when the state could
    // not be stored).
    bool storeStateAndRemoveAppliedFiles(ORVCSyncEngineState& state, QStringList& applied, orv::Error* error);
    // The entity of an added or modified entry: as the reader read it, or deciphered here (which
    // unlocks the cipher and hands it to the reader).
    ORVCSyncEntityRef entityOfChangeEntry(ORVCSyncChangeFileReader::Entry& item, ORVCSyncChangeFileReader& reader, orv::Error* error,
                                          QByteArray* record);
    bool finishProcessing(ORVCSyncEngineState& state, orv::Error* error);

    // Push helpers.
    // Sets the push lists of a type and writes them to the push-list file.
    bool setPushLists(ORVCSyncEngineState& state, const QString& type, const QStringList& add, const QStringList& modify,
                      const QStringList& remove, orv::Error* error);
    // Gives a state read back with its lists in the file its lists again.
    void restorePushLists(ORVCSyncEngineState& state);
    bool calculateLocalChangeDataInfo(ORVCSyncEngineState& state, orv::Error* error);
    bool pushListsForType(const ORVCSyncEngineState& state, const QString& type, QStringList* add, QStringList* modify, QStringList* remove,
                          orv::Error* error);
    std::optional<ORVCSyncEngineDataSource::EntityMap> fetchSyncEntitiesWithIDs(const QStringList& entityIDs, const QString& type,
                                                                                bool mergeData, orv::Error* error);
    // The service's form of the entities; the records written for them are added to `records`.
    std::optional<QList<ORVCSyncServiceEntityInfoRef>>
    syncServiceEntityInfos(const QList<ORVCSyncEntityRef>& entities, ORVCSyncEngineDataSource::RecordMap* records, orv::Error* error);

    // Applying entity changes. `received` holds the records the incoming entities were read from
    // (by id); they become the stored records as they came.
    bool updateModel(ORVCSyncEngineState& state, const QList<ORVCSyncEntityRef>& toAdd, const QList<ORVCSyncEntityRef>& toModify,
                     const QStringList& toDelete, const ORVCSyncEngineDataSource::RecordMap& received, const QString& type, bool mergeData,
                     orv::Error* error);
    bool updateModelWithSyncEntities(ORVCSyncEngineState& state, const QList<ORVCSyncEntityRef>& entities,
                                     const ORVCSyncEngineDataSource::RecordMap& received, const QString& type, bool mergeData, bool create,
                                     orv::Error* error);
    bool deleteFromModelSyncEntitiesWithIDs(const QStringList& entityIDs, const QString& type, QStringList* rejected, orv::Error* error);
    // Stores the entities' records: the received one where there is one, else one written now.
    // A record equal to the stored one already in `stored` (when loaded) is not stored again.
    bool storeEntities(const QList<ORVCSyncEntityRef>& entities, const ORVCSyncEngineDataSource::RecordMap& received,
                       const ORVCSyncEngineDataSource::RecordMap* stored, const QString& type, orv::Error* error);
    std::optional<QList<ORVCSyncEntityRef>> postProcessEntities(const ORVCSyncEngineState& state, const QString& type, orv::Error* error);

    const QString m_documentType;
    const QString m_documentID;
    const QString m_syncCacheDirectory;
    std::weak_ptr<ORVCSyncEngineDelegate> m_delegate;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    DelayedDispatch m_delayedDispatch;

    // The run in progress.
    ORVCSyncEngineStateRef m_state;
    std::shared_ptr<ORVCSyncServiceSession> m_session;
    std::shared_ptr<ORVCSyncEngineDataSource> m_dataSource;
    QStringList m_entityTypes;
    std::optional<orv::Date> m_lastSyncDate;
    std::optional<orv::Date> m_effectiveSyncDate;
    std::unique_ptr<ORVCSyncCipher> m_unlockedCipher;
    Completion m_completion;
    bool m_purgeCachedState = false;
    quint64 m_successfulNetworkCalls = 0;

    // Shared with other threads.
    QMutex m_lock;
    bool m_cancelled = false;
    std::shared_ptr<ORVFURLSessionTask> m_currentSessionTask;
    std::shared_ptr<PasswordRequest> m_pendingPassword;

    // What the last finished run left out.
    mutable QMutex m_outcomeLock;
    QHash<QString, quint64> m_setAsideEntityCounts;
};
