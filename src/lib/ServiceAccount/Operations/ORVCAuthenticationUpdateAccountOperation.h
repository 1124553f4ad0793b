#pragma once
// Changing an account on an operation queue's thread, with the token object it was given.

#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationUpdateAccount.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Operation.h"

#include <memory>

struct ORVCAuthenticationAccountChanges {
    QString password, login, firstName, lastName, email, newPassword, newPasswordConfirmation, challengeQuestion, answer;
};

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationUpdateAccountOperation : public orv::Operation {
public:
    ORVCAuthenticationUpdateAccountOperation(const ORVCAuthenticationAccountChanges& changes, QUrl serverURL,
                                             std::shared_ptr<ORVCAuthenticationToken> authenticationToken);

    const orv::Error& error() const { return m_error; }
    bool successful() const { return m_successful; }

protected:
    void main() override;

private:
    orv::Error m_error;
    bool m_successful = false;
    ORVCAuthenticationUpdateAccount m_updateAccount;
    const std::shared_ptr<ORVCAuthenticationToken> m_authenticationToken;
};
