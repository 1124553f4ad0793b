/*
 * Keeps sync passwords in the key store with the synced document's id in the place of the user
 * name, moving clear passwords to the keychain before a read.
 */
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"

#include "Finance/Credentials/ORVSKeyStoreSecrets.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

QString syncedDocumentPasswordForID(ORVFEncryptedStore& store, const QString& syncedDocumentID)
{
    if (syncedDocumentID.isNull())
        return {};
    orvsMoveClearPasswordsToKeychain(store);
    return store.passwordForUser(syncedDocumentID, ORVSSyncServiceName, ORVFEncryptedStoreNoContext);
}

bool setSyncedDocumentPassword(ORVFEncryptedStore& store, const QString& password, const QString& syncedDocumentID, orv::Error* error)
{
    if (syncedDocumentID.isNull())
        return false;
    // Other users are not removed here, because each one is another synced document with its own
    // password.
    return store.setPassword(password, syncedDocumentID, ORVSSyncServiceName, ORVFEncryptedStoreNoContext, true, error);
}
