/*
 * Syncs one accounting document with a sync service, turning callbacks from the engine, the
 * session and the delegate into waits on the operation's own thread. main() works in a child
 * context and on a temporary copy of the engine's cache folder, asks for the password, runs up to
 * three passes and then fetches the document's name. Changes are committed from the child context
 * up through its ancestors after a pass succeeds. m_lock guards the results and the handles that
 * cancel() needs from another thread. After starting a pass or a request main() checks for a
 * cancel again, because cancel() may have come before there was anything to stop.
 */
#include "Finance/Sync/ORVSSyncOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationErrors.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Foundation/Collections/NSDictionary_ORVFNSDictionary_Utils.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Service/ORVCSyncServiceDocument.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"
#include "platform/DispatchQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// One root for all operations of the process, hence a lock of its own instead of an operation's
// m_lock.
QMutex syncOperationRootLock;
QString syncOperationRoot;

// The run's synced-document record; call inside the context.
ORVCAccountingSyncedDocumentRef syncOperationRecord(ORVCAccountingContext& context, const QString& documentID)
{
    // Callers accept null: without a record the run starts with no last date, no token and sync
    // type 0, and the blocks that would update the record do nothing.
    const auto extension = orvcSyncContextExtension(context);
    return extension ? extension->syncedDocumentWithID(documentID, false) : nullptr;
}

// The run's commits reach the store, as the adaptor's do: the run's context, then every ancestor.
bool syncOperationCommitUp(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    bool ok = false;
    context->performBlockAndWait([&] { ok = context->commitChanges(error); });
    // Goes from child to root, because each commit moves the changes one level up. It stops at the
    // first failure, with that context's error in place and the levels below already committed.
    for (auto parent = ok ? context->parentAccountingContext() : nullptr; parent && ok; parent = parent->parentAccountingContext())
        parent->performBlockAndWait([&] { ok = parent->commitChanges(error); });
    return ok;
}

// The code comes in by value, so errno is read at the call, before strerror or Qt can change it.
orv::Error syncOperationPOSIXError(int code, const QString& path)
{
    orv::Error error = orv::Error::make(orv::NSPOSIXErrorDomain, code, QString::fromLocal8Bit(std::strerror(code)));
    error.setUserInfoValue(orv::NSFilePathErrorKey, path);
    return error;
}

// Makes the folder (its parents as needed) and leaves it owner-only.
bool syncOperationMakeOwnerOnlyFolder(const QString& path, bool mustBeNew, orv::Error* error)
{
    const QByteArray name = QFile::encodeName(path);
    // Mode 0700 from the start leaves no moment when others can enter the folder. mkdir makes the
    // last path component only, so the caller provides the parent. With mustBeNew an existing
    // entry is an error; otherwise EEXIST is accepted and the checks below decide.
    if (::mkdir(name.constData(), 0700) != 0 && (mustBeNew || errno != EEXIST))
        return orv::setError(error, syncOperationPOSIXError(errno, path));
    struct stat info {};
    // lstat does not follow links, so a symbolic link standing where the folder should be fails
    // with ENOTDIR instead of being accepted through its target.
    if (::lstat(name.constData(), &info) != 0)
        return orv::setError(error, syncOperationPOSIXError(errno, path));
    if (!S_ISDIR(info.st_mode))
        return orv::setError(error, syncOperationPOSIXError(ENOTDIR, path));
    // The mask keeps the permission bits along with setuid, setgid and sticky. A reused folder
    // with mode 0755 differs from 0700 and is narrowed; one that already has 0700 is left alone.
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return orv::setError(error, syncOperationPOSIXError(errno, path));
    return true;
}

// The engine makes only files and folders in its cache; links in a document's copy (a crafted
// package) are taken out of the run's copy, so the run never reads through one what lies outside
// the document. False with the reason when one cannot be removed.
bool syncOperationRemoveLinks(const QString& folder, orv::Error* error)
{
    // Hidden brings in dot files, and System brings in links whose target is missing. Without
    // FollowSymlinks the iterator does not walk into a linked folder, so nothing outside the copy
    // is visited.
    QDirIterator items(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString path = items.next();
        if (!items.fileInfo().isSymLink())
            continue;
        ORVFLog("The sync cache's link %1 is left out of the run's copy", path.mid(folder.size()));
        // unlink removes the link itself and leaves its target untouched.
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            return orv::setError(error, syncOperationPOSIXError(errno, path));
    }
    return true;
}

} // namespace

ORVSSyncOperationDelegate::~ORVSSyncOperationDelegate() = default;

// The session's delegate: holds the operation weakly (the session keeps its delegate until it is
// invalidated).
class ORVSSyncOperation::SessionDelegate : public ORVCSyncServiceSessionDelegate {
public:
    explicit SessionDelegate(std::weak_ptr<ORVSSyncOperation> operation) : m_operation(std::move(operation)) {}
    void syncSessionDidFailAuthentication(ORVCSyncServiceSession&, quint64 failures, TokenReply reply) override
    {
        // The reply is called on both branches; with the operation gone a null token answers, so
        // the session is not left waiting.
        if (const auto operation = m_operation.lock())
            operation->syncSessionDidFailAuthentication(failures, std::move(reply));
        else
            reply(QString());
    }

private:
    const std::weak_ptr<ORVSSyncOperation> m_operation;
};

ORVSSyncOperation::ORVSSyncOperation(const QString& syncDocumentID, const QUrl& syncServiceURL)
    : ORVCAccountingOperation(QStringLiteral("ORVSSyncOperation")), m_syncDocumentID(syncDocumentID), m_syncServiceURL(syncServiceURL)
{
}

ORVSSyncOperation::~ORVSSyncOperation() = default;

QStringList ORVSSyncOperation::syncEntityTypes()
{
    // The list goes to makeSyncDataSource; the passes then take their types from what the data
    // source answers.
    return {ORVCSyncAccountingCurrency::EntityTypeName,
            ORVCSyncAccountingExchangeRate::EntityTypeName,
            ORVCSyncAccountingTransactionType::EntityTypeName,
            ORVCSyncAccountingTag::EntityTypeName,
            ORVCSyncAccountingGroup::EntityTypeName,
            ORVCSyncAccountingAccount::EntityTypeName,
            ORVCSyncAccountingAccountConnectionInfo::EntityTypeName,
            ORVCSyncAccountingStatement::EntityTypeName,
            ORVCSyncAccountingSecurity::EntityTypeName,
            ORVCSyncAccountingTransaction::EntityTypeName,
            ORVCSyncAccountingTransactionTemplate::EntityTypeName,
            ORVCSyncAccountingRecurringTransaction::EntityTypeName,
            ORVCSyncAccountingTransactionTemplateImportMatchExclusionList::EntityTypeName,
            ORVCSyncAccountingReport::EntityTypeName,
            ORVCSyncAccountingBudget::EntityTypeName,
            ORVCSyncAccountingBudgetItem::EntityTypeName,
            ORVCSyncAccountingBudgetCashFlowCategory::EntityTypeName,
            ORVCSyncAccountingBudgetCashFlowTransaction::EntityTypeName,
            ORVCSyncAccountingLoanInfo::EntityTypeName};
}

// Read once per run, in makeTemporaryCacheDirectory, so a change reaches the runs that have not
// got there yet. An empty folder selects the application's data location.
void ORVSSyncOperation::setTemporaryCacheRoot(const QString& folder)
{
    QMutexLocker locker(&syncOperationRootLock);
    syncOperationRoot = folder;
}

QString ORVSSyncOperation::temporaryCacheRoot()
{
    QMutexLocker locker(&syncOperationRootLock);
    return syncOperationRoot;
}

// ---- Accessors ----

bool ORVSSyncOperation::onlySyncIfLocalChanged() const
{
    QMutexLocker locker(&m_lock);
    return m_onlySyncIfLocalChanged;
}

void ORVSSyncOperation::setOnlySyncIfLocalChanged(bool only)
{
    QMutexLocker locker(&m_lock);
    m_onlySyncIfLocalChanged = only;
}

std::shared_ptr<ORVSSyncOperationDelegate> ORVSSyncOperation::delegate() const
{
    QMutexLocker locker(&m_lock);
    // The delegate is held weakly; the caller gets a strong reference that keeps it alive during
    // the call, or null when it is gone.
    return m_delegate.lock();
}

void ORVSSyncOperation::setDelegate(const std::shared_ptr<ORVSSyncOperationDelegate>& delegate)
{
    QMutexLocker locker(&m_lock);
    m_delegate = delegate;
}

std::shared_ptr<ORVFProgressItem> ORVSSyncOperation::progress() const
{
    QMutexLocker locker(&m_lock);
    return m_progress;
}

// main() reads this once at its start and derives the run's child item from it, so a later change
// does not affect a run in progress.
void ORVSSyncOperation::setProgress(const std::shared_ptr<ORVFProgressItem>& progress)
{
    QMutexLocker locker(&m_lock);
    m_progress = progress;
}

bool ORVSSyncOperation::success() const
{
    QMutexLocker locker(&m_lock);
    return m_success;
}

orv::Error ORVSSyncOperation::error() const
{
    QMutexLocker locker(&m_lock);
    return m_error;
}

bool ORVSSyncOperation::operationSucceeded(orv::Error* error) const
{
    // Result and error are read under one lock, so they belong together; separate calls of
    // success() and error() could fall on either side of finish().
    QMutexLocker locker(&m_lock);
    if (error)
        *error = m_error;
    return m_success;
}

QHash<QString, quint64> ORVSSyncOperation::setAsideEntityCounts() const
{
    QMutexLocker locker(&m_lock);
    return m_setAsideEntityCounts;
}

quint64 ORVSSyncOperation::setAsideEntityCount() const
{
    quint64 total = 0;
    // Sums over the copy the accessor returns, so m_lock is not held during the loop.
    for (const quint64 count : setAsideEntityCounts())
        total += count;
    return total;
}

QString ORVSSyncOperation::enqueuedSingleInstanceID() const
{
    // For document "ABC" the id is "ABC:1" with the local-changes setting and "ABC:0" without it,
    // so the two kinds of sync count as different instances. Changing the setting later changes
    // the id.
    return QStringLiteral("%1:%2").arg(m_syncDocumentID).arg(onlySyncIfLocalChanged() ? 1 : 0);
}

orv::Error ORVSSyncOperation::addSyncTypeToError(qint64 syncType, const orv::Error& error)
{
    const QVariantMap key{{kORVSSyncOperationSyncTypeUserInfoErrorKey, QVariant::fromValue(syncType)}};
    // A pass can fail without giving an error; this makes sure that the run still ends with one.
    // Otherwise domain and code are kept, so that finish() can still recognise a user-cancelled
    // error.
    if (error.isNull())
        return orv::Error(ORVSyncOperationErrorDomain, ORVSyncOperationErrorCode, key);
    return orv::Error(error.domain(), error.code(), orvfDictionaryByAddingContentsOfDictionary(error.userInfo(), key));
}

// ---- Cancelling ----

void ORVSSyncOperation::cancel()
{
    ORVCAccountingOperation::cancel();
    if (!isCancelled())
        return;
    // Wakes a run waiting for the password. If none is waiting yet, the permit stays in the
    // semaphore and the later acquire returns at once, so a cancel just before the wait is not
    // lost.
    m_credentialsLock.release();
    std::shared_ptr<ORVSSyncOperationEngine> engine;
    std::shared_ptr<ORVSSyncOperationRequest> task;
    {
        // The handles are copied under the lock and used after it is dropped, since cancelling may
        // call back into code that takes m_lock.
        QMutexLocker locker(&m_lock);
        engine = m_syncEngine;
        task = m_documentInfoTask;
        m_error = orvfUserCancelledErrorWithUserInfo();
    }
    if (engine)
        engine->cancelSync();
    if (task)
        task->cancel();
}

// ---- Questions ----

QString ORVSSyncOperation::requestSyncPasswordForDocumentWithID(const QString& documentID)
{
    // A null answer makes main() cancel the run, so a run without a delegate ends with the
    // user-cancelled error.
    if (!delegate() || isCancelled())
        return QString();
    struct Answer {
        QMutex lock;
        bool given = false;
        QString password;
    };
    // Shared with the reply handler, because after a cancel this method can return before the
    // delegate answers; a late answer then still writes to live memory.
    const auto answer = std::make_shared<Answer>();
    // The operation must be owned by a shared_ptr, or shared_from_this throws.
    const auto self = std::static_pointer_cast<ORVSSyncOperation>(shared_from_this());
    const std::weak_ptr<ORVSSyncOperation> weak = self;
    // The delegate is asked on another thread while this one blocks below. The strong reference
    // keeps the operation alive until the question is put; the reply holds a weak one, so a
    // delegate that keeps the handler does not keep the operation.
    orv::DispatchQueue::global().async([self, weak, documentID, answer] {
        const auto delegate = self->delegate();
        if (self->isCancelled() || !delegate) {
            // The run was cancelled or the delegate went away in between: no reply will come, so
            // the waiter is released here and finds a null password.
            self->m_credentialsLock.release();
            return;
        }
        delegate->syncOperationPasswordForDocument(*self, documentID, 0, [weak, answer](const QString& password) {
            {
                QMutexLocker locker(&answer->lock);
                // The first answer counts. A second one leaves before the release, so it neither
                // changes the password nor adds a spare permit.
                if (answer->given)
                    return;
                answer->given = true;
                answer->password = password;
            }
            if (const auto operation = weak.lock())
                operation->m_credentialsLock.release();
        });
    });
    m_credentialsLock.acquire();
    // The wait also ends through cancel(), in which case an answer given at the same time is
    // ignored.
    if (isCancelled())
        return QString();
    QMutexLocker locker(&answer->lock);
    return answer->password;
}

void ORVSSyncOperation::syncEngineDocumentPassword(ORVCSyncEngine&, const QString& documentID, quint64 passwordsTried,
                                                   PasswordHandler handler)
{
    std::optional<QString> cached;
    {
        QMutexLocker locker(&m_lock);
        // Taking the password also clears it, so it answers one question only. The engine's first
        // question gets what main() already asked for; a second one goes to the delegate with the
        // number of passwords tried.
        cached = std::exchange(m_cachedPassword, std::nullopt);
    }
    if (cached) {
        handler(cached);
        return;
    }
    if (const auto delegate = this->delegate()) {
        delegate->syncOperationPasswordForDocument(*this, documentID, passwordsTried, [handler](const QString& password) {
            // Null means that no password was given and becomes nullopt; an empty but non-null
            // string is passed on as a password.
            handler(password.isNull() ? std::nullopt : std::optional<QString>(password));
        });
        return;
    }
    // The handler is called without a delegate too, so the engine is not left waiting for an
    // answer.
    handler(std::nullopt);
}

void ORVSSyncOperation::syncSessionDidFailAuthentication(quint64, std::function<void(const QString& token)> reply)
{
    if (const auto delegate = this->delegate())
        delegate->syncOperationDidFailAuthentication(*this, std::move(reply));
    else
        reply(QString());
}

// ---- Parts ----

std::shared_ptr<ORVSSyncOperationEngine> ORVSSyncOperation::makeSyncEngine(const QString& documentID, const QString& cacheDirectory,
                                                                           const std::shared_ptr<ORVFProgressItem>& progress)
{
    auto engine = std::make_shared<ORVCSyncEngine>(ORVCSyncServiceCoffraDocumentType, documentID, cacheDirectory);
    engine->setDelegate(std::static_pointer_cast<ORVSSyncOperation>(shared_from_this()));
    engine->setProgressItem(progress);
    return std::make_shared<ORVSSyncOperationSyncEngine>(std::move(engine));
}

std::shared_ptr<ORVSSyncOperationSession> ORVSSyncOperation::makeSyncSession(const QUrl& serviceURL)
{
    const std::weak_ptr<ORVSSyncOperation> weak = std::static_pointer_cast<ORVSSyncOperation>(shared_from_this());
    return std::make_shared<ORVSSyncOperationClientSession>(
        std::make_shared<ORVCSyncServiceSession>(serviceURL, std::make_shared<SessionDelegate>(weak)));
}

std::shared_ptr<ORVSSyncOperationDataSource> ORVSSyncOperation::makeSyncDataSource(const QStringList& entityTypes,
                                                                                   const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                   const QString& cacheDirectory)
{
    return ORVSSyncOperationAdaptorSource::make(entityTypes, context, cacheDirectory);
}

// ---- The run ----

QString ORVSSyncOperation::makeTemporaryCacheDirectory(orv::Error* error)
{
    QString root = temporaryCacheRoot();
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (root.isEmpty()) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileNoSuchFileError,
                                       QStringLiteral("The application has no data folder for the sync cache.")));
        return QString();
    }
    if (!QDir().mkpath(root)) {
        // Qt does not promise to set errno when mkpath fails; EACCES stands in for 0, so the error
        // does not carry a success code.
        orv::setError(error, syncOperationPOSIXError(errno ? errno : EACCES, root));
        return QString();
    }
    const QString caches = QDir(root).filePath(QStringLiteral("SyncCache"));
    // The SyncCache folder is shared by the runs and may exist already. The folder below it, named
    // by a fresh UUID, must be new, so no run picks up another's files.
    if (!syncOperationMakeOwnerOnlyFolder(caches, false, error))
        return QString();
    const QString folder = QDir(caches).filePath(orvfGenerateUUIDString());
    if (!syncOperationMakeOwnerOnlyFolder(folder, true, error))
        return QString();
    return folder;
}

ORVSSyncOperation::PassResult ORVSSyncOperation::runPass(ORVSSyncOperationEngine& engine,
                                                         const std::function<void(ORVSSyncOperationEngine::Completion)>& start)
{
    struct Wait {
        QSemaphore done;
        PassResult result;
    };
    // The completion shares ownership of the semaphore, which therefore outlives its release()
    // even if this thread wakes and returns first.
    const auto wait = std::make_shared<Wait>();
    start([wait](const std::optional<orv::Date>& date, const std::optional<QByteArray>& token, const orv::Error& error) {
        wait->result = PassResult{date, token, error};
        wait->done.release();
    });
    // A cancel() that came before the pass began had nothing to stop in the engine, so it is
    // repeated once the pass has started.
    if (isCancelled())
        engine.cancelSync();
    // There is no timeout: the engine must call the completion after a cancel as well, or the
    // operation's thread stays blocked.
    wait->done.acquire();
    const QHash<QString, quint64> setAside = engine.setAsideEntityCounts();
    QMutexLocker locker(&m_lock);
    // Adds up over the run's passes: 2 entities of a type set aside in the first download and 3 in
    // the main pass give 5.
    for (auto it = setAside.cbegin(); it != setAside.cend(); ++it)
        m_setAsideEntityCounts[it.key()] += it.value();
    return wait->result;
}

void ORVSSyncOperation::finish(bool success, const orv::Error& error)
{
    orv::Error outcome = error;
    // A cancelled run ends with the user-cancelled error, whatever the engine made of the cancel;
    // a real failure met before the cancel stays.
    if (isCancelled() && (outcome.isNull() || orvfIsUserCanceledError(outcome))) {
        // This also covers a cancel that arrives after the last pass succeeded: the run is
        // reported as cancelled, though what it committed stays committed.
        success = false;
        outcome = orvfUserCancelledErrorWithUserInfo();
    }
    QMutexLocker locker(&m_lock);
    m_success = success;
    m_error = outcome;
}

void ORVSSyncOperation::main()
{
    orv::Error error;
    // The run's context and progress.
    const auto parent = parentContext();
    const auto context = parent ? parent->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error) : nullptr;
    const auto parentProgress = progress();
    const auto runProgress = parentProgress ? parentProgress->childProgressWithTotalCount(0) : nullptr;
    if (runProgress)
        runProgress->addToIndicator();

    // Declared before the guard, which captures both by reference; locals are destroyed in reverse
    // order, so they are still alive when it runs.
    QString cacheDirectory;
    std::shared_ptr<ORVSSyncOperationSession> session;
    // Every way out: the copy goes, the session ends, the progress goes off the indicator.
    const auto cleanUp = qScopeGuard([&] {
        if (!cacheDirectory.isEmpty()) {
            orv::Error removal;
            if (!orvfRemoveItemAtURL(QUrl::fromLocalFile(cacheDirectory), &removal))
                ORVFLog("The sync cache copy %1 could not be removed: %2", cacheDirectory, removal.debugDescription());
        }
        if (session)
            session->invalidateSessionCancelingTasks(true);
        if (runProgress)
            runProgress->removeFromIndicator();
    });

    if (!context) {
        finish(false,
               orv::Error::make(ORVCAccountingOperationErrorDomain, ORVCAccountingOperationNoContextError,
                                QStringLiteral("ORVSSyncOperation could not run because it has no accounting context."), {},
                                error.isNull() ? std::nullopt : std::optional(error)));
        return;
    }
    cacheDirectory = makeTemporaryCacheDirectory(&error);
    if (cacheDirectory.isEmpty()) {
        finish(false, error);
        return;
    }
    if (context->dataStore()->readonly()) {
        // A read-only store cannot take the run's commits, so the run stops before asking for a
        // password. The error is null here, so callers must look at success and not at the error
        // alone.
        finish(false, orv::Error());
        return;
    }

    // The document's copy of the engine's state; a document without one starts empty.
    bool copyFailed = false;
    (void)context->dataStore()->accessDirectoryAtPath(
        kORVCSyncDataSourceCacheDirectoryPath, false, nullptr, [&](bool, const QUrl& directory) {
            // copyFailed is set only here; when this block is not called, the run goes on with the
            // empty folder just made.
            copyFailed = !orvfReplaceContentsOfDirectoryAtURL(QUrl::fromLocalFile(cacheDirectory), directory, 0, &error);
        });
    // The copy keeps the source's modes; the run's folder stays owner-only.
    if (copyFailed || !syncOperationRemoveLinks(cacheDirectory, &error)
        || !syncOperationMakeOwnerOnlyFolder(cacheDirectory, false, &error)) {
        // The three steps stop at the first failure, so error holds that step's reason and links
        // are searched for only in a complete copy.
        finish(false, error);
        return;
    }

    std::optional<orv::Date> lastSyncDate;
    std::optional<QByteArray> syncToken;
    qint64 storedSyncType = 0;
    // The record is read on the context's queue and its values copied out, so the rest of main()
    // can use them on its own thread.
    context->performBlockAndWait([&] {
        if (const auto record = syncOperationRecord(*context, m_syncDocumentID)) {
            lastSyncDate = record->lastSyncDate();
            syncToken = record->syncToken();
            storedSyncType = record->syncType();
        }
    });

    const QString password = requestSyncPasswordForDocumentWithID(m_syncDocumentID);
    if (password.isNull()) {
        // Marks the operation itself as cancelled, as if cancel() had been called from outside, so
        // isCancelled() agrees with the error reported.
        cancel();
        finish(false, orvfUserCancelledErrorWithUserInfo());
        return;
    }
    {
        QMutexLocker locker(&m_lock);
        m_cachedPassword = password;
    }

    const auto engine = makeSyncEngine(m_syncDocumentID, cacheDirectory, runProgress);
    {
        QMutexLocker locker(&m_lock);
        // From here on cancel() can reach the engine; an earlier cancel is picked up by runPass.
        m_syncEngine = engine;
    }
    session = makeSyncSession(m_syncServiceURL);
    const auto dataSource = makeSyncDataSource(syncEntityTypes(), context, cacheDirectory);
    // Both lists are read before any pass, so versions recorded between the passes do not change
    // what this run handles.
    const QStringList neverDownloaded = dataSource->syncEntityTypesNeverDownloaded();
    const QStringList needingReprocessing = dataSource->syncEntityTypesNeedingReprocessing();

    qint64 syncType = storedSyncType;
    // Only the normal type is narrowed. A stored reset stays as it is, so a pending reset runs
    // even when nothing changed locally.
    if (onlySyncIfLocalChanged() && syncType == ORVCSyncEngineSyncTypeNormal)
        syncType = ORVCSyncEngineSyncTypeNormalIfLocalChanges;

    // The versions of a first download or a reprocessing, recorded only when the record already
    // lists synced types; then the commit.
    const auto recordPassVersions = [&](const QStringList& types, orv::Error* failure) {
        context->performBlockAndWait([&] {
            const auto record = syncOperationRecord(*context, m_syncDocumentID);
            const auto listed = record ? record->lastSyncedEntityTypes() : std::nullopt;
            if (listed && !listed->isEmpty())
                record->setLastSyncedVersionForEntityTypes(ORVCAccountingSyncDataSourceAdaptor::currentSyncVersion(), types);
        });
        // Commits even if no version was recorded, since the pass itself may have changed the
        // context.
        return syncOperationCommitUp(context, failure);
    };

    bool succeeded = true;
    orv::Error runError;
    // A document without a last sync date, or one being reset in either direction, skips the two
    // catch-up passes and goes straight to the main one.
    if (lastSyncDate && syncType != ORVCSyncEngineSyncTypeResetLocalFromServer && syncType != ORVCSyncEngineSyncTypeResetServerFromLocal) {
        if (!neverDownloaded.isEmpty()) {
            const PassResult pass = runPass(*engine, [&](ORVSSyncOperationEngine::Completion completion) {
                engine->performSync(ORVCSyncEngineSyncTypeFirstDownload, neverDownloaded, std::nullopt, *session, lastSyncDate, *dataSource,
                                    std::move(completion));
            });
            // The token's presence is the sign of success; its value is not stored. The main pass
            // must continue from the record's own token, or changes made to the other types since
            // then would be passed over.
            succeeded = pass.syncToken.has_value();
            if (!succeeded) {
                runError = addSyncTypeToError(syncType, pass.error);
                ORVFLog("First time sync Error: %1", runError.debugDescription());
            } else if (!recordPassVersions(neverDownloaded, &runError)) {
                succeeded = false;
            }
        }
        if (succeeded && !needingReprocessing.isEmpty()) {
            const PassResult pass = runPass(*engine, [&](ORVSSyncOperationEngine::Completion completion) {
                // Takes no session, unlike the other passes: it is given the stored token and date
                // and the data source.
                engine->reprocessEntities(needingReprocessing, syncToken, lastSyncDate, *dataSource, std::move(completion));
            });
            succeeded = pass.syncToken.has_value();
            if (!succeeded) {
                // Without an error of the engine's the run still fails with one of its own.
                runError = pass.error.isNull() ? addSyncTypeToError(syncType, pass.error) : pass.error;
                ORVFLog("Reprocess sync Error: %1", runError.debugDescription());
            } else if (!recordPassVersions(needingReprocessing, &runError)) {
                succeeded = false;
            }
        }
    }

    if (succeeded && !isCancelled()) {
        const QStringList types = dataSource->syncEntityTypes();
        const PassResult pass = runPass(*engine, [&](ORVSSyncOperationEngine::Completion completion) {
            engine->performSync(syncType, types, syncToken, *session, lastSyncDate, *dataSource, std::move(completion));
        });
        succeeded = pass.syncToken.has_value();
        if (!succeeded) {
            runError = addSyncTypeToError(syncType, pass.error);
            if (!orvfIsUserCanceledError(pass.error))
                ORVFLog("Sync Error: %1", runError.debugDescription());
        } else {
            // Date, token, type and versions are set together and go up in one commit with the
            // pass's data. After a failed pass they stay as they were, so the next run starts from
            // the same point. Setting the type to normal keeps a finished reset from being
            // repeated.
            context->performBlockAndWait([&] {
                if (const auto record = syncOperationRecord(*context, m_syncDocumentID)) {
                    record->setLastSyncDate(pass.lastSyncDate);
                    record->setSyncToken(pass.syncToken);
                    record->setSyncType(ORVCSyncEngineSyncTypeNormal);
                    record->setLastSyncedVersionForEntityTypes(ORVCAccountingSyncDataSourceAdaptor::currentSyncVersion(), types);
                }
            });
            // A failed commit turns the successful pass into a failed run, with the commit's
            // error.
            succeeded = syncOperationCommitUp(context, &runError);
        }
    }

    // The service's name of the document; the outcome of the passes stays as it is.
    if (succeeded && !isCancelled()) {
        struct Wait {
            QSemaphore done;
            ORVCSyncServiceDocumentRef document;
        };
        const auto wait = std::make_shared<Wait>();
        const auto task =
            session->retrieveDocumentForID(m_syncDocumentID, [wait](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                wait->document = document;
                wait->done.release();
            });
        // Without a task no callback would release the semaphore, so the wait is skipped.
        if (task) {
            {
                QMutexLocker locker(&m_lock);
                m_documentInfoTask = task;
            }
            task->resume();
            // Catches a cancel that came before the task was stored where cancel() can find it.
            // The wait below then ends through the cancelled task's callback.
            if (isCancelled())
                task->cancel();
            wait->done.acquire();
            {
                QMutexLocker locker(&m_lock);
                m_documentInfoTask.reset();
            }
            if (wait->document) {
                const QString name = wait->document->name();
                context->performBlockAndWait([&] {
                    if (const auto record = syncOperationRecord(*context, m_syncDocumentID))
                        record->setDocumentName(name);
                });
                // A separate error, so that a name that cannot be stored is logged without
                // touching runError.
                orv::Error nameError;
                if (!syncOperationCommitUp(context, &nameError))
                    ORVFLog("The sync document's name could not be stored: %1", nameError.debugDescription());
            }
        }
    }

    // A cancel between the passes arrives here as success with a null error; finish() turns it
    // into the user-cancelled outcome.
    finish(succeeded, runError);
}
