#pragma once
// A server document's key record as the sync steps need it: a new record protected by a password
// for a document pushed to the service; for a server document being joined, whether its record
// asks for a password and whether a typed one opens it; and the same key under a new password.
// The record's cipher stays here.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class ORVCSyncCipher;

class ORVSyncDocumentKey {
public:
    // The key record of a new server document, protected by `password`.
    static QByteArray newKeyDataForPassword(const QString& password);
    // The record's key wrapped under `newPassword` instead of `currentPassword`; nothing when the
    // record cannot be read, has no password of its own, or `currentPassword` does not open it.
    static std::optional<QByteArray> keyDataWithChangedPassword(const QByteArray& keyData, const QString& currentPassword,
                                                                const QString& newPassword);

    // The key of a server document from its stored record; null when the record cannot be read.
    static std::unique_ptr<ORVSyncDocumentKey> fromKeyData(const QByteArray& keyData);
    ~ORVSyncDocumentKey();

    bool hasPassword() const;
    // Whether `password` opens the key; the key is locked again at once.
    bool opensWithPassword(const QString& password);

private:
    explicit ORVSyncDocumentKey(std::unique_ptr<ORVCSyncCipher> cipher);

    std::unique_ptr<ORVCSyncCipher> m_cipher;
};
