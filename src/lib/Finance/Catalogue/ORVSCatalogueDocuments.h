#pragma once
// The catalogue's two XML documents behind an institution: the site document (the providers of
// the site and the sources, one per account kind, each naming its connection) and the
// connection document (how to reach one OFX server). Both live beside each other under a base
// location: "<base>/<id>.xml", the id percent-encoded as one path segment. Only https bases
// with a host and local folders are read; any other scheme is refused before a request with
// NSURLErrorDomain -1022.
//
// A document that is not there (HTTP 404, a missing file) fails with the text "The bank
// services catalog is out of sync": NSURLErrorDomain -1011 with "statusCode" 404 for the
// server, NSCocoaErrorDomain 260 for a file. Other HTTP statuses are -1011 with "statusCode"
// and "statusDescription"; a document of another root is NSCocoaErrorDomain 259.

#include "BankServices/OFX/ORVCOFXServiceRequestClient.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One source of a site document's provider: one account kind and the connection serving it.
struct ORVSCatalogueSource {
    QString sourceId;
    QString type; // a catalogue source type ("BANK", "CREDITCARD", ...), null for others
    QString connectionId;
};

// One provider of a site document ("OFX", "DIRECTACCESS", ...).
struct ORVSCatalogueProvider {
    QString type;
    QList<ORVSCatalogueSource> sources;
};

struct ORVSCatalogueSiteInfo {
    QString siteId;
    QList<ORVSCatalogueProvider> providers;
};

// An institution's OFX connection document.
struct ORVSOFXConnectionInfo {
    QString connectionId;
    QUrl url;        // the OFX server
    QUrl profileURL; // where the server's profile is read; may be empty
    QString org;
    QString fid;
    QString brokerId;
    QString version; // the OFX version of the server ("102", "211", ...)
    // The client the document prefers, else its first supported client; may be none.
    ORVCOFXServiceRequestClientRef preferredServiceClient;
    std::optional<bool> supportsPayment;
    // 0 not stated, 1 no, 2 yes.
    qint32 supportsAccountInfoMessage = 0;

    void setSupportsAccountInfoMessage(bool supports) { supportsAccountInfoMessage = supports ? 2 : 1; }
    // Two connections are the same server when profile URL, URL, FID, ORG and broker id agree.
    bool isSameServerAs(const ORVSOFXConnectionInfo& other) const;
};

// The location of a document under a base (a folder or a server location).
QUrl orvsCatalogueDocumentURL(const QUrl& base, const QString& identifier);

// The site document of the site under the base, or none with the error.
std::optional<ORVSCatalogueSiteInfo> orvsFetchSiteInfo(const QString& siteId, const QUrl& base, orv::Error* error);
// The connection document of the connection under the base, or none with the error.
std::optional<ORVSOFXConnectionInfo> orvsFetchConnectionInfo(const QString& connectionId, const QUrl& base, orv::Error* error);

// The documents read from bytes (for the fetchers above and for tests).
std::optional<ORVSCatalogueSiteInfo> orvsSiteInfoFromXML(const QByteArray& document, orv::Error* error);
std::optional<ORVSOFXConnectionInfo> orvsConnectionInfoFromXML(const QByteArray& document, orv::Error* error);
