/*
 * Joins service paths to a base URL, tests whether a URL is acceptable for a service, and builds
 * the error for one that is not. ORVCServiceRequest runs the test before each send and returns the
 * error without contacting the server.
 */
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

#include "Foundation/Network/URLResponse.h"

QUrl ORVC_serviceURLByAppendingPath(const QUrl& baseURL, const QString& path)
{
    QString relativePath = path;
    QString query;
    // The query is cut off first, because setPath would percent-encode a "?" as part of the path.
    // "/list?a=1" splits into "/list" and "a=1".
    const qsizetype queryStart = relativePath.indexOf(QLatin1Char('?'));
    if (queryStart >= 0) {
        query = relativePath.mid(queryStart + 1);
        relativePath.truncate(queryStart);
    }
    QString basePath = baseURL.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    while (relativePath.startsWith(QLatin1Char('/')))
        relativePath.remove(0, 1);

    QUrl joined = baseURL.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    joined.setPath(basePath + QLatin1Char('/') + relativePath, QUrl::TolerantMode);
    if (queryStart >= 0)
        joined.setQuery(query, QUrl::TolerantMode);
    return joined;
}

bool ORVC_isSecureServiceURL(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

orv::Error ORVC_insecureServiceURLError(const QUrl& url)
{
    // User name and password are removed, so the error text cannot reveal them.
    QUrl shown = url.adjusted(QUrl::RemoveUserInfo);
    return orv::Error(orv::NSURLErrorDomain, ORVCURLErrorSecureConnectionRequired,
                      {{orv::NSLocalizedDescriptionKey,
                        QStringLiteral("The resource could not be loaded because a secure connection (https) is required.")},
                       {orv::NSURLErrorFailingURLStringErrorKey, shown.toString()}});
}
