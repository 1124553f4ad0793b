#pragma once
// Changing a service account ("users/update", with the token cookie). Only the fields that are
// not empty go out; the current password always does.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationUpdateAccount {
public:
    explicit ORVCAuthenticationUpdateAccount(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

    QByteArray HTTPBodyData() const;
    // Blocks until the answer is in. A lost connection reads as an unreadable answer (status 7).
    // The status error (with the validation lines) goes into `error` only when it is still empty.
    [[nodiscard]] bool updateAccountForAuthenticationTokenString(const QString& token, orv::Error* error);

    QString firstName, lastName, login, email, password, updatedPassword, updatedPasswordConfirmation, challengeQuestion,
        challengeQuestionAnswer;

    const QUrl& serverURL() const { return m_serverURL; }

private:
    const QUrl m_serverURL;
};
