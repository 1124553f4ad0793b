#pragma once
// Devices syncing one document of the fake sync service through the engine, for the engine's
// tests: each device has its own cache folder, in-memory model, engine, token and last sync date.

#include "../Support/SyncTestRecords.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "support/FakeSyncService.h"
#include "support/InMemorySyncDataSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace synctest {

inline const QString engineTestUser = QStringLiteral("engine-user");

struct SyncResult {
    std::optional<orv::Date> date;
    std::optional<QByteArray> token;
    orv::Error error;
};

struct SyncDevice {
    explicit SyncDevice(const QString& documentID)
        : cache(folder.filePath(QStringLiteral("HostedSyncCache"))), model(std::make_shared<orvtest::InMemorySyncDataSource>(cache)),
          engine(std::make_shared<ORVCSyncEngine>(QStringLiteral("test-document"), documentID, cache))
    {
    }
    QTemporaryDir folder;
    QString cache;
    std::shared_ptr<orvtest::InMemorySyncDataSource> model;
    std::shared_ptr<ORVCSyncEngine> engine;
    std::optional<QByteArray> token;
    std::optional<orv::Date> lastSync;
};

// Starts a run; the future gives its result.
inline std::future<SyncResult> startSync(SyncDevice& device, qint64 type, const std::shared_ptr<ORVCSyncServiceSession>& session,
                                         const QStringList& types)
{
    auto promise = std::make_shared<std::promise<SyncResult>>();
    auto called = std::make_shared<std::atomic<int>>(0);
    device.engine->performSync(
        type, types, device.token, session, device.lastSync, device.model,
        [promise, called](const std::optional<orv::Date>& date, const std::optional<QByteArray>& token, const orv::Error& error) {
            // The completion runs exactly once.
            if (called->fetch_add(1) == 0)
                promise->set_value({date, token, error});
            else
                ADD_FAILURE() << "completion called twice";
        });
    return promise->get_future();
}

// Runs a sync to its end; a successful one moves the device's token and date on.
inline SyncResult runSync(SyncDevice& device, qint64 type, const std::shared_ptr<ORVCSyncServiceSession>& session, const QStringList& types)
{
    SyncResult result = startSync(device, type, session, types).get();
    if (result.token && result.error.isNull()) {
        device.token = result.token;
        device.lastSync = result.date;
    }
    return result;
}

class SyncEngineFixture {
public:
    // Starts the service and makes one document whose key has no user password (or `password`).
    bool setUpService(const QString& password = QString())
    {
        registerClasses();
        if (!service.start())
            return false;
        service.addUser(engineTestUser);
        session = std::make_shared<ORVCSyncServiceSession>(service.baseURL());
        session->setUserID(engineTestUser);
        ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, password);
        ORVCSyncServiceDocumentInfo info;
        info.setName(QStringLiteral("Household"));
        info.setKeyData(cipher.rawData());
        std::promise<QString> made;
        auto task = session->submitDocumentOfType(QStringLiteral("test-document"), info,
                                                  [&made](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                                                      made.set_value(document ? document->documentID() : QString());
                                                  });
        if (!task)
            return false;
        task->resume();
        documentID = made.get_future().get();
        return !documentID.isEmpty();
    }
    void tearDownService()
    {
        if (session)
            session->invalidateSessionCancelingTasks(true);
    }
    std::unique_ptr<SyncDevice> makeDevice() { return std::make_unique<SyncDevice>(documentID); }

    orvtest::FakeSyncService service;
    std::shared_ptr<ORVCSyncServiceSession> session;
    QString documentID;
};

inline std::shared_ptr<Transaction> namedTransaction(const QString& id, const QString& name, qint64 count = 0)
{
    auto transaction = makeTransaction(id);
    transaction->setDataValue(name, QStringLiteral("name"));
    transaction->setCount(count);
    return transaction;
}

inline std::shared_ptr<Hooked> namedAccount(const QString& id, const QString& name)
{
    registerClasses();
    auto account = std::make_shared<Hooked>(id);
    account->setDataValue(name, QStringLiteral("name"));
    return account;
}

// Requests of the fake service whose path ends with `tail` and that have that method.
inline QList<orvtest::FakeRequest> requestsTo(const orvtest::FakeSyncService& service, const QString& tail, const QByteArray& method)
{
    QList<orvtest::FakeRequest> found;
    for (const orvtest::FakeRequest& request : service.requests())
        if (request.path.endsWith(tail) && request.method == method)
            found.append(request);
    return found;
}

} // namespace synctest
