// The OFX credential check in its two uses, and the disconnection of accounts from their
// online service.

#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/OFX/ORVSBankServicesRemoveAccountInfoOperation.h"
#include "Finance/OFX/ORVSOFXCredentialValidationOperation.h"

#include <gtest/gtest.h>

namespace {

using orvtest::FakeOfxServer;
using orvtest::OFXDocumentFixture;
using Kind = FakeOfxServer::RequestKind;

// The check runs in two forms: for an account of the document, whose credentials come from the key
// store, and for credentials handed in by the caller with the connection's data. The helpers build
// one operation per call, and the tests judge it by its answer, by the requests the fake server
// received and by what the key store holds afterwards.
class OFXCredentialCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc.ready()); }

    // Returns the unique id rather than the account object, since the operations and the key store
    // address accounts by id.
    QString connected(quint64 accountClass, const QString& name, qint64 kind, const QString& number)
    {
        const auto account = doc.account(accountClass, name);
        doc.connect(account, kind, number);
        QString id;
        // The id belongs to a model object, so it is read inside perform like other access to the
        // document's context.
        doc.perform([&] { id = account->uniqueId(); });
        return id;
    }

    // Puts the bank service record in through the import extension instead of the fixture's
    // connect, which gives an account that has a record but is not treated as an OFX connection.
    QString directAccess(const QString& name)
    {
        const auto account = doc.account(ORVCAccountClassChecking, name);
        QString id;
        doc.perform([&] {
            id = account->uniqueId();
            orv::Error error;
            EXPECT_TRUE(
                importContextExtension(*doc.context)->insertNewImportBankServiceInfoWithPrimaryAccountID(id, 11, 22, 33, QString(), &error))
                << error.debugDescription().toStdString();
        });
        return id;
    }

    // The account form. The catalogue must be set before the run, because the account's server is
    // looked up there; the answer and its error are read from the operation once the run is over.
    bool check(const QString& accountID, orv::Error* error)
    {
        auto operation = std::make_shared<ORVSOFXCredentialValidationOperation>(accountID, doc.store);
        operation->setBankServicesController(doc.catalogue);
        doc.run(operation);
        return operation->returningCredentialsValid(error);
    }

    // The caller's form. Address, org, fid and version equal those of the fixture's bank
    // connection, so accounts connected with kind 1 count as being at the same institution. A new
    // password turns the check into a password change, and a profile server makes it read the
    // profile too.
    std::shared_ptr<ORVSOFXCredentialValidationOperation> given(ORVCOFXUserCredentialsRef credentials, const QString& newPassword,
                                                                const QUrl& profileServer = {})
    {
        auto operation = std::make_shared<ORVSOFXCredentialValidationOperation>(
            std::move(credentials), newPassword, profileServer, doc.ofx.url(), QStringLiteral("FAKEBANK"), QStringLiteral("1234"),
            QStringLiteral("102"), nullptr, doc.store);
        operation->setBankServicesController(doc.catalogue);
        return operation;
    }

    // The cast lets the tests compare with plain int literals, as the list's count may be a wider
    // type.
    int count(Kind kind) const { return int(doc.ofx.postedKinds().count(kind)); }

    OFXDocumentFixture doc;
};

TEST_F(OFXCredentialCheckTest, StoredCredentialsTheInstitutionRejectsAreRemoved)
{
    const QString id = connected(ORVCAccountClassChecking, QStringLiteral("Everyday"), 1, QStringLiteral("1"));
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("wrong"));
    // The server refuses this one password; another one would still be accepted.
    doc.ofx.rejectPassword("wrong");
    orv::Error error;
    EXPECT_FALSE(check(id, &error));
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(error)) << error.debugDescription().toStdString();
    // Removal depends on the kind of failure: a refused sign-on proves the stored password
    // useless, whereas the failure in the next test says nothing about it.
    EXPECT_FALSE(doc.storedCredentials(id));
    EXPECT_EQ(count(Kind::SignonOnly), 1);
}

TEST_F(OFXCredentialCheckTest, ANetworkFailureKeepsTheStoredCredentials)
{
    const QString id = connected(ORVCAccountClassChecking, QStringLiteral("Everyday"), 1, QStringLiteral("1"));
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    // An HTML page with status 500 is no OFX answer, so the failure shows up as a URL error and
    // not as a sign-on status.
    doc.ofx.setFault(FakeOfxServer::Fault::Http500Html);
    orv::Error error;
    EXPECT_FALSE(check(id, &error));
    EXPECT_EQ(error.domain(), orv::NSURLErrorDomain);
    EXPECT_EQ(error.code(), -1011);
    const auto stored = doc.storedCredentials(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userpass(), QStringLiteral("secret"));
}

TEST_F(OFXCredentialCheckTest, AcceptedStoredCredentialsAnswerYesAndWithoutStoredOnesNothingIsSent)
{
    const QString id = connected(ORVCAccountClassChecking, QStringLiteral("Everyday"), 1, QStringLiteral("1"));
    orv::Error error;
    EXPECT_FALSE(check(id, &error));
    // Without stored credentials the answer is no with a null error, so callers can tell "nothing
    // to check" from a failed check.
    EXPECT_TRUE(error.isNull());
    // Asserted before credentials are stored, because the list of posted requests grows over the
    // whole test.
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    EXPECT_TRUE(check(id, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(count(Kind::SignonOnly), 1);
    EXPECT_TRUE(doc.storedCredentials(id));
}

TEST_F(OFXCredentialCheckTest, ADirectAccessAccountIsNoWithoutTraffic)
{
    const QString id = directAccess(QStringLiteral("Direct"));
    // Credentials are stored on purpose: the no must come from the kind of account and not from an
    // empty key store.
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    orv::Error error;
    EXPECT_FALSE(check(id, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(doc.ofx.postedRequests().isEmpty());
    // The account is turned away before the catalogue is consulted, so no document is downloaded
    // either.
    EXPECT_EQ(doc.documents.siteRequests(), 0);
}

TEST_F(OFXCredentialCheckTest, ANewPasswordSpreadsToTheAccountsAtTheSameServerOrgAndFid)
{
    // This connection shares the server address with the bank's and differs in the fid, 9999
    // against 1234, so a comparison by address alone would wrongly include the card.
    orvtest::FakeConnectionDocument otherFid;
    otherFid.url = doc.ofx.url();
    otherFid.profileURL = doc.ofx.url();
    otherFid.fid = QStringLiteral("9999");
    doc.documents.setConnection(QStringLiteral("c-card"), otherFid);
    const QString first = connected(ORVCAccountClassChecking, QStringLiteral("First"), 1, QStringLiteral("1"));
    // Nothing is stored for this account beforehand, so finding credentials later proves that the
    // spreading creates entries and does not merely update existing ones.
    const QString second = connected(ORVCAccountClassChecking, QStringLiteral("Second"), 1, QStringLiteral("2"));
    const QString card = connected(ORVCAccountClassCreditCard, QStringLiteral("Card"), 2, QStringLiteral("3"));
    doc.storeCredentials(first, QStringLiteral("jdoe"), QStringLiteral("old"));
    doc.storeCredentials(card, QStringLiteral("cardholder"), QStringLiteral("old"));

    // The test keeps its own reference, because the operation changes this shared object: after an
    // accepted change it carries the new password.
    auto credentials = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("old"));
    const auto operation = given(credentials, QStringLiteral("fresh"));
    doc.run(operation);
    orv::Error error;
    EXPECT_TRUE(operation->returningCredentialsValid(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(count(Kind::PasswordChange), 1);
    EXPECT_EQ(credentials->userpass(), QStringLiteral("fresh"));
    for (const QString& id : {first, second}) {
        const auto stored = doc.storedCredentials(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->userid(), QStringLiteral("jdoe"));
        EXPECT_EQ(stored->userpass(), QStringLiteral("fresh"));
    }
    // Both user and password of the card must survive; overwriting either would lock the user out
    // of an institution whose password did not change.
    const auto kept = doc.storedCredentials(card);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->userid(), QStringLiteral("cardholder"));
    EXPECT_EQ(kept->userpass(), QStringLiteral("old"));
}

TEST_F(OFXCredentialCheckTest, ARefusedPasswordChangeStoresNothing)
{
    const QString first = connected(ORVCAccountClassChecking, QStringLiteral("First"), 1, QStringLiteral("1"));
    // The refusal comes as the status of the change itself, and its code, 15502, reaches the
    // caller unchanged as the error's code.
    doc.ofx.setTransactionStatus(15502, "ERROR", "Password change refused");
    auto credentials = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("old"));
    const auto operation = given(credentials, QStringLiteral("fresh"));
    doc.run(operation);
    orv::Error error;
    EXPECT_FALSE(operation->returningCredentialsValid(&error));
    EXPECT_EQ(error.code(), 15502);
    // The object handed in takes the new password after acceptance, so a refused change leaves the
    // caller with the one still in force.
    EXPECT_EQ(credentials->userpass(), QStringLiteral("old"));
    EXPECT_FALSE(doc.storedCredentials(first));
}

TEST_F(OFXCredentialCheckTest, GivenCredentialsOnADocumentWithoutConnectionsAreYesAndStoreNothing)
{
    const auto operation =
        given(std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("secret")), QString(), doc.ofx.url());
    doc.run(operation);
    EXPECT_TRUE(operation->returningCredentialsValid());
    EXPECT_EQ(count(Kind::SignonOnly), 1);
    EXPECT_EQ(count(Kind::Profile), 1);
    // There is no account id to ask the store for, so the test looks into the key file itself: an
    // empty password map means that nothing was stored under another name either.
    EXPECT_TRUE(doc.keys.contentsOfFile().value(QStringLiteral("passwords")).toMap().isEmpty());
}

TEST_F(OFXCredentialCheckTest, AProfileAlreadyReadIsNotReadAgain)
{
    auto credentials = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("secret"));
    // Everything else equals the test before, so this status alone takes the profile requests from
    // 1 to 0. It has to be set before the run.
    credentials->setStatus(ORVCOFXUserCredentialsProfileReadStatus);
    const auto operation = given(credentials, QString(), doc.ofx.url());
    doc.run(operation);
    EXPECT_TRUE(operation->returningCredentialsValid());
    EXPECT_EQ(count(Kind::Profile), 0);
}

// ---- Disconnection ----

class AccountDisconnectionTest : public OFXCredentialCheckTest {
protected:
    // An empty list is allowed, and callers not interested in the reason for a failure may leave
    // out the error.
    bool disconnect(const QStringList& ids, orv::Error* error = nullptr)
    {
        auto operation = std::make_shared<ORVSBankServicesRemoveAccountInfoOperation>(ids, doc.store);
        operation->setBankServicesController(doc.catalogue);
        doc.run(operation);
        return operation->succeeded(error);
    }

    // Takes the server explicitly, so a test can also look for entries at a server the account is
    // no longer connected to. A null string means there is no entry.
    QString storedPassword(const QString& accountID, const QUrl& server)
    {
        const auto stored = credentialsForAccount(*doc.store, accountID, server);
        return stored ? stored->userpass() : QString();
    }
};

TEST_F(AccountDisconnectionTest, AnAccountWithoutConnectionIsSkipped)
{
    const auto account = doc.account(ORVCAccountClassChecking, QStringLiteral("Offline"));
    QString id;
    doc.perform([&] { id = account->uniqueId(); });
    // An account with nothing to disconnect counts as done, not as a failure, and the same holds
    // for an empty list.
    EXPECT_TRUE(disconnect({id}));
    EXPECT_TRUE(disconnect({}));
}

TEST_F(AccountDisconnectionTest, ADirectAccessRecordGoesAndTheKeyStoreIsUntouched)
{
    const QString id = directAccess(QStringLiteral("Direct"));
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    EXPECT_TRUE(disconnect({id}));
    EXPECT_FALSE(doc.infoOf(id));
    // The record is gone but the entry at the OFX server stays: for this kind of record the
    // removal does not reach into the key store.
    EXPECT_EQ(storedPassword(id, doc.ofx.url()), QStringLiteral("secret"));
    EXPECT_EQ(doc.documents.siteRequests(), 0);
}

TEST_F(AccountDisconnectionTest, AnOFXAccountLosesItsRecordAndItsCredentialsAtItsServerOnly)
{
    const QString id = connected(ORVCAccountClassChecking, QStringLiteral("Everyday"), 1, QStringLiteral("1"));
    // A second account at the same server shows that entries are removed by account and server
    // together; removal by server alone would take this account's password too.
    const QString other = connected(ORVCAccountClassChecking, QStringLiteral("Other"), 1, QStringLiteral("2"));
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    doc.storeCredentials(other, QStringLiteral("someone"), QStringLiteral("kept"));
    EXPECT_TRUE(disconnect({id}));
    EXPECT_FALSE(doc.infoOf(id));
    EXPECT_TRUE(doc.infoOf(other));
    EXPECT_FALSE(doc.storedCredentials(id));
    EXPECT_EQ(storedPassword(other, doc.ofx.url()), QStringLiteral("kept"));
}

TEST_F(AccountDisconnectionTest, WithTheNetworkDownEveryEntryOfTheAccountGoesToo)
{
    const QString id = connected(ORVCAccountClassChecking, QStringLiteral("Everyday"), 1, QStringLiteral("1"));
    const QString other = connected(ORVCAccountClassChecking, QStringLiteral("Other"), 1, QStringLiteral("2"));
    const QUrl oldServer(QStringLiteral("https://old.example/ofx"));
    doc.storeCredentials(id, QStringLiteral("jdoe"), QStringLiteral("secret"));
    // An entry at a server that is not the account's present one. It can be found by account id
    // only, not through the connection.
    ASSERT_TRUE(setCredentials(*doc.store, ORVCOFXUserCredentials(QStringLiteral("jdoe2"), QStringLiteral("older")), id, oldServer));
    doc.storeCredentials(other, QStringLiteral("someone"), QStringLiteral("kept"));
    // With the catalogue failing, the account's server cannot be determined, so the removal falls
    // back to the entries of the account at whatever server they belong to.
    doc.documents.failSiteRequests(1, 100);
    // The failed lookup does not fail the disconnection: the record still goes and the answer is
    // success.
    EXPECT_TRUE(disconnect({id}));
    EXPECT_FALSE(doc.infoOf(id));
    EXPECT_FALSE(doc.storedCredentials(id));
    EXPECT_TRUE(storedPassword(id, oldServer).isNull());
    EXPECT_EQ(storedPassword(other, doc.ofx.url()), QStringLiteral("kept"));
}

TEST_F(AccountDisconnectionTest, AFailureStopsWithItsErrorAndLeavesTheAccountsAfterIt)
{
    const QString first = connected(ORVCAccountClassChecking, QStringLiteral("First"), 1, QStringLiteral("1"));
    const QString second = connected(ORVCAccountClassChecking, QStringLiteral("Second"), 1, QStringLiteral("2"));
    // Three accounts cover the three outcomes: one finished, one failing and one not reached.
    const QString third = connected(ORVCAccountClassChecking, QStringLiteral("Third"), 1, QStringLiteral("3"));
    doc.storeCredentials(first, QStringLiteral("one"), QStringLiteral("secret"));
    doc.storeCredentials(second, QStringLiteral("two"), QStringLiteral("secret"));
    doc.storeCredentials(third, QStringLiteral("three"), QStringLiteral("secret"));
    // The deletion of the second account's record cannot be committed.
    auto operation = std::make_shared<orvtest::CommitRefusingOperation<ORVSBankServicesRemoveAccountInfoOperation>>(
        QStringList{first, second, third}, doc.store);
    operation->setBankServicesController(doc.catalogue);
    doc.run(operation);
    orv::Error error;
    EXPECT_FALSE(operation->succeeded(&error));
    EXPECT_TRUE(orvtest::isRefusedCommitError(error)) << error.debugDescription().toStdString();
    // Accounts are committed one by one, so the failure of the second does not bring back the
    // first.
    EXPECT_FALSE(doc.infoOf(first));
    EXPECT_FALSE(doc.storedCredentials(first));
    // The second account keeps its password along with its record: a refused commit must not cost
    // an account that is still connected its credentials.
    for (const QString& id : {second, third}) {
        EXPECT_TRUE(doc.infoOf(id));
        EXPECT_EQ(storedPassword(id, doc.ofx.url()), QStringLiteral("secret"));
    }
    EXPECT_EQ(doc.documents.siteRequests(), 2); // the third was not looked up
}

} // namespace
