// The catalogue requests: site and connection documents, the catalogue's date and its download,
// against the fake catalogue server over TLS on 127.0.0.1.

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "support/CallError.h"
#include "support/FakeCatalogueServer.h"
#include "support/FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compared with the whole localized description, so a change to the wording in the request code
// has to be made here too.
const QString catalogRequestOutOfSync = QStringLiteral("The bank services catalog is out of sync");

// The three providers cover three ways of stating a type: a lower-case type element, a name
// element in its place, and a type that is not known. The last one has no sources at all.
const QByteArray catalogRequestSiteDocument =
    "<site-info><site-id>300</site-id><name>Example Online</name><providers>"
    "<provider><type>ofx</type><sources>"
    "<source><source-id>1001</source-id><type>bank</type><connection-id>c-bank</connection-id></source>"
    "<source><source-id>1002</source-id><type>CREDITCARD</type><connection-id>c-card</connection-id></source>"
    "</sources></provider>"
    "<provider><name>DIRECTACCESS</name><sources><source><source-id>77</source-id><type>LOAN</type></source></sources></provider>"
    "<provider><type>SOMETHING NEW</type></provider>"
    "</providers></site-info>";

// The preferred client is the second in the list, so code that simply took the first would be
// noticed. The flags use "true" and "yes" to cover two spellings.
const QByteArray catalogRequestConnectionDocument =
    "<connection-info><connection-id>c-bank</connection-id><url>https://ofx.example-bank.com/ofx</url>"
    "<profile-url>https://ofx.example-bank.com/profile</profile-url><org>EXAMPLE</org><fid>1234</fid>"
    "<broker-id>example.com</broker-id><version>211</version><supports-payment>true</supports-payment>"
    "<supports-account-info-message>yes</supports-account-info-message><preferred-client>Second</preferred-client>"
    "<supported-clients>"
    "<client><name>First</name><app-id>FIRST</app-id><app-version>0100</app-version></client>"
    "<client><name>Second</name><app-id>SECOND</app-id><app-version>2500</app-version></client>"
    "</supported-clients></connection-info>";

QByteArray catalogRequestBytesOf(const QString& path)
{
    QFile file(path);
    // A file that is missing or cannot be opened gives a null array, which the download test uses
    // to expect that there is no file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool catalogRequestWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. The file is closed when the function returns, so the bytes
    // are on disk for the code under test.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

ORVCBankServicesConnectionDataRef catalogRequestConnection(const QByteArray& document)
{
    // This parses the bytes directly with no server involved. A failure leaves its reason in the
    // shared call error, which callers print through callErrorText.
    return ORVCBankServicesCatalogRequest::connectionDataWithXML(document, orvtest::callError());
}

class CatalogueRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // folder and on a running server with both documents.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.start());
        server.setSiteDocument(QStringLiteral("300"), catalogRequestSiteDocument);
        server.setConnectionDocument(QStringLiteral("c-bank"), catalogRequestConnectionDocument);
    }

    QStringList filesInFolder() const
    {
        // Hidden files are listed so that a leftover temporary file with a leading dot is seen
        // too. Subfolders are not listed, which lets tests keep their own material in them.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir folder;
    orvtest::FakeCatalogueServer server;
};

} // namespace

TEST_F(CatalogueRequestTest, ASiteDocumentGivesItsProvidersAndTheirSources)
{
    const ORVCBankServicesSiteDataRef site =
        ORVCBankServicesCatalogRequest::fetchSiteDataForId("300", server.siteBase(), orvtest::callError());
    ASSERT_TRUE(site) << orvtest::callErrorText();
    EXPECT_EQ(site->siteId(), "300");
    EXPECT_EQ(site->name(), "Example Online");
    const auto providers = site->providers();
    // Sizes are asserted before the lists are indexed, because an index past the end of a QList is
    // undefined.
    ASSERT_EQ(providers.size(), 3);
    EXPECT_EQ(providers[0]->type(), ORVCBankServicesOFXProvider); // the constant, whatever the case
    EXPECT_EQ(providers[1]->type(), ORVCBankServicesDirectAccessProvider); // named by "name"
    // A type that is not known keeps its own text instead of becoming null, and the provider is
    // still listed.
    EXPECT_EQ(providers[2]->type(), "SOMETHING NEW");
    EXPECT_TRUE(providers[2]->sources().isEmpty());

    const auto sources = providers[0]->sources();
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0]->type(), ORVCBankServicesBankSourceType);
    EXPECT_EQ(sources[0]->sourceId(), "1001");
    EXPECT_EQ(sources[0]->connectionId(), "c-bank");
    EXPECT_EQ(sources[1]->type(), ORVCBankServicesCreditCardSourceType);
    EXPECT_EQ(sources[1]->connectionId(), "c-card");
    ASSERT_EQ(providers[1]->sources().size(), 1);
    EXPECT_EQ(providers[1]->sources()[0]->type(), ORVCBankServicesLoanSourceType);
    // The direct access source has no connection-id element, and the accessor answers with an
    // empty string.
    EXPECT_TRUE(providers[1]->sources()[0]->connectionId().isEmpty());
    // Providers and sources come out of the one site document, so reading them must not cause
    // further requests.
    EXPECT_EQ(server.siteRequests(), 1);
}

TEST_F(CatalogueRequestTest, AConnectionRequestFetchesTheConnectionDocument)
{
    // Building the request only works out the address. The server is contacted in
    // fetchCatalogDataWithRequest, so the address and method can be checked beforehand.
    const orv::URLRequest request = ORVCBankServicesCatalogRequest::connectionDataRequestWithId("c-bank", server.connectionBase());
    EXPECT_EQ(request.url, server.http().url("/connections/c-bank.xml"));
    EXPECT_EQ(request.httpMethod, "GET");
    const ORVCBankServicesConnectionDataRef connection =
        ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(request, orvtest::callError());
    ASSERT_TRUE(connection) << orvtest::callErrorText();
    EXPECT_EQ(connection->connectionId(), "c-bank");
    EXPECT_EQ(connection->url(), QUrl("https://ofx.example-bank.com/ofx"));
    EXPECT_EQ(connection->profileURL(), QUrl("https://ofx.example-bank.com/profile"));
    EXPECT_EQ(connection->org(), "EXAMPLE");
    EXPECT_EQ(connection->fid(), "1234");
    EXPECT_EQ(connection->brokerId(), "example.com");
    EXPECT_EQ(connection->version(), "211");
    // The value is optional because a document may say nothing about payments, which is different
    // from saying no.
    EXPECT_EQ(connection->supportsPayment(), std::optional<bool>(true));
    EXPECT_EQ(connection->supportsAccountInfoMessage(), ORVCBankServicesAccountInfoMessageSupported);
    // The client reference can be null, so it is asserted before the lines below go through it.
    ASSERT_TRUE(connection->preferredServiceClient());
    EXPECT_EQ(connection->preferredServiceClient()->name(), "Second");
    EXPECT_EQ(connection->preferredServiceClient()->identifier(), "SECOND");
    EXPECT_EQ(connection->preferredServiceClient()->version(), "2500");
    EXPECT_EQ(server.connectionRequests(), 1);
}

TEST_F(CatalogueRequestTest, FailedDocumentFetchesSayWhy)
{
    // Each row makes one request and states the error it must produce. The flag named site chooses
    // between a site fetch and a connection fetch, and id is the document asked for.
    struct Case {
        const char* what;
        bool site;
        QString id;
        int serverStatus; // 0: the documents as set
        QString domain;
        qint64 code;
        int statusCode; // 0: none in the error
        bool outOfSync;
    };
    // A 404 means that the catalogue names a document the server no longer has, hence the
    // out-of-sync text. A 500 or 503 reports its status without that text, a document of the wrong
    // kind counts as corrupt, and an empty id fails with no server status.
    const Case cases[] = {
        {"missing site document", true, "301", 0, orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse, 404, true},
        {"missing connection document", false, "c-gone", 0, orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse, 404, true},
        {"site server trouble", true, "300", 500, orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse, 500, false},
        {"connection server trouble", false, "c-bank", 503, orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse, 503, false},
        {"a site document where a connection was asked", false, "c-site", 0, orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError, 0,
         false},
        {"a connection document where a site was asked", true, "c-bank-site", 0, orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
         0, false},
        {"an empty id", true, "", 0, orv::NSURLErrorDomain, -1000, 0, false},
    };
    // The documents are swapped on purpose: each address answers successfully, but with the root
    // element of the other kind.
    server.setConnectionDocument("c-site", catalogRequestSiteDocument);
    server.setSiteDocument("c-bank-site", catalogRequestConnectionDocument);
    for (const Case& c : cases) {
        // Set on each pass, because the server keeps the status: without the 0, the 503 of one row
        // would also answer the next.
        server.setDocumentStatus(c.serverStatus);
        orv::Error error;
        // The two fetches return different reference types, so both are turned into bool to give
        // the conditional a common type.
        const bool fetched = c.site
            ? bool(ORVCBankServicesCatalogRequest::fetchSiteDataForId(c.id, server.siteBase(), &error))
            : bool(ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(
                ORVCBankServicesCatalogRequest::connectionDataRequestWithId(c.id, server.connectionBase()), &error));
        EXPECT_FALSE(fetched) << c.what;
        EXPECT_TRUE(error.is(c.domain, c.code)) << c.what << ": " << error.debugDescription().toStdString();
        if (c.statusCode != 0) {
            EXPECT_EQ(error.userInfo().value("statusCode").toInt(), c.statusCode) << c.what;
            EXPECT_FALSE(error.userInfo().value("statusDescription").toString().isEmpty()) << c.what;
        } else {
            // Failures without a server answer must leave the key out altogether. A stored 0 would
            // look like a status.
            EXPECT_FALSE(error.userInfo().contains("statusCode")) << c.what;
        }
        // Comparing two booleans checks both directions: the text has to appear for the marked
        // rows and must be absent from the others.
        EXPECT_EQ(error.localizedDescription() == catalogRequestOutOfSync, c.outOfSync) << c.what;
    }
}

TEST_F(CatalogueRequestTest, DocumentsOfLocalFoldersAreReadByPlainNamesOnly)
{
    const QString documents = folder.filePath("documents");
    // The folder "inner" lies beside the documents, so "../300" from there would reach a file that
    // exists. A refusal therefore cannot be mistaken for a missing file.
    ASSERT_TRUE(QDir().mkpath(documents + "/inner"));
    ASSERT_TRUE(catalogRequestWrite(documents + "/300.xml", catalogRequestSiteDocument));
    ASSERT_TRUE(catalogRequestWrite(documents + "/c-bank.xml", catalogRequestConnectionDocument));
    const QUrl base = QUrl::fromLocalFile(documents + "/");
    const QUrl inner = QUrl::fromLocalFile(documents + "/inner"); // without the closing "/" too

    const auto site = ORVCBankServicesCatalogRequest::fetchSiteDataForId("300", base, orvtest::callError());
    ASSERT_TRUE(site) << orvtest::callErrorText();
    EXPECT_EQ(site->providers().size(), 3);
    const orv::URLRequest request = ORVCBankServicesCatalogRequest::connectionDataRequestWithId("c-bank", base);
    // For a local base the request simply carries a file address, and the same fetch call reads it
    // from disk.
    EXPECT_EQ(request.url, QUrl::fromLocalFile(documents + "/c-bank.xml"));
    const auto connection = ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(request, orvtest::callError());
    ASSERT_TRUE(connection) << orvtest::callErrorText();
    EXPECT_EQ(connection->fid(), "1234");

    orv::Error error;
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchSiteDataForId("301", base, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 260)) << error.debugDescription().toStdString();
    // A document missing from a local folder gets the same description as a 404 from the server,
    // though its domain and code are those of a file error.
    EXPECT_EQ(error.localizedDescription(), catalogRequestOutOfSync);

    // "../300" below "inner" would be the document above: ids that are no plain names read nothing.
    for (const char* refused : {"../300", "inner/../300", ".", "..", "a\\b"}) {
        // A refused id shows up as a request with an empty address, so the caller gets no error
        // until the request is fetched.
        EXPECT_TRUE(ORVCBankServicesCatalogRequest::connectionDataRequestWithId(QString::fromLatin1(refused), inner).url.isEmpty())
            << refused;
        error = {};
        EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchSiteDataForId(QString::fromLatin1(refused), inner, &error)) << refused;
        // The error is that of a bad address and not of a missing file, which shows that the id
        // was turned down before the disk was looked at.
        EXPECT_TRUE(error.is(orv::NSURLErrorDomain, -1000)) << refused << ": " << error.debugDescription().toStdString();
    }
    // Ordinary relative resolution would replace "inner", since the base lacks a closing slash.
    // The name has to be added below it, giving inner/c-7.xml.
    EXPECT_EQ(ORVCBankServicesCatalogRequest::catalogDocumentURL(inner, "c-7"), QUrl::fromLocalFile(documents + "/inner/c-7.xml"));
}

TEST(CatalogueRequestURLTest, AServerIdIsOnePathSegment)
{
    const QUrl base("https://catalog.example.test/sites");
    // With or without a closing slash on the base, the document's name follows "sites/" after
    // exactly one slash.
    EXPECT_EQ(ORVCBankServicesCatalogRequest::catalogDocumentURL(base, "300"), QUrl("https://catalog.example.test/sites/300.xml"));
    // The slash inside the id becomes %2F and the space %20. Left as it is, "a/b c" would name a
    // document one folder deeper.
    EXPECT_EQ(ORVCBankServicesCatalogRequest::catalogDocumentURL(QUrl("https://catalog.example.test/sites/"), "a/b c"),
              QUrl("https://catalog.example.test/sites/a%2Fb%20c.xml"));
    // The dots stay, but with the slash encoded "..%2Fup.xml" is a single segment and does not
    // climb out of "sites".
    EXPECT_EQ(ORVCBankServicesCatalogRequest::catalogDocumentURL(base, "../up"), QUrl("https://catalog.example.test/sites/..%2Fup.xml"));
    // An empty id or an empty base gives an empty address, which callers can test for, rather than
    // one that names just ".xml" or a bare file.
    EXPECT_TRUE(ORVCBankServicesCatalogRequest::catalogDocumentURL(base, "").isEmpty());
    EXPECT_TRUE(ORVCBankServicesCatalogRequest::catalogDocumentURL(QUrl(), "300").isEmpty());
    // Local names follow a stricter rule than server ids: "a/b" is encoded for a server but
    // refused as a file name. Dots matter only when they are the whole name, so "..a" and
    // "site.name" are accepted.
    for (const char* refused : {"", ".", "..", "a/b", "a\\b", "../x"})
        EXPECT_FALSE(ORVCBankServicesCatalogRequest::isPlainDocumentName(QString::fromLatin1(refused))) << refused;
    // The zero character is added through QChar because a C string literal would end at it and the
    // name tested would be just "a".
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::isPlainDocumentName(QString("a") + QChar(0) + "b"));
    for (const char* plain : {"300", "c-7", "..a", "site.name"})
        EXPECT_TRUE(ORVCBankServicesCatalogRequest::isPlainDocumentName(QString::fromLatin1(plain))) << plain;
}

TEST_F(CatalogueRequestTest, InsecureLocationsAreRefusedBeforeAnyRequest)
{
    orvtest::FakeHttpServer plain; // would log whatever reached it
    ASSERT_TRUE(plain.start());
    // These addresses belong to a server that really runs and listens. A refusal therefore comes
    // from the check on the address and not from a failed connection.
    const QUrl insecureBase = plain.url("/sites/");
    const QUrl insecureCatalogue = plain.url("/catalog/catalog.sqlite");
    const QString destination = folder.filePath("catalog.sqlite");
    // The destination starts with known bytes, so a refused download that emptied, replaced or
    // removed it would be noticed.
    ASSERT_TRUE(catalogRequestWrite(destination, "the catalogue as it was"));

    const auto refused = [](const orv::Error& error) { return error.is(orv::NSURLErrorDomain, ORVCURLErrorSecureConnectionRequired); };
    orv::Error error;
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchSiteDataForId("300", insecureBase, &error));
    EXPECT_TRUE(refused(error)) << error.debugDescription().toStdString();
    // Each call gets a cleared error, as a value left from the previous refusal would satisfy the
    // same check.
    error = {};
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(
        ORVCBankServicesCatalogRequest::connectionDataRequestWithId("c-bank", insecureBase), &error));
    EXPECT_TRUE(refused(error)) << error.debugDescription().toStdString();
    error = {};
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(insecureCatalogue, &error));
    EXPECT_TRUE(refused(error)) << error.debugDescription().toStdString();
    error = {};
    // Overwriting is allowed here, so nothing but the refusal of the address can keep the old
    // file.
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchCatalogAtURL(insecureCatalogue, QUrl::fromLocalFile(destination), true, &error));
    EXPECT_TRUE(refused(error)) << error.debugDescription().toStdString();
    error = {};
    // The refusal is not limited to plain http: an ftp address gives the same error code.
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchSiteDataForId("300", QUrl("ftp://catalog.example.test/sites/"), &error));
    EXPECT_TRUE(refused(error)) << error.debugDescription().toStdString();

    // The log has to be empty after all the calls, which shows that the address was checked before
    // a connection carried a request.
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_EQ(catalogRequestBytesOf(destination), "the catalogue as it was");
    EXPECT_EQ(filesInFolder(), QStringList{"catalog.sqlite"});
}

TEST_F(CatalogueRequestTest, TheCatalogueDateAtTheServerOrOfAFile)
{
    // The time has whole seconds because an HTTP date carries nothing finer. With milliseconds the
    // value read back would not be equal.
    const QDateTime published(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
    server.setCatalogue("catalogue bytes", published);
    const std::optional<QDateTime> date =
        ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(server.catalogURL(), orvtest::callError());
    ASSERT_TRUE(date) << orvtest::callErrorText();
    EXPECT_EQ(*date, published);
    // The date must come from the headers alone, without downloading the catalogue to learn it.
    EXPECT_EQ(server.requestCount("HEAD"), 1);
    EXPECT_EQ(server.requestCount("GET"), 0);

    server.setCatalogue("catalogue bytes", QDateTime()); // the server sends no date
    orv::Error error;
    // No date and a null error together mean that the server answered but did not say. Callers
    // must look at the error to tell this from a failure, such as the 404 below.
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(server.catalogURL(), &error));
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();

    error = {};
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(server.http().url("/catalog/other.sqlite"), &error));
    EXPECT_EQ(error.userInfo().value("statusCode").toInt(), 404);

    const QString file = folder.filePath("local.sqlite");
    ASSERT_TRUE(catalogRequestWrite(file, "local"));
    QFile dated(file);
    // Qt can set a file's time only while the file is open. It is closed again before the date is
    // read by path.
    ASSERT_TRUE(dated.open(QIODevice::ReadWrite) && dated.setFileTime(published, QFileDevice::FileModificationTime));
    dated.close();
    EXPECT_EQ(ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(QUrl::fromLocalFile(file)), published);
    error = {};
    EXPECT_FALSE(
        ORVCBankServicesCatalogRequest::fetchLastModifiedDateForCatalogAtURL(QUrl::fromLocalFile(folder.filePath("none")), &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 260)) << error.debugDescription().toStdString();
}

TEST_F(CatalogueRequestTest, ADownloadReplacesTheDestinationOnlyWhenItCameWhole)
{
    // The lambda is called on the spot, and only its result is registered as the answer for this
    // address.
    server.http().answer("GET", "/catalog/broken.sqlite", [] {
        orvtest::FakeResponse response;
        response.dropConnection = true; // the answer starts, then the connection ends
        return response;
    }());
    // The local source sits in a subfolder, which filesInFolder leaves out, so the destination is
    // the only name expected in the listing below.
    const QString localSource = folder.filePath("source/shipped.sqlite");
    ASSERT_TRUE(QDir().mkpath(folder.filePath("source")));
    ASSERT_TRUE(catalogRequestWrite(localSource, "the shipped catalogue"));

    struct Case {
        const char* what;
        QUrl source;
        int getStatus;
        bool destinationExists;
        bool overwrite;
        bool succeeds;
        QByteArray after; // the destination's bytes afterwards (null: no file)
        int getRequests;
    };
    const QByteArray before = "the catalogue as it was";
    const QByteArray fresh = "a whole new catalogue";
    // Three rows expect no GET: the existing file that may not be overwritten, which has to be
    // noticed before asking the server, and the two local sources. The failing rows that do ask
    // must leave the old bytes in place.
    const Case cases[] = {
        {"complete download over the old file", server.catalogURL(), 200, true, true, true, fresh, 1},
        {"complete download, no old file", server.catalogURL(), 200, false, false, true, fresh, 1},
        {"server error", server.catalogURL(), 500, true, true, false, before, 1},
        {"not found", server.catalogURL(), 404, true, true, false, before, 1},
        {"connection lost halfway", server.http().url("/catalog/broken.sqlite"), 200, true, true, false, before, 1},
        {"existing file without overwrite", server.catalogURL(), 200, true, false, false, before, 0},
        {"a local catalogue", QUrl::fromLocalFile(localSource), 200, true, true, true, "the shipped catalogue", 0},
        {"a missing local catalogue", QUrl::fromLocalFile(folder.filePath("source/none.sqlite")), 200, true, true, false, before, 0},
    };
    const QString destination = folder.filePath("catalog-1.sqlite");
    for (const Case& c : cases) {
        // Each row starts without a destination and then gets the old bytes only if it asks for
        // them, so a fresh file from one row cannot help the next.
        QFile::remove(destination);
        if (c.destinationExists) {
            ASSERT_TRUE(catalogRequestWrite(destination, before));
        }
        server.setCatalogue(fresh, QDateTime::currentDateTimeUtc(), c.getStatus);
        // The server's count grows over the whole test, so each row compares the difference and
        // not the total.
        const int getsBefore = server.requestCount("GET");
        orv::Error error;
        EXPECT_EQ(ORVCBankServicesCatalogRequest::fetchCatalogAtURL(c.source, QUrl::fromLocalFile(destination), c.overwrite, &error),
                  c.succeeds)
            << c.what << ": " << error.debugDescription().toStdString();
        EXPECT_EQ(error.isNull(), c.succeeds) << c.what;
        // The lost connection fails too, but its status column is 200, so this block skips it: no
        // bad status was answered there.
        if (c.getStatus != 200 && !c.succeeds) {
            EXPECT_TRUE(error.is(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse)) << c.what;
            EXPECT_EQ(error.userInfo().value("statusCode").toInt(), c.getStatus) << c.what;
            EXPECT_FALSE(error.userInfo().value("statusDescription").toString().isEmpty()) << c.what;
        }
        EXPECT_EQ(catalogRequestBytesOf(destination), c.after) << c.what;
        EXPECT_EQ(server.requestCount("GET") - getsBefore, c.getRequests) << c.what;
        // No temporary file stays behind.
        QStringList expected{"catalog-1.sqlite"};
        // Checked after failures as well as successes: whatever the download writes on the way has
        // to be gone, and the destination must be the only file.
        EXPECT_EQ(filesInFolder(), expected) << c.what;
    }
    orv::Error error;
    // The destination has to be a local file. An https address is turned down with an error even
    // though the source is good and overwriting is allowed.
    EXPECT_FALSE(ORVCBankServicesCatalogRequest::fetchCatalogAtURL(server.catalogURL(), QUrl("https://elsewhere.example/x"), true, &error));
    EXPECT_FALSE(error.isNull());
}

TEST(CatalogueConnectionDataTest, ThePreferredClientByNameElseTheFirstWithAnAppId)
{
    struct Case {
        const char* what;
        QByteArray clients; // the document's preferred-client and supported-clients elements
        QString identifier; // null: no client
    };
    const QByteArray first = "<client><name>First</name><app-id>FIRST</app-id><app-version>0100</app-version></client>";
    const QByteArray second = "<client><name>Second</name><app-id>SECOND</app-id><app-version>0200</app-version></client>";
    const QByteArray noAppId = "<client><name>Nameless</name><app-version>0300</app-version></client>";
    // The order is: the preferred client if it is listed and has an app id, otherwise the first
    // one with an app id. "Nameless" is preferred and listed in one row but has no app id, so
    // SECOND is chosen.
    const Case cases[] = {
        {"preferred and listed", "<preferred-client>Second</preferred-client><supported-clients>" + first + second + "</supported-clients>",
         "SECOND"},
        {"preferred but not listed",
         "<preferred-client>Third</preferred-client><supported-clients>" + first + second + "</supported-clients>", "FIRST"},
        {"no preference", "<supported-clients>" + second + first + "</supported-clients>", "SECOND"},
        {"one client", "<supported-clients>" + second + "</supported-clients>", "SECOND"},
        {"the first has no app id", "<supported-clients>" + noAppId + first + "</supported-clients>", "FIRST"},
        {"preferred has no app id",
         "<preferred-client>Nameless</preferred-client><supported-clients>" + noAppId + second + "</supported-clients>", "SECOND"},
        {"no usable client", "<supported-clients>" + noAppId + "</supported-clients>", QString()},
        {"no clients", "<preferred-client>First</preferred-client>", QString()},
    };
    for (const Case& c : cases) {
        // The clients' elements are placed in an otherwise minimal connection document, so the
        // rows differ only in what decides the choice.
        const auto connection = catalogRequestConnection("<connection-info><fid>1</fid>" + c.clients + "</connection-info>");
        ASSERT_TRUE(connection) << c.what << ": " << orvtest::callErrorText();
        const ORVCOFXServiceRequestClientRef client = connection->preferredServiceClient();
        // A null client is turned into a null string here, which is what the rows without a usable
        // client expect.
        EXPECT_EQ(client ? client->identifier() : QString(), c.identifier) << c.what;
    }
}

TEST(CatalogueConnectionDataTest, WhatADocumentSaysItSupports)
{
    struct Case {
        const char* text; // null: no element
        std::optional<bool> payment;
        qint32 accountInfo;
    };
    // The same text goes into both elements, which report it differently: the payment flag as an
    // optional bool, the account info flag as one of three constants. A word that is not
    // recognized counts as not stated, never as no.
    const Case cases[] = {
        {nullptr, std::nullopt, ORVCBankServicesAccountInfoMessageNotStated},
        {"true", true, ORVCBankServicesAccountInfoMessageSupported},
        {"Y", true, ORVCBankServicesAccountInfoMessageSupported},
        {"1", true, ORVCBankServicesAccountInfoMessageSupported},
        {"FALSE", false, ORVCBankServicesAccountInfoMessageUnsupported},
        {"no", false, ORVCBankServicesAccountInfoMessageUnsupported},
        {"0", false, ORVCBankServicesAccountInfoMessageUnsupported},
        {"perhaps", std::nullopt, ORVCBankServicesAccountInfoMessageNotStated},
        {"", std::nullopt, ORVCBankServicesAccountInfoMessageNotStated},
    };
    for (const Case& c : cases) {
        QByteArray document = "<connection-info><fid>1</fid>";
        // A null text adds neither element, while an empty text adds both without content. The two
        // documents differ but must give the same answers.
        if (c.text)
            document += QByteArray("<supports-payment>") + c.text + "</supports-payment><supports-account-info-message>" + c.text
                + "</supports-account-info-message>";
        document += "</connection-info>";
        const auto connection = catalogRequestConnection(document);
        ASSERT_TRUE(connection) << orvtest::callErrorText();
        // Streaming a null character pointer is undefined, so the row without text gets a
        // printable label.
        const std::string what = c.text ? c.text : "(none)";
        EXPECT_EQ(connection->supportsPayment(), c.payment) << what;
        EXPECT_EQ(connection->supportsAccountInfoMessage(), c.accountInfo) << what;
    }
    const auto connection = catalogRequestConnection("<connection-info><fid>1</fid></connection-info>");
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->profileURL().isEmpty());
    // Setting the flag takes a bool, so after a call the state is either supported or unsupported.
    // The document parsed here began with neither.
    connection->setSupportsAccountInfoMessage(true);
    EXPECT_EQ(connection->supportsAccountInfoMessage(), ORVCBankServicesAccountInfoMessageSupported);
    connection->setSupportsAccountInfoMessage(false);
    EXPECT_EQ(connection->supportsAccountInfoMessage(), ORVCBankServicesAccountInfoMessageUnsupported);
}

TEST(CatalogueConnectionDataTest, TheSameServerHasTheSameProfileURLURLFIDORGAndBrokerId)
{
    // The keys are in the form the parsed data uses, such as "profileUrl" for the element
    // profile-url, and the map is filled directly without parsing a document.
    const QVariantMap base{{"connectionId", "c-1"},
                           {"url", "https://ofx.example.com/ofx"},
                           {"profileUrl", "https://ofx.example.com/profile"},
                           {"fid", "1234"},
                           {"org", "EXAMPLE"},
                           {"brokerId", "example.com"},
                           {"version", "102"},
                           {"supportsPayment", "true"},
                           {"preferredClient", "First"}};
    struct Case {
        const char* key;
        QVariant value; // invalid: the entry removed
        bool equal;
    };
    // Each row changes a single entry, so the key it names is the only reason for the result. The
    // first seven touch what identifies the server, where a removed entry counts as different too.
    // The last five touch entries that must not affect equality.
    const Case cases[] = {
        {"profileUrl", "https://ofx.example.com/other-profile", false},
        {"profileUrl", QVariant(), false},
        {"url", "https://ofx2.example.com/ofx", false},
        {"fid", "4321", false},
        {"org", "OTHER", false},
        {"brokerId", "other.example.com", false},
        {"brokerId", QVariant(), false},
        {"connectionId", "c-2", true},
        {"version", "211", true},
        {"supportsPayment", "false", true},
        {"preferredClient", "Second", true},
        {"supportsAccountInfoMessage", "yes", true},
    };
    ORVCBankServicesConnectionData one;
    one.data() = base;
    ORVCBankServicesConnectionData same;
    same.data() = base;
    // Two separate objects with the same content have to be equal, so the comparison cannot rest
    // on identity.
    EXPECT_TRUE(one == same);
    for (const Case& c : cases) {
        ORVCBankServicesConnectionData other;
        other.data() = base;
        if (c.value.isValid())
            other.data().insert(QString::fromLatin1(c.key), c.value);
        else
            other.data().remove(QString::fromLatin1(c.key));
        EXPECT_EQ(one == other, c.equal) << c.key << " " << c.value.toString().toStdString();
        // The named method is called with the two sides swapped, which checks that it agrees with
        // the operator and that the order of the sides does not matter, even when an entry is
        // missing from one of them.
        EXPECT_EQ(other.isEqualToConnectionData(one), c.equal) << c.key;
    }
}
