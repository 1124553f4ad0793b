/*
 * Carries sign-on secrets from a source of keychain items into an ORVFEncryptedStore, with one
 * operation for each layout of the older items. Every secret takes the same path: work out the
 * name it was filed under, ask ORVDocumentMigrationKeychain for its text, and write it with a
 * store setter only if that text is not null. A null at any step ends that one secret and leaves
 * the others to go on, so the returned true says nothing about how much was copied. The item
 * source and the bank services controller have to be replaced through the base class's setters
 * before the operation runs.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrateKeychainItemsOperation.h"

#include "DocumentSetup/Migration/ORVDocumentMigrationKeychain.h"
#include "DocumentSetup/Migration/ORVDocumentMigrationOFXServers.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

// The item source is picked here, by the default of m_items, so a later setDefaultItems does not
// reach an operation that already exists; setKeychainItems does.
ORVDocumentMigrateKeychainOperationBase::ORVDocumentMigrateKeychainOperationBase(const QString& name,
                                                                                 std::shared_ptr<ORVFEncryptedStore> keyStore)
    : ORVCAccountingOperation(name), m_keyStore(std::move(keyStore))
{
}

ORVDocumentMigrateKeychainItemsOperation::ORVDocumentMigrateKeychainItemsOperation(const QStringList& bankServiceInfoIDs,
                                                                                   const QString& oldDocumentID,
                                                                                   std::shared_ptr<ORVFEncryptedStore> keyStore)
    : ORVDocumentMigrateKeychainOperationBase(QStringLiteral("ORVDocumentMigrateKeychainItemsOperation"), std::move(keyStore)),
      m_bankServiceInfoIDs(bankServiceInfoIDs), m_oldDocumentID(oldDocumentID)
{
}

QVariant
ORVDocumentMigrateKeychainItemsOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                orv::Error*)
{
    // Without a store there is nowhere to write, so no keychain search is made at all.
    if (!keyStore())
        return QVariant(true);
    // The context is needed only to find accounts and the synced document. The service-account
    // copy works from the old document id alone and therefore runs without one.
    if (context)
        copyOFXSignOns(*context);
    copyServiceAccountPassword();
    if (context)
        copySyncedDocumentPassword(*context);
    return QVariant(true);
}

void ORVDocumentMigrateKeychainItemsOperation::copyOFXSignOns(ORVCAccountingContext& context)
{
    const QList<ORVDocumentMigrationOFXAccount> accounts =
        ORVDocumentMigrationOFXServers::accountsForInfoIDs(context, m_bankServiceInfoIDs);
    if (accounts.isEmpty())
        return;
    ORVDocumentMigrationOFXServerLookup lookup(bankServicesController());
    // Accounts without a server are counted so that the log gets one line with the total instead
    // of one line per account.
    qsizetype withoutServer = 0;
    for (const ORVDocumentMigrationOFXAccount& account : accounts) {
        const QUrl server = lookup.serverURL(account);
        if (server.isEmpty()) {
            ++withoutServer;
            continue;
        }
        // The sign-on takes two reads, because the first item holds the user name rather than the
        // password. For account id "12345", the item filed under "12345" gives, say, "jane", and
        // the item of the same server filed under "jane" gives the password.
        const QString user = ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items(), server, account.accountID);
        if (user.isNull())
            continue;
        // An empty user name ends here too, since the search answers null for an empty name.
        const QString password = ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items(), server, user);
        // The new entry is filed under the account id and server, so the two old items become one.
        // The result is dropped so that a failed write does not keep the remaining accounts from
        // being copied.
        if (!password.isNull())
            (void)setCredentials(*keyStore(), ORVCOFXUserCredentials(user, password), account.accountID, server);
    }
    if (withoutServer > 0)
        ORVFLog("The OFX server of %1 connected accounts could not be found; their keychain sign-ons were not carried over.",
                withoutServer);
}

void ORVDocumentMigrateKeychainItemsOperation::copyServiceAccountPassword()
{
    if (m_oldDocumentID.isEmpty())
        return;
    // Same two reads as in copyOFXSignOns: the old document id leads to the user name, and the
    // user name leads to the password.
    const QString user =
        ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items(), ORVDocumentMigrationEarlierSignInURL, m_oldDocumentID);
    if (user.isNull())
        return;
    const QString password =
        ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items(), ORVDocumentMigrationEarlierSignInURL, user);
    if (password.isNull())
        return;
    orv::Error error;
    if (!setAuthenticationPassword(*keyStore(), password, user, &error))
        ORVFLog("Error moving auth keychain %1", error.debugDescription());
}

void ORVDocumentMigrateKeychainItemsOperation::copySyncedDocumentPassword(ORVCAccountingContext& context)
{
    QString documentID;
    // The synced document is reached inside the context's block, and only its id, a plain string,
    // is carried out. The id is captured by reference and read right after the call, so the call
    // has to wait for the block.
    context.performBlockAndWait([&] {
        const auto sync = orvcSyncContextExtension(context);
        const auto synced = sync ? sync->syncedDocument() : nullptr;
        if (synced)
            documentID = synced->documentID();
    });
    // The id stays empty when the context has no sync extension or no synced document, which is
    // the normal case for a document that was not synced.
    if (documentID.isEmpty())
        return;
    orv::Error error;
    // A null password ends the copy whether or not an error was set, so a failed read is not
    // logged here; the log line below covers the write alone.
    const QString password = ORVDocumentMigrationKeychain::getPasswordForUsernameAndServiceName(
        items(), documentID, ORVDocumentMigrationVersion5SyncServiceName, &error);
    if (password.isNull())
        return;
    if (!setSyncedDocumentPassword(*keyStore(), password, documentID, &error))
        ORVFLog("Error moving cloud sync doc password %1", error.debugDescription());
}

ORVDocumentMigrateVersion4KeychainItemsOperation::ORVDocumentMigrateVersion4KeychainItemsOperation(
    const QVariantMap& keychainKeys, std::shared_ptr<ORVFEncryptedStore> keyStore)
    : ORVDocumentMigrateKeychainOperationBase(QStringLiteral("ORVDocumentMigrateVersion4KeychainItemsOperation"), std::move(keyStore)),
      m_keychainKeys(keychainKeys)
{
}

QVariant ORVDocumentMigrateVersion4KeychainItemsOperation::performOperationWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*)
{
    if (!keyStore() || !context)
        return QVariant(true);
    // A missing key gives an empty map, so a document that listed no items passes through the loop
    // without a single search.
    const QVariantMap usernames = m_keychainKeys.value(ORVDocumentMigrationVersion4UsernameKeys).toMap();
    const QVariantMap itemAccounts = m_keychainKeys.value(ORVDocumentMigrationVersion4ItemKeys).toMap();
    ORVDocumentMigrationOFXServerLookup lookup(bankServicesController());
    for (auto entry = itemAccounts.cbegin(); entry != itemAccounts.cend(); ++entry) {
        // Both maps are keyed by the primary account id. It serves only to find the account and
        // its user name; the new entry is filed under the accountID of the account found.
        const auto account = ORVDocumentMigrationOFXServers::accountForPrimaryAccountID(*context, entry.key());
        if (!account)
            continue;
        const QUrl server = lookup.serverURL(*account);
        if (server.isEmpty())
            continue;
        const QString password = ORVDocumentMigrationKeychain::getPasswordFromKeychainItem(
            items(), ORVDocumentMigrationVersion4ItemDescription, ORVDocumentMigrationVersion4ItemKind, entry.value().toString());
        // The password decides whether anything is written. An account with no entry among the
        // user names is still stored, with an empty user name.
        if (!password.isNull())
            (void)setCredentials(*keyStore(), ORVCOFXUserCredentials(usernames.value(entry.key()).toString(), password), account->accountID,
                                 server);
    }
    return QVariant(true);
}
