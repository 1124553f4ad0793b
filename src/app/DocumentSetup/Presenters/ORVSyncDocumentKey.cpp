/*
 * Decodes a key record into an ORVCSyncCipher, works on it and gives out new record bytes or a yes
 * or no. The static record functions keep no state, while an object made by fromKeyData holds its
 * cipher for the password checks.
 */
#include "DocumentSetup/Presenters/ORVSyncDocumentKey.h"

#include "SyncServices/Service/ORVCSyncCipher.h"

QByteArray ORVSyncDocumentKey::newKeyDataForPassword(const QString& password)
{
    return ORVCSyncCipher(ORVCSyncCipherTypeAES128, password).rawData();
}

std::optional<QByteArray> ORVSyncDocumentKey::keyDataWithChangedPassword(const QByteArray& keyData, const QString& currentPassword,
                                                                         const QString& newPassword)
{
    const auto cipher = keyData.isEmpty() ? nullptr : ORVCSyncCipher::cipherWithRawData(keyData);
    if (!cipher || !cipher->changePassword(currentPassword, newPassword))
        return std::nullopt;
    return cipher->rawData();
}

std::unique_ptr<ORVSyncDocumentKey> ORVSyncDocumentKey::fromKeyData(const QByteArray& keyData)
{
    // Answering null for an unreadable record keeps m_cipher non-null in every object, which
    // hasPassword and opensWithPassword rely on.
    auto cipher = keyData.isEmpty() ? nullptr : ORVCSyncCipher::cipherWithRawData(keyData);
    return cipher ? std::unique_ptr<ORVSyncDocumentKey>(new ORVSyncDocumentKey(std::move(cipher))) : nullptr;
}

ORVSyncDocumentKey::ORVSyncDocumentKey(std::unique_ptr<ORVCSyncCipher> cipher) : m_cipher(std::move(cipher)) {}

// Defaulted here because the header only forward-declares the cipher, and unique_ptr needs the
// complete type to delete it.
ORVSyncDocumentKey::~ORVSyncDocumentKey() = default;

bool ORVSyncDocumentKey::hasPassword() const
{
    return m_cipher->hasPassword();
}

bool ORVSyncDocumentKey::opensWithPassword(const QString& password)
{
    if (!m_cipher->unlockWithPassword(password))
        return false;
    m_cipher->lock();
    return true;
}
