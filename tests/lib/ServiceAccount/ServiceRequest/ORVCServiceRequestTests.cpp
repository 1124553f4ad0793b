#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"

#include "Foundation/Network/NSProcessInfo_ORVFNSProcessInfo_Device.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"
#include "platform/UserDefaults.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using orvtest::FakeResponse;

namespace {

QByteArray goldenEnvelope(const QString& name)
{
    QByteArray golden = orvtest::serviceAccountFixture(name);
    golden.replace("@DEVICE-ID@", orvfStringByEscapingStandardXMLEntities(orvfDeviceIdentifier()).toUtf8());
    return golden;
}

QByteArray readLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ORVCServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(orvtest::startTrustedTlsServer(server));
        broker = ORVCServiceRequestBroker::brokerWithServiceURL(server.url("/api"), "3.2", "com.orvworks.tallora", "7.1 (1042)");
    }

    QUrl serviceURL(const QString& path) const { return ORVC_serviceURLByAppendingPath(broker->serviceURL(), path); }

    orvtest::FakeHttpServer server;
    std::shared_ptr<ORVCServiceRequestBroker> broker;
};

} // namespace

TEST_F(ORVCServiceRequestTest, EnvelopeBytesMatchTheGoldenFiles)
{
    const auto request = broker->serviceRequest();
    EXPECT_EQ(request->requestBodyWithMessage(QString()), goldenEnvelope("envelope-empty-message.xml"));
    EXPECT_EQ(request->requestBodyWithMessage(QStringLiteral("<lookup-request action=\"listItems\"/>")),
              goldenEnvelope("envelope-one-element.xml"));

    // Sender values are escaped: they can neither break the envelope nor add elements to it.
    const auto hostile = ORVCServiceRequestBroker::brokerWithServiceURL(server.url("/api"), QString(), "Smith & Sons <beta>",
                                                                        "\"1\"</client-version><evil/>");
    EXPECT_EQ(hostile->serviceRequest()->requestBodyWithMessage(QString()), goldenEnvelope("envelope-escaped-sender.xml"));
}

TEST_F(ORVCServiceRequestTest, NewRequestsTakeTheDefaultsAndTheBrokersToken)
{
    const auto request = broker->serviceRequest();
    EXPECT_EQ(request->broker(), broker);
    EXPECT_EQ(request->cachePolicy(), orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_DOUBLE_EQ(request->timeoutInterval(), 120.0);
    EXPECT_TRUE(request->authenticationToken().isNull());
    EXPECT_FALSE(request->logging());
    EXPECT_TRUE(broker->serviceRequestWithToken("tok").get()->authenticationToken() == "tok");
    EXPECT_TRUE(broker->serviceRequestWithToken(QString())->authenticationToken().isNull());

    orv::UserDefaults::standard().setDouble(7.5, ORVServiceRequestTimeoutDefault);
    EXPECT_DOUBLE_EQ(broker->serviceRequest()->timeoutInterval(), 7.5);
    orv::UserDefaults::standard().removeObjectForKey(ORVServiceRequestTimeoutDefault);
}

TEST_F(ORVCServiceRequestTest, PostsTheEnvelopeWithTheTokenCookie)
{
    server.answer("POST", "/api/list", FakeResponse::withStatus(200, "<response/>"));
    const auto request = broker->serviceRequestWithToken("abc123");
    orv::Error error = orv::Error::make("stale", 1, "left from before");
    const std::optional<QByteArray> body = request->startWithURL(serviceURL("list"), QStringLiteral("<lookup-request/>"), &error);
    ASSERT_TRUE(body.has_value()) << error.debugDescription().toStdString();
    EXPECT_EQ(*body, "<response/>");
    EXPECT_TRUE(error.isNull());

    const QList<orvtest::FakeRequest> received = server.requests();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/api/list");
    EXPECT_EQ(received[0].body, request->requestBodyWithMessage(QStringLiteral("<lookup-request/>")));
    EXPECT_EQ(received[0].header("Cookie"), "orv_authenticity_token=abc123");
}

// The outcome of each kind of answer.
TEST_F(ORVCServiceRequestTest, StatusesBecomeErrorsAndBodiesStillComeBack)
{
    struct StatusCase {
        int status;
        QByteArray body;
        bool expectBody;
        qint64 expectedCode; // 0: no error
    };
    const StatusCase cases[] = {
        {200, "<ok/>", true, 0},
        {500, "<trouble/>", true, ORVCURLErrorBadServerResponse},
        {404, "missing", true, ORVCURLErrorBadServerResponse},
        {401, "denied", false, ORVCURLErrorBadServerResponse}, // no delegate: the 401 body is dropped
        {200, "", false, 0},
    };
    for (const StatusCase& c : cases) {
        const QString path = QStringLiteral("/api/status%1-%2").arg(c.status).arg(c.body.size());
        server.answer("POST", path, FakeResponse::withStatus(c.status, c.body));
        orv::Error error;
        const std::optional<QByteArray> body = broker->serviceRequest()->startWithURL(server.url(path), QString(), &error);
        SCOPED_TRACE(c.status);
        EXPECT_EQ(body.has_value(), c.expectBody);
        if (c.expectBody) {
            EXPECT_EQ(*body, c.body);
        }
        if (c.expectedCode == 0) {
            EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
            continue;
        }
        EXPECT_TRUE(error.is(orv::NSURLErrorDomain, c.expectedCode)) << error.debugDescription().toStdString();
        EXPECT_EQ(error.userInfo().value("statusCode").toInt(), c.status);
        EXPECT_FALSE(error.userInfo().value("statusDescription").toString().isEmpty());
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("An unexpected server error prevented the request from completing (%1).").arg(c.status));
    }
}

TEST_F(ORVCServiceRequestTest, PlainHttpIsRefusedBeforeAnythingIsSent)
{
    orvtest::FakeHttpServer plain;
    ASSERT_TRUE(plain.start());
    plain.answer("POST", "/api/list", FakeResponse::withStatus(200, "<ok/>"));
    const auto insecure = ORVCServiceRequestBroker::brokerWithServiceURL(plain.url("/api"), "1", "id", "1");
    orv::Error error;
    const auto body = insecure->serviceRequestWithToken("abc")->startWithURL(plain.url("/api/list"), QString(), &error);
    EXPECT_FALSE(body.has_value());
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, ORVCURLErrorSecureConnectionRequired)) << error.debugDescription().toStdString();
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST_F(ORVCServiceRequestTest, TheTokenGoesOnlyToTheServiceHost)
{
    orvtest::FakeHttpServer other;
    ASSERT_TRUE(orvtest::startTrustedTlsServer(other));
    other.answer("POST", "/elsewhere", FakeResponse::withStatus(200, "<ok/>"));
    // A redirect from the service to another host must not carry the token along.
    server.answer("POST", "/api/moved", FakeResponse::withStatus(307).header("Location", other.url("/elsewhere").toEncoded()));
    const auto request = broker->serviceRequestWithToken("abc123");

    orv::Error error;
    EXPECT_TRUE(request->startWithURL(other.url("/elsewhere"), QString(), &error).has_value());
    EXPECT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    // The redirect is not followed: it is an unexpected answer of the service.
    EXPECT_FALSE(request->startWithURL(serviceURL("moved"), QString(), &error).has_value());
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse)) << error.debugDescription().toStdString();
    EXPECT_EQ(error.userInfo().value("statusCode").toInt(), 307);

    const QList<orvtest::FakeRequest> atService = server.requests();
    ASSERT_EQ(atService.size(), 1);
    EXPECT_EQ(atService[0].header("Cookie"), "orv_authenticity_token=abc123");
    // Only the direct request reached the other host, and without the token.
    const QList<orvtest::FakeRequest> elsewhere = other.requests();
    ASSERT_EQ(elsewhere.size(), 1);
    EXPECT_TRUE(elsewhere[0].header("Cookie").isNull()) << elsewhere[0].header("Cookie").toStdString();
}

TEST_F(ORVCServiceRequestTest, TimeoutEndsAnUnansweredRequest)
{
    server.answer("POST", "/api/slow", orvtest::neverAnswering());
    const auto request = broker->serviceRequest();
    request->setTimeoutInterval(0.2);
    orv::Error error;
    const auto body = request->startWithURL(serviceURL("slow"), QString(), &error);
    EXPECT_FALSE(body.has_value());
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorTimedOut)) << error.debugDescription().toStdString();
}

TEST_F(ORVCServiceRequestTest, CancelEndsTheRunningRequestAndLaterSendsDoNothing)
{
    server.answer("POST", "/api/slow", orvtest::neverAnswering());
    const auto request = broker->serviceRequest();
    std::optional<QByteArray> body;
    orv::Error error;
    std::unique_ptr<QThread> sender(QThread::create([&] { body = request->startWithURL(serviceURL("slow"), QString(), &error); }));
    sender->start();
    ASSERT_TRUE(server.waitForRequests(1, orvtest::kEventWaitMs));
    request->cancel();
    ASSERT_TRUE(sender->wait(orvtest::kEventWaitMs));
    EXPECT_FALSE(body.has_value());
    EXPECT_TRUE(error.is(orv::NSURLErrorDomain, orv::NSURLErrorCancelled)) << error.debugDescription().toStdString();

    orv::Error later = orv::Error::make("stale", 1, "left from before");
    EXPECT_FALSE(request->startWithURL(serviceURL("slow"), QString(), &later).has_value());
    EXPECT_TRUE(later.isNull());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ORVCServiceRequestTest, LogsBothEntriesMaskedInAPrivateFile)
{
    server.answer("POST", "/api/refresh",
                  FakeResponse::withStatus(200, "<response><credential name=\"pin\">\nPIN-4321\n</credential></response>"));
    QTemporaryDir folder;
    const QString logPath = folder.filePath("logs/deeper/service.log");
    const auto request = broker->serviceRequestWithToken("abc123");
    request->setLogging(true);
    request->setLoggingURL(QUrl::fromLocalFile(logPath));
    const QString message = QStringLiteral(
        "<credentials><credential name=\"user\" type=\"single\"><value id=\"u\">jo</value></credential></credentials>"
        "<qa-responses><qa-response><question>First pet?</question><answer>Rex\nthe dog</answer></qa-response></qa-responses>");
    orv::Error error;
    ASSERT_TRUE(request->startWithURL(serviceURL("refresh"), message, &error).has_value()) << error.debugDescription().toStdString();

    // The request itself went out unmasked.
    EXPECT_TRUE(server.requests().value(0).body.contains("<value id=\"u\">jo</value>"));
    const QString log = QString::fromUtf8(readLog(logPath));
    EXPECT_TRUE(log.contains("<!-- SENT BY ")) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" TO %1 ON ").arg(serviceURL("refresh").toString()))) << log.toStdString();
    EXPECT_TRUE(log.contains("<!-- RECEIVED BY ")) << log.toStdString();
    EXPECT_TRUE(log.contains("<credential name=\"user\" type=\"single\">*REDACTED*</credential>")) << log.toStdString();
    EXPECT_TRUE(log.contains("<question>*REDACTED*</question>")) << log.toStdString();
    EXPECT_TRUE(log.contains("<answer>*REDACTED*</answer>")) << log.toStdString();
    EXPECT_TRUE(log.contains("<credential name=\"pin\">*REDACTED*</credential>")) << log.toStdString();
    for (const char* secret : {"jo<", "First pet", "Rex", "the dog", "PIN-4321", "abc123"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(log.endsWith("</response>\n\n"));
    EXPECT_EQ(QFileInfo(logPath).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ORVCServiceRequestTest, LogsTheErrorWhenNoBodyCameAndUsesThePlatformLogWithoutAFile)
{
    server.answer("POST", "/api/locked", FakeResponse::withStatus(401, "denied"));
    const auto request = broker->serviceRequest();
    request->setLogging(true);
    orvtest::LogCapture capture;
    orv::Error error;
    EXPECT_FALSE(request->startWithURL(serviceURL("locked"), QStringLiteral("<x>1</x>"), &error).has_value());
    EXPECT_TRUE(capture.contains("<!-- SENT BY "));
    EXPECT_TRUE(capture.contains("<message><x>1</x></message>"));
    EXPECT_TRUE(capture.contains("<!-- RECEIVED BY "));
    EXPECT_TRUE(capture.contains("An unexpected server error prevented the request from completing (401)."));
}
