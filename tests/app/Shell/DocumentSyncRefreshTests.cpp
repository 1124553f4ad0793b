// The document's cloud sync through the program's own operation factory: the refresh's sync runs
// the sync operation against the fake sync service on 127.0.0.1, with the document's password from
// its key store and the service-account token asked of the document. Without a signed-in service
// account the service's refusal ends the run: its error, with the run's sync type, reaches the
// document's cloud-sync status, and the temporary copy of the sync cache is gone.
#include "RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocumentStatus.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "platform/UserDefaults.h"
#include "support/FakeSyncService.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

const QString DocumentSyncRefreshTestsSynced = QStringLiteral("SYNCED-7");

class DocumentSyncRefreshTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")));
        orvRegisterApplicationDefaults(*defaults, false, {});
        defaults->setObject(service.baseURL().toString(), ORVSyncServicesURLEndpointDefault);
        environment = testEnvironment(presenter);
        environment.setUserDefaults(*defaults);
        caches = QDir(folder.path()).filePath(QStringLiteral("instance"));
        ORVSSyncOperation::setTemporaryCacheRoot(caches);
    }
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
    bool committed = false;
    context->performBlockAndWait([&] {
        (void)orvcSyncContextExtension(*context)->syncedDocumentWithID(DocumentSyncRefreshTestsSynced, true);
        committed = context->commitChanges(&error);
    });
    ASSERT_TRUE(committed) << error.debugDescription().toStdString();
    ASSERT_TRUE(document.keyStore());
    ASSERT_TRUE(setSyncedDocumentPassword(*document.keyStore(), QStringLiteral("stored"), DocumentSyncRefreshTestsSynced));

    const auto work = document.refresher().makeNewSyncOperationWithServerCheck(true);
    ASSERT_TRUE(work);
    const auto operation = std::dynamic_pointer_cast<ORVSSyncOperation>(work->operation());
    ASSERT_TRUE(operation) << "the program's factory makes the sync operation";
    EXPECT_EQ(operation->enqueuedSingleInstanceID(), DocumentSyncRefreshTestsSynced + QStringLiteral(":0"));
    EXPECT_EQ(operation->syncServiceURL(), service.baseURL());
    EXPECT_EQ(std::dynamic_pointer_cast<ORVSSyncOperation>(document.refresher().makeNewSyncOperationWithServerCheck(false)->operation())
                  ->enqueuedSingleInstanceID(),
              DocumentSyncRefreshTestsSynced + QStringLiteral(":1"));

    std::optional<std::pair<bool, orv::Error>> ended;
    document.refresher().refreshSync(true, nullptr, [&ended](bool succeeded, const orv::Error& runError) {
        ended = {succeeded, runError};
    });
    ASSERT_TRUE(processEventsUntil([&] { return ended.has_value(); }));
    EXPECT_FALSE(ended->first);
    const orv::Error& runError = ended->second;
    ASSERT_FALSE(runError.isNull());
    EXPECT_FALSE(orvfIsUserCanceledError(runError)) << runError.debugDescription().toStdString();
    EXPECT_EQ(runError.userInfo().value(kORVSSyncOperationSyncTypeUserInfoErrorKey), QVariant(qint64(0)));
    const auto recorded = document.documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->error().is(runError.domain(), runError.code())) << recorded->error().debugDescription().toStdString();
    EXPECT_TRUE(document.documentStatus()->statusErrorForDomain(ORVDocumentStatusDomain::serviceAccountSignIn))
        << "the token was asked of the document's sign-in";

    // The service was asked, without a token, for this document.
    const auto requests = service.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.first().path.contains(DocumentSyncRefreshTestsSynced)) << requests.first().path.toStdString();
    EXPECT_EQ(QDir(QDir(caches).filePath(QStringLiteral("SyncCache"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}
