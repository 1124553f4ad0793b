#pragma once
// The searches of the earlier versions' keychain items that the upgrade's credential copies
// make, and the reading of a found item's secret. Secrets are read whole, whatever their length,
// and never logged; the log names a failure's status only.
#include "DocumentSetup/Migration/ORVDocumentMigrationKeychainItems.h"

#include "platform/Error.h"

#include <QUrl>

// The error domain of the reading by account and service.
inline const QString ORVDocumentMigrationKeychainErrorDomain = QStringLiteral("ORVDocumentMigrationKeychainErrorDomain");
// No account or no service was given.
inline constexpr qint64 ORVDocumentMigrationKeychainMissingNameError = -2000;
// The item was found but its secret could not be had.
inline constexpr qint64 ORVDocumentMigrationKeychainNoSecretError = -1999;

class ORVDocumentMigrationKeychain {
public:
    ORVDocumentMigrationKeychain() = delete;

    // The secret of a found item as text (up to a terminating zero byte, when there is one);
    // null when the item is gone, cannot be read or keeps no secret.
    static QString getPasswordFromSecKeychainItemRef(ORVDocumentMigrationKeychainItems& items, ORVDocumentMigrationKeychainItemRef item);

    // The internet-password item of the URL's host and path for the user name.
    static ORVDocumentMigrationKeychainQuery searchQueryForInternetItemForURL(const QUrl& url, const QString& username);
    // Its secret, or null; only with a URL and a non-empty user name.
    static QString getPasswordFromInternetPasswordItem(ORVDocumentMigrationKeychainItems& items, const QUrl& url, const QString& username);

    // The generic-password item of that description and label (the item's kind) for the user name.
    static ORVDocumentMigrationKeychainQuery searchQueryForItem(const QString& itemDescription, const QString& itemKind,
                                                                const QString& username);
    static QString getPasswordFromKeychainItem(ORVDocumentMigrationKeychainItems& items, const QString& itemDescription,
                                               const QString& itemKind, const QString& username);

    // The secret of the generic-password item of the account and service. Null without error
    // when there is no such item; with an error of this class's domain when no account or
    // service is given (-2000), when the keychain fails (its status), or when the item's
    // secret cannot be had (-1999). The error is cleared first.
    static QString getPasswordForUsernameAndServiceName(ORVDocumentMigrationKeychainItems& items, const QString& account,
                                                        const QString& service, orv::Error* error);
};
