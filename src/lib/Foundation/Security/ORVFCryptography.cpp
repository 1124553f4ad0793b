/*
 * Wraps OpenSSL's random generator, key derivation and AES-CBC behind calls on Qt byte arrays.
 * Enciphering and deciphering share one routine, which reports failure as an empty optional.
 * Random bytes and derived keys instead come back zero-filled on failure, so a caller must look at
 * the success flag before using them. The paths that reach OpenSSL empty its per-thread error
 * queue before they end.
 */
#include "Foundation/Security/ORVFCryptography.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

// Status of a successful key derivation, as the soft check's condition names it.
constexpr unsigned long kCCSuccess = 0;
constexpr int aesBlockSize = 16;

// The key length alone picks the cipher, whatever the calling method's name says: a 32-byte key
// gives AES-256. Other lengths give null, which runCipher turns into a failure.
const EVP_CIPHER* cipherForKeyLength(qsizetype keyLength)
{
    switch (keyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

std::optional<QByteArray> runCipher(const QByteArray& input, const QByteArray& key, const QByteArray& iv, bool encipher)
{
    const EVP_CIPHER* cipher = cipherForKeyLength(key.size());
    // Null and empty differ here: a null IV is replaced by zeros below, while an empty but
    // non-null one has size 0 and fails. A longer IV is cut to its first 16 bytes.
    if (!cipher || (!iv.isNull() && iv.size() < aesBlockSize))
        return std::nullopt;
    const QByteArray usedIV = iv.isNull() ? QByteArray(aesBlockSize, '\0') : iv.left(aesBlockSize);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context
        || EVP_CipherInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                             reinterpret_cast<const unsigned char*>(usedIV.constData()), encipher ? 1 : 0)
            != 1)
        return std::nullopt;

    // Padding adds 1 to 16 bytes when enciphering, so one spare block is enough: 5 bytes of input
    // get a 21-byte buffer and fill 16 of it. Deciphering never yields more than it was given.
    QByteArray output(input.size() + (encipher ? aesBlockSize : 0), '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    // The final call appends after what the update wrote and runs only if the update succeeded.
    // When deciphering, it is also the step that checks the padding.
    const bool ok = EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                                     static_cast<int>(input.size()))
            == 1
        && EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) == 1;
    ERR_clear_error();
    if (!ok)
        return std::nullopt;
    output.truncate(written + finalWritten);
    return output;
}

// The library's error code for the failure just seen; never 0, so it always reads as a failure.
unsigned long lastOpenSSLError()
{
    const unsigned long code = ERR_get_error();
    return code != 0 ? code : 1;
}

} // namespace

QByteArray ORVFCryptography::randomDataOfLength(qsizetype length, bool* succeeded)
{
    QByteArray data(length, '\0');
    unsigned long result = 0;
    // A zero length counts as success without asking the generator. The error code must be fetched
    // here, before the queue is cleared below.
    if (length > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(length)) != 1)
        result = lastOpenSSLError();
    ERR_clear_error();
    ORVFSoftAssert(result == 0, "Unable to generate random bytes: %1", result);
    if (succeeded)
        *succeeded = result == 0;
    return data;
}

QByteArray ORVFCryptography::keyWithLength(qsizetype length, const QString& password, const QByteArray& salt, unsigned rounds,
                                           bool* succeeded)
{
    QByteArray key(length, '\0');
    const QByteArray passwordBytes = password.toUtf8();
    unsigned long result = kCCSuccess;
    if (length > 0
        && PKCS5_PBKDF2_HMAC_SHA1(passwordBytes.constData(), static_cast<int>(passwordBytes.size()),
                                  reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                                  static_cast<int>(rounds), static_cast<int>(length), reinterpret_cast<unsigned char*>(key.data()))
            != 1)
        result = lastOpenSSLError();
    ERR_clear_error();
    ORVFSoftAssert(result == kCCSuccess, "Unable to create AES key for password: %1", result);
    if (succeeded)
        *succeeded = result == kCCSuccess;
    return key;
}

std::optional<QByteArray> ORVFCryptography::AES128EncryptData(const QByteArray& data, const QByteArray& key,
                                                              const QByteArray& initializationVector, orv::Error*)
{
    return runCipher(data, key, initializationVector, true);
}

std::optional<QByteArray> ORVFCryptography::AES128DecryptData(const QByteArray& data, const QByteArray& key,
                                                              const QByteArray& initializationVector, orv::Error*)
{
    return runCipher(data, key, initializationVector, false);
}
