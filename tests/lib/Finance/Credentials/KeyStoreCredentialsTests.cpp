/*
 * Checks the helpers that keep bank, service account and sync passwords in an encrypted key store,
 * where the file records who has a password and the keychain holds the password itself. The first
 * fixture opens an empty store, and its tests look at three places after each change: the helper's
 * answer, the keychain item and the decrypted file. The second fixture writes a file with
 * passwords in the clear before any store is opened, because the first read through a helper is
 * what moves them to the keychain. Keychain failures are simulated by a status set on the fake
 * keychain, which stays in force until it's reset.
 */
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/Credentials/ORVSKeyStoreSecrets.h"
#include "lib/Finance/Support/FinanceTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Two services for the same user and account, to show that the server's URL is part of the address
// of a password.
const QUrl bankServer(QStringLiteral("https://ofx.examplebank.test/cgi/ofx"));
const QUrl otherServer(QStringLiteral("https://ofx.otherbank.test/ofx"));

QByteArray bytesOfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the store in SetUp. The keys member is declared before the store and so outlives it.
class KeyStoreCredentialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = keys.open();
        ASSERT_TRUE(store);
    }

    // Every entry of the file keeps the keychain marker and no password.
    void expectOnlyMarkersInFile()
    {
        // The file maps each service to a list of entries, one for each user and context. With no
        // entries at all the loops check nothing, so tests call this while something is stored.
        const QVariantMap services = keys.contentsOfFile().value("passwords").toMap();
        for (auto service = services.cbegin(); service != services.cend(); ++service) {
            for (const QVariant& entry : service.value().toList()) {
                EXPECT_FALSE(entry.toMap().contains("password")) << service.key().toStdString();
                EXPECT_EQ(entry.toMap().value("keychain").toString(), "DEFAULT") << service.key().toStdString();
            }
        }
    }

    orvtest::KeyStoreFixture keys;
    std::shared_ptr<ORVFEncryptedStore> store;
};

} // namespace

// An account at a server has one user. Keychain items are found by user and service, so without a
// clean-up the item of "ursula" would stay behind once the file names "victor".
TEST_F(KeyStoreCredentialsTest, OFXCredentialsOfANewUserReplaceTheOldUserAndItsKeychainItem)
{
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "u-secret"), "account-1", bankServer));
    EXPECT_EQ(keys.keychainPassword("ursula", bankServer.toString()), "u-secret");

    orv::Error error;
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("victor", "v-secret"), "account-1", bankServer, &error))
        << error.debugDescription().toStdString();
    EXPECT_EQ(store->usersForPasswordService(bankServer.toString(), "account-1"), QStringList{"victor"});
    EXPECT_TRUE(keys.keychainPassword("ursula", bankServer.toString()).isNull());
    const ORVCOFXUserCredentialsRef found = credentialsForAccount(*store, "account-1", bankServer);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userid(), "victor");
    EXPECT_EQ(found->userpass(), "v-secret");
    EXPECT_TRUE(found->clientuid().isEmpty());
    expectOnlyMarkersInFile();
    // Searches the whole decrypted text, so a password written under some unexpected key would be
    // noticed as well.
    EXPECT_FALSE(keys.plainTextOfFile().contains("v-secret"));
}

// The account is part of the file entry but not of the keychain item, so "checking" and "savings"
// share one password.
TEST_F(KeyStoreCredentialsTest, OFXAccountsSharingAUserAtAServerShareItsPassword)
{
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "first"), "checking", bankServer));
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "second"), "savings", bankServer));
    // One keychain item for the user at the server: the second store changed it for both.
    EXPECT_EQ(OFXPasswordForUser(*store, "ursula", bankServer, "checking"), "second");

    // Removing one account deletes the shared item, and "checking" loses its password with it.
    // Callers must expect to ask for it again.
    removeCredentialsForAccount(*store, "savings", bankServer);
    EXPECT_FALSE(credentialsForAccount(*store, "savings", bankServer));
    EXPECT_FALSE(credentialsForAccount(*store, "checking", bankServer));
}

// The reverse of sharing: the service differs, so there are two keychain items, and removal at one
// server leaves "at-other" readable.
TEST_F(KeyStoreCredentialsTest, OneAccountAtTwoServersKeepsTwoEntries)
{
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "at-bank"), "account-1", bankServer));
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "at-other"), "account-1", otherServer));
    removeCredentialsForAccount(*store, "account-1", bankServer);
    EXPECT_FALSE(credentialsForAccount(*store, "account-1", bankServer));
    const ORVCOFXUserCredentialsRef other = credentialsForAccount(*store, "account-1", otherServer);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->userpass(), "at-other");
}

// An incomplete address must neither find nor change anything. The complete entry stored first is
// what a careless match would hit, and it's read again at the end.
TEST_F(KeyStoreCredentialsTest, MissingAddressPartsAnswerNothing)
{
    ASSERT_TRUE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "pw"), "account-1", bankServer));
    const int itemsBefore = keys.keychain()->itemCount();
    struct Case {
        const char* what;
        QString user;
        QUrl url;
        QString account;
    };
    // Both a null and an empty account are tried, since Qt tells the two apart and the helpers
    // must not.
    const Case cases[] = {
        {"no url", "ursula", QUrl(), "account-1"},
        {"no account", "ursula", bankServer, QString()},
        {"empty account", "ursula", bankServer, ""},
        {"no user", QString(), bankServer, "account-1"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(OFXPasswordForUser(*store, c.user, c.url, c.account).isNull()) << c.what;
        orv::Error error;
        EXPECT_FALSE(setOFXPassword(*store, "new", c.user, c.url, c.account, &error)) << c.what;
        // A refused address returns false without filling the error, so callers can't rely on the
        // error alone to see that nothing was stored.
        EXPECT_TRUE(error.isNull()) << c.what;
        // The case without a user is left out: its URL and account are complete, so removal would
        // delete the very entry that the last line reads.
        if (c.url.isEmpty() || c.account.isEmpty())
            removeCredentialsForAccount(*store, c.account, c.url);
    }
    EXPECT_FALSE(credentialsForAccount(*store, "account-1", QUrl()));
    EXPECT_FALSE(credentialsForAccount(*store, QString(), bankServer));
    EXPECT_EQ(keys.keychain()->itemCount(), itemsBefore);
    EXPECT_EQ(OFXPasswordForUser(*store, "ursula", bankServer, "account-1"), "pw");
}

// The service has no context to tell users apart, so a read gives an answer only when exactly one
// user is stored.
TEST_F(KeyStoreCredentialsTest, ServiceAccountHoldsOneUser)
{
    // A marker value: still finding it after a failed read proves that the outputs weren't
    // written.
    QString password = "untouched";
    QString user = "untouched";
    EXPECT_FALSE(getAuthenticationPassword(*store, &password, &user));
    removeAuthenticationCredentials(*store); // nothing stored: nothing happens
    EXPECT_EQ(keys.keychain()->itemCount(), 0);

    // A store written elsewhere with two users of the service.
    ASSERT_TRUE(store->setPassword("pw-a", "anna", ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext, true));
    // Goes to the store directly, because setAuthenticationPassword removes other users and could
    // never produce this state.
    ASSERT_TRUE(store->setPassword("pw-b", "bert", ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext, true));
    // With two users there is no telling which one is meant, so the read fails and doesn't pick
    // one.
    EXPECT_FALSE(getAuthenticationPassword(*store, &password, &user));
    EXPECT_EQ(password, "untouched");
    EXPECT_EQ(user, "untouched");

    // Storing "cora" settles the ambiguity: both earlier users leave the file and their items
    // leave the keychain.
    ASSERT_TRUE(setAuthenticationPassword(*store, "pw-c", "cora"));
    EXPECT_EQ(store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext), QStringList{"cora"});
    EXPECT_TRUE(keys.keychainPassword("anna", ORVSAuthenticationServiceName).isNull());
    EXPECT_TRUE(keys.keychainPassword("bert", ORVSAuthenticationServiceName).isNull());
    ASSERT_TRUE(getAuthenticationPassword(*store, &password, &user));
    EXPECT_EQ(user, "cora");
    EXPECT_EQ(password, "pw-c");
    EXPECT_EQ(authenticationPasswordForUser(*store, "cora"), "pw-c");
    EXPECT_TRUE(authenticationPasswordForUser(*store, QString()).isNull());
    EXPECT_FALSE(setAuthenticationPassword(*store, "pw", QString()));
    expectOnlyMarkersInFile();

    removeAuthenticationCredentials(*store);
    EXPECT_TRUE(store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext).isEmpty());
    EXPECT_EQ(keys.keychain()->itemCount(), 0);
}

TEST_F(KeyStoreCredentialsTest, OneSyncPasswordPerDocument)
{
    ASSERT_TRUE(setSyncedDocumentPassword(*store, "doc-a-pw", "doc-a"));
    ASSERT_TRUE(setSyncedDocumentPassword(*store, "doc-b-pw", "doc-b"));
    ASSERT_TRUE(setSyncedDocumentPassword(*store, "doc-a-new", "doc-a"));
    EXPECT_EQ(syncedDocumentPasswordForID(*store, "doc-a"), "doc-a-new");
    EXPECT_EQ(syncedDocumentPasswordForID(*store, "doc-b"), "doc-b-pw");
    // A null password means removal and reports success, while a null document id below is
    // refused.
    ASSERT_TRUE(setSyncedDocumentPassword(*store, QString(), "doc-a"));
    EXPECT_TRUE(syncedDocumentPasswordForID(*store, "doc-a").isNull());
    EXPECT_EQ(syncedDocumentPasswordForID(*store, "doc-b"), "doc-b-pw");
    EXPECT_FALSE(setSyncedDocumentPassword(*store, "pw", QString()));
    expectOnlyMarkersInFile();
}

TEST_F(KeyStoreCredentialsTest, AKeychainRefusingAWriteStoresNothingInTheFile)
{
    // Makes the keychain fail from here on. The password can then be kept nowhere, and the file
    // must not serve as a substitute or name a user without a password.
    keys.keychain()->setFailureStatus(orv::errSecNotAvailable);
    orv::Error error;
    EXPECT_FALSE(setAuthenticationPassword(*store, "pw", "anna", &error));
    EXPECT_TRUE(error.is(ORVFSecurityErrorDomain, orv::errSecNotAvailable)) << error.debugDescription().toStdString();
    // Cleared so that the next check sees the error of the second call and not a leftover of the
    // first.
    error = {};
    EXPECT_FALSE(setCredentials(*store, ORVCOFXUserCredentials("ursula", "pw"), "account-1", bankServer, &error));
    EXPECT_FALSE(error.isNull());
    // The closing tag ties the search to a stored string value ending in "pw", so those letters
    // elsewhere in the file don't count.
    EXPECT_FALSE(keys.plainTextOfFile().contains("pw</string>"));
    EXPECT_TRUE(store->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext).isEmpty());
}

// Key store files of earlier versions kept passwords in the clear.
class KeyStoreClearPasswordMoveTest : public ::testing::Test {
protected:
    // Leaves opening the store to the tests, since some must prepare the keychain first.
    void SetUp() override
    {
        // One entry for the service account and one for a bank account, so that a move can be seen
        // to cover both services. The version stands for keys that the move has to carry over.
        const QVariantMap old{
            {"passwords",
             QVariantMap{
                 {ORVSAuthenticationServiceName,
                  QVariantList{QVariantMap{{"user", "anna"}, {"context", ORVFEncryptedStoreNoContext}, {"password", "clear-account-pw"}}}},
                 {bankServer.toString(),
                  QVariantList{QVariantMap{{"user", "ursula"}, {"context", QByteArray("account-1")}, {"password", "clear-ofx-pw"}}}}}},
            {"version", 2}};
        ASSERT_TRUE(ORVFEncryptedStore::writeEncryptedPropertyList(old, keys.url(), ORVFEncryptedStore::documentPassword()));
        // Proves that the password is readable at the outset; otherwise its later absence would
        // mean nothing.
        ASSERT_TRUE(keys.plainTextOfFile().contains("clear-ofx-pw"));
    }

    orvtest::KeyStoreFixture keys;
};

TEST_F(KeyStoreClearPasswordMoveTest, TheFirstReadMovesThemIntoTheKeychain)
{
    const auto store = keys.open();
    ASSERT_TRUE(store);
    // Asks for the bank account only, yet the entry of "anna" is moved too: one read handles the
    // whole file.
    const ORVCOFXUserCredentialsRef credentials = credentialsForAccount(*store, "account-1", bankServer);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->userpass(), "clear-ofx-pw");

    EXPECT_EQ(keys.keychainPassword("anna", ORVSAuthenticationServiceName), "clear-account-pw");
    EXPECT_EQ(keys.keychainPassword("ursula", bankServer.toString()), "clear-ofx-pw");
    const QByteArray text = keys.plainTextOfFile();
    EXPECT_FALSE(text.contains("clear-account-pw"));
    EXPECT_FALSE(text.contains("clear-ofx-pw"));
    EXPECT_EQ(keys.contentsOfFile().value("version").toInt(), 2); // other keys kept

    // A second read finds nothing left to move and leaves the file as it is.
    const QByteArray bytes = bytesOfFile(keys.path());
    QString password;
    QString user;
    ASSERT_TRUE(getAuthenticationPassword(*store, &password, &user));
    EXPECT_EQ(password, "clear-account-pw");
    // Returns the number of passwords moved. It is 0 here because the first read left none in the
    // clear.
    EXPECT_EQ(orvsMoveClearPasswordsToKeychain(*store), 0);
    EXPECT_EQ(bytesOfFile(keys.path()), bytes);
}

// When the keychain already holds an item for the user and service, that item wins and the file's
// older copy is dropped. Overwriting it would break other documents that use the changed password.
TEST_F(KeyStoreClearPasswordMoveTest, AKeychainPasswordSharedWithOtherDocumentsStaysInUse)
{
    orv::KeychainQuery query;
    query.account = "ursula";
    query.service = bankServer.toString();
    // Added before the first read, so the move comes upon an existing item.
    ASSERT_EQ(keys.keychain()->add(query, "changed-elsewhere"), orv::errSecSuccess);
    const auto store = keys.open();
    ASSERT_TRUE(store);
    EXPECT_EQ(OFXPasswordForUser(*store, "ursula", bankServer, "account-1"), "changed-elsewhere");
    EXPECT_EQ(keys.keychainPassword("ursula", bankServer.toString()), "changed-elsewhere");
    EXPECT_FALSE(keys.plainTextOfFile().contains("clear-ofx-pw"));
    EXPECT_EQ(keys.keychainPassword("anna", ORVSAuthenticationServiceName), "clear-account-pw");
}

TEST_F(KeyStoreClearPasswordMoveTest, ARefusingKeychainLeavesThemInTheFileAndReadsStillWork)
{
    // A move that fails must not lose the password: it stays in the file, and reads are answered
    // from there until a later attempt succeeds.
    keys.keychain()->setFailureStatus(orv::errSecNotAvailable);
    const auto store = keys.open();
    ASSERT_TRUE(store);
    QString password;
    QString user;
    ASSERT_TRUE(getAuthenticationPassword(*store, &password, &user));
    EXPECT_EQ(user, "anna");
    EXPECT_EQ(password, "clear-account-pw");
    EXPECT_TRUE(keys.plainTextOfFile().contains("clear-ofx-pw"));

    // Once the keychain is back, the next read moves them.
    keys.keychain()->setFailureStatus(orv::errSecSuccess);
    // Asks for a document that has no password. The answer is empty, but the read still triggers
    // the move, whichever helper makes it.
    EXPECT_EQ(syncedDocumentPasswordForID(*store, "none"), QString());
    EXPECT_FALSE(keys.plainTextOfFile().contains("clear-ofx-pw"));
    EXPECT_EQ(keys.keychainPassword("ursula", bankServer.toString()), "clear-ofx-pw");
}
