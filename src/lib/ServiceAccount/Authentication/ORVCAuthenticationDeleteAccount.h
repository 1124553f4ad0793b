#pragma once
// Deleting the signed-in user's account ("users/delete", DELETE, with the token cookie and the
// current password).

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationDeleteAccount {
public:
    explicit ORVCAuthenticationDeleteAccount(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

    // <user><password>…</password></user>.
    static QByteArray HTTPBodyData(const QString& password);
    // A lost connection reads as an unreadable answer (status 7); the status error goes into
    // `error` only when it is still empty.
    [[nodiscard]] bool deleteAccountForAuthenticationTokenString(const QString& token, const QString& password, orv::Error* error);

    const QUrl& serverURL() const { return m_serverURL; }

private:
    const QUrl m_serverURL;
};
