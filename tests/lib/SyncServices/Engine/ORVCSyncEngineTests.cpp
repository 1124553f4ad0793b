/*
 * Tests whole sync runs of the engine against a fake service, with in-memory data sources as the
 * devices. A run takes a type, a token and a date, passes through numbered stages, and ends with a
 * new token and date or an error. Its state is saved in a cache folder, so an interrupted run can
 * be resumed by a later one with the same inputs. Hooks in the data source, the delayed dispatch
 * and the password delegate let the tests fail, cancel or pause a run at a chosen point. Further
 * tests cover the claim on the cache folder and the progress display.
 */
#include "SyncEngineTestSupport.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace synctest;

const QString txType = TransactionType;
const QString accountType = HookedType;
const QStringList bothTypes{HookedType, TransactionType};

// Sets up the service for each test. A failed ASSERT in SetUp makes gtest skip the test body, but
// TearDown still runs.
class SyncEngineTest : public testing::Test, public SyncEngineFixture {
protected:
    void SetUp() override { ASSERT_TRUE(setUpService()); }
    void TearDown() override { tearDownService(); }
};

// ---------------------------------------------------------------------------------------------
// Runs between devices.

TEST_F(SyncEngineTest, AddedEntitiesTravelToASecondDevice)
{
    auto a = makeDevice();
    for (int i = 0; i < 3; ++i)
        a->model->putLocal(*namedTransaction(QStringLiteral("T-%1").arg(i), QStringLiteral("rent %1").arg(i), i));
    const SyncResult first = runSync(*a, ORVCSyncEngineSyncTypeNormal, session, {txType});
    ASSERT_TRUE(first.error.isNull()) << first.error.debugDescription().toStdString();
    ASSERT_TRUE(first.token.has_value());
    // The token handed back must be the service's current one after the push, so that the next run
    // does not start from a point before its own changes.
    EXPECT_EQ(*first.token, service.currentToken(engineTestUser, documentID));
    EXPECT_TRUE(service.entityData(engineTestUser, documentID, txType, QStringLiteral("T-2")).has_value());
    // The cache folder is emptied at the end.
    EXPECT_TRUE(QDir(a->cache).isEmpty());

    // This device has no local entities, so whatever its model holds after the run came from the
    // service. Model and stored records are compared separately, because a run has to fill both.
    auto b = makeDevice();
    const SyncResult second = runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {txType});
    ASSERT_TRUE(second.error.isNull()) << second.error.debugDescription().toStdString();
    EXPECT_EQ(b->model->modelXML(txType), a->model->modelXML(txType));
    EXPECT_EQ(b->model->recordXML(txType), a->model->recordXML(txType));
    EXPECT_EQ(b->model->entityIDs(txType).size(), 3);
}

// Shows what a sync type does to the inputs. Normal asks for changes since the token, while the
// other three leave it out and so ask for the full catalogue. FirstDownload is the one type here
// that returns the caller's date; the rest return a date taken during the run.
TEST_F(SyncEngineTest, SyncTypesAdjustTokenAndDates)
{
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("a")));
    // This run has to succeed first so that the device holds a token, which the Normal row expects
    // to find in the request.
    ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType}).error.isNull());
    const orv::Date given = orv::Date::fromSecondsSince1970(1.7e9);

    struct Case {
        qint64 type;
        bool keepsToken; // the catalogue is asked with the given token
        bool givenDateIsEffective;
    } cases[] = {
        {ORVCSyncEngineSyncTypeNormal, true, false},
        {ORVCSyncEngineSyncTypeResetLocalFromServer, false, false},
        {ORVCSyncEngineSyncTypeResetCumulativeMerge, false, false},
        {ORVCSyncEngineSyncTypeFirstDownload, false, true},
    };
    for (const Case& c : cases) {
        // Set again for each row, so that the date of an earlier run cannot stand in for the one
        // the FirstDownload row compares with.
        device->lastSync = given;
        // The service's log also holds the requests of earlier runs, so the test compares counts
        // before and after. One more catalogue request is expected per run.
        const qsizetype before = requestsTo(service, QStringLiteral("entities/status"), "GET").size();
        const orv::Date start = orv::Date::now();
        const SyncResult result = runSync(*device, c.type, session, {txType});
        ASSERT_TRUE(result.error.isNull()) << c.type << result.error.debugDescription().toStdString();
        const auto catalogues = requestsTo(service, QStringLiteral("entities/status"), "GET");
        ASSERT_EQ(catalogues.size(), before + 1) << c.type;
        EXPECT_EQ(catalogues.last().query.hasQueryItem(QStringLiteral("token")), c.keepsToken) << c.type;
        ASSERT_TRUE(result.date.has_value());
        if (c.givenDateIsEffective)
            EXPECT_EQ(*result.date, given) << c.type;
        else
            EXPECT_GE(result.date->timeIntervalSinceReferenceDate(), start.timeIntervalSinceReferenceDate()) << c.type;
    }
}

// When there is nothing local to send, this type ends with success and hands the caller's token
// and date back unchanged. The token is made up, which works because it is not sent anywhere.
TEST_F(SyncEngineTest, ConditionalSyncWithoutLocalChangesMakesNoRequest)
{
    auto device = makeDevice();
    device->token = QByteArrayLiteral("given token");
    device->lastSync = orv::Date::fromSecondsSince1970(1.6e9);
    const qsizetype before = service.requests().size();
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormalIfLocalChanges, session, {txType});
    EXPECT_TRUE(result.error.isNull());
    EXPECT_EQ(result.token, QByteArrayLiteral("given token"));
    EXPECT_EQ(result.date, orv::Date::fromSecondsSince1970(1.6e9));
    EXPECT_EQ(service.requests().size(), before);
}

// ---------------------------------------------------------------------------------------------
// The registry of cache folders.

TEST_F(SyncEngineTest, CacheFolderRegistry)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cache"));
    EXPECT_TRUE(ORVCSyncEngine::startSyncEngineWithCacheDirectory(folder));
    EXPECT_TRUE(ORVCSyncEngine::activeSyncEngineCacheDirectories().contains(QDir::cleanPath(folder)));
    EXPECT_FALSE(ORVCSyncEngine::startSyncEngineWithCacheDirectory(folder + QStringLiteral("/")));
    ORVCSyncEngine::endSyncEngineWithCacheDirectory(folder);
    EXPECT_TRUE(ORVCSyncEngine::startSyncEngineWithCacheDirectory(folder));
    // The folder was claimed a second time just above, so it has to be released again; otherwise
    // the entry would outlive this test.
    ORVCSyncEngine::endSyncEngineWithCacheDirectory(folder);
}

TEST_F(SyncEngineTest, SecondRunOnAFolderInUseEndsAtOnceAndTheFirstGoesOn)
{
    auto device = makeDevice();
    for (int i = 0; i < 5; ++i)
        device->model->putLocal(*namedTransaction(QStringLiteral("T-%1").arg(i), QStringLiteral("x")));
    // The first run waits inside its first data source call while the second starts.
    std::promise<void> entered, release;
    auto releaseFuture = release.get_future().share();
    std::atomic<bool> once{false};
    device->model->setInterruption([&](const QString& point) {
        // The exchange lets the first call through and no later one, because setting the promise
        // twice would throw.
        if (point == QLatin1String("fetchDeleted") && !once.exchange(true)) {
            entered.set_value();
            releaseFuture.wait();
        }
        return false;
    });
    // The engine claims the folder before it resumes; the fresh state's store calls no fetch, so
    // the wait happens in stage 1 on a worker.
    auto first = startSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    entered.get_future().wait();
    // A separate engine object with the same cache folder. The clash is over the folder, not over
    // the engine.
    auto other = std::make_shared<ORVCSyncEngine>(QStringLiteral("test-document"), documentID, device->cache);
    std::promise<SyncResult> secondResult;
    other->performSync(ORVCSyncEngineSyncTypeNormal, {txType}, std::nullopt, session, std::nullopt, device->model,
                       [&](const std::optional<orv::Date>& date, const std::optional<QByteArray>& token, const orv::Error& error) {
                           secondResult.set_value({date, token, error});
                       });
    const SyncResult second = secondResult.get_future().get();
    // A refused run gives no date, no token and no error. A caller must not take the missing error
    // for a completed sync; the missing token and date are what tell the two apart.
    EXPECT_FALSE(second.date.has_value());
    EXPECT_FALSE(second.token.has_value());
    EXPECT_TRUE(second.error.isNull());
    // Released only after the second result is in. Any earlier and the first run could finish and
    // free the folder, and the second would then be allowed to start.
    release.set_value();
    const SyncResult result = first.get();
    EXPECT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    EXPECT_TRUE(result.token.has_value());
}

// ---------------------------------------------------------------------------------------------
// Resuming.

TEST_F(SyncEngineTest, ResumeRule)
{
    auto device = makeDevice();
    ORVCSyncEngine& engine = *device->engine;
    const QByteArray token = QByteArrayLiteral("tok");
    struct Case {
        const char* label;
        qint64 storedStage;
        qint64 type;
        QStringList types;
        std::optional<QByteArray> token;
        bool resumed;
    } cases[] = {
        {"stage 3, same run", 3, 0, {txType}, token, true},
        {"one more type", 3, 0, {txType, accountType}, token, false},
        {"another token", 3, 0, {txType}, QByteArrayLiteral("other"), false},
        {"nil against a token", 3, 0, {txType}, std::nullopt, false},
        {"another type", 3, 3, {txType}, token, false},
        {"stage 0", 0, 0, {txType}, token, false},
        {"stage 6", 6, 0, {txType}, token, false},
        {"stage 7", 7, 0, {txType}, token, false},
    };
    for (const Case& c : cases) {
        QDir().mkpath(device->cache);
        ORVCSyncEngineState stored(ORVCSyncEngineSyncTypeNormal, token, {txType});
        stored.syncStage = c.storedStage;
        // An arbitrary mark. Finding 77 afterwards proves that the state came from the file, and
        // finding no value proves that it is new.
        stored.entitiesToPullCount = 77;
        ASSERT_TRUE(engine.storeSyncState(stored, nullptr));
        // Stands for a file left by the earlier run. Resuming must keep such files because the run
        // still needs them, while a fresh start must clear them so that old changes do not mix
        // with new ones.
        QFile marker(QDir(device->cache).filePath(QStringLiteral("change.cat")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        orv::Error error;
        const ORVCSyncEngineStateRef state = engine.resumeWithSyncType(c.type, c.types, c.token, &error);
        // Both outcomes return a state. A mismatch is a normal fresh start and not a failure.
        ASSERT_TRUE(state) << c.label;
        if (c.resumed) {
            EXPECT_EQ(state->syncStage, c.storedStage) << c.label;
            EXPECT_EQ(state->entitiesToPullCount, std::optional<quint64>(77)) << c.label;
            EXPECT_TRUE(marker.exists()) << c.label;
        } else {
            EXPECT_EQ(state->syncStage, ORVCSyncEngineSyncStageStart) << c.label;
            EXPECT_FALSE(state->entitiesToPullCount.has_value()) << c.label;
            EXPECT_EQ(state->entityTypes(), c.types) << c.label;
            EXPECT_FALSE(marker.exists()) << c.label;
        }
    }
}

// A damaged state file must not block syncing: the engine puts a new state in its place. This
// differs from stateFromArchivedData, which returns null and leaves the decision to its caller.
TEST_F(SyncEngineTest, UnusableStateFilesGiveAFreshState)
{
    auto device = makeDevice();
    ORVCSyncEngine& engine = *device->engine;
    ORVCSyncEngineState good(ORVCSyncEngineSyncTypeNormal, std::nullopt, {txType});
    // Any stage other than Start would do. If one of the files were accepted after all, the stage
    // would not match the check below.
    good.syncStage = 4;
    const QByteArray archive = good.archivedData();
    const std::pair<const char*, QByteArray> cases[] = {
        {"truncated", archive.left(archive.size() - 20)},
        {"garbage", QByteArray(64, '\x07')},
        {"another class", orv::KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("syncStage"), 4}})},
    };
    for (const auto& [label, bytes] : cases) {
        QDir().mkpath(device->cache);
        // Written straight to the state file, since storeSyncState could write nothing but
        // well-formed states.
        QFile file(engine.cacheStateURL());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        orv::Error error;
        const ORVCSyncEngineStateRef state = engine.resumeWithSyncType(ORVCSyncEngineSyncTypeNormal, {txType}, std::nullopt, &error);
        ASSERT_TRUE(state) << label;
        EXPECT_EQ(state->syncStage, ORVCSyncEngineSyncStageStart) << label;
    }
}

TEST_F(SyncEngineTest, ResumedRunTakesANewEffectiveDate)
{
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("a")));
    // Interrupt at the catalogue's state write, then resume.
    int writes = 0;
    // The counter moves only at commits of the cache folder, because the name is tested first. The
    // third commit fails, and later ones succeed again.
    device->model->setInterruption(
        [&](const QString& point) { return point == QLatin1String("commitSyncCacheDirectory") && ++writes == 3; });
    const SyncResult broken = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    ASSERT_FALSE(broken.error.isNull());
    device->model->setInterruption(nullptr);
    device->model->restoreDurable();
    // Read after the broken run has ended, so a date saved by that run would be earlier and fail
    // the check. A resumed run has to report its own start, not that of the run it continues.
    const orv::Date restart = orv::Date::now();
    const SyncResult resumed = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    ASSERT_TRUE(resumed.error.isNull()) << resumed.error.debugDescription().toStdString();
    EXPECT_GE(resumed.date->timeIntervalSinceReferenceDate(), restart.timeIntervalSinceReferenceDate());
}

// ---------------------------------------------------------------------------------------------
// Password requests.

class ScriptedPasswordDelegate : public ORVCSyncEngineDelegate {
public:
    std::function<void(quint64, PasswordHandler)> answer;
    QList<quint64> asked;
    QMutex mutex;
    void syncEngineDocumentPassword(ORVCSyncEngine&, const QString&, quint64 tried, PasswordHandler handler) override
    {
        {
            QMutexLocker locker(&mutex);
            asked.append(tried);
        }
        answer(tried, std::move(handler));
    }
};

// The service is set up with a password here, so a device has to obtain the key from its delegate
// before it can read remote entities.
class SyncEnginePasswordTest : public testing::Test, public SyncEngineFixture {
protected:
    void SetUp() override { ASSERT_TRUE(setUpService(QStringLiteral("correct horse"))); }
    void TearDown() override { tearDownService(); }

    // A device with one remote entity waiting, so the run needs the key.
    std::unique_ptr<SyncDevice> deviceWithRemoteEntity()
    {
        auto writer = makeDevice();
        auto helper = std::make_shared<ScriptedPasswordDelegate>();
        // The writer answers correctly at once, so its entity reaches the service. The device
        // returned below is a new one that still has to ask.
        helper->answer = [](quint64, ORVCSyncEngineDelegate::PasswordHandler handler) { handler(QStringLiteral("correct horse")); };
        writer->engine->setDelegate(helper);
        writer->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("a")));
        // EXPECT is used because an ASSERT works only in functions that return void.
        EXPECT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, session, {txType}).error.isNull());
        return makeDevice();
    }
};

TEST_F(SyncEnginePasswordTest, RightPasswordUnlocks)
{
    auto device = deviceWithRemoteEntity();
    auto delegate = std::make_shared<ScriptedPasswordDelegate>();
    delegate->answer = [](quint64 tried, ORVCSyncEngineDelegate::PasswordHandler handler) {
        // The number counts the wrong answers so far. The first question comes with 0 and gets a
        // wrong password, the second with 1 and gets the right one, hence the list 0, 1 below.
        handler(tried == 0 ? QStringLiteral("wrong") : QStringLiteral("correct horse"));
    };
    device->engine->setDelegate(delegate);
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    EXPECT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    EXPECT_EQ(delegate->asked, (QList<quint64>{0, 1}));
    EXPECT_EQ(device->model->entityIDs(txType), QStringList{QStringLiteral("T-1")});
}

// The engine asks with the counts 0 to 5 and then gives up. Six wrong answers end the run with a
// service error and no token, not with a cancellation.
TEST_F(SyncEnginePasswordTest, AlwaysWrongIsAskedSixTimes)
{
    auto device = deviceWithRemoteEntity();
    auto delegate = std::make_shared<ScriptedPasswordDelegate>();
    delegate->answer = [](quint64, ORVCSyncEngineDelegate::PasswordHandler handler) { handler(QStringLiteral("wrong")); };
    device->engine->setDelegate(delegate);
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    EXPECT_TRUE(result.error.is(ORVCSyncServiceErrorDomain, 101)) << result.error.debugDescription().toStdString();
    EXPECT_EQ(delegate->asked, (QList<quint64>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(result.token.has_value());
}

TEST_F(SyncEnginePasswordTest, NoAnswerIsACancellation)
{
    auto device = deviceWithRemoteEntity();
    auto delegate = std::make_shared<ScriptedPasswordDelegate>();
    // An empty answer means that the user declined. It ends the run as cancelled and is not
    // counted as a wrong password.
    delegate->answer = [](quint64, ORVCSyncEngineDelegate::PasswordHandler handler) { handler(std::nullopt); };
    device->engine->setDelegate(delegate);
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    EXPECT_TRUE(result.error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
}

// A run waiting for a password waits for someone else's answer, so a cancel must end it without
// one. The test keeps the handler and leaves the question open while it cancels.
TEST_F(SyncEnginePasswordTest, CancelEndsAPendingQuestionAtOnce)
{
    auto device = deviceWithRemoteEntity();
    auto delegate = std::make_shared<ScriptedPasswordDelegate>();
    std::promise<void> asked;
    ORVCSyncEngineDelegate::PasswordHandler kept;
    delegate->answer = [&](quint64, ORVCSyncEngineDelegate::PasswordHandler handler) {
        kept = handler; // never answered in time
        asked.set_value();
    };
    device->engine->setDelegate(delegate);
    auto run = startSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    // Makes sure that the question is open before the cancel. Without this wait the cancel might
    // hit an earlier stage and prove nothing about passwords.
    asked.get_future().wait();
    device->engine->cancelSync();
    const SyncResult result = run.get();
    EXPECT_TRUE(result.error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    kept(QStringLiteral("correct horse")); // a late answer is ignored
    // The late answer was the right password, yet the entity must still be missing, because the
    // run had already reported its result.
    EXPECT_TRUE(device->model->entityIDs(txType).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Retry and cancel.

TEST_F(SyncEngineTest, OneNetworkFailureAfterASuccessIsRetriedOnce)
{
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("a")));
    std::atomic<int> delays{0};
    std::atomic<double> delaySeconds{0};
    // Replaces the timer: the delay is recorded and the retry starts at once, so the test does not
    // have to wait for it.
    device->engine->setDelayedDispatch([&](double seconds, std::function<void()> block) {
        ++delays;
        delaySeconds = seconds;
        block();
    });
    device->model->setInterruption([&](const QString& point) {
        // Arms the failure while the engine saves its state in the catalogue stage, so that it
        // hits the next request. The test on delays stops it from being armed again once the retry
        // has begun. state() is checked first because the stage is read through it.
        if (point == QLatin1String("commitSyncCacheDirectory") && device->engine->state()
            && device->engine->state()->syncStage == ORVCSyncEngineSyncStagePullChangeCatalog && delays == 0)
            service.failNextRequests(1, orvtest::FakeSyncService::Failure::DropConnection);
        return false;
    });
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    EXPECT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    EXPECT_EQ(delays.load(), 1);
    EXPECT_EQ(delaySeconds.load(), 1.0);
}

// The failure is armed before the run, so the very first request is lost. With no success before
// it, the engine reports the network error directly and schedules no retry.
TEST_F(SyncEngineTest, FailureBeforeAnySuccessFailsTheRun)
{
    auto device = makeDevice();
    std::atomic<int> delays{0};
    device->engine->setDelayedDispatch([&](double, std::function<void()> block) {
        ++delays;
        block();
    });
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::DropConnection);
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    EXPECT_EQ(result.error.domain(), orv::NSURLErrorDomain);
    EXPECT_EQ(delays.load(), 0);
}

// Joins three rules: a cancel ends the run, it does not lead to a retry, and what was accepted
// before it is not sent again.
TEST_F(SyncEngineTest, CancelDuringAPushIsNotRetriedAndTheNextRunResumes)
{
    auto device = makeDevice();
    for (int i = 0; i < 120; ++i)
        device->model->putLocal(*namedTransaction(QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("x")));
    std::atomic<int> delays{0};
    device->engine->setDelayedDispatch([&](double, std::function<void()> block) {
        ++delays;
        block();
    });
    std::atomic<int> pushes{0};
    device->model->setInterruption([&](const QString& point) {
        // After the first accepted request, cancel while the second is on its way.
        if (point == QLatin1String("storeData") && ++pushes == 1)
            device->engine->cancelSync();
        return false;
    });
    const SyncResult cancelled = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    EXPECT_TRUE(cancelled.error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled));
    // A cancel carries the same error domain as a dropped connection, and a request has already
    // succeeded by now. The engine still has to tell the two apart and must not retry.
    EXPECT_EQ(delays.load(), 0);
    device->model->setInterruption(nullptr);
    const qsizetype before = requestsTo(service, QStringLiteral("entities/entity"), "POST").size();
    const SyncResult resumed = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType});
    ASSERT_TRUE(resumed.error.isNull()) << resumed.error.debugDescription().toStdString();
    // 50 were accepted before the cancel: 70 remain, in two requests.
    EXPECT_EQ(requestsTo(service, QStringLiteral("entities/entity"), "POST").size() - before, 2);
    // Checks the entities from both runs together, so an ID lost between the accepted part and the
    // resumed part would be noticed.
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(service.entityData(engineTestUser, documentID, txType, QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0'))));
}

// ---------------------------------------------------------------------------------------------
// Progress.

TEST(SyncEngineProgress, FractionsAndMessages)
{
    ORVCSyncEngineState state(0, std::nullopt, {});
    EXPECT_FALSE(ORVCSyncEngine::progressFractionForState(state).has_value());
    // Half of 100 entities pulled gives 0.3 * 50 / 100 = 0.15.
    state.entitiesToPullCount = 100;
    state.entitiesToPullLastIndex = 50;
    EXPECT_DOUBLE_EQ(*ORVCSyncEngine::progressFractionForState(state), 0.15);
    // Pulling is complete and gives 0.3. Of the remaining work, 100 processed and 10 pushed make
    // 110 out of 100 + 20, so the fraction is 0.3 + 0.7 * 110 / 120, about 0.942.
    state.entitiesToPullLastIndex = 100;
    state.entitiesToProcessLastIndex = 100;
    state.entitiesToPushCount = 20;
    state.entitiesToPushLastIndex = 10;
    EXPECT_DOUBLE_EQ(*ORVCSyncEngine::progressFractionForState(state), 0.3 + 0.7 * 110.0 / 120.0);
    // Stages 0 and 1 share a text, and stage 7 has none, so a caller must be ready for a missing
    // message.
    const std::pair<qint64, const char*> messages[] = {
        {0, "Starting Cloud Sync..."},
        {1, "Starting Cloud Sync..."},
        {2, "Getting change catalog..."},
        {3, "Retrieving changes for Cloud Sync..."},
        {4, "Processing changes..."},
        {5, "Updating changes for Cloud Sync..."},
        {6, "Cleaning up..."},
    };
    for (const auto& [stage, text] : messages)
        EXPECT_EQ(ORVCSyncEngine::progressMessageForStage(stage), QString::fromUtf8(text)) << stage;
    EXPECT_FALSE(ORVCSyncEngine::progressMessageForStage(7).has_value());
}

TEST_F(SyncEngineTest, ProgressItemEndsDeterminate)
{
    auto device = makeDevice();
    auto item = std::make_shared<ORVFProgressItem>();
    device->engine->setProgressItem(item);
    device->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("a")));
    ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {txType}).error.isNull());
    // Stage 6 is the last one with a message, so its text is what stays on the item after the run.
    EXPECT_EQ(item->message(), QStringLiteral("Cleaning up..."));
    EXPECT_FALSE(item->isIndeterminate());
    EXPECT_DOUBLE_EQ(item->value(), 1.0);
}

} // namespace

namespace {

using namespace synctest;

// A stored push in both forms resumes with exactly the IDs not yet accepted.
TEST_F(SyncEngineTest, PushResumesFromEitherFormOfTheState)
{
    // Both forms must lead to the same result: the plain one archives the remaining IDs, the other
    // keeps the full list in a file and archives a count.
    for (const bool inFile : {false, true}) {
        auto device = makeDevice();
        for (int i = 0; i < 5; ++i)
            device->model->putLocal(*namedTransaction(QStringLiteral("T-%1").arg(i), QStringLiteral("x")));
        // A complete run first, so that the device holds a token and the service knows the five
        // entities. That is why the interrupted push lists them as modified and not as added.
        ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {TransactionType}).error.isNull());
        // A push of T-0..T-4 interrupted after T-0..T-2 were accepted.
        QDir().mkpath(device->cache);
        // Type, token and entity types must equal those of the resume call below; otherwise the
        // engine would discard this state and start afresh.
        ORVCSyncEngineState stored(ORVCSyncEngineSyncTypeNormal, device->token, {TransactionType});
        stored.syncStage = ORVCSyncEngineSyncStagePushChangeData;
        stored.currentSyncToken = device->token;
        stored.currentEtityTypeForPush = TransactionType;
        stored.entitiesToPushCount = 5;
        stored.entitiesToPushLastIndex = 3;
        // The file keeps the whole list as it was when the push began, including the three IDs
        // already accepted. It is not rewritten as the push advances; the archived count says how
        // much of its end is still to do.
        if (inFile) {
            const QVariantMap lists{{QStringLiteral("type"), TransactionType},
                                    {QStringLiteral("add"), QVariantList{}},
                                    {QStringLiteral("modify"),
                                     QVariantList{QStringLiteral("T-0"), QStringLiteral("T-1"), QStringLiteral("T-2"),
                                                  QStringLiteral("T-3"), QStringLiteral("T-4")}},
                                    {QStringLiteral("delete"), QVariantList{}}};
            ASSERT_TRUE(orv::PropertyList::writeToFile(lists, device->engine->pushListsURL(), orv::PropertyListFormat::Binary));
            stored.pushListsInFile = true;
        }
        // Set for both forms. The plain form archives these two IDs, while the file form archives
        // only their number: 2 left of 5 means that resuming skips T-0 to T-2 and takes T-3 and
        // T-4 from the file.
        stored.currentEtityIDsForPushModify = {QStringLiteral("T-3"), QStringLiteral("T-4")};
        ASSERT_TRUE(device->engine->storeSyncState(stored, nullptr));
        const ORVCSyncEngineStateRef resumed =
            device->engine->resumeWithSyncType(ORVCSyncEngineSyncTypeNormal, {TransactionType}, device->token, nullptr);
        ASSERT_TRUE(resumed) << inFile;
        EXPECT_EQ(resumed->syncStage, ORVCSyncEngineSyncStagePushChangeData) << inFile;
        // IDs missing here would not be pushed by the resumed run, and extra ones would be sent
        // twice, so the list has to match exactly, in order.
        EXPECT_EQ(resumed->currentEtityIDsForPushModify, (QStringList{QStringLiteral("T-3"), QStringLiteral("T-4")})) << inFile;
    }
}

} // namespace
