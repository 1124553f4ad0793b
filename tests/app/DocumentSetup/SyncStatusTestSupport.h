#pragma once
// The sync status assistant of a bound document, through the settings command of its window,
// against the fake sync service on 127.0.0.1: a saved document bound to a server document with
// its password in the document's key store, the status screen once its fetch answered, and the
// document's own sign-in (a fake account service) for the synchronisations the document runs.
#include "SyncSetupTestSupport.h"

#include "DocumentSetup/Controllers/ORVSyncDocumentsSteps.h"
#include "DocumentSetup/Controllers/ORVSyncStatusSteps.h"
#include "DocumentSetup/Views/ORVSyncStatusViews.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/FakeServiceAccountServer.h"

#include <QLabel>
#include <QTcpServer>

namespace syncstatustest {

using namespace syncsetuptest;

inline const QString ServerPassword = QStringLiteral("secret1");

class SyncStatusTests : public SyncSetupTests {
protected:
    // A saved document bound to the server document (made on the fake under the session's token)
    // with the binding's stored name, and the server document's password in its key store.
    ORVDocument* openBound(const QString& serverName = QStringLiteral("Home"), const QString& storedName = QStringLiteral("Stored Home"),
                           const QString& fileName = QStringLiteral("Bound Books"), const QString& owner = ServiceToken)
    {
        serverID = service.addDocument(
            owner,
            {{QStringLiteral("name"), serverName}, {QStringLiteral("keyData"), QString::fromLatin1(keyData(ServerPassword).toBase64())}});
        document = openDocument(fileName, {QStringLiteral("Checking")});
        if (!document || !bind(*document, serverID, storedName))
            return nullptr;
        const auto store = document->authenticationController() ? document->authenticationController()->credentialStore() : nullptr;
        if (!store || !setSyncedDocumentPassword(*store, ServerPassword, serverID))
            return nullptr;
        return document;
    }
    // The binding's last successful synchronisation, as a run records it.
    static bool setLastSync(ORVDocument& document, const orv::Date& date)
    {
        const auto writer = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
        bool committed = false;
        writer->performBlockAndWait([&] {
            const auto extension = orvcSyncContextExtension(*writer);
            const auto synced = extension ? extension->syncedDocument() : nullptr;
            if (synced)
                synced->setLastSyncDate(date);
            committed = synced && writer->commitChanges();
        });
        return committed;
    }
    static QByteArray keyData(const QString& password) { return ORVCSyncCipher(ORVCSyncCipherTypeAES128, password).rawData(); }

    // The settings command's status assistant, its screen shown once the fetch answered.
    ORVSyncStatusStep* openStatus()
    {
        if (!startSetup(document))
            return nullptr;
        return waitForStatus();
    }
    ORVSyncStatusStep* waitForStatus()
    {
        apptest::processEventsUntil([this] {
            auto* step = current<ORVSyncStatusStep>();
            return step && !step->isRequesting() && title() == QStringLiteral("Cloud Sync Status");
        });
        auto* step = current<ORVSyncStatusStep>();
        return step && title() == QStringLiteral("Cloud Sync Status") ? step : nullptr;
    }
    QString shownName() const
    {
        auto* step = current<ORVSyncStatusStep>();
        return step && step->statusView() ? step->statusView()->nameField()->text() : QStringLiteral("<no status view>");
    }
    QString shownMessage() const
    {
        auto* step = current<ORVSyncStatusStep>();
        QLabel* line = step && step->statusView() ? step->statusView()->messageField() : nullptr;
        return line && line->isVisibleTo(assistant->window()) ? line->text() : QString();
    }
    bool syncNowEnabled() const
    {
        QPushButton* syncNow = button(QStringLiteral("Sync Now"));
        return syncNow && syncNow->isEnabled();
    }
    // The base URL of a port nothing listens on.
    static QString closedEndpoint()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return {};
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("https://127.0.0.1:%1/sync/").arg(port);
    }
    // The document signs in to a fake account service whose first token is a user of the sync
    // service: the synchronisations the document runs itself get that token.
    // The account service, before the document opens (its sign-in reads the address then).
    bool startAccounts()
    {
        if (!accounts.start())
            return false;
        login.login = QStringLiteral("pat");
        login.password = QStringLiteral("Sign-in 1");
        accounts.addAccount(login);
        shell.environment.userDefaults().setObject(accounts.url().toString(), ORVAuthServicesURLEndpointDefault);
        return true;
    }
    bool signInDocument()
    {
        const auto store =
            document && document->authenticationController() ? document->authenticationController()->credentialStore() : nullptr;
        return store && setAuthenticationPassword(*store, login.password, login.login);
    }
    void TearDown() override
    {
        SyncSetupTests::TearDown();
        shell.environment.userDefaults().removeObjectForKey(ORVAuthServicesURLEndpointDefault);
    }
    // The sync cache folder of the document's store (in its working copy when it has one), with
    // one file in it as a run leaves it.
    QString syncCacheFile() const
    {
        const auto store = document ? document->accountingContext()->dataStore() : nullptr;
        if (!store)
            return {};
        const QUrl package =
            store->usesWorkingDocument() && !store->workingDocumentURL().isEmpty() ? store->workingDocumentURL() : store->documentURL();
        return QDir(ORVCAccountingDataStore::dataURLForPackageAtURL(package).toLocalFile())
            .filePath(QStringLiteral("HostedSyncCache/state"));
    }
    bool makeSyncCache()
    {
        const QString path = syncCacheFile();
        if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("resumable") > 0;
    }
    bool hasSyncCache() const
    {
        const QString path = syncCacheFile();
        return !path.isEmpty() && QFileInfo::exists(path);
    }

    orvtest::FakeServiceAccountServer accounts;
    orvtest::FakeServiceAccountServer::Account login;
    QString serverID;
    ORVDocument* document = nullptr;
};

} // namespace syncstatustest
