#pragma once
// How every account-service request goes out: the resource joined below the server URL (the
// one rule of all service requests), https only, "Content-Type: application/xml" (with any
// extra fields), no redirects (they would carry the token elsewhere), local caches ignored,
// the token cookie only to the server's own host, sent synchronously.

#include "Foundation/Network/URLResponse.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// The account service's error domain; an error's code is the service's status.
inline const QString ORVCAuthenticationServiceErrorDomain = QStringLiteral("ORVCAuthenticationServiceErrorDomain");

struct ORVCAuthenticationExchange {
    QUrl requestURL;
    std::optional<QByteArray> body;
    std::optional<orv::URLResponse> response;
    // The transport's error; also the refusal of a server URL that is not https.
    orv::Error transportError;
    bool refusedAsInsecure = false;

    // The cookies the answer set for the request URL.
    QList<QNetworkCookie> cookies() const;

    // One request. Header fields go out in the given order; without any, "Content-Type" alone.
    static ORVCAuthenticationExchange send(const QUrl& serverURL, const QString& resource, const QByteArray& method, const QByteArray& body,
                                           const QString& token = QString(), const QList<QPair<QByteArray, QByteArray>>& headerFields = {});
};

// An error of the account service: the status as code, the description given.
orv::Error ORVCAuthenticationStatusError(qint64 status, const QString& description);
