#pragma once
// Reading the signed-in user's profile ("users/info", GET, with the token cookie).

#include "ServiceAccount/Authentication/ORVCAuthenticationServerResponse.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <memory>

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationUserInfo {
public:
    explicit ORVCAuthenticationUserInfo(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

    // Always answers a response: after a transport failure status 3 with the failure's text as
    // message (and the failure in `error`); otherwise the answer's status, message, profile
    // fields and cookies, with the status error in `error` (when still empty) unless it is 0.
    [[nodiscard]] std::shared_ptr<ORVCAuthenticationUserInfoServerResponse> getUserInfoForAuthenticationTokenString(const QString& token,
                                                                                                                    orv::Error* error);

    const QUrl& serverURL() const { return m_serverURL; }

private:
    const QUrl m_serverURL;
};
