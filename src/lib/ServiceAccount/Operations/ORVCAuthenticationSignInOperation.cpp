#include "ServiceAccount/Operations/ORVCAuthenticationSignInOperation.h"

#include "ServiceAccount/Authentication/ORVCSecretText.h"

ORVCAuthenticationSignInOperation::ORVCAuthenticationSignInOperation(QString login, QString password, QUrl serverURL)
    : m_login(std::move(login)), m_password(std::move(password)), m_serverURL(std::move(serverURL))
{
}

ORVCAuthenticationSignInOperation::~ORVCAuthenticationSignInOperation()
{
    ORVC_clearSecret(m_password);
}

std::shared_ptr<ORVCAuthenticationToken> ORVCAuthenticationSignInOperation::authenticationToken() const
{
    return m_signIn ? m_signIn->authenticationToken() : nullptr;
}

void ORVCAuthenticationSignInOperation::main()
{
    m_signIn = std::make_unique<ORVCAuthenticationSignIn>(m_serverURL);
    orv::Error error;
    m_successful = m_signIn->signInWithLogin(m_login, m_password, &error);
    ORVC_clearSecret(m_password);
    m_signInError = error;
}
