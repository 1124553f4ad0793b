#pragma once
// Reading the user's profile on an operation queue's thread. `successful` is true exactly when
// no error was recorded; the response is kept also after a failure.

#include "ServiceAccount/Authentication/ORVCAuthenticationUserInfo.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Operation.h"

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationUserInfoOperation : public orv::Operation {
public:
    ORVCAuthenticationUserInfoOperation(QString tokenString, QUrl serverURL);

    bool successful() const { return m_error.isNull() && isFinished(); }
    const orv::Error& error() const { return m_error; }
    const std::shared_ptr<ORVCAuthenticationUserInfoServerResponse>& userInfoServerResponse() const { return m_response; }
    // The same response object.
    const std::shared_ptr<ORVCAuthenticationUserInfoServerResponse>& userInfo() const { return m_response; }
    const QUrl& serverURL() const { return m_serverURL; }
    const QString& tokenString() const { return m_tokenString; }

protected:
    void main() override;

private:
    const QUrl m_serverURL;
    ORVCAuthenticationUserInfo m_request;
    std::shared_ptr<ORVCAuthenticationUserInfoServerResponse> m_response;
    const QString m_tokenString;
    orv::Error m_error;
};
