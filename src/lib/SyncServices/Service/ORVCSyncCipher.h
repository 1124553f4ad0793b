#pragma once
// The per-document data-encryption key of cloud sync: made at random for a new server document,
// kept wrapped under a password in a small key record, unwrapped with the right password,
// re-wrapped when the password changes, and used to encipher and decipher record data.
//
// Key record of cipher type 1 (58 bytes): version (1 byte), type (1 byte), salt (8 bytes), then
// the wrapped block: a 16-byte initialisation vector followed by AES-128-CBC (PKCS #7) of the
// check value and the key (32 bytes), under a key derived from the password by PBKDF2-HMAC-SHA1
// (1,701 rounds). Enciphered record data is a fresh 16-byte initialisation vector followed by
// the AES-128-CBC ciphertext of the data.
//
// A document without a user password has its key wrapped under the null password, a setting
// whose default is a built-in text. Passwords and keys are never logged.
//
// States: unlocked without a user password, unlocked with one, and locked (a user password and
// no key). The password operations move the record between passwords without changing the state.

#include "SyncServices/ORVSyncServicesExport.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The user-defaults key of the password that stands for "no password".
inline const QString ORVCSyncCipherNullPasswordDefault = QStringLiteral("ORVCSyncCipherNullPassword");

inline constexpr quint8 ORVCSyncCipherCurrentVersion = 1;
// PBKDF2-HMAC-SHA1 and AES-128-CBC: the only kind of cipher.
inline constexpr quint8 ORVCSyncCipherTypeAES128 = 1;
inline constexpr unsigned ORVCSyncCipherKeyDerivationRounds = 1701;

class ORV_SYNC_SERVICES_EXPORT ORVCSyncCipher {
public:
    // Where random bytes come from (salts, initialisation vectors, new keys); tests inject one.
    using RandomSource = std::function<QByteArray(qsizetype length)>;

    // A new cipher with a fresh key under the password (the null password when it is null).
    explicit ORVCSyncCipher(quint8 cipherType = ORVCSyncCipherTypeAES128, const QString& password = QString(),
                            RandomSource random = nullptr);
    // A cipher restored from a key record; null (with a logged soft check) when it is refused.
    static std::unique_ptr<ORVCSyncCipher> cipherWithRawData(const QByteArray& rawData, RandomSource random = nullptr);

    static quint64 saltSizeForType(quint8 cipherType);
    static quint64 ivSizeForType(quint8 cipherType);
    static quint64 keySizeForType(quint8 cipherType);
    // The fixed value wrapped in front of the key; finding it after unwrapping proves the password.
    static const QByteArray& checkDataForType(quint8 cipherType);

    // The null password: the setting, or the built-in text when it is unset or empty.
    QString nullPassword() const;

    // The initialisation vector followed by the ciphertext; nothing for another type or a failure.
    std::optional<QByteArray> encryptData(const QByteArray& data, quint8 cipherType, const QByteArray& key) const;
    // The inverse; nothing for data shorter than the vector, a wrong key or another type.
    std::optional<QByteArray> decryptData(const QByteArray& data, quint8 cipherType, const QByteArray& key) const;
    // A key record of this cipher's version and type for the key under the password.
    std::optional<QByteArray> rawDataForDataEncryptionKey(const QByteArray& key, const QString& password) const;
    // The key wrapped in the record, or nothing (a wrong password or a record too short).
    std::optional<QByteArray> dataEncryptionKeyForRawData(const QByteArray& rawData, const QString& password) const;
    // Reads a stored record: false (nothing changed) for a newer version, another type or a
    // record too short to hold its header.
    bool readCipherData(const QByteArray& rawData);

    bool setPassword(const QString& password);
    bool changePassword(const QString& oldPassword, const QString& newPassword);
    bool removePassword(const QString& password);

    bool isLocked() const;
    bool unlockWithPassword(const QString& password);
    // Forgets the key of a cipher with a user password; returns isLocked() afterwards.
    bool lock();

    std::optional<QByteArray> encrypt(const std::optional<QByteArray>& data) const;
    std::optional<QByteArray> decrypt(const std::optional<QByteArray>& data) const;

    QByteArray rawData() const;
    void setRawData(const QByteArray& rawData);
    quint8 version() const { return m_version; }
    quint8 cipherType() const { return m_cipherType; }
    bool hasPassword() const { return m_hasPassword; }
    void setHasPassword(bool hasPassword) { m_hasPassword = hasPassword; }
    std::optional<QByteArray> unlockedDataEncryptionKey() const;
    void setUnlockedDataEncryptionKey(const std::optional<QByteArray>& key);

private:
    struct RestoreTag {};
    ORVCSyncCipher(RestoreTag, RandomSource random);
    void createCipherData(quint8 cipherType, const QString& password);
    // Re-wraps the key unwrapped with `oldPassword` under `newPassword` and stores the record.
    bool rewrapKey(const QString& oldPassword, const QString& newPassword);
    QByteArray randomData(qsizetype length) const;

    RandomSource m_random;
    quint8 m_version = ORVCSyncCipherCurrentVersion;
    quint8 m_cipherType = ORVCSyncCipherTypeAES128;
    bool m_hasPassword = false;
    mutable QMutex m_mutex; // the record and the unlocked key
    QByteArray m_rawData;
    std::optional<QByteArray> m_unlockedKey;
};
