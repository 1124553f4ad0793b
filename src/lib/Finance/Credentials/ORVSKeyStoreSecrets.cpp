#include "Finance/Credentials/ORVSKeyStoreSecrets.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"

#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace {

struct ORVSClearEntry {
    QString service;
    QString user;
    QByteArray context;
    QString password;
};

// Entries of the inner store that keep their password in the file.
QList<ORVSClearEntry> clearEntriesOf(const QVariantMap& contents)
{
    QList<ORVSClearEntry> found;
    const QVariantMap services = contents.value(QStringLiteral("passwords")).toMap();
    for (auto service = services.cbegin(); service != services.cend(); ++service) {
        for (const QVariant& value : service.value().toList()) {
            const QVariantMap entry = value.toMap();
            const QVariant password = entry.value(QStringLiteral("password"));
            if (!password.isValid() || !entry.contains(QStringLiteral("user")))
                continue;
            QByteArray context = entry.value(QStringLiteral("context")).toByteArray();
            if (context.isNull())
                context = ORVFEncryptedStoreNoContext;
            found.append({service.key(), entry.value(QStringLiteral("user")).toString(), context, password.toString()});
        }
    }
    return found;
}

} // namespace

int orvsMoveClearPasswordsToKeychain(ORVFEncryptedStore& store)
{
    int moved = 0;
    // Contents arrive and change on the key stores' queue: read them there, after what is pending.
    QVariantMap contents;
    ORVFEncryptedStore::sharedEventQueue().sync([&] { contents = store.store(); });
    for (const ORVSClearEntry& entry : clearEntriesOf(contents)) {
        // The keychain item is shared by every entry of the user and service (in other documents
        // too): when it exists, it is the password in use and the entry only takes the marker.
        const QString shared = ORVFKeychainAccess::findGenericPasswordForKey(entry.user, entry.service);
        orv::Error error;
        if (store.setPassword(shared.isNull() ? entry.password : shared, entry.user, entry.service, entry.context, true, &error))
            ++moved;
        else
            ORVFLog("A password of the service %1 stays in the key store file until the keychain takes it: %2",
                    QUrl(entry.service).adjusted(QUrl::RemoveUserInfo).toString(), error.debugDescription());
    }
    return moved;
}

QString orvsFirstUserForService(ORVFEncryptedStore& store, const QString& service, const QByteArray& context)
{
    const QStringList users = store.usersForPasswordService(service, context);
    return users.isEmpty() ? QString() : users.first();
}

void orvsRemoveOtherUsers(ORVFEncryptedStore& store, const QString& keptUser, const QString& service, const QByteArray& context)
{
    for (const QString& user : store.usersForPasswordService(service, context)) {
        if (user != keptUser)
            (void)store.setPassword(QString(), user, service, context, true);
    }
}
