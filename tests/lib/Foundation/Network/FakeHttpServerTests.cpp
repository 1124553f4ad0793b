// The fake server that the service tests rely on, checked with a plain network client.
#include "support/FakeHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What fetch copies out of a reply, so that the reply itself can go. If the wait ran out, status
// stays 0 while error still reads NoError, so an unfinished fetch shows in the status and not in
// the error.
struct Answer {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

Answer fetch(QNetworkAccessManager& manager, const QByteArray& method, const QUrl& url, const QByteArray& body = {})
{
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    // head() tells Qt that no body follows, even when the answer announces a Content-Length. Other
    // methods go out under their own name through sendCustomRequest, with the body if one is
    // given.
    QNetworkReply* reply = method == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, method, body);
    // qWaitFor runs the event loop, which the manager needs to make progress on this thread. Its
    // 15 s lie above the 10 s transfer timeout, so a stalled transfer can end as a finished reply
    // with an error before the wait gives up.
    const bool finished = QTest::qWaitFor([&] { return reply->isFinished(); }, 15000);
    Answer answer;
    if (finished) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.headers = reply->rawHeaderPairs();
        answer.error = reply->error();
    }
    // Status, body, headers and error have been copied by now; the reply is freed on a later pass
    // of the event loop, finished or not.
    reply->deleteLater();
    return answer;
}

// Header names match without regard to case and the first match wins. A missing header gives a
// null QByteArray.
QByteArray headerOf(const Answer& answer, const QByteArray& name)
{
    for (const auto& [key, value] : answer.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

TEST(FakeHttpServer, AnswersInScriptedOrderAndKeepsTheLast)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.answer("GET", "/quote", orvtest::FakeResponse::withStatus(503, "busy"));
    server.answer("GET", "/quote", orvtest::FakeResponse::withStatus(200, "42.00"));
    QNetworkAccessManager manager;

    const Answer first = fetch(manager, "GET", server.url("/quote"));
    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(first.body, "busy");
    // Two answers are scripted but three requests made: the first takes the 503, the second the
    // 200, and the third gets the 200 again. The query is no part of the match, so
    // /quote?symbol=ABC still finds /quote.
    for (int i = 0; i < 2; ++i) {
        const Answer later = fetch(manager, "GET", server.url("/quote?symbol=ABC"));
        EXPECT_EQ(later.status, 200);
        EXPECT_EQ(later.body, "42.00");
    }
}

TEST(FakeHttpServer, MatchesMethodAndPathAndAnswers404Otherwise)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.answer("POST", "/login", orvtest::FakeResponse::withStatus(204));
    server.answer("*", "/any", orvtest::FakeResponse::withStatus(200, "any"));
    QNetworkAccessManager manager;

    EXPECT_EQ(fetch(manager, "POST", server.url("/login"), "x").status, 204);
    // The path is scripted, but for POST, so a GET on it falls through to 404.
    EXPECT_EQ(fetch(manager, "GET", server.url("/login")).status, 404);
    EXPECT_EQ(fetch(manager, "GET", server.url("/elsewhere")).body, "not scripted");
    EXPECT_EQ(fetch(manager, "DELETE", server.url("/any")).body, "any");
}

TEST(FakeHttpServer, SendsHeadersAndCookiesAndNoBodyForHead)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.answer("*", "/file",
                  orvtest::FakeResponse::withStatus(200, "contents")
                      .header("Last-Modified", "Tue, 15 Nov 1994 08:12:31 GMT")
                      .cookie("session", "abc", "Path=/; HttpOnly"));
    QNetworkAccessManager manager;

    const Answer get = fetch(manager, "GET", server.url("/file"));
    EXPECT_EQ(headerOf(get, "Last-Modified"), "Tue, 15 Nov 1994 08:12:31 GMT");
    // The cookie's name, value and attributes are joined into one Set-Cookie line.
    EXPECT_EQ(headerOf(get, "Set-Cookie"), "session=abc; Path=/; HttpOnly");
    const Answer head = fetch(manager, "HEAD", server.url("/file"));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.error, QNetworkReply::NoError);
    EXPECT_TRUE(head.body.isEmpty());
    // HEAD announces the length that a GET would deliver: "contents" has 8 bytes, though none of
    // them are sent.
    EXPECT_EQ(headerOf(head, "Content-Length"), "8");
}

TEST(FakeHttpServer, LogsEveryRequestWithQueryHeadersAndBody)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // An answer can also be a function, worked out from the request it replies to: "payload" comes
    // back as "PAYLOAD".
    server.answer("POST", "/echo",
                  [](const orvtest::FakeRequest& request) { return orvtest::FakeResponse::withStatus(200, request.body.toUpper()); });
    QNetworkAccessManager manager;
    EXPECT_EQ(fetch(manager, "POST", server.url("/echo?a=1&b=two"), "payload").body, "PAYLOAD");
    // Nothing is scripted for this path, yet the request must be in the log, which makes two
    // entries.
    fetch(manager, "GET", server.url("/missing"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/echo");
    EXPECT_EQ(requests[0].query.queryItemValue("b"), "two");
    EXPECT_EQ(requests[0].body, "payload");
    EXPECT_EQ(requests[0].header("content-length"), "7");
    EXPECT_EQ(requests[1].path, "/missing");
}

TEST(FakeHttpServer, DelayedAnswerArrivesAndSilentOneTimesOut)
{
    orvtest::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.answer("GET", "/slow", orvtest::FakeResponse::withStatus(200, "late").delayedBy(50));
    orvtest::FakeResponse silent;
    silent.neverAnswer = true;
    server.answer("GET", "/silent", silent);
    QNetworkAccessManager manager;

    EXPECT_EQ(fetch(manager, "GET", server.url("/slow")).body, "late");

    QNetworkRequest request(server.url("/silent"));
    request.setTransferTimeout(200);
    QNetworkReply* reply = manager.get(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 15000));
    // The transfer timeout aborts the reply, and Qt reports that as a cancelled operation, not as
    // a timeout error.
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
}
