#include "support/FakeHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace orvtest {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool hasHeader(const FakeHeaders& headers, const QByteArray& name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray serialise(const FakeRequest& request, const FakeResponse& response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (!hasHeader(response.headers, "Content-Length"))
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n";
    if (request.method != "HEAD")
        out += response.body;
    return out;
}

// Parses one complete request from the front of the buffer and removes it; false when the
// buffer does not hold a whole request yet.
bool takeRequest(QByteArray& buffer, FakeRequest* request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    FakeRequest parsed;
    parsed.method = requestLine.value(0);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    parsed.path = target.path();
    parsed.query = QUrlQuery(target.query());
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        parsed.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total)
        return false;
    parsed.body = buffer.mid(headerEnd + 4, contentLength);
    buffer.remove(0, total);
    *request = std::move(parsed);
    return true;
}

} // namespace

QByteArray FakeRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

FakeResponse FakeResponse::withStatus(int status, const QByteArray& body)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    return response;
}

FakeResponse& FakeResponse::header(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

FakeResponse& FakeResponse::cookie(const QByteArray& name, const QByteArray& value, const QByteArray& attributes)
{
    return header("Set-Cookie", name + '=' + value + (attributes.isEmpty() ? QByteArray() : "; " + attributes));
}

FakeResponse& FakeResponse::delayedBy(int milliseconds)
{
    delayMilliseconds = milliseconds;
    return *this;
}

// One client connection, served on the server's thread: one request at a time.
class FakeHttpServer::Connection {
public:
    Connection(FakeHttpServer* server, QTcpSocket* socket)
        : m_server(server)
        , m_socket(socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { serveNext(); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { m_socket->deleteLater(); });
        QObject::connect(socket, &QObject::destroyed, [this] { delete this; });
    }

private:
    void serveNext()
    {
        if (m_busy)
            return;
        m_buffer += m_socket->readAll();
        FakeRequest request;
        if (!takeRequest(m_buffer, &request))
            return;
        const FakeResponse response = m_server->respondTo(request);
        if (response.neverAnswer) {
            m_busy = true;
            return;
        }
        const QByteArray bytes = serialise(request, response);
        if (response.delayMilliseconds <= 0) {
            send(bytes);
            return;
        }
        m_busy = true;
        QTimer::singleShot(response.delayMilliseconds, m_socket, [this, bytes] {
            m_busy = false;
            send(bytes);
        });
    }

    void send(const QByteArray& bytes)
    {
        m_socket->write(bytes);
        if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
            serveNext();
    }

    FakeHttpServer* m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    bool m_busy = false;
};

FakeHttpServer::FakeHttpServer()
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("FakeHttpServer"));
    m_thread->start();
}

FakeHttpServer::~FakeHttpServer()
{
    if (m_server) {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    }
    m_thread->quit();
    m_thread->wait();
}

bool FakeHttpServer::start()
{
    if (m_server)
        return true;
    auto* server = new QTcpServer;
    server->moveToThread(m_thread.get());
    bool listening = false;
    QMetaObject::invokeMethod(
        server,
        [&] {
            listening = server->listen(QHostAddress::LocalHost, 0);
            QObject::connect(server, &QTcpServer::newConnection, server, [this] { accept(); });
        },
        Qt::BlockingQueuedConnection);
    m_server = server;
    m_port = listening ? server->serverPort() : 0;
    return listening;
}

QUrl FakeHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
}

void FakeHttpServer::answer(const QByteArray& method, const QString& path, const FakeResponse& response)
{
    answer(method, path, [response](const FakeRequest&) { return response; });
}

void FakeHttpServer::answer(const QByteArray& method, const QString& path, FakeHandler handler)
{
    QMutexLocker locker(&m_mutex);
    for (Route& route : m_routes) {
        if (route.method == method && route.path == path) {
            route.answers.append(std::move(handler));
            return;
        }
    }
    m_routes.append(Route{method, path, {std::move(handler)}});
}

QList<FakeRequest> FakeHttpServer::requests() const
{
    QMutexLocker locker(&m_mutex);
    return m_requests;
}

bool FakeHttpServer::waitForRequests(int count, int timeoutMilliseconds) const
{
    return QTest::qWaitFor([&] { return requests().size() >= count; }, timeoutMilliseconds);
}

FakeResponse FakeHttpServer::respondTo(const FakeRequest& request)
{
    FakeHandler handler;
    {
        QMutexLocker locker(&m_mutex);
        m_requests.append(request);
        for (Route& route : m_routes) {
            if ((route.method == request.method || route.method == "*") && route.path == request.path) {
                handler = route.answers.size() > 1 ? route.answers.takeFirst() : route.answers.first();
                break;
            }
        }
    }
    return handler ? handler(request) : FakeResponse::withStatus(404, "not scripted");
}

void FakeHttpServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new Connection(this, socket);
}

} // namespace orvtest
