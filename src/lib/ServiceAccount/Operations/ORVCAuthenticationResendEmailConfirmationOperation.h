#pragma once
// Asking for the confirmation e-mail again on an operation queue's thread.

#include "ServiceAccount/Authentication/ORVCAuthenticationSendEmailConfirmation.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Operation.h"

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationResendEmailConfirmationOperation : public orv::Operation {
public:
    ORVCAuthenticationResendEmailConfirmationOperation(const QString& login, const QString& email, QUrl serverURL);

    const orv::Error& error() const { return m_error; }
    bool successful() const { return m_successful; }

protected:
    void main() override;

private:
    orv::Error m_error;
    bool m_successful = false;
    ORVCAuthenticationSendEmailConfirmation m_sendEmail;
};
