#pragma once
// What every credential category of the key store shares: entries are always written with the
// keychain marker, so the key store file holds addresses and markers, never a password.
//
// Files written by earlier versions may still hold passwords in the clear. Every read of a
// category first moves such passwords into the keychain; when the keychain refuses (no Secret
// Service, a locked keyring) the entry stays as it is and a later read tries again, so nothing
// is ever dropped.

#include "Finance/ORVFinanceExport.h"

#include <QByteArray>
#include <QString>

class ORVFEncryptedStore;

namespace orv {
class Error;
}

// Moves every password kept in the clear in the store's file into the keychain. When the keychain
// already holds a password for that user and service (shared with other entries and documents),
// that one stays in use and the entry only takes the marker. Answers how many entries were
// moved; entries the keychain refused stay in the file.
ORV_FINANCE_TESTS_EXPORT int orvsMoveClearPasswordsToKeychain(ORVFEncryptedStore& store);

// The first user stored for the service and context, or a null string.
QString orvsFirstUserForService(ORVFEncryptedStore& store, const QString& service, const QByteArray& context);

// Removes every user of the service and context except `keptUser`, ignoring failures (the
// store then keeps what it could not remove).
void orvsRemoveOtherUsers(ORVFEncryptedStore& store, const QString& keptUser, const QString& service, const QByteArray& context);
