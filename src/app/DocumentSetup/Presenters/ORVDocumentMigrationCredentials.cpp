#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"

#include "DocumentSetup/Migration/ORVDocumentMigrateKeyStoreOperation.h"
#include "DocumentSetup/Migration/ORVDocumentMigrateKeychainItemsOperation.h"
#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace ORVDocumentMigrationCredentials {

QVariantMap migrationInfo(ORVMAssistantSession& session)
{
    return ORVDocumentSetupSessionData(session).migrationInfo();
}

QStringList ofxBankServiceInfoIDs(ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    QStringList ids;
    if (!context)
        return ids;
    context->performBlockAndWait([&] {
        const auto imports = importContextExtension(*context);
        if (!imports)
            return;
        for (const auto& info : imports->allActiveImportBankServiceAccountInfos())
            if (info->connectionType() == ORVCAccountingImportConnectionTypeOFX)
                ids.append(info->uniqueID());
    });
    return ids;
}

bool canMigrateCredentials(const QVariantMap& migrationInfo, bool hasOFXConnections)
{
    const bool hasDocumentID = migrationInfo.contains(version5DocumentIDKey);
    const std::shared_ptr<ORVFEncryptedStore> store = ORVTallora6MigratableSource::sourceEncryptedStore(migrationInfo);
    bool movable = store || hasDocumentID;
    if (store && !hasDocumentID) {
        const QString syncID = migrationInfo.value(ORVSourceCloudSyncDocumentIDKey).toString();
        movable = !store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext).isEmpty()
            || (!syncID.isEmpty() && !syncedDocumentPasswordForID(*store, syncID).isNull());
    }
    return hasOFXConnections || movable;
}

bool sessionCanMigrateCredentials(ORVMAssistantSession& session)
{
    return canMigrateCredentials(migrationInfo(session), !ofxBankServiceInfoIDs(session).isEmpty());
}

std::shared_ptr<orv::Operation> makeCredentialOperation(ORVMAssistantSession& session,
                                                        const std::shared_ptr<ORVFEncryptedStore>& destination)
{
    const QVariantMap info = migrationInfo(session);
    if (!destination)
        return nullptr;
    if (info.contains(version4KeychainKeysKey))
        return std::make_shared<ORVDocumentMigrateVersion4KeychainItemsOperation>(info.value(version4KeychainKeysKey).toMap(), destination);
    const QStringList ofxIDs = ofxBankServiceInfoIDs(session);
    if (const std::shared_ptr<ORVFEncryptedStore> source = ORVTallora6MigratableSource::sourceEncryptedStore(info))
        return std::make_shared<ORVDocumentMigrateKeyStoreOperation>(source, destination,
                                                                     info.value(ORVSourceCloudSyncDocumentIDKey).toString(), ofxIDs);
    return std::make_shared<ORVDocumentMigrateKeychainItemsOperation>(ofxIDs, info.value(version5DocumentIDKey).toString(), destination);
}

std::shared_ptr<orv::Operation> makeSessionCredentialOperation(ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    return makeCredentialOperation(session, document ? document->keyStore() : nullptr);
}

void closeSourceKeyStore(ORVMAssistantSession& session)
{
    QVariantMap info = migrationInfo(session);
    const std::shared_ptr<ORVFEncryptedStore> store = ORVTallora6MigratableSource::sourceEncryptedStore(info);
    if (!store)
        return;
    (void)ORVFEncryptedStore::closeStore(store, false);
    info.remove(ORVSourceEncryptedStoreKey);
    ORVDocumentSetupSessionData(session).setMigrationInfo(info);
}

} // namespace ORVDocumentMigrationCredentials
