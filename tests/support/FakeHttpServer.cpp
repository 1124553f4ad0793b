/*
 * Runs a plain or TLS listener on a worker thread and answers what tests have scripted. accept
 * gives every pending socket a Connection, which gathers bytes, cuts complete requests out with
 * takeRequest, asks respondTo for the answer and writes the bytes that serialise builds. Routes,
 * fallback and request log are shared by the test's thread and the worker thread, so they are
 * reached under m_mutex. The listener is created by the caller, moved to the worker thread, and
 * then wired up and opened there through blocking queued calls. TLS mode takes its certificates
 * from an authority built in memory on first use.
 */
#include "support/FakeHttpServer.h"

#include <QMutex>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace orvtest {

namespace {

// Codes without an entry go out with the placeholder "Status": 307 becomes "HTTP/1.1 307 Status".
// Clients act on the number, so the text need not be exact.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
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
    // The connection stays open after an answer, so the length is what tells the client where the
    // body ends. A scripted Content-Length is sent as given, even if it differs from the size of
    // the body.
    if (!hasHeader(response.headers, "Content-Length"))
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n";
    // An answer to HEAD announces the length the body would have but must not carry it; the client
    // would read those bytes as the start of the next answer.
    if (request.method != "HEAD")
        out += response.body;
    return out;
}

// Parses one complete request from the front of the buffer and removes it; false when the
// buffer does not hold a whole request yet.
bool takeRequest(QByteArray& buffer, FakeRequest* request)
{
    // Nothing is taken from the buffer until the whole request is there, so the caller can simply
    // try again when more bytes have arrived.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at '\n' leaves a '\r' at the end of the lines; the trimmed() calls below remove
    // it.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // value() yields an empty array for a missing element, so a malformed request line gives an
    // empty method or target instead of an out-of-range access.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    FakeRequest parsed;
    parsed.method = requestLine.value(0);
    parsed.target = requestLine.value(1);
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    // path() returns the decoded form: a target of "/a%20b?x=1" gives the path "/a b", and that is
    // the text a route has to be scripted with.
    parsed.path = target.path();
    parsed.query = QUrlQuery(target.query());
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a colon and lines whose name is empty.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        parsed.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the length of the blank-line separator. With headerEnd at 60 and a Content-Length
    // of 10 the request takes 74 bytes; a buffer of 70 has to wait.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total)
        return false;
    parsed.body = buffer.mid(headerEnd + 4, contentLength);
    // Bytes past the total belong to the next request of a client that sends several without
    // waiting, so they stay in the buffer.
    buffer.remove(0, total);
    *request = std::move(parsed);
    return true;
}

// ---- The test certificate authority ----

struct TestAuthority {
    // The members stay null when a step of makeTestAuthority fails; startTls tests the key to
    // detect that.
    QSslCertificate authorityCertificate;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
};

// The free function is a template argument, so the deleter holds no state. It must return void,
// which is why BioPointer uses BIO_free_all: BIO_free returns an int.
template <typename T, void (*Free)(T*)>
struct OpenSSLDeleter {
    void operator()(T* object) const { Free(object); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, OpenSSLDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, OpenSSLDeleter<X509, X509_free>>;
using BioPointer = std::unique_ptr<BIO, OpenSSLDeleter<BIO, BIO_free_all>>;

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names issuer and subject, from which values such as "hash" and "keyid" are
    // computed.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding succeeded.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key` named `commonName`, signed by `issuerKey` (itself when no issuer).
CertificatePointer makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                                   const QList<QPair<int, const char*>>& extensions)
{
    CertificatePointer certificate(X509_new());
    // Version numbers are zero-based: 2 means X.509 v3, the version that allows extensions.
    if (!certificate || X509_set_version(certificate.get(), 2) != 1)
        return nullptr;
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7L * 24 * 3600);
    // The key has to be in place before the extensions are added, because the subject key
    // identifier "hash" is computed from it.
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tallora tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate copies its own subject as issuer, so the subject entries above
    // must be complete by now.
    X509* signer = issuer ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    for (const auto& [nid, value] : extensions) {
        if (!addExtension(certificate.get(), signer, nid, value))
            return nullptr;
    }
    // Signing comes last because the signature covers all the fields set before. X509_sign returns
    // the signature's size, so zero or less means failure.
    if (X509_sign(certificate.get(), issuerKey, EVP_sha256()) <= 0)
        return nullptr;
    return certificate;
}

QByteArray pemOf(X509* certificate)
{
    BioPointer bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    char* data = nullptr;
    // The pointer leads into memory owned by the BIO. QByteArray copies the bytes before the BIO
    // is freed at the end of the function.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, length);
}

QByteArray pemOf(EVP_PKEY* key)
{
    BioPointer bio(BIO_new(BIO_s_mem()));
    // Without a cipher the key is written unencrypted, so QSslKey can read it without a
    // passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, length);
}

TestAuthority makeTestAuthority()
{
    TestAuthority authority;
    const KeyPointer authorityKey(EVP_EC_gen("P-256"));
    const KeyPointer serverKey(EVP_EC_gen("P-256"));
    if (!authorityKey || !serverKey)
        return authority;
    const CertificatePointer authorityCertificate =
        makeCertificate(authorityKey.get(), "Tallora Test Authority", 1, nullptr, authorityKey.get(),
                        {{NID_basic_constraints, "critical,CA:TRUE"},
                         {NID_key_usage, "critical,keyCertSign,cRLSign"},
                         {NID_subject_key_identifier, "hash"}});
    if (!authorityCertificate)
        return authority;
    const CertificatePointer serverCertificate =
        makeCertificate(serverKey.get(), "127.0.0.1", 2, authorityCertificate.get(), authorityKey.get(),
                        {{NID_basic_constraints, "critical,CA:FALSE"},
                         {NID_key_usage, "critical,digitalSignature,keyAgreement"},
                         {NID_ext_key_usage, "serverAuth"},
                         {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                         {NID_authority_key_identifier, "keyid"}});
    if (!serverCertificate)
        return authority;
    authority.authorityCertificate = QSslCertificate(pemOf(authorityCertificate.get()));
    authority.serverCertificate = QSslCertificate(pemOf(serverCertificate.get()));
    authority.serverKey = QSslKey(pemOf(serverKey.get()), QSsl::Ec);
    return authority;
}

const TestAuthority& testAuthority()
{
    // A local static is initialised once even if several threads get here together, so all servers
    // of the process share one authority.
    static const TestAuthority authority = makeTestAuthority();
    return authority;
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

// Appends rather than replaces, so a name given twice is sent twice; several cookies in one answer
// depend on this.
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
    Connection(FakeHttpServer* server, QTcpSocket* socket) : m_server(server), m_socket(socket)
    {
        // Answers leave at once, and what arrives is acknowledged at once (see acknowledgeNow): a
        // client whose request goes out in more than one write (its body spans TLS records) would
        // otherwise wait for the delayed acknowledgement, about 40 ms, before its next write.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // With the socket as context object the slot runs on the socket's thread and is
        // disconnected when the socket goes.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
            acknowledgeNow();
            serveNext();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { m_socket->deleteLater(); });
        // The socket determines how long this object lives: it is deleted when the socket is
        // destroyed, be it after a disconnect or together with the listener that is its parent.
        QObject::connect(socket, &QObject::destroyed, [this] { delete this; });
        // A TLS client may send its request together with the end of the handshake: those bytes
        // can be waiting before the connection is handed over.
        if (socket->bytesAvailable() > 0)
            serveNext();
    }

private:
    // Sends the acknowledgement of what was read now rather than holding it back to go with the
    // answer: the quick mode ends on its own, so it is asked again after every read.
    void acknowledgeNow()
    {
#ifdef TCP_QUICKACK
        const int descriptor = int(m_socket->socketDescriptor());
        const int on = 1;
        if (descriptor >= 0)
            ::setsockopt(descriptor, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
    }

    void serveNext()
    {
        // While an answer is outstanding, further bytes stay unread in the socket; send picks them
        // up later.
        if (m_busy)
            return;
        m_buffer += m_socket->readAll();
        FakeRequest request;
        if (!takeRequest(m_buffer, &request))
            return;
        // The handler runs here, on the thread all connections share, so a handler that blocks
        // holds up every other client too. A scripted delay does not.
        const FakeResponse response = m_server->respondTo(request);
        // Busy is never cleared on this path, so later requests on the connection are ignored as
        // well, until the client gives up and closes.
        if (response.neverAnswer) {
            m_busy = true;
            return;
        }
        if (response.dropConnection) {
            // The answer starts, then the connection closes: clients cannot take the request
            // for unsent and send it again on their own.
            m_busy = true;
            // Announces 1000 bytes and sends one, so the client sees a body cut short.
            // disconnectFromHost still writes out pending data before it closes.
            m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{");
            m_socket->disconnectFromHost();
            return;
        }
        const QByteArray bytes = serialise(request, response);
        if (response.delayMilliseconds <= 0) {
            send(bytes);
            return;
        }
        m_busy = true;
        // The socket is the timer's context: if the client disconnects first and the socket is
        // deleted, the lambda does not run and cannot touch the deleted Connection.
        QTimer::singleShot(response.delayMilliseconds, m_socket, [this, bytes] {
            // Must be cleared before send, whose call of serveNext would otherwise return at once.
            m_busy = false;
            send(bytes);
        });
    }

    void send(const QByteArray& bytes)
    {
        m_socket->write(bytes);
        // Bytes that have already arrived raise no new readyRead, so a request waiting behind this
        // one has to be looked for here. If it is still incomplete, serveNext returns and the next
        // read continues it.
        if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
            serveNext();
    }

    FakeHttpServer* m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    bool m_busy = false;
};

FakeHttpServer::FakeHttpServer() : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("FakeHttpServer"));
    m_thread->start();
}

FakeHttpServer::~FakeHttpServer()
{
    stop();
}

// The listener is deleted on its own thread, once the handler running there has returned, and
// takes its sockets and their Connections with it. The blocking call would deadlock if made from
// that thread, so handlers must not call stop. A second call, as from the destructor after an
// explicit stop, finds nothing left to do.
void FakeHttpServer::stop()
{
    if (m_server) {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_server = nullptr;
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
    // The signal is connected before listen opens the port, so no connection can arrive unnoticed.
    QMetaObject::invokeMethod(
        server, [this, server] { QObject::connect(server, &QTcpServer::newConnection, server, [this] { accept(); }); },
        Qt::BlockingQueuedConnection);
    return listen(server);
}

bool FakeHttpServer::startTls()
{
    // A server already running is left as it is: true if it speaks TLS, false if it was started
    // with start().
    if (m_server)
        return m_tls;
    const TestAuthority& authority = testAuthority();
    if (authority.serverKey.isNull())
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain({authority.serverCertificate, authority.authorityCertificate});
    configuration.setPrivateKey(authority.serverKey);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
    auto* server = new QSslServer;
    server->setSslConfiguration(configuration);
    server->moveToThread(m_thread.get());
    // A connection is pending once its handshake has succeeded.
    QMetaObject::invokeMethod(
        server, [this, server] { QObject::connect(server, &QSslServer::pendingConnectionAvailable, server, [this] { accept(); }); },
        Qt::BlockingQueuedConnection);
    m_tls = true;
    return listen(server);
}

bool FakeHttpServer::listen(QTcpServer* server)
{
    bool listening = false;
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    // Capturing by reference works because the call blocks until the lambda is done.
    QMetaObject::invokeMethod(
        server, [&] { listening = server->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    m_server = server;
    m_port = listening ? server->serverPort() : 0;
    return listening;
}

QUrl FakeHttpServer::url(const QString& pathAndQuery) const
{
    // The path is inserted last, so an escape such as "%20" in it is not taken for a placeholder
    // by a later arg().
    return QUrl(
        QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port).arg(pathAndQuery));
}

QSslCertificate FakeHttpServer::testAuthorityCertificate()
{
    return testAuthority().authorityCertificate;
}

void FakeHttpServer::trustTestAuthority()
{
    // Reading, extending and storing the default configuration is one step under this mutex; two
    // threads could otherwise overwrite each other's change. Repeated calls add the certificate
    // only once.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    const QSslCertificate authority = testAuthorityCertificate();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (authority.isNull() || configuration.caCertificates().contains(authority))
        return;
    configuration.addCaCertificate(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void FakeHttpServer::answer(const QByteArray& method, const QString& path, const FakeResponse& response)
{
    answer(method, path, [response](const FakeRequest&) { return response; });
}

void FakeHttpServer::answer(const QByteArray& method, const QString& path, FakeHandler handler)
{
    QMutexLocker locker(&m_mutex);
    // Routes are keyed by the literal method, so "*" and "POST" for one path are two routes with
    // separate queues. For a POST, respondTo uses whichever was created first.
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

void FakeHttpServer::setLogsRequestBodies(bool logs)
{
    QMutexLocker locker(&m_mutex);
    m_logsBodies = logs;
}

bool FakeHttpServer::waitForRequests(int count, int timeoutMilliseconds) const
{
    // requests() takes and releases the mutex at each poll, so the server can go on logging in
    // between. A request counts from its arrival, before its handler has run.
    return QTest::qWaitFor([&] { return requests().size() >= count; }, timeoutMilliseconds);
}

FakeResponse FakeHttpServer::respondTo(const FakeRequest& request)
{
    FakeHandler handler;
    {
        QMutexLocker locker(&m_mutex);
        m_requests.append(request);
        if (!m_logsBodies)
            m_requests.last().body.clear();
        for (Route& route : m_routes) {
            if ((route.method == request.method || route.method == "*") && route.path == request.path) {
                // The last answer is copied, not removed: with A and B queued, three requests get
                // A, B and B.
                handler = route.answers.size() > 1 ? route.answers.takeFirst() : route.answers.first();
                break;
            }
        }
        if (!handler)
            handler = m_fallback;
    }
    // Called with the mutex released, so a handler may itself call answer() or requests(); the
    // mutex is not recursive.
    return handler ? handler(request) : FakeResponse::withStatus(404, "not scripted");
}

void FakeHttpServer::setFallbackHandler(FakeHandler handler)
{
    QMutexLocker locker(&m_mutex);
    m_fallback = std::move(handler);
}

void FakeHttpServer::accept()
{
    // Takes all pending sockets, as one signal may stand for several; null ends the loop. The new
    // object is not stored, since its socket's destruction deletes it.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new Connection(this, socket);
}

} // namespace orvtest
