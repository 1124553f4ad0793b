#pragma once
// Signing in to the service account: posts the login and password to the service's "sessions"
// resource and, when the answer reports success and sets the token cookie, keeps the new token.
// Blocks its thread; never call it on the main thread. The password is wiped from the object
// once the attempt is over.
//
// The class also holds the table of the service's status messages that every account request
// uses for its errors.

#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationSignIn {
public:
    explicit ORVCAuthenticationSignIn(QUrl serverURL);
    ~ORVCAuthenticationSignIn();
    ORVCAuthenticationSignIn(const ORVCAuthenticationSignIn&) = delete;
    ORVCAuthenticationSignIn& operator=(const ORVCAuthenticationSignIn&) = delete;

    // <?xml version='1.0' encoding='UTF-8'?><session login="…" password="…"/> (values escaped).
    QByteArray HTTPSignInBodyData() const;
    // True when the service answered status 0 and set the token cookie; `authenticationToken`
    // then holds the token (its expiry from the answer's "expiration_date").
    [[nodiscard]] bool signInWithLogin(const QString& login, const QString& password, orv::Error* error = nullptr);

    const QString& login() const { return m_login; }
    void setLogin(const QString& login) { m_login = login; }
    // Empty after an attempt.
    const QString& password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    const QUrl& serverURL() const { return m_serverURL; }
    const std::shared_ptr<ORVCAuthenticationToken>& authenticationToken() const { return m_authenticationToken; }

    // The message of a service status, and the recovery suggestion (status 1 only).
    static QString localizedServerResponseForStatus(qint64 status);
    static QString localizedServerRecoverySuggestionForStatus(qint64 status);

private:
    QString m_login;
    QString m_password;
    const QUrl m_serverURL;
    std::shared_ptr<ORVCAuthenticationToken> m_authenticationToken;
};
