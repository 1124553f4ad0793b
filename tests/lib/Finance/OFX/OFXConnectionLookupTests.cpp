// The catalogue lookup of an institution's OFX connection, the documents it reads, the OFX
// description of a connected account and the network-configuration test of errors.

#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orvtest::OFXDocumentFixture;

// Googletest builds a new fixture object for each test, so the request counters of the fake
// document server start at zero and the tests can compare them with absolute numbers.
class OFXConnectionLookupTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests use the document
    // and its servers without checking them again.
    void SetUp() override { ASSERT_TRUE(doc.ready()); }
    OFXDocumentFixture doc;
};

TEST_F(OFXConnectionLookupTest, EachKindFindsTheConnectionOfItsSourceAndEveryCallDownloadsBothDocuments)
{
    // The card connection differs from the bank's in address, fid and payment support, so a lookup
    // that mixed up the two sources of site "300" would show in the fields compared below.
    orvtest::FakeConnectionDocument card;
    card.url = QUrl(QStringLiteral("https://cards.example/ofx"));
    card.fid = QStringLiteral("777");
    card.supportsPayment = false;
    doc.documents.setConnection(QStringLiteral("c-card"), card);

    orv::Error error;
    const auto bank = ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(QStringLiteral("300"), 1, &error, doc.catalogue.get());
    ASSERT_TRUE(bank) << error.debugDescription().toStdString();
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(bank->connectionId, QStringLiteral("c-bank"));
    EXPECT_EQ(bank->url, doc.ofx.url());
    EXPECT_EQ(bank->profileURL, doc.ofx.url());
    EXPECT_EQ(bank->org, QStringLiteral("FAKEBANK"));
    EXPECT_EQ(bank->fid, QStringLiteral("1234"));
    EXPECT_EQ(bank->version, QStringLiteral("102"));
    // Payment support has three states. This connection document says nothing about it, which must
    // stay distinct from the explicit false of the card connection further down.
    EXPECT_FALSE(bank->supportsPayment.has_value());
    ASSERT_TRUE(bank->preferredServiceClient);
    EXPECT_EQ(bank->preferredServiceClient->identifier(), QStringLiteral("QWIN")); // the preferred one, not the first
    EXPECT_EQ(doc.documents.siteRequests(), 1);
    EXPECT_EQ(doc.documents.connectionRequests(), 1);

    // Same site, other kind: kind 1 led to "c-bank", kind 2 must lead to "c-card".
    const auto cardInfo = ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(QStringLiteral("300"), 2, &error, doc.catalogue.get());
    ASSERT_TRUE(cardInfo);
    EXPECT_EQ(cardInfo->fid, QStringLiteral("777"));
    EXPECT_EQ(cardInfo->supportsPayment, std::optional<bool>(false));
    EXPECT_FALSE(cardInfo->isSameServerAs(*bank));
    // The site document was already read for the bank lookup, yet the count goes from 1 to 2: a
    // lookup reuses neither document of an earlier call.
    EXPECT_EQ(doc.documents.siteRequests(), 2);
    EXPECT_EQ(doc.documents.connectionRequests(), 2);
}

TEST_F(OFXConnectionLookupTest, KindsWithoutASourceAndUnknownSitesGiveNoneAndOnlyADownloadErrorIsReported)
{
    struct Case {
        const char* site;
        qint64 kind;
        bool error;
        int siteRequests;
    };
    // A missing result has two meanings: with a null error the catalogue simply has nothing for
    // this site and kind, with an error set the download itself failed.
    const Case cases[] = {
        {"300", 4, false, 1}, // the site has no loan source
        {"300", 0, false, 0}, // no such kind: nothing is downloaded
        {"300", 7, false, 0}, {"", 1, false, 0}, // no site
        {"404", 1, true, 1}, // a site document the server does not have
    };
    // The server's counter runs on through all rows, so a row is judged by its difference. Row one
    // moves it from 0 to 1, row two must leave it there, giving 1 - 1 = 0.
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " kind " + std::to_string(c.kind));
        orv::Error error;
        EXPECT_FALSE(
            ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(QString::fromLatin1(c.site), c.kind, &error, doc.catalogue.get()));
        EXPECT_EQ(!error.isNull(), c.error) << error.debugDescription().toStdString();
        if (c.error) {
            EXPECT_EQ(error.code(), -1011);
            // The HTTP status travels in the user info, while the code is the same -1011 for a 404
            // here and for a 500 in the next test.
            EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), 404);
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("The bank services catalog is out of sync"));
        }
        if (QByteArray(c.site) == "300") {
            EXPECT_EQ(doc.documents.siteRequests() - before, c.siteRequests);
        }
        // Taken after each row, also those whose count is not compared, so that their requests are
        // not charged to the next row.
        before = doc.documents.siteRequests();
    }
}

TEST_F(OFXConnectionLookupTest, ASiteDocumentFailureIsTheLookupsErrorAndNoConnectionIsAsked)
{
    // The argument is the number of the site request that fails, counted from one; here the very
    // first.
    doc.documents.failSiteRequests(1);
    orv::Error error;
    EXPECT_FALSE(ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(QStringLiteral("300"), 1, &error, doc.catalogue.get()));
    EXPECT_EQ(error.code(), -1011);
    EXPECT_EQ(error.userInfo().value(QStringLiteral("statusCode")).toInt(), 500);
    // The connection's id comes out of the site document, so without that document there is
    // nothing to ask the second one for.
    EXPECT_EQ(doc.documents.connectionRequests(), 0);
}

TEST(OFXCatalogueDocumentTest, AConnectionDocumentOfALocalFolderBecomesTheOperationsValue)
{
    QTemporaryDir folder;
    const QUrl base = QUrl::fromLocalFile(folder.path());
    orv::Error error;
    // A local folder reports a missing document with another code than the server does, but with
    // the same text for the user.
    EXPECT_FALSE(orvsFetchConnectionInfo(QStringLiteral("missing"), base, &error));
    EXPECT_EQ(error.code(), 260);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The bank services catalog is out of sync"));

    // The document of a connection is found by its id plus ".xml" below the base address, so this
    // file answers for the id "c1".
    QFile file(folder.filePath(QStringLiteral("c1.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<connection-info><connection-id>c1</connection-id><url>https://bank.example/ofx</url><org>BANK</org><fid>77</fid>"
               "<broker-id>broker.example</broker-id><version>211</version><supports-payment>yes</supports-payment>"
               "<supports-account-info-message>N</supports-account-info-message>"
               "<supported-clients><client><name>Only</name><app-id>ONLY</app-id><app-version>0001</app-version></client>"
               "</supported-clients></connection-info>");
    // Closing flushes the buffered text to disk; the fetch below opens the file on its own and
    // could otherwise read an incomplete document.
    file.close();
    // Cleared so that a failure message below cannot show the error of the missing document.
    error = {};
    const auto connection = orvsFetchConnectionInfo(QStringLiteral("c1"), base, &error);
    ASSERT_TRUE(connection) << error.debugDescription().toStdString();
    EXPECT_EQ(connection->connectionId, QStringLiteral("c1"));
    EXPECT_EQ(connection->url, QUrl(QStringLiteral("https://bank.example/ofx")));
    // The document written above has no profile address, and the value then holds an empty URL
    // rather than a copy of the service address.
    EXPECT_TRUE(connection->profileURL.isEmpty());
    EXPECT_EQ(connection->org, QStringLiteral("BANK"));
    EXPECT_EQ(connection->fid, QStringLiteral("77"));
    EXPECT_EQ(connection->brokerId, QStringLiteral("broker.example"));
    EXPECT_EQ(connection->version, QStringLiteral("211"));
    EXPECT_EQ(connection->supportsPayment, std::optional<bool>(true));
    // Unlike payment support this is compared as a number: the N in the document reads as 1.
    EXPECT_EQ(connection->supportsAccountInfoMessage, 1);
    ASSERT_TRUE(connection->preferredServiceClient); // no preference: the first client
    EXPECT_EQ(connection->preferredServiceClient->identifier(), QStringLiteral("ONLY"));

    // Ids that are no plain names read nothing of the folder.
    error = {};
    // The base is a folder below the one holding c1.xml, so this id, joined to it as a path, would
    // name the document that was read successfully above.
    EXPECT_FALSE(orvsFetchConnectionInfo(QStringLiteral("../c1"), QUrl::fromLocalFile(folder.filePath(QStringLiteral("sub"))), &error));
    EXPECT_FALSE(error.isNull());
}

TEST(OFXNetworkConfigurationErrorTest, HostNotFoundAndSecureConnectionFailuresOnly)
{
    // The rows -1199 and -1205 lie just outside the accepted codes from -1200 to -1204. The last
    // row repeats an accepted code in another domain, so the code alone must not decide.
    const struct {
        QString domain;
        qint64 code;
        bool expected;
    } cases[] = {
        {orv::NSURLErrorDomain, -1003, true},  {orv::NSURLErrorDomain, -1200, true},  {orv::NSURLErrorDomain, -1202, true},
        {orv::NSURLErrorDomain, -1204, true},  {orv::NSURLErrorDomain, -1205, false}, {orv::NSURLErrorDomain, -1199, false},
        {orv::NSURLErrorDomain, -1001, false}, {orv::NSURLErrorDomain, -1004, false}, {orv::NSCocoaErrorDomain, -1003, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvsIsNetworkConfigurationError(orv::Error(c.domain, c.code)), c.expected) << c.domain.toStdString() << " " << c.code;
}

TEST_F(OFXConnectionLookupTest, TheOFXDescriptionOfAConnectedAccountFollowsItsKind)
{
    const auto checking = doc.account(ORVCAccountClassChecking, QStringLiteral("Everyday"));
    const auto card = doc.account(ORVCAccountClassCreditCard, QStringLiteral("Card"));
    const auto loan = doc.account(ORVCAccountClassLoan, QStringLiteral("Loan"));
    // This account is left without a connection, as the counterpart to the loan, which is
    // connected but has no OFX description either.
    const auto plain = doc.account(ORVCAccountClassChecking, QStringLiteral("Offline"));
    // The number is text: its leading zeros must come back unchanged in the description.
    doc.connect(checking, 1, QStringLiteral("000123456789"));
    doc.connect(card, 2, QStringLiteral("4111111111111111"));
    doc.connect(loan, 4, QStringLiteral("L-1"));
    doc.perform([&] {
        // The cast proves the concrete type as well as the presence of a description; a card's
        // description would give null here.
        const auto bank = std::dynamic_pointer_cast<ORVCOFXBankAccount>(orvsOFXAccountInfo(*doc.context, *checking));
        // A fatal assertion inside the lambda leaves the lambda only, which is enough to keep the
        // lines after it from using a null pointer.
        ASSERT_TRUE(bank);
        EXPECT_EQ(bank->accountName(), QStringLiteral("Everyday"));
        EXPECT_EQ(bank->accountNumber(), QStringLiteral("000123456789"));
        EXPECT_EQ(bank->routingNumber(), QStringLiteral("021000021"));
        EXPECT_EQ(bank->accountType(), 1);
        EXPECT_EQ(bank->currencyCode(), QStringLiteral("USD"));
        EXPECT_EQ(bank->status(), ORVCOFXServiceStatusActive);
        const auto credit = orvsOFXAccountInfo(*doc.context, *card);
        ASSERT_TRUE(credit);
        EXPECT_EQ(credit->accountKind(), 2);
        EXPECT_EQ(credit->accountNumber(), QStringLiteral("4111111111111111"));
        // Being connected is not sufficient: a loan (kind 4) yields null just like the account
        // without a connection.
        EXPECT_FALSE(orvsOFXAccountInfo(*doc.context, *loan));
        EXPECT_FALSE(orvsOFXAccountInfo(*doc.context, *plain));
    });
}

} // namespace
