#include "ServiceAccount/Operations/ORVCAuthenticationUpdateAccountOperation.h"

ORVCAuthenticationUpdateAccountOperation::ORVCAuthenticationUpdateAccountOperation(
    const ORVCAuthenticationAccountChanges& changes, QUrl serverURL, std::shared_ptr<ORVCAuthenticationToken> authenticationToken)
    : m_updateAccount(std::move(serverURL)), m_authenticationToken(std::move(authenticationToken))
{
    m_updateAccount.password = changes.password;
    m_updateAccount.login = changes.login;
    m_updateAccount.firstName = changes.firstName;
    m_updateAccount.lastName = changes.lastName;
    m_updateAccount.email = changes.email;
    m_updateAccount.updatedPassword = changes.newPassword;
    m_updateAccount.updatedPasswordConfirmation = changes.newPasswordConfirmation;
    m_updateAccount.challengeQuestionAnswer = changes.answer;
    m_updateAccount.challengeQuestion = changes.challengeQuestion;
}

void ORVCAuthenticationUpdateAccountOperation::main()
{
    orv::Error error;
    const QString token = m_authenticationToken ? m_authenticationToken->tokenString() : QString();
    m_successful = m_updateAccount.updateAccountForAuthenticationTokenString(token, &error);
    if (!m_successful)
        m_error = error;
}
