#include "ServiceAccount/Operations/ORVCAuthenticationLostPasswordOperation.h"

ORVCAuthenticationLostPasswordOperation::ORVCAuthenticationLostPasswordOperation(QUrl serverURL, QString email)
    : m_email(std::move(email)), m_lostPassword(std::move(serverURL))
{
}

void ORVCAuthenticationLostPasswordOperation::main()
{
    orv::Error error;
    m_successful = m_lostPassword.sendLostPasswordEmail(m_email, &error);
    if (!m_successful)
        m_error = error;
}
