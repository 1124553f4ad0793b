#pragma once
// Signing in on an operation queue's thread, so that the screens never block the main thread.
// Read the outcome once the operation has finished. The password is wiped when the attempt is
// over (`password()` is then empty).

#include "ServiceAccount/Authentication/ORVCAuthenticationSignIn.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Operation.h"

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationSignInOperation : public orv::Operation {
public:
    ORVCAuthenticationSignInOperation(QString login, QString password, QUrl serverURL);
    ~ORVCAuthenticationSignInOperation() override;

    std::shared_ptr<ORVCAuthenticationToken> authenticationToken() const;
    const orv::Error& signInError() const { return m_signInError; }
    bool successful() const { return m_successful; }
    const QString& login() const { return m_login; }
    const QString& password() const { return m_password; }
    const QUrl& serverURL() const { return m_serverURL; }

protected:
    void main() override;

private:
    orv::Error m_signInError;
    bool m_successful = false;
    std::unique_ptr<ORVCAuthenticationSignIn> m_signIn;
    const QString m_login;
    QString m_password;
    const QUrl m_serverURL;
};
