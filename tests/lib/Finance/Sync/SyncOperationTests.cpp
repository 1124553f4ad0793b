// The sync operation over recording stand-ins of the engine, the session and the data source, on a
// document made through the data store: which passes run with what, what the synced-document
// record holds after them, every way out, the questions, and the temporary copy of the cache.

#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "lib/Accounting/SyncAdaptor/SyncStoreTestSupport.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <thread>

namespace {

// Ties a stored record to what a run left in it. storeRecord writes T-OLD into a synced record and
// a default SyncOpPass returns T-NEW, so the token read back tells whether the main pass's result
// was written.
const QString syncOpDocumentID = QStringLiteral("DOC");
const QByteArray syncOpOldToken("T-OLD");
const QByteArray syncOpNewToken("T-NEW");

// What the stand-ins were asked, in order.
struct SyncOpCalls {
    // Mutable so that the const readers can lock it. The lock is needed because a cancel from
    // another thread adds lines while the run adds its own.
    mutable QMutex lock;
    QStringList lines;
    void add(const QString& line)
    {
        QMutexLocker locker(&lock);
        lines.append(line);
    }
    // Returns a copy taken under the lock, so passes() and contains() can go through it unlocked.
    // They must not take the lock around this call, as QMutex is not recursive and the thread
    // would wait for itself.
    QStringList all() const
    {
        QMutexLocker locker(&lock);
        return lines;
    }
    // Only the engine's passes, joined with "|".
    std::string passes() const
    {
        // The trailing space in both prefixes belongs to the format the engine writes. Lines such
        // as "engine DOC", "cancel engine" or "document DOC" drop out, and two passes come out as
        // "sync 1000 Tag token=none date=yes|sync 0 all token=T-OLD date=yes".
        QStringList found;
        for (const QString& line : all())
            if (line.startsWith(QStringLiteral("sync ")) || line.startsWith(QStringLiteral("reprocess ")))
                found.append(line);
        return found.join(QLatin1Char('|')).toStdString();
    }
    bool contains(const QString& line) const { return all().contains(line); }
};

// Gives "all" only for the full list in its exact order. A shorter or reordered list is spelled
// out, for example "Tag,Statement", so a pass over the wrong types shows in the compared text.
QString syncOpTypesText(const QStringList& types)
{
    return types == ORVSSyncOperation::syncEntityTypes() ? QStringLiteral("all") : types.join(QLatin1Char(','));
}

// How a scripted pass ends: with a token (success), or without one and with the error; a held
// pass ends only when the engine is cancelled, with the engine's cancel error.
struct SyncOpPass {
    // The token alone decides success, and SyncOpPass{} succeeds with T-NEW. No token together
    // with a null error is a case of its own: the pass ended without saying why, and the operation
    // has to supply an error.
    std::optional<QByteArray> token = syncOpNewToken;
    orv::Error error;
    bool hold = false;
};

// Given a null orv::Error, this scripts the pass that ends with neither token nor error.
SyncOpPass syncOpFailure(const orv::Error& error)
{
    return SyncOpPass{std::nullopt, error, false};
}

// Whether the log holds the main pass's line ("Sync Error: ...").
bool syncOpLogsMainPassError(const orvtest::LogCapture& log)
{
    // Compares from the start of the line and with case, so "First time sync Error: " and
    // "Reprocess sync Error: " do not count as the main pass's line.
    for (const QString& line : log.lines())
        if (line.startsWith(QStringLiteral("Sync Error: ")))
            return true;
    return false;
}

// The engine's stand-in: records each pass and ends it as scripted (success by default).
class SyncOpEngine : public ORVSSyncOperationEngine {
public:
    // Takes the script and the hook by value when the operation makes its engine. Both must
    // therefore be complete in the setup before the run starts; later changes there do not reach
    // this engine.
    SyncOpEngine(std::shared_ptr<SyncOpCalls> calls, QList<SyncOpPass> script, std::function<void(const QString&)> during)
        : m_calls(std::move(calls)), m_script(std::move(script)), m_during(std::move(during))
    {
    }
    void performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken, ORVSSyncOperationSession&,
                     const std::optional<orv::Date>& lastSyncDate, ORVSSyncOperationDataSource&, Completion completion) override
    {
        // The date is written only as "yes" or "none", which keeps the lines independent of the
        // clock. The token is written out, because which token a pass gets is what the tests
        // compare. The line is added before the pass is run, so a failed or held pass is recorded
        // too.
        m_calls->add(QStringLiteral("sync %1 %2 token=%3 date=%4")
                         .arg(syncType)
                         .arg(syncOpTypesText(entityTypes), syncToken ? QString::fromUtf8(*syncToken) : QStringLiteral("none"),
                              lastSyncDate ? QStringLiteral("yes") : QStringLiteral("none")));
        run(QStringLiteral("sync %1").arg(syncType), std::move(completion));
    }
    void reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                           const std::optional<orv::Date>& lastSyncDate, ORVSSyncOperationDataSource&, Completion completion) override
    {
        m_calls->add(QStringLiteral("reprocess %1 token=%2 date=%3")
                         .arg(syncOpTypesText(entityTypes), syncToken ? QString::fromUtf8(*syncToken) : QStringLiteral("none"),
                              lastSyncDate ? QStringLiteral("yes") : QStringLiteral("none")));
        run(QStringLiteral("reprocess"), std::move(completion));
    }
    // May come from another thread, before or after a pass is held. The flag covers the first
    // case, since run() then ends the pass itself, and the stored completion covers the second.
    void cancelSync() override
    {
        m_calls->add(QStringLiteral("cancel engine"));
        Completion held;
        {
            QMutexLocker locker(&m_lock);
            m_cancelled = true;
            // Emptying m_held while taking it makes a second cancel find nothing, so a held pass
            // is completed once. The call is made after the lock is released, since the completion
            // runs the operation's code, which could come back into this engine.
            held = std::exchange(m_held, nullptr);
        }
        if (held)
            held(std::nullopt, std::nullopt, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    }

private:
    void run(const QString& name, Completion completion)
    {
        // The hook runs on the thread that asked for the pass, before the pass is ended or held.
        // At that moment the temporary cache still exists, and a cancel started here may overtake
        // the hold below.
        if (m_during)
            m_during(name);
        // Once the script is used up, each further pass succeeds. A script of one failure thus
        // fails the first pass only, and a main pass that wrongly followed it would succeed and be
        // noticed.
        const SyncOpPass pass = m_script.isEmpty() ? SyncOpPass{} : m_script.takeFirst();
        if (pass.hold) {
            {
                QMutexLocker locker(&m_lock);
                // Checked under the lock that cancelSync() takes, so a cancel either is seen here
                // or finds the completion stored. Without that, a cancel falling between the check
                // and the store would leave the run waiting forever.
                if (!m_cancelled) {
                    m_held = std::move(completion);
                    return;
                }
            }
            completion(std::nullopt, std::nullopt, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
            return;
        }
        // The date goes with the token: a pass without a token reports no sync date either.
        completion(pass.token ? std::optional<orv::Date>(orv::Date::now()) : std::nullopt, pass.token, pass.error);
    }

    const std::shared_ptr<SyncOpCalls> m_calls;
    QList<SyncOpPass> m_script;
    const std::function<void(const QString&)> m_during;
    QMutex m_lock;
    bool m_cancelled = false;
    // Guarded by m_lock and set only from the moment a pass is held until the cancel takes it.
    Completion m_held;
};

// The session's stand-in: the document request answers "Household" on resume, or is held until
// cancelled.
class SyncOpSession : public ORVSSyncOperationSession {
public:
    // Holds a plain reference to its session, which must outlive it; the setup owns the session
    // for the length of a test. Being nested, it may use the session's private call list.
    class Request : public ORVSSyncOperationRequest {
    public:
        Request(SyncOpSession& session, DocumentCompletion completion) : m_session(session), m_completion(std::move(completion)) {}
        void resume() override
        {
            m_session.m_calls->add(QStringLiteral("resume"));
            // Runs before holdDocument is looked at, so a cancel started here may arrive while
            // resume() is still under way. end() copes with either order.
            if (m_session.onResume)
                m_session.onResume();
            if (!m_session.holdDocument)
                end(std::make_shared<ORVCSyncServiceDocument>(syncOpDocumentID, ORVCSyncServiceCoffraDocumentType, std::nullopt,
                                                              std::nullopt, QStringLiteral("Household"), std::nullopt),
                    orv::Error());
        }
        void cancel() override
        {
            m_session.m_calls->add(QStringLiteral("cancel document"));
            end(nullptr, orv::Error(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
        }

    private:
        // Both resume() and cancel() finish here. The first to arrive takes the completion under
        // the lock, a later one finds it empty and does nothing, so the request is answered at
        // most once. The completion itself is called without the lock.
        void end(const ORVCSyncServiceDocumentRef& document, const orv::Error& error)
        {
            DocumentCompletion completion;
            {
                QMutexLocker locker(&m_lock);
                completion = std::exchange(m_completion, nullptr);
            }
            if (completion)
                completion(document, error);
        }
        SyncOpSession& m_session;
        QMutex m_lock;
        DocumentCompletion m_completion;
    };

    explicit SyncOpSession(std::shared_ptr<SyncOpCalls> calls) : m_calls(std::move(calls)) {}
    std::shared_ptr<ORVSSyncOperationRequest> retrieveDocumentForID(const QString& documentID, DocumentCompletion completion) override
    {
        // Only the request is made here; no answer comes before resume(). A complete lookup
        // therefore leaves two lines, "document DOC" and then "resume".
        m_calls->add(QStringLiteral("document ") + documentID);
        return std::make_shared<Request>(*this, std::move(completion));
    }
    void invalidateSessionCancelingTasks(bool cancel) override
    {
        m_calls->add(cancel ? QStringLiteral("invalidate cancelling") : QStringLiteral("invalidate"));
    }

    bool holdDocument = false;
    std::function<void()> onResume;

private:
    const std::shared_ptr<SyncOpCalls> m_calls;
};

// The data source's stand-in: scripted lists of types.
class SyncOpSource : public ORVSSyncOperationDataSource {
public:
    QStringList syncEntityTypes() const override { return types; }
    QStringList syncEntityTypesNeverDownloaded() override { return neverDownloaded; }
    QStringList syncEntityTypesNeedingReprocessing() override { return needingReprocessing; }

    // With these defaults, all types and two empty lists, a run consists of the main pass alone. A
    // test fills one of the lists below to put another pass in front of it.
    QStringList types = ORVSSyncOperation::syncEntityTypes();
    QStringList neverDownloaded;
    QStringList needingReprocessing;
};

// The delegate: the password "secret" (or the scripted answer, or none), the token "tok"; a held
// password question waits for a cancel.
class SyncOpDelegate : public ORVSSyncOperationDelegate {
public:
    explicit SyncOpDelegate(std::shared_ptr<SyncOpCalls> calls) : m_calls(std::move(calls)) {}
    void syncOperationDidFailAuthentication(ORVSSyncOperation&, TokenHandler handler) override
    {
        m_calls->add(QStringLiteral("token question"));
        handler(QStringLiteral("tok"));
    }
    void syncOperationPasswordForDocument(ORVSSyncOperation&, const QString& documentID, quint64 failedAttempts,
                                          PasswordHandler handler) override
    {
        // The number of failed attempts is part of the line, so a first question ("password DOC
        // 0") and a repeated one ("password DOC 1") can be told apart.
        m_calls->add(QStringLiteral("password %1 %2").arg(documentID).arg(failedAttempts));
        if (onAsked)
            onAsked();
        // Only a question with no failed attempts gets the scripted password; later ones get
        // "again", which shows in the answers who was asked. When held, the handler is dropped
        // without an answer, and nothing but a cancel can end the operation's wait.
        if (!holdPassword)
            handler(failedAttempts == 0 ? password : QStringLiteral("again"));
    }

    // A null string plays the user who gives no password.
    QString password = QStringLiteral("secret");
    bool holdPassword = false;
    std::function<void()> onAsked;

private:
    const std::shared_ptr<SyncOpCalls> m_calls;
};

// What a run is given and what it saw.
struct SyncOpSetup {
    // Must stay declared before session, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    std::shared_ptr<SyncOpCalls> calls = std::make_shared<SyncOpCalls>();
    QList<SyncOpPass> script;
    std::shared_ptr<SyncOpSource> source = std::make_shared<SyncOpSource>();
    std::shared_ptr<SyncOpSession> session = std::make_shared<SyncOpSession>(calls);
    std::function<void(const QString& pass)> during;
    // Seen while the run went on.
    QString cacheDirectory;
    // Written by makeSyncEngine(), as is cacheDirectory, before the engine exists. A hook in
    // during can therefore already use the directory.
    std::shared_ptr<ORVFProgressItem> engineProgress;
};

// Replaces the three factories through which the operation gets its collaborators, and notes in
// the setup when each is called and with what. The rest of the operation is the real code. The
// host lies under the reserved .invalid domain, and the session made here ignores the address
// anyway.
class SyncOpOperation : public ORVSSyncOperation {
public:
    explicit SyncOpOperation(std::shared_ptr<SyncOpSetup> setup)
        : ORVSSyncOperation(syncOpDocumentID, QUrl(QStringLiteral("https://sync.invalid/"))), m_setup(std::move(setup))
    {
    }

protected:
    std::shared_ptr<ORVSSyncOperationEngine> makeSyncEngine(const QString& documentID, const QString& cacheDirectory,
                                                            const std::shared_ptr<ORVFProgressItem>& progress) override
    {
        m_setup->calls->add(QStringLiteral("engine ") + documentID);
        m_setup->cacheDirectory = cacheDirectory;
        m_setup->engineProgress = progress;
        return std::make_shared<SyncOpEngine>(m_setup->calls, m_setup->script, m_setup->during);
    }
    std::shared_ptr<ORVSSyncOperationSession> makeSyncSession(const QUrl&) override
    {
        m_setup->calls->add(QStringLiteral("session"));
        return m_setup->session;
    }
    std::shared_ptr<ORVSSyncOperationDataSource>
    makeSyncDataSource(const QStringList& entityTypes, const std::shared_ptr<ORVCAccountingContext>& context, const QString&) override
    {
        // A context is mentioned only when it is absent, so an expected line of plain "source all"
        // also checks that the operation passed one.
        m_setup->calls->add(QStringLiteral("source ") + syncOpTypesText(entityTypes)
                            + (context ? QString() : QStringLiteral(" without context")));
        return m_setup->source;
    }

private:
    const std::shared_ptr<SyncOpSetup> m_setup;
};

// The synced-document record as the store holds it.
struct SyncOpRecord {
    // Plain values copied out of the managed record, so that tests can compare them outside the
    // context's perform().
    std::optional<orv::Date> lastSyncDate;
    std::optional<QByteArray> token;
    qint64 syncType = 0;
    QString name;
    QHash<QString, quint64> versions;
};

class SyncOperationRuns : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ORVSSyncOperation::setTemporaryCacheRoot(root.path());
        book.perform([&] {
            book.bound(syncOpDocumentID);
            ASSERT_TRUE(book.context->commitChanges());
        });
    }
    void TearDown() override
    {
        // A std::thread destroyed while still joinable ends the program, so the cancelling threads
        // are joined before the fixture goes.
        for (std::thread& thread : threads)
            thread.join();
        // The root is a static setting that outlives the fixture, while its folder is removed with
        // the fixture. Clearing it keeps later operations from using a path that is gone.
        ORVSSyncOperation::setTemporaryCacheRoot(QString());
    }

    // Not synced means neither date nor token. Leaving out versions keeps whatever the record
    // already lists, whereas an empty map clears it; this matters in loops where one record serves
    // row after row.
    void storeRecord(bool synced, qint64 syncType, const std::optional<QVariantMap>& versions = std::nullopt)
    {
        book.perform([&] {
            const auto record = book.sync->syncedDocumentWithID(syncOpDocumentID, false);
            ASSERT_TRUE(record);
            record->setLastSyncDate(synced ? std::optional<orv::Date>(book.day("2026-01-01")) : std::nullopt);
            record->setSyncToken(synced ? std::optional<QByteArray>(syncOpOldToken) : std::nullopt);
            record->setSyncType(syncType);
            if (versions)
                record->setLastSyncedVersions(*versions);
            ASSERT_TRUE(book.context->commitChanges());
        });
    }
    SyncOpRecord record()
    {
        SyncOpRecord read;
        // The assertions stand in the lambda because ASSERT macros need a function returning void,
        // which record() is not. If the record is missing, the lambda ends early and the caller
        // gets the default values.
        book.perform([&] {
            const auto record = book.sync->syncedDocumentWithID(syncOpDocumentID, false);
            ASSERT_TRUE(record);
            read.lastSyncDate = record->lastSyncDate();
            read.token = record->syncToken();
            read.syncType = record->syncType();
            read.name = record->documentName();
            for (const QString& type : ORVSSyncOperation::syncEntityTypes())
                read.versions.insert(type, record->lastSyncedVersionForEntityType(type));
        });
        return read;
    }
    // Passes on the delegate the fixture holds at this moment, so a test that replaces or removes
    // the delegate must do so before calling this.
    std::shared_ptr<SyncOpOperation> makeOperation(const std::shared_ptr<SyncOpSetup>& setup, bool onlyIfChanged = false)
    {
        auto operation = std::make_shared<SyncOpOperation>(setup);
        operation->setParentContext(book.context);
        operation->setOnlySyncIfLocalChanged(onlyIfChanged);
        operation->setDelegate(delegate);
        return operation;
    }
    // Runs the operation on this thread.
    bool run(const std::shared_ptr<SyncOpOperation>& operation, orv::Error* error)
    {
        operation->start();
        return operation->operationSucceeded(error);
    }
    // Takes a weak pointer because the calling hook may be stored in the setup, which the
    // operation itself owns; a strong one there would keep both alive for good. The hook runs
    // inside the operation's own call, so the cancel comes from a thread of its own and can meet
    // the wait from outside.
    void cancelFromAnotherThread(const std::weak_ptr<ORVSSyncOperation>& operation)
    {
        threads.emplace_back([operation] {
            if (const auto held = operation.lock())
                held->cancel();
        });
    }
    // Temporary copies left under the root.
    QStringList leftoverCopies() const
    {
        // Hidden entries count as well, so a copy with a dotted name would not be missed. A
        // SyncCache folder that was never made also gives an empty list, which is why the early
        // ways out can use the same check.
        return QDir(QDir(root.path()).filePath(QStringLiteral("SyncCache")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static std::string text(const orv::Error& error) { return error.debugDescription().toStdString(); }
    // An error without the key gives an invalid QVariant, which differs from a valid 0. Tests look
    // at isValid() to tell a missing sync type from type 0.
    static QVariant syncTypeKey(const orv::Error& error) { return error.userInfo().value(kORVSSyncOperationSyncTypeUserInfoErrorKey); }

    QTemporaryDir root;
    syncstoretest::SyncBook book;
    // Kept apart from the setup's calls, so a comparison of everything the engine, session and
    // source were asked is not disturbed by the password question.
    std::shared_ptr<SyncOpCalls> delegateCalls = std::make_shared<SyncOpCalls>();
    std::shared_ptr<SyncOpDelegate> delegate = std::make_shared<SyncOpDelegate>(delegateCalls);
    std::vector<std::thread> threads;
};

TEST_F(SyncOperationRuns, PassesFollowTheRecordAndTheModeAndTheMainPassResetsTheType)
{
    struct Row {
        const char* label;
        bool synced;
        qint64 storedType;
        bool onlyIfChanged;
        QStringList neverDownloaded;
        QStringList needingReprocessing;
        const char* passes;
    };
    const QStringList tags{QStringLiteral("Tag"), QStringLiteral("Statement")};
    const QStringList transactions{QStringLiteral("Transaction")};
    // The rules behind the rows: a record never synced, or one with stored type 1 or 2, gets the
    // main pass only, whatever the lists say. The only-if-changed mode turns type 0 into 100 and
    // leaves 2 and 3 alone. In the last row, type 0 with that mode and two tags gives a pass of
    // type 1000 for the tags, without token but with the date, and then type 100 for all types
    // with T-OLD.
    const std::vector<Row> rows = {
        {"never synced", false, 0, false, {}, {}, "sync 0 all token=none date=none"},
        {"never synced, only if changed", false, 0, true, {}, {}, "sync 100 all token=none date=none"},
        {"never synced, lists given anyway: main pass only", false, 0, false, tags, transactions, "sync 0 all token=none date=none"},
        {"reset from the service (1)", true, 1, false, tags, transactions, "sync 1 all token=T-OLD date=yes"},
        {"reset of the service (2)", true, 2, true, tags, transactions, "sync 2 all token=T-OLD date=yes"},
        {"only if changed keeps type 3", true, 3, true, {}, {}, "sync 3 all token=T-OLD date=yes"},
        {"only if changed turns 0 into 100", true, 0, true, {}, {}, "sync 100 all token=T-OLD date=yes"},
        {"never-downloaded types first",
         true,
         0,
         false,
         tags,
         {},
         "sync 1000 Tag,Statement token=none date=yes|sync 0 all token=T-OLD date=yes"},
        {"types needing reprocessing",
         true,
         0,
         false,
         {},
         transactions,
         "reprocess Transaction token=T-OLD date=yes|sync 0 all token=T-OLD date=yes"},
        {"both, in order", true, 0, false, tags, transactions,
         "sync 1000 Tag,Statement token=none date=yes|reprocess Transaction token=T-OLD date=yes|sync 0 all token=T-OLD date=yes"},
        {"a first download in a run of type 100",
         true,
         0,
         true,
         tags,
         {},
         "sync 1000 Tag,Statement token=none date=yes|sync 100 all token=T-OLD date=yes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row starts from a record listing Currency alone, which also wipes the versions,
        // token and type left by the row before.
        storeRecord(row.synced, row.storedType, QVariantMap{{QStringLiteral("Currency"), 2}});
        const auto setup = std::make_shared<SyncOpSetup>();
        setup->source->neverDownloaded = row.neverDownloaded;
        setup->source->needingReprocessing = row.needingReprocessing;
        orv::Error error;
        EXPECT_TRUE(run(makeOperation(setup, row.onlyIfChanged), &error)) << text(error);
        EXPECT_TRUE(error.isNull()) << text(error);
        EXPECT_EQ(setup->calls->passes(), std::string(row.passes));
        const SyncOpRecord after = record();
        // The stored type describes only the next run. After a successful main pass it is back to
        // 0, including in the rows that started from 1, 2 or 3.
        EXPECT_EQ(after.syncType, 0);
        EXPECT_EQ(after.token, std::optional<QByteArray>(syncOpNewToken));
        EXPECT_TRUE(after.lastSyncDate);
        // The stored map held Currency alone, so version 2 for each type shows that the main pass
        // records all of them, not just those already listed.
        for (const QString& type : ORVSSyncOperation::syncEntityTypes())
            EXPECT_EQ(after.versions.value(type), 2u) << type.toStdString();
        EXPECT_EQ(after.name, QStringLiteral("Household"));
        EXPECT_EQ(leftoverCopies(), QStringList());
    }
}

TEST_F(SyncOperationRuns, AFirstDownloadOrReprocessingRecordsVersionsOnlyWhenTheRecordListsTypes)
{
    struct Row {
        const char* label;
        std::optional<QVariantMap> stored;
        bool firstDownload;
        const char* type;
        quint64 expected;
    };
    // Transaction starts at 1, so an expected 2 proves that the reprocessing raised it. Tag is
    // absent and reads as 0, so a 2 there proves that the first download added it.
    const QVariantMap listed{{QStringLiteral("Currency"), 2}, {QStringLiteral("Transaction"), 1}};
    const std::vector<Row> rows = {
        {"first download, types listed", listed, true, "Tag", 2},
        {"first download, nothing listed", std::nullopt, true, "Tag", 0},
        {"reprocessing, types listed", listed, false, "Transaction", 2},
        {"reprocessing, nothing listed", QVariantMap(), false, "Transaction", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A row without a map must store an empty one: storeRecord() would take nullopt as "leave
        // the versions alone", and those of the previous row would stay.
        storeRecord(true, 0, row.stored ? row.stored : QVariantMap());
        const auto setup = std::make_shared<SyncOpSetup>();
        (row.firstDownload ? setup->source->neverDownloaded : setup->source->needingReprocessing) =
            QStringList{QString::fromUtf8(row.type)};
        // The main pass fails, so the record shows what the first pass left.
        setup->script = {SyncOpPass{}, syncOpFailure(orv::Error(QStringLiteral("TestDomain"), 7))};
        orvtest::LogCapture log;
        orv::Error error;
        EXPECT_FALSE(run(makeOperation(setup), &error));
        EXPECT_TRUE(error.is(QStringLiteral("TestDomain"), 7)) << text(error);
        // Type 0 because the record stores 0 and the only-if-changed mode is off; the key is
        // present even though its value is zero.
        EXPECT_EQ(syncTypeKey(error), QVariant(qint64(0)));
        EXPECT_TRUE(syncOpLogsMainPassError(log)) << log.lines().join(QLatin1Char('\n')).toStdString();
        const SyncOpRecord after = record();
        EXPECT_EQ(after.versions.value(QString::fromUtf8(row.type)), row.expected);
        EXPECT_EQ(after.token, std::optional<QByteArray>(syncOpOldToken)) << "a failed main pass keeps the token";
        EXPECT_EQ(after.lastSyncDate, std::optional<orv::Date>(book.day("2026-01-01")));
        EXPECT_TRUE(after.name.isEmpty());
        EXPECT_EQ(leftoverCopies(), QStringList());
    }
}

TEST_F(SyncOperationRuns, FailedPassesEndTheRunWithTheirErrors)
{
    struct Row {
        const char* label;
        bool firstDownload;
        SyncOpPass pass;
        QString domain;
        qint64 code;
        bool carriesSyncType;
        const char* logLine;
    };
    const orv::Error engineError(QStringLiteral("TestDomain"), 7);
    // An error from the engine keeps its domain and code, while a missing one becomes code 100 in
    // the operation's domain. The sync type is added in each case but one: an error the engine
    // itself gives for a reprocessing pass goes out without it.
    const std::vector<Row> rows = {
        {"first download with an error", true, syncOpFailure(engineError), QStringLiteral("TestDomain"), 7, true,
         "First time sync Error: "},
        {"first download without token or error", true, syncOpFailure(orv::Error()), ORVSyncOperationErrorDomain, 100, true,
         "First time sync Error: "},
        {"reprocessing with an error", false, syncOpFailure(engineError), QStringLiteral("TestDomain"), 7, false, "Reprocess sync Error: "},
        {"reprocessing without token or error", false, syncOpFailure(orv::Error()), ORVSyncOperationErrorDomain, 100, true,
         "Reprocess sync Error: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        storeRecord(true, 0, QVariantMap{{QStringLiteral("Currency"), 2}});
        const auto setup = std::make_shared<SyncOpSetup>();
        (row.firstDownload ? setup->source->neverDownloaded : setup->source->needingReprocessing) = QStringList{QStringLiteral("Tag")};
        // One scripted pass only. A main pass that ran after it would succeed and write T-NEW,
        // which the checks below would catch.
        setup->script = {row.pass};
        orvtest::LogCapture log;
        orv::Error error;
        EXPECT_FALSE(run(makeOperation(setup), &error));
        EXPECT_TRUE(error.is(row.domain, row.code)) << text(error);
        EXPECT_EQ(syncTypeKey(error).isValid(), row.carriesSyncType);
        if (row.carriesSyncType) {
            // The type is that of the run, 0, and not the 1000 with which the first-download pass
            // itself is made.
            EXPECT_EQ(syncTypeKey(error), QVariant(qint64(0)));
        }
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.logLine))) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(syncOpLogsMainPassError(log));
        // Searching for "sync 0" cannot hit the first-download pass by mistake, because "sync
        // 1000" does not contain that text.
        EXPECT_EQ(setup->calls->passes().find("sync 0"), std::string::npos) << "the main pass does not run: " << setup->calls->passes();
        EXPECT_FALSE(setup->calls->contains(QStringLiteral("document DOC")));
        EXPECT_TRUE(setup->calls->contains(QStringLiteral("invalidate cancelling")));
        const SyncOpRecord after = record();
        EXPECT_EQ(after.token, std::optional<QByteArray>(syncOpOldToken));
        // The record lists Currency, so a successful pass would have recorded Tag as 2. The 0
        // shows that a failed pass records no version.
        EXPECT_EQ(after.versions.value(QStringLiteral("Tag")), 0u);
        EXPECT_EQ(leftoverCopies(), QStringList());
    }
}

TEST_F(SyncOperationRuns, AMainPassWithoutTokenOrErrorFailsWithTheRunsSyncType)
{
    storeRecord(true, 0);
    const auto setup = std::make_shared<SyncOpSetup>();
    setup->script = {syncOpFailure(orv::Error())};
    orv::Error error;
    EXPECT_FALSE(run(makeOperation(setup, true), &error));
    EXPECT_TRUE(error.is(ORVSyncOperationErrorDomain, 100)) << text(error);
    EXPECT_EQ(error.userInfo().keys(), QStringList{kORVSSyncOperationSyncTypeUserInfoErrorKey});
    // Stored type 0 becomes 100 because the operation is made with the only-if-changed mode. That
    // the error's code is also 100 is a coincidence: the same code comes with other sync types
    // elsewhere.
    EXPECT_EQ(syncTypeKey(error), QVariant(qint64(100)));
    EXPECT_EQ(record().token, std::optional<QByteArray>(syncOpOldToken));
}

TEST_F(SyncOperationRuns, EarlyWaysOutRunNoPassAndLeaveNoCopy)
{
    struct Row {
        const char* label;
        std::function<void(SyncOperationRuns&)> prepare;
        bool cancelledError;
    };
    const std::vector<Row> rows = {
        {"a read-only document: no error", [](SyncOperationRuns& test) { test.book.dataStore->setReadonly(true); }, false},
        {"no password", [](SyncOperationRuns& test) { test.delegate->password = QString(); }, true},
        {"no delegate", [](SyncOperationRuns& test) { test.delegate.reset(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Rows change the delegate and the read-only flag, so both are put back before the next
        // one. The row's change has to come before makeOperation(), which hands the delegate over.
        delegate = std::make_shared<SyncOpDelegate>(delegateCalls);
        book.dataStore->setReadonly(false);
        row.prepare(*this);
        const auto setup = std::make_shared<SyncOpSetup>();
        const auto operation = makeOperation(setup);
        orv::Error error;
        EXPECT_FALSE(run(operation, &error));
        book.dataStore->setReadonly(false);
        if (row.cancelledError) {
            EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)) << text(error);
            EXPECT_TRUE(operation->isCancelled());
        } else {
            // A read-only document ends the run as not succeeded yet without an error, so a caller
            // cannot take a null error for success.
            EXPECT_TRUE(error.isNull()) << text(error);
        }
        // Not even the engine, session or data source is made on these ways out. The password
        // question does not appear here, as it goes to delegateCalls.
        EXPECT_EQ(setup->calls->all(), QStringList());
        EXPECT_EQ(leftoverCopies(), QStringList());
    }
}

TEST_F(SyncOperationRuns, TheCopyOfTheCacheIsOwnerOnlyWithoutLinksWhileTheRunLivesAndGoneAfterwards)
{
    orv::Error error;
    // A file outside the document that a crafted package's link names.
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret.json"));
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::WriteOnly));
    secretFile.write("{}");
    secretFile.close();
    ASSERT_TRUE(book.dataStore->accessDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, true, &error, [&](bool, const QUrl& folder) {
        const QDir cache(folder.toLocalFile());
        QFile state(cache.filePath(QStringLiteral("state.dat")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write("stage 3");
        ASSERT_TRUE(cache.mkdir(QStringLiteral("data")));
        // One link lies inside a subfolder and one at the top, so the copying has to leave links
        // out at both levels.
        ASSERT_TRUE(QFile::link(secret, cache.filePath(QStringLiteral("data/1.json"))));
        ASSERT_TRUE(QFile::link(secret, cache.filePath(QStringLiteral("push.lst"))));
        // The original folder is made readable for group and others. Owner-only rights on the copy
        // must then come from the operation and cannot have been carried over.
        ASSERT_TRUE(QFile::setPermissions(folder.toLocalFile(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    })) << text(error);
    storeRecord(true, 0);
    const auto setup = std::make_shared<SyncOpSetup>();
    QFileDevice::Permissions seen;
    QByteArray copied;
    QStringList copiedEntries;
    // The copy has to be examined during the pass, since it is gone when the run returns. The
    // System filter lists broken links too, so a link whose target cannot be found would still
    // appear in the entries.
    setup->during = [&](const QString&) {
        seen = QFileInfo(setup->cacheDirectory).permissions();
        const QDir copy(setup->cacheDirectory);
        copiedEntries = copy.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& inside :
             QDir(copy.filePath(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            copiedEntries.append(QStringLiteral("data/") + inside);
        QFile state(QDir(setup->cacheDirectory).filePath(QStringLiteral("state.dat")));
        if (state.open(QIODevice::ReadOnly))
            copied = state.readAll();
    };
    const auto parentProgress = ORVFProgressItem::create();
    const auto operation = makeOperation(setup);
    operation->setProgress(parentProgress);
    EXPECT_TRUE(run(operation, &error)) << text(error);
    EXPECT_TRUE(setup->cacheDirectory.startsWith(QDir(root.path()).filePath(QStringLiteral("SyncCache")) + QLatin1Char('/')))
        << setup->cacheDirectory.toStdString();
    // Qt reports the owner's rights and separately those of the current user, who owns the copy,
    // so both sets are expected. What matters is that no group or other right is among them.
    EXPECT_EQ(seen,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                  | QFileDevice::ExeUser);
    EXPECT_EQ(copied, QByteArray("stage 3"));
    // The folder "data" is copied although its only entry is not, so there is no "data/1.json" in
    // the list.
    EXPECT_EQ(copiedEntries, (QStringList{QStringLiteral("data"), QStringLiteral("state.dat")})) << "links are not copied";
    EXPECT_FALSE(QFileInfo::exists(setup->cacheDirectory));
    EXPECT_EQ(leftoverCopies(), QStringList());
    ASSERT_TRUE(setup->engineProgress);
    EXPECT_NE(setup->engineProgress, parentProgress) << "the engine reports into a child of the given progress";
    // The order is part of the check: the document's name is requested only after the main pass,
    // and the session is invalidated last.
    EXPECT_EQ(setup->calls->all().join(QLatin1Char('|')).toStdString(),
              "engine DOC|session|source all|sync 0 all token=T-OLD date=yes|document DOC|resume|invalidate cancelling");
}

TEST_F(SyncOperationRuns, WithoutARootTheCopyGoesIntoTheApplicationsDataFolder)
{
    QTemporaryDir data;
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The restoring below relies on that difference to unset the variable or put its
    // value back.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Undoes the root set in SetUp(). The variable has to be changed before the expected path is
    // worked out, since QStandardPaths reads the environment when asked.
    ORVSSyncOperation::setTemporaryCacheRoot(QString());
    const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("SyncCache"));
    const auto setup = std::make_shared<SyncOpSetup>();
    orv::Error error;
    // An EXPECT, so that a failure does not leave the test before the environment is restored.
    EXPECT_TRUE(run(makeOperation(setup), &error)) << text(error);
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
    // Makes sure that the changed variable took effect; otherwise the checks below would be
    // looking at the user's real data folder.
    EXPECT_TRUE(expected.startsWith(data.path())) << expected.toStdString();
    EXPECT_TRUE(setup->cacheDirectory.startsWith(expected + QLatin1Char('/'))) << setup->cacheDirectory.toStdString();
    EXPECT_EQ(QDir(expected).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(SyncOperationRuns, ThePasswordAskedBeforeTheRunAnswersOnlyTheEnginesFirstQuestion)
{
    storeRecord(true, 0);
    const auto setup = std::make_shared<SyncOpSetup>();
    // Declared empty and captured by reference, because the hook needs the operation while the
    // operation needs the finished setup. It is assigned before the run, so the hook finds it
    // filled.
    std::shared_ptr<SyncOpOperation> operation;
    QStringList answers;
    setup->during = [&](const QString&) {
        ORVCSyncEngine engine(ORVCSyncServiceCoffraDocumentType, syncOpDocumentID, setup->cacheDirectory);
        // With 0 failed attempts the engine gets "secret", already fetched before the run, and the
        // delegate is not asked again. With 1 that password has evidently failed, so the question
        // goes to the delegate, which answers "again".
        for (const quint64 tried : {0, 1})
            operation->syncEngineDocumentPassword(engine, syncOpDocumentID, tried, [&](const std::optional<QString>& password) {
                answers.append(password.value_or(QStringLiteral("(none)")));
            });
        operation->syncSessionDidFailAuthentication(2, [&](const QString& token) { answers.append(token); });
    };
    operation = makeOperation(setup);
    orv::Error error;
    EXPECT_TRUE(run(operation, &error)) << text(error);
    EXPECT_EQ(answers, (QStringList{QStringLiteral("secret"), QStringLiteral("again"), QStringLiteral("tok")}));
    // A single "password DOC 0" is the proof: it is the question put before the run. Had the
    // engine's first question been passed on too, the line would stand here twice.
    EXPECT_EQ(delegateCalls->all(),
              (QStringList{QStringLiteral("password DOC 0"), QStringLiteral("password DOC 1"), QStringLiteral("token question")}));
}

TEST_F(SyncOperationRuns, CancelEndsEveryWaitWithTheUserCancelledError)
{
    struct Row {
        const char* label;
        std::function<void(SyncOperationRuns&, SyncOpSetup&, const std::weak_ptr<ORVSSyncOperation>&)> arrange;
        // The main pass's result is stored before the document's name is requested. A cancel
        // during that request therefore leaves T-NEW in the record, while the earlier cancels
        // leave T-OLD; the name stays empty in all three rows.
        bool recordWritten;
    };
    const std::vector<Row> rows = {
        {"while the password is asked",
         [](SyncOperationRuns& test, SyncOpSetup&, const std::weak_ptr<ORVSSyncOperation>& operation) {
             test.delegate->holdPassword = true;
             test.delegate->onAsked = [&test, operation] { test.cancelFromAnotherThread(operation); };
         },
         false},
        {"during the main pass",
         [](SyncOperationRuns& test, SyncOpSetup& setup, const std::weak_ptr<ORVSSyncOperation>& operation) {
             setup.script = {SyncOpPass{std::nullopt, orv::Error(), true}};
             // The cancelling thread starts before the pass is held, so the cancel may reach the
             // engine first or second. The row must pass either way.
             setup.during = [&test, operation](const QString&) { test.cancelFromAnotherThread(operation); };
         },
         false},
        {"during the request of the document's name",
         [](SyncOperationRuns& test, SyncOpSetup& setup, const std::weak_ptr<ORVSSyncOperation>& operation) {
             setup.session->holdDocument = true;
             setup.session->onResume = [&test, operation] { test.cancelFromAnotherThread(operation); };
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        storeRecord(true, 0);
        // A new delegate for each row, since the first row leaves its own holding the password
        // question and later runs would never get past it.
        delegate = std::make_shared<SyncOpDelegate>(delegateCalls);
        const auto setup = std::make_shared<SyncOpSetup>();
        const auto operation = makeOperation(setup);
        row.arrange(*this, *setup, std::weak_ptr<ORVSSyncOperation>(operation));
        orvtest::LogCapture log;
        orv::Error error;
        EXPECT_FALSE(run(operation, &error));
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)) << text(error);
        // A cancel is an ordinary end of the run and not a failed sync, so no error line may
        // appear in the log.
        EXPECT_FALSE(log.contains(QStringLiteral("Sync Error"))) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(record().token, std::optional<QByteArray>(row.recordWritten ? syncOpNewToken : syncOpOldToken));
        EXPECT_TRUE(record().name.isEmpty());
        EXPECT_EQ(leftoverCopies(), QStringList());
        // Joined here and then cleared, so that TearDown() does not join the same threads again,
        // which std::thread answers with an exception.
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }
}

// The part after the colon is the only-if-changed mode, 0 or 1. The two modes of one document thus
// have different identifiers and do not count as the same operation.
TEST_F(SyncOperationRuns, TheSingleInstanceIdentifierNamesTheDocumentAndTheMode)
{
    ORVSSyncOperation plain(QStringLiteral("ABC-1"), QUrl());
    EXPECT_EQ(plain.enqueuedSingleInstanceID(), QStringLiteral("ABC-1:0"));
    plain.setOnlySyncIfLocalChanged(true);
    EXPECT_EQ(plain.enqueuedSingleInstanceID(), QStringLiteral("ABC-1:1"));
}

TEST_F(SyncOperationRuns, ASecondSyncOfTheSameDocumentAndModeCancelsTheFirst)
{
    storeRecord(true, 0);
    const auto queue = std::make_shared<ORVFOperationQueue>();
    // With room for one operation, the second can start only when the first has ended. As the
    // first is held in its pass, only being cancelled can end it; without that, the waits below
    // would not return.
    queue->setMaxConcurrentOperationCount(1);
    const auto firstSetup = std::make_shared<SyncOpSetup>();
    QSemaphore holding;
    firstSetup->script = {SyncOpPass{std::nullopt, orv::Error(), true}};
    firstSetup->during = [&holding](const QString&) { holding.release(); };
    const auto first = makeOperation(firstSetup);
    queue->addOperation(first);
    // Waits until the first run is in its main pass before the second is added. Otherwise the
    // first could be cancelled before it had an engine, and "cancel engine" would not be recorded.
    ASSERT_TRUE(holding.tryAcquire(1, orvtest::kEventWaitMs)) << "the first run reached its main pass";

    const auto secondSetup = std::make_shared<SyncOpSetup>();
    const auto second = makeOperation(secondSetup);
    queue->addOperation(second);
    second->waitUntilFinished();
    first->waitUntilFinished();

    orv::Error error;
    EXPECT_FALSE(first->operationSucceeded(&error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)) << text(error);
    EXPECT_TRUE(firstSetup->calls->contains(QStringLiteral("cancel engine")));
    EXPECT_TRUE(second->operationSucceeded(&error)) << text(error);
    // The token can only come from the second run, because the first ended its pass without one.
    EXPECT_EQ(record().token, std::optional<QByteArray>(syncOpNewToken));
    EXPECT_EQ(leftoverCopies(), QStringList());
}

TEST_F(SyncOperationRuns, TheSyncTypeKeyIsAddedToAnErrorsOwnInformation)
{
    // A null error is replaced by one with code 100 and only the sync type in its information. A
    // given error keeps its domain, code and own entries and gains the key, so "reason" is still
    // there next to 1000.
    const orv::Error plain = ORVSSyncOperation::addSyncTypeToError(3, orv::Error());
    EXPECT_TRUE(plain.is(ORVSyncOperationErrorDomain, 100));
    EXPECT_EQ(plain.userInfo(), (QVariantMap{{kORVSSyncOperationSyncTypeUserInfoErrorKey, qint64(3)}}));
    const orv::Error given(QStringLiteral("Other"), 9, {{QStringLiteral("reason"), QStringLiteral("x")}});
    const orv::Error added = ORVSSyncOperation::addSyncTypeToError(1000, given);
    EXPECT_TRUE(added.is(QStringLiteral("Other"), 9));
    EXPECT_EQ(added.userInfo(),
              (QVariantMap{{QStringLiteral("reason"), QStringLiteral("x")}, {kORVSSyncOperationSyncTypeUserInfoErrorKey, qint64(1000)}}));
}

// Pins the order as well as the names. Other tests depend on it too: syncOpTypesText() writes
// "all" only for a list equal to this one, element by element.
TEST_F(SyncOperationRuns, TheEntityTypesAreTheNineteenInTheirOrder)
{
    EXPECT_EQ(ORVSSyncOperation::syncEntityTypes().join(QLatin1Char(',')).toStdString(),
              "Currency,ExchangeRate,TransactionTypeV2,Tag,Group,Account,AccountConnectionInfo,Statement,Security,Transaction,"
              "TransactionTemplate,RecurringTransaction,TransactionTemplateImportMatchExclusionList,ReportV2,Budget,BudgetItem,"
              "BudgetCashFlowCategory,BudgetCashFlowTransaction,LoanInfo");
}

} // namespace
