#pragma once
// The desktop's keychain: items of the Secret Service (through libsecret) in the default
// collection, one per account, service and access group. Calls block until the service
// answers; a missing or locked service gives a status, never a hang of the caller's loop.

#include "platform/Keychain.h"
#include "platform/ORVPlatformExport.h"

namespace orv {

class ORV_PLATFORM_TESTS_EXPORT SecretServiceKeychain : public Keychain {
public:
    KeychainStatus copyMatching(const KeychainQuery& query, QByteArray* data) override;
    KeychainStatus add(const KeychainQuery& query, const QByteArray& data) override;
    KeychainStatus update(const KeychainQuery& query, const QByteArray& data) override;
    KeychainStatus remove(const KeychainQuery& query) override;

private:
    KeychainStatus store(const KeychainQuery& query, const QByteArray& data);
};

} // namespace orv
