// The passwords earlier versions kept in the keychain, copied into the upgraded document's key
// store: the version-5 OFX sign-ons (servers found through a catalogue served here), the
// service-account password and the synced document's password, and version 4's OFX passwords.
// The earlier items live in the in-memory backend; the key stores' own keychain is in memory too.
#include "DocumentSetup/Migration/ORVDocumentMigrateKeyStoreOperation.h"
#include "DocumentSetup/Migration/ORVDocumentMigrateKeychainItemsOperation.h"
#include "DocumentSetup/Migration/ORVDocumentMigrationKeychain.h"
#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "app/DocumentSetup/SyncSetupTestSupport.h"
#include "app/OnlineBanking/FirstBankServers.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSAuthentication.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "support/CatalogueFixture.h"
#include "support/TestPaths.h"

#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Items = ORVDocumentMigrationInMemoryKeychainItems;

// In version 5's sign-in items this id stands where an account name would: the item filed under it
// holds the service account's user name.
const QString keychainTestsOldDocumentID = QStringLiteral("old-document-5");
// Used twice on purpose, for binding the document and as the account name of the password item.
// The copy finds the password only if the two agree.
const QString keychainTestsSyncID = QStringLiteral("sync-doc-5");
const QString keychainTestsServiceUser = QStringLiteral("me@example.com");
const QString keychainTestsServicePassword = QStringLiteral("service-secret");
const QString keychainTestsSyncPassword = QStringLiteral("sync-secret");
// Longer than any buffer an older reader would have copied it into.
const QString keychainTestsLongPassword = QString(2000, QLatin1Char('p'));

// Every line the process logs while it lives, to check that no secret reaches the log.
class KeychainTestsLogCapture {
public:
    // Empties the list before the handler is installed, so the lines of an earlier capture do not
    // count. The list belongs to the class, not to the object, so two captures must not overlap.
    KeychainTestsLogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&KeychainTestsLogCapture::handle);
    }
    // Hands logging back to the handler that was there before. Until then messages are only
    // collected and are not passed on to it.
    ~KeychainTestsLogCapture() { qInstallMessageHandler(m_previous); }
    // Returns a copy, so the caller can go through the lines without holding the lock while others
    // are still logged.
    static QStringList captured()
    {
        QMutexLocker locker(&lock());
        return lines();
    }

private:
    // Static, because Qt takes a plain function pointer as its message handler. Messages can come
    // from any thread, hence the lock around the list.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&lock());
        lines().append(message);
    }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }
    static QMutex& lock()
    {
        static QMutex mutex;
        return mutex;
    }
    QtMessageHandler m_previous = nullptr;
};

// Keeps two keychains apart: `storeKeychain` serves the new key store, and `items` holds what the
// earlier versions left. The catalogue is served in SetUp, but each test calls connectAccounts
// itself, since tests differ in whether the document is synced.
class DocumentMigrateKeychainItemsOperationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Has to come before the store is opened, so that the store does not reach for the real
        // keychain of the machine.
        orv::Keychain::setDefaultKeychain(storeKeychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("keychain.defaults")));
        // A name that cannot resolve: the catalogue has to come from the file written by
        // serveCatalogue, not from a download.
        defaults->setObject(QStringLiteral("https://catalog.invalid/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
        destination = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("new-keys"))),
                                                                 QStringLiteral("store-password"));
        ASSERT_TRUE(destination);
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(apptest::addAccounts(
            document, {QStringLiteral("Checking"), QStringLiteral("Card"), QStringLiteral("Savings"), QStringLiteral("Direct")}, &error));
        // Without this wrapper a failed assertion in the helper would not stop SetUp, and the test
        // would run without a catalogue.
        ASSERT_NO_FATAL_FAILURE(serveCatalogue());
    }
    void TearDown() override
    {
        // The store is still null if SetUp failed before opening it, and TearDown runs even then.
        if (destination)
            (void)ORVFEncryptedStore::closeStore(destination, false);
        document.close();
        // Last, because closing the store may still need its keychain.
        orv::Keychain::setDefaultKeychain(nullptr);
    }

    // Checking and Savings at First Bank's OFX source 2001, Card at 2002, all one server; Direct
    // through direct access. With `synced`, the document is bound to a synced document.
    void connectAccounts(bool synced)
    {
        const auto context = document.accountingContext();
        bool made = false;
        orv::Error error;
        // Waits for the block, which writes to the locals it captured by reference.
        context->performBlockAndWait([&] {
            const auto imports = importContextExtension(*context);
            const auto id = [&](const char* name) { return context->primaryAccountForName(QString::fromLatin1(name))->uniqueId(); };
            // The order gives the indexes used by the tests: 0 Checking, 1 Card, 2 Savings, 3
            // Direct. The connection ids do not follow it: Savings has "info-4" and Direct has
            // "info-3".
            accountIDs = {id("Checking"), id("Card"), id("Savings"), id("Direct")};
            // Checking and Savings share source 2001 and bank number but differ in account number,
            // so one server has to be found for two accounts.
            made = imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(accountIDs[0], 1, QStringLiteral("1111"),
                                                                                  QStringLiteral("021000021"), 1, {}, {}, {},
                                                                                  QStringLiteral("2001"), QStringLiteral("info-1"), &error)
                && imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                    accountIDs[1], 2, QStringLiteral("2222"), {}, {}, {}, {}, {}, QStringLiteral("2002"), QStringLiteral("info-2"), &error)
                && imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(accountIDs[2], 1, QStringLiteral("3333"),
                                                                                  QStringLiteral("021000021"), 2, {}, {}, {},
                                                                                  QStringLiteral("2001"), QStringLiteral("info-4"), &error)
                && imports->insertNewImportBankServiceInfoWithPrimaryAccountID(accountIDs[3], 5, 6, 7, QStringLiteral("info-3"), &error);
            // Inside the same block as the connections, so both go into the one commit below. It
            // is skipped when an insertion failed, which keeps that first error for the message.
            if (made && synced) {
                const auto sync = orvcSyncContextExtension(*context);
                // A missing extension and a synced document that could not be made both turn
                // `made` false, and the assertion after the block reports it.
                made = sync && sync->syncedDocumentWithID(keychainTestsSyncID, true, &error);
            }
        });
        ASSERT_TRUE(made && context->commitChanges(&error)) << error.debugDescription().toStdString();
    }

    void serveCatalogue()
    {
        // The source ids of connectAccounts appear here with "ofx-" in front, and so lead from an
        // account to this site.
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
        // Comes before the controller is made, because it is given the defaults that the
        // controller will read.
        ASSERT_NO_FATAL_FAILURE(orvtest::serveFirstBank(bank, documents, *defaults, orvtest::firstBankOFXSources));
        ORVSBankServicesController::Environment environment;
        environment.defaults = defaults.get();
        environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
        environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
        environment.catalogResourcePath = resource;
        catalogue = std::make_shared<ORVSBankServicesController>(environment);
        ASSERT_TRUE(catalogue->catalog());
    }

    // The earlier items name their server by host and path separately, so the address of the
    // running bank server is taken apart in the same way.
    QString serverHost() const { return bank.url().host(); }
    QString serverPath() const { return bank.url().path(); }

    // Version 5's items: Checking's user name and its long password; Card's user name without
    // its password item; Savings' pair at another path of the same server; the service account's
    // pair at the sign-in address; the synced document's password.
    void fillVersion5Items()
    {
        // A sign-on takes two items and two searches. The item filed under the account's id holds
        // the user name as its secret, here "alice"; the item filed under "alice" then holds the
        // password. If either is missing there is no sign-on to copy.
        items->addItem(Items::internetPassword(serverHost(), serverPath(), accountIDs[0], QByteArray("alice")));
        items->addItem(Items::internetPassword(serverHost(), serverPath(), QStringLiteral("alice"), keychainTestsLongPassword.toUtf8()));
        // Card stops at the first step: "bob" is found, but no item is filed under "bob".
        items->addItem(Items::internetPassword(serverHost(), serverPath(), accountIDs[1], QByteArray("bob")));
        // Both of Savings' items exist and belong together. Only the path differs from that of the
        // bank server, so this pair shows that the path is part of the search.
        items->addItem(Items::internetPassword(serverHost(), QStringLiteral("/elsewhere"), accountIDs[2], QByteArray("carol")));
        items->addItem(
            Items::internetPassword(serverHost(), QStringLiteral("/elsewhere"), QStringLiteral("carol"), QByteArray("carol-secret")));
        // The service account follows the same two steps, starting from the older document's id in
        // place of an account id.
        items->addItem(Items::internetPassword(QStringLiteral("auth.orvworks.com"), QStringLiteral("/auth"), keychainTestsOldDocumentID,
                                               keychainTestsServiceUser.toUtf8()));
        items->addItem(Items::internetPassword(QStringLiteral("auth.orvworks.com"), QStringLiteral("/auth"), keychainTestsServiceUser,
                                               keychainTestsServicePassword.toUtf8()));
        // One generic item is enough here, since the id of the synced document is already known
        // and need not be looked up.
        items->addItem(Items::genericPassword(QStringLiteral("Coffra 5 Cloud Sync Document"), keychainTestsSyncID,
                                              keychainTestsSyncPassword.toUtf8()));
    }

    // Lists the three OFX connections, with "info-4" for Savings. Direct's "info-3" is not an OFX
    // connection and is left out.
    QVariant runVersion5(const QString& oldDocumentID, const ORVDocumentMigrationKeychainItemsRef& backend)
    {
        const auto operation = std::make_shared<ORVDocumentMigrateKeychainItemsOperation>(
            QStringList{QStringLiteral("info-1"), QStringLiteral("info-2"), QStringLiteral("info-4")}, oldDocumentID, destination);
        return run(operation, backend);
    }

    // Runs a copy of either version to its end. A null backend is not set at all, so the operation
    // keeps the one it has by itself. Only the answer is returned; the error is dropped.
    QVariant run(const std::shared_ptr<ORVDocumentMigrateKeychainOperationBase>& operation,
                 const ORVDocumentMigrationKeychainItemsRef& backend)
    {
        if (backend)
            operation->setKeychainItems(backend);
        // The catalogue and the accounting context are set before the start, since the copy needs
        // both to get from a connection to its server.
        operation->setBankServicesController(catalogue);
        operation->setParentContext(document.accountingContext());
        operation->start();
        operation->waitUntilFinished();
        orv::Error error;
        return operation->operationResultError(&error);
    }

    // Gives "user:password" as stored at the bank server, or an empty string if the account has no
    // sign-on there. A sign-on with an empty user and password would read ":" and so still be told
    // apart.
    QString ofxSignOnOf(int account)
    {
        const auto credentials = credentialsForAccount(*destination, accountIDs[account], bank.url());
        return credentials ? credentials->userid() + QStringLiteral(":") + credentials->userpass() : QString();
    }
    QStringList serviceAccountUsers() const
    {
        return destination->usersForPasswordService(ORVSAuthenticationServiceName, ORVFEncryptedStoreNoContext);
    }
    // Tells whether a search of the given kind was made at all, whatever it found. Tests use it to
    // tell a skipped step from a step that came back with nothing.
    bool searched(const std::function<bool(const ORVDocumentMigrationKeychainQuery&)>& which) const
    {
        // Held in a local variable because both iterators have to belong to one and the same list.
        const auto searches = items->searches();
        return std::any_of(searches.cbegin(), searches.cend(), which);
    }

    QTemporaryDir folder;
    // Belongs to the new key store only. The earlier versions' items are never put here, so a
    // password in the destination cannot come from this keychain by mistake.
    std::shared_ptr<orv::InMemoryKeychain> storeKeychain = std::make_shared<orv::InMemoryKeychain>();
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::unique_ptr<orv::UserDefaults> defaults;
    orvtest::FakeOfxServer bank{orvtest::sharedTestDataDir() + QStringLiteral("/ofx")};
    orvtest::FakeCatalogueServer documents;
    std::shared_ptr<ORVSBankServicesController> catalogue;
    std::shared_ptr<ORVFEncryptedStore> destination;
    ORVDocument document;
    QStringList accountIDs;
};

TEST_F(DocumentMigrateKeychainItemsOperationTests, Version5ItemsArriveInTheNewStoreAndNoSecretIsLogged)
{
    // Has to come before the items are filled in, because they are filed under the account ids it
    // collects.
    ASSERT_NO_FATAL_FAILURE(connectAccounts(true));
    fillVersion5Items();
    // Made after the preparation, so that it covers the copy and the reads that follow. It has to
    // stay alive until the loop at the end has read the lines.
    const KeychainTestsLogCapture log;
    EXPECT_EQ(runVersion5(keychainTestsOldDocumentID, items), QVariant(true));

    EXPECT_EQ(ofxSignOnOf(0), QStringLiteral("alice:") + keychainTestsLongPassword) << "a long password is stored whole";
    EXPECT_EQ(ofxSignOnOf(1), QString()) << "a user name without its password item stores nothing";
    EXPECT_EQ(ofxSignOnOf(2), QString()) << "items at another path of the server are not found";
    EXPECT_EQ(ofxSignOnOf(3), QString());
    // Exactly one user, and it is the name read from the first of the two sign-in items, not the
    // older document's id that led to it.
    EXPECT_EQ(serviceAccountUsers(), QStringList{keychainTestsServiceUser});
    EXPECT_EQ(authenticationPasswordForUser(*destination, keychainTestsServiceUser), keychainTestsServicePassword);
    EXPECT_EQ(syncedDocumentPasswordForID(*destination, keychainTestsSyncID), keychainTestsSyncPassword);
    // The secret of Savings is searched for too, although it is not copied: a value that was
    // passed over must not turn up in the log either.
    for (const QString& line : KeychainTestsLogCapture::captured())
        for (const QString& secret :
             {keychainTestsLongPassword, keychainTestsServicePassword, keychainTestsSyncPassword, QStringLiteral("carol-secret")})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(DocumentMigrateKeychainItemsOperationTests, WithoutAnOlderDocumentIDOrASyncedDocumentThoseStepsAreSkipped)
{
    // Not bound to a synced document, while the next line still adds the password item for one.
    // The item is there; what is missing is the id to search with.
    ASSERT_NO_FATAL_FAILURE(connectAccounts(false));
    fillVersion5Items();
    EXPECT_EQ(runVersion5(QString(), items), QVariant(true));
    // The sign-ons do not depend on either id and arrive as before.
    EXPECT_EQ(ofxSignOnOf(0), QStringLiteral("alice:") + keychainTestsLongPassword);
    EXPECT_TRUE(serviceAccountUsers().isEmpty());
    EXPECT_TRUE(syncedDocumentPasswordForID(*destination, keychainTestsSyncID).isNull());
    // An empty result alone would not prove that the step was skipped, so the recorded searches
    // are checked as well.
    EXPECT_FALSE(searched([](const ORVDocumentMigrationKeychainQuery& query) {
        return query.server == QStringLiteral("auth.orvworks.com");
    })) << "the sign-in address is not searched without an older document id";
    EXPECT_FALSE(searched([](const ORVDocumentMigrationKeychainQuery& query) {
        return query.service == QStringLiteral("Coffra 5 Cloud Sync Document");
    })) << "the sync password is not searched without a synced document";
}

TEST_F(DocumentMigrateKeychainItemsOperationTests, LockedItemsAndAFailingKeychainAreSkipped)
{
    ASSERT_NO_FATAL_FAILURE(connectAccounts(true));
    {
        SCOPED_TRACE("every item locked");
        // The status is put on the item that holds the user name; the password item under "alice"
        // can be read. The item is found, but its content is refused, which already ends the
        // sign-on at the first step.
        Items::Item user = Items::internetPassword(serverHost(), serverPath(), accountIDs[0], QByteArray("alice"));
        user.contentStatus = -25308;
        items->addItem(user);
        items->addItem(Items::internetPassword(serverHost(), serverPath(), QStringLiteral("alice"), QByteArray("alice-secret")));
        // An item that cannot be read does not make the copy fail: it answers yes and stores
        // nothing for that account.
        EXPECT_EQ(runVersion5(keychainTestsOldDocumentID, items), QVariant(true));
        EXPECT_EQ(ofxSignOnOf(0), QString());
    }
    {
        SCOPED_TRACE("every search fails");
        // Now the search itself fails, before any item is reached. The status stays set for the
        // rest of the test, and the items of the first part are still there.
        items->setSearchStatus(orv::errSecAuthFailed);
        // The full set that is copied in the first test, so the empty results below come from the
        // failing searches and not from missing items.
        fillVersion5Items();
        EXPECT_EQ(runVersion5(keychainTestsOldDocumentID, items), QVariant(true));
        EXPECT_EQ(ofxSignOnOf(0), QString());
        EXPECT_TRUE(serviceAccountUsers().isEmpty());
        EXPECT_TRUE(syncedDocumentPasswordForID(*destination, keychainTestsSyncID).isNull());
    }
}

TEST_F(DocumentMigrateKeychainItemsOperationTests, TheProgramsBackendFindsNothingAndTheOperationsStillAnswerYes)
{
    ASSERT_NO_FATAL_FAILURE(connectAccounts(true));
    // Checks the class of the default backend, so the two runs below cannot reach a real keychain.
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVDocumentMigrationAbsentKeychainItems>(ORVDocumentMigrationKeychainItems::defaultItems()));
    // The null backend leaves the default one in place. The document has connections, an old id
    // and a synced document, so each step has a reason to search, finds nothing, and the answer is
    // yes all the same.
    EXPECT_EQ(runVersion5(keychainTestsOldDocumentID, nullptr), QVariant(true));
    // Version 4's information is two maps with the account id as key: one gives the user name, the
    // other the name under which the password item was filed.
    const QVariantMap keys{{QStringLiteral("usernameStoreKeys"), QVariantMap{{accountIDs[0], QStringLiteral("alice4")}}},
                           {QStringLiteral("dateStoreKeys"), QVariantMap{{accountIDs[0], QStringLiteral("date-1")}}}};
    EXPECT_EQ(run(std::make_shared<ORVDocumentMigrateVersion4KeychainItemsOperation>(keys, destination), nullptr), QVariant(true));
    for (int account = 0; account < accountIDs.size(); ++account)
        EXPECT_EQ(ofxSignOnOf(account), QString());
    EXPECT_TRUE(serviceAccountUsers().isEmpty());
    EXPECT_TRUE(syncedDocumentPasswordForID(*destination, keychainTestsSyncID).isNull());
}

TEST_F(DocumentMigrateKeychainItemsOperationTests, Version4PasswordsArriveForTheAccountsWithAnItemAndAServer)
{
    // No synced document is needed, since this operation is given only the two maps of keys and
    // the store to write to.
    ASSERT_NO_FATAL_FAILURE(connectAccounts(false));
    // An item is recognised by its description and its label together with the account name. The
    // description is shared by all the items below, so it is the label that sets Card's item
    // apart.
    const QString description = QStringLiteral("Coffra Security Keychain Item");
    const QString kind = QStringLiteral("Coffra OFX Password");
    // The first account, traced: its id gives the user "alice4" in one map and "date-1" in the
    // other; this item is filed under "date-1", so "alice4" is stored with "alice4-secret".
    items->addItem(Items::describedPassword(description, kind, QStringLiteral("date-1"), QByteArray("alice4-secret")));
    // Card's entry names an item of another kind only.
    items->addItem(Items::describedPassword(description, QStringLiteral("Coffra Other Password"), QStringLiteral("date-2"),
                                            QByteArray("bob4-secret")));
    // Savings uses "date-4" and Direct "date-3": the names follow neither the order of the
    // accounts nor that of the connections, so a lookup by position would be noticed.
    items->addItem(Items::describedPassword(description, kind, QStringLiteral("date-4"), QByteArray("sam4-secret")));
    // Direct has an item but no OFX server.
    items->addItem(Items::describedPassword(description, kind, QStringLiteral("date-3"), QByteArray("dan4-secret")));
    const QVariantMap usernames{{accountIDs[0], QStringLiteral("alice4")},
                                {accountIDs[1], QStringLiteral("bob4")},
                                {accountIDs[2], QStringLiteral("sam4")},
                                {accountIDs[3], QStringLiteral("dan4")}};
    // The last entry names an account the document does not have, although the item "date-1"
    // exists. It must neither stop the copy nor put anything into the store.
    const QVariantMap itemAccounts{{accountIDs[0], QStringLiteral("date-1")},
                                   {accountIDs[1], QStringLiteral("date-2")},
                                   {accountIDs[2], QStringLiteral("date-4")},
                                   {accountIDs[3], QStringLiteral("date-3")},
                                   {QStringLiteral("no-such-account"), QStringLiteral("date-1")}};
    const QVariantMap keys{{QStringLiteral("usernameStoreKeys"), usernames}, {QStringLiteral("dateStoreKeys"), itemAccounts}};
    const auto operation = std::make_shared<ORVDocumentMigrateVersion4KeychainItemsOperation>(keys, destination);
    // Yes, even though three of the five entries lead to nothing: one has no matching item, one
    // has no server and one has no account.
    EXPECT_EQ(run(operation, items), QVariant(true));

    EXPECT_EQ(ofxSignOnOf(0), QStringLiteral("alice4:alice4-secret"));
    EXPECT_EQ(ofxSignOnOf(1), QString()) << "no item of the OFX password's kind";
    EXPECT_EQ(ofxSignOnOf(2), QStringLiteral("sam4:sam4-secret"));
    // One address in the whole map: neither Direct nor the unknown account may have been filed
    // under some other server or under an empty one.
    EXPECT_EQ(destination->store().value(QStringLiteral("passwords")).toMap().keys(), QStringList{bank.url().toString()})
        << "every stored sign-on is at First Bank's server";
    EXPECT_FALSE(credentialsForAccount(*destination, accountIDs[3], bank.url())) << "a record without OFX server gets nothing";
    // Pins the form of the search, so that the kind is matched against the label and the item's
    // general name against the description. Swapping the two would miss the items that version 4
    // wrote.
    EXPECT_TRUE(searched([](const ORVDocumentMigrationKeychainQuery& query) {
        return query.itemClass == ORVDocumentMigrationKeychainItemClass::GenericPassword
            && query.label == QStringLiteral("Coffra OFX Password")
            && query.itemDescription == QStringLiteral("Coffra Security Keychain Item") && query.account == QStringLiteral("date-1");
    }));
}

// Checks only which operation is made and what it is given; none is started. The key store and the
// session stay the same, and just the upgrade's information changes from case to case.
TEST_F(DocumentMigrateKeychainItemsOperationTests, TheCredentialActionChoosesItsCopyByTheUpgradesInformation)
{
    ASSERT_NO_FATAL_FAILURE(connectAccounts(false));
    const auto session = std::make_shared<ORVMAssistantSession>(QUrl(), QUrl());
    // The session gets the document and its context because the factory is given nothing else to
    // find the bank connections in.
    orvSetSessionDocument(*session, &document);
    orvSetSessionAccountingContext(*session, document.accountingContext());
    // A real, open store, because the information carries the store object itself and the test
    // compares the pointers afterwards.
    const auto oldStore = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("old-keys"))),
                                                                     QStringLiteral("store-password"));
    ASSERT_TRUE(oldStore);
    const QVariantMap version4Keys{{QStringLiteral("usernameStoreKeys"), QVariantMap{{accountIDs[0], QStringLiteral("alice4")}}},
                                   {QStringLiteral("dateStoreKeys"), QVariantMap{{accountIDs[0], QStringLiteral("date-1")}}}};
    // In sorted order, to match the sorted list in the comparison below. "info-3" is missing
    // because Direct has no OFX connection.
    const QStringList ofxIDs{QStringLiteral("info-1"), QStringLiteral("info-2"), QStringLiteral("info-4")};
    enum class Copy {
        Version4,
        KeyStore,
        Version5
    };
    // `oldDocumentID` counts only where `copy` is Version5; the other branches do not look at it.
    struct Case {
        const char* name;
        QVariantMap info;
        Copy copy;
        QString oldDocumentID;
    };
    // The second case holds two hints at once and fixes their order: version 4's keys win over the
    // older document id. The last case shows the fallback: with no information at all the version
    // 5 copy is made, with an empty older id.
    const QList<Case> cases{
        {"an older document id",
         {{QStringLiteral("ORVTallora5DocumentID"), keychainTestsOldDocumentID}},
         Copy::Version5,
         keychainTestsOldDocumentID},
        {"version 4's keys beside the older document id",
         {{QStringLiteral("ORVTallora5DocumentID"), keychainTestsOldDocumentID}, {QStringLiteral("ORVTallora4KeychainKeys"), version4Keys}},
         Copy::Version4,
         QString()},
        {"an older key store", {{ORVSourceEncryptedStoreKey, QVariant::fromValue(oldStore)}}, Copy::KeyStore, QString()},
        {"no information", {}, Copy::Version5, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the information of the case before, so nothing carries over from one case to
        // the next.
        session->data().insert(ORVDocumentSetupSessionKey::migrationInfo, c.info);
        // The return type is a common base, so the casts below are what tells the three kinds of
        // copy apart.
        const auto operation = ORVDocumentMigrationCredentials::makeCredentialOperation(*session, destination);
        ASSERT_TRUE(operation);
        switch (c.copy) {
        case Copy::Version4: {
            const auto copy = std::dynamic_pointer_cast<ORVDocumentMigrateVersion4KeychainItemsOperation>(operation);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->keychainKeys(), version4Keys);
            EXPECT_EQ(copy->keyStore(), destination);
            break;
        }
        case Copy::KeyStore: {
            const auto copy = std::dynamic_pointer_cast<ORVDocumentMigrateKeyStoreOperation>(operation);
            ASSERT_TRUE(copy);
            // The very store from the information, not a second one opened on the same file.
            EXPECT_EQ(copy->sourceKeyStore(), oldStore);
            break;
        }
        case Copy::Version5: {
            const auto copy = std::dynamic_pointer_cast<ORVDocumentMigrateKeychainItemsOperation>(operation);
            ASSERT_TRUE(copy);
            QStringList ids = copy->bankServiceInfoIDs();
            // Sorted because the order in which the connections are found is not part of what is
            // checked.
            ids.sort();
            EXPECT_EQ(ids, ofxIDs) << "the OFX connections only";
            EXPECT_EQ(copy->oldDocumentID(), c.oldDocumentID);
            EXPECT_EQ(copy->keyStore(), destination);
            break;
        }
        }
    }
    // The session still holds the empty information of the last case, for which an operation was
    // just made. The missing key store is therefore the only reason for the null answer.
    EXPECT_FALSE(ORVDocumentMigrationCredentials::makeCredentialOperation(*session, nullptr)) << "no key store to write";
    (void)ORVFEncryptedStore::closeStore(oldStore, false);
}

// The credential action of the new-document assistant, run by a fixture assistant on a saved
// document's window: version 5's information makes it copy the keychain items and go on.
class DocumentMigrationKeychainActionTests : public syncsetuptest::SyncSetupTests {
protected:
    // The default items are shared by the whole process, so they are withdrawn here; otherwise the
    // next test would find this one's passwords.
    void TearDown() override
    {
        ORVDocumentMigrationKeychainItems::setDefaultItems(nullptr);
        SyncSetupTests::TearDown();
    }
    // Writes the two files of a small assistant into the folder of the base fixture and makes it
    // the one to run. Call it before startSetup.
    bool writeFixture()
    {
        // One process with a single step that sends migrateKeychainItems:. Its only transition
        // belongs to the value "continue", so an action that answered otherwise would have no way
        // to the end.
        const QList<std::pair<QString, QByteArray>> files{
            {QStringLiteral("keychain-fixture.states"),
             "<?xml version=\"1.0\"?><process rootstep=\"fixture\"><step id=\"fixture\" firststep=\"move\"><step id=\"move\">"
             "<representedobject type=\"ORVMAssistantActionStep\"><property key=\"action\" string=\"migrateKeychainItems:\"/>"
             "<property key=\"screen\" string=\"move\"/></representedobject>"
             "<transition value=\"continue\" end=\"finished\"/></step></step></process>\n"},
            {QStringLiteral("keychain-fixture.screens"),
             "<?xml version=\"1.0\"?><layout><screen id=\"move\" title=\"Fixture Passwords\"/></layout>\n"},
        };
        for (const auto& [name, text] : files) {
            QFile file(assistants.filePath(name));
            // A short write counts as a failure too, so that the assistant never starts on half a
            // file.
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return false;
        }
        // The name both files share, without their endings.
        fixture = QStringLiteral("keychain-fixture");
        return true;
    }
};

TEST_F(DocumentMigrationKeychainActionTests, Version5InformationMakesTheActionCopyTheKeychainItemsAndGoOn)
{
    // The assistant's files must be in place before the setup starts.
    ASSERT_TRUE(writeFixture());
    // Only the service account and the synced document have items here. The account opened below
    // gets no bank connection, so there are no sign-ons to look for.
    const auto items = std::make_shared<Items>();
    items->addItem(Items::internetPassword(QStringLiteral("auth.orvworks.com"), QStringLiteral("/auth"), keychainTestsOldDocumentID,
                                           keychainTestsServiceUser.toUtf8()));
    items->addItem(Items::internetPassword(QStringLiteral("auth.orvworks.com"), QStringLiteral("/auth"), keychainTestsServiceUser,
                                           keychainTestsServicePassword.toUtf8()));
    items->addItem(
        Items::genericPassword(QStringLiteral("Coffra 5 Cloud Sync Document"), keychainTestsSyncID, keychainTestsSyncPassword.toUtf8()));
    // The action makes its own operation, so the test cannot hand it a backend and has to change
    // the default one.
    ORVDocumentMigrationKeychainItems::setDefaultItems(items);
    // Placed before the start, so that the session carries the older document's id when the action
    // chooses its copy.
    presetData.insert(ORVDocumentSetupSessionKey::migrationInfo,
                      QVariantMap{{QStringLiteral("ORVTallora5DocumentID"), keychainTestsOldDocumentID}});
    ORVDocument* document = openDocument(QStringLiteral("Upgraded Finances"), {QStringLiteral("Checking")});
    ASSERT_TRUE(document);
    // Bound under the same id as the password item above; with another id the search for the sync
    // password would find nothing.
    ASSERT_TRUE(bind(*document, keychainTestsSyncID));
    ASSERT_TRUE(startSetup(document));
    ASSERT_TRUE(waitForEnd()) << "the action goes on with \"continue\"";
    // Read from the document after the assistant has ended, so this covers the way from the action
    // through the operation to the document's own key store.
    EXPECT_EQ(storedPassword(*document, keychainTestsSyncID), keychainTestsSyncPassword);
    // Fatal, since the next line dereferences the store.
    ASSERT_TRUE(document->keyStore());
    EXPECT_EQ(authenticationPasswordForUser(*document->keyStore(), keychainTestsServiceUser), keychainTestsServicePassword);
}

// ---- The searches and readings themselves ----

TEST(DocumentMigrationKeychainTests, TheSearchesNameTheItemsAsTheEarlierVersionsWroteThem)
{
    // The address carries a port and a query on purpose. Of "ofx.bank.example:8443/ofx/signon?x=1"
    // the search keeps the host without the port and the path without the query.
    const ORVDocumentMigrationKeychainQuery internet = ORVDocumentMigrationKeychain::searchQueryForInternetItemForURL(
        QUrl(QStringLiteral("https://ofx.bank.example:8443/ofx/signon?x=1")), QStringLiteral("alice"));
    EXPECT_EQ(internet.itemClass, ORVDocumentMigrationKeychainItemClass::InternetPassword);
    // The search asks for a reference to the item and not for its secret; the secret is read in a
    // second step, which can fail by itself.
    EXPECT_EQ(internet.returning, ORVDocumentMigrationKeychainReturn::Reference);
    EXPECT_EQ(internet.server, QStringLiteral("ofx.bank.example"));
    EXPECT_EQ(internet.path, QStringLiteral("/ofx/signon"));
    EXPECT_EQ(internet.account, QStringLiteral("alice"));
    // A field that is not part of this kind of search stays unset, which is different from
    // searching for an empty service name.
    EXPECT_FALSE(internet.service);

    // Three strings of the same type, so their order matters: the first becomes the description,
    // the second the label and the third the account.
    const ORVDocumentMigrationKeychainQuery generic =
        ORVDocumentMigrationKeychain::searchQueryForItem(QStringLiteral("Item"), QStringLiteral("Kind"), QStringLiteral("date-1"));
    EXPECT_EQ(generic.itemClass, ORVDocumentMigrationKeychainItemClass::GenericPassword);
    EXPECT_EQ(generic.itemDescription, QStringLiteral("Item"));
    EXPECT_EQ(generic.label, QStringLiteral("Kind"));
    EXPECT_EQ(generic.account, QStringLiteral("date-1"));
    // The reverse of the case above: a generic item has no server to search for.
    EXPECT_FALSE(generic.server);
    EXPECT_EQ(ORVDocumentMigrationEarlierSignInURL.path(), QStringLiteral("/auth"));
    EXPECT_EQ(ORVDocumentMigrationEarlierSignInURL.scheme(), QStringLiteral("https"));
}

TEST(DocumentMigrationKeychainTests, AFoundItemsSecretIsReadWholeOrNotAtAll)
{
    // `secret` without a value means an item that has no content, and `contentStatus` is what
    // reading the content answers. The search plays no part here, as the reference comes straight
    // from adding the item.
    struct Case {
        const char* name;
        std::optional<QByteArray> secret;
        orv::KeychainStatus contentStatus;
        QString expected;
    };
    // Far beyond the size of a usual password, to show that the length read is that of the item
    // and not that of a fixed buffer.
    const QByteArray longSecret(2000, 'x');
    // In the third row the length 7 is given explicitly, because the constructor would otherwise
    // stop at the zero. Seven bytes go in and the six characters of "secret" come out. The last
    // two rows do have a secret, but the status decides and the result is null.
    const QList<Case> cases{
        {"a short secret", QByteArray("secret"), orv::errSecSuccess, QStringLiteral("secret")},
        {"a secret of 2,000 bytes", longSecret, orv::errSecSuccess, QString::fromLatin1(longSecret)},
        {"a secret with its terminating zero", QByteArray("secret\0", 7), orv::errSecSuccess, QStringLiteral("secret")},
        {"UTF-8 text", QStringLiteral("g\u00e9nial").toUtf8(), orv::errSecSuccess, QStringLiteral("g\u00e9nial")},
        {"no secret", std::nullopt, orv::errSecSuccess, QString()},
        {"a locked item", QByteArray("secret"), -25308, QString()},
        {"a vanished item", QByteArray("secret"), orv::errSecItemNotFound, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend for each case, so the reference can only mean this case's item.
        Items items;
        Items::Item item = Items::genericPassword(QStringLiteral("service"), QStringLiteral("account"), c.secret);
        item.contentStatus = c.contentStatus;
        const ORVDocumentMigrationKeychainItemRef ref = items.addItem(item);
        const QString read = ORVDocumentMigrationKeychain::getPasswordFromSecKeychainItemRef(items, ref);
        EXPECT_EQ(read, c.expected);
        // Needed beside the comparison above, because Qt treats a null string and an empty one as
        // equal. Null means that nothing could be read.
        EXPECT_EQ(read.isNull(), c.expected.isNull());
    }
    // Nothing was added to this backend, so it never gave out a reference 7.
    Items empty;
    EXPECT_TRUE(ORVDocumentMigrationKeychain::getPasswordFromSecKeychainItemRef(empty, 7).isNull()) << "an unknown reference";
}

TEST(DocumentMigrationKeychainTests, AnInternetItemIsSearchedOnlyWithAURLAndAUserName)
{
    Items items;
    // An item without an account name: it is there so that a search with the user name left out
    // would have something to hit.
    items.addItem(Items::internetPassword(QStringLiteral("ofx.bank.example"), QStringLiteral("/ofx"), QString(), QByteArray("anyone")));
    const QUrl server(QStringLiteral("https://ofx.bank.example/ofx"));
    EXPECT_TRUE(ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items, server, QString()).isNull());
    EXPECT_TRUE(ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items, QUrl(), QStringLiteral("alice")).isNull());
    // Both calls gave up before searching. Checked here because the searches below are recorded in
    // the same list.
    EXPECT_TRUE(items.searches().isEmpty());
    items.addItem(Items::internetPassword(QStringLiteral("ofx.bank.example"), QStringLiteral("/ofx"), QStringLiteral("alice"),
                                          QByteArray("alice-secret")));
    EXPECT_EQ(ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(items, server, QStringLiteral("alice")),
              QStringLiteral("alice-secret"));
    // Same path and same user as the item just found; the host alone makes the difference.
    EXPECT_TRUE(ORVDocumentMigrationKeychain::getPasswordFromInternetPasswordItem(
                    items, QUrl(QStringLiteral("https://other.bank.example/ofx")), QStringLiteral("alice"))
                    .isNull());
}

TEST(DocumentMigrationKeychainTests, ThePasswordOfAnAccountAndServiceAnswersTheDomainsCodes)
{
    // The item that is added always has the outer `service` and `id`; `account` and `service` of
    // the row are what the search asks for. A row can so ask for something that is not there.
    struct Case {
        const char* name;
        QString account;
        QString service;
        bool hasItem;
        std::optional<QByteArray> data;
        orv::KeychainStatus searchStatus;
        QString expected;
        qint64 code; // 0: no error
    };
    const QString service = QStringLiteral("Coffra 5 Cloud Sync Document");
    const QString id = QStringLiteral("doc-1");
    const QByteArray pw("pw");
    // Three kinds of answer without a password. A missing account or service gives -2000 and an
    // item without data gives -1999. A failing search passes its own status on as the code.
    // Finding nothing is no error at all: the password is null and the error stays null, as for
    // "doc-2" when only "doc-1" exists.
    const QList<Case> cases{
        {"found with its data", id, service, true, pw, 0, QStringLiteral("pw"), 0},
        {"no account", QString(), service, true, pw, 0, QString(), -2000},
        {"no service", id, QString(), true, pw, 0, QString(), -2000},
        {"nothing found", QStringLiteral("doc-2"), service, true, pw, 0, QString(), 0},
        {"no item at all", id, service, false, std::nullopt, 0, QString(), 0},
        {"found without data", id, service, true, std::nullopt, 0, QString(), -1999},
        {"a failing keychain", id, service, true, pw, orv::errSecAuthFailed, QString(), orv::errSecAuthFailed},
        {"a password of 2,000 bytes", id, service, true, QByteArray(2000, 'z'), 0, QString(2000, QLatin1Char('z')), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items;
        // Without an item the backend is empty; with one, `data` decides whether the item has a
        // content.
        if (c.hasItem)
            items.addItem(Items::genericPassword(service, id, c.data));
        items.setSearchStatus(c.searchStatus);
        // Starts out as an error left from something else, so a call that merely leaves `error`
        // alone on success would be noticed.
        orv::Error error(QStringLiteral("earlier"), 1);
        const QString password = ORVDocumentMigrationKeychain::getPasswordForUsernameAndServiceName(items, c.account, c.service, &error);
        EXPECT_EQ(password, c.expected);
        // Keeps "no password" apart from an empty one, which the comparison above would take for
        // the same.
        EXPECT_EQ(password.isNull(), c.expected.isNull());
        if (c.code == 0) {
            EXPECT_TRUE(error.isNull()) << "the error is cleared first";
        } else {
            // The domain is the same for the codes -2000 and -1999 and for a status passed on from
            // the keychain, so a caller tells them apart by the code.
            EXPECT_EQ(error.domain(), QStringLiteral("ORVDocumentMigrationKeychainErrorDomain"));
            EXPECT_EQ(error.code(), c.code);
        }
    }
}

} // namespace
