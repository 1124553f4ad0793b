#pragma once
// Creating an account on an operation queue's thread.

#include "ServiceAccount/Authentication/ORVCAuthenticationCreateAccount.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Operation.h"

struct ORVCAuthenticationNewAccount {
    QString login, password, passwordConfirm, email, firstName, lastName, challengeQuestion, answer, appBundleID;
    bool subscribe = false;
};

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationCreateAccountOperation : public orv::Operation {
public:
    ORVCAuthenticationCreateAccountOperation(const ORVCAuthenticationNewAccount& account, QUrl serverURL);

    std::shared_ptr<ORVCAuthenticationToken> authenticationToken() const { return m_accountData.authenticationToken(); }
    const orv::Error& error() const { return m_error; }
    bool successful() const { return m_successful; }

protected:
    void main() override;

private:
    orv::Error m_error;
    bool m_successful = false;
    ORVCAuthenticationCreateAccount m_accountData;
};
