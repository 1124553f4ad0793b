#pragma once
// The requests of the institution catalogue: the catalogue file itself (its date at the server,
// its download) and the catalogue's per-site and per-connection XML documents, read with one
// schema into site data (providers and their sources) and connection data.
//
// Only secure sources are read: https addresses with a host, and local files ("file://"
// folders of local endpoints). Any other scheme fails before a request with NSURLErrorDomain
// -1022: connection documents name the OFX servers that later receive the user's bank password.
//
// A document lies at "<base>/<id>.xml" below its base location, the id percent-encoded as one
// path segment. In a local folder only plain names (not empty, ".", "..", no separator or NUL)
// name files; another id (and an empty one anywhere) gives a request without URL, which fails
// with NSURLErrorDomain -1000.
// A document that is not there fails with the text "The bank services catalog is out of sync":
// NSURLErrorDomain -1011 with "statusCode" 404 from a server, NSCocoaErrorDomain 260 for a
// file. Other HTTP statuses are -1011 with "statusCode" and "statusDescription"; a document
// that does not read as the expected kind is NSCocoaErrorDomain 259.

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ORVBankServicesExport.h"
#include "Foundation/Network/URLRequest.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseParser.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesCatalogRequest {
public:
    static ORVCServiceResponseSchema catalogRequestSchema();
    // A parser holding that schema, its classes registered.
    static std::unique_ptr<ORVCServiceResponseParser> catalogRequestParser();

    // The site document of the site below `url` (the site-info base location), or null with
    // the error.
    static ORVCBankServicesSiteDataRef fetchSiteDataForId(const QString& siteId, const QUrl& url, orv::Error* error = nullptr);
    // The request for the connection document below `url` (file URLs allowed).
    static orv::URLRequest connectionDataRequestWithId(const QString& connectionId, const QUrl& url);
    // Downloads and reads a connection document, or null with the error.
    static ORVCBankServicesConnectionDataRef fetchCatalogDataWithRequest(const orv::URLRequest& request, orv::Error* error = nullptr);

    // The modification date of the catalogue at `url`: the Last-Modified date of a HEAD request,
    // or the file's date. None with the error on failure, and none without error when the
    // server sends no date.
    [[nodiscard]] static std::optional<QDateTime> fetchLastModifiedDateForCatalogAtURL(const QUrl& url, orv::Error* error = nullptr);
    // Downloads the catalogue at `source` to the file URL `destination` through a hidden
    // temporary file beside it, which replaces the destination only once the whole file came
    // with status 200; a failed download leaves the destination as it was. An existing
    // destination is replaced only with `overwrite` (else NSCocoaErrorDomain 516).
    [[nodiscard]] static bool fetchCatalogAtURL(const QUrl& source, const QUrl& destination, bool overwrite, orv::Error* error = nullptr);

    // The documents read from bytes, or null with the error.
    static ORVCBankServicesSiteDataRef siteDataWithXML(const QByteArray& document, orv::Error* error = nullptr);
    static ORVCBankServicesConnectionDataRef connectionDataWithXML(const QByteArray& document, orv::Error* error = nullptr);

    // The location of a document below a base location (a local folder or a server location);
    // empty for an empty id, and for an id that is not a plain name in a local folder.
    static QUrl catalogDocumentURL(const QUrl& base, const QString& identifier);
    // True for an id that may name a file of a local folder: not empty, not "." or "..", without
    // a separator or NUL.
    static bool isPlainDocumentName(const QString& identifier);
    // True for the sources catalogue files and documents are read from: https with a host, or a
    // local file.
    static bool isAcceptedCatalogSource(const QUrl& url);
};
