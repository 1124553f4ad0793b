#include "DocumentSetup/Migration/ORVDocumentMigrateKeyStoreOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// One OFX-connected account of the new document as the catalogue lookup needs it.
struct KeyStoreOFXAccount {
    QString accountID;
    QString sourceID;
    qint64 accountKind = 0;
};

} // namespace

ORVDocumentMigrateKeyStoreOperation::ORVDocumentMigrateKeyStoreOperation(std::shared_ptr<ORVFEncryptedStore> sourceKeyStore,
                                                                         std::shared_ptr<ORVFEncryptedStore> destinationKeyStore,
                                                                         const QString& sourceCloudSyncDocumentID,
                                                                         const QStringList& ofxBankServiceInfoIDs)
    : ORVCAccountingOperation(QStringLiteral("ORVDocumentMigrateKeyStoreOperation")), m_sourceKeyStore(std::move(sourceKeyStore)),
      m_destinationKeyStore(std::move(destinationKeyStore)), m_sourceCloudSyncDocumentID(sourceCloudSyncDocumentID),
      m_ofxBankServiceInfoIDs(ofxBankServiceInfoIDs)
{
}

QVariant ORVDocumentMigrateKeyStoreOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                    orv::Error* error)
{
    if (!m_sourceKeyStore || !m_destinationKeyStore)
        return QVariant(true);
    if (context)
        copyOFXCredentials(*context);
    const bool stored = copyServiceAccountPasswords(error);
    copySyncedDocumentPassword();
    return QVariant(stored);
}

void ORVDocumentMigrateKeyStoreOperation::copyOFXCredentials(ORVCAccountingContext& context)
{
    QList<KeyStoreOFXAccount> accounts;
    context.performBlockAndWait([&] {
        const auto imports = importContextExtension(context);
        if (!imports)
            return;
        for (const QString& infoID : m_ofxBankServiceInfoIDs)
            if (const auto info = imports->importBankServiceInfoForID(infoID))
                accounts.append({info->accountingAccountId(), info->OFXSourceId(), info->OFXAccountKind().value_or(0)});
    });
    if (accounts.isEmpty())
        return;
    const std::shared_ptr<ORVSBankServicesController> controller =
        m_controller ? m_controller : ORVSBankServicesController::sharedBankServicesController();
    const auto catalogue =
        controller ? controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue) : nullptr;
    qsizetype skipped = 0;
    for (const KeyStoreOFXAccount& account : std::as_const(accounts)) {
        QUrl server;
        if (catalogue) {
            catalogue->managedObjectContext()->performAndWait([&] {
                const auto site = catalogue->fetchSiteForOFXSourceId(account.sourceID);
                if (!site)
                    return;
                orv::Error ignored;
                const auto connection = ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(site->siteId(), account.accountKind,
                                                                                                &ignored, controller.get());
                if (connection)
                    server = connection->url;
            });
        }
        const ORVCOFXUserCredentialsRef credentials =
            server.isEmpty() ? nullptr : credentialsForAccount(*m_sourceKeyStore, account.accountID, server);
        if (server.isEmpty())
            ++skipped;
        if (credentials)
            (void)setCredentials(*m_destinationKeyStore, *credentials, account.accountID, server);
    }
    if (skipped > 0)
        ORVFLog("The OFX server of %1 connected accounts could not be found; their sign-ons were not carried over.", skipped);
}

bool ORVDocumentMigrateKeyStoreOperation::copyServiceAccountPasswords(orv::Error* error)
{
    bool stored = true;
    const QStringList users = m_sourceKeyStore->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
    for (const QString& user : users) {
        const QString password = m_sourceKeyStore->passwordForUser(user, ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
        if (password.isNull())
            continue;
        if (!setAuthenticationPassword(*m_destinationKeyStore, password, user, error))
            stored = false;
    }
    return stored;
}

void ORVDocumentMigrateKeyStoreOperation::copySyncedDocumentPassword()
{
    if (m_sourceCloudSyncDocumentID.isEmpty())
        return;
    const QString password = syncedDocumentPasswordForID(*m_sourceKeyStore, m_sourceCloudSyncDocumentID);
    if (!password.isNull())
        (void)setSyncedDocumentPassword(*m_destinationKeyStore, password, m_sourceCloudSyncDocumentID);
}
