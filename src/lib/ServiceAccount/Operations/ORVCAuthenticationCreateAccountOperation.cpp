#include "ServiceAccount/Operations/ORVCAuthenticationCreateAccountOperation.h"

ORVCAuthenticationCreateAccountOperation::ORVCAuthenticationCreateAccountOperation(const ORVCAuthenticationNewAccount& account,
                                                                                   QUrl serverURL)
    : m_accountData(std::move(serverURL))
{
    m_accountData.firstName = account.firstName;
    m_accountData.lastName = account.lastName;
    m_accountData.email = account.email;
    m_accountData.login = account.login;
    m_accountData.password = account.password;
    m_accountData.passwordConfirmation = account.passwordConfirm;
    m_accountData.challengeQuestion = account.challengeQuestion;
    m_accountData.challengeQuestionAnswer = account.answer;
    m_accountData.appBundleID = account.appBundleID;
    m_accountData.subscribe = account.subscribe;
}

void ORVCAuthenticationCreateAccountOperation::main()
{
    orv::Error error;
    m_successful = m_accountData.createAccount(&error);
    if (!m_successful)
        m_error = error;
}
