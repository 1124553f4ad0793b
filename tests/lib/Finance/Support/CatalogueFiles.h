#pragma once
// The institution catalogue's server for tests, on 127.0.0.1 over TLS (the test authority
// trusted): HEAD of the catalogue file answers its Last-Modified date, GET the file. Small
// catalogue files are made here too.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>

namespace orvtest {

// Writes a catalogue file at `path` with one organisation and one site named `siteName`, mapped
// to the OFX source "1001".
void makeCatalogueFile(const QString& path, const QString& siteName);
// The bytes of such a file.
QByteArray catalogueFileBytes(const QString& siteName);
// The names of the sites in a catalogue file (empty when it cannot be read).
QStringList siteNamesInCatalogueFile(const QString& path);

class FakeCatalogueServer {
public:
    FakeCatalogueServer();

    bool start();
    // https://127.0.0.1:<port>/catalog/catalog.sqlite
    QUrl catalogURL() const;

    // What the catalogue answers: its date (none: no Last-Modified) and body; a status other than
    // 200 answers GET with that status.
    void setCatalogue(const QByteArray& bytes, const QDateTime& lastModified, int getStatus = 200);

    int requestCount(const QByteArray& method) const;
    FakeHttpServer& http() { return m_server; }

private:
    FakeResponse answer(const FakeRequest& request);

    FakeHttpServer m_server;
    mutable QMutex m_mutex;
    QByteArray m_catalogue;
    QDateTime m_lastModified;
    int m_getStatus = 200;
};

// An HTTP date ("Thu, 01 Jan 1970 00:00:00 GMT").
QByteArray httpDate(const QDateTime& date);

} // namespace orvtest
