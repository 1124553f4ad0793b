/*
 * Builds keychain queries and turns what they find into text, without keeping any state of its
 * own. Internet items and described generic items are read in two steps: a search yields a
 * reference, then the content behind it is read. Items named by account and service are read by
 * searching twice with the same query, first for existence and then for the data. Callers test the
 * result with isNull, because a null string means that nothing could be read.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrationKeychain.h"

#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

// Cuts at the first zero byte, so the bytes "abc", zero, "xyz" give "abc"; without a zero byte the
// whole array is decoded as UTF-8.
QString migrationKeychainSecretText(const QByteArray& secret)
{
    const qsizetype end = secret.indexOf('\0');
    return QString::fromUtf8(end < 0 ? secret : secret.left(end));
}

// Puts this class's own codes and plain keychain statuses into one domain, so a caller tells them
// apart by the code alone.
orv::Error migrationKeychainError(qint64 code)
{
    return orv::Error(ORVDocumentMigrationKeychainErrorDomain, code);
}

} // namespace

QString ORVDocumentMigrationKeychain::getPasswordFromSecKeychainItemRef(ORVDocumentMigrationKeychainItems& items,
                                                                        ORVDocumentMigrationKeychainItemRef item)
{
    std::optional<QByteArray> secret;
    const orv::KeychainStatus status = items.copyContent(item, &secret);
    if (status != orv::errSecSuccess) {
        // A missing item is an ordinary outcome and stays out of the log; any other status, such
        // as that of a locked item, is logged by its number.
        if (status != orv::errSecItemNotFound)
            ORVFLog("An item of the earlier versions' keychain could not be read (status %1).", status);
        return {};
    }
    // Success without a secret means that the item exists but keeps none.
    if (!secret)
        return {};
    return migrationKeychainSecretText(*secret);
}

ORVDocumentMigrationKeychainQuery ORVDocumentMigrationKeychain::searchQueryForInternetItemForURL(const QUrl& url, const QString& username)
{
    ORVDocumentMigrationKeychainQuery query;
    query.itemClass = ORVDocumentMigrationKeychainItemClass::InternetPassword;
    query.returning = ORVDocumentMigrationKeychainReturn::Reference;
    // Only host and path are compared; scheme and port play no part. Both are set even when empty,
    // so a URL without a path matches only items whose path is empty, not items with any path.
    query.server = url.host();
    query.path = url.path();
    query.account = username;
    return query;
}

QString ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(ORVDocumentMigrationKeychainItems& items, const QUrl& url,
                                                                          const QString& username)
{
    // Checked before the query is built, because an empty name would be searched for as a literal
    // empty account.
    if (url.isEmpty() || username.isEmpty())
        return {};
    ORVDocumentMigrationKeychainItemRef item = 0;
    const orv::KeychainStatus status = items.copyMatching(searchQueryForInternetItemForURL(url, username), &item, nullptr);
    if (status != orv::errSecSuccess) {
        if (status != orv::errSecItemNotFound)
            ORVFLog("A search of the earlier versions' keychain answered status %1.", status);
        return {};
    }
    return getPasswordFromSecKeychainItemRef(items, item);
}

ORVDocumentMigrationKeychainQuery ORVDocumentMigrationKeychain::searchQueryForItem(const QString& itemDescription, const QString& itemKind,
                                                                                   const QString& username)
{
    ORVDocumentMigrationKeychainQuery query;
    query.itemClass = ORVDocumentMigrationKeychainItemClass::GenericPassword;
    query.returning = ORVDocumentMigrationKeychainReturn::Reference;
    query.label = itemKind;
    query.itemDescription = itemDescription;
    query.account = username;
    return query;
}

QString ORVDocumentMigrationKeychain::getPasswordFromKeychainItem(ORVDocumentMigrationKeychainItems& items, const QString& itemDescription,
                                                                  const QString& itemKind, const QString& username)
{
    ORVDocumentMigrationKeychainItemRef item = 0;
    // Any failure, not only a missing item, becomes null here without a log line.
    if (items.copyMatching(searchQueryForItem(itemDescription, itemKind, username), &item, nullptr) != orv::errSecSuccess)
        return {};
    return getPasswordFromSecKeychainItemRef(items, item);
}

QString ORVDocumentMigrationKeychain::getPasswordForUsernameAndServiceName(ORVDocumentMigrationKeychainItems& items, const QString& account,
                                                                           const QString& service, orv::Error* error)
{
    // Cleared first so that a null result with no error reliably means "no such item", even if the
    // caller reuses an error object.
    if (error)
        *error = orv::Error();
    if (account.isEmpty() || service.isEmpty()) {
        orv::setError(error, migrationKeychainError(ORVDocumentMigrationKeychainMissingNameError));
        return {};
    }
    ORVDocumentMigrationKeychainQuery query;
    query.itemClass = ORVDocumentMigrationKeychainItemClass::GenericPassword;
    query.returning = ORVDocumentMigrationKeychainReturn::Attributes;
    query.service = service;
    query.account = account;
    // The first search asks for attributes only, to learn whether the item exists. That is what
    // separates an absent item, which is no error, from one whose secret cannot be had.
    orv::KeychainStatus status = items.copyMatching(query, nullptr, nullptr);
    if (status == orv::errSecItemNotFound)
        return {};
    if (status != orv::errSecSuccess) {
        orv::setError(error, migrationKeychainError(status));
        return {};
    }
    query.returning = ORVDocumentMigrationKeychainReturn::Data;
    std::optional<QByteArray> secret;
    status = items.copyMatching(query, nullptr, &secret);
    if (status != orv::errSecSuccess) {
        // The item was there a moment ago, so "not found" now means that its secret is out of
        // reach and is reported as -1999; other statuses pass through unchanged.
        orv::setError(error,
                      migrationKeychainError(status == orv::errSecItemNotFound ? ORVDocumentMigrationKeychainNoSecretError : status));
        return {};
    }
    if (!secret) {
        orv::setError(error, migrationKeychainError(ORVDocumentMigrationKeychainNoSecretError));
        return {};
    }
    return QString::fromUtf8(*secret);
}
