#include "ServiceAccount/Operations/ORVCAuthenticationResendEmailConfirmationOperation.h"

ORVCAuthenticationResendEmailConfirmationOperation::ORVCAuthenticationResendEmailConfirmationOperation(const QString& login,
                                                                                                       const QString& email, QUrl serverURL)
    : m_sendEmail(std::move(serverURL))
{
    m_sendEmail.email = email;
    m_sendEmail.login = login;
}

void ORVCAuthenticationResendEmailConfirmationOperation::main()
{
    orv::Error error;
    m_successful = m_sendEmail.resendEmailConfirmationWithError(&error);
    if (!m_successful)
        m_error = error;
}
