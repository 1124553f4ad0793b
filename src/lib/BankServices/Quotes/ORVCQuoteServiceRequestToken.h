#pragma once
// The request token of the quote service ("ORV-Request-Token"): a time stamp enciphered with a
// key derived from the program's request-token secret, so that the service answers only this
// program, and only with a token made moments ago.
//
// Layout (the service deciphers it the same way):
// - key: PBKDF2-HMAC-SHA1 of the secret's UTF-8 bytes with the salt "ORV-Request-Token" and 4096
//   rounds, 16 bytes (AES-128);
// - plain text: compact JSON {"issued": <whole seconds since 1970-01-01 UTC>, "nonce": "<Base64 of
//   12 random bytes>"};
// - token: Base64 (standard alphabet, padded) of a random 16-byte IV followed by the plain text
//   enciphered with AES-128 in CBC mode with PKCS#7 padding.
//
// The secret is a setting ("ORVCQuoteServiceRequestTokenSecret") whose registered default is the
// value built into the program; an empty stored value reads as the built-in one.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orv {
class UserDefaults;
}

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQuoteServiceRequestToken {
public:
    ORVCQuoteServiceRequestToken() = delete;

    static const QString SecretDefaultsKey; // "ORVCQuoteServiceRequestTokenSecret"
    static const QByteArray HeaderField; // "ORV-Request-Token"
    // How long the service takes a token for after it was issued.
    static constexpr double Lifetime = 300.0;

    // Registers the built-in secret as the setting's default.
    static void registerDefaults(orv::UserDefaults& defaults);
    // The secret the setting holds (registered on first use in the standard defaults).
    static QString secret();
    static QString secret(const orv::UserDefaults& defaults);

    // A new token issued at `issued` (a fresh IV and nonce each time).
    static QByteArray tokenIssuedAt(orv::Date issued, const QString& secret);
    // When the token was issued, or nothing for a token not made with that secret.
    static std::optional<orv::Date> issueDateOfToken(const QByteArray& token, const QString& secret);
};
