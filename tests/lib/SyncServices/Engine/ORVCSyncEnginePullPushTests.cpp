/*
 * Checks how a sync engine pulls a catalogue into a local model and pushes local changes back, by
 * running whole syncs of simulated devices against a fake service. Typically one device puts
 * entities on the service, a second one syncs, and the test then reads the recorded requests, the
 * cache files and the model's call log. The model's interruption hook is told the name of each
 * point it is called at; returning true there makes the run end with an error. Tests that do so
 * call restoreDurable before the next run, which then resumes from what was stored. The request
 * log spans the whole test, so counts are taken before a run to leave out earlier ones.
 */
#include "SyncEngineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace synctest;

const QString ppTxType = TransactionType;
const QString ppAccountType = HookedType;

// The number is padded to four digits, so ppID("T", 7) gives "T-0007". Up to 9999 the text order
// of the IDs is therefore also their numeric order, and tests that compare sorted lists rely on
// that.
QString ppID(const char* prefix, int i)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i, 4, 10, QLatin1Char('0'));
}

// The sizes of the "create", "update" and "delete" lists of each push request.
QList<std::array<qsizetype, 3>> ppPushShapes(const QList<orvtest::FakeRequest>& requests)
{
    // A list that is missing from the body counts as 0, because an undefined JSON value converts
    // to an empty array. A request that only deletes ten entities thus gives {0, 0, 10}.
    QList<std::array<qsizetype, 3>> shapes;
    for (const orvtest::FakeRequest& request : requests) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        shapes.append({body.value(QStringLiteral("create")).toArray().size(), body.value(QStringLiteral("update")).toArray().size(),
                       body.value(QStringLiteral("delete")).toArray().size()});
    }
    return shapes;
}

// Counts the entries of the "entities" list in a fetch request; a body without that list gives 0.
qsizetype ppEntitiesAsked(const orvtest::FakeRequest& request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("entities")).toArray().size();
}

// The fixture joins the test framework's class with the service and session helpers. A fatal
// failure in SetUp keeps the test body from running, while TearDown still runs, so the tests can
// take a working service for granted.
class SyncEnginePullPushTest : public testing::Test, public SyncEngineFixture {
protected:
    void SetUp() override { ASSERT_TRUE(setUpService()); }
    void TearDown() override { tearDownService(); }

    // A device that put `count` transactions on the service.
    std::unique_ptr<SyncDevice> seed(int count, const QStringList& types = {ppTxType})
    {
        // The caller owns the returned writer. Many tests drop it at once, since the entities stay
        // on the service without it; those that need further edits or a comparison with the source
        // keep it.
        auto writer = makeDevice();
        for (int i = 0; i < count; ++i)
            writer->model->putLocal(*namedTransaction(ppID("T", i), QStringLiteral("t%1").arg(i), i));
        const SyncResult result = runSync(*writer, ORVCSyncEngineSyncTypeNormal, session, types);
        // This has to be an EXPECT: the ASSERT macros return without a value and so don't compile
        // in a function that returns one. After a failed seeding the test goes on, already marked
        // as failed.
        EXPECT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
        return writer;
    }
};

// ---------------------------------------------------------------------------------------------
// Pull.

TEST_F(SyncEnginePullPushTest, CatalogueIsDownloadedInChunksOfFiveHundred)
{
    seed(1234);
    auto reader = makeDevice();
    // Requests already logged at this point belong to the seeding run; mid(before) later cuts them
    // off, so that just the reader's own fetches are counted.
    const qsizetype before = requestsTo(service, QStringLiteral("entities"), "POST").size();
    const SyncResult result = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    const auto fetches = requestsTo(service, QStringLiteral("entities"), "POST").mid(before);
    // 1234 entries make two full requests of 500 and a last one with the remaining 234. The size
    // is asserted first because the next lines index the list.
    ASSERT_EQ(fetches.size(), 3);
    EXPECT_EQ(ppEntitiesAsked(fetches[0]), 500);
    EXPECT_EQ(ppEntitiesAsked(fetches[1]), 500);
    EXPECT_EQ(ppEntitiesAsked(fetches[2]), 234);
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 1234);
}

// 600 entries need two requests, so this also covers the border between chunks: an entry that was
// left out or asked for twice there would change the collected list.
TEST_F(SyncEnginePullPushTest, ChunkRequestsNameEveryCatalogueEntryOnceByTypeAndID)
{
    seed(600);
    auto reader = makeDevice();
    const qsizetype before = requestsTo(service, QStringLiteral("entities"), "POST").size();
    const SyncResult result = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    QStringList asked;
    for (const orvtest::FakeRequest& fetch : requestsTo(service, QStringLiteral("entities"), "POST").mid(before))
        for (const QJsonValue entry : QJsonDocument::fromJson(fetch.body).object().value(QStringLiteral("entities")).toArray()) {
            const QJsonObject member = entry.toObject();
            // QJsonObject returns its keys sorted, so this comparison doesn't depend on the order
            // in the body, yet it fails on any key besides these two.
            EXPECT_EQ(member.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("type")}));
            EXPECT_EQ(member.value(QStringLiteral("type")).toString(), ppTxType);
            asked.append(member.value(QStringLiteral("id")).toString());
        }
    QStringList expected;
    for (int i = 0; i < 600; ++i)
        expected.append(ppID("T", i));
    // Sorting takes the catalogue's own order out of the comparison. Duplicates survive it, so a
    // repeated ID still makes the lists differ.
    asked.sort();
    EXPECT_EQ(asked, expected);
}

// Stops a pull at a state write, restores the stored state and checks that the second run asks for
// just the entries that the two remaining files don't cover.
TEST_F(SyncEnginePullPushTest, PullResumesAfterTheLastDownloadedFile)
{
    seed(1234);
    auto reader = makeDevice();
    // The hook can be called while the engine has no state, hence the null check before the stage
    // and index are read. Returning true at the write whose index is already 1234 keeps that index
    // from being stored.
    reader->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = reader->engine->state();
        // The write after the second file never reaches the document.
        return point == QLatin1String("commitSyncCacheDirectory") && state && state->syncStage == ORVCSyncEngineSyncStagePullChangeData
            && state->entitiesToPullLastIndex == std::optional<quint64>(1234);
    });
    ASSERT_FALSE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    reader->model->restoreDurable();
    const QDir data(QDir(reader->cache).filePath(QStringLiteral("data")));
    // Two files of 500 entries are left, so 1,000 of the 1,234 catalogue entries need no new
    // request.
    EXPECT_EQ(data.entryList(QDir::Files), (QStringList{QStringLiteral("sync0.dat"), QStringLiteral("sync1.dat")}));

    // Holds the index of the resumed run's first state write in the pull stage. The !firstIndex
    // test below keeps later writes from replacing it.
    std::optional<quint64> firstIndex;
    reader->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = reader->engine->state();
        if (point == QLatin1String("commitSyncCacheDirectory") && state && !firstIndex
            && state->syncStage == ORVCSyncEngineSyncStagePullChangeData) {
            firstIndex = state->entitiesToPullLastIndex;
            // The file has to be on disk by the time a state that counts it is written; in the
            // opposite order, a stop between the two would leave a state that counts a file which
            // isn't there.
            EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("sync2.dat"))));
        }
        return false;
    });
    const qsizetype before = requestsTo(service, QStringLiteral("entities"), "POST").size();
    const SyncResult result = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    const auto fetches = requestsTo(service, QStringLiteral("entities"), "POST").mid(before);
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(ppEntitiesAsked(fetches[0]), 234);
    // 1,000 skipped plus the 234 of the new file.
    EXPECT_EQ(firstIndex, std::optional<quint64>(1234));
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 1234);
}

TEST_F(SyncEnginePullPushTest, AnUnreadableFileStopsThePullAfterTheFilesBeforeIt)
{
    seed(1234);
    auto reader = makeDevice();
    const QDir data(QDir(reader->cache).filePath(QStringLiteral("data")));
    // The three files are downloaded; the middle one is spoilt before the processing starts, while
    // the last one is read ahead of it.
    reader->model->setInterruption([&](const QString& point) {
        if (point == QLatin1String("willApplySyncChanges")) {
            // The file object goes out of scope at the end of this block, which flushes and closes
            // it. The spoilt content is thus on disk before the hook returns and the engine goes
            // on.
            QFile file(data.filePath(QStringLiteral("sync1.dat")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("<html>");
        }
        return false;
    });
    const SyncResult failed = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    EXPECT_TRUE(failed.error.is(orv::NSCocoaErrorDomain, 3840)) << failed.error.debugDescription().toStdString();
    // 500 is exactly the first file. The last file was readable, but its 234 entities must not be
    // applied past the one that failed.
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 500) << "the first file is applied, nothing after the unreadable one";
    EXPECT_FALSE(data.exists()) << "the cache is purged: the next run downloads again";

    // Without removing the hook, the second run would have its freshly downloaded file spoilt in
    // the same way.
    reader->model->setInterruption(nullptr);
    const SyncResult again = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(again.error.isNull()) << again.error.debugDescription().toStdString();
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 1234);
}

TEST_F(SyncEnginePullPushTest, ACancelWhileFilesAreReadAheadStopsAtTheNextEntryAndTheNextRunResumes)
{
    seed(1234);
    auto reader = makeDevice();
    int commits = 0;
    reader->model->setInterruption([&](const QString& point) {
        // The counter only moves at commit points, because && doesn't evaluate its right side
        // otherwise. The hook still returns false after cancelling, so the third commit goes
        // through and its batch counts.
        if (point == QLatin1String("commitSyncChanges") && ++commits == 3)
            reader->engine->cancelSync();
        return false;
    });
    const SyncResult cancelled = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    EXPECT_TRUE(cancelled.error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled)) << cancelled.error.debugDescription().toStdString();
    // Batches of 50, 51 and 51 were committed; the entry after them found the run cancelled.
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 152);
    const QDir data(QDir(reader->cache).filePath(QStringLiteral("data")));
    // Unlike an unreadable file, a cancel leaves the cache in place, including the file whose
    // batches were partly applied. The next run needs all three to do without a download.
    EXPECT_EQ(data.entryList(QDir::Files),
              (QStringList{QStringLiteral("sync0.dat"), QStringLiteral("sync1.dat"), QStringLiteral("sync2.dat")}));

    reader->model->setInterruption(nullptr);
    const qsizetype before = requestsTo(service, QStringLiteral("entities"), "POST").size();
    const SyncResult resumed = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(resumed.error.isNull()) << resumed.error.debugDescription().toStdString();
    EXPECT_EQ(requestsTo(service, QStringLiteral("entities"), "POST").size(), before) << "the files are applied, not downloaded again";
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 1234);
    EXPECT_EQ(reader->model->modelXML(ppTxType).size(), 1234);
}

// Pins the order of three steps: files are applied, a state that counts them is written, and only
// then are they removed. Removing them earlier would leave a stopped run with a state that still
// needs files which are gone.
TEST_F(SyncEnginePullPushTest, AppliedFilesStayUntilAStoredStateCountsThem)
{
    // 2100 entities make four files of 500 and one of 100, enough to reach the state write after
    // the fourth file and the one after the last.
    const auto writer = seed(2100);
    auto reader = makeDevice();
    const QDir data(QDir(reader->cache).filePath(QStringLiteral("data")));
    QList<QStringList> filesAtStateWrites;
    int commits = 0;
    // A file of 500 is applied as 50, eight times 51 and a last 42, which is ten batches. Commits
    // 1 to 20 belong to the first two files, and commit 25 is the fifth of the third.
    int stopAtCommit = 25; // in the third file: ten batches a file
    reader->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = reader->engine->state();
        // The listing is taken inside the hook, at the moment of each state write in the
        // processing stage, since the directory after the run wouldn't show which files were there
        // at the time.
        if (point == QLatin1String("commitSyncCacheDirectory") && state && state->syncStage == ORVCSyncEngineSyncStageProcessChangeData)
            filesAtStateWrites.append(data.entryList(QDir::Files));
        return point == QLatin1String("commitSyncChanges") && ++commits == stopAtCommit;
    });
    ASSERT_FALSE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    const QStringList allFiles{QStringLiteral("sync0.dat"), QStringLiteral("sync1.dat"), QStringLiteral("sync2.dat"),
                               QStringLiteral("sync3.dat"), QStringLiteral("sync4.dat")};
    // The stage's first write and the copy of the stopped run: the first two files were applied,
    // no state counts them yet, so both are still there.
    EXPECT_EQ(filesAtStateWrites, (QList<QStringList>{allFiles, allFiles}));

    // Stopped there, the pull applies the two files again, and the rest, without harm.
    reader->model->restoreDurable();
    reader->model->clearCalls();
    filesAtStateWrites.clear();
    // The commit counter isn't reset and goes on from 25. As it is raised before the comparison,
    // it can't equal 0 again, so the resumed run isn't stopped.
    stopAtCommit = 0;
    const qsizetype batchesBefore = reader->model->appliedBatchSizes().size();
    const SyncResult resumed = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(resumed.error.isNull()) << resumed.error.debugDescription().toStdString();
    const QList<qsizetype> batches = reader->model->appliedBatchSizes().mid(batchesBefore);
    // The sum is the whole 2100 and not just the 1100 after the first two files: what the stopped
    // run had applied without a state counting it is applied once more.
    EXPECT_EQ(std::accumulate(batches.cbegin(), batches.cend(), qsizetype(0)), 2100);
    // The state is written after four files, before they are removed, and after the last one.
    EXPECT_EQ(filesAtStateWrites, (QList<QStringList>{allFiles, {QStringLiteral("sync4.dat")}}));
    // Applying the same entities twice must not show in the result, so both the model and its
    // stored records are compared with the writer's.
    EXPECT_EQ(reader->model->modelXML(ppTxType), writer->model->modelXML(ppTxType));
    EXPECT_EQ(reader->model->recordXML(ppTxType), writer->model->recordXML(ppTxType));
}

TEST_F(SyncEnginePullPushTest, AGapInTheDataFilesDownloadsEverythingAgain)
{
    seed(1234);
    auto reader = makeDevice();
    reader->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = reader->engine->state();
        return point == QLatin1String("commitSyncCacheDirectory") && state
            && state->entitiesToPullLastIndex == std::optional<quint64>(1234);
    });
    // The run is stopped at the same write as in the resume test, which leaves sync0.dat and
    // sync1.dat behind.
    ASSERT_FALSE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    reader->model->setInterruption(nullptr);
    reader->model->restoreDurable();
    const QDir data(QDir(reader->cache).filePath(QStringLiteral("data")));
    // Now sync0.dat and sync2.dat exist with nothing between them. The number of files still fits
    // 1,000 entries, so only the names show that they don't form an unbroken row.
    ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("sync1.dat")), data.filePath(QStringLiteral("sync2.dat"))));
    const qsizetype before = requestsTo(service, QStringLiteral("entities"), "POST").size();
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    // Three requests mean that all 1234 entries were asked for again; a resumed pull would have
    // sent one.
    EXPECT_EQ(requestsTo(service, QStringLiteral("entities"), "POST").size() - before, 3);
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 1234);
}

// Nothing is seeded, so there is nothing to fetch. The run must still succeed and hand back the
// service's current token, without sending a fetch request with an empty list.
TEST_F(SyncEnginePullPushTest, EmptyCatalogueGoesOnWithItsToken)
{
    auto device = makeDevice();
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull());
    EXPECT_EQ(result.token, service.currentToken(engineTestUser, documentID));
    EXPECT_TRUE(requestsTo(service, QStringLiteral("entities"), "POST").isEmpty());
}

TEST_F(SyncEnginePullPushTest, ServerResetWritesNoCatalogue)
{
    seed(3);
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("L-1"), QStringLiteral("local")));
    bool sawCatalogue = false;
    // The check runs at every point the hook is called for and remembers a hit, because a
    // catalogue or data directory that was created and removed again within the run wouldn't be
    // visible afterwards.
    device->model->setInterruption([&](const QString&) {
        sawCatalogue =
            sawCatalogue || QFile::exists(device->engine->changeCatalogURL()) || QDir(device->engine->cacheDataDirectoryURL()).exists();
        return false;
    });
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeResetServerFromLocal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    EXPECT_FALSE(sawCatalogue);
    EXPECT_TRUE(requestsTo(service, QStringLiteral("entities/status"), "GET").size() == 1); // the seeding run's only
    // The reset replaces the service's content: the seeded entity is gone and the device's own one
    // has taken its place.
    EXPECT_FALSE(service.entityData(engineTestUser, documentID, ppTxType, ppID("T", 0)).has_value());
    EXPECT_TRUE(service.entityData(engineTestUser, documentID, ppTxType, QStringLiteral("L-1")).has_value());
}

TEST_F(SyncEnginePullPushTest, EntitiesAreAppliedInTheOrderOfTheRunsTypes)
{
    // The service lists account, transaction, account.
    auto writer = makeDevice();
    writer->model->putLocal(*namedAccount(QStringLiteral("A-1"), QStringLiteral("cash")));
    ASSERT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, session, {ppAccountType, ppTxType}).error.isNull());
    // Each entity gets a run of its own so that the service receives them one after another, with
    // the transaction between the two accounts. Put together in one run, they wouldn't give that
    // mixed order.
    writer->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("rent")));
    ASSERT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, session, {ppAccountType, ppTxType}).error.isNull());
    writer->model->putLocal(*namedAccount(QStringLiteral("A-2"), QStringLiteral("bank")));
    ASSERT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, session, {ppAccountType, ppTxType}).error.isNull());

    auto reader = makeDevice();
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppAccountType, ppTxType}).error.isNull());
    QStringList updates;
    for (const QString& call : reader->model->calls())
        if (call.startsWith(QLatin1String("update")))
            updates.append(call);
    // The reader groups by type: both accounts arrive in one call, ahead of the transaction,
    // although the service lists the transaction between them. Following the service's order would
    // take three calls.
    EXPECT_EQ(updates,
              (QStringList{QStringLiteral("update %1 create 2").arg(ppAccountType), QStringLiteral("update %1 create 1").arg(ppTxType)}));
}

TEST_F(SyncEnginePullPushTest, OneTypeIsAppliedInBatchesOfFiftyFiftyOneAndTheRest)
{
    seed(120);
    auto reader = makeDevice();
    std::optional<quint64> processed;
    reader->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = reader->engine->state();
        // Every matching write overwrites the value, so what remains after the run is the index of
        // the last one. It must equal the 120 applied entities, which are 50 + 51 + 19.
        if (point == QLatin1String("commitSyncCacheDirectory") && state && state->syncStage == ORVCSyncEngineSyncStageProcessChangeData)
            processed = state->entitiesToProcessLastIndex;
        return false;
    });
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    EXPECT_EQ(reader->model->appliedBatchSizes(), (QList<qsizetype>{50, 51, 19}));
    EXPECT_EQ(processed, std::optional<quint64>(120));
}

// A pulled entity's stored record is the record as the service handed it (here byte for byte
// what the writer sent); an entry listed again with the record already stored is not stored
// again, while a changed one is.
TEST_F(SyncEnginePullPushTest, PulledRecordsAreStoredAsReceivedAndAgainOnlyWhenChanged)
{
    auto writer = seed(3);
    auto reader = makeDevice();
    // Joining the document as a new device does (a type-0 first run would push everything back).
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeResetLocalFromServer, session, {ppTxType}).error.isNull());
    QStringList first = reader->model->storedRecordIDs();
    // The list is sorted because the order of storing isn't under test. An ID that was stored
    // twice would still appear twice and fail the comparison.
    first.sort();
    EXPECT_EQ(first.join(u' '), (QStringList{ppID("T", 0), ppID("T", 1), ppID("T", 2)}).join(u' '));
    for (int i = 0; i < 3; ++i) {
        const auto sent = writer->model->storedRecord(ppTxType, ppID("T", i));
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(reader->model->storedRecord(ppTxType, ppID("T", i)), sent);
    }

    writer->model->putLocal(*namedTransaction(ppID("T", 1), QStringLiteral("changed"), 1));
    ASSERT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    service.relistEveryEntityInNextCatalogues(1);
    // Both logs are emptied so that the checks below see nothing but the run in which the service
    // lists all three entities again.
    reader->model->clearStoredRecordIDs();
    reader->model->clearCalls();
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    // All three came again and were applied; only the changed one was stored.
    qsizetype applied = 0;
    // The last word of such a call is its number of entities, as in "update <type> create 2".
    // Adding these up gives the total however the run splits the entities over calls.
    for (const QString& call : reader->model->calls())
        if (call.startsWith(QLatin1String("update ")))
            applied += call.section(u' ', -1).toLongLong();
    EXPECT_EQ(applied, 3) << reader->model->calls().join(u'\n').toStdString();
    EXPECT_EQ(reader->model->storedRecordIDs().join(u' '), ppID("T", 1));
    const auto stored = reader->model->storedRecord(ppTxType, ppID("T", 1));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored, writer->model->storedRecord(ppTxType, ppID("T", 1)));
    // Decoding the stored bytes shows that the record itself carries the new name. The model's
    // entity is checked apart from it, since the two are kept separately and either could be left
    // behind.
    const ORVCSyncEntityRef base = ORVCSyncEntity::syncEntityFromData(*stored, nullptr);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->dataValueForKey(QStringLiteral("name")), QVariant(QStringLiteral("changed")));
    EXPECT_EQ(reader->model->entity(ppTxType, ppID("T", 1))->dataValueForKey(QStringLiteral("name")), QVariant(QStringLiteral("changed")));
}

TEST_F(SyncEnginePullPushTest, ProcessingBracketsItsBatchesAlsoWhenResumed)
{
    seed(120);
    auto reader = makeDevice();
    const QStringList watched{QStringLiteral("willApplySyncChanges"), QStringLiteral("willFinishSyncChanges"),
                              QStringLiteral("beginSyncChanges"), QStringLiteral("commitSyncChanges")};
    QStringList points;
    int commits = 0;
    int crashAt = 0;
    bool crashed = false;
    const auto watch = [&](const QString& point) {
        // "SyncChanges" has 11 letters, so cutting them off turns "beginSyncChanges" into "begin".
        // The point is noted before the stop is decided, which is why the commit that stops a run
        // is in the list too.
        if (watched.contains(point))
            points.append(point.chopped(11)); // "willApply", "begin", ...
        // Once set, the flag stays set and every later point is refused as well, so nothing can be
        // stored after the simulated crash. With crashAt at 0 no commit matches, as the counter is
        // at least 1 when compared.
        crashed = crashed || (point == watched.last() && ++commits == crashAt);
        return crashed;
    };
    reader->model->setInterruption(watch);
    const QStringList batch{QStringLiteral("begin"), QStringLiteral("commit")};
    const QStringList last{QStringLiteral("begin"), QStringLiteral("willFinish"), QStringLiteral("commit")};
    // Three batches (50, 51, 19), then the last group with the finish right after its begin.
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    EXPECT_EQ(points, QStringList{QStringLiteral("willApply")} + batch + batch + batch + last);

    // A run stopped at its second commit resumes in the processing, which brackets again.
    reader = makeDevice();
    // The same hook can serve the new device because it captures the lists and counters by
    // reference, but not the reader.
    reader->model->setInterruption(watch);
    points.clear();
    // The first run left the counter at 4, three batches and the finishing group, so a limit of 2
    // would not be met without this reset.
    commits = 0;
    crashAt = 2;
    ASSERT_FALSE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    EXPECT_EQ(points, QStringList{QStringLiteral("willApply")} + batch + batch);
    reader->model->restoreDurable();
    points.clear();
    // The flag has to be cleared along with the limit; otherwise the hook would refuse the resumed
    // run at its first point.
    crashed = false;
    crashAt = 0;
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    // Calling first() on an empty list is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(points.isEmpty());
    EXPECT_EQ(points.first(), QStringLiteral("willApply"));
    EXPECT_EQ(points.mid(points.size() - 3), last);
    EXPECT_EQ(points.count(QStringLiteral("willApply")), 1);
    EXPECT_EQ(reader->model->entityIDs(ppTxType).size(), 120);
}

// ---------------------------------------------------------------------------------------------
// Rules of applying.

TEST_F(SyncEnginePullPushTest, RemoteChangeOfALocallyDeletedEntityIsSkippedAndTheDeletionPushed)
{
    auto a = seed(1);
    auto b = makeDevice();
    ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    a->model->putLocal(*namedTransaction(ppID("T", 0), QStringLiteral("edited on a")));
    ASSERT_TRUE(runSync(*a, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    // The deletion is made while b hasn't yet seen the edit from a, so b's next run meets a
    // changed entity that it has itself deleted. The deletion wins, and the last run of a shows
    // that it reaches the other device.
    b->model->deleteLocal(ppTxType, ppID("T", 0));
    ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    EXPECT_TRUE(b->model->entityIDs(ppTxType).isEmpty());
    EXPECT_FALSE(service.entityData(engineTestUser, documentID, ppTxType, ppID("T", 0)).has_value());
    ASSERT_TRUE(runSync(*a, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    EXPECT_TRUE(a->model->entityIDs(ppTxType).isEmpty());
}

TEST_F(SyncEnginePullPushTest, RemoteRemovalDeletesALocallyModifiedEntityAndARefusalPushesItBack)
{
    auto a = seed(2);
    auto b = makeDevice();
    ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    a->model->deleteLocal(ppTxType, ppID("T", 0));
    a->model->deleteLocal(ppTxType, ppID("T", 1));
    ASSERT_TRUE(runSync(*a, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    // The two entities take different paths. T-0000 has an unsent local edit, which is lost to the
    // remote removal; T-0001 has no edit, but the model refuses to delete it, so it stays and is
    // pushed to the service again.
    b->model->putLocal(*namedTransaction(ppID("T", 0), QStringLiteral("edited on b")));
    b->model->refuseDeletionOf({ppID("T", 1)});
    ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    EXPECT_EQ(b->model->entityIDs(ppTxType), QStringList{ppID("T", 1)});
    EXPECT_FALSE(service.entityData(engineTestUser, documentID, ppTxType, ppID("T", 0)).has_value());
    EXPECT_TRUE(service.entityData(engineTestUser, documentID, ppTxType, ppID("T", 1)).has_value());
    EXPECT_TRUE(b->model->storedRecord(ppTxType, ppID("T", 1)).has_value());
}

TEST_F(SyncEnginePullPushTest, ResetFromServerDeletesUnseenLocalEntities)
{
    seed(2);
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("L-1"), QStringLiteral("only here")));
    ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeResetLocalFromServer, session, {ppTxType}).error.isNull());
    EXPECT_EQ(device->model->entityIDs(ppTxType), (QStringList{ppID("T", 0), ppID("T", 1)}));
    EXPECT_FALSE(service.entityData(engineTestUser, documentID, ppTxType, QStringLiteral("L-1")).has_value());
    // The deletion ran between begin and commit, after the last batch.
    const QStringList calls = device->model->calls();
    const qsizetype deletion = calls.indexOf(QStringLiteral("delete %1 1").arg(ppTxType));
    // indexOf returns -1 when the call is missing, and at index 0 there would be no call before
    // it. Either would make the access to deletion - 1 invalid.
    ASSERT_GE(deletion, 1);
    EXPECT_EQ(calls.at(deletion - 1), QStringLiteral("begin"));
    EXPECT_EQ(calls.at(deletion + 1), QStringLiteral("commit"));
}

// Starts from the same situation as the reset from the server, but here the entity that the
// service doesn't know is kept and pushed, which gives two pulled entities and one local one.
TEST_F(SyncEnginePullPushTest, CumulativeMergePushesUnseenLocalEntities)
{
    seed(2);
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("L-1"), QStringLiteral("only here")));
    ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeResetCumulativeMerge, session, {ppTxType}).error.isNull());
    EXPECT_EQ(device->model->entityIDs(ppTxType).size(), 3);
    EXPECT_TRUE(service.entityData(engineTestUser, documentID, ppTxType, QStringLiteral("L-1")).has_value());
}

// The last run of b has a removal to apply and no entity to update. The deletion must still stand
// between a begin and a commit of its own.
TEST_F(SyncEnginePullPushTest, DeletionOnlyBatchIsCommitted)
{
    auto a = seed(1);
    auto b = makeDevice();
    ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    a->model->deleteLocal(ppTxType, ppID("T", 0));
    ASSERT_TRUE(runSync(*a, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    b->model->clearCalls();
    ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    const QStringList calls = b->model->calls();
    const qsizetype deletion = calls.indexOf(QStringLiteral("delete %1 1").arg(ppTxType));
    ASSERT_GE(deletion, 1);
    EXPECT_EQ(calls.at(deletion - 1), QStringLiteral("begin"));
    EXPECT_EQ(calls.at(deletion + 1), QStringLiteral("commit"));
    EXPECT_TRUE(b->model->entityIDs(ppTxType).isEmpty());
}

TEST_F(SyncEnginePullPushTest, UnreadableEntitiesAreSetAsideAndTheRunGoesOn)
{
    seed(2);
    // Replace one record on the service by bytes that do not decipher, by pushing directly.
    auto other = makeDevice();
    ASSERT_TRUE(runSync(*other, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
    auto info = std::make_shared<ORVCSyncServiceEntityInfo>();
    info->setEntityID(ppID("T", 1));
    info->setEntityType(ppTxType);
    info->setEntityData(QByteArray(48, '\x11'));
    std::promise<void> done;
    auto task = session->updateEntitiesForDocumentID(documentID, service.currentToken(engineTestUser, documentID), {}, {info}, {},
                                                     [&](const auto&, const auto&, const orv::Error&) { done.set_value(); });
    ASSERT_TRUE(task);
    task->resume();
    // Waiting has two purposes: the service has answered the replacement before the reader starts,
    // and the promise, which the callback captures by reference, is still alive when the callback
    // runs.
    done.get_future().wait();

    auto reader = makeDevice();
    std::optional<qsizetype> corrupt;
    reader->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = reader->engine->state();
        // The list is read at a state write of the push stage, when the pull has been processed
        // and the state still holds the entities that were set aside.
        if (point == QLatin1String("commitSyncCacheDirectory") && state && state->syncStage == ORVCSyncEngineSyncStagePushChangeData)
            corrupt = state->corruptServiceEntities.size();
        return false;
    });
    const SyncResult result = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    EXPECT_EQ(reader->model->entityIDs(ppTxType), QStringList{ppID("T", 0)});
    EXPECT_EQ(corrupt, std::optional<qsizetype>(1));
    // The run's outcome says what it left out, by type, though it succeeded.
    EXPECT_EQ(reader->engine->setAsideEntityCounts(), (QHash<QString, quint64>{{ppTxType, 1}}));
    // This device synced before the record was replaced, so it never met the unreadable bytes. The
    // counts belong to an engine and not to the service.
    EXPECT_TRUE(other->engine->setAsideEntityCounts().isEmpty());

    // The count is the last run's: the next one meets no unreadable record and reports none.
    const SyncResult again = runSync(*reader, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(again.error.isNull()) << again.error.debugDescription().toStdString();
    EXPECT_TRUE(reader->engine->setAsideEntityCounts().isEmpty());
}

TEST_F(SyncEnginePullPushTest, TheCompletionReadsWhatTheRunLeftOut)
{
    seed(1);
    service.putEntity(engineTestUser, documentID, ppTxType, ppID("T", 7), QByteArray(48, '\x22'));
    service.putEntity(engineTestUser, documentID, ppTxType, ppID("T", 8), QByteArray(48, '\x33'));
    auto reader = makeDevice();
    // The promise is shared with the callback, which also holds the engine by value, so both live
    // as long as the callback does.
    auto promise = std::make_shared<std::promise<QHash<QString, quint64>>>();
    const std::shared_ptr<ORVCSyncEngine> engine = reader->engine;
    engine->performSync(
        ORVCSyncEngineSyncTypeNormal, {ppTxType}, std::nullopt, session, std::nullopt, reader->model,
        [promise, engine](const std::optional<orv::Date>&, const std::optional<QByteArray>& token, const orv::Error&) {
            // The counts are read inside the completion, so they must be final before it is
            // called. A run without a token yields a "failed" entry, which can't match the
            // expected result and so shows up as a failed comparison.
            promise->set_value(token ? engine->setAsideEntityCounts() : QHash<QString, quint64>{{QStringLiteral("failed"), 0}});
        });
    EXPECT_EQ(promise->get_future().get(), (QHash<QString, quint64>{{ppTxType, 2}}));
    EXPECT_EQ(reader->model->entityIDs(ppTxType), QStringList{ppID("T", 0)});
}

// ---------------------------------------------------------------------------------------------
// Push.

struct PushCase {
    // How many entities a case creates, edits and deletes on the device before the run whose
    // pushes are examined.
    int added, modified, deleted;
    // The expected requests in the order they are sent, each as the sizes of its create, update
    // and delete lists.
    QList<std::array<qsizetype, 3>> shapes;
};

TEST_F(SyncEnginePullPushTest, PushRequestsHoldAtMostFifty)
{
    // Creations go first, then updates, then deletions, and each request is filled up to 50 across
    // the kinds. In the first case 20 creations and 30 updates fill the third request, so the
    // deletions need a fourth. In the second, 40 + 5 leaves room for 5 of the 20 deletions, and 15
    // follow.
    const PushCase cases[] = {
        {120, 30, 10, {{50, 0, 0}, {50, 0, 0}, {20, 30, 0}, {0, 0, 10}}},
        {40, 5, 20, {{40, 5, 5}, {0, 0, 15}}},
    };
    for (const PushCase& c : cases) {
        auto device = makeDevice();
        // Entities to modify and delete exist on the service first.
        for (int i = 0; i < c.modified + c.deleted; ++i)
            device->model->putLocal(*namedTransaction(ppID("E", i), QStringLiteral("old")));
        // This run makes the entities known on both sides. Without it, the edits below would be
        // pushed as creations and the deletions would have nothing to remove on the service.
        ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
        // The edited and the deleted entities take separate index ranges, 0 to 29 and 30 to 39 in
        // the first case, so no entity falls under both lists.
        for (int i = 0; i < c.modified; ++i)
            device->model->putLocal(*namedTransaction(ppID("E", i), QStringLiteral("new")));
        for (int i = c.modified; i < c.modified + c.deleted; ++i)
            device->model->deleteLocal(ppTxType, ppID("E", i));
        for (int i = 0; i < c.added; ++i)
            device->model->putLocal(*namedTransaction(ppID("N", i) + QString::number(c.added), QStringLiteral("added")));
        // Taken after the preparing run, whose own pushes must not be mixed with the ones compared
        // here. The service also keeps the previous case's entities, which is why the added IDs
        // end in the case's count: "N-0000120" and "N-000040" can't collide.
        const qsizetype before = requestsTo(service, QStringLiteral("entities/entity"), "POST").size();
        ASSERT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {ppTxType}).error.isNull());
        const auto pushes = requestsTo(service, QStringLiteral("entities/entity"), "POST").mid(before);
        EXPECT_EQ(ppPushShapes(pushes), c.shapes) << c.added;
        // Each request sends the token the previous answer gave.
        for (qsizetype i = 1; i < pushes.size(); ++i) {
            const QString sent = QJsonDocument::fromJson(pushes[i].body).object().value(QStringLiteral("syncToken")).toString();
            const QString previous = QJsonDocument::fromJson(pushes[i - 1].body).object().value(QStringLiteral("syncToken")).toString();
            EXPECT_NE(sent, previous);
        }
        // Each accepted entity is stored as it was sent (added and modified ones share requests);
        // the deleted ones keep no record.
        EXPECT_EQ(device->model->recordXML(ppTxType), device->model->modelXML(ppTxType)) << c.added;
    }
}

TEST_F(SyncEnginePullPushTest, StaleTokenSendsTheRunBackToTheCatalogue)
{
    auto device = makeDevice();
    device->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("a")));
    // Once the push stage is stored, the next request (the push) is answered with code 3.
    std::atomic<bool> armed{false};
    // The run passes the push stage twice, and the flag makes sure that only the first pass
    // arranges a stale answer. exchange returns the old value and comes last in the condition, so
    // the flag isn't used up by an earlier point.
    device->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = device->engine->state();
        if (point == QLatin1String("commitSyncCacheDirectory") && state && state->syncStage == ORVCSyncEngineSyncStagePushChangeData
            && !armed.exchange(true))
            service.answerStaleTokenOnce();
        return false;
    });
    const qsizetype before = requestsTo(service, QStringLiteral("entities/status"), "GET").size();
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, session, {ppTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    // One status request starts the run and the second follows the refused push: the engine
    // fetches the catalogue again within the same run and doesn't report an error.
    EXPECT_EQ(requestsTo(service, QStringLiteral("entities/status"), "GET").size() - before, 2);
    // The refused push changes nothing, so the entity still counts as new and the second push
    // carries the same single creation.
    EXPECT_EQ(ppPushShapes(requestsTo(service, QStringLiteral("entities/entity"), "POST")),
              (QList<std::array<qsizetype, 3>>{{1, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(service.entityData(engineTestUser, documentID, ppTxType, QStringLiteral("T-1")).has_value());
}

} // namespace
