#pragma once
// The answer to a URL request: its URL and, for HTTP, the status and header fields.
// Also the URL-domain error codes the session wrapper reports.

#include "Foundation/ORVFoundationExport.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace orv {

// Codes of NSURLErrorDomain (the cancelled code lives beside the domain in Error.h).
enum : qint64 {
    NSURLErrorUnknown = -1,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorUserAuthenticationRequired = -1013,
    NSURLErrorFileDoesNotExist = -1100,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};
inline const QString NSURLErrorFailingURLStringErrorKey = QStringLiteral("NSErrorFailingURLStringKey");

struct ORV_FOUNDATION_EXPORT URLResponse {
    QUrl url;
    int statusCode = 0; // 0: not an HTTP response
    QList<QPair<QByteArray, QByteArray>> headerFields;
    qint64 expectedContentLength = -1;

    bool isHTTPResponse() const { return statusCode > 0; }
    // The first header field of that name (names compare without case); null when absent.
    QByteArray valueForHTTPHeaderField(const QByteArray& field) const;

    // The English text for an HTTP status, e.g. "not found" for 404.
    static QString localizedStringForStatusCode(int statusCode);
};

} // namespace orv
