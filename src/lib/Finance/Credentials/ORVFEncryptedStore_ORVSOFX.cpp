/*
 * Maps an account id and server URL to the key store's context and service name, and reads, writes
 * or removes OFX credentials under that address. The calls for one server refuse an incomplete
 * address before touching the store. Whole credentials go through the password functions, which
 * hold the rules for clear passwords and for replacing users.
 */
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"

#include "Finance/Credentials/ORVSKeyStoreSecrets.h"
#include "Foundation/Security/ORVFEncryptedStore.h"

#include <QVariantMap>

namespace {

bool ofxAddressIsComplete(const QString& accountID, const QUrl& url)
{
    return !accountID.isEmpty() && !url.isEmpty();
}

} // namespace

// The service name is the exact encoded string, so URLs that differ by a trailing slash name
// different entries. Changing this encoding would make entries stored under the former name
// unreachable.
QString orvsOFXServiceNameForURL(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

QByteArray orvsOFXContextForAccount(const QString& accountID)
{
    return accountID.toUtf8();
}

ORVCOFXUserCredentialsRef credentialsForAccount(ORVFEncryptedStore& store, const QString& accountID, const QUrl& url)
{
    if (!ofxAddressIsComplete(accountID, url))
        return nullptr;
    orvsMoveClearPasswordsToKeychain(store);
    const QString user = orvsFirstUserForService(store, orvsOFXServiceNameForURL(url), orvsOFXContextForAccount(accountID));
    if (user.isNull())
        return nullptr;
    // Only the first user is tried; when it has no password, the result is null even if another
    // user is stored.
    const QString password = OFXPasswordForUser(store, user, url, accountID);
    if (password.isNull())
        return nullptr;
    return std::make_shared<ORVCOFXUserCredentials>(user, password);
}

bool setCredentials(ORVFEncryptedStore& store, const ORVCOFXUserCredentials& credentials, const QString& accountID, const QUrl& url,
                    orv::Error* error)
{
    return setOFXPassword(store, credentials.userpass(), credentials.userid(), url, accountID, error);
}

void removeCredentialsForAccount(ORVFEncryptedStore& store, const QString& accountID, const QUrl& url)
{
    if (!ofxAddressIsComplete(accountID, url))
        return;
    const QString user = orvsFirstUserForService(store, orvsOFXServiceNameForURL(url), orvsOFXContextForAccount(accountID));
    // Passing a null password through the setter also drops the account's other users at this
    // server, not just the first one.
    if (!user.isNull())
        (void)setOFXPassword(store, QString(), user, url, accountID);
}

void removeAllCredentialsForAccount(ORVFEncryptedStore& store, const QString& accountID)
{
    // An empty id would give an empty context, which equals the context read from entries that
    // have none, and the loop below would remove those entries as well.
    if (accountID.isEmpty())
        return;
    const QByteArray context = orvsOFXContextForAccount(accountID);
    // Contents change on the key stores' queue: read them there, after what is pending.
    QVariantMap contents;
    ORVFEncryptedStore::sharedEventQueue().sync([&] { contents = store.store(); });
    const QVariantMap services = contents.value(QStringLiteral("passwords")).toMap();
    // Looking up users needs a service name, which is not known here, so all services are walked.
    // The walk runs over the local map, which stays unchanged while setPassword alters the store.
    for (auto service = services.cbegin(); service != services.cend(); ++service) {
        for (const QVariant& value : service.value().toList()) {
            const QVariantMap entry = value.toMap();
            // Both context and user must be present to address an entry: the context picks the
            // account, and the user is the name under which the password is removed.
            if (entry.value(QStringLiteral("context")).toByteArray() == context && entry.contains(QStringLiteral("user")))
                (void)store.setPassword(QString(), entry.value(QStringLiteral("user")).toString(), service.key(), context, true);
        }
    }
}

QString OFXPasswordForUser(ORVFEncryptedStore& store, const QString& userID, const QUrl& url, const QString& accountID)
{
    if (userID.isNull() || !ofxAddressIsComplete(accountID, url))
        return {};
    orvsMoveClearPasswordsToKeychain(store);
    return store.passwordForUser(userID, orvsOFXServiceNameForURL(url), orvsOFXContextForAccount(accountID));
}

bool setOFXPassword(ORVFEncryptedStore& store, const QString& password, const QString& userID, const QUrl& url, const QString& accountID,
                    orv::Error* error)
{
    if (userID.isNull() || !ofxAddressIsComplete(accountID, url))
        return false;
    const QString service = orvsOFXServiceNameForURL(url);
    const QByteArray context = orvsOFXContextForAccount(accountID);
    // Clearing the other users keeps the account at one user id per server. credentialsForAccount
    // relies on this, as it takes the first user it finds.
    orvsRemoveOtherUsers(store, userID, service, context);
    return store.setPassword(password, userID, service, context, true, error);
}
