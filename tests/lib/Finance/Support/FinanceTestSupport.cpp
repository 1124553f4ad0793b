/*
 * Swaps the process's default keychain for an in-memory one and manages one encrypted store file
 * on top of it. The constructor installs the keychain before a store can be opened, and the
 * destructor closes the store before taking the keychain away. The reading methods decipher the
 * file itself rather than asking the open store, so they show what was really written.
 */
#include "lib/Finance/Support/FinanceTestSupport.h"

#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/PropertyList.h"

namespace orvtest {

KeyStoreFixture::KeyStoreFixture()
{
    orv::Keychain::setDefaultKeychain(m_keychain);
    ORVFKeychainAccess::setSharedAccessGroupName(QString());
}

KeyStoreFixture::~KeyStoreFixture()
{
    if (m_store)
        (void)ORVFEncryptedStore::closeStore(m_store, false);
    orv::Keychain::setDefaultKeychain(nullptr);
}

std::shared_ptr<ORVFEncryptedStore> KeyStoreFixture::open()
{
    // Opening again closes the previous store first, so a pointer from an earlier call then refers
    // to a closed store.
    if (m_store)
        (void)ORVFEncryptedStore::closeStore(m_store, false);
    m_store = ORVFEncryptedStore::openStoreWithFileAtURL(url(), ORVFEncryptedStore::documentPassword());
    return m_store;
}

QVariantMap KeyStoreFixture::contentsOfFile() const
{
    // When the file cannot be read the result is an empty map, the same as for a store without
    // entries.
    return ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url(), ORVFEncryptedStore::documentPassword()).value_or(QVariantMap());
}

QByteArray KeyStoreFixture::plainTextOfFile() const
{
    return orv::PropertyList::toData(contentsOfFile(), orv::PropertyListFormat::Xml);
}

QString KeyStoreFixture::keychainPassword(const QString& account, const QString& service) const
{
    orv::KeychainQuery query;
    query.account = account;
    query.service = service;
    query.returnData = true;
    QByteArray data;
    // Any status other than success, a missing item included, gives the null string.
    if (m_keychain->copyMatching(query, &data) != orv::errSecSuccess)
        return {};
    return QString::fromUtf8(data);
}

bool startTrustedTlsServer(FakeHttpServer& server)
{
    FakeHttpServer::trustTestAuthority();
    return server.startTls();
}

} // namespace orvtest
