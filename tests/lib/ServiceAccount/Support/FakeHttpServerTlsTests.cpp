// The TLS mode of the fake server: a trusting client gets answers, verification stays on.
#include "lib/ServiceAccount/Support/ServiceAccountTestSupport.h"
#include "support/EventWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TlsAnswer {
    bool finished = false;
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

TlsAnswer fetchOverTls(const QUrl& url, const QSslConfiguration& configuration)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setSslConfiguration(configuration);
    QNetworkReply* reply = manager.get(request);
    TlsAnswer answer;
    answer.finished = QTest::qWaitFor([&] { return reply->isFinished(); }, orvtest::kEventWaitMs);
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    delete reply;
    return answer;
}

} // namespace

TEST(FakeHttpServerTls, TrustedClientIsAnsweredOverHttps)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(orvtest::startTrustedTlsServer(server));
    server.answer("GET", "/hello", orvtest::FakeResponse::withStatus(200, "secure hello"));
    EXPECT_EQ(server.url("/hello").scheme(), "https");

    const TlsAnswer answer = fetchOverTls(server.url("/hello"), QSslConfiguration::defaultConfiguration());
    ASSERT_TRUE(answer.finished);
    EXPECT_EQ(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "secure hello");
}

TEST(FakeHttpServerTls, ClientWithoutTheTestAuthorityRefusesTheServer)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(orvtest::startTrustedTlsServer(server));
    server.answer("GET", "/hello", orvtest::FakeResponse::withStatus(200, "secure hello"));
    QSslConfiguration untrusting = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = untrusting.caCertificates();
    authorities.removeAll(orvtest::FakeHttpServer::testAuthorityCertificate());
    untrusting.setCaCertificates(authorities);

    const TlsAnswer answer = fetchOverTls(server.url("/hello"), untrusting);
    ASSERT_TRUE(answer.finished);
    EXPECT_EQ(answer.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(FakeHttpServerTls, PlainModeStaysAvailable)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    EXPECT_FALSE(server.isTls());
    EXPECT_EQ(server.url("/x").scheme(), "http");
}
