#pragma once
// The library's cryptographic primitives: secure random bytes, PBKDF2-HMAC-SHA1 keys and
// one-shot AES in CBC mode with PKCS#7 padding. All calls are stateless and thread-safe.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

class ORV_FOUNDATION_EXPORT ORVFCryptography {
public:
    ORVFCryptography() = delete;

    // `length` bytes from the system's secure generator. A generator failure is logged as a
    // soft check and the zero-filled buffer comes back; `succeeded` (when given) tells which.
    static QByteArray randomDataOfLength(qsizetype length, bool* succeeded = nullptr);

    // PBKDF2 with HMAC-SHA1 over the password's UTF-8 bytes and the salt: exactly `length` bytes.
    // A failure is logged as a soft check and the zero-filled buffer comes back; `succeeded`
    // (when given) tells which.
    static QByteArray keyWithLength(qsizetype length, const QString& password, const QByteArray& salt, unsigned rounds,
                                    bool* succeeded = nullptr);

    // AES in CBC mode with PKCS#7 padding; the key length picks the variant (16, 24 or 32 bytes).
    // A null IV means all zeros; an IV shorter than one block fails. Failures (bad key or IV
    // length, wrong padding after deciphering) give no value; `error` is never set.
    [[nodiscard]] static std::optional<QByteArray> AES128EncryptData(const QByteArray& data, const QByteArray& key,
                                                                     const QByteArray& initializationVector, orv::Error* error = nullptr);
    [[nodiscard]] static std::optional<QByteArray> AES128DecryptData(const QByteArray& data, const QByteArray& key,
                                                                     const QByteArray& initializationVector, orv::Error* error = nullptr);
};
