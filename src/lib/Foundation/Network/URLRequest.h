#pragma once
// A URL request as the session wrapper sends it: URL, method, header fields, body, idle
// timeout and cache policy.

#include "Foundation/ORVFoundationExport.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace orv {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
};

struct ORV_FOUNDATION_EXPORT URLRequest {
    URLRequest() = default;
    explicit URLRequest(QUrl requestUrl) : url(std::move(requestUrl)) {}

    QUrl url;
    QByteArray httpMethod = "GET";
    QList<QPair<QByteArray, QByteArray>> headerFields;
    QByteArray httpBody;
    double timeoutInterval = 60.0; // seconds without any data before the request fails
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    // Redirects to the same or a safer scheme are followed; header fields (cookies included) go
    // along to the new location, whatever its host. Off: the redirect answer itself is the response.
    bool followsRedirects = true;

    // Sets a header field, replacing any field of that name (names compare without case).
    void setValue(const QByteArray& value, const QByteArray& field);
    QByteArray valueForHTTPHeaderField(const QByteArray& field) const;
};

} // namespace orv
