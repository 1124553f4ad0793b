#pragma once
// orv::Keychain: where the system keeps passwords as generic-password items.
//
// An item is named by its account, its service and an access group (empty: the user's own
// item without a group). The data-protection and synchronizable marks of a query travel with
// it so that a backend can honour them; items are told apart by account, service and group.
// Results are the keychain's status codes, never exceptions.

#include "platform/ORVPlatformExport.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orv {

using KeychainStatus = qint32;

inline constexpr KeychainStatus errSecSuccess = 0;
inline constexpr KeychainStatus errSecParam = -50;
inline constexpr KeychainStatus errSecNotAvailable = -25291;
inline constexpr KeychainStatus errSecAuthFailed = -25293;
inline constexpr KeychainStatus errSecDuplicateItem = -25299;
inline constexpr KeychainStatus errSecItemNotFound = -25300;

// A search query for one generic-password item.
struct ORV_PLATFORM_EXPORT KeychainQuery {
    QString account;
    QString service;
    QString accessGroup; // empty: no group
    bool useDataProtectionKeychain = false;
    bool synchronizable = false;
    bool returnData = false; // the caller wants the item's data back

    // One line for logs, e.g. {class: genp, account: x, service: y}.
    QString description() const;
    bool operator==(const KeychainQuery&) const = default;
};

class ORV_PLATFORM_EXPORT Keychain {
public:
    virtual ~Keychain();

    // The data of the matching item into `data`: errSecSuccess or errSecItemNotFound (or a failure).
    virtual KeychainStatus copyMatching(const KeychainQuery& query, QByteArray* data) = 0;
    // A new item: errSecDuplicateItem when one matches already.
    virtual KeychainStatus add(const KeychainQuery& query, const QByteArray& data) = 0;
    // New data for the matching item: errSecItemNotFound when none matches.
    virtual KeychainStatus update(const KeychainQuery& query, const QByteArray& data) = 0;
    // Removes the matching item: errSecItemNotFound when none matches.
    virtual KeychainStatus remove(const KeychainQuery& query) = 0;

    // The keychain the process uses: the desktop's Secret Service unless one was set
    // (tests set an in-memory one). Thread-safe.
    static std::shared_ptr<Keychain> defaultKeychain();
    static void setDefaultKeychain(std::shared_ptr<Keychain> keychain);
};

} // namespace orv
