#pragma once
// Creating a service account ("users"). The answer's token cookie, when it sets one, becomes
// `authenticationToken` (with the cookie's own expiry), whatever the status.

#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationCreateAccount {
public:
    explicit ORVCAuthenticationCreateAccount(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

    // Sets every field still null to the empty text (the object keeps them), then the body:
    // <?xml …?><user><password-confirmation>…<subscribe>true|false</subscribe></user>.
    QByteArray HTTPBodyData();
    // Blocks until the answer is in. Fails with the transport's error, or with the status error
    // (its description lists the validation errors when there are any).
    [[nodiscard]] bool createAccount(orv::Error* error = nullptr);

    // The six questions offered when an account is made or changed, in order.
    static QStringList challengeQuestions();

    QString firstName, lastName, login, email, password, passwordConfirmation, challengeQuestion, challengeQuestionAnswer;
    bool subscribe = false;
    QString appBundleID;

    const QUrl& serverURL() const { return m_serverURL; }
    void setServerURL(const QUrl& url) { m_serverURL = url; }
    const std::shared_ptr<ORVCAuthenticationToken>& authenticationToken() const { return m_authenticationToken; }

private:
    QUrl m_serverURL;
    std::shared_ptr<ORVCAuthenticationToken> m_authenticationToken;
};
