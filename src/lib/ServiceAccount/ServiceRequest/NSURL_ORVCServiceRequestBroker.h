#pragma once
// How every service request finds its URL, and the rule that service endpoints are secure.
//
// One joining rule for all requests: the path goes below the base URL's path, with exactly one
// "/" between them, whether or not the base ends in "/" or the path starts with one
// ("https://h/api" or "https://h/api/" with "list" or "/list" all give "https://h/api/list").
// A query in the path becomes the result's query; the base's own query and fragment are
// dropped.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

ORV_SERVICE_ACCOUNT_EXPORT QUrl ORVC_serviceURLByAppendingPath(const QUrl& baseURL, const QString& path);

// True for an absolute "https" URL with a host.
ORV_SERVICE_ACCOUNT_EXPORT bool ORVC_isSecureServiceURL(const QUrl& url);
// The error of a request refused because its URL is not secure: NSURLErrorDomain -1022.
ORV_SERVICE_ACCOUNT_EXPORT orv::Error ORVC_insecureServiceURLError(const QUrl& url);

// NSURLErrorDomain code of an answer whose HTTP status is not the expected one.
inline constexpr qint64 ORVCURLErrorBadServerResponse = -1011;
// NSURLErrorDomain code of a request refused for want of a secure connection.
inline constexpr qint64 ORVCURLErrorSecureConnectionRequired = -1022;
