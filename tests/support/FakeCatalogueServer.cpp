/*
 * Answers catalogue, site and connection requests from values the test sets, through one fallback
 * handler on the HTTP server. Setters, counters and `answer` share the state under `m_mutex`, so a
 * test can change the answers while a client is at work. A request for a document is first
 * counted, then checked against the scripted failures, and looked up only after that.
 */
#include "support/FakeCatalogueServer.h"

#include <QLocale>

namespace orvtest {

namespace {

const QString fakeCatalogueFilePath = QStringLiteral("/catalog/catalog.sqlite");
const QString fakeCatalogueSitesPath = QStringLiteral("/sites/");
const QString fakeCatalogueConnectionsPath = QStringLiteral("/connections/");

// The id of "<folder><id>.xml", or a null string for another path.
QString fakeCatalogueDocumentId(const QString& path, const QString& folder)
{
    if (!path.startsWith(folder) || !path.endsWith(QStringLiteral(".xml")))
        return {};
    // The 4 is the length of ".xml": "/sites/42.xml" has 13 characters and the folder 7, so the 2
    // characters from position 7 remain, "42".
    return path.mid(folder.size(), path.size() - folder.size() - 4);
}

} // namespace

QByteArray httpDate(const QDateTime& date)
{
    // The C locale keeps day and month names English on every machine. GMT is quoted because the
    // format would otherwise read its M as the month.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

FakeCatalogueServer::FakeCatalogueServer()
{
    m_server.setFallbackHandler([this](const FakeRequest& request) { return answer(request); });
}

bool FakeCatalogueServer::start()
{
    FakeHttpServer::trustTestAuthority();
    return m_server.startTls();
}

QUrl FakeCatalogueServer::catalogURL() const
{
    return m_server.url(fakeCatalogueFilePath);
}

QUrl FakeCatalogueServer::siteBase() const
{
    return m_server.url(fakeCatalogueSitesPath);
}

QUrl FakeCatalogueServer::connectionBase() const
{
    return m_server.url(fakeCatalogueConnectionsPath);
}

void FakeCatalogueServer::setCatalogue(const QByteArray& bytes, const QDateTime& lastModified, int getStatus)
{
    QMutexLocker locker(&m_mutex);
    m_catalogue = bytes;
    m_lastModified = lastModified;
    m_getStatus = getStatus;
}

void FakeCatalogueServer::setSiteDocument(const QString& siteId, const QByteArray& document)
{
    QMutexLocker locker(&m_mutex);
    m_sites.insert(siteId, document);
}

void FakeCatalogueServer::setConnectionDocument(const QString& connectionId, const QByteArray& document)
{
    QMutexLocker locker(&m_mutex);
    m_connections.insert(connectionId, document);
}

void FakeCatalogueServer::failSiteRequests(int first, int count)
{
    QMutexLocker locker(&m_mutex);
    // The numbers count from the server's creation, not from this call: after three site requests,
    // `first` must be 4 to hit the next one.
    m_failFrom = first;
    m_failCount = count;
}

void FakeCatalogueServer::setDocumentStatus(int status)
{
    QMutexLocker locker(&m_mutex);
    m_documentStatus = status;
}

int FakeCatalogueServer::requestCount(const QByteArray& method) const
{
    int count = 0;
    for (const FakeRequest& request : m_server.requests())
        count += request.method == method ? 1 : 0;
    return count;
}

int FakeCatalogueServer::siteRequests() const
{
    QMutexLocker locker(&m_mutex);
    return m_siteRequests;
}

int FakeCatalogueServer::connectionRequests() const
{
    QMutexLocker locker(&m_mutex);
    return m_connectionRequests;
}

FakeResponse FakeCatalogueServer::answer(const FakeRequest& request)
{
    QMutexLocker locker(&m_mutex);
    if (request.path == fakeCatalogueFilePath) {
        const bool head = request.method == "HEAD";
        // HEAD answers 200 even when GET is set to fail, so a test can let the date check succeed
        // and the download break.
        const int status = head ? 200 : m_getStatus;
        FakeResponse response = FakeResponse::withStatus(status, head ? QByteArray() : (status == 200 ? m_catalogue : "server trouble"));
        if (m_lastModified.isValid())
            response.header("Last-Modified", httpDate(m_lastModified));
        response.header("Content-Type", "application/octet-stream");
        return response;
    }
    const QString siteId = fakeCatalogueDocumentId(request.path, fakeCatalogueSitesPath);
    if (!siteId.isNull()) {
        ++m_siteRequests;
        // With `first` 2 and `count` 1 the range is 2 up to but not including 3, so just the
        // second request fails. This comes before the status set for all documents.
        if (m_failFrom > 0 && m_siteRequests >= m_failFrom && m_siteRequests < m_failFrom + m_failCount)
            return FakeResponse::withStatus(500, "down");
    }
    const QString connectionId = fakeCatalogueDocumentId(request.path, fakeCatalogueConnectionsPath);
    // Counted before any status is chosen, so refused and unknown documents count too.
    if (!connectionId.isNull())
        ++m_connectionRequests;
    if ((!siteId.isNull() || !connectionId.isNull()) && m_documentStatus != 0)
        return FakeResponse::withStatus(m_documentStatus, "server trouble");
    const QHash<QString, QByteArray>& documents = siteId.isNull() ? m_connections : m_sites;
    const QString id = siteId.isNull() ? connectionId : siteId;
    if (!id.isNull() && documents.contains(id))
        return FakeResponse::withStatus(200, documents.value(id)).header("Content-Type", "application/xml");
    return FakeResponse::withStatus(404, "no such document");
}

} // namespace orvtest
