#include "ServiceAccount/Authentication/ORVCAuthenticationDeleteAccount.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"

QByteArray ORVCAuthenticationDeleteAccount::HTTPBodyData(const QString& password)
{
    return QStringLiteral("<user><password>%1</password></user>").arg(orvfStringByEscapingStandardXMLEntities(password)).toUtf8();
}

bool ORVCAuthenticationDeleteAccount::deleteAccountForAuthenticationTokenString(const QString& token, const QString& password,
                                                                                orv::Error* error)
{
    const ORVCAuthenticationExchange exchange =
        ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("users/delete"), "DELETE", HTTPBodyData(password), token);
    if (exchange.refusedAsInsecure) {
        ORVCAuthenticationSetErrorIfEmpty(error, exchange.transportError);
        return false;
    }
    const auto parser = ORVCAuthenticationParseAnswer(exchange);
    if (parser->status() == ORVCAuthenticationStatusSuccess)
        return true;
    ORVCAuthenticationSetErrorIfEmpty(error, ORVCAuthenticationServiceError(parser->status()));
    return false;
}
