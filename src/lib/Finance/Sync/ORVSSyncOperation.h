#pragma once
// One cloud sync of one document with the sync service, run on the document's input queue (which
// hands it the document's context as its parent context).
//
// The run works in a private child of the parent context, on a temporary copy of the document's
// "HostedSyncCache" folder (owner-only, removed on every way out), asks its delegate once for the
// document's sync password, and drives the sync engine over the document's adaptor through up to
// three passes: a first download (type 1000) of the entity types never downloaded, the
// reprocessing of the types whose records are read differently now, and the main sync. The
// first two run only for a document that synced before and is not being reset (types 1 and 2).
// After each successful pass the synced-document record is written and committed (versions;
// after the main pass also the last sync date, the token and type 0); after a successful run the
// service's name of the document is fetched and stored. A failed pass ends the run.
//
// Outcome (operationSucceeded): a read-only document ends with NO and no error; a missing
// password or a cancel ends with NO and the user-cancelled error (3072); a failed first download
// or main pass with the engine's error (or, without one, this operation's error code 100)
// carrying the run's sync type under kORVSSyncOperationSyncTypeUserInfoErrorKey.
//
// Enqueued on an ORVFOperationQueue, a new sync of the same document and mode cancels the one the
// queue holds ("<document id>:<0|1>"). `cancel` may come from any thread and releases every wait
// of the run: the password question, the engine's pass (through the engine's cancel) and the
// request of the document's name.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Finance/ORVFinanceExport.h"
#include "Finance/Sync/ORVSSyncOperationParts.h"
#include "Foundation/Threading/ORVFOperationQueueBehaviors.h"
#include "SyncServices/Engine/ORVCSyncEngineDataSource.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVFProgressItem;
class ORVSSyncOperation;

inline const QString ORVSyncOperationErrorDomain = QStringLiteral("ORVSyncOperationErrorDomain");
inline constexpr qint64 ORVSyncOperationErrorCode = 100;
// The run's sync type (a number) in the user information of the run's errors.
inline const QString kORVSSyncOperationSyncTypeUserInfoErrorKey = QStringLiteral("ORVSSyncOperationSyncTypeUserInfoErrorKey");

// Asked by the run for what only the user or the document knows. Each handler is called exactly
// once, from any thread; a null string gives up.
class ORV_FINANCE_EXPORT ORVSSyncOperationDelegate {
public:
    using TokenHandler = std::function<void(const QString& token)>;
    using PasswordHandler = std::function<void(const QString& password)>;

    virtual ~ORVSSyncOperationDelegate();
    // The service refused the current service-account token: a new one (or none).
    virtual void syncOperationDidFailAuthentication(ORVSSyncOperation& operation, TokenHandler handler) = 0;
    // The document's sync password; `failedAttempts` counts the wrong ones given so far.
    virtual void syncOperationPasswordForDocument(ORVSSyncOperation& operation, const QString& documentID, quint64 failedAttempts,
                                                  PasswordHandler handler) = 0;
};

class ORV_FINANCE_EXPORT ORVSSyncOperation : public ORVCAccountingOperation,
                                             public ORVCSyncEngineDelegate,
                                             public ORVFOperationQueueBehaviors {
public:
    ORVSSyncOperation(const QString& syncDocumentID, const QUrl& syncServiceURL);
    ~ORVSSyncOperation() override;

    // The entity types of a sync, in the order of a run.
    static QStringList syncEntityTypes();

    // The folder under which runs make their temporary copies (in a "SyncCache" folder of it). The
    // application sets its instance's working folder at launch, so a copy left by a crash goes
    // with the removal of dead instances' folders; without one the application's data folder
    // serves. Process-wide.
    static void setTemporaryCacheRoot(const QString& folder);
    static QString temporaryCacheRoot();

    bool onlySyncIfLocalChanged() const;
    void setOnlySyncIfLocalChanged(bool only);
    const QString& syncDocumentID() const { return m_syncDocumentID; }
    const QUrl& syncServiceURL() const { return m_syncServiceURL; }
    std::shared_ptr<ORVSSyncOperationDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<ORVSSyncOperationDelegate>& delegate);
    std::shared_ptr<ORVFProgressItem> progress() const;
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress);

    // "<document id>:<1 when only syncing on local changes, else 0>".
    QString enqueuedSingleInstanceID() const override;
    // Without an error: this operation's error (code 100) holding only the sync-type key; with
    // one: its domain and code, its user information plus the sync-type key.
    static orv::Error addSyncTypeToError(qint64 syncType, const orv::Error& error);

    // The outcome once the run has ended; `error` receives the run's error.
    bool operationSucceeded(orv::Error* error = nullptr) const;
    bool success() const;
    orv::Error error() const;
    // The service's records the run's passes could not read and left out, by entity type, and
    // their sum. A run that succeeded with some left out is still a success: the rest of the
    // document is synchronised, but it is not complete.
    QHash<QString, quint64> setAsideEntityCounts() const;
    quint64 setAsideEntityCount() const;

    void cancel() override;

    // The password question of the run, asked once before the engine starts: null when there is
    // no delegate, when cancelled, or when the delegate gave none.
    QString requestSyncPasswordForDocumentWithID(const QString& documentID);
    // The engine's questions: the first is answered with the password asked before the run;
    // later ones go to the delegate with the engine's count of wrong passwords.
    void syncEngineDocumentPassword(ORVCSyncEngine& engine, const QString& documentID, quint64 passwordsTried,
                                    PasswordHandler handler) override;
    // The session's: passed on to the delegate (without the failure count).
    void syncSessionDidFailAuthentication(quint64 failures, std::function<void(const QString& token)> reply);

protected:
    void main() override;

    // The parts of a run (tests hand in stand-ins). The engine has this operation as its
    // delegate and `progress` as its progress item; the session has this operation as its
    // delegate; the data source works in the run's context.
    virtual std::shared_ptr<ORVSSyncOperationEngine> makeSyncEngine(const QString& documentID, const QString& cacheDirectory,
                                                                    const std::shared_ptr<ORVFProgressItem>& progress);
    virtual std::shared_ptr<ORVSSyncOperationSession> makeSyncSession(const QUrl& serviceURL);
    virtual std::shared_ptr<ORVSSyncOperationDataSource> makeSyncDataSource(const QStringList& entityTypes,
                                                                            const std::shared_ptr<ORVCAccountingContext>& context,
                                                                            const QString& cacheDirectory);

private:
    struct PassResult {
        std::optional<orv::Date> lastSyncDate;
        std::optional<QByteArray> syncToken;
        orv::Error error;
    };
    class SessionDelegate;

    // Runs one pass and waits for its completion.
    PassResult runPass(ORVSSyncOperationEngine& engine, const std::function<void(ORVSSyncOperationEngine::Completion)>& start);
    // A new owner-only folder for the run's copy; empty with the reason when none could be made.
    static QString makeTemporaryCacheDirectory(orv::Error* error);
    void finish(bool success, const orv::Error& error);

    const QString m_syncDocumentID;
    const QUrl m_syncServiceURL;
    QSemaphore m_credentialsLock;

    mutable QMutex m_lock;
    bool m_onlySyncIfLocalChanged = false;
    bool m_success = false;
    orv::Error m_error;
    std::weak_ptr<ORVSSyncOperationDelegate> m_delegate;
    std::shared_ptr<ORVFProgressItem> m_progress;
    std::optional<QString> m_cachedPassword;
    std::shared_ptr<ORVSSyncOperationEngine> m_syncEngine;
    std::shared_ptr<ORVSSyncOperationRequest> m_documentInfoTask;
    QHash<QString, quint64> m_setAsideEntityCounts;
};
