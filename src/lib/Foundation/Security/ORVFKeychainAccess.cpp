#include "Foundation/Security/ORVFKeychainAccess.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QMutex>

namespace {

QMutex groupMutex;
// No process entitlements exist here, so the shared group starts unknown.
QString sharedGroup;

void handOut(orv::KeychainStatus* out, orv::KeychainStatus status)
{
    if (out)
        *out = status;
}

QString redactedText(const orv::KeychainQuery& query)
{
    return ORVFKeychainAccess::redactSensitiveDataFromSearchQuery(query).description();
}

} // namespace

void ORVFKeychainAccess::setSharedAccessGroupName(const QString& name)
{
    QMutexLocker locker(&groupMutex);
    sharedGroup = name;
}

QString ORVFKeychainAccess::sharedAccessGroupName()
{
    QMutexLocker locker(&groupMutex);
    return sharedGroup;
}

orv::KeychainQuery ORVFKeychainAccess::createGenericSearchQueryForKey(const QString& key, const QString& accessGroup,
                                                                      const QString& service)
{
    orv::KeychainQuery query;
    query.account = key;
    query.service = service;
    if (!accessGroup.isEmpty()) {
        query.accessGroup = accessGroup;
        query.useDataProtectionKeychain = true;
        query.synchronizable = true;
    }
    return query;
}

orv::KeychainQuery ORVFKeychainAccess::redactSensitiveDataFromSearchQuery(const orv::KeychainQuery& query)
{
    orv::KeychainQuery redacted = query;
    if (!redacted.account.isNull())
        redacted.account = QStringLiteral("REDACTED");
    return redacted;
}

QString ORVFKeychainAccess::securityItemStringValueForQuery(const orv::KeychainQuery& query, orv::KeychainStatus* status)
{
    QByteArray data;
    const orv::KeychainStatus result = orv::Keychain::defaultKeychain()->copyMatching(query, &data);
    handOut(status, result);
    if (result == orv::errSecItemNotFound)
        return {};
    if (result != orv::errSecSuccess) {
        ORVFLog("SecItemCopyMatching returned error: %1\nFor Query: %2", result, redactedText(query));
        return {};
    }
    return data.isNull() ? QString(QLatin1String("")) : QString::fromUtf8(data);
}

QString ORVFKeychainAccess::findGenericPasswordForKey(const QString& key, const QString& service, orv::KeychainStatus* status)
{
    if (key.isNull() || service.isNull())
        return {};
    const QString group = sharedAccessGroupName();

    orv::KeychainQuery groupQuery = createGenericSearchQueryForKey(key, group, service);
    groupQuery.returnData = true;
    const QString shared = securityItemStringValueForQuery(groupQuery, status);
    if (!shared.isNull())
        return shared;

    orv::KeychainQuery ownQuery = createGenericSearchQueryForKey(key, QString(), service);
    ownQuery.returnData = true;
    const QString own = securityItemStringValueForQuery(ownQuery, status);
    if (!own.isNull()) {
        orv::KeychainStatus copyStatus = orv::errSecSuccess;
        if (!updateGenericPassword(own, key, service, group, true, &copyStatus))
            ORVFLog("Failed to create item for keychain group: %1", copyStatus);
        handOut(status, copyStatus);
    }
    return own;
}

bool ORVFKeychainAccess::updateGenericPassword(const QString& password, const QString& key, const QString& service,
                                               const QString& accessGroup, bool createIfNeeded, orv::KeychainStatus* status)
{
    if (password.isNull() || key.isNull() || service.isNull())
        return false;
    const auto keychain = orv::Keychain::defaultKeychain();
    const orv::KeychainQuery query = createGenericSearchQueryForKey(key, accessGroup, service);
    const QByteArray data = password.toUtf8();

    orv::KeychainStatus result = keychain->copyMatching(query, nullptr);
    if (result == orv::errSecItemNotFound) {
        if (!createIfNeeded) {
            handOut(status, result);
            return false;
        }
        result = keychain->add(query, data);
        if (result != orv::errSecSuccess)
            ORVFLog("SecItemAdd returned error: %1\nFor Query: %2", result, redactedText(query));
    } else {
        result = keychain->update(query, data);
        if (result != orv::errSecSuccess)
            ORVFLog("SecItemUpdate returned error: %1\nFor Query: %2", result, redactedText(query));
    }
    handOut(status, result);
    return result == orv::errSecSuccess;
}

bool ORVFKeychainAccess::updateGenericPassword(const QString& password, const QString& key, const QString& service, bool createIfNeeded,
                                               orv::KeychainStatus* status)
{
    const bool own = updateGenericPassword(password, key, service, QString(), createIfNeeded, status);
    orv::KeychainStatus groupStatus = orv::errSecSuccess;
    const bool shared = updateGenericPassword(password, key, service, sharedAccessGroupName(), createIfNeeded, &groupStatus);
    if (groupStatus != orv::errSecSuccess)
        ORVFLog("Updating group item failed returned status error: %1", groupStatus);
    return own || shared;
}

bool ORVFKeychainAccess::deleteGenericPasswordForKey(const QString& key, const QString& service, const QString& accessGroup,
                                                     orv::KeychainStatus* status)
{
    if (key.isNull() || service.isNull())
        return false;
    const orv::KeychainQuery query = createGenericSearchQueryForKey(key, accessGroup, service);
    orv::KeychainStatus result = orv::Keychain::defaultKeychain()->remove(query);
    if (result == orv::errSecItemNotFound)
        result = orv::errSecSuccess;
    handOut(status, result);
    if (result != orv::errSecSuccess) {
        ORVFLog("SecItemDelete returned error: %1\nFor Query: %2", result, redactedText(query));
        return false;
    }
    return true;
}

bool ORVFKeychainAccess::deleteGenericPasswordForKey(const QString& key, const QString& service, orv::KeychainStatus* status)
{
    const bool own = deleteGenericPasswordForKey(key, service, QString(), status);
    const bool shared = deleteGenericPasswordForKey(key, service, sharedAccessGroupName(), status);
    return own || shared;
}
