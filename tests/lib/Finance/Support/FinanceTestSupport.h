#pragma once
// Shared pieces of the service-operation tests: a key store over the in-memory keychain in a
// folder of the test, and the TLS fake server the test trusts.

#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/InMemoryKeychain.h"
#include "support/FakeHttpServer.h"

#include <QTemporaryDir>

#include <memory>

namespace orvtest {

// A key store "Keys" in a temporary folder, the process's keychain an in-memory one while the
// fixture lives.
class KeyStoreFixture {
public:
    KeyStoreFixture();
    ~KeyStoreFixture();
    KeyStoreFixture(const KeyStoreFixture&) = delete;
    KeyStoreFixture& operator=(const KeyStoreFixture&) = delete;

    // Opens (creating when missing) the store of the file with the documents' password.
    std::shared_ptr<ORVFEncryptedStore> open();
    // The file's inner store, deciphered.
    QVariantMap contentsOfFile() const;
    // The file's inner store as XML text, for checks that a secret appears nowhere.
    QByteArray plainTextOfFile() const;
    // The keychain's password of the item, or a null string.
    QString keychainPassword(const QString& account, const QString& service) const;

    QString path() const { return m_folder.filePath(QStringLiteral("Keys")); }
    QUrl url() const { return QUrl::fromLocalFile(path()); }
    const std::shared_ptr<orv::InMemoryKeychain>& keychain() const { return m_keychain; }
    QString folderPath() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    std::shared_ptr<orv::InMemoryKeychain> m_keychain = std::make_shared<orv::InMemoryKeychain>();
    std::shared_ptr<ORVFEncryptedStore> m_store;
};

// Trusts the test certificate authority and starts `server` in TLS mode.
bool startTrustedTlsServer(FakeHttpServer& server);

} // namespace orvtest
