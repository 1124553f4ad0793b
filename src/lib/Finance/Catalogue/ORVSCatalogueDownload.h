#pragma once
// Fetching the institution catalogue's files: its modification date at the server and the file
// itself. Only https sources (and local files) are fetched; any other scheme is refused before
// a request with NSURLErrorDomain -1022. A download lands in a hidden temporary file beside the
// destination and replaces the destination only once complete with status 200, so a failed
// download leaves the destination as it was. HTTP failures are NSURLErrorDomain -1011 with
// "statusCode" and "statusDescription".

#include "platform/Error.h"

#include <QDateTime>
#include <QUrl>

#include <optional>

// True for the sources the catalogue is fetched from: https with a host, or a local file.
bool orvsIsAcceptedCatalogueSource(const QUrl& url);

// The modification date of the catalogue at `url` (Last-Modified of a HEAD request, or the
// file's date).
[[nodiscard]] std::optional<QDateTime> orvsFetchLastModifiedDateForCatalogAtURL(const QUrl& url, orv::Error* error = nullptr);

// Downloads `source` to the file URL `destination`; an existing destination is replaced only
// with `overwrite` (else NSCocoaErrorDomain 516).
[[nodiscard]] bool orvsFetchCatalogAtURL(const QUrl& source, const QUrl& destination, bool overwrite,
                                         orv::Error* error = nullptr);
