// No edit is lost when a run stops anywhere: a run crashed at each point and resumed from what
// the document held ends like a run that was never interrupted.

#include "SyncEngineTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace synctest;

const QString intTxType = TransactionType;

// Pads to three digits, so intID(5) is "T-005". These ids cannot collide with the "T-1" used by
// the other tests.
QString intID(int i)
{
    return QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The entities that differ between two models, for a readable failure.
std::string intDifference(const QMap<QString, QString>& got, const QMap<QString, QString>& expected)
{
    // Keys come from both maps, so an entity present on one side only is reported too, with
    // "nothing" for the other side. An empty result means the models agree; a missing key and an
    // empty value count as equal.
    QStringList lines;
    QStringList keys = got.keys() + expected.keys();
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys))
        if (got.value(key) != expected.value(key))
            lines.append(QStringLiteral("%1: got %2, expected %3")
                             .arg(key, got.value(key, QStringLiteral("nothing")), expected.value(key, QStringLiteral("nothing"))));
    return lines.join(QLatin1Char('\n')).toStdString();
}

struct InterruptionOutcome {
    QMap<QString, QString> model; // the device's
    QMap<QString, QString> records;
    QMap<QString, QString> readerModel; // what a new device pulls afterwards
    int commits = 0; // crash points seen
};

// A service with 60 entities changed by another device since the device's last sync, and the
// device's own edits: a field only it changed (inside the first replayed batch), a new entity
// and a deletion. `crashAt` names the crash point by its index among the run's data source
// commits (0: none); the crashed run is resumed from the durable snapshot.
InterruptionOutcome runInterruptionScenario(int crashAt, const QString& crashPoint)
{
    // Each call builds its own service and devices and repeats the same steps, so outcomes from
    // different crash points can be compared directly.
    SyncEngineFixture fixture;
    InterruptionOutcome outcome;
    EXPECT_TRUE(fixture.setUpService());
    auto writer = fixture.makeDevice();
    for (int i = 0; i < 60; ++i)
        writer->model->putLocal(*namedTransaction(intID(i), QStringLiteral("w"), i));
    EXPECT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());
    auto device = fixture.makeDevice();
    device->model->setPostProcessTypes({intTxType});
    EXPECT_TRUE(runSync(*device, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());
    // The writer changes the name of all 60 entities and leaves their counts at i, so the device's
    // next run has the whole set to pull.
    for (int i = 0; i < 60; ++i)
        writer->model->putLocal(*namedTransaction(intID(i), QStringLiteral("w2"), i));
    EXPECT_TRUE(runSync(*writer, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());

    // Against the last synced state ("w", 5) only the count differs here, while the writer changed
    // only the name. A correct merge therefore holds "w2" and 1000.
    device->model->putLocal(*namedTransaction(intID(5), QStringLiteral("w"), 1000));
    device->model->putLocal(*namedTransaction(QStringLiteral("N-1"), QStringLiteral("new"), 7));
    // The writer has renamed this entity as well, so the deletion meets a change from the other
    // side.
    device->model->deleteLocal(intTxType, intID(59));
    // Saving comes before the run: a crashed device goes back to its durable state, and edits
    // missing there would be missing from the resumed run.
    device->model->saveLocalEdits();

    // Atomics, so the hook may be called from a thread other than the test's.
    std::atomic<int> seen{0};
    std::atomic<bool> crashed{false};
    device->model->setInterruption([&](const QString& point) {
        // Once crashed, the hook answers true at any point, whatever its name, so the stopped run
        // gets no further commit through.
        if (crashed)
            return true;
        // Only points with the wanted name are counted. With crashAt 2 the first match makes seen
        // 1 and passes, the second makes it 2 and crashes. With crashAt 0 no match can be equal,
        // since seen is raised before the comparison.
        if (point == crashPoint && ++seen == crashAt)
            crashed = true;
        return crashed.load();
    });
    SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType});
    outcome.commits = seen;
    if (crashed) {
        EXPECT_FALSE(result.error.isNull());
        // The hook must go before the second run, because crashed stays true and would stop that
        // run at its first point.
        device->model->setInterruption(nullptr);
        device->model->restoreDurable();
        result = runSync(*device, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType});
    }
    EXPECT_TRUE(result.error.isNull()) << crashPoint.toStdString() << crashAt << result.error.debugDescription().toStdString();
    outcome.model = device->model->modelXML(intTxType);
    outcome.records = device->model->recordXML(intTxType);
    // A device with no history sees just what the service holds, so an edit that survived only on
    // the first device would show here.
    auto reader = fixture.makeDevice();
    EXPECT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());
    outcome.readerModel = reader->model->modelXML(intTxType);
    fixture.tearDownService();
    return outcome;
}

TEST(SyncEngineInterruption, CrashAtEveryPointLosesNothing)
{
    // Neither the index 0 nor the name "none" can trigger a crash, so this outcome is the
    // yardstick for the ones below.
    const InterruptionOutcome reference = runInterruptionScenario(0, QStringLiteral("none"));
    // The reference keeps every side's edit.
    ASSERT_TRUE(reference.model.contains(intID(5)));
    EXPECT_TRUE(reference.model.value(intID(5)).contains(QStringLiteral("w2")));
    EXPECT_TRUE(reference.model.value(intID(5)).contains(QStringLiteral("1000")));
    EXPECT_TRUE(reference.model.contains(QStringLiteral("N-1")));
    EXPECT_FALSE(reference.model.contains(intID(59)));
    // The service must give a new device the same model, or later comparisons would rest on a bad
    // reference.
    EXPECT_EQ(intDifference(reference.readerModel, reference.model), "");

    for (const QString& point : {QStringLiteral("commitSyncCacheDirectory"), QStringLiteral("commitSyncChanges"),
                                 QStringLiteral("postProcess"), QStringLiteral("storeData"), QStringLiteral("updateModel")}) {
        // Count the points of this kind in an uninterrupted run.
        const int points = runInterruptionScenario(1000, point).commits;
        // Without this check, a point that is never reached would give an empty loop and the test
        // would pass without a single crash.
        ASSERT_GT(points, 0) << point.toStdString();
        for (int crashAt = 1; crashAt <= points; ++crashAt) {
            // Each index is a complete scenario with its own fixture, so the running time grows
            // with the number of points.
            const InterruptionOutcome outcome = runInterruptionScenario(crashAt, point);
            EXPECT_EQ(intDifference(outcome.model, reference.model), "") << point.toStdString() << " " << crashAt;
            EXPECT_EQ(intDifference(outcome.records, reference.records), "") << point.toStdString() << " " << crashAt;
            EXPECT_EQ(intDifference(outcome.readerModel, reference.readerModel), "") << point.toStdString() << " " << crashAt;
        }
    }
}

TEST(SyncEngineInterruption, LostPushAnswerIsReplayedWithoutEffect)
{
    SyncEngineFixture fixture;
    ASSERT_TRUE(fixture.setUpService());
    auto device = fixture.makeDevice();
    // Runs delayed work at once, whatever the delay, so retries cost the test no waiting.
    device->engine->setDelayedDispatch([](double, std::function<void()> block) { block(); });
    device->model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("mine"), 3));
    std::atomic<bool> armed{false};
    device->model->setInterruption([&](const QString& point) {
        const ORVCSyncEngineStateRef state = device->engine->state();
        // The hook serves as a probe here: it waits for a cache commit during the push stage and
        // makes the service lose its next answer. The exchange stands last so that armed is set
        // only when the other conditions hold, and it returns the old value, so this happens once.
        if (point == QLatin1String("commitSyncCacheDirectory") && state && state->syncStage == ORVCSyncEngineSyncStagePushChangeData
            && !armed.exchange(true))
            fixture.service.dropAnswerOfNextRequest();
        // False throughout: the run itself is never interrupted, only an answer is lost.
        return false;
    });
    const SyncResult result = runSync(*device, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType});
    ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
    // The push went out three times: applied with its answer lost, refused as stale, sent again.
    const auto pushes = requestsTo(fixture.service, QStringLiteral("entities/entity"), "POST");
    ASSERT_EQ(pushes.size(), 3);
    for (const auto& push : pushes)
        EXPECT_EQ(QJsonDocument::fromJson(push.body).object().value(QStringLiteral("create")).toArray().size(), 1);
    EXPECT_EQ(requestsTo(fixture.service, QStringLiteral("entities/status"), "GET").size(), 2);
    // The device pulled its own entity back and nothing changed.
    const ORVCSyncEntityRef entity = device->model->entity(intTxType, QStringLiteral("T-1"));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("mine"));
    auto reader = fixture.makeDevice();
    ASSERT_TRUE(runSync(*reader, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());
    // Equal models show that the repeated create left neither a duplicate nor a gap on the
    // service.
    EXPECT_EQ(reader->model->modelXML(intTxType), device->model->modelXML(intTxType));
    fixture.tearDownService();
}

// ---------------------------------------------------------------------------------------------
// Two devices on one document: each row ends after A, B, A have synced.

struct TwoDeviceRow {
    const char* label;
    // Makes the local edits on both devices after they have synced to a common state; neither has
    // seen the other's edit yet.
    std::function<void(SyncDevice& a, SyncDevice& b)> edit;
    // Looks at A alone, because the two devices have already been compared with each other when it
    // is called.
    std::function<void(const SyncDevice& a)> check;
    qint64 bSyncType = ORVCSyncEngineSyncTypeNormal; // how B runs after the edits
    qint64 aFinalSyncType = ORVCSyncEngineSyncTypeNormal; // how A runs last
    // Null leaves the field unset, which is not the same as an empty collection.
    const char* startingLetters = nullptr; // the shared entity's ordered collection, if any
};

// Turns "abc" into the list "a", "b", "c", one string per character. The text must not be null,
// since the loop reads it at once.
QVariantList intLetters(const char* text)
{
    QVariantList list;
    for (const char* c = text; *c; ++c)
        list.append(QString(QLatin1Char(*c)));
    return list;
}

// Builds the shared starting entity: T-1 with the name "base" and the count 0. The rows' edits are
// measured against these values, so changing them changes which fields count as edited.
std::shared_ptr<synctest::Transaction> intLettered(const char* letters)
{
    auto transaction = namedTransaction(QStringLiteral("T-1"), QStringLiteral("base"), 0);
    if (letters)
        transaction->setDataValue(intLetters(letters), QStringLiteral("letters"));
    return transaction;
}

// Each row runs against a fresh service: both devices sync a common T-1, each edits it unseen by
// the other, then A, B and A sync again. The devices must end up equal before the row's own check
// is made.
TEST(SyncEngineTwoDevices, EditsMeetAsExpected)
{
    const TwoDeviceRow rows[] = {
        {"different fields of one entity",
         [](SyncDevice& a, SyncDevice& b) {
             // Against ("base", 0), A changes only the name and B only the count, so both edits
             // can survive: the result is ("from a", 2).
             a.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("from a"), 0));
             b.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("base"), 2));
         },
         [](const SyncDevice& a) {
             const ORVCSyncEntityRef entity = a.model->entity(intTxType, QStringLiteral("T-1"));
             ASSERT_TRUE(entity);
             EXPECT_EQ(entity->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("from a"));
             EXPECT_EQ(entity->dataValueForKey(QStringLiteral("count")).toLongLong(), 2);
         }},
        {"the same field",
         [](SyncDevice& a, SyncDevice& b) {
             a.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("from a"), 0));
             b.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("from b"), 0));
         },
         [](const SyncDevice& a) {
             // A synced first, and B's later run does not replace the value already on the
             // service.
             EXPECT_EQ(a.model->entity(intTxType, QStringLiteral("T-1"))->dataValueForKey(QStringLiteral("name")).toString(),
                       QStringLiteral("from a"));
         }},
        {"the same field, B resetting the service from its own",
         [](SyncDevice& a, SyncDevice& b) {
             a.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("from a"), 0));
             b.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("from b"), 0));
         },
         [](const SyncDevice& a) {
             // The opposite of the row above: the reset puts B's records in place of those A had
             // pushed.
             EXPECT_EQ(a.model->entity(intTxType, QStringLiteral("T-1"))->dataValueForKey(QStringLiteral("name")).toString(),
                       QStringLiteral("from b"));
         },
         // After B has reset the service, A's next normal run is refused with "a full refresh is
         // required", and the refresh it is asked for takes the service's records.
         ORVCSyncEngineSyncTypeResetServerFromLocal, ORVCSyncEngineSyncTypeResetLocalFromServer},
        {"an ordered collection changed on both sides",
         [](SyncDevice& a, SyncDevice& b) {
             // From "abc", A adds e at the end, while B drops b and adds d after c. The merged
             // "aced" has both additions and lacks b.
             a.model->putLocal(*intLettered("abce"));
             b.model->putLocal(*intLettered("acd"));
         },
         [](const SyncDevice& a) {
             // A's addition reached the service first; B's lands where B placed it.
             EXPECT_EQ(a.model->entity(intTxType, QStringLiteral("T-1"))->dataValueForKey(QStringLiteral("letters")).toList(),
                       intLetters("aced"));
         },
         ORVCSyncEngineSyncTypeNormal, ORVCSyncEngineSyncTypeNormal, "abc"},
        {"delete against edit",
         [](SyncDevice& a, SyncDevice& b) {
             a.model->deleteLocal(intTxType, QStringLiteral("T-1"));
             b.model->putLocal(*namedTransaction(QStringLiteral("T-1"), QStringLiteral("edited"), 0));
         },
         [](const SyncDevice& a) { EXPECT_TRUE(a.model->entityIDs(intTxType).isEmpty()); }},
        {"two new entities",
         [](SyncDevice& a, SyncDevice& b) {
             a.model->putLocal(*namedTransaction(QStringLiteral("N-A"), QStringLiteral("a"), 0));
             b.model->putLocal(*namedTransaction(QStringLiteral("N-B"), QStringLiteral("b"), 0));
         },
         [](const SyncDevice& a) {
             // The lists are compared in order, so the ids must come back exactly in this
             // sequence, with the untouched T-1 still there.
             EXPECT_EQ(a.model->entityIDs(intTxType), (QStringList{QStringLiteral("N-A"), QStringLiteral("N-B"), QStringLiteral("T-1")}));
         }},
    };
    for (const TwoDeviceRow& row : rows) {
        // Adds the row's label to failure messages, which would otherwise look alike for all rows.
        SCOPED_TRACE(row.label);
        SyncEngineFixture fixture;
        ASSERT_TRUE(fixture.setUpService());
        auto a = fixture.makeDevice();
        auto b = fixture.makeDevice();
        a->model->putLocal(*intLettered(row.startingLetters));
        // A goes first to push T-1, then B pulls it. Both then share a base, without which the
        // edits would not be changes to the same entity.
        ASSERT_TRUE(runSync(*a, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());
        ASSERT_TRUE(runSync(*b, ORVCSyncEngineSyncTypeNormal, fixture.session, {intTxType}).error.isNull());
        row.edit(*a, *b);
        // A pushes its edit, B meets it with its own, and A runs once more to collect what B sent.
        // Without the last run A would still lack B's part.
        const std::pair<SyncDevice*, qint64> runs[] = {
            {a.get(), ORVCSyncEngineSyncTypeNormal}, {b.get(), row.bSyncType}, {a.get(), row.aFinalSyncType}};
        for (const auto& [device, type] : runs) {
            const SyncResult result = runSync(*device, type, fixture.session, {intTxType});
            ASSERT_TRUE(result.error.isNull()) << result.error.debugDescription().toStdString();
        }
        EXPECT_EQ(intDifference(a->model->modelXML(intTxType), b->model->modelXML(intTxType)), "");
        // Checks the stored records besides the models, so a device whose model looks right over
        // differing records is caught as well.
        EXPECT_EQ(intDifference(a->model->recordXML(intTxType), b->model->recordXML(intTxType)), "");
        // An ASSERT failing inside the check leaves only that lambda, so the service is still
        // taken down afterwards.
        row.check(*a);
        fixture.tearDownService();
    }
}

} // namespace
