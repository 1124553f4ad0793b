/*
 * Runs a single user-info request on the operation's thread and keeps its response and error to be
 * read after it finishes.
 */
#include "ServiceAccount/Operations/ORVCAuthenticationUserInfoOperation.h"

// m_request is built from m_serverURL, so m_serverURL must stay declared before it.
ORVCAuthenticationUserInfoOperation::ORVCAuthenticationUserInfoOperation(QString tokenString, QUrl serverURL)
    : m_serverURL(std::move(serverURL)), m_request(m_serverURL), m_tokenString(std::move(tokenString))
{
}

void ORVCAuthenticationUserInfoOperation::main()
{
    orv::Error error;
    m_response = m_request.getUserInfoForAuthenticationTokenString(m_tokenString, &error);
    m_error = error;
}
