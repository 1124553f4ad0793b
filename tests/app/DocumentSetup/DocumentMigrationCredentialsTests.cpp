// Whether the credentials of an upgraded document are to be moved, from the upgrade's information
// (an older key store with or without a service-account user and a synced document's password,
// an older document id) and whether the new document has OFX connections.
#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"

#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"

#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/InMemoryKeychain.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DocumentMigrationCredentialsTests, TheInformationAndTheOFXConnectionsDecideWhetherCredentialsAreMoved)
{
    const auto keychain = std::make_shared<orv::InMemoryKeychain>();
    orv::Keychain::setDefaultKeychain(keychain);
    ORVFKeychainAccess::setSharedAccessGroupName(QString());
    struct Case {
        const char* name;
        bool store;
        bool storeUser;
        QString syncID;
        bool syncPassword;
        bool documentID;
        bool ofx;
        bool expected;
    };
    const QList<Case> cases{
        {"no information, no OFX", false, false, {}, false, false, false, false},
        {"no information, an OFX connection", false, false, {}, false, false, true, true},
        {"a store without user or sync password, an OFX connection", true, false, {}, false, false, true, true},
        {"a store without user or sync password, no OFX", true, false, {}, false, false, false, false},
        {"a store with a service-account user, no OFX", true, true, {}, false, false, false, true},
        {"a store with the sync id and its password, no OFX", true, false, QStringLiteral("doc-1"), true, false, false, true},
        {"a store with the sync id but no password, no OFX", true, false, QStringLiteral("doc-1"), false, false, false, false},
        {"an older document id, no OFX", false, false, {}, false, true, false, true},
        {"an older document id beside an empty store", true, false, {}, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        QVariantMap info;
        std::shared_ptr<ORVFEncryptedStore> store;
        if (c.store) {
            store = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Keys"))),
                                                               QStringLiteral("store-password"));
            ASSERT_TRUE(store);
            if (c.storeUser) {
                ASSERT_TRUE(setAuthenticationPassword(*store, QStringLiteral("secret"), QStringLiteral("me@example.com")));
            }
            if (c.syncPassword) {
                ASSERT_TRUE(setSyncedDocumentPassword(*store, QStringLiteral("sync-secret"), c.syncID));
            }
            info.insert(ORVSourceEncryptedStoreKey, QVariant::fromValue(store));
        }
        if (!c.syncID.isEmpty())
            info.insert(ORVSourceCloudSyncDocumentIDKey, c.syncID);
        if (c.documentID)
            info.insert(ORVDocumentMigrationCredentials::version5DocumentIDKey, QStringLiteral("older-document"));
        EXPECT_EQ(ORVDocumentMigrationCredentials::canMigrateCredentials(info, c.ofx), c.expected);
        if (store)
            (void)ORVFEncryptedStore::closeStore(store, false);
    }
    orv::Keychain::setDefaultKeychain(nullptr);
}

} // namespace
