// The document's cloud sync through the program's own operation factory: the refresh's sync runs
// the sync operation against the fake sync service on 127.0.0.1, with the document's password from
// its key store and the service-account token asked of the document. Without a signed-in service
// account the service's refusal ends the run: its error, with the run's sync type, reaches the
// document's cloud-sync status, and the temporary copy of the sync cache is gone. Signed in
// through the fake account service, a sync that meets server records no key deciphers succeeds
// with the rest and keeps the warning about them as the cloud-sync status.
#include "RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Public/ORVSyncSetAsideWarning.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "platform/UserDefaults.h"
#include "support/FakeServiceAccountServer.h"
#include "support/FakeSyncService.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

const QString DocumentSyncRefreshTestsSynced = QStringLiteral("SYNCED-7");

// Each test gets its own settings file, cache folder and fake sync service. The order of the
// members matters: the temporary folder comes first and is destroyed last, after the settings kept
// in it, and the presenter precedes the harness that is built with it.
class DocumentSyncRefreshTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service has to be running before its base URL is written into the settings as the
        // sync endpoint; the documents of the tests reach it through the environment that carries
        // these settings.
        ASSERT_TRUE(service.start());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")));
        orvRegisterApplicationDefaults(*defaults, false, {});
        defaults->setObject(service.baseURL().toString(), ORVSyncServicesURLEndpointDefault);
        environment = testEnvironment(presenter);
        environment.setUserDefaults(*defaults);
        caches = QDir(folder.path()).filePath(QStringLiteral("instance"));
        ORVSSyncOperation::setTemporaryCacheRoot(caches);
    }
    // The cache root is a static setting and outlives the fixture, so it is set back here, before
    // the temporary folder it points into is removed.
    void TearDown() override { ORVSSyncOperation::setTemporaryCacheRoot(QString()); }

    QTemporaryDir folder;
    QString caches;
    orvtest::FakeSyncService service;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::shared_ptr<refreshtest::CredentialsPresenter> presenter = std::make_shared<refreshtest::CredentialsPresenter>();
    AppHarness shell{presenter};
    ORVApplicationEnvironment environment;
    refreshtest::Keychain keychain;
};

} // namespace

TEST_F(DocumentSyncRefreshTests, TheRefreshsSyncRunsTheSyncOperationAndRecordsTheServicesRefusal)
{
    ORVDocument document;
    document.setEnvironment(environment);
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    const auto context = document.accountingContext();
    // The result is carried out of the lambda and asserted afterwards, because an ASSERT inside
    // would leave the lambda alone and let the test run on with a document that isn't marked as
    // synced.
    bool committed = false;
    context->performBlockAndWait([&] {
        (void)orvcSyncContextExtension(*context)->syncedDocumentWithID(DocumentSyncRefreshTestsSynced, true);
        committed = context->commitChanges(&error);
    });
    ASSERT_TRUE(committed) << error.debugDescription().toStdString();
    ASSERT_TRUE(document.keyStore());
    // Stored under the same ID as the synced document above; with another ID the sync would find
    // no password for it.
    ASSERT_TRUE(setSyncedDocumentPassword(*document.keyStore(), QStringLiteral("stored"), DocumentSyncRefreshTestsSynced));

    const auto work = document.refresher().makeNewSyncOperationWithServerCheck(true);
    ASSERT_TRUE(work);
    const auto operation = std::dynamic_pointer_cast<ORVSSyncOperation>(work->operation());
    // The cast gives null when the factory made another kind of operation, so this check also
    // guards the calls below.
    ASSERT_TRUE(operation) << "the program's factory makes the sync operation";
    // The instance ID is the document's ID and a number for the kind of sync: with the server
    // check it ends in ":0", without it in ":1". The two kinds therefore don't count as the same
    // instance. Both operations are just inspected here; the run below makes its own.
    EXPECT_EQ(operation->enqueuedSingleInstanceID(), DocumentSyncRefreshTestsSynced + QStringLiteral(":0"));
    EXPECT_EQ(operation->syncServiceURL(), service.baseURL());
    EXPECT_EQ(std::dynamic_pointer_cast<ORVSSyncOperation>(document.refresher().makeNewSyncOperationWithServerCheck(false)->operation())
                  ->enqueuedSingleInstanceID(),
              DocumentSyncRefreshTestsSynced + QStringLiteral(":1"));

    // Empty until the completion is called, which lets the wait tell "not finished" from "finished
    // with a failure".
    std::optional<std::pair<bool, orv::Error>> ended;
    document.refresher().refreshSync(true, nullptr, [&ended](bool succeeded, const orv::Error& runError) {
        ended = {succeeded, runError};
    });
    ASSERT_TRUE(processEventsUntil([&] { return ended.has_value(); }));
    EXPECT_FALSE(ended->first);
    const orv::Error& runError = ended->second;
    ASSERT_FALSE(runError.isNull());
    EXPECT_FALSE(orvfIsUserCanceledError(runError)) << runError.debugDescription().toStdString();
    // The refresh below was asked for with the server check, so its error carries type 0, matching
    // the ":0" seen above.
    EXPECT_EQ(runError.userInfo().value(kORVSSyncOperationSyncTypeUserInfoErrorKey), QVariant(qint64(0)));
    const auto recorded = document.documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
    ASSERT_TRUE(recorded);
    // Compared with the error the run handed over, not with a fixed code, so the check is that the
    // status records this very failure.
    EXPECT_TRUE(recorded->error().is(runError.domain(), runError.code())) << recorded->error().debugDescription().toStdString();
    EXPECT_TRUE(document.documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::serviceAccountSignIn))
        << "the token was asked of the document's sign-in";

    // The service was asked, without a token, for this document.
    const auto requests = service.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.first().path.contains(DocumentSyncRefreshTestsSynced)) << requests.first().path.toStdString();
    // Hidden entries are listed as well, so a leftover whose name starts with a dot would be
    // noticed. A folder that doesn't exist lists as empty, too.
    EXPECT_EQ(QDir(QDir(caches).filePath(QStringLiteral("SyncCache"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(DocumentSyncRefreshTests, ASyncThatLeavesUnreadableServerRecordsOutKeepsTheWarningAsTheStatus)
{
    // The document's sign-in is the fake account service's; its first token is the sync service's user.
    orvtest::FakeServiceAccountServer accounts;
    ASSERT_TRUE(accounts.start());
    orvtest::FakeServiceAccountServer::Account login;
    login.login = QStringLiteral("pat");
    login.password = QStringLiteral("Sign-in 1");
    accounts.addAccount(login);
    // Written before the document is made, and after start(), when the server's address is known.
    // The environment already refers to these settings from SetUp.
    defaults->setObject(accounts.url().toString(), ORVAuthServicesURLEndpointDefault);
    // Has to equal the first token the fake account service hands out; otherwise the sync service
    // would not know the caller as the owner of the document added below.
    const QString token = QStringLiteral("token-1");
    service.addUser(token);
    const QString password = QStringLiteral("stored");
    // The key data is made from the same password that goes into the document's key store further
    // down. If the two differed, the document could not use the server's key, and the test would
    // no longer be about two broken records.
    const QString serverID = service.addDocument(
        token,
        {{QStringLiteral("name"), QStringLiteral("Background")},
         {QStringLiteral("keyData"), QString::fromLatin1(ORVCSyncCipher(ORVCSyncCipherTypeAES128, password).rawData().toBase64())}});
    // Two records on the server that no key deciphers, as a damaged client might have left them.
    service.putEntity(token, serverID, ORVCSyncAccountingAccount::EntityTypeName, QStringLiteral("A-broken-1"), QByteArray(48, '\x5c'));
    // The lengths 48 and 64 are multiples of the 16 byte AES block, so length alone doesn't give
    // these records away; they have to fail when they are deciphered.
    service.putEntity(token, serverID, ORVCSyncAccountingAccount::EntityTypeName, QStringLiteral("A-broken-2"), QByteArray(64, '\x3a'));

    ORVDocument document;
    document.setEnvironment(environment);
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    const auto context = document.accountingContext();
    bool committed = false;
    context->performBlockAndWait([&] {
        (void)orvcSyncContextExtension(*context)->syncedDocumentWithID(serverID, true);
        committed = context->commitChanges(&error);
    });
    ASSERT_TRUE(committed) << error.debugDescription().toStdString();
    ASSERT_TRUE(document.keyStore());
    // Two separate secrets are needed: this one opens the synced data and is filed under the
    // document's ID, the next one signs in to the account service and is filed under the login.
    ASSERT_TRUE(setSyncedDocumentPassword(*document.keyStore(), password, serverID));
    ASSERT_TRUE(setAuthenticationPassword(*document.keyStore(), login.password, login.login));

    std::optional<std::pair<bool, orv::Error>> ended;
    document.refresher().refreshSync(true, nullptr, [&ended](bool succeeded, const orv::Error& runError) {
        ended = {succeeded, runError};
    });
    ASSERT_TRUE(processEventsUntil([&] { return ended.has_value(); }));
    // The run counts as a success although records were left out; the status checked below is
    // where the warning remains.
    EXPECT_TRUE(ended->first) << ended->second.debugDescription().toStdString();
    EXPECT_FALSE(accounts.requests(QStringLiteral("sessions")).isEmpty()) << "the token came from the document's sign-in";
    const auto recorded = document.documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->error().is(ORVSyncSetAsideWarning::errorDomain, ORVSyncSetAsideWarning::errorCode))
        << recorded->error().debugDescription().toStdString();
    // The 2 is the number of broken records put on the server above, so adding one there changes
    // this text.
    EXPECT_EQ(recorded->error().localizedDescription(), QStringLiteral("2 items from the server could not be read and were left out."));
    // More than one request shows that the sync went on past its first call to the service.
    EXPECT_GT(service.requests().size(), 1);
}
