/*
 * Finds header fields of an answer by name and turns a status code into a short English text,
 * first by the exact code, then by its range.
 */
#include "Foundation/Network/URLResponse.h"

namespace orv {

QByteArray URLResponse::valueForHTTPHeaderField(const QByteArray& field) const
{
    // The first match in list order wins: of two Set-Cookie fields only the earlier one is
    // returned.
    for (const auto& [name, value] : headerFields) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString URLResponse::localizedStringForStatusCode(int statusCode)
{
    switch (statusCode) {
    case 200:
        return QStringLiteral("no error");
    case 201:
        return QStringLiteral("created");
    case 204:
        return QStringLiteral("no content");
    case 301:
        return QStringLiteral("moved permanently");
    case 302:
        return QStringLiteral("found");
    case 304:
        return QStringLiteral("not modified");
    case 400:
        return QStringLiteral("bad request");
    case 401:
        return QStringLiteral("unauthorized");
    case 403:
        return QStringLiteral("forbidden");
    case 404:
        return QStringLiteral("not found");
    case 405:
        return QStringLiteral("method not allowed");
    case 408:
        return QStringLiteral("request timed out");
    case 500:
        return QStringLiteral("internal server error");
    case 502:
        return QStringLiteral("bad gateway");
    case 503:
        return QStringLiteral("service unavailable");
    case 504:
        return QStringLiteral("gateway timed out");
    // Codes without a text of their own go on to the ranges below: 206 becomes "success", 418
    // "client error".
    default:
        break;
    }
    if (statusCode >= 100 && statusCode < 200)
        return QStringLiteral("informational");
    if (statusCode >= 200 && statusCode < 300)
        return QStringLiteral("success");
    if (statusCode >= 300 && statusCode < 400)
        return QStringLiteral("redirected");
    if (statusCode >= 400 && statusCode < 500)
        return QStringLiteral("client error");
    // This takes whatever is left, not only 5xx: 0, the status of an answer that is not HTTP, and
    // 600 also end up here.
    return QStringLiteral("server error");
}

} // namespace orv
