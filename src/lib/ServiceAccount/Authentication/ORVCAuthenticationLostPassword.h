#pragma once
// Asking the service to send a lost-password e-mail ("sendlostpassword").

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationLostPassword {
public:
    explicit ORVCAuthenticationLostPassword(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

    // <email><email-address>…</email-address></email>.
    static QByteArray HTTPBodyData(const QString& email);
    // Fails with the transport's error, or with the status error when `error` is still empty.
    [[nodiscard]] bool sendLostPasswordEmail(const QString& email, orv::Error* error);

    const QUrl& serverURL() const { return m_serverURL; }

private:
    const QUrl m_serverURL;
};
