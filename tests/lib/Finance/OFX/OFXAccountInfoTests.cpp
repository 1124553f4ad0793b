// Account discovery and probes at an institution's OFX server, the order of the client
// identities tried, and the client-identity report.

#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "Finance/OFX/ORVSOFXAccountInfoOperation.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QDir>

#include <QFile>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using orvtest::FakeHttpServer;
using orvtest::FakeOfxServer;
using orvtest::FakeRequest;
using orvtest::FakeResponse;
using orvtest::OFXDocumentFixture;

const QByteArray ownAppId = "OWNAPP";

FakeResponse ofxAnswer(const QByteArray& body)
{
    return FakeResponse::withStatus(200, body).header("Content-Type", "application/x-ofx");
}

class OFXAccountInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.ready());
        orv::UserDefaults::standard().setObject(QString::fromLatin1(ownAppId), ORVCOFXClientApplicationIdDefault);
        defaults = std::make_unique<orv::UserDefaults>(doc.folder.filePath(QStringLiteral("operation.defaults")));
        ORVSOFXAccountInfoOperation::registerDefaults(*defaults);
        ASSERT_TRUE(orvtest::startTrustedTlsServer(bank));
        ASSERT_TRUE(orvtest::startTrustedTlsServer(reports));
        reports.answer("POST", QStringLiteral("/report"), FakeResponse::withStatus(200));
        reports.answer("POST", QStringLiteral("/missing"), FakeResponse::withStatus(404));
        defaults->setObject(reports.url(QStringLiteral("/report")).toString(), ORVSOFXAppIDNotificationURLEndpointDefault);
        endpoint.connectionId = QStringLiteral("c-bank");
        endpoint.url = bank.url(QStringLiteral("/ofx"));
        endpoint.org = QStringLiteral("FAKEBANK");
        endpoint.fid = QStringLiteral("1234");
        endpoint.version = QStringLiteral("102");
        endpoint.preferredServiceClient = ORVCOFXServiceRequestClient::serviceRequestClientWithName(
            QStringLiteral("Quick Client"), QStringLiteral("QWIN"), QStringLiteral("2500"));
        QFile listing(QDir(orvtest::sharedTestDataDir()).filePath(QStringLiteral("ofx/account_listing_aggregation.ofx")));
        ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
        accountList = listing.readAll();
    }

    void TearDown() override { orv::UserDefaults::standard().removeObjectForKey(ORVCOFXClientApplicationIdDefault); }

    // The bank answers each request with the handler, counting requests and their APPIDs.
    void bankAnswers(std::function<FakeResponse(const FakeRequest&, int)> handler)
    {
        bank.answer("POST", QStringLiteral("/ofx"),
                    [this, handler](const FakeRequest& request) { return handler(request, ++bankRequests); });
    }

    std::shared_ptr<ORVSOFXAccountInfoOperation> discovery()
    {
        auto operation = std::make_shared<ORVSOFXAccountInfoOperation>(
            ORVCOFXUserCredentials(QStringLiteral("jdoe"), QStringLiteral("secret")), endpoint);
        operation->setUserDefaults(defaults.get());
        return operation;
    }

    QList<QByteArray> appIds()
    {
        QList<QByteArray> ids;
        for (const FakeRequest& request : bank.requests()) {
            const qsizetype at = request.body.indexOf("<APPID>");
            ids.append(at < 0 ? QByteArray() : request.body.mid(at + 7).split('\r').first().split('<').first());
        }
        return ids;
    }

    // The reports sent once every queued report has gone out.
    QList<FakeRequest> sentReports()
    {
        ORVSOFXAccountInfoOperation::reportQueue().sync([] {});
        return reports.requests();
    }

    OFXDocumentFixture doc;
    std::unique_ptr<orv::UserDefaults> defaults;
    FakeHttpServer bank;
    FakeHttpServer reports;
    std::atomic<int> bankRequests{0};
    ORVSOFXConnectionInfo endpoint;
    QByteArray accountList;
};

TEST_F(OFXAccountInfoTest, WithTheSwitchOffOneAttemptWithThePreferredIdentityAndNoReport)
{
    defaults->setBool(false, ORVSOFXSupportsCoffraAppIDDefault);
    bankAnswers([this](const FakeRequest&, int) { return ofxAnswer(accountList); });
    const auto operation = discovery();
    doc.run(operation);
    orv::Error error;
    const auto accounts = operation->accounts(&error);
    ASSERT_TRUE(accounts) << error.debugDescription().toStdString();
    EXPECT_GE(accounts->size(), 4);
    EXPECT_EQ(appIds(), QList<QByteArray>{"QWIN"});
    EXPECT_TRUE(sentReports().isEmpty());
}

TEST_F(OFXAccountInfoTest, OwnIdentityAcceptedGivesOneAttemptAndAReportWithoutError)
{
    bankAnswers([this](const FakeRequest&, int) { return ofxAnswer(accountList); });
    const auto operation = discovery();
    doc.run(operation);
    ASSERT_TRUE(operation->accounts());
    EXPECT_EQ(appIds(), QList<QByteArray>{ownAppId});
    const auto sent = sentReports();
    ASSERT_EQ(sent.size(), 1);
    const auto own = ORVCOFXServiceRequestClient::serviceRequestClientForDescriptor(0);
    EXPECT_EQ(sent.first().body, ORVSOFXAccountInfoOperation::clientIdentityReport(endpoint, own, orv::Error()));
    EXPECT_TRUE(sent.first().body.contains("<error-domain></error-domain><error-code></error-code>"));
    EXPECT_EQ(sent.first().header("Content-Type"), QByteArray("application/xml"));
    EXPECT_EQ(sent.first().header("Content-Length"), QByteArray::number(sent.first().body.size()));
}

TEST_F(OFXAccountInfoTest, AFailureOfTheOwnIdentityIsReportedAndThePreferredIdentityTried)
{
    bankAnswers([this](const FakeRequest& request, int) {
        if (request.body.contains(QByteArray("<APPID>" + ownAppId)))
            return FakeResponse::withStatus(500, "<html>down</html>").header("Content-Type", "text/html");
        return ofxAnswer(accountList);
    });
    const auto operation = discovery();
    doc.run(operation);
    orv::Error error;
    ASSERT_TRUE(operation->accounts(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(appIds(), (QList<QByteArray>{ownAppId, "QWIN"}));
    const auto sent = sentReports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().body.contains("<error-domain>NSURLErrorDomain</error-domain><error-code>-1011</error-code>"))
        << sent.first().body.constData();
    EXPECT_TRUE(sent.first().body.contains(QByteArray("<client-id>" + ownAppId + "</client-id>")));
}

TEST_F(OFXAccountInfoTest, ARefusedSignOnEndsAfterTheFirstAttemptWithoutReport)
{
    // A real bank's refusal.
    const QByteArray refusal = doc.ofx.sampleFile("signon_fail.ofx");
    bankAnswers([refusal](const FakeRequest&, int) { return ofxAnswer(refusal); });
    const auto operation = discovery();
    doc.run(operation);
    orv::Error error;
    EXPECT_FALSE(operation->accounts(&error));
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(error));
    EXPECT_EQ(bankRequests.load(), 1);
    EXPECT_TRUE(sentReports().isEmpty());
}

TEST_F(OFXAccountInfoTest, ABankProbeUsesThePreferredIdentityBothTimesAndAnswersOneAccount)
{
    bankAnswers([](const FakeRequest&, int n) {
        if (n == 1)
            return FakeResponse::withStatus(500, "<html>busy</html>").header("Content-Type", "text/html");
        return ofxAnswer(FakeOfxServer::bankStatementAnswer());
    });
    const auto operation = ORVSOFXAccountInfoOperation::makeBankAccountProbe(
        QStringLiteral("000123456789"), 2, QStringLiteral("021000021"), QString(), QString(),
        ORVCOFXUserCredentials(QStringLiteral("jdoe"), QStringLiteral("secret")), endpoint);
    operation->setUserDefaults(defaults.get());
    doc.run(operation);
    orv::Error error;
    const auto accounts = operation->accounts(&error);
    ASSERT_TRUE(accounts) << error.debugDescription().toStdString();
    ASSERT_EQ(accounts->size(), 1);
    EXPECT_EQ(accounts->first()->accountKind(), 1);
    EXPECT_EQ(accounts->first()->accountNumber(), QStringLiteral("000123456789"));
    EXPECT_EQ(appIds(), (QList<QByteArray>{"QWIN", "QWIN"}));
    EXPECT_EQ(sentReports().size(), 1); // the failed first attempt
}

TEST_F(OFXAccountInfoTest, TheProfileIsReadOnceForBothAttemptsAndNotWithoutAProfileURL)
{
    bankAnswers([](const FakeRequest& request, int) {
        if (FakeOfxServer::kindOf(request.body) == FakeOfxServer::RequestKind::Profile)
            return ofxAnswer(FakeOfxServer::profileAnswer());
        return FakeResponse::withStatus(500, "<html>busy</html>").header("Content-Type", "text/html");
    });
    for (const bool withProfile : {true, false}) {
        SCOPED_TRACE(withProfile ? "with a profile URL" : "without a profile URL");
        const qsizetype before = bank.requests().size();
        endpoint.profileURL = withProfile ? bank.url(QStringLiteral("/ofx")) : QUrl();
        const auto operation = discovery();
        doc.run(operation);
        EXPECT_FALSE(operation->accounts());
        int profiles = 0;
        const QList<FakeRequest> requests = bank.requests().mid(before);
        for (const FakeRequest& request : requests)
            profiles += FakeOfxServer::kindOf(request.body) == FakeOfxServer::RequestKind::Profile;
        EXPECT_EQ(profiles, withProfile ? 1 : 0);
        EXPECT_EQ(requests.size(), withProfile ? 3 : 2);
        // The profile's last realm requires a client UID; the bits stay for the second attempt.
        const qint64 status = operation->transformer()->credentials()->status();
        EXPECT_EQ(bool(status & ORVCOFXUserCredentialsProfileReadStatus), withProfile);
        EXPECT_EQ(bool(status & ORVCOFXUserCredentialsClientUIDRequiredStatus), withProfile);
    }
    sentReports();
}

TEST_F(OFXAccountInfoTest, TheClassRegistersItsOwnIdentitySwitchOn)
{
    const auto operation = discovery();
    // Registered, not stored: the standard defaults answer YES from their registration domain.
    EXPECT_FALSE(orv::UserDefaults::standard().persistentDomain().contains(ORVSOFXSupportsCoffraAppIDDefault));
    EXPECT_TRUE(orv::UserDefaults::standard().boolForKey(ORVSOFXSupportsCoffraAppIDDefault));
}

TEST_F(OFXAccountInfoTest, TheReportOutlivesTheOperation)
{
    bankAnswers([this](const FakeRequest&, int) { return ofxAnswer(accountList); });
    // The report queue is held until the operation is gone.
    QSemaphore held;
    QSemaphore holding;
    ORVSOFXAccountInfoOperation::reportQueue().async([&] {
        holding.release();
        held.acquire();
    });
    ASSERT_TRUE(holding.tryAcquire(1, orvtest::kEventWaitMs));
    auto operation = discovery();
    doc.run(operation);
    ASSERT_TRUE(operation->accounts());
    std::weak_ptr<ORVSOFXAccountInfoOperation> gone = operation;
    operation.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(reports.requests().isEmpty());
    held.release();
    const auto sent = sentReports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().body.contains(QByteArray("<client-id>" + ownAppId + "</client-id>")));
}

TEST(OFXAccountInfoReportTest, ValuesAreEscapedInTheReport)
{
    ORVSOFXConnectionInfo endpoint;
    endpoint.url = QUrl(QStringLiteral("https://bank.example/ofx?a=1&b=2"));
    endpoint.connectionId = QStringLiteral("c<1>");
    const auto client =
        ORVCOFXServiceRequestClient::serviceRequestClientWithName(QStringLiteral("A & B"), QStringLiteral("AB<C"), QStringLiteral("0100"));
    EXPECT_EQ(ORVSOFXAccountInfoOperation::clientIdentityReport(endpoint, client, orv::Error(QStringLiteral("D&D"), -7)),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><client-request>"
                         "<end-point-url>https://bank.example/ofx?a=1&amp;b=2</end-point-url><end-point-id>c&lt;1&gt;</end-point-id>"
                         "<client-name>A &amp; B</client-name><client-id>AB&lt;C</client-id><client-version>0100</client-version>"
                         "<error-domain>D&amp;D</error-domain><error-code>-7</error-code></client-request>"));
}

TEST_F(OFXAccountInfoTest, AReportRefusedByItsServerIsLoggedWithItsStatus)
{
    defaults->setObject(reports.url(QStringLiteral("/missing")).toString(), ORVSOFXAppIDNotificationURLEndpointDefault);
    orvtest::LogCapture log;
    const auto operation = discovery();
    EXPECT_TRUE(operation->submitAccountInfoRequestNotification(orv::Error(), nullptr));
    ASSERT_EQ(sentReports().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("recived error NSURLErrorDomain -1011"))) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("statusCode 404"))) << log.lines().join(u'\n').toStdString();
}

TEST_F(OFXAccountInfoTest, OnlyAnHttpsAddressReceivesTheReport)
{
    FakeHttpServer plain;
    ASSERT_TRUE(plain.start());
    plain.answer("POST", QStringLiteral("/report"), FakeResponse::withStatus(200));
    const auto operation = discovery();
    for (const QString& address : {plain.url(QStringLiteral("/report")).toString(), QString(), QStringLiteral("not a url")}) {
        defaults->setObject(address, ORVSOFXAppIDNotificationURLEndpointDefault);
        EXPECT_FALSE(operation->submitAccountInfoRequestNotification(orv::Error(), nullptr)) << address.toStdString();
    }
    ORVSOFXAccountInfoOperation::reportQueue().sync([] {});
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(reports.requests().isEmpty());
}

} // namespace
