// The credentials of an upgraded version-6 document copied from its old key store into the new
// document's: OFX sign-ons found through a catalogue served here, the service-account password
// and the synced document's password, all in an in-memory keychain.
#include "DocumentSetup/Migration/ORVDocumentMigrateKeyStoreOperation.h"

#include "Shell/Public/ORVDocument.h"
#include "app/OnlineBanking/FirstBankServers.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "support/CatalogueFixture.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

namespace {

const QString keyStoreTestsPassword = QStringLiteral("store-password");

// Reads always work; writes fail while `failWrites` is set.
class KeyStoreTestsWriteRefusingKeychain : public orv::InMemoryKeychain {
public:
    // Refuses before the base class sees the item, so a failed write leaves nothing behind in
    // memory. Reading is not overridden and goes on working during the failure.
    orv::KeychainStatus add(const orv::KeychainQuery& query, const QByteArray& data) override
    {
        return failWrites ? orv::errSecNotAvailable : InMemoryKeychain::add(query, data);
    }
    // Changing an item that already exists fails in the same way, so a store cannot get round the
    // failure by updating instead of adding.
    orv::KeychainStatus update(const orv::KeychainQuery& query, const QByteArray& data) override
    {
        return failWrites ? orv::errSecNotAvailable : InMemoryKeychain::update(query, data);
    }
    // Atomic, so that a keychain call from another thread may read it while the test thread sets
    // it.
    std::atomic<bool> failWrites = false;
};

// Puts the refusing keychain in place for the life of one test. It keeps its own pointer to it, so
// a test can switch the failure on while the stores use the same object.
struct KeyStoreTestsKeychain {
    std::shared_ptr<KeyStoreTestsWriteRefusingKeychain> keychain = std::make_shared<KeyStoreTestsWriteRefusingKeychain>();
    KeyStoreTestsKeychain()
    {
        // The default keychain is shared by the whole process. Each test therefore gets a fresh
        // one, and the destructor takes it away again, so no items pass from one test to the next.
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }
    ~KeyStoreTestsKeychain() { orv::Keychain::setDefaultKeychain(nullptr); }
};

// Two key stores, a document with three accounts and a catalogue. A test calls serveCatalogue
// first, then fillSource, then run: fillSource files the sign-ons under the bank server's address,
// which it asks for at that moment.
class DocumentMigrateKeyStoreOperationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("keys.defaults")));
        // Names under the .invalid domain never resolve, so no catalogue can be downloaded from
        // here. The one in use is the file that serveCatalogue writes.
        defaults->setObject(QStringLiteral("https://catalog.invalid/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        // Both stores open with the same password but with separate files, so what a test finds in
        // the destination was put there by the copy.
        source = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("old-keys"))),
                                                            keyStoreTestsPassword);
        destination = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("new-keys"))),
                                                                 keyStoreTestsPassword);
        ASSERT_TRUE(source && destination);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        // The names matter: connectAccounts looks the accounts up by them and dereferences what it
        // finds.
        ASSERT_TRUE(apptest::addAccounts(document, {QStringLiteral("Checking"), QStringLiteral("Card"), QStringLiteral("Direct")}, &error));
        // An ASSERT inside a helper only leaves that helper; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(connectAccounts());
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed halfway, when either store may still be
        // null.
        for (const auto& store : {source, destination})
            if (store)
                (void)ORVFEncryptedStore::closeStore(store, false);
        document.close();
    }

    // Checking and Card at First Bank's one OFX server (sources 2001 and 2002); Direct through
    // direct access.
    void connectAccounts()
    {
        const auto context = document.accountingContext();
        bool made = false;
        orv::Error error;
        // The block captures locals by reference and `made` is read right after it, so this has to
        // be the call that waits.
        context->performBlockAndWait([&] {
            const auto imports = importContextExtension(*context);
            const auto id = [&](const char* name) { return context->primaryAccountForName(QString::fromLatin1(name))->uniqueId(); };
            // The tests address accounts by their place in this list: 0 is Checking, 1 is Card and
            // 2 is Direct.
            accountIDs = {id("Checking"), id("Card"), id("Direct")};
            // The insertions are chained with &&, so the first one that fails ends the chain and
            // its error is the one shown by the assertion below.
            made = imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(accountIDs[0], 1, QStringLiteral("1111"),
                                                                                  QStringLiteral("021000021"), 1, {}, {}, {},
                                                                                  QStringLiteral("2001"), QStringLiteral("info-1"), &error)
                && imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                    accountIDs[1], 2, QStringLiteral("2222"), {}, {}, {}, {}, {}, QStringLiteral("2002"), QStringLiteral("info-2"), &error)
                && imports->insertNewImportBankServiceInfoWithPrimaryAccountID(accountIDs[2], 5, 6, 7, QStringLiteral("info-3"), &error);
        });
        ASSERT_TRUE(made && context->commitChanges(&error)) << error.debugDescription().toStdString();
    }

    // The catalogue knows First Bank, the site of both OFX sources; with `reachable` its documents
    // are served, else their addresses lead nowhere.
    void serveCatalogue(bool reachable)
    {
        // The last list ties the site to the accounts: its ids are the source ids 2001 and 2002
        // from connectAccounts with "ofx-" in front.
        orvtest::CatalogueFixtureSite site{QStringLiteral("s1"),
                                           QStringLiteral("First Bank"),
                                           QStringLiteral("https://bank.example"),
                                           {},
                                           1.0,
                                           {{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType}},
                                           {},
                                           {QStringLiteral("ofx-2001"), QStringLiteral("ofx-2002")}};
        orvtest::CatalogueFixture fixture;
        fixture.sites = {site};
        const QString resource = folder.filePath(QStringLiteral("catalog.sqlite"));
        QString failure;
        ASSERT_TRUE(fixture.write(resource, &failure)) << failure.toStdString();
        if (reachable) {
            ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, *defaults, orvtest::firstBankOFXSources));
        } else {
            // Port 1 of this machine, where normally nothing listens: requests fail without going
            // out to the network.
            defaults->setObject(QStringLiteral("http://127.0.0.1:1/sites/"), ORVSBankServicesSiteInfoURLEndpointDefault);
            defaults->setObject(QStringLiteral("http://127.0.0.1:1/connections/"), ORVSBankServicesConnectionInfoURLEndpointDefault);
        }
        // Made after the endpoints were written to the defaults, which the controller gets as a
        // plain pointer. The `defaults` member therefore has to outlive `catalogue`, and the order
        // of the members sees to that.
        ORVSBankServicesController::Environment environment;
        environment.defaults = defaults.get();
        environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        environment.catalogResourcePath = resource;
        catalogue = std::make_shared<ORVSBankServicesController>(environment);
        ASSERT_TRUE(catalogue->catalog());
    }

    // Every account's OFX sign-on at First Bank's server, and a second service-account user after
    // the first, stored as the older version kept them.
    void fillSource(const QString& syncID)
    {
        // Without a running bank server there is no address to file the sign-ons under, so a fixed
        // one is used. The test of the unreachable catalogue searches the new store for that same
        // address.
        const QUrl server = bank.url().isEmpty() ? QUrl(QStringLiteral("https://ofx.first-bank.example/ofx")) : bank.url();
        const QList<std::pair<QString, QString>> signOns{{QStringLiteral("alice"), QStringLiteral("alice-secret")},
                                                         {QStringLiteral("bob"), QStringLiteral("bob-secret")},
                                                         {QStringLiteral("carol"), QStringLiteral("carol-secret")}};
        // Pairs sign-ons and accounts by index, so the third one goes to Direct. It is there to be
        // left behind: the copy is not asked for that account's connection.
        for (int index = 0; index < signOns.size(); ++index) {
            ASSERT_TRUE(
                setCredentials(*source, ORVCOFXUserCredentials(signOns[index].first, signOns[index].second), accountIDs[index], server));
        }
        // Two users of one service, in this order; the tests expect only the second of them in the
        // new store. Each password is the user name with "-password" added, so a mix-up of the two
        // would show.
        for (const QString& user : {QStringLiteral("first@example.com"), QStringLiteral("second@example.com")}) {
            ASSERT_TRUE(source->setPassword(user + QStringLiteral("-password"), user, ORVSAuthenticationServiceName,
                                            ORVFEncryptedStoreNoContext, true));
        }
        // An empty id leaves the synced document's password out of the old store altogether.
        if (!syncID.isEmpty()) {
            ASSERT_TRUE(setSyncedDocumentPassword(*source, QStringLiteral("sync-secret"), syncID));
        }
    }

    // Runs one copy to its end and returns its answer; `error` is filled from the same call. The
    // catalogue and the accounting context have to be set before the start.
    QVariant run(const QString& syncID, orv::Error* error)
    {
        // Names only the two OFX connections. Direct's "info-3" is left out.
        const auto operation = std::make_shared<ORVDocumentMigrateKeyStoreOperation>(
            source, destination, syncID, QStringList{QStringLiteral("info-1"), QStringLiteral("info-2")});
        operation->setBankServicesController(catalogue);
        operation->setParentContext(document.accountingContext());
        operation->start();
        operation->waitUntilFinished();
        return operation->operationResultError(error);
    }

    // Gives user and password as one string, such as "alice:alice-secret", and an empty string
    // when the new store has no sign-on. It searches under the bank server's present address, so
    // it is of use only after serveCatalogue(true).
    QString ofxUserOf(int account)
    {
        const auto credentials = credentialsForAccount(*destination, accountIDs[account], bank.url());
        return credentials ? credentials->userid() + QStringLiteral(":") + credentials->userpass() : QString();
    }

    // Declared first and so destroyed last: the folder goes only after the members that keep files
    // in it.
    QTemporaryDir folder;
    // Made before SetUp runs, so the stores opened there already find the keychain in memory.
    KeyStoreTestsKeychain keychain;
    std::unique_ptr<orv::UserDefaults> defaults;
    orvtest::FakeOfxServer bank{orvtest::sharedTestDataDir() + QStringLiteral("/ofx")};
    orvtest::FakeCatalogueServer documents;
    std::shared_ptr<ORVSBankServicesController> catalogue;
    std::shared_ptr<ORVFEncryptedStore> source;
    std::shared_ptr<ORVFEncryptedStore> destination;
    ORVDocument document;
    QStringList accountIDs;
};

TEST_F(DocumentMigrateKeyStoreOperationTests, EveryKindOfCredentialArrivesInTheNewStore)
{
    ASSERT_NO_FATAL_FAILURE(serveCatalogue(true));
    ASSERT_NO_FATAL_FAILURE(fillSource(QStringLiteral("doc-2461")));
    orv::Error error;
    const QVariant result = run(QStringLiteral("doc-2461"), &error);
    EXPECT_EQ(result, QVariant(true)) << error.debugDescription().toStdString();

    EXPECT_EQ(ofxUserOf(0), QStringLiteral("alice:alice-secret"));
    EXPECT_EQ(ofxUserOf(1), QStringLiteral("bob:bob-secret"));
    EXPECT_EQ(ofxUserOf(2), QString()) << "an account connected through direct access keeps no OFX sign-on";
    // The old store holds two users for this service, the new one must hold exactly one: the
    // second that was stored.
    EXPECT_EQ(destination->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext),
              QStringList{QStringLiteral("second@example.com")});
    EXPECT_EQ(authenticationPasswordForUser(*destination, QStringLiteral("second@example.com")),
              QStringLiteral("second@example.com-password"));
    EXPECT_EQ(syncedDocumentPasswordForID(*destination, QStringLiteral("doc-2461")), QStringLiteral("sync-secret"));
}

TEST_F(DocumentMigrateKeyStoreOperationTests, WithoutASyncIDNoSyncPasswordIsCopied)
{
    ASSERT_NO_FATAL_FAILURE(serveCatalogue(true));
    ASSERT_NO_FATAL_FAILURE(fillSource(QStringLiteral("doc-2461")));
    orv::Error error;
    EXPECT_EQ(run(QString(), &error), QVariant(true));
    // The old store does hold this password, so it is missing here because no id was given and not
    // because there was nothing to copy.
    EXPECT_TRUE(syncedDocumentPasswordForID(*destination, QStringLiteral("doc-2461")).isNull());
    EXPECT_EQ(ofxUserOf(0), QStringLiteral("alice:alice-secret"));
}

TEST_F(DocumentMigrateKeyStoreOperationTests, AnUnreachableCatalogueSkipsTheSignOnsAndCopiesTheRest)
{
    ASSERT_NO_FATAL_FAILURE(serveCatalogue(false));
    ASSERT_NO_FATAL_FAILURE(fillSource(QStringLiteral("doc-9")));
    orv::Error error;
    // The answer is still yes: sign-ons whose server cannot be found are passed over and do not
    // count as a failure.
    EXPECT_EQ(run(QStringLiteral("doc-9"), &error), QVariant(true));
    // Covers the two OFX accounts. It searches under the fixed address because ofxUserOf asks the
    // bank server for one, and that server was not started.
    for (int account = 0; account < 2; ++account)
        EXPECT_FALSE(credentialsForAccount(*destination, accountIDs[account], QUrl(QStringLiteral("https://ofx.first-bank.example/ofx"))));
    // Looks at the raw map as well, so that not even an entry without sign-ons may be left for
    // this server.
    EXPECT_FALSE(
        destination->store().value(QStringLiteral("passwords")).toMap().contains(QStringLiteral("https://ofx.first-bank.example/ofx")));
    EXPECT_EQ(destination->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext),
              QStringList{QStringLiteral("second@example.com")});
    EXPECT_EQ(syncedDocumentPasswordForID(*destination, QStringLiteral("doc-9")), QStringLiteral("sync-secret"));
}

TEST_F(DocumentMigrateKeyStoreOperationTests, AFailedServiceAccountStoreAnswersNoWithTheError)
{
    ASSERT_NO_FATAL_FAILURE(serveCatalogue(true));
    ASSERT_NO_FATAL_FAILURE(fillSource(QString()));
    // Switched on only now, because filling the old store has to succeed first.
    keychain.keychain->failWrites = true;
    orv::Error error;
    const QVariant result = run(QString(), &error);
    // Writing works again before TearDown closes the stores.
    keychain.keychain->failWrites = false;
    EXPECT_EQ(result, QVariant(false));
    EXPECT_FALSE(error.isNull());
}

} // namespace
