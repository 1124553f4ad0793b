#include "ServiceAccount/Authentication/ORVCAuthenticationUserInfo.h"

#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"

std::shared_ptr<ORVCAuthenticationUserInfoServerResponse>
ORVCAuthenticationUserInfo::getUserInfoForAuthenticationTokenString(const QString& token, orv::Error* error)
{
    auto response = std::make_shared<ORVCAuthenticationUserInfoServerResponse>();
    const ORVCAuthenticationExchange exchange =
        ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("users/info"), "GET", QByteArray(), token);
    if (exchange.transportError) {
        response->setStatus(ORVCAuthenticationStatusConnectionFailed);
        response->setMessage(exchange.transportError.localizedDescription());
        if (error)
            *error = exchange.transportError;
        return response;
    }
    if (exchange.response)
        response->setCookies(exchange.cookies());
    const auto parser = ORVCAuthenticationParseAnswer(exchange);
    response->setStatus(parser->status());
    response->setMessage(parser->message());
    response->setFirstName(parser->firstName());
    response->setLastName(parser->lastName());
    response->setDefaultEmail(parser->defaultEmail());
    response->setChallengeQuestion(parser->challengeQuestion());
    if (parser->status() != ORVCAuthenticationStatusSuccess)
        ORVCAuthenticationSetErrorIfEmpty(error, ORVCAuthenticationServiceError(parser->status()));
    return response;
}
