/*
 * Builds the log line of a keychain query and holds the keychain shared by the process, made on
 * first use under a mutex.
 */
#include "platform/Keychain.h"

#include "platform/SecretServiceKeychain.h"

#include <QMutex>
#include <QStringList>

namespace orv {

namespace {

QMutex defaultMutex;
std::shared_ptr<Keychain> defaultInstance;

} // namespace

Keychain::~Keychain() = default;

QString KeychainQuery::description() const
{
    QStringList parts{QStringLiteral("class: genp")};
    // Null and empty differ here: an account that is empty but not null is still printed, as
    // "account: ".
    if (!account.isNull())
        parts << QStringLiteral("account: %1").arg(account);
    parts << QStringLiteral("service: %1").arg(service);
    if (!accessGroup.isEmpty())
        parts << QStringLiteral("accessGroup: %1").arg(accessGroup);
    if (useDataProtectionKeychain)
        parts << QStringLiteral("useDataProtectionKeychain: 1");
    if (synchronizable)
        parts << QStringLiteral("synchronizable: 1");
    if (returnData)
        parts << QStringLiteral("returnData: 1");
    return QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")));
}

std::shared_ptr<Keychain> Keychain::defaultKeychain()
{
    QMutexLocker locker(&defaultMutex);
    if (!defaultInstance)
        defaultInstance = std::make_shared<SecretServiceKeychain>();
    return defaultInstance;
}

void Keychain::setDefaultKeychain(std::shared_ptr<Keychain> keychain)
{
    QMutexLocker locker(&defaultMutex);
    // Callers that already got the former keychain keep it through their own shared pointer.
    // Setting null makes the next defaultKeychain call create a SecretServiceKeychain again.
    defaultInstance = std::move(keychain);
}

} // namespace orv
