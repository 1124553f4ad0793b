/*
 * Makes, restores and re-wraps one data key and enciphers byte arrays with it. A new cipher goes
 * through createCipherData and a stored one through readCipherData; both set version and type
 * before any wrapping or unwrapping, because those steps read them. Password changes go through
 * rewrapKey, which replaces the record but keeps the key, so data enciphered earlier still
 * deciphers. The mutex is held just while the record or the key is copied, not during
 * cryptography.
 */
#include "SyncServices/Service/ORVCSyncCipher.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Security/ORVFCryptography.h"
#include "platform/UserDefaults.h"

#include <QMutexLocker>

namespace {

// The built-in text that stands for "no password" unless the setting names another.
const QString syncCipherBuiltInNullPassword = QStringLiteral("Qa7rTe2vLm9pXc4bWd8kZs!");

constexpr qsizetype syncCipherHeaderSize = 2; // version and type

} // namespace

ORVCSyncCipher::ORVCSyncCipher(quint8 cipherType, const QString& password, RandomSource random) : m_random(std::move(random))
{
    createCipherData(cipherType, password);
}

// Leaves the cipher without record or key, so readCipherData has to succeed before the object is
// handed out.
ORVCSyncCipher::ORVCSyncCipher(RestoreTag, RandomSource random) : m_random(std::move(random)) {}

std::unique_ptr<ORVCSyncCipher> ORVCSyncCipher::cipherWithRawData(const QByteArray& rawData, RandomSource random)
{
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<ORVCSyncCipher> cipher(new ORVCSyncCipher(RestoreTag{}, std::move(random)));
    const bool accepted = cipher->readCipherData(rawData);
    ORVFSoftAssert(accepted, "initWithRawData: called with invalid data");
    if (!accepted)
        return nullptr;
    return cipher;
}

// For a type other than AES-128 the three size functions answer 0. encryptData and decryptData
// test the vector size, and dataEncryptionKeyForRawData the salt size, to turn such a type away.
quint64 ORVCSyncCipher::saltSizeForType(quint8 cipherType)
{
    return cipherType == ORVCSyncCipherTypeAES128 ? 8 : 0;
}

quint64 ORVCSyncCipher::ivSizeForType(quint8 cipherType)
{
    return cipherType == ORVCSyncCipherTypeAES128 ? 16 : 0;
}

quint64 ORVCSyncCipher::keySizeForType(quint8 cipherType)
{
    return cipherType == ORVCSyncCipherTypeAES128 ? 16 : 0;
}

const QByteArray& ORVCSyncCipher::checkDataForType(quint8)
{
    static const QByteArray check = QByteArray::fromHex("5c07e1a9");
    return check;
}

QString ORVCSyncCipher::nullPassword() const
{
    // Read afresh on each call: a record wrapped under one value no longer unwraps after the
    // setting changes, and readCipherData then takes it for one with a user password.
    const QString configured = orv::UserDefaults::standard().stringForKey(ORVCSyncCipherNullPasswordDefault);
    return configured.isEmpty() ? syncCipherBuiltInNullPassword : configured;
}

QByteArray ORVCSyncCipher::randomData(qsizetype length) const
{
    return m_random ? m_random(length) : ORVFCryptography::randomDataOfLength(length);
}

std::optional<QByteArray> ORVCSyncCipher::encryptData(const QByteArray& data, quint8 cipherType, const QByteArray& key) const
{
    const qsizetype ivSize = qsizetype(ivSizeForType(cipherType));
    if (ivSize == 0)
        return std::nullopt;
    const QByteArray iv = randomData(ivSize);
    // An injected source may return fewer bytes than asked; decryptData splits at exactly this
    // size, so a vector of another length would shift the ciphertext.
    if (iv.size() != ivSize)
        return std::nullopt;
    const std::optional<QByteArray> ciphertext = ORVFCryptography::AES128EncryptData(data, key, iv);
    if (!ciphertext)
        return std::nullopt;
    // The vector travels in front because decryptData needs it. Padding adds 1 to 16 bytes: 20
    // bytes of data give 16 + 32 = 48, and empty data still gives 32.
    return iv + *ciphertext;
}

std::optional<QByteArray> ORVCSyncCipher::decryptData(const QByteArray& data, quint8 cipherType, const QByteArray& key) const
{
    const qsizetype ivSize = qsizetype(ivSizeForType(cipherType));
    if (ivSize == 0 || data.size() < ivSize)
        return std::nullopt;
    return ORVFCryptography::AES128DecryptData(data.mid(ivSize), key, data.left(ivSize));
}

std::optional<QByteArray> ORVCSyncCipher::rawDataForDataEncryptionKey(const QByteArray& key, const QString& password) const
{
    // A new salt for each wrapping, so the same password normally derives a different wrapping key
    // each time.
    const QByteArray salt = randomData(qsizetype(saltSizeForType(m_cipherType)));
    const QByteArray keyEncryptionKey =
        ORVFCryptography::keyWithLength(qsizetype(keySizeForType(m_cipherType)), password, salt, ORVCSyncCipherKeyDerivationRounds);
    const std::optional<QByteArray> wrapped = encryptData(checkDataForType(m_cipherType) + key, m_cipherType, keyEncryptionKey);
    if (!wrapped)
        return std::nullopt;
    QByteArray record;
    record.append(char(m_version));
    record.append(char(m_cipherType));
    record.append(salt);
    record.append(*wrapped);
    return record;
}

std::optional<QByteArray> ORVCSyncCipher::dataEncryptionKeyForRawData(const QByteArray& rawData, const QString& password) const
{
    const qsizetype saltSize = qsizetype(saltSizeForType(m_cipherType));
    // 2 + 8 + 16 = 26 bytes for type 1, the least that holds header, salt and vector; the
    // ciphertext is not counted.
    const qsizetype fixedSize = syncCipherHeaderSize + saltSize + qsizetype(ivSizeForType(m_cipherType));
    if (saltSize == 0 || rawData.size() < fixedSize)
        return std::nullopt;
    const QByteArray salt = rawData.mid(syncCipherHeaderSize, saltSize);
    const QByteArray keyEncryptionKey =
        ORVFCryptography::keyWithLength(qsizetype(keySizeForType(m_cipherType)), password, salt, ORVCSyncCipherKeyDerivationRounds);
    // Starts at offset 10, where the vector lies, since decryptData expects it first.
    const std::optional<QByteArray> block = decryptData(rawData.mid(syncCipherHeaderSize + saltSize), m_cipherType, keyEncryptionKey);
    const QByteArray& check = checkDataForType(m_cipherType);
    // A wrong password mostly fails on the padding, but garbage can end in valid padding by
    // chance; comparing the check value catches that case.
    if (!block || block->size() < check.size() || !block->startsWith(check))
        return std::nullopt;
    return block->mid(check.size());
}

void ORVCSyncCipher::createCipherData(quint8 cipherType, const QString& password)
{
    m_version = ORVCSyncCipherCurrentVersion;
    m_cipherType = cipherType;
    // Null, not empty, means "no password": an empty but non-null string counts as a user
    // password.
    m_hasPassword = !password.isNull();
    const QByteArray key = randomData(qsizetype(keySizeForType(cipherType)));
    const std::optional<QByteArray> record = rawDataForDataEncryptionKey(key, m_hasPassword ? password : nullPassword());
    setRawData(record.value_or(QByteArray()));
    setUnlockedDataEncryptionKey(key);
}

bool ORVCSyncCipher::readCipherData(const QByteArray& rawData)
{
    if (rawData.size() < syncCipherHeaderSize)
        return false;
    // char may be signed; through quint8 a byte of 0x80 reads as 128 and is refused as a newer
    // version, not taken for a negative one.
    const quint8 version = quint8(rawData.at(0));
    const quint8 cipherType = quint8(rawData.at(1));
    if (version > ORVCSyncCipherCurrentVersion || cipherType != ORVCSyncCipherTypeAES128)
        return false;
    // All refusals come before the first assignment, so a false return leaves the cipher as it
    // was.
    const qsizetype fixedSize = syncCipherHeaderSize + qsizetype(saltSizeForType(cipherType) + ivSizeForType(cipherType));
    if (rawData.size() < fixedSize)
        return false;
    m_version = version;
    m_cipherType = cipherType;
    setRawData(rawData);
    // The record has no password flag, so it is found by trial: if the null password unwraps the
    // key, the cipher starts unlocked; otherwise it is held to have a user password and starts
    // locked.
    const std::optional<QByteArray> key = dataEncryptionKeyForRawData(rawData, nullPassword());
    m_hasPassword = !key.has_value();
    setUnlockedDataEncryptionKey(key);
    return true;
}

bool ORVCSyncCipher::rewrapKey(const QString& oldPassword, const QString& newPassword)
{
    // Works from the record, not the unlocked key, so the old password is proved even on an
    // unlocked cipher. The stored record is replaced after both steps succeed.
    const std::optional<QByteArray> key = dataEncryptionKeyForRawData(rawData(), oldPassword);
    if (!key)
        return false;
    const std::optional<QByteArray> record = rawDataForDataEncryptionKey(*key, newPassword);
    if (!record)
        return false;
    setRawData(*record);
    return true;
}

bool ORVCSyncCipher::setPassword(const QString& password)
{
    // rewrapKey stands last because it changes the record; the cheap conditions must have passed
    // by then.
    if (m_hasPassword || password.isNull() || !rewrapKey(nullPassword(), password))
        return false;
    m_hasPassword = true;
    return true;
}

bool ORVCSyncCipher::changePassword(const QString& oldPassword, const QString& newPassword)
{
    return m_hasPassword && !newPassword.isNull() && rewrapKey(oldPassword, newPassword);
}

bool ORVCSyncCipher::removePassword(const QString& password)
{
    if (!m_hasPassword || !rewrapKey(password, nullPassword()))
        return false;
    m_hasPassword = false;
    return true;
}

bool ORVCSyncCipher::isLocked() const
{
    return !unlockedDataEncryptionKey().has_value();
}

bool ORVCSyncCipher::unlockWithPassword(const QString& password)
{
    // Already unlocked answers false without trying the password, so false does not by itself mean
    // a wrong one.
    if (!isLocked())
        return false;
    const std::optional<QByteArray> key = dataEncryptionKeyForRawData(rawData(), password);
    if (!key)
        return false;
    setUnlockedDataEncryptionKey(key);
    return true;
}

bool ORVCSyncCipher::lock()
{
    // Without a user password the key stays and the result is false.
    if (m_hasPassword)
        setUnlockedDataEncryptionKey(std::nullopt);
    return isLocked();
}

std::optional<QByteArray> ORVCSyncCipher::encrypt(const std::optional<QByteArray>& data) const
{
    // Works on its own copy of the key, so a lock() during the operation does not disturb it.
    const std::optional<QByteArray> key = unlockedDataEncryptionKey();
    if (!key || !data)
        return std::nullopt;
    return encryptData(*data, m_cipherType, *key);
}

std::optional<QByteArray> ORVCSyncCipher::decrypt(const std::optional<QByteArray>& data) const
{
    const std::optional<QByteArray> key = unlockedDataEncryptionKey();
    if (!key || !data)
        return std::nullopt;
    return decryptData(*data, m_cipherType, *key);
}

QByteArray ORVCSyncCipher::rawData() const
{
    QMutexLocker locker(&m_mutex);
    return m_rawData;
}

void ORVCSyncCipher::setRawData(const QByteArray& rawData)
{
    QMutexLocker locker(&m_mutex);
    m_rawData = rawData;
}

std::optional<QByteArray> ORVCSyncCipher::unlockedDataEncryptionKey() const
{
    // QMutex is not recursive by default: code already holding m_mutex must not call these
    // accessors.
    QMutexLocker locker(&m_mutex);
    return m_unlockedKey;
}

void ORVCSyncCipher::setUnlockedDataEncryptionKey(const std::optional<QByteArray>& key)
{
    QMutexLocker locker(&m_mutex);
    m_unlockedKey = key;
}
