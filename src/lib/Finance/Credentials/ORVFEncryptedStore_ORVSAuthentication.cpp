/*
 * Reads, stores and removes the service account's password, treating the store as having one user
 * for this service. Reads first move clear passwords to the keychain, and writes first drop other
 * users, so that a later read finds a single one.
 */
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"

#include "Finance/Credentials/ORVSKeyStoreSecrets.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

bool getAuthenticationPassword(ORVFEncryptedStore& store, QString* password, QString* user)
{
    orvsMoveClearPasswordsToKeychain(store);
    const QStringList users = store.usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
    // With two users stored there is no telling which one is meant, so the answer is false, just
    // as with none.
    if (users.size() != 1)
        return false;
    const QString storedPassword = authenticationPasswordForUser(store, users.first());
    // Tests for null, not empty: a stored empty password still counts as a password.
    if (storedPassword.isNull())
        return false;
    if (password)
        *password = storedPassword;
    if (user)
        *user = users.first();
    return true;
}

QString authenticationPasswordForUser(ORVFEncryptedStore& store, const QString& user)
{
    if (user.isNull())
        return {};
    orvsMoveClearPasswordsToKeychain(store);
    return store.passwordForUser(user, ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
}

bool setAuthenticationPassword(ORVFEncryptedStore& store, const QString& password, const QString& user, orv::Error* error)
{
    if (user.isNull())
        return false;
    orvsRemoveOtherUsers(store, user, ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
    return store.setPassword(password, user, ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext, true, error);
}

void removeAuthenticationCredentials(ORVFEncryptedStore& store)
{
    const QString user = orvsFirstUserForService(store, ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
    // The null password removes this user, and the setter drops the service's other users before
    // that, so the whole service is cleared as far as the store allows.
    if (!user.isNull())
        (void)setAuthenticationPassword(store, QString(), user);
}
