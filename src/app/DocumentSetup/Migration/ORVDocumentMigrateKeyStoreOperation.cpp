/*
 * Copies sign-ons and passwords between two key stores in three independent steps: OFX
 * credentials, service-account passwords, then the synced document's password. A failure in one
 * step does not stop the next, and only the service-account step decides the answer. The stores
 * are held by shared ownership for the life of the operation.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrateKeyStoreOperation.h"

#include "DocumentSetup/Migration/ORVDocumentMigrationOFXServers.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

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
    // With either store missing there is nothing to copy, which counts as success.
    if (!m_sourceKeyStore || !m_destinationKeyStore)
        return QVariant(true);
    // Only the OFX step needs the accounting context; the other two work from the key stores
    // alone.
    if (context)
        copyOFXCredentials(*context);
    const bool stored = copyServiceAccountPasswords(error);
    copySyncedDocumentPassword();
    return QVariant(stored);
}

void ORVDocumentMigrateKeyStoreOperation::copyOFXCredentials(ORVCAccountingContext& context)
{
    const QList<ORVDocumentMigrationOFXAccount> accounts =
        ORVDocumentMigrationOFXServers::accountsForInfoIDs(context, m_ofxBankServiceInfoIDs);
    if (accounts.isEmpty())
        return;
    // One lookup serves all accounts, and it is made only once there is an account to look up.
    ORVDocumentMigrationOFXServerLookup lookup(m_controller);
    qsizetype skipped = 0;
    for (const ORVDocumentMigrationOFXAccount& account : accounts) {
        const QUrl server = lookup.serverURL(account);
        // Credentials are filed by account and server, so without a server there is no key to read
        // them with. The account is counted and the loop goes on.
        if (server.isEmpty()) {
            ++skipped;
            continue;
        }
        // An account without stored credentials is passed over and not counted as skipped. A
        // failed write here does not change the operation's answer.
        if (const ORVCOFXUserCredentialsRef credentials = credentialsForAccount(*m_sourceKeyStore, account.accountID, server))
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
        // A null password means none was found; an empty one is not null and is still copied.
        if (password.isNull())
            continue;
        // A failure is remembered but the remaining users are still tried. If the first of two
        // fails and the second is stored, the answer stays false.
        if (!setAuthenticationPassword(*m_destinationKeyStore, password, user, error))
            stored = false;
    }
    return stored;
}

void ORVDocumentMigrateKeyStoreOperation::copySyncedDocumentPassword()
{
    // An empty id means there is no synced document to look up.
    if (m_sourceCloudSyncDocumentID.isEmpty())
        return;
    // The same document id is the key in both stores, so the password is found again under it.
    const QString password = syncedDocumentPasswordForID(*m_sourceKeyStore, m_sourceCloudSyncDocumentID);
    if (!password.isNull())
        (void)setSyncedDocumentPassword(*m_destinationKeyStore, password, m_sourceCloudSyncDocumentID);
}
