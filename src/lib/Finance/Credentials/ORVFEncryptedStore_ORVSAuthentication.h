#pragma once
// The service-account password in a document's key store: one user per store, under the
// service "com.orvworks.service.authentication" without context, the password in the keychain.
// A null string stands for "none" (a null password removes, a null user is refused).

#include "Finance/ORVFinanceExport.h"

#include <QString>

class ORVFEncryptedStore;

namespace orv {
class Error;
}

inline const QString ORVSAuthenticationServiceName = QStringLiteral("com.orvworks.service.authentication");

// True, with both set, only when the store holds exactly one user for the service and that
// user has a password; otherwise false and both left untouched.
[[nodiscard]] ORV_FINANCE_TESTS_EXPORT bool getAuthenticationPassword(ORVFEncryptedStore& store, QString* password, QString* user);
// The user's password, or null (also for a null user).
ORV_FINANCE_TESTS_EXPORT QString authenticationPasswordForUser(ORVFEncryptedStore& store, const QString& user);
// Removes every other user of the service (failures ignored), then stores the password for the
// user (a null password removes the user's entry). False for a null user, or with the error of
// the keychain or of writing the file.
[[nodiscard]] ORV_FINANCE_EXPORT bool setAuthenticationPassword(ORVFEncryptedStore& store, const QString& password, const QString& user,
                                                                orv::Error* error = nullptr);
// Removes the first stored user of the service; nothing happens when there is none.
ORV_FINANCE_TESTS_EXPORT void removeAuthenticationCredentials(ORVFEncryptedStore& store);
