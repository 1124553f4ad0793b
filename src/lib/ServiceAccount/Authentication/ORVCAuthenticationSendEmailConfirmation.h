#pragma once
// Asking the service to send the account's confirmation e-mail again ("sendemailconfirmation").

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationSendEmailConfirmation {
public:
    explicit ORVCAuthenticationSendEmailConfirmation(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

    // <user><login>…</login><email><email-address>…</email-address></email></user>.
    QByteArray HTTPBodyData() const;
    // Sends `login` and `email`. A lost connection reads as an unreadable answer (status 7); the
    // status error goes into `error` only when it is still empty.
    [[nodiscard]] bool resendEmailConfirmationWithError(orv::Error* error);

    QString email;
    QString login;

    const QUrl& serverURL() const { return m_serverURL; }

private:
    const QUrl m_serverURL;
};
