#pragma once
// The enciphered key store: service credentials (user names with their passwords, or marks
// that the password lives in the keychain) in one password-enciphered property-list file.
//
// File: an XML property list {"iv": 16 bytes, "salt": 8 bytes, "data": the inner XML property
// list enciphered with AES-128-CBC (PKCS#7) under a PBKDF2-HMAC-SHA1 key, 1000 rounds}. Inner
// list: {"passwords": {service: [{"user", "context", "password" | "keychain"}]}, other keys kept}.
// Every write draws a new IV and salt and replaces the file atomically. A file without
// "iv", "salt" and "data" is read as an unenciphered store; every write enciphers.
//
// A store watches its file: changes written elsewhere are read back and announced with
// ORVFEncryptedStoreDidChangeNotification (sender: the store) on the shared event queue.
// Open, close, list, read and set run on that one serial queue for every store of the
// process. Passwords are never logged.

#include "Foundation/ORVFoundationExport.h"
#include "platform/DispatchQueue.h"
#include "platform/Error.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVFFileSystemObserver;

// The context of credentials that have none: the 4 bytes "NONE".
inline const QByteArray ORVFEncryptedStoreNoContext = QByteArrayLiteral("NONE");
inline const QString ORVFEncryptedStoreDidChangeNotification = QStringLiteral("ORVFEncryptedStoreDidChangeNotification");
inline const QString ORVFSecurityErrorDomain = QStringLiteral("ORVFSecurityErrorDomain");

class ORV_FOUNDATION_EXPORT ORVFEncryptedStore : public std::enable_shared_from_this<ORVFEncryptedStore> {
public:
    // The user default holding the password that documents open their key store with. Its
    // registered default is the password built into earlier versions, so their files still open.
    static const QString DocumentPasswordDefaultsKey;
    static void registerDefaults(orv::UserDefaults& defaults = orv::UserDefaults::standard());
    // The documents' key-store password: the user default, else the built-in one. Never logged.
    static QString documentPassword(const orv::UserDefaults& defaults = orv::UserDefaults::standard());

    static orv::DispatchQueue sharedEventQueue();

    [[nodiscard]] static std::optional<QVariantMap> readEncryptedPropertyListForFileAtURL(const QUrl& url, const QString& password,
                                                                                          orv::Error* error = nullptr);
    [[nodiscard]] static bool writeEncryptedPropertyList(const std::optional<QVariantMap>& store, const QUrl& url, const QString& password,
                                                         orv::Error* error = nullptr);

    // Opens the store of a file, creating the file with an empty store when it is missing
    // (`created` tells). Null with the read error when the file cannot be read as a store.
    [[nodiscard]] static std::shared_ptr<ORVFEncryptedStore> openStoreWithFileAtURL(const QUrl& url, const QString& password,
                                                                                    bool* created = nullptr, orv::Error* error = nullptr);
    // Closes a store; with `remove` its file is deleted too (a missing file is no failure).
    [[nodiscard]] static bool closeStore(const std::shared_ptr<ORVFEncryptedStore>& store, bool remove, orv::Error* error = nullptr);

    // The error for a keychain status, in ORVFSecurityErrorDomain with the status as code.
    static orv::Error errorForKeychainStatus(orv::KeychainStatus status);

    // A store of the file, holding what the file holds now (nothing when it cannot be read), that
    // starts watching it: later changes arrive with the file's events.
    static std::shared_ptr<ORVFEncryptedStore> initWithFileAtURL(const QUrl& url, const QString& password);
    ~ORVFEncryptedStore();
    ORVFEncryptedStore(const ORVFEncryptedStore&) = delete;
    ORVFEncryptedStore& operator=(const ORVFEncryptedStore&) = delete;

    // Makes `store` the contents and writes the file. False without an error on a closed store.
    [[nodiscard]] bool saveEncryptedStore(const QVariantMap& store, orv::Error* error = nullptr);

    // Users of the service's entries with exactly this context, in entry order.
    QStringList usersForPasswordService(const QString& service, const QByteArray& context);
    // The password of the first entry of the user and context: from the file, or from the
    // keychain for entries marked so. Null when there is none.
    QString passwordForUser(const QString& user, const QString& service, const QByteArray& context);
    // Stores (or, with a null password, removes) the user's password in the file or the
    // keychain. A null context means ORVFEncryptedStoreNoContext. A request that changes
    // nothing succeeds without writing.
    [[nodiscard]] bool setPassword(const QString& password, const QString& user, const QString& service, const QByteArray& context,
                                   bool useKeychain, orv::Error* error = nullptr);

    bool closed() const;
    QVariantMap store() const;
    const QUrl& url() const { return m_url; }

private:
    ORVFEncryptedStore(QUrl url, QString password);
    void handleFileEvent(long event);
    [[nodiscard]] bool closeOnQueue(bool remove, orv::Error* error);
    [[nodiscard]] bool setPasswordOnQueue(const QString& password, const QString& user, const QString& service, const QByteArray& context,
                                          bool useKeychain, orv::Error* error);

    const QUrl m_url;
    const QString m_password;
    mutable QMutex m_mutex;
    bool m_closed = false;
    std::unique_ptr<ORVFFileSystemObserver> m_observer;
    QVariantMap m_store;
};
