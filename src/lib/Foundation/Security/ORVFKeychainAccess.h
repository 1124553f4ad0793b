#pragma once
// Passwords as generic-password items of the keychain, keyed by an account ("key") and a
// service name. Every password is kept twice: once without an access group (the user's own
// item) and once under the shared access group, when one is known. With no shared group both
// places name the same item. Account names never reach the log.
//
// A null QString stands for "none" in arguments and results.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Keychain.h"

#include <QString>

class ORV_FOUNDATION_EXPORT ORVFKeychainAccess {
public:
    ORVFKeychainAccess() = delete;

    static void setSharedAccessGroupName(const QString& name);
    static QString sharedAccessGroupName();

    static orv::KeychainQuery createGenericSearchQueryForKey(const QString& key, const QString& accessGroup, const QString& service);
    // A copy whose account, when present, reads "REDACTED".
    static orv::KeychainQuery redactSensitiveDataFromSearchQuery(const orv::KeychainQuery& query);
    // The item's data as UTF-8 text, or null; a failure other than "not found" is logged.
    static QString securityItemStringValueForQuery(const orv::KeychainQuery& query, orv::KeychainStatus* status = nullptr);

    // The password, first from the shared group, else from the item without a group (which
    // is then copied into the shared group).
    static QString findGenericPasswordForKey(const QString& key, const QString& service, orv::KeychainStatus* status = nullptr);
    // Updates (or, with `createIfNeeded`, adds) the item in one place.
    static bool updateGenericPassword(const QString& password, const QString& key, const QString& service, const QString& accessGroup,
                                      bool createIfNeeded, orv::KeychainStatus* status = nullptr);
    // Updates the item without a group and the one in the shared group; true when either worked.
    static bool updateGenericPassword(const QString& password, const QString& key, const QString& service, bool createIfNeeded,
                                      orv::KeychainStatus* status = nullptr);
    // Deletes the item in one place; a missing item counts as deleted.
    static bool deleteGenericPasswordForKey(const QString& key, const QString& service, const QString& accessGroup,
                                            orv::KeychainStatus* status = nullptr);
    // Deletes the item without a group and the one in the shared group; true when either worked.
    static bool deleteGenericPasswordForKey(const QString& key, const QString& service, orv::KeychainStatus* status = nullptr);
};
