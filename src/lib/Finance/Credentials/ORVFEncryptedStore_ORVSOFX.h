#pragma once
// The OFX user id and password of each connected account in a document's key store: the
// service is the OFX server's URL, the user the OFX user id, the context the account's unique
// id in UTF-8; the password lives in the keychain. An account has at most one user id per
// server.
//
// The keychain item is named by user and server only, so accounts with the same user id at the
// same server share one password, in this document and in others: changing or removing it for
// one account does so for all of them.

#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/ORVFinanceExport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class ORVFEncryptedStore;

namespace orv {
class Error;
}

// The service name of a server's entries (its URL as a full string).
QString orvsOFXServiceNameForURL(const QUrl& url);
// The context of an account's entries (its unique id in UTF-8).
QByteArray orvsOFXContextForAccount(const QString& accountID);

// The credentials of the first user stored for the account at the server, or null (also for an
// empty account id or URL, or when that user has no password). Only user id and password are
// filled in.
ORV_FINANCE_EXPORT ORVCOFXUserCredentialsRef credentialsForAccount(ORVFEncryptedStore& store, const QString& accountID, const QUrl& url);
// setOFXPassword with the credentials' user id and password.
[[nodiscard]] ORV_FINANCE_EXPORT bool setCredentials(ORVFEncryptedStore& store, const ORVCOFXUserCredentials& credentials,
                                                     const QString& accountID, const QUrl& url, orv::Error* error = nullptr);
// Removes the first stored user of the account at the server (failures ignored).
ORV_FINANCE_TESTS_EXPORT void removeCredentialsForAccount(ORVFEncryptedStore& store, const QString& accountID, const QUrl& url);
// Removes every entry of the account, under whatever server it was stored (failures ignored):
// for an account whose server can no longer be named.
void removeAllCredentialsForAccount(ORVFEncryptedStore& store, const QString& accountID);
// The password of that entry, or null when an argument is missing or there is none.
ORV_FINANCE_TESTS_EXPORT QString OFXPasswordForUser(ORVFEncryptedStore& store, const QString& userID, const QUrl& url,
                                                    const QString& accountID);
// Removes the account's other users at the server (failures ignored), then stores the password
// (a null one removes the entry). False when the user id, the URL or the account id is missing,
// or with the error of the keychain or of writing the file.
[[nodiscard]] ORV_FINANCE_TESTS_EXPORT bool setOFXPassword(ORVFEncryptedStore& store, const QString& password, const QString& userID,
                                                           const QUrl& url, const QString& accountID, orv::Error* error = nullptr);
