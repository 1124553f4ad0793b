#pragma once
// The institution catalogue's server for tests, on 127.0.0.1 over TLS with the test authority
// (trusted by start()):
//   "/catalog/catalog.sqlite"   HEAD answers the catalogue's Last-Modified date, GET the file;
//   "/sites/<id>.xml"           the site documents set here;
//   "/connections/<id>.xml"     the connection documents set here.
// Documents nobody set answer 404. Every request is counted.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

namespace orvtest {

// An HTTP date ("Thu, 01 Jan 1970 00:00:00 GMT").
QByteArray httpDate(const QDateTime& date);

class FakeCatalogueServer {
public:
    FakeCatalogueServer();
    virtual ~FakeCatalogueServer() { m_server.stop(); }
    FakeCatalogueServer(const FakeCatalogueServer&) = delete;
    FakeCatalogueServer& operator=(const FakeCatalogueServer&) = delete;

    // Trusts the test authority and listens in TLS mode; false when that fails.
    bool start();
    // https://127.0.0.1:<port>/catalog/catalog.sqlite
    QUrl catalogURL() const;
    // The base locations of the documents: ".../sites/" and ".../connections/".
    QUrl siteBase() const;
    QUrl connectionBase() const;

    // What the catalogue answers: its date (invalid: no Last-Modified) and body; a status other
    // than 200 answers GET with that status and a short text.
    void setCatalogue(const QByteArray& bytes, const QDateTime& lastModified, int getStatus = 200);
    void setSiteDocument(const QString& siteId, const QByteArray& document);
    void setConnectionDocument(const QString& connectionId, const QByteArray& document);
    // Site documents answer HTTP 500 from the n-th site request on (1-based) for `count` requests.
    void failSiteRequests(int first, int count = 1);
    // Every document answers this status (0: as set).
    void setDocumentStatus(int status);

    int requestCount(const QByteArray& method) const;
    int siteRequests() const;
    int connectionRequests() const;
    FakeHttpServer& http() { return m_server; }

private:
    FakeResponse answer(const FakeRequest& request);

    FakeHttpServer m_server;
    mutable QMutex m_mutex;
    QByteArray m_catalogue;
    QDateTime m_lastModified;
    int m_getStatus = 200;
    QHash<QString, QByteArray> m_sites;
    QHash<QString, QByteArray> m_connections;
    int m_siteRequests = 0;
    int m_connectionRequests = 0;
    int m_failFrom = 0;
    int m_failCount = 0;
    int m_documentStatus = 0;
};

} // namespace orvtest
