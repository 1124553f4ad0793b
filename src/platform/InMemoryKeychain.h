#pragma once
// A keychain held in memory only, for tests and for runs without a desktop keychain.
// Thread-safe. It can be told to fail every call with a given status.

#include "platform/Keychain.h"
#include "platform/ORVPlatformExport.h"

#include <QMap>
#include <QMutex>

#include <tuple>

namespace orv {

class ORV_PLATFORM_TESTS_EXPORT InMemoryKeychain : public Keychain {
public:
    KeychainStatus copyMatching(const KeychainQuery& query, QByteArray* data) override;
    KeychainStatus add(const KeychainQuery& query, const QByteArray& data) override;
    KeychainStatus update(const KeychainQuery& query, const QByteArray& data) override;
    KeychainStatus remove(const KeychainQuery& query) override;

    // Every later call answers this status without touching the items; errSecSuccess ends it.
    void setFailureStatus(KeychainStatus status);
    // How many items are held, for checks that nothing was added.
    int itemCount() const;

private:
    using ItemKey = std::tuple<QString, QString, QString>; // account, service, access group
    static ItemKey keyFor(const KeychainQuery& query);

    mutable QMutex m_mutex;
    QMap<ItemKey, QByteArray> m_items;
    KeychainStatus m_failureStatus = errSecSuccess;
};

} // namespace orv
