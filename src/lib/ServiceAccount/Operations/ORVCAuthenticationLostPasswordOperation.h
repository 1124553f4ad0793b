#pragma once
// Asking for a lost-password e-mail on an operation queue's thread.

#include "ServiceAccount/Authentication/ORVCAuthenticationLostPassword.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Operation.h"

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationLostPasswordOperation : public orv::Operation {
public:
    ORVCAuthenticationLostPasswordOperation(QUrl serverURL, QString email);

    const orv::Error& error() const { return m_error; }
    bool successful() const { return m_successful; }
    const QString& email() const { return m_email; }

protected:
    void main() override;

private:
    const QString m_email;
    orv::Error m_error;
    bool m_successful = false;
    ORVCAuthenticationLostPassword m_lostPassword;
};
