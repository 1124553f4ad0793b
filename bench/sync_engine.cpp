// The sync engine end to end against the fake sync service over loopback TLS.
//
// SyncEnginePushPull/N: the first push of N two-line transactions from a device to the service,
// then their download into an empty device (a type-1 run, as a device joining a document starts:
// a type-0 first run has no last sync date and would push every pulled entity back). The baseline makes the same bytes without engine or
// network (record XML, gzip, AES, Base64, the JSON of the push) and reads them back (JSON,
// Base64, AES, inflate, record XML). Target: within 3x, and a time per entity that stays flat
// from 2,000 to 20,000 entities.
//
// SyncEngineMerge: 5,000 incoming transactions, each with a stored base and a local change,
// processed with the three-way merge (sync type 0); the baseline processes the same records
// with merging off (type 1). Only the processing stage is timed. Target: within 2x.

#include "RatioReporter.h"

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "platform/UserDefaults.h"
#include "support/FakeSyncService.h"
#include "support/InMemorySyncDataSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <future>

namespace {

const QString syncEngineBenchUser = QStringLiteral("bench-user");

std::shared_ptr<ORVCSyncAccountingTransaction> syncEngineBenchTransaction(int i, const QString& title)
{
    auto transaction = std::make_shared<ORVCSyncAccountingTransaction>(QStringLiteral("TX-%1").arg(i, 6, 10, QLatin1Char('0')));
    transaction->setTitle(title);
    transaction->setDate(orv::Date::fromSecondsSince1970(1710504000 + i * 60));
    QVariantList lines;
    for (int side = 0; side < 2; ++side) {
        auto line = std::make_shared<ORVCSyncAccountingLineItem>();
        line->setIdentifier(QStringLiteral("line-%1-%2").arg(i).arg(side));
        line->setMemo(QStringLiteral("Line %1 of %2").arg(side).arg(i));
        line->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("A-%1").arg(side)));
        line->setAccountAmount(orv::Decimal::fromString(side == 0 ? QStringLiteral("-42.50") : QStringLiteral("42.50")));
        line->setSortIndex(side);
        lines.append(ORVCSyncValue::fromObject(line));
    }
    transaction->setLineItems(lines);
    return transaction;
}

struct SyncEngineBenchService {
    orvtest::FakeSyncService service;
    std::shared_ptr<ORVCSyncServiceSession> session;
    QByteArray keyData;

    SyncEngineBenchService()
    {
        ORVCSyncAccountingRecords::registerSyncEntityClasses();
        if (!service.start())
            qFatal("The fake sync service did not start");
        service.addUser(syncEngineBenchUser);
        session = std::make_shared<ORVCSyncServiceSession>(service.baseURL());
        session->setUserID(syncEngineBenchUser);
        keyData = ORVCSyncCipher().rawData();
    }
    QString newDocument()
    {
        ORVCSyncServiceDocumentInfo info;
        info.setName(QStringLiteral("Bench"));
        info.setKeyData(keyData);
        std::promise<QString> made;
        auto task = session->submitDocumentOfType(QStringLiteral("bench"), info, [&made](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
            made.set_value(document ? document->documentID() : QString());
        });
        task->resume();
        return made.get_future().get();
    }
};

SyncEngineBenchService& syncEngineBenchService()
{
    static SyncEngineBenchService service;
    return service;
}

struct SyncEngineBenchDevice {
    explicit SyncEngineBenchDevice(const QString& documentID)
        : cache(folder.filePath(QStringLiteral("cache"))), model(std::make_shared<orvtest::InMemorySyncDataSource>(cache)),
          engine(std::make_shared<ORVCSyncEngine>(QStringLiteral("bench"), documentID, cache))
    {
    }
    // Runs a sync; false when it failed.
    bool sync(qint64 type, const QStringList& types)
    {
        std::promise<bool> done;
        engine->performSync(type, types, token, syncEngineBenchService().session, lastSync, model,
                            [this, &done](const std::optional<orv::Date>& date, const std::optional<QByteArray>& newToken, const orv::Error& error) {
                                if (newToken && error.isNull()) {
                                    token = newToken;
                                    lastSync = date;
                                }
                                done.set_value(newToken && error.isNull());
                            });
        return done.get_future().get();
    }
    QTemporaryDir folder;
    QString cache;
    std::shared_ptr<orvtest::InMemorySyncDataSource> model;
    std::shared_ptr<ORVCSyncEngine> engine;
    std::optional<QByteArray> token;
    std::optional<orv::Date> lastSync;
};

QString syncEngineBenchType() { return ORVCSyncAccountingTransaction::staticSyncClass().typeName(); }

void SyncEnginePushPull(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString documentID = syncEngineBenchService().newDocument();
        SyncEngineBenchDevice writer(documentID);
        for (int i = 0; i < count; ++i)
            writer.model->putLocal(*syncEngineBenchTransaction(i, QStringLiteral("Rent")));
        SyncEngineBenchDevice reader(documentID);
        state.ResumeTiming();
        if (!writer.sync(ORVCSyncEngineSyncTypeNormal, {syncEngineBenchType()}) ||
            !reader.sync(ORVCSyncEngineSyncTypeResetLocalFromServer, {syncEngineBenchType()})) {
            state.SkipWithError("a sync failed");
            return;
        }
        if (reader.model->entityIDs(syncEngineBenchType()).size() != count) {
            state.SkipWithError("the download is incomplete");
            return;
        }
    }
    state.counters["per_entity"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SyncEnginePushPull_baseline(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<std::shared_ptr<ORVCSyncAccountingTransaction>> entities;
    for (int i = 0; i < count; ++i)
        entities.push_back(syncEngineBenchTransaction(i, QStringLiteral("Rent")));
    auto cipher = ORVCSyncCipher::cipherWithRawData(syncEngineBenchService().keyData);
    for (auto _ : state) {
        QList<ORVCSyncServiceEntityInfoRef> infos;
        for (const auto& entity : entities) {
            auto info = std::make_shared<ORVCSyncServiceEntityInfo>();
            info->setEntityID(entity->uniqueID());
            info->setEntityType(entity->entityTypeName());
            info->setEntityData(cipher->encrypt(entity->writeXMLDataPretty(false, true, nullptr)));
            infos.append(info);
        }
        const QByteArray json = orvcDataWithJSONSyncServiceObjects(infos).value_or(QByteArray());
        const QJsonArray read = QJsonDocument::fromJson(json).array();
        qsizetype decoded = 0;
        for (const QJsonValue value : read) {
            const QByteArray data = QByteArray::fromBase64(value[QStringLiteral("data")].toString().toLatin1());
            if (ORVCSyncEntity::syncEntityFromData(cipher->decrypt(data).value_or(QByteArray()), nullptr))
                ++decoded;
        }
        if (decoded != count) {
            state.SkipWithError("the baseline did not read back");
            return;
        }
    }
    state.counters["per_entity"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The processing stage of a device receiving 5,000 changed transactions it changed too.
void syncEngineMergeRun(benchmark::State& state, qint64 syncType)
{
    constexpr int count = 5000;
    for (auto _ : state) {
        const QString documentID = syncEngineBenchService().newDocument();
        SyncEngineBenchDevice writer(documentID);
        SyncEngineBenchDevice reader(documentID);
        for (int i = 0; i < count; ++i)
            writer.model->putLocal(*syncEngineBenchTransaction(i, QStringLiteral("Rent")));
        if (!writer.sync(ORVCSyncEngineSyncTypeNormal, {syncEngineBenchType()}) || !reader.sync(ORVCSyncEngineSyncTypeNormal, {syncEngineBenchType()}))
            return state.SkipWithError("set-up sync failed");
        for (int i = 0; i < count; ++i) {
            auto changed = syncEngineBenchTransaction(i, QStringLiteral("Rent"));
            changed->setNote(QStringLiteral("remote note"));
            writer.model->putLocal(*changed);
            auto local = syncEngineBenchTransaction(i, QStringLiteral("Rent and power"));
            reader.model->putLocal(*local);
        }
        if (!writer.sync(ORVCSyncEngineSyncTypeNormal, {syncEngineBenchType()}))
            return state.SkipWithError("set-up push failed");
        // Time from the first batch to the store of the push stage.
        QElapsedTimer timer;
        std::optional<qint64> elapsed;
        reader.model->setInterruption([&](const QString& point) {
            const ORVCSyncEngineStateRef run = reader.engine->state();
            if (point == QLatin1String("beginSyncChanges") && !timer.isValid())
                timer.start();
            if (point == QLatin1String("commitSyncCacheDirectory") && run && run->syncStage == ORVCSyncEngineSyncStagePushChangeData && !elapsed)
                elapsed = timer.nsecsElapsed();
            return false;
        });
        if (!reader.sync(syncType, {syncEngineBenchType()}) || !elapsed)
            return state.SkipWithError("the measured sync failed");
        state.SetIterationTime(double(*elapsed) / 1e9);
    }
}

void SyncEngineMerge(benchmark::State& state) { syncEngineMergeRun(state, ORVCSyncEngineSyncTypeNormal); }
void SyncEngineMerge_baseline(benchmark::State& state) { syncEngineMergeRun(state, ORVCSyncEngineSyncTypeResetLocalFromServer); }

// Real time: the engine's work runs on worker threads and the service's, not on the timing thread.
BENCHMARK(SyncEnginePushPull)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(SyncEnginePushPull_baseline)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(SyncEngineMerge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(SyncEngineMerge_baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    // The push and download pairs print their ratio lines; the merge its summary row.
    return orvbench::runWithRatios(argc, argv);
}
