#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for tests of service clients.
//
// It runs on a thread of its own, so clients that block their thread (synchronous requests)
// are answered too. Answers are scripted by method and path: each call of `answer` queues one
// answer; requests take them in order and the last one keeps answering. Unscripted requests get
// 404 "not scripted". Every request is logged, whether answered or not.
//
// In TLS mode (startTls) the server speaks HTTPS with a certificate for 127.0.0.1 and localhost,
// issued by a test certificate authority made for the run. Clients verify it as they verify any
// peer: a test that talks to the server trusts that authority explicitly (trustTestAuthority).

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QThread;
class QTcpServer;

namespace orvtest {

using FakeHeaders = QList<QPair<QByteArray, QByteArray>>;

struct FakeRequest {
    QByteArray method;
    QByteArray target; // the request target as sent: path and query, still percent-encoded
    QString path;
    QUrlQuery query;
    FakeHeaders headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray& name) const;
};

struct FakeResponse {
    int status = 200;
    FakeHeaders headers;
    QByteArray body;
    int delayMilliseconds = 0;
    bool neverAnswer = false; // keep the connection open without answering (for timeouts)
    bool dropConnection = false; // start an answer, then close the connection before its end

    static FakeResponse withStatus(int status, const QByteArray& body = {});
    FakeResponse& header(const QByteArray& name, const QByteArray& value);
    // Adds a Set-Cookie header: "name=value" followed by "; attributes" when given.
    FakeResponse& cookie(const QByteArray& name, const QByteArray& value, const QByteArray& attributes = {});
    FakeResponse& delayedBy(int milliseconds);
};

using FakeHandler = std::function<FakeResponse(const FakeRequest&)>;

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    // Stops serving: waits for the request being answered, then takes no more. The fakes that
    // answer through handlers of their own call it first in their destructors, so that no
    // handler runs on the server's thread while their state goes.
    void stop();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // Listens on 127.0.0.1 at a free port; false when that fails.
    bool start();
    // The same, speaking HTTPS (TLS 1.2 or later) with a certificate of the test authority.
    bool startTls();
    bool isTls() const { return m_tls; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port><path>", or "https://..." in TLS mode.
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    // The certificate authority of this test run, made once per process (an EC P-256 key,
    // valid from an hour ago for a week).
    static QSslCertificate testAuthorityCertificate();
    // Adds the test authority to the process's default TLS configuration, so that clients made
    // afterwards trust servers in TLS mode. Peer verification stays on.
    static void trustTestAuthority();

    // Queues an answer for requests with that method ("*" for any) and path (without query).
    void answer(const QByteArray& method, const QString& path, const FakeResponse& response);
    void answer(const QByteArray& method, const QString& path, FakeHandler handler);

    // Answers every request that no route matches (instead of 404 "not scripted").
    void setFallbackHandler(FakeHandler handler);

    QList<FakeRequest> requests() const;
    // Off: requests are logged without their bodies (long benchmark runs would otherwise hold
    // every body they sent). On by default.
    void setLogsRequestBodies(bool logs);
    // Waits, running the calling thread's event loop, until at least `count` requests arrived.
    bool waitForRequests(int count, int timeoutMilliseconds = 10000) const;

private:
    struct Route {
        QByteArray method;
        QString path;
        QList<FakeHandler> answers;
    };
    class Connection;

    FakeResponse respondTo(const FakeRequest& request);
    void accept();
    bool listen(QTcpServer* server);

    mutable QMutex m_mutex;
    QList<Route> m_routes;
    FakeHandler m_fallback;
    QList<FakeRequest> m_requests;
    bool m_logsBodies = true;
    std::unique_ptr<QThread> m_thread;
    QTcpServer* m_server = nullptr; // lives on m_thread
    quint16 m_port = 0;
    bool m_tls = false;
};

} // namespace orvtest
